#include "geodesy/navigation.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "geodesy/constants.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/mercator.hpp"

namespace brenvik {
namespace {

constexpr long double R = NavigationSphereRadiusM;

long double Fold180(long double deg) {
  long double d = std::remainder(deg, 360.0L);  // [-180, 180]
  return d == 180.0L ? -180.0L : d;
}
long double Fold360(long double deg) {
  long double d = std::fmod(deg, 360.0L);
  if (d < 0.0L) d += 360.0L;
  return d >= 360.0L ? 0.0L : d;
}
Spot Normal(long double latDeg, long double lonDeg) { return {latDeg, Fold180(lonDeg)}; }
// The turn from longitude `from` to `to`, degrees in [-180, 180].
long double AngleBetweenLongitudes(long double to, long double from) { return std::remainder(to - from, 360.0L); }
bool BeyondPole(Spot s) { return !(std::fabs(s.latDeg) <= 90.0L); }

// Unit vectors of points on the sphere.
using Vec = std::array<long double, 3>;
Vec VecOf(Spot s) {
  const long double phi = ToRadians(s.latDeg), lambda = ToRadians(s.lonDeg);
  return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}
Spot SpotOf(const Vec& v) {
  return Normal(ToDegrees(std::atan2(v[2], std::hypot(v[0], v[1]))), ToDegrees(std::atan2(v[1], v[0])));
}
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
long double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
long double Norm(const Vec& a) { return std::sqrt(Dot(a, a)); }
Vec Scaled(const Vec& a, long double k) { return {a[0] * k, a[1] * k, a[2] * k}; }

// Angular distance and initial bearing (radians) on the sphere.
long double Angle(Spot a, Spot b) {
  const Vec u = VecOf(a), v = VecOf(b);
  return std::atan2(Norm(Cross(u, v)), Dot(u, v));
}
long double BearingRad(Spot a, Spot b) {
  const long double phi1 = ToRadians(a.latDeg), phi2 = ToRadians(b.latDeg);
  const long double dl = ToRadians(b.lonDeg - a.lonDeg);
  return std::atan2(std::sin(dl) * std::cos(phi2),
                    std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dl));
}
// The point `angle` radians from a with `bearing` (radians) on the sphere.
Spot SphereEnd(Spot a, long double bearing, long double angle) {
  const long double phi1 = ToRadians(a.latDeg);
  // Rounding may carry the sine a hair past 1 at a pole.
  const long double phi2 = std::asin(
      std::clamp(std::sin(phi1) * std::cos(angle) + std::cos(phi1) * std::sin(angle) * std::cos(bearing), -1.0L, 1.0L));
  const long double dl = std::atan2(std::sin(bearing) * std::sin(angle) * std::cos(phi1),
                                    std::cos(angle) - std::sin(phi1) * std::sin(phi2));
  return Normal(ToDegrees(phi2), a.lonDeg + ToDegrees(dl));
}

// A course on the sphere as vectors: the point, the direction of travel
// there, and the normal of its great circle's plane.
struct Course {
  Vec point, direction, normal;
};
Course CourseOf(Spot s, long double bearing) {
  const Vec p = VecOf(s);
  const long double phi = ToRadians(s.latDeg), lambda = ToRadians(s.lonDeg);
  const Vec north = {-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)};
  const Vec east = {-std::sin(lambda), std::cos(lambda), 0.0L};
  const Vec d = {north[0] * std::cos(bearing) + east[0] * std::sin(bearing),
                 north[1] * std::cos(bearing) + east[1] * std::sin(bearing),
                 north[2] * std::cos(bearing) + east[2] * std::sin(bearing)};
  return {p, d, Cross(p, d)};
}

long double Eccentricity() {
  const long double f = (VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM;
  return std::sqrt(f * (2.0L - f));
}

// A geodesic of the ellipsoid from its start and azimuth, and the point
// `s` metres along it.
struct Geodesic {
  Spot start;
  long double azimuthDeg;
  Spot At(long double s) const {
    const ExactEnd e = ExactGeodesicEnd(start.latDeg, start.lonDeg, azimuthDeg, s);
    return Normal(e.latDeg, e.lonDeg);
  }
};

// The points of the line at s - h and s + h, projected in the gnomonic
// projection centred at c; false when either is not on the projection.
bool Chord(const Geodesic& g, long double s, long double h, Spot c, GnomonicXY& p, GnomonicXY& q) {
  const Spot a = g.At(s - h), b = g.At(s + h);
  p = ExactGnomonicForward(c.latDeg, c.lonDeg, a.latDeg, a.lonDeg);
  q = ExactGnomonicForward(c.latDeg, c.lonDeg, b.latDeg, b.lonDeg);
  return p.valid && q.valid;
}

constexpr long double ChordHalfM = 100000.0L;  // half the chord of a line near the estimate
constexpr long double ConvergedM = 1e-7L;
constexpr int MostSteps = 50;

}  // namespace

std::string_view NavFailureText(NavFailure failure) {
  switch (failure) {
    case NavFailure::None: return "ok";
    case NavFailure::LatitudeBeyond90: return "Latitude beyond 90\u00B0";
    case NavFailure::CoincidentPoints: return "the points coincide";
    case NavFailure::AntipodalPoints: return "the points are antipodal: the great circle is not one";
    case NavFailure::BeyondAPole: return "the rhumb line passes a pole";
    case NavFailure::DoNotCross: return "the courses do not cross";
    case NavFailure::NotConverged: return "No convergence";
    case NavFailure::Unavailable: return "not available for rhumb-line edges on the sphere";
    case NavFailure::TooFewPoints: return "a ring needs three distinct points";
    case NavFailure::AlongTheEquator: return "the line runs along the equator: no point is farther north";
    case NavFailure::NotMoving: return "neither mover moves";
    case NavFailure::BadSpeed: return "a speed must be a number, 0 or more, and a course a number";
    case NavFailure::SegmentsMiss: return "the segments do not meet";
  }
  return {};
}

PointOnLine PointAtFraction(Earth earth, Track track, Spot a, Spot b, long double f) {
  PointOnLine r;
  if (BeyondPole(a) || BeyondPole(b) || !std::isfinite(f)) {
    r.failure = NavFailure::LatitudeBeyond90;
    return r;
  }
  a = Normal(a.latDeg, a.lonDeg);
  b = Normal(b.latDeg, b.lonDeg);
  if (track == Track::Rhumb) {
    if (earth == Earth::Ellipsoid) {
      const ExactLine line = ExactRhumb(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
      const ExactEnd e = ExactRhumbEnd(a.latDeg, a.lonDeg, line.initialAzimuthDeg, f * line.distanceM);
      r.point = Normal(e.latDeg, e.lonDeg);
      r.bearingDeg = Fold360(line.initialAzimuthDeg);
      // GeographicLib stops a line that would pass a pole at the pole.
      const long double latM = a.latDeg + f * (b.latDeg - a.latDeg);
      if (std::fabs(latM) > 90.0L) r.failure = NavFailure::BeyondAPole;
      return r;
    }
    const long double phi1 = ToRadians(a.latDeg), phi2 = ToRadians(b.latDeg);
    const long double dl = ToRadians(Fold180(b.lonDeg - a.lonDeg));
    const long double phi = phi1 + f * (phi2 - phi1);
    if (std::fabs(phi) >= Pi / 2.0L && phi1 != phi2) {
      r.failure = NavFailure::BeyondAPole;
      return r;
    }
    const long double dpsi = IsometricLatitude(earth, phi2) - IsometricLatitude(earth, phi1);
    const long double lambda = std::fabs(dpsi) > 1e-12L
                                   ? dl * (IsometricLatitude(earth, phi) - IsometricLatitude(earth, phi1)) / dpsi
                                   : f * dl;
    r.point = Normal(ToDegrees(phi), a.lonDeg + ToDegrees(lambda));
    r.bearingDeg = Fold360(ToDegrees(std::atan2(dl, dpsi)));
    return r;
  }
  if (earth == Earth::Ellipsoid) {
    const ExactLine line = ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
    const ExactEnd e = ExactGeodesicEnd(a.latDeg, a.lonDeg, line.initialAzimuthDeg, f * line.distanceM);
    r.point = Normal(e.latDeg, e.lonDeg);
    r.bearingDeg = Fold360(e.finalAzimuthDeg);
    return r;
  }
  const long double delta = Angle(a, b);
  if (delta == 0.0L) {
    r.point = a;
    return r;
  }
  if (std::fabs(std::sin(delta)) < 1e-12L) {
    r.failure = NavFailure::AntipodalPoints;
    return r;
  }
  r.point = SphereEnd(a, BearingRad(a, b), f * delta);
  // The direction of travel there: on from the point towards b, or on from a.
  const long double ahead = (1.0L - f) * delta;
  r.bearingDeg = std::fabs(ahead) > 1e-9L ? Fold360(ToDegrees(BearingRad(r.point, b)) + (ahead < 0 ? 180.0L : 0.0L))
                                          : Fold360(ToDegrees(BearingRad(b, a)) + 180.0L);
  return r;
}

OffTrack OffTrackOf(Earth earth, Spot a, Spot b, Spot p) {
  OffTrack r;
  if (BeyondPole(a) || BeyondPole(b) || BeyondPole(p)) {
    r.failure = NavFailure::LatitudeBeyond90;
    return r;
  }
  a = Normal(a.latDeg, a.lonDeg);
  b = Normal(b.latDeg, b.lonDeg);
  p = Normal(p.latDeg, p.lonDeg);
  const long double delta12 = Angle(a, b);
  if (delta12 < 1e-15L) {
    r.failure = NavFailure::CoincidentPoints;
    return r;
  }
  if (Pi - delta12 < 1e-12L) {
    r.failure = NavFailure::AntipodalPoints;
    return r;
  }
  // The sphere's answer, and the ellipsoid's first estimate.
  const long double delta13 = Angle(a, p);
  const long double theta = BearingRad(a, p) - BearingRad(a, b);
  const long double xt = std::asin(std::clamp(std::sin(delta13) * std::sin(theta), -1.0L, 1.0L));
  // The right spherical triangle a, foot, p: tan(along) = tan(a to p) cos(theta).
  const long double at = std::atan2(std::sin(delta13) * std::cos(theta), std::cos(delta13));
  if (earth == Earth::Sphere) {
    r.crossTrackM = xt * R;
    r.alongTrackM = at * R;
    r.foot = SphereEnd(a, BearingRad(a, b), at);
    r.closest = at < 0.0L ? a : (at > delta12 ? b : r.foot);
    return r;
  }
  const ExactLine line = ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
  const Geodesic track{a, line.initialAzimuthDeg};
  // Newton's way along the track: from the point s metres along, the foot
  // is where the geodesic to p leaves the track at a right angle; the
  // sphere's along-track distance from there (by the exact distance and
  // angle) is the next step, and nothing is left of it at the foot.
  long double s = at * R, side = 0.0L, off = 0.0L;
  Spot c = track.At(s);
  bool converged = false;
  for (r.iterations = 1; r.iterations <= MostSteps; ++r.iterations) {
    const ExactEnd here = ExactGeodesicEnd(a.latDeg, a.lonDeg, line.initialAzimuthDeg, s);
    const ExactLine toP = ExactGeodesic(here.latDeg, here.lonDeg, p.latDeg, p.lonDeg);
    const long double turn = ToRadians(toP.initialAzimuthDeg - here.finalAzimuthDeg);
    const long double d = toP.distanceM / R;
    const long double step = R * std::atan2(std::sin(d) * std::cos(turn), std::cos(d));
    side = std::sin(turn);
    off = toP.distanceM;
    c = Normal(here.latDeg, here.lonDeg);
    if (std::fabs(step) < ConvergedM || off == 0.0L) {
      converged = true;
      break;
    }
    s += step;
  }
  if (!converged) {
    r.failure = NavFailure::NotConverged;
    return r;
  }
  r.crossTrackM = side < 0.0L ? -off : off;
  r.alongTrackM = s;
  r.foot = c;
  r.closest = s < 0.0L ? a : (s > line.distanceM ? b : c);
  return r;
}

Crossing CrossingOf(Earth earth, Track track, Spot a, long double bearingA, Spot b, long double bearingB) {
  Crossing r;
  if (BeyondPole(a) || BeyondPole(b) || !std::isfinite(bearingA) || !std::isfinite(bearingB)) {
    r.failure = NavFailure::LatitudeBeyond90;
    return r;
  }
  a = Normal(a.latDeg, a.lonDeg);
  b = Normal(b.latDeg, b.lonDeg);
  const long double ta = ToRadians(Fold360(bearingA)), tb = ToRadians(Fold360(bearingB));
  if (track == Track::Rhumb) {
    // Straight lines of the Mercator projection: x = longitude, y = psi.
    const long double xa = ToRadians(a.lonDeg), ya = IsometricLatitude(earth, ToRadians(a.latDeg));
    const long double xb = xa + ToRadians(Fold180(b.lonDeg - a.lonDeg)),
                      yb = IsometricLatitude(earth, ToRadians(b.latDeg));
    const long double det = std::sin(tb - ta);
    if (std::fabs(det) < 1e-12L || !std::isfinite(ya) || !std::isfinite(yb)) {
      r.failure = NavFailure::DoNotCross;
      return r;
    }
    // xa + u sin ta = xb + v sin tb, ya + u cos ta = yb + v cos tb.
    const long double u = ((xb - xa) * std::cos(tb) - (yb - ya) * std::sin(tb)) / -det;
    const long double v = ((xb - xa) * std::cos(ta) - (yb - ya) * std::sin(ta)) / -det;
    const long double y = ya + u * std::cos(ta);
    r.point = Normal(ToDegrees(LatitudeOfIsometric(earth, y)), ToDegrees(xa + u * std::sin(ta)));
    r.other = r.point;
    // Along a rhumb line: the latitude run over the cosine of the bearing,
    // or along a parallel the longitude run times its cosine.
    const auto along = [&](Spot from, long double w, long double bearing) {
      long double d = 0.0L;
      if (earth == Earth::Ellipsoid) {
        d = ExactRhumb(from.latDeg, from.lonDeg, r.point.latDeg, r.point.lonDeg).distanceM;
      } else {
        const long double dphi = ToRadians(r.point.latDeg - from.latDeg), dx = w * std::sin(bearing);
        const long double dpsi = w * std::cos(bearing);
        const long double q = std::fabs(dpsi) > 1e-12L ? dphi / dpsi : std::cos(ToRadians(from.latDeg));
        d = std::hypot(dphi, q * dx) * R;
      }
      return w < 0.0L ? -d : d;
    };
    r.distanceFromAM = along(a, u, ta);
    r.distanceFromBM = along(b, v, tb);
    return r;
  }
  // The great circles' planes meet in the line through both crossings.
  const Course courseA = CourseOf(a, ta), courseB = CourseOf(b, tb);
  const Vec &na = courseA.normal, &nb = courseB.normal, &da = courseA.direction, &db = courseB.direction;
  const Vec line = Cross(na, nb);
  const long double size = Norm(line);
  if (size < 1e-12L) {
    r.failure = NavFailure::DoNotCross;
    return r;
  }
  Vec x = Scaled(line, 1.0L / size);
  const Vec pa = VecOf(a), pb = VecOf(b);
  // The nearer crossing: the one with the smaller sum of the two distances.
  if (std::atan2(Norm(Cross(pa, x)), Dot(pa, x)) + std::atan2(Norm(Cross(pb, x)), Dot(pb, x)) >
      std::atan2(Norm(Cross(pa, Scaled(x, -1))), Dot(pa, Scaled(x, -1))) +
          std::atan2(Norm(Cross(pb, Scaled(x, -1))), Dot(pb, Scaled(x, -1))))
    x = Scaled(x, -1);
  const auto signedAngle = [](const Vec& from, const Vec& dir, const Vec& to) {
    const long double angle = std::atan2(Norm(Cross(from, to)), Dot(from, to));
    return Dot(dir, to) < 0.0L ? -angle : angle;
  };
  long double sa = signedAngle(pa, da, x) * R, sb = signedAngle(pb, db, x) * R;
  r.point = SpotOf(x);
  r.other = SpotOf(Scaled(x, -1));
  if (earth == Earth::Sphere) {
    r.distanceFromAM = sa;
    r.distanceFromBM = sb;
    return r;
  }
  // On the ellipsoid: both lines near the estimate, straightened by the
  // gnomonic projection centred there, crossed, and again.
  const Geodesic ga{a, ToDegrees(ta)}, gb{b, ToDegrees(tb)};
  Spot c = ga.At(sa);
  // The chords shrink with the steps: a line that does not pass through the
  // centre bends in the projection, and a short chord follows it closer.
  long double half = ChordHalfM;
  for (r.iterations = 1; r.iterations <= MostSteps; ++r.iterations) {
    GnomonicXY a1, a2, b1, b2;
    if (!Chord(ga, sa, half, c, a1, a2) || !Chord(gb, sb, half, c, b1, b2)) break;
    const long double ax = a2.x - a1.x, ay = a2.y - a1.y, bx = b2.x - b1.x, by = b2.y - b1.y;
    const long double d = ax * by - ay * bx;
    if (std::fabs(d) < 1e-9L * std::hypot(ax, ay) * std::hypot(bx, by)) {
      r.failure = NavFailure::DoNotCross;
      return r;
    }
    const long double u = ((b1.x - a1.x) * by - (b1.y - a1.y) * bx) / d;
    const long double v = ((b1.x - a1.x) * ay - (b1.y - a1.y) * ax) / d;
    const long double nextA = sa - half + u * 2.0L * half;
    const long double nextB = sb - half + v * 2.0L * half;
    const long double moved = std::max(std::fabs(nextA - sa), std::fabs(nextB - sb));
    const bool done = moved < ConvergedM && half <= 10.0L;
    half = std::clamp(1000.0L * moved, 10.0L, ChordHalfM);
    sa = nextA;
    sb = nextB;
    c = ga.At(sa);
    if (done) {
      r.point = c;
      r.distanceFromAM = sa;
      r.distanceFromBM = sb;
      return r;
    }
  }
  r.failure = NavFailure::NotConverged;
  return r;
}

Crossing SegmentsCrossing(Earth earth, Track track, Spot a1, Spot a2, Spot b1, Spot b2) {
  const PointOnLine a = PointAtFraction(earth, track, a1, a2, 0.0L), b = PointAtFraction(earth, track, b1, b2, 0.0L);
  Crossing r;
  if (a.failure != NavFailure::None || b.failure != NavFailure::None) {
    r.failure = a.failure != NavFailure::None ? a.failure : b.failure;
    return r;
  }
  const auto length = [&](Spot p, Spot q) {
    if (earth == Earth::Sphere) return Angle(p, q) * R;
    return track == Track::Rhumb ? ExactRhumb(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg).distanceM
                                 : ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg).distanceM;
  };
  const long double lengthA = length(a1, a2), lengthB = length(b1, b2);
  if (lengthA == 0.0L || lengthB == 0.0L) {
    r.failure = NavFailure::CoincidentPoints;
    return r;
  }
  r = CrossingOf(earth, track, a1, a.bearingDeg, b1, b.bearingDeg);
  if (r.failure != NavFailure::None) return r;
  // An end is on its segment: a millimetre's leeway for the iteration.
  const auto on = [](long double s, long double most) { return s >= -1e-3L && s <= most + 1e-3L; };
  if (!on(r.distanceFromAM, lengthA) || !on(r.distanceFromBM, lengthB)) r.failure = NavFailure::SegmentsMiss;
  return r;
}

RingArea AreaOf(Earth earth, Track edges, const std::vector<Spot>& points) {
  RingArea r;
  std::vector<Spot> ring;
  for (const Spot& s : points) {
    if (BeyondPole(s) || !std::isfinite(s.lonDeg)) {
      r.failure = NavFailure::LatitudeBeyond90;
      return r;
    }
    const Spot n = Normal(s.latDeg, s.lonDeg);
    if (ring.empty() || n.latDeg != ring.back().latDeg || n.lonDeg != ring.back().lonDeg) ring.push_back(n);
  }
  while (ring.size() > 1 && ring.front().latDeg == ring.back().latDeg && ring.front().lonDeg == ring.back().lonDeg)
    ring.pop_back();
  if (ring.size() < 3) {
    r.failure = NavFailure::TooFewPoints;
    return r;
  }
  if (earth == Earth::Ellipsoid) {
    std::vector<long double> flat;
    for (const Spot& s : ring) {
      flat.push_back(s.latDeg);
      flat.push_back(s.lonDeg);
    }
    const ExactArea area = ExactPolygonArea(flat.data(), ring.size(), edges == Track::Rhumb);
    r.areaM2 = area.areaM2;
    r.perimeterM = area.perimeterM;
    return r;
  }
  if (edges == Track::Rhumb) {
    r.failure = NavFailure::Unavailable;
    return r;
  }
  // The spherical excess: each edge's signed area down to the equator,
  // tan(E / 2) = tan(dl / 2) (tan(phi1 / 2) + tan(phi2 / 2)) / (1 + tan(phi1 / 2) tan(phi2 / 2));
  // a ring that goes round a pole takes the cap on its side instead.
  long double excess = 0.0L, winding = 0.0L;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Spot p = ring[i], q = ring[(i + 1) % ring.size()];
    r.perimeterM += Angle(p, q) * R;
    const long double t1 = std::tan(ToRadians(p.latDeg) / 2.0L), t2 = std::tan(ToRadians(q.latDeg) / 2.0L);
    const long double dl = ToRadians(Fold180(q.lonDeg - p.lonDeg));
    winding += dl;
    excess += 2.0L * std::atan2(std::tan(dl / 2.0L) * (t1 + t2), 1.0L + t1 * t2);
  }
  long double steradians = std::fabs(excess);
  if (std::fabs(winding) > Pi) steradians = std::fabs((winding > 0.0L ? TwoPi : -TwoPi) - excess);
  steradians = std::min(steradians, 4.0L * Pi - steradians);
  r.areaM2 = steradians * R * R;
  return r;
}

namespace {

// The great circle (the ellipsoid's geodesic) through a and b, as the
// course from a towards b, or why there is none.
struct Circle {
  NavFailure failure = NavFailure::None;
  Spot a;
  long double bearing = 0.0L;  // radians, at a
  Course course;               // on the sphere, from a with that bearing
};
Circle CircleThrough(Earth earth, Spot a, Spot b) {
  Circle c;
  if (BeyondPole(a) || BeyondPole(b)) {
    c.failure = NavFailure::LatitudeBeyond90;
    return c;
  }
  c.a = Normal(a.latDeg, a.lonDeg);
  b = Normal(b.latDeg, b.lonDeg);
  const long double delta = Angle(c.a, b);
  if (delta < 1e-15L) {
    c.failure = NavFailure::CoincidentPoints;
  } else if (earth == Earth::Sphere && Pi - delta < 1e-12L) {
    c.failure = NavFailure::AntipodalPoints;
  } else {
    c.bearing = earth == Earth::Sphere
                    ? BearingRad(c.a, b)
                    : ToRadians(ExactGeodesic(c.a.latDeg, c.a.lonDeg, b.latDeg, b.lonDeg).initialAzimuthDeg);
    c.course = CourseOf(c.a, c.bearing);
  }
  return c;
}

}  // namespace

Vertex VertexOf(Earth earth, Spot a, Spot b) {
  Vertex r;
  const Circle circle = CircleThrough(earth, a, b);
  if (circle.failure != NavFailure::None) {
    r.failure = circle.failure;
    return r;
  }
  a = circle.a;
  const long double bearing = circle.bearing;
  // The sphere's vertex: the pole's direction projected into the circle's plane.
  const Vec &p = circle.course.point, &d = circle.course.direction, &n = circle.course.normal;
  const Vec top = {-n[0] * n[2], -n[1] * n[2], 1.0L - n[2] * n[2]};
  if (Norm(top) < 1e-15L) {
    r.failure = NavFailure::AlongTheEquator;
    return r;
  }
  const Vec v = Scaled(top, 1.0L / Norm(top));
  if (earth == Earth::Sphere || std::fabs(n[2]) < 1e-15L) {  // a meridian's vertices are the poles
    r.northern = SpotOf(v);
    r.southern = SpotOf(Scaled(v, -1));
    if (std::fabs(n[2]) < 1e-15L) {
      r.northern = {90.0L, a.lonDeg};
      r.southern = {-90.0L, a.lonDeg};
    }
    return r;
  }
  // On the ellipsoid: Newton on the azimuth's cosine, which is 0 at a
  // vertex and changes by sin^2(az) tan(lat) / R a metre.
  const long double angle = std::atan2(Norm(Cross(p, v)), Dot(p, v)) * (Dot(d, v) < 0.0L ? -1.0L : 1.0L);
  const Geodesic line{a, ToDegrees(bearing)};
  const auto vertexFrom = [&](long double s, Spot& out, long double& along) {
    for (int i = 1; i <= MostSteps; ++i) {
      const ExactEnd e = ExactGeodesicEnd(a.latDeg, a.lonDeg, line.azimuthDeg, s);
      const long double az = ToRadians(e.finalAzimuthDeg), lat = ToRadians(e.latDeg);
      const long double slope = std::sin(az) * std::sin(az) * std::tan(lat) / R;
      const long double step = slope != 0.0L ? std::cos(az) / slope : 0.0L;
      r.iterations = std::max(r.iterations, i);
      if (std::fabs(step) < ConvergedM) {
        out = Normal(e.latDeg, e.lonDeg);
        along = s;
        return true;
      }
      s += step;
    }
    return false;
  };
  const long double s = angle * R;
  if (!vertexFrom(s, r.northern, r.northernFromAM) || !vertexFrom(s + Pi * R, r.southern, r.southernFromAM))
    r.failure = NavFailure::NotConverged;
  if (r.northern.latDeg < r.southern.latDeg) {
    std::swap(r.northern, r.southern);
    std::swap(r.northernFromAM, r.southernFromAM);
  }
  return r;
}

Approach ClosestApproach(Earth earth, Track track, const Mover& first, const Mover& second, long double horizonS) {
  Approach r;
  if (BeyondPole(first.position) || BeyondPole(second.position)) {
    r.failure = NavFailure::LatitudeBeyond90;
    return r;
  }
  horizonS = std::clamp(horizonS, 0.0L, 72.0L * 3600.0L);
  const auto where = [&](const Mover& m, long double t, Spot& out) {
    const long double s = m.speedMps * t;
    if (s == 0.0L) {
      out = Normal(m.position.latDeg, m.position.lonDeg);
      return true;
    }
    if (earth == Earth::Ellipsoid) {
      const ExactEnd e = track == Track::Rhumb ? ExactRhumbEnd(m.position.latDeg, m.position.lonDeg, m.courseDeg, s)
                                               : ExactGeodesicEnd(m.position.latDeg, m.position.lonDeg, m.courseDeg, s);
      out = Normal(e.latDeg, e.lonDeg);
      return std::fabs(e.latDeg) < 90.0L || track == Track::GreatCircle;
    }
    if (track == Track::GreatCircle) {
      out = SphereEnd(m.position, ToRadians(m.courseDeg), s / R);
      return true;
    }
    const PointOnLine along = [&] {
      // The sphere's rhumb line from its start: latitude by the run north, longitude by Mercator.
      const long double theta = ToRadians(m.courseDeg), phi1 = ToRadians(m.position.latDeg);
      const long double phi = phi1 + s / R * std::cos(theta);
      PointOnLine p;
      if (std::fabs(phi) >= Pi / 2.0L) {
        p.failure = NavFailure::BeyondAPole;
        return p;
      }
      const long double dpsi = IsometricLatitude(earth, phi) - IsometricLatitude(earth, phi1);
      const long double q = std::fabs(dpsi) > 1e-12L ? (phi - phi1) / dpsi : std::cos(phi1);
      p.point = Normal(ToDegrees(phi), m.position.lonDeg + ToDegrees(s / R * std::sin(theta) / q));
      return p;
    }();
    out = along.point;
    return along.failure == NavFailure::None;
  };
  bool passable = true;
  const auto distanceAt = [&](long double t) {
    Spot p, q;
    passable = where(first, t, p) && where(second, t, q) && passable;
    if (earth == Earth::Ellipsoid) return ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg).distanceM;
    return Angle(p, q) * R;
  };
  if (!(first.speedMps >= 0.0L) || !(second.speedMps >= 0.0L) || !std::isfinite(first.speedMps + second.speedMps) ||
      !std::isfinite(first.courseDeg + second.courseDeg)) {
    r.failure = NavFailure::BadSpeed;
    return r;
  }
  if (first.speedMps == 0.0L && second.speedMps == 0.0L) {
    r.failure = NavFailure::NotMoving;
    r.distanceM = distanceAt(0.0L);
    r.first = Normal(first.position.latDeg, first.position.lonDeg);
    r.second = Normal(second.position.latDeg, second.position.lonDeg);
    return r;
  }
  constexpr int Samples = 1000;
  long double bestT = 0.0L, best = distanceAt(0.0L);
  for (int i = 1; i <= Samples; ++i) {
    const long double t = horizonS * i / Samples;
    const long double d = distanceAt(t);
    if (d < best) {
      best = d;
      bestT = t;
    }
  }
  long double lo = std::max(0.0L, bestT - horizonS / Samples), hi = std::min(horizonS, bestT + horizonS / Samples);
  const long double golden = (std::sqrt(5.0L) - 1.0L) / 2.0L;
  while (hi - lo > 1e-3L) {
    const long double t1 = hi - golden * (hi - lo), t2 = lo + golden * (hi - lo);
    if (distanceAt(t1) < distanceAt(t2))
      hi = t2;
    else
      lo = t1;
  }
  r.timeS = (lo + hi) / 2.0L;
  if (bestT == 0.0L && distanceAt(0.0L) <= distanceAt(r.timeS)) r.timeS = 0.0L;
  r.distanceM = distanceAt(r.timeS);
  where(first, r.timeS, r.first);
  where(second, r.timeS, r.second);
  if (!passable) r.failure = NavFailure::BeyondAPole;
  return r;
}

ParallelCrossings CrossingsOfParallel(Earth earth, Spot a, Spot b, long double latDeg) {
  ParallelCrossings r;
  const Circle circle = CircleThrough(earth, a, b);
  if (circle.failure != NavFailure::None || !(std::fabs(latDeg) <= 90.0L)) {
    r.failure = circle.failure != NavFailure::None ? circle.failure : NavFailure::LatitudeBeyond90;
    return r;
  }
  a = circle.a;
  const long double bearing = circle.bearing;
  // The sphere's: x cos(lat) cos(lon) + y cos(lat) sin(lon) + z sin(lat) = 0 for the plane's normal (x, y, z).
  const Course& course = circle.course;
  const Vec& n = course.normal;
  const long double phi = ToRadians(latDeg), reach = std::hypot(n[0], n[1]);
  const long double q = reach > 0.0L ? -n[2] * std::tan(phi) / reach : 2.0L;
  if (!(std::fabs(q) <= 1.0L)) {
    r.failure = NavFailure::DoNotCross;
    return r;
  }
  const long double centre = std::atan2(n[1], n[0]), spread = std::acos(q);
  r.count = spread == 0.0L ? 1 : 2;
  for (int k = 0; k < r.count; ++k) {
    const Spot guess = Normal(latDeg, ToDegrees(centre + (k == 0 ? spread : -spread)));
    if (earth == Earth::Sphere) {
      r.lonDeg[k] = guess.lonDeg;
      continue;
    }
    // Newton on the latitude along the geodesic from a: it changes by cos(az) / R a metre.
    const Vec x = VecOf(guess);
    long double s = std::atan2(Norm(Cross(course.point, x)), Dot(course.point, x)) *
                    (Dot(course.direction, x) < 0.0L ? -1.0L : 1.0L) * R;
    bool converged = false;
    for (int i = 1; i <= MostSteps && !converged; ++i) {
      const ExactEnd e = ExactGeodesicEnd(a.latDeg, a.lonDeg, ToDegrees(bearing), s);
      const long double slope = std::cos(ToRadians(e.finalAzimuthDeg)) / R;
      const long double step = slope != 0.0L ? ToRadians(latDeg - e.latDeg) / slope : 0.0L;
      r.iterations = std::max(r.iterations, i);
      r.lonDeg[k] = Normal(e.latDeg, e.lonDeg).lonDeg;
      converged = std::fabs(step) < ConvergedM;
      s += std::clamp(step, -R / 10.0L, R / 10.0L);
    }
    if (!converged) r.failure = NavFailure::NotConverged;
  }
  if (r.count == 2 && AngleBetweenLongitudes(r.lonDeg[1], r.lonDeg[0]) < 0.0L) std::swap(r.lonDeg[0], r.lonDeg[1]);
  return r;
}

MeridianCrossing CrossingOfMeridian(Earth earth, Spot a, Spot b, long double lonDeg) {
  MeridianCrossing r;
  const Circle circle = CircleThrough(earth, a, b);
  if (circle.failure != NavFailure::None || !std::isfinite(lonDeg)) {
    r.failure = circle.failure != NavFailure::None ? circle.failure : NavFailure::LatitudeBeyond90;
    return r;
  }
  a = circle.a;
  const long double bearing = circle.bearing;
  const Course& course = circle.course;
  // The meridian's plane has the normal (-sin lon, cos lon, 0); the circle meets it on their common line.
  const long double lambda = ToRadians(lonDeg);
  const Vec m = {-std::sin(lambda), std::cos(lambda), 0.0L};
  const Vec line = Cross(course.normal, m);
  if (Norm(line) < 1e-15L) {
    r.failure = NavFailure::DoNotCross;  // the great circle is that meridian
    return r;
  }
  Vec x = Scaled(line, 1.0L / Norm(line));
  // Of the two, the one on the meridian itself (not its opposite), which is ahead of a.
  if (Dot(x, {std::cos(lambda), std::sin(lambda), 0.0L}) < 0.0L) x = Scaled(x, -1.0L);
  const Spot guess = SpotOf(x);
  if (earth == Earth::Sphere) {
    r.latDeg = guess.latDeg;
    return r;
  }
  long double s = std::atan2(Norm(Cross(course.point, x)), Dot(course.point, x)) *
                  (Dot(course.direction, x) < 0.0L ? -1.0L : 1.0L) * R;
  for (r.iterations = 1; r.iterations <= MostSteps; ++r.iterations) {
    const ExactEnd e = ExactGeodesicEnd(a.latDeg, a.lonDeg, ToDegrees(bearing), s);
    // The longitude changes by sin(az) / (R cos(lat)) a metre.
    const long double slope = std::sin(ToRadians(e.finalAzimuthDeg)) / (R * std::cos(ToRadians(e.latDeg)));
    const long double step = slope != 0.0L ? ToRadians(AngleBetweenLongitudes(lonDeg, e.lonDeg)) / slope : 0.0L;
    r.latDeg = e.latDeg;
    if (std::fabs(step) < ConvergedM) return r;
    s += std::clamp(step, -R / 10.0L, R / 10.0L);
  }
  r.failure = NavFailure::NotConverged;
  return r;
}

long double IsometricLatitude(Earth earth, long double phi) {
  const long double psi = std::asinh(std::tan(phi));
  if (earth == Earth::Sphere) return psi;
  const long double e = Eccentricity();
  return psi - e * std::atanh(e * std::sin(phi));
}
long double LatitudeOfIsometric(Earth earth, long double psi) {
  long double phi = std::atan(std::sinh(psi));
  if (earth == Earth::Sphere) return phi;
  for (int i = 0; i < 20; ++i) {  // converges to the last bit in a few steps
    const long double e = Eccentricity();
    const long double next = std::atan(std::sinh(psi + e * std::atanh(e * std::sin(phi))));
    if (next == phi) break;
    phi = next;
  }
  return phi;
}

}  // namespace brenvik
