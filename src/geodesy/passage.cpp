#include "geodesy/passage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "angles/angle_range.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/position.hpp"

// Notation: a and b are a leg's ends; phi latitude and lambda longitude in
// radians, beta the reduced latitude (tan beta = (1 - f) tan phi), alpha an
// azimuth; on the sphere points are unit vectors, sigma the arc along a great
// circle from its start, t the unit tangent there. The limiting latitude is
// phiL (betaL); a course sails east when its great circle's longitude grows.

namespace brenvik {
namespace {

constexpr long double SphereR = NavigationSphereRadiusM;
constexpr long double EllipsoidF = (VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM;

// Courses in [0, 360), never 360 itself.
long double Course360(long double deg) {
  long double x = std::fmod(deg, 360.0L);
  if (x < 0.0L) x += 360.0L;
  if (x >= 360.0L) x = 0.0L;
  return x;
}

// A difference of longitudes folded into (-180, 180].
long double LonDiff(long double fromDeg, long double toDeg) {
  long double d = std::remainder(toDeg - fromDeg, 360.0L);
  if (d <= -180.0L) d += 360.0L;
  return d;
}

Spot Normalized(long double latDeg, long double lonDeg) { return NormalizedPosition(latDeg, lonDeg); }

bool SamePoint(Spot a, Spot b) {
  if (a.latDeg != b.latDeg) return false;
  return std::fabs(a.latDeg) == 90.0L || LonDiff(a.lonDeg, b.lonDeg) == 0.0L;
}

// A line between two points as a leg shows it.
struct LineAnswer {
  long double distanceM = 0.0L;
  long double initialDeg = 0.0L, finalDeg = 0.0L;
  PassageNote note = PassageNote::None;
};

// The sphere: vectors and the great circle's frame.
struct Vec {
  long double x = 0.0L, y = 0.0L, z = 0.0L;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(long double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
long double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
long double Norm(Vec a) { return std::sqrt(Dot(a, a)); }

// A point of the sphere as a unit vector, with north and east there; a
// pole is taken as the limit along the meridian of its longitude (as
// GeographicLib takes it), so that courses from a pole mean something.
struct Frame {
  Vec v, north, east;
};

Frame FrameOf(Spot p) {
  const long double phi = ToRadians(p.latDeg), lambda = ToRadians(p.lonDeg);
  const long double sinPhi = std::sin(phi), cosPhi = std::cos(phi), sinLambda = std::sin(lambda),
                    cosLambda = std::cos(lambda);
  return {{cosPhi * cosLambda, cosPhi * sinLambda, sinPhi},
          {-sinPhi * cosLambda, -sinPhi * sinLambda, cosPhi},
          {-sinLambda, cosLambda, 0.0L}};
}

long double CourseAt(const Frame& f, Vec t) {
  return Course360(ToDegrees(std::atan2(Dot(t, f.east), Dot(t, f.north))));
}

// The great circle from a towards b: a's frame, the tangent t at a, and the arc.
struct SphereArc {
  Frame fa, fb;
  Vec t;
  long double sigma = 0.0L, sinSigma = 0.0L, cosSigma = 1.0L;
  bool antipodal = false;

  Vec At(long double s) const { return std::cos(s) * fa.v + std::sin(s) * t; }
};

SphereArc SphereArcOf(Spot a, Spot b) {
  SphereArc arc{FrameOf(a), FrameOf(b), {}, 0.0L, 0.0L, 1.0L, false};
  const Vec n = Cross(arc.fa.v, arc.fb.v);
  const long double sine = Norm(n), cosine = Dot(arc.fa.v, arc.fb.v);
  arc.sigma = std::atan2(sine, cosine);
  // At the antipode every great circle through a is as short as any
  // other: the one north along a's meridian (south from the north pole).
  if (sine <= 1e-15L && cosine < 0.0L) {
    arc.antipodal = true;
    arc.t = arc.fa.north;
    arc.sigma = Pi;
    arc.sinSigma = 0.0L;
    arc.cosSigma = -1.0L;
    return arc;
  }
  arc.t = (1.0L / sine) * Cross(n, arc.fa.v);
  const long double r = std::hypot(sine, cosine);
  arc.sinSigma = sine / r;
  arc.cosSigma = cosine / r;
  return arc;
}

Spot SpotOf(Vec v) { return {ToDegrees(std::atan2(v.z, std::hypot(v.x, v.y))), ToDegrees(std::atan2(v.y, v.x))}; }

LineAnswer SphereGreatCircle(const SphereArc& arc) {
  LineAnswer line;
  line.distanceM = SphereR * arc.sigma;
  line.initialDeg = CourseAt(arc.fa, arc.t);
  line.finalDeg = CourseAt(arc.fb, -arc.sinSigma * arc.fa.v + arc.cosSigma * arc.t);
  if (arc.antipodal) line.note = PassageNote::ShortestNotUnique;
  return line;
}

// The rhumb line on the sphere, through the Mercator latitude psi.
LineAnswer SphereRhumb(Spot a, Spot b) {
  const long double phi1 = ToRadians(a.latDeg), phi2 = ToRadians(b.latDeg);
  const long double dLonDeg = LonDiff(a.lonDeg, b.lonDeg), dLambda = ToRadians(dLonDeg), dPhi = phi2 - phi1;
  LineAnswer line;
  if (std::fabs(a.latDeg) == 90.0L || std::fabs(b.latDeg) == 90.0L) {
    // To or from a pole: along a meridian.
    line.distanceM = SphereR * std::fabs(dPhi);
    line.initialDeg = line.finalDeg = dPhi >= 0.0L ? 0.0L : 180.0L;
    return line;
  }
  const long double dPsi = std::atanh(std::sin(phi2)) - std::atanh(std::sin(phi1));
  const long double q = std::fabs(dPsi) > 1e-12L ? dPhi / dPsi : std::cos(phi1);
  line.distanceM = SphereR * std::sqrt(dPhi * dPhi + q * q * dLambda * dLambda);
  line.initialDeg = line.finalDeg = Course360(ToDegrees(std::atan2(dLambda, dPsi)));
  if (std::fabs(dLonDeg) == 180.0L) line.note = PassageNote::ShortestNotUnique;
  return line;
}

LineAnswer EllipsoidGeodesic(Spot a, Spot b) {
  const ExactLine e = ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
  LineAnswer line{e.distanceM, Course360(e.initialAzimuthDeg), Course360(e.finalAzimuthDeg), PassageNote::None};
  // Points of opposite latitudes have a second geodesic as short, the
  // mirror image, unless the one found is symmetric itself (azimuths equal):
  // the antipodes among them, and points of the equator nearly half a turn apart.
  if (std::fabs(a.latDeg + b.latDeg) <= 1e-12L &&
      (std::fabs(a.latDeg) == 90.0L || std::fabs(LonDiff(e.initialAzimuthDeg, e.finalAzimuthDeg)) > 1e-7L))
    line.note = PassageNote::ShortestNotUnique;
  return line;
}

LineAnswer EllipsoidRhumb(Spot a, Spot b) {
  // To or from a pole the rhumb line is the meridian, whatever longitude the
  // pole is given (GeographicLib's would spiral from a pole of another one).
  if (std::fabs(a.latDeg) == 90.0L || std::fabs(b.latDeg) == 90.0L) {
    const long double course = b.latDeg > a.latDeg ? 0.0L : 180.0L;
    return {ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg).distanceM, course, course, PassageNote::None};
  }
  const ExactLine e = ExactRhumbBySeries(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
  LineAnswer line{e.distanceM, Course360(e.initialAzimuthDeg), Course360(e.finalAzimuthDeg), PassageNote::None};
  if (std::fabs(LonDiff(a.lonDeg, b.lonDeg)) == 180.0L && std::fabs(a.latDeg) < 90.0L && std::fabs(b.latDeg) < 90.0L)
    line.note = PassageNote::ShortestNotUnique;
  return line;
}

// A point of a great circle leg, by its distance from the leg's start.
struct AlongPoint {
  long double distanceM = 0.0L;
  Spot point;
};

// The great-circle leg from a to b on the method's earth: its line, where
// its vertex lies when it lies inside the leg, and the points a split puts
// into it.
class GreatCircleLeg {
 public:
  GreatCircleLeg(bool sphere, Spot a, Spot b) : sphere_(sphere), a_(a), b_(b) {
    if (sphere) {
      arc_ = SphereArcOf(a, b);
      line_ = SphereGreatCircle(arc_);
    } else {
      line_ = EllipsoidGeodesic(a, b);
    }
  }

  const LineAnswer& Line() const { return line_; }

  // Returns the northern or southern vertex strictly inside the leg.
  std::optional<AlongPoint> Vertex() {
    if (line_.distanceM <= 0.0L) return std::nullopt;
    if (sphere_) {
      // z along the arc is greatest at atan2(t.z, a.z), least half a turn on.
      long double s = std::atan2(arc_.t.z, arc_.fa.v.z);
      for (int k = 0; k < 2; ++k, s += Pi) {
        long double ahead = std::fmod(s, 2.0L * Pi);
        if (ahead < 0.0L) ahead += 2.0L * Pi;
        if (ahead > 1e-15L && ahead < arc_.sigma - 1e-15L) return AlongPoint{SphereR * ahead, SpotOf(arc_.At(ahead))};
      }
      return std::nullopt;
    }
    // Northward at one end and southward at the other (courses in [0, 360)).
    const auto north = [](long double deg) { return deg < 90.0L || deg > 270.0L; };
    const auto south = [](long double deg) { return deg > 90.0L && deg < 270.0L; };
    const long double c1 = line_.initialDeg, c2 = line_.finalDeg;
    if (!((north(c1) && south(c2)) || (south(c1) && north(c2)))) return std::nullopt;
    const ExactPathPoint v = Path().VertexAhead(north(c1));
    if (!(v.distanceM > 0.0L && v.distanceM < line_.distanceM)) return std::nullopt;
    return AlongPoint{v.distanceM, {v.latDeg, v.lonDeg}};
  }

  // Returns the point `distanceM` along the leg.
  Spot At(long double distanceM) {
    if (sphere_) return SpotOf(arc_.At(distanceM / SphereR));
    const ExactPathPoint p = Path().At(distanceM);
    return {p.latDeg, p.lonDeg};
  }

  // Returns the points where the leg crosses the meridians that are
  // multiples of `everyDeg` strictly between its ends, in order; false when
  // there would be more than `most`.
  bool MeridianCrossings(long double everyDeg, std::size_t most, std::vector<AlongPoint>& out) {
    // From or to a pole the great circle is a meridian.
    if (std::fabs(a_.latDeg) == 90.0L || std::fabs(b_.latDeg) == 90.0L) return true;
    // Through a pole (to a tenth of a millimetre) it meets the other meridians only there.
    if (const std::optional<AlongPoint> v = Vertex(); v && std::fabs(v->point.latDeg) > 90.0L - 1e-9L) return true;
    const long double lonA = a_.lonDeg;
    const long double lonB = lonA + UnrolledLonDiff();
    const long double dir = lonB >= lonA ? 1.0L : -1.0L;
    const long double first = dir > 0 ? std::floor(lonA / everyDeg) + 1.0L : std::ceil(lonA / everyDeg) - 1.0L;
    const long double count = std::floor(std::fabs(lonB - lonA) / everyDeg) + 1.0L;
    if (count > static_cast<long double>(most)) return false;
    long double lo = 0.0L;
    everyDegOf_ = everyDeg;
    crossings_ = 0;
    // At most `count` meridians: the bound ends the loop whatever rounding does to k.
    for (long double k = first, n = 0.0L; n < count; k += dir, n += 1.0L) {
      const long double target = k * everyDeg;
      if (dir * (lonB - target) <= 1e-12L) break;
      const std::optional<AlongPoint> p = CrossingOfMeridian(target, lonA, lonB, lo);
      // Through a pole the line meets every meridian at the pole, which the caller puts in.
      if (!p || std::fabs(p->point.latDeg) > 90.0L - 1e-9L) continue;
      out.push_back(*p);
      lo = p->distanceM;
    }
    return true;
  }

 private:
  // The longitude the leg gains from a to b, in the direction of travel.
  long double UnrolledLonDiff() {
    if (sphere_) {
      // An arc of less than half a turn that passes no pole gains less than
      // half a turn of longitude.
      return LonDiff(a_.lonDeg, b_.lonDeg);
    }
    return Path().At(line_.distanceM).lonDeg - a_.lonDeg;
  }

  const ExactGeodesicPath& Path() {
    if (!path_) path_.emplace(a_.latDeg, a_.lonDeg, line_.initialDeg);
    return *path_;
  }

  // Where the leg crosses meridian `targetDeg` (unrolled from a), beyond
  // `fromM` along it.
  // None: a great circle through a pole meets the meridian only there.
  std::optional<AlongPoint> CrossingOfMeridian(long double targetDeg, long double lonA, long double lonB,
                                               long double fromM) {
    if (sphere_) {
      // The arc's point on the meridian's plane: a.m cos s + t.m sin s = 0,
      // on the meridian's own half of the great circle through the poles.
      const long double lambda = ToRadians(targetDeg);
      const Vec m{-std::sin(lambda), std::cos(lambda), 0.0L}, toward{std::cos(lambda), std::sin(lambda), 0.0L};
      long double s = std::atan2(-Dot(arc_.fa.v, m), Dot(arc_.t, m));
      for (int k = 0; k < 2; ++k, s += Pi) {
        long double ahead = std::fmod(s, 2.0L * Pi);
        if (ahead < 0.0L) ahead += 2.0L * Pi;
        if (Dot(arc_.At(ahead), toward) > 0.0L && ahead < arc_.sigma) {
          Spot p = SpotOf(arc_.At(ahead));
          p.lonDeg = targetDeg;
          return AlongPoint{SphereR * ahead, p};
        }
      }
      return std::nullopt;
    }
    // The geodesic's longitude grows (or falls) steadily along it: the
    // secant method on the longitude, from the two points known nearest
    // (the crossing before and the line's end, or the two crossings before,
    // whose spacing changes slowly), kept inside the bracket that the
    // crossing before and the end leave; halving where a step leaves it.
    const long double dir = lonB >= lonA ? 1.0L : -1.0L;
    long double lo = fromM, hi = line_.distanceM;
    long double s0 = fromM, f0 = dir * ((fromM > 0.0L ? lonOfLast_ : lonA) - targetDeg);
    const long double fEnd = dir * (lonB - targetDeg);
    // The spacing of the crossings before, carried on (to second order
    // where there are two).
    long double next = fromM - f0 * (hi - fromM) / (fEnd - f0);
    if (crossings_ >= 3)
      next = fromM + 2.0L * spacingM_ - spacingBeforeM_;
    else if (crossings_ == 2)
      next = fromM + spacingM_;
    ExactPathPoint p{};
    long double s = s0;
    for (int i = 0; i < 100; ++i) {
      if (!(next > lo && next < hi)) next = 0.5L * (lo + hi);
      s = next;
      p = Path().At(s);
      const long double f = dir * (p.lonDeg - targetDeg);
      if (f > 0.0L)
        hi = s;
      else
        lo = s;
      if (f == 0.0L || hi - lo < 1e-7L) break;
      next = f != f0 ? s - f * (s - s0) / (f - f0) : 0.5L * (lo + hi);
      // The secant's next step is, to far better than itself, the way
      // still to go: under a micrometre the point found is kept.
      if (std::fabs(next - s) < 1e-6L) break;
      s0 = s, f0 = f;
    }
    spacingBeforeM_ = spacingM_;
    spacingM_ = s - fromM;
    ++crossings_;
    lonOfLast_ = targetDeg;
    return AlongPoint{s, {p.latDeg, targetDeg}};
  }

  bool sphere_;
  Spot a_, b_;
  LineAnswer line_;
  SphereArc arc_;
  std::optional<ExactGeodesicPath> path_;
  long double lonOfLast_ = 0.0L;       // the meridian of the crossing found last
  long double spacingM_ = 0.0L;        // from the crossing before it to that one
  long double spacingBeforeM_ = 0.0L;  // and the spacing before that
  long double everyDegOf_ = 0.0L;      // the meridians' spacing, degrees
  int crossings_ = 0;
};

// The departure's azimuth (degrees) of the great circle whose vertex lies
// on the limiting parallel: by Clairaut's relation cos beta sin alpha =
// cos betaL (on the sphere beta is phi), rising towards the limit.
long double TangentAzimuthDeg(bool sphere, long double latDeg, long double limitDeg, bool east) {
  const auto beta = [&](long double deg) {
    const long double phi = ToRadians(deg);
    return sphere ? phi : std::atan2((1.0L - EllipsoidF) * std::sin(phi), std::cos(phi));
  };
  const long double ratio = std::min(1.0L, std::cos(beta(limitDeg)) / std::cos(beta(latDeg)));
  long double azimuth = ToDegrees(std::asin(ratio));
  if (limitDeg < 0.0L) azimuth = 180.0L - azimuth;
  return east ? azimuth : -azimuth;
}

// How near a latitude is to the limit to count as on it (degrees): a route
// file keeps nine decimals, so a tangent point read back from one lies up to
// half a unit of the last a hair either side of the limit, and from there
// the tangent worked afresh lies tens of metres on (or a turn away, on the
// far side), which gave legs of no length at every tangent point of a
// passage planned again from its own file.
constexpr long double OnTheLimitDeg = 1e-9L;

// Whether `latDeg` is beyond the limit by more than the rounding a route file keeps.
bool BeyondLimit(long double latDeg, long double limitDeg) {
  return limitDeg > 0.0L ? latDeg > limitDeg + OnTheLimitDeg : latDeg < limitDeg - OnTheLimitDeg;
}

bool OnLimit(long double latDeg, long double limitDeg) { return std::fabs(latDeg - limitDeg) <= OnTheLimitDeg; }

struct Piece {
  LegTrack track;
  Spot from, to;
  std::optional<Spot> vertex;
};

// The pieces of a great-circle course under the limit: to the first tangent
// point, along the parallel, from the second, when the great circle from a
// to b goes beyond the limit (its vertex inside the course).
std::vector<Piece> CompositePieces(bool sphere, Spot a, Spot b, long double limitDeg, const LineAnswer& direct) {
  const bool east = std::sin(ToRadians(direct.initialDeg)) >= 0.0L;
  const long double sign = east ? 1.0L : -1.0L;
  long double dLon = LonDiff(a.lonDeg, b.lonDeg);
  if (dLon * sign < 0.0L || (dLon == 180.0L && !east)) dLon += sign * 360.0L;
  const long double lonB = a.lonDeg + dLon;  // b's longitude unrolled from a's, the way the course goes
  Spot t1{limitDeg, 0.0L}, t2{limitDeg, 0.0L};
  if (sphere) {
    // The textbook tangent points: cos dlambda = tan phi / tan phiL.
    const auto dLambda = [&](long double latDeg) {
      const long double c = std::tan(ToRadians(latDeg)) / std::tan(ToRadians(limitDeg));
      return ToDegrees(std::acos(std::clamp(c, -1.0L, 1.0L)));
    };
    t1.lonDeg = a.lonDeg + sign * dLambda(a.latDeg);
    t2.lonDeg = lonB - sign * dLambda(b.latDeg);
  } else {
    // The geodesic from a with the tangent azimuth reaches the limit at its
    // vertex; so does the one from b sailed backwards.
    const ExactGeodesicPath out(a.latDeg, a.lonDeg, TangentAzimuthDeg(false, a.latDeg, limitDeg, east));
    const ExactGeodesicPath in(b.latDeg, lonB, TangentAzimuthDeg(false, b.latDeg, limitDeg, !east));
    t1.lonDeg = out.VertexAhead(limitDeg > 0.0L).lonDeg;
    t2.lonDeg = in.VertexAhead(limitDeg > 0.0L).lonDeg;
  }
  // A waypoint on the limit is its own tangent point: the parallel starts
  // (or ends) there, with no great circle of no length before (after) it.
  const bool aOn = OnLimit(a.latDeg, limitDeg), bOn = OnLimit(b.latDeg, limitDeg);
  if (aOn) t1 = a;
  if (bOn) t2 = {b.latDeg, lonB};
  // The tangent points are one point where the great circle only grazes
  // the limit, and where the ends are antipodes (every great circle through
  // one passes through the other): rounding may then put them a hair the
  // wrong way round.
  if ((t2.lonDeg - t1.lonDeg) * sign <= 0.0L) {
    if (aOn || bOn) return {{LegTrack::GreatCircle, a, b, aOn ? a : b}};
    t1.lonDeg = t2.lonDeg = 0.5L * (t1.lonDeg + t2.lonDeg);
    return {{LegTrack::GreatCircle, a, t1, t1}, {LegTrack::GreatCircle, t1, b, t1}};
  }
  std::vector<Piece> pieces;
  if (!aOn) pieces.push_back({LegTrack::GreatCircle, a, t1, t1});
  pieces.push_back({LegTrack::Parallel, t1, t2, std::nullopt});
  if (!bOn) pieces.push_back({LegTrack::GreatCircle, t2, b, t2});
  return pieces;
}

Outcome CheckWaypoint(const Waypoint& w, const PassageOptions& o) {
  if (!std::isfinite(w.latDeg) || !std::isfinite(w.lonDeg)) return Outcome::NotANumber;
  if (std::fabs(w.latDeg) > 90.0L) return Outcome::WaypointBeyond90;
  if (o.limitLatDeg) {
    const long double limit = *o.limitLatDeg;
    if (BeyondLimit(w.latDeg, limit)) return Outcome::BeyondTheLimit;
  }
  return Outcome::Ok;
}

// The one leg of a course that fails: no course, from `from` to `to`.
PassageLeg FailedCourse(std::size_t index, const std::string& fromName, const std::string& toName, Spot from, Spot to,
                        LegTrack track, Outcome failure) {
  PassageLeg leg;
  leg.course = index;
  leg.fromName = fromName;
  leg.toName = toName;
  leg.from = from;
  leg.to = to;
  leg.track = track;
  leg.failure = failure;
  leg.hasCourse = false;
  return leg;
}

// Names every leg's ends from `first` on, the legs of the course from
// waypoint `index` (`wa`): the course's waypoints at its ends, the points
// put in between numbered.
void NameLegs(const Waypoint& wa, std::size_t index, const std::string& fromName, const std::string& toName,
              std::vector<PassageLeg>& legs, std::size_t first) {
  const std::size_t count = legs.size() - first;
  for (std::size_t i = 0; i < count; ++i) {
    PassageLeg& leg = legs[first + i];
    leg.fromName = i == 0 ? fromName : PointName(wa.name, index, static_cast<int>(i));
    leg.toName = i + 1 == count ? toName : PointName(wa.name, index, static_cast<int>(i + 1));
  }
}

// Puts into `points` where `split` cuts the great circle `leg`, in order
// along it (its end not among them); false when the cuts would make more
// than MostLegsOfACourse legs.
bool SplitPoints(GreatCircleLeg& leg, const PassageSplit& split, std::vector<AlongPoint>& points) {
  if (split.kind == SplitKind::Meridians) {
    if (!leg.MeridianCrossings(split.everyDeg, MostLegsOfACourse, points)) return false;
    // A great circle through a pole crosses every meridian there.
    const std::optional<AlongPoint> v = leg.Vertex();
    if (v && std::fabs(v->point.latDeg) > 90.0L - 1e-9L) {
      points.push_back({v->distanceM, {v->point.latDeg > 0 ? 90.0L : -90.0L, v->point.lonDeg}});
      std::sort(points.begin(), points.end(),
                [](const AlongPoint& x, const AlongPoint& y) { return x.distanceM < y.distanceM; });
    }
    return true;
  }
  const long double count = std::floor(leg.Line().distanceM / split.everyM);
  if (!(count <= static_cast<long double>(MostLegsOfACourse))) return false;  // a NaN count too
  for (long double k = 1.0L; k * split.everyM < leg.Line().distanceM - 1e-6L; k += 1.0L)
    points.push_back({k * split.everyM, leg.At(k * split.everyM)});
  return true;
}

// The pieces of the great-circle course `direct` from a to b: the
// composite's when its vertex lies beyond the limiting latitude, else the
// one great circle with its vertex.
std::vector<Piece> CoursePieces(bool sphere, Spot a, Spot b, std::optional<long double> limitLatDeg,
                                GreatCircleLeg& direct) {
  const std::optional<AlongPoint> vertex = direct.Vertex();
  std::vector<Piece> pieces;
  // A vertex beyond the limit by less than a route file's rounding is on it:
  // the tangent great circle into a tangent point read back from a file.
  if (limitLatDeg && vertex && BeyondLimit(vertex->point.latDeg, *limitLatDeg))
    pieces = CompositePieces(sphere, a, b, *limitLatDeg, direct.Line());
  else
    pieces.push_back({LegTrack::GreatCircle, a, b, vertex ? std::optional<Spot>(vertex->point) : std::nullopt});
  return pieces;
}

// Plans one course, from waypoint `index` to the next; appends its legs.
void PlanCourse(const Waypoint& wa, const Waypoint& wb, std::size_t index, const PassageOptions& o,
                std::vector<PassageLeg>& legs, PassageTotals& totals) {
  const std::size_t first = legs.size();
  const std::string fromName = PointName(wa.name, index), toName = PointName(wb.name, index + 1);
  const auto push = [&](Spot from, Spot to, LegTrack track, const LineAnswer& line, std::optional<Spot> vertex) {
    PassageLeg leg;
    leg.course = index;
    leg.part = static_cast<int>(legs.size() - first);
    leg.from = Normalized(from.latDeg, from.lonDeg);
    leg.to = Normalized(to.latDeg, to.lonDeg);
    leg.track = track;
    leg.note = line.note;
    leg.distanceM = line.distanceM;
    leg.initialCourseDeg = line.initialDeg;
    leg.finalCourseDeg = line.finalDeg;
    if (vertex) leg.vertex = Normalized(vertex->latDeg, vertex->lonDeg);
    legs.push_back(std::move(leg));
  };
  const auto name = [&]() { NameLegs(wa, index, fromName, toName, legs, first); };

  Outcome failure = CheckWaypoint(wa, o);
  if (failure == Outcome::Ok) failure = CheckWaypoint(wb, o);
  const bool sphere = o.method == PassageMethod::Sphere;
  const LegTrack own = o.method == PassageMethod::Rhumb ? LegTrack::Rhumb : LegTrack::GreatCircle;
  if (failure != Outcome::Ok) {
    const auto shown = [](const Waypoint& w) {
      return std::isfinite(w.lonDeg) && std::isfinite(w.latDeg) && std::fabs(w.latDeg) <= 90.0L
                 ? Normalized(w.latDeg, w.lonDeg)
                 : Spot{w.latDeg, w.lonDeg};
    };
    legs.push_back(FailedCourse(index, fromName, toName, shown(wa), shown(wb), own, failure));
    ++totals.failedLegs;
    return;
  }
  // Longitudes folded before anything counts meridians between them: a
  // waypoint typed at 6.3e681 degrees east lies where its remainder says.
  const Spot a = Normalized(wa.latDeg, wa.lonDeg), b = Normalized(wb.latDeg, wb.lonDeg);
  if (SamePoint(a, b)) {
    push(a, b, own, {0.0L, 0.0L, 0.0L, PassageNote::NoLength}, std::nullopt);
    legs.back().hasCourse = false;
    name();
    return;
  }

  const auto rhumb = [&](Spot from, Spot to) { return sphere ? SphereRhumb(from, to) : EllipsoidRhumb(from, to); };
  if (o.method == PassageMethod::Rhumb) {
    const LineAnswer line = EllipsoidRhumb(a, b);
    push(a, b, LegTrack::Rhumb, line, std::nullopt);
    totals.rhumbM += line.distanceM;
    if (o.compareTracks) totals.greatCircleM += EllipsoidGeodesic(a, b).distanceM;
    name();
    return;
  }

  GreatCircleLeg direct(sphere, a, b);
  totals.greatCircleM += direct.Line().distanceM;
  if (o.compareTracks) totals.rhumbM += rhumb(a, b).distanceM;
  const std::vector<Piece> pieces = CoursePieces(sphere, a, b, o.limitLatDeg, direct);

  for (const Piece& piece : pieces) {
    // A tangent point that falls on its waypoint to the bit.
    if (pieces.size() > 1 && SamePoint(piece.from, piece.to)) continue;
    if (piece.track == LegTrack::Parallel) {
      push(piece.from, piece.to, LegTrack::Parallel, rhumb(piece.from, piece.to), std::nullopt);
      continue;
    }
    // The composite's great circles are lines of their own, from and to the tangent points.
    const bool whole = pieces.size() == 1;
    std::optional<GreatCircleLeg> tangent;
    if (!whole) tangent.emplace(sphere, piece.from, piece.to);
    GreatCircleLeg& leg = whole ? direct : *tangent;
    if (o.split.kind == SplitKind::None) {
      push(piece.from, piece.to, LegTrack::GreatCircle, leg.Line(), piece.vertex);
      continue;
    }
    std::vector<AlongPoint> points;
    const bool fits = SplitPoints(leg, o.split, points);
    if (!fits) {
      legs.resize(first);
      legs.push_back(FailedCourse(index, fromName, toName, a, b, LegTrack::Rhumb, Outcome::TooManyLegs));
      ++totals.failedLegs;
      return;
    }
    Spot from = piece.from;
    points.push_back({leg.Line().distanceM, piece.to});
    for (const AlongPoint& p : points) {
      if (!SamePoint(from, p.point)) push(from, p.point, LegTrack::Rhumb, rhumb(from, p.point), std::nullopt);
      from = p.point;
    }
  }
  // Antipodes under a limit, or split: the way is as little unique.
  if (direct.Line().note == PassageNote::ShortestNotUnique && legs[first].note == PassageNote::None)
    legs[first].note = PassageNote::ShortestNotUnique;
  name();
}

}  // namespace

std::string_view PassageMethodWord(PassageMethod method) {
  switch (method) {
    case PassageMethod::Geodesic: return "exact";
    case PassageMethod::Rhumb: return "rhumb";
    case PassageMethod::Sphere: return "sphere";
  }
  return {};
}

std::optional<PassageMethod> PassageMethodOfWord(std::string_view word) {
  for (const PassageMethod m : {PassageMethod::Geodesic, PassageMethod::Rhumb, PassageMethod::Sphere})
    if (PassageMethodWord(m) == word) return m;
  return std::nullopt;
}

std::string_view LegTrackName(LegTrack track) {
  switch (track) {
    case LegTrack::GreatCircle: return "great circle";
    case LegTrack::Rhumb: return "rhumb line";
    case LegTrack::Parallel: return "parallel";
  }
  return {};
}

std::string_view PassageNoteText(PassageNote note) {
  switch (note) {
    case PassageNote::None: return "ok";
    case PassageNote::NoLength: return "the waypoints coincide: the leg has no length";
    case PassageNote::ShortestNotUnique: return "warning: the shortest way is not unique";
    case PassageNote::ArrivalPast9999:
      return "warning: the arrival is past the year 9999, so no time of arrival is given";
  }
  return {};
}

std::string_view LegStatusText(const PassageLeg& leg) {
  return leg.failure != Outcome::Ok ? OutcomeText(leg.failure) : PassageNoteText(leg.note);
}

Outcome CheckPassageOptions(const PassageOptions& o) {
  if (o.limitLatDeg) {
    const long double limit = *o.limitLatDeg;
    if (!(std::fabs(limit) > 0.0L && std::fabs(limit) < 90.0L)) return Outcome::BadLimit;
  }
  if (o.split.kind == SplitKind::Meridians && !(o.split.everyDeg > 0.0L && o.split.everyDeg <= 180.0L))
    return Outcome::BadSplit;
  if (o.split.kind == SplitKind::Distance && !(o.split.everyM > 0.0L && std::isfinite(o.split.everyM)))
    return Outcome::BadSplitDistance;
  if (o.speedMps && !(*o.speedMps >= MinimumSpeedMps && std::isfinite(*o.speedMps))) return Outcome::BadSpeed;
  return Outcome::Ok;
}

namespace {

// Whether two sets of options plan every course alike (speed and departure
// only give the legs their times).
bool SameCourses(const PassageOptions& a, const PassageOptions& b) {
  return a.method == b.method && a.limitLatDeg == b.limitLatDeg && a.split.kind == b.split.kind &&
         a.split.everyDeg == b.split.everyDeg && a.split.everyM == b.split.everyM && a.compareTracks == b.compareTracks;
}

// Whether two waypoints plan alike: no number is no number (the window's
// waypoint whose text does not read), whatever the bits.
bool SameWaypoint(const Waypoint& a, const Waypoint& b) {
  const auto same = [](long double x, long double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.latDeg, b.latDeg) && same(a.lonDeg, b.lonDeg) && a.name == b.name;
}

}  // namespace

void PassageCourses::Plan(const Waypoint& a, const Waypoint& b, std::size_t index, const PassageOptions& options,
                          std::vector<PassageLeg>& legs, PassageTotals& totals) {
  if (!options_ || !SameCourses(*options_, options)) {
    courses_.clear();
    options_ = options;
  }
  if (index >= courses_.size()) courses_.resize(index + 1);
  std::optional<Course>& known = courses_[index];
  if (!known || !SameWaypoint(known->a, a) || !SameWaypoint(known->b, b)) {
    // Each total is added to once a course at most, so that its part here
    // added to the passage's is the sum that planning afresh makes.
    PassageTotals part;
    Course course{a, b, {}, 0, 0.0L, 0.0L};
    PlanCourse(a, b, index, options, course.legs, part);
    ++planned_;
    course.failedLegs = part.failedLegs;
    course.greatCircleM = part.greatCircleM;
    course.rhumbM = part.rhumbM;
    known = std::move(course);
  }
  legs.insert(legs.end(), known->legs.begin(), known->legs.end());
  totals.failedLegs += known->failedLegs;
  totals.greatCircleM += known->greatCircleM;
  totals.rhumbM += known->rhumbM;
}

PassagePlanner::PassagePlanner(const PassageOptions& options, PassageCourses* courses)
    : options_(options), courses_(courses), failure_(CheckPassageOptions(options_)) {
  if (options_.speedMps) totals_.durationS = elapsedS_ = 0.0L;
  if (options_.departUtc) {
    using namespace std::chrono;
    const sys_seconds last = sys_days{year{9999} / December / 31} + hours{23} + minutes{59} + seconds{59};
    lastArrivalS_ = static_cast<long double>((last - *options_.departUtc).count());
  }
}

void PassagePlanner::Add(const Waypoint& waypoint, std::vector<PassageLeg>& legs) {
  if (failure_ != Outcome::Ok) return;
  if (previous_) {
    const std::size_t first = legs.size();
    if (courses_ != nullptr)
      courses_->Plan(*previous_, waypoint, count_ - 1, options_, legs, totals_);
    else
      PlanCourse(*previous_, waypoint, count_ - 1, options_, legs, totals_);
    for (std::size_t i = first; i < legs.size(); ++i) {
      PassageLeg& leg = legs[i];
      ++totals_.legs;
      if (leg.failure != Outcome::Ok) {
        // From here on the boat's place, and so its time, is unknown.
        elapsedS_.reset();
        totals_.durationS.reset();
        continue;
      }
      totals_.distanceM += leg.distanceM;
      if (options_.speedMps) {
        leg.durationS = leg.distanceM / *options_.speedMps;
        if (elapsedS_) {
          *elapsedS_ += *leg.durationS;
          leg.arrivalS = *elapsedS_;
          totals_.durationS = *elapsedS_;
          // A millionth of a knot over an ocean: FormatUtcTime rounds to
          // the second and writes nothing past 9999, and an empty eta needs
          // its reason (a leg already noted keeps its note).
          if (options_.departUtc && *elapsedS_ >= lastArrivalS_ + 0.5L && leg.note == PassageNote::None)
            leg.note = PassageNote::ArrivalPast9999;
        }
      }
    }
  }
  previous_ = waypoint;
  ++count_;
}

Passage PlanPassage(const std::vector<Waypoint>& waypoints, const PassageOptions& options, PassageCourses* courses) {
  Passage passage;
  PassagePlanner planner(options, courses);
  passage.failure = planner.Failure();
  if (passage.failure != Outcome::Ok) return passage;
  passage.legs.reserve(waypoints.size());
  for (const Waypoint& w : waypoints) planner.Add(w, passage.legs);
  passage.totals = planner.Totals();
  return passage;
}

std::string PointName(std::string_view waypointName, std::size_t waypointIndex, int part) {
  std::string name(waypointName);
  if (name.empty()) {
    // "WP" and at least three digits, written by hand: a million courses
    // name two points each.
    char digits[24];
    int n = 0;
    for (std::size_t i = waypointIndex; i > 0 || n < 3; i /= 10) digits[n++] = static_cast<char>('0' + i % 10);
    name = "WP";
    while (n > 0) name += digits[--n];
  }
  if (part > 0) name += "." + std::to_string(part);
  return name;
}

std::string RouteReadBackHint(const PassageOptions& options) {
  if (options.method == PassageMethod::Rhumb || options.split.kind != SplitKind::None)
    return "the legs between these points are rhumb lines: plan it again with the rhumb-line track (brenvik-cli "
           "passage --method rhumb), or they are sailed as great circles";
  if (!options.limitLatDeg) return {};
  // Read back as great circles, the parallel between the tangent points
  // became the great circle over it, beyond the limit; the same limit
  // sails it along the parallel again.
  // To the nine decimals the file keeps of its tangent points, so that the
  // limit read from here is theirs: 71.123456789 was written 71.1234568,
  // and a millimetre under that limit each tangent point was worked again.
  char limit[64];
  std::snprintf(limit, sizeof limit, "%.9Lf", *options.limitLatDeg);
  std::string_view digits(limit);
  while (digits.back() == '0') digits.remove_suffix(1);
  if (digits.back() == '.') digits.remove_suffix(1);
  const std::string limitText(digits);
  return std::string("composite sailing under the limiting latitude ") + limitText +
         "\u00B0: plan it again with that limit (brenvik-cli passage --limit-lat " + limitText +
         "), or the parallel between its tangent points is sailed as a great circle beyond it";
}

std::vector<Waypoint> PassagePoints(const Passage& passage) {
  std::vector<Waypoint> points;
  if (passage.legs.empty()) return points;
  const PassageLeg& start = passage.legs.front();
  points.push_back({start.fromName, start.from.latDeg, start.from.lonDeg});
  for (const PassageLeg& leg : passage.legs) points.push_back({leg.toName, leg.to.latDeg, leg.to.lonDeg});
  return points;
}

std::optional<Spot> LegPointAt(const PassageLeg& leg, PassageMethod method, long double t) {
  if (leg.failure != Outcome::Ok) return std::nullopt;
  if (!leg.hasCourse || t <= 0.0L) return leg.from;
  if (t >= 1.0L) return leg.to;
  // A rhumb line to or from a pole is the meridian, as the legs have it.
  const bool atPole = std::fabs(leg.from.latDeg) == 90.0L || std::fabs(leg.to.latDeg) == 90.0L;
  const bool great = leg.track == LegTrack::GreatCircle || atPole;
  Spot p;
  if (method != PassageMethod::Sphere) {
    // From the start on its course: antipodal ends and a rhumb line half a
    // turn east or west then go the leg's own way.
    const ExactEnd end =
        great ? ExactGeodesicEnd(leg.from.latDeg, leg.from.lonDeg, leg.initialCourseDeg, t * leg.distanceM)
              : ExactRhumbEnd(leg.from.latDeg, leg.from.lonDeg, leg.initialCourseDeg, t * leg.distanceM);
    p = {end.latDeg, end.lonDeg};
  } else {
    const Track track = great ? Track::GreatCircle : Track::Rhumb;
    PointOnLine q;
    if (great && leg.note == PassageNote::ShortestNotUnique) {
      // The sphere's antipodes: the leg's own half circle, north along the
      // start's meridian, in two quarters.
      const Spot mid = SpotOf(FrameOf(leg.from).north);
      q = t < 0.5L ? PointAtFraction(Earth::Sphere, track, leg.from, mid, 2.0L * t)
                   : PointAtFraction(Earth::Sphere, track, mid, leg.to, 2.0L * t - 1.0L);
    } else {
      q = PointAtFraction(Earth::Sphere, track, leg.from, leg.to, t);
    }
    if (q.failure != Outcome::Ok) return std::nullopt;
    p = q.point;
  }
  if (!std::isfinite(p.latDeg) || !std::isfinite(p.lonDeg)) return std::nullopt;
  return Spot{std::clamp(p.latDeg, -90.0L, 90.0L), LongitudeDeg(p.lonDeg)};
}

namespace {

// Reads `width` digits at `at` of `text`; advances `at`.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t width) {
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += width;
  return value;
}

bool Take(std::string_view text, std::size_t& at, char c) {
  if (at < text.size() && text[at] == c) {
    ++at;
    return true;
  }
  return false;
}

}  // namespace

std::optional<std::chrono::sys_seconds> ParseUtcTime(std::string_view text) {
  using namespace std::chrono;
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  std::size_t at = 0;
  const auto y = Digits(text, at, 4);
  if (!y || !Take(text, at, '-')) return std::nullopt;
  const auto mo = Digits(text, at, 2);
  if (!mo || !Take(text, at, '-')) return std::nullopt;
  const auto d = Digits(text, at, 2);
  if (!d || !(Take(text, at, 'T') || Take(text, at, 't') || Take(text, at, ' '))) return std::nullopt;
  const auto h = Digits(text, at, 2);
  if (!h || !Take(text, at, ':')) return std::nullopt;
  const auto mi = Digits(text, at, 2);
  if (!mi) return std::nullopt;
  int s = 0;
  if (Take(text, at, ':')) {
    const auto sec = Digits(text, at, 2);
    if (!sec) return std::nullopt;
    s = *sec;
  }
  int offsetMin = 0;
  if (Take(text, at, 'Z') || Take(text, at, 'z')) {
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at++] == '+' ? 1 : -1;
    const auto oh = Digits(text, at, 2);
    if (!oh) return std::nullopt;
    Take(text, at, ':');
    const auto om = Digits(text, at, 2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    offsetMin = sign * (*oh * 60 + *om);
  }
  if (at != text.size()) return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  if (*y < 1 || !date.ok() || *h > 23 || *mi > 59 || s > 59) return std::nullopt;
  return sys_days{date} + hours{*h} + minutes{*mi - offsetMin} + seconds{s};
}

std::optional<std::string> FormatUtcTime(std::chrono::sys_seconds time, long double afterS) {
  using namespace std::chrono;
  // Ten thousand years hold about 3.2e11 seconds.
  if (!(std::fabs(afterS) < 4e11L)) return std::nullopt;
  const sys_seconds t = time + seconds{std::llround(afterS)};
  const sys_days date = floor<days>(t);
  const year_month_day ymd{date};
  const int y = static_cast<int>(ymd.year());
  if (y < 1 || y > 9999) return std::nullopt;
  const hh_mm_ss<seconds> clock{t - date};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", y, static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
  return std::string(text);
}

}  // namespace brenvik
