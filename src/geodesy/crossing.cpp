// Where two courses cross, and where two segments meet.
//
// Notation: ta, tb the bearings of courses a and b (radians); sa, sb the
// distances along them from their starts to a crossing (metres, negative
// behind the start); on rhumb lines x the longitude (radians, unwound) and y
// the isometric latitude, the Mercator plane where the lines are straight,
// u and v the lengths of a run along a and b in that plane; rM the
// sphere's radius (metres) on Earth::Sphere, and on the ellipsoid the scale
// of the sphere's estimates and of the leeways (its mean radius, ScaleOf).
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "angles/fixed_text.hpp"
#include "geodesy/mercator.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/navigation_detail.hpp"

namespace brenvik {

using namespace nav;

namespace {

// A crossing this little behind a start is at it: ten times the iteration's
// convergence, so that a start on the other course counts as ahead.
constexpr long double AheadM = 10.0L * ConvergedM;
// An end is on its segment, and segments on one line share a stretch, within
// a millimetre.
constexpr long double LeewayM = 1e-3L;

// The sphere's radius on Earth::Sphere, else the ellipsoid's mean (rM of the notation).
long double ScaleM(Earth earth, long double sphereRadiusM, const EarthEllipsoid& e) {
  return earth == Earth::Sphere ? sphereRadiusM : ScaleOf(e);
}

// Returns how far (metres) a geodesic of `e` may be taken to stray from
// the great circle it starts on: ten times a f, six times the most found
// over random lines up to half a turn long (1.6 a f, 34 km on the
// program's ellipsoid). It grows with the ellipsoid's size and flattening:
// a fixed 200 km held on the program's ellipsoid, but on one of f = 1/50
// lines strayed 205 km, and segments along one of them were not found on
// one line. None on a sphere.
long double StrayM(Earth earth, const EarthEllipsoid& e) {
  return earth == Earth::Sphere ? 0.0L : 10.0L * e.flattening * e.majorAxisM;
}

struct Candidate {
  Outcome failure = Outcome::Ok;
  Spot point;
  long double sa = 0.0L, sb = 0.0L;
  int iterations = 0;
};

bool BothAhead(const Candidate& c) { return c.sa >= -AheadM && c.sb >= -AheadM; }
bool BothBehind(const Candidate& c) { return c.sa < -AheadM && c.sb < -AheadM; }
long double Summed(const Candidate& c) { return std::fabs(c.sa) + std::fabs(c.sb); }
// Whether c is given rather than d: the crossing ahead of both courses when
// one of the two is; else (each ahead of one course and behind the other)
// the nearer by the summed distances.
bool Better(const Candidate& c, const Candidate& d) {
  if (BothAhead(c) != BothAhead(d)) return BothAhead(c);
  return Summed(c) <= Summed(d);
}

Crossing Given(const Candidate& c, Spot other) {
  Crossing r;
  r.failure = c.failure;
  r.point = c.point;
  r.distanceFromAM = c.sa;
  r.distanceFromBM = c.sb;
  r.other = other;
  r.iterations = c.iterations;
  return r;
}

// On the ellipsoid: both geodesics near the estimate, straightened by the
// gnomonic projection centred there, crossed, and again.
Candidate Refined(const Geodesic& ga, const Geodesic& gb, long double sa, long double sb) {
  Candidate r;
  Spot c = ga.At(sa);
  // The chords shrink with the steps: a line that does not pass through the
  // centre bends in the projection, and a short chord follows it closer.
  long double half = ChordHalfM;
  const long double convergedM = ConvergedOn(*ga.ellipsoid);
  for (r.iterations = 1; r.iterations <= MostSteps; ++r.iterations) {
    GnomonicXY a1, a2, b1, b2;
    if (!Chord(ga, sa, half, c, a1, a2) || !Chord(gb, sb, half, c, b1, b2)) break;
    const long double ax = a2.x - a1.x, ay = a2.y - a1.y, bx = b2.x - b1.x, by = b2.y - b1.y;
    const long double d = ax * by - ay * bx;
    if (std::fabs(d) < 1e-9L * std::hypot(ax, ay) * std::hypot(bx, by)) {
      r.failure = Outcome::DoNotCross;
      return r;
    }
    const long double u = ((b1.x - a1.x) * by - (b1.y - a1.y) * bx) / d;
    const long double v = ((b1.x - a1.x) * ay - (b1.y - a1.y) * ax) / d;
    const long double nextA = sa - half + u * 2.0L * half;
    const long double nextB = sb - half + v * 2.0L * half;
    const long double moved = std::max(std::fabs(nextA - sa), std::fabs(nextB - sb));
    const bool done = moved < convergedM && half <= 10.0L;
    half = std::clamp(1000.0L * moved, 10.0L, ChordHalfM);
    sa = nextA;
    sb = nextB;
    c = ga.At(sa);
    if (done) {
      r.point = c;
      r.sa = sa;
      r.sb = sb;
      return r;
    }
  }
  r.failure = Outcome::NoConvergence;
  return r;
}

// Both crossings of two great circles (geodesics), the sphere's estimates
// refined on the ellipsoid, the one to be given first.
struct TwoCrossings {
  Outcome failure = Outcome::Ok;  // DoNotCross: the circles are one, or parallel
  std::array<Candidate, 2> crossing;
  std::array<Candidate, 2> estimate;  // the sphere's
};
TwoCrossings CrossingsOf(Earth earth, Spot a, long double ta, Spot b, long double tb, const EarthEllipsoid& e,
                         long double rM) {
  TwoCrossings r;
  // The great circles' planes meet in the line through both crossings.
  const Course courseA = CourseOf(a, ta), courseB = CourseOf(b, tb);
  const Vec line = Cross(courseA.normal, courseB.normal);
  const long double size = Norm(line);
  if (size < 1e-12L) {
    r.failure = Outcome::DoNotCross;
    return r;
  }
  const auto signedAngle = [](const Course& course, const Vec& to) {
    const long double angle = std::atan2(Norm(Cross(course.point, to)), Dot(course.point, to));
    return Dot(course.direction, to) < 0.0L ? -angle : angle;
  };
  for (std::size_t k = 0; k < 2; ++k) {
    const Vec x = Scaled(line, (k == 0 ? 1.0L : -1.0L) / size);
    Candidate& c = r.estimate[k];
    c.sa = signedAngle(courseA, x) * rM;
    c.sb = signedAngle(courseB, x) * rM;
    c.point = AlongCourse(courseA, a, c.sa / rM).point;
  }
  if (Better(r.estimate[1], r.estimate[0])) std::swap(r.estimate[0], r.estimate[1]);
  r.crossing = r.estimate;
  if (earth == Earth::Sphere) return r;
  const Geodesic ga{a, ToDegrees(ta), &e}, gb{b, ToDegrees(tb), &e};
  for (std::size_t k = 0; k < 2; ++k) r.crossing[k] = Refined(ga, gb, r.estimate[k].sa, r.estimate[k].sb);
  const bool found[2] = {r.crossing[0].failure == Outcome::Ok, r.crossing[1].failure == Outcome::Ok};
  // The sphere's choice stands unless both are found: the ellipsoid's
  // distances then decide (a start on the other course is a hair ahead or
  // behind its crossing).
  if (found[0] && found[1] && Better(r.crossing[1], r.crossing[0])) {
    std::swap(r.crossing[0], r.crossing[1]);
    std::swap(r.estimate[0], r.estimate[1]);
  }
  return r;
}

// A point of a rhumb line in the Mercator plane, with its latitude (radians).
struct MercatorStart {
  long double x, y, phi;
};
MercatorStart MercatorOf(Earth earth, Spot s, long double lonFromDeg, const EarthEllipsoid& e) {
  const long double phi = ToRadians(s.latDeg);
  return {ToRadians(lonFromDeg + LongitudeTurnDeg(s.lonDeg, lonFromDeg)), IsometricLatitude(earth, phi, e), phi};
}

// Gauss-Legendre nodes and weights on [-1, 1].
template <std::size_t Nodes>
std::array<std::array<long double, 2>, Nodes> GaussLegendre() {
  std::array<std::array<long double, 2>, Nodes> nodes{};
  for (std::size_t i = 0; i < Nodes; ++i) {
    long double x = std::cos(Pi * (static_cast<long double>(i) + 0.75L) / (Nodes + 0.5L)), dp = 0.0L;
    for (int step = 0; step < 100; ++step) {
      long double p0 = 1.0L, p1 = x;
      for (std::size_t n = 2; n <= Nodes; ++n) {
        const long double k = static_cast<long double>(n);
        const long double p2 = ((2.0L * k - 1.0L) * x * p1 - (k - 1.0L) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = static_cast<long double>(Nodes) * (x * p1 - p0) / (x * x - 1.0L);
      const long double next = x - p1 / dp;
      if (next == x) break;
      x = next;
    }
    nodes[i] = {x, 2.0L / ((1.0L - x * x) * dp * dp)};
  }
  return nodes;
}
template <std::size_t Nodes, typename F>
long double Integral(const std::array<std::array<long double, 2>, Nodes>& rule, long double lo, long double hi, F&& f) {
  long double sum = 0.0L;
  for (const auto& [x, w] : rule) sum += w * f((lo + hi) / 2.0L + (hi - lo) / 2.0L * x);
  return sum * (hi - lo) / 2.0L;
}

// Rhumb lines: the distance along a course, metres, of a run of u (signed)
// in the Mercator plane from `from` to the ordinate y (latitude phi): u
// times the mean radius of the parallels over the run (dM/dy = N cos lat, M
// the meridian distance). A run of more than 1e-3 in y by the meridian
// distance gained over it (twenty nodes of Gauss-Legendre hold the
// meridian's radius of curvature to the last bit over any span); a shorter
// one, nearly along a parallel where the meridian distance's difference
// over the cosine of the bearing loses its digits, by the radius of the
// parallels averaged over y (three nodes: the run's sixth power is 1e-18).
long double AlongRhumbM(Earth earth, const MercatorStart& from, long double y, long double phi, long double u,
                        const EarthEllipsoid& e, long double rM) {
  const long double e2 = earth == Earth::Sphere ? 0.0L : Eccentricity(e) * Eccentricity(e);
  const long double a = earth == Earth::Sphere ? rM : e.majorAxisM;
  const auto parallel = [&](long double lat) {
    return a * std::cos(lat) / std::sqrt(1.0L - e2 * std::sin(lat) * std::sin(lat));
  };
  const long double dy = y - from.y;
  if (std::fabs(dy) > 1e-3L) {
    if (earth == Earth::Sphere) return u * rM * (phi - from.phi) / dy;
    static const auto rule = GaussLegendre<20>();
    const long double gained = Integral(rule, from.phi, phi, [&](long double lat) {
      const long double w = 1.0L - e2 * std::sin(lat) * std::sin(lat);
      return a * (1.0L - e2) / (w * std::sqrt(w));  // the meridian's radius of curvature
    });
    return u * gained / dy;
  }
  if (dy == 0.0L) return u * parallel(from.phi);
  static const auto rule = GaussLegendre<3>();
  return u * Integral(rule, from.y, y, [&](long double at) { return parallel(LatitudeOfIsometric(earth, at, e)); }) /
         dy;
}

// Whether a point of the Mercator ordinate y is within a millimetre of a
// pole, where its longitude means nothing; its latitude when not.
bool AtAPole(Earth earth, long double y, long double& phi, const EarthEllipsoid& e, long double rM) {
  if (!(std::fabs(y) < 40.0L)) return true;
  phi = LatitudeOfIsometric(earth, y, e);
  return (Pi / 2.0L - std::fabs(phi)) * rM < LeewayM;
}

// The crossing of course a (from pa, bearing ta) with course b moved by k
// turns of longitude, or that it is at a pole (failure CrossingAtAPole).
Candidate RhumbCrossing(Earth earth, const MercatorStart& pa, long double ta, const MercatorStart& pb, long double tb,
                        long double k, const EarthEllipsoid& e, long double rM) {
  Candidate c;
  const long double det = std::sin(tb - ta);
  const long double dx = pb.x + 2.0L * Pi * k - pa.x, dy = pb.y - pa.y;
  // pa + u (sin ta, cos ta) = pb + v (sin tb, cos tb).
  const long double u = (dy * std::sin(tb) - dx * std::cos(tb)) / det;
  const long double v = (dy * std::sin(ta) - dx * std::cos(ta)) / det;
  const long double y = pa.y + u * std::cos(ta);
  long double phi = 0.0L;
  if (AtAPole(earth, y, phi, e, rM)) {
    c.failure = Outcome::CrossingAtAPole;
    return c;
  }
  c.point = Normal(ToDegrees(phi), ToDegrees(pa.x + u * std::sin(ta)));
  c.sa = AlongRhumbM(earth, pa, y, phi, u, e, rM);
  c.sb = AlongRhumbM(earth, pb, y, phi, v, e, rM);
  return c;
}

long double TurnM(Earth earth, const EarthEllipsoid& e, long double rM) {
  return 2.0L * Pi * (earth == Earth::Sphere ? rM : e.majorAxisM);
}

// Why rhumb lines parallel in the Mercator plane (from pa with bearing ta,
// and pb) do not cross: two meridians of different longitudes (0 and 10
// degrees, both heading north, or one north and one south) both run into
// both poles, ahead or behind, and meet nowhere else; two starts on one
// meridian are on one line.
Outcome ParallelRhumbsFailure(const MercatorStart& pa, long double ta, const MercatorStart& pb) {
  const bool meridians = std::fabs(std::sin(ta)) < 1e-12L;
  const long double offRad = std::remainder(pb.x - pa.x, 2.0L * Pi);
  return meridians && std::fabs(offRad) > 1e-15L ? Outcome::CrossingAtAPole : Outcome::DoNotCross;
}

// Returns the first whole k in [from, to] where `inside(k)` holds, `inside`
// false and then true along k; to + 1 when it holds nowhere.
template <typename Inside>
long double FirstInside(long double from, long double to, Inside&& inside) {
  long double lo = from, hi = to + 1.0L;
  while (lo < hi) {
    const long double mid = std::floor((lo + hi) / 2.0L);
    if (inside(mid))
      hi = mid;
    else
      lo = mid + 1.0L;
  }
  return lo;
}

// Returns the last whole k in [from, to] where `inside(k)` holds, `inside`
// true and then false along k; from - 1 when it holds nowhere.
template <typename Inside>
long double LastInside(long double from, long double to, Inside&& inside) {
  long double lo = from - 1.0L, hi = to;
  while (lo < hi) {
    const long double mid = std::ceil((lo + hi) / 2.0L);
    if (inside(mid))
      lo = mid;
    else
      hi = mid - 1.0L;
  }
  return lo;
}

Crossing RhumbsCrossing(Earth earth, Spot a, long double ta, Spot b, long double tb, const EarthEllipsoid& e,
                        long double rM) {
  Crossing r;
  const long double det = std::sin(tb - ta);
  // A rhumb line from a pole has no bearing to keep.
  if (std::fabs(a.latDeg) == 90.0L || std::fabs(b.latDeg) == 90.0L) {
    r.failure = Outcome::DoNotCross;
    return r;
  }
  const MercatorStart pa = MercatorOf(earth, a, a.lonDeg, e), pb = MercatorOf(earth, b, a.lonDeg, e);
  if (std::fabs(det) < 1e-12L) {
    r.failure = ParallelRhumbsFailure(pa, ta, pb);
    return r;
  }
  // Course b moved by k turns of longitude meets course a elsewhere: at a
  // for k0, at b for k1 (real numbers). The summed distance is convex in the
  // crossing's meridian distance, which is monotonic in k: its least is next
  // to k0 or k1, and what lies beyond either is farther along both courses.
  const long double nu = (pb.y - pa.y) * std::sin(tb) - (pb.x - pa.x) * std::cos(tb);
  const long double nv = (pb.y - pa.y) * std::sin(ta) - (pb.x - pa.x) * std::cos(ta);
  const long double k0 = nu / (2.0L * Pi * std::cos(tb)), k1 = nv / (2.0L * Pi * std::cos(ta));
  // A course along a parallel (a cosine of rounding noise) puts its k a
  // world away: only the other's counts.
  constexpr long double Farthest = 1e15L;
  const bool has[2] = {std::fabs(k0) < Farthest, std::fabs(k1) < Farthest};
  if (!has[0] && !has[1]) {
    r.failure = Outcome::CrossingTooFar;
    return r;
  }
  // Of the crossings within a turn along both and off the poles, the best
  // is the first met going either way from the least. Going away from its
  // root the distance along that course grows, and between the roots the
  // other's shrinks: the summed distance is monotonic there, and the
  // crossings within a turn of both are an interval of k, whose ends are
  // found by bisection. Beyond the roots both distances grow and the
  // crossing goes on towards a pole: the first crossing out is the only one
  // to look at.
  std::optional<Candidate> best, nearest;
  std::vector<std::pair<long double, Candidate>> seen;
  const auto at = [&](long double k) {
    for (const auto& [done, c] : seen)
      if (done == k) return c;
    seen.emplace_back(k, RhumbCrossing(earth, pa, ta, pb, tb, k, e, rM));
    const Candidate& c = seen.back().second;
    if (!nearest || (c.failure == Outcome::Ok && (nearest->failure != Outcome::Ok || Summed(c) < Summed(*nearest))))
      nearest = c;
    return c;
  };
  const auto within = [&](const Candidate& c, int course) {
    return c.failure == Outcome::Ok && std::fabs(course == 0 ? c.sa : c.sb) <= TurnM(earth, e, rM);
  };
  const auto consider = [&](long double k) {
    const Candidate c = at(k);
    if (within(c, 0) && within(c, 1) && (!best || Summed(c) < Summed(*best))) best = c;
  };
  const long double roots[2] = {k0, k1};
  if (has[0] != has[1]) {
    const long double k = has[0] ? k0 : k1;
    consider(std::floor(k));
    consider(std::ceil(k));
  } else {
    const int low = k0 <= k1 ? 0 : 1, high = 1 - low;
    consider(std::floor(roots[low]));
    consider(std::ceil(roots[high]));
    // Between: the first k from the low root within a turn along the high
    // root's course, and the last within a turn along the low root's.
    const long double from = std::ceil(roots[low]), to = std::floor(roots[high]);
    if (from <= to) {
      const long double first = FirstInside(from, to, [&](long double k) { return within(at(k), high); });
      if (first <= to) consider(first);
      const long double last = LastInside(from, to, [&](long double k) { return within(at(k), low); });
      if (last >= from) consider(last);
    }
  }
  if (!nearest) {
    r.failure = Outcome::CrossingTooFar;
    return r;
  }
  if (!best) {
    r.failure = nearest->failure != Outcome::Ok ? nearest->failure : Outcome::CrossingTooFar;
    return r;
  }
  r = Given(*best, best->point);
  if (BothBehind(*best)) r.note = NavNote::CrossBehind;
  return r;
}

}  // namespace

Crossing CrossingOf(Earth earth, Track track, Spot a, long double bearingA, Spot b, long double bearingB,
                    const EarthEllipsoid& e, long double sphereRadiusM) {
  Crossing r;
  if (BeyondPole(a) || BeyondPole(b) || !std::isfinite(bearingA) || !std::isfinite(bearingB)) {
    r.failure = Outcome::LatitudeBeyond90;
    return r;
  }
  a = Normal(a.latDeg, a.lonDeg);
  b = Normal(b.latDeg, b.lonDeg);
  const long double ta = ToRadians(BearingDeg(bearingA)), tb = ToRadians(BearingDeg(bearingB));
  const long double rM = ScaleM(earth, sphereRadiusM, e);
  if (track == Track::Rhumb) return RhumbsCrossing(earth, a, ta, b, tb, e, rM);
  const TwoCrossings both = CrossingsOf(earth, a, ta, b, tb, e, rM);
  if (both.failure != Outcome::Ok) {
    r.failure = both.failure;
    return r;
  }
  const Candidate& other = both.crossing[1];
  r = Given(both.crossing[0], other.failure == Outcome::Ok ? other.point : both.estimate[1].point);
  if (r.failure == Outcome::Ok && BothBehind(both.crossing[0])) r.note = NavNote::CrossBehind;
  return r;
}

namespace {

// Segments on one line: where they share a stretch, or the end they share,
// or that they miss each other. `alongA` gives a point's signed distance
// along a's line from a1, in the measure of lengthA and lengthB (on rhumb
// lines a's share of the way in the Mercator plane, times a's length);
// `period` the line's length round the earth (0: not closed, as the
// ellipsoid's geodesics in general are not); trueLengthB b's length, metres.
template <typename Along>
Crossing OnOneLine(Spot a1, Spot a2, Spot b1, Spot b2, long double lengthA, long double lengthB, bool sameWay,
                   long double period, Along&& alongA, long double trueLengthB) {
  Crossing r;
  const long double t1 = alongA(b1), t2 = alongA(b2);
  // b's stretch [from, from + lengthB] in a's direction.
  long double from = sameWay ? t1 : t2;
  if (period > 0.0L) from -= period * std::floor((from + lengthB + LeewayM) / period);
  const long double lo = std::max(0.0L, from), hi = std::min(lengthA, from + lengthB);
  if (hi < lo - LeewayM) {
    r.failure = Outcome::SegmentsMiss;
    return r;
  }
  const Spot atLo = from > 0.0L ? (sameWay ? b1 : b2) : a1, atHi = from + lengthB < lengthA ? (sameWay ? b2 : b1) : a2;
  if (hi - lo > LeewayM) {
    r.failure = Outcome::SegmentsOverlap;
    r.point = atLo;
    r.other = atHi;
    return r;
  }
  // Touching end to end: the shared end is an end of each.
  r.point = r.other = atLo;
  r.distanceFromAM = lo < lengthA / 2.0L ? 0.0L : lengthA;
  r.distanceFromBM = (sameWay ? lo - from : from + lengthB - lo) < lengthB / 2.0L ? 0.0L : trueLengthB;
  return r;
}

// The crossing with the lines' distances within both segments.
bool OnBoth(const Candidate& c, long double lengthA, long double lengthB) {
  return c.sa >= -LeewayM && c.sa <= lengthA + LeewayM && c.sb >= -LeewayM && c.sb <= lengthB + LeewayM;
}

}  // namespace

namespace {

// Returns the length of the segment from p to q: of the great circle or
// geodesic, or of the rhumb line the shorter way in longitude, measured as
// its crossings are.
long double SegmentLengthM(Earth earth, Track track, Spot p, Spot q, const EarthEllipsoid& e, long double rM) {
  if (earth == Earth::Sphere && track == Track::GreatCircle) return Angle(p, q) * rM;
  if (track == Track::GreatCircle) return ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg, e).distanceM;
  const MercatorStart from = MercatorOf(earth, p, p.lonDeg, e), to = MercatorOf(earth, q, p.lonDeg, e);
  return AlongRhumbM(earth, from, to.y, to.phi, std::hypot(to.x - from.x, to.y - from.y), e, rM);
}

// The crossing of two rhumb-line segments of the given lengths (metres).
Crossing RhumbSegmentsCrossing(Earth earth, Spot a1, Spot a2, Spot b1, Spot b2, long double lengthA,
                               long double lengthB, const EarthEllipsoid& e, long double rM) {
  Crossing r;
  if (std::fabs(a1.latDeg) == 90.0L || std::fabs(a2.latDeg) == 90.0L || std::fabs(b1.latDeg) == 90.0L ||
      std::fabs(b2.latDeg) == 90.0L) {
    r.failure = Outcome::DoNotCross;
    return r;
  }
  // Straight segments of the Mercator plane, b's moved by a turn either
  // way: each spans at most half a turn of longitude.
  const MercatorStart pa1 = MercatorOf(earth, a1, a1.lonDeg, e), pa2 = MercatorOf(earth, a2, a1.lonDeg, e);
  const long double rx = pa2.x - pa1.x, ry = pa2.y - pa1.y, ra = std::hypot(rx, ry);
  for (int k = -1; k <= 1; ++k) {
    MercatorStart pb1 = MercatorOf(earth, b1, a1.lonDeg, e), pb2 = MercatorOf(earth, b2, b1.lonDeg, e);
    pb2.x += pb1.x - ToRadians(b1.lonDeg) + 2.0L * Pi * k;
    pb1.x += 2.0L * Pi * k;
    const long double sx = pb2.x - pb1.x, sy = pb2.y - pb1.y, rb = std::hypot(sx, sy);
    const long double qx = pb1.x - pa1.x, qy = pb1.y - pa1.y, den = rx * sy - ry * sx;
    if (std::fabs(den) < 1e-12L * ra * rb) {
      if (std::fabs(qx * ry - qy * rx) / ra * rM > LeewayM) continue;  // parallel
      // On one rhumb line: a's fraction of the way, in metres of a.
      const auto along = [&](Spot p) {
        const MercatorStart q = p.latDeg == b1.latDeg && p.lonDeg == b1.lonDeg ? pb1 : pb2;
        return ((q.x - pa1.x) * rx + (q.y - pa1.y) * ry) / (ra * ra) * lengthA;
      };
      const Crossing line =
          OnOneLine(a1, a2, b1, b2, lengthA, rb / ra * lengthA, rx * sx + ry * sy > 0.0L, 0.0L, along, lengthB);
      if (line.failure == Outcome::SegmentsMiss) continue;
      return line;
    }
    const long double alpha = (qx * sy - qy * sx) / den, beta = (qx * ry - qy * rx) / den;
    const long double y = pa1.y + alpha * ry;
    long double phi = 0.0L;
    if (alpha * lengthA < -LeewayM || (alpha - 1.0L) * lengthA > LeewayM || beta * lengthB < -LeewayM ||
        (beta - 1.0L) * lengthB > LeewayM || AtAPole(earth, y, phi, e, rM))
      continue;
    Candidate c;
    c.point = Normal(ToDegrees(phi), ToDegrees(pa1.x + alpha * rx));
    c.sa = AlongRhumbM(earth, pa1, y, phi, alpha * ra, e, rM);
    c.sb = AlongRhumbM(earth, pb1, y, phi, beta * rb, e, rM);
    return Given(c, c.point);
  }
  r.failure = Outcome::SegmentsMiss;
  return r;
}

// The crossing of two great-circle (geodesic) segments of the given
// lengths, from a1 with bearing ta and from b1 with bearing tb (radians).
Crossing GreatCircleSegmentsCrossing(Earth earth, Spot a1, Spot a2, Spot b1, Spot b2, long double ta, long double tb,
                                     long double lengthA, long double lengthB, const EarthEllipsoid& e,
                                     long double rM) {
  Crossing r;
  // b's ends on a's line, or not.
  const Course courseA = CourseOf(a1, ta), courseB = CourseOf(b1, tb);
  const auto offA = [&](Spot p) { return std::fabs(Dot(VecOf(p), courseA.normal)) * rM; };
  const long double strayM = StrayM(earth, e);
  if (offA(b1) < strayM + LeewayM && offA(b2) < strayM + LeewayM) {
    const bool sameWay = Dot(courseA.normal, courseB.normal) > 0.0L;
    bool oneLine = true;
    const auto along = [&](Spot p) {
      if (earth == Earth::Sphere) {
        const Vec v = VecOf(p);
        oneLine = oneLine && offA(p) < LeewayM;
        return std::atan2(Dot(Cross(courseA.point, v), courseA.normal), Dot(courseA.point, v)) * rM;
      }
      const OffTrack t = OffTrackOf(earth, a1, a2, p, EarthFigure{e, std::nullopt});
      oneLine = oneLine && t.failure == Outcome::Ok && std::fabs(t.crossTrackM) < LeewayM;
      return t.alongTrackM;
    };
    const Crossing line = OnOneLine(a1, a2, b1, b2, lengthA, lengthB, sameWay,
                                    earth == Earth::Sphere ? 2.0L * Pi * rM : 0.0L, along, lengthB);
    if (oneLine) return line;
  }
  const TwoCrossings both = CrossingsOf(earth, a1, ta, b1, tb, e, rM);
  if (both.failure != Outcome::Ok) {
    r.failure = both.failure;
    return r;
  }
  for (std::size_t k = 0; k < 2; ++k) {
    // A crossing not found whose estimate is far off both segments is not missed.
    if (both.crossing[k].failure != Outcome::Ok) {
      if (OnBoth(both.estimate[k], lengthA + strayM, lengthB + strayM)) {
        r.failure = both.crossing[k].failure;
        return r;
      }
      continue;
    }
    if (OnBoth(both.crossing[k], lengthA, lengthB)) return Given(both.crossing[k], both.crossing[1 - k].point);
  }
  r = Given(both.crossing[0], both.crossing[1].point);
  r.failure = Outcome::SegmentsMiss;
  return r;
}

}  // namespace

Crossing SegmentsCrossing(Earth earth, Track track, Spot a1, Spot a2, Spot b1, Spot b2, const EarthEllipsoid& e,
                          long double sphereRadiusM) {
  const PointOnLine a = PointAtFraction(earth, track, a1, a2, 0.0L, e, sphereRadiusM),
                    b = PointAtFraction(earth, track, b1, b2, 0.0L, e, sphereRadiusM);
  const long double rM = ScaleM(earth, sphereRadiusM, e);
  Crossing r;
  if (a.failure != Outcome::Ok || b.failure != Outcome::Ok) {
    r.failure = a.failure != Outcome::Ok ? a.failure : b.failure;
    return r;
  }
  // Each segment's far end unrolled from its start: a segment from 0 to 180
  // runs east, to -180 west.
  const long double turnA = LongitudeTurnDeg(a2.lonDeg, a1.lonDeg), turnB = LongitudeTurnDeg(b2.lonDeg, b1.lonDeg);
  a1 = Normal(a1.latDeg, a1.lonDeg);
  a2 = {a2.latDeg, a1.lonDeg + turnA};
  b1 = Normal(b1.latDeg, b1.lonDeg);
  b2 = {b2.latDeg, b1.lonDeg + turnB};
  const long double lengthA = SegmentLengthM(earth, track, a1, a2, e, rM),
                    lengthB = SegmentLengthM(earth, track, b1, b2, e, rM);
  if (lengthA == 0.0L || lengthB == 0.0L) {
    r.failure = Outcome::CoincidentPoints;
    return r;
  }
  if (track == Track::Rhumb) return RhumbSegmentsCrossing(earth, a1, a2, b1, b2, lengthA, lengthB, e, rM);
  return GreatCircleSegmentsCrossing(earth, a1, a2, b1, b2, ToRadians(a.bearingDeg), ToRadians(b.bearingDeg), lengthA,
                                     lengthB, e, rM);
}

std::string CrossingReason(const Crossing& c, int decimals, char decimalSeparator) {
  if (c.failure == Outcome::Ok) return std::string(NavNoteText(c.note));
  if (c.failure != Outcome::SegmentsOverlap) return std::string(OutcomeText(c.failure));
  // "(0.000, 5.000)": latitude first, the pair's separator not the decimal one.
  const std::string between = decimalSeparator == ',' ? "; " : ", ";
  const auto position = [&](Spot p) {
    return "(" + FormatFixedNoMinusZero(p.latDeg, decimals, decimalSeparator) + between +
           FormatLongitude(LongitudeDeg(p.lonDeg), decimals, decimalSeparator) + ")";
  };
  return std::string(OutcomeText(c.failure)) + " from " + position(c.point) + " to " + position(c.other);
}

}  // namespace brenvik
