// What the navigation answers share: the sphere's unit vectors and courses,
// and a geodesic followed from its start.
// For geodesy/navigation*.cpp only.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "angles/angle_range.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/navigation.hpp"

namespace brenvik::nav {

inline constexpr long double R = NavigationSphereRadiusM;

// Returns the radius (metres) of the sphere that stands in for the
// ellipsoid `e` in the navigation answers' estimates and leeways: its mean,
// (2a + b) / 3. The first tab's sphere stood in for every ellipsoid, and
// on one of a = 1e8 m the sphere's estimates of a crossing were 16 times
// too short: two thirds of random courses did not converge.
inline long double ScaleOf(const EarthEllipsoid& e) { return (2.0L * e.majorAxisM + e.minorAxisM) / 3.0L; }

inline Spot Normal(long double latDeg, long double lonDeg) { return {latDeg, LongitudeDeg(lonDeg)}; }
inline bool BeyondPole(Spot s) { return !IsLatitude(s.latDeg); }

// Unit vectors of points on the sphere.
using Vec = std::array<long double, 3>;
inline Vec VecOf(Spot s) {
  const long double phi = ToRadians(s.latDeg), lambda = ToRadians(s.lonDeg);
  return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}
inline Spot SpotOf(const Vec& v) {
  return Normal(ToDegrees(std::atan2(v[2], std::hypot(v[0], v[1]))), ToDegrees(std::atan2(v[1], v[0])));
}
inline Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline long double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline long double Norm(const Vec& a) { return std::sqrt(Dot(a, a)); }
inline Vec Scaled(const Vec& a, long double k) { return {a[0] * k, a[1] * k, a[2] * k}; }

// Angular distance and initial bearing (radians) on the sphere.
inline long double Angle(Spot a, Spot b) {
  const Vec u = VecOf(a), v = VecOf(b);
  return std::atan2(Norm(Cross(u, v)), Dot(u, v));
}
inline long double BearingRad(Spot a, Spot b) {
  const long double phi1 = ToRadians(a.latDeg), phi2 = ToRadians(b.latDeg);
  const long double dl = ToRadians(b.lonDeg - a.lonDeg);
  return std::atan2(std::sin(dl) * std::cos(phi2),
                    std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dl));
}
// A course on the sphere as vectors: the point, the direction of travel
// there, and the normal of its great circle's plane. At a pole a bearing is
// taken as if at latitude 90 on the meridian of the point's longitude, as
// the exact geodesic takes it: 90 from (90, 0) heads down the meridian 90 E.
struct Course {
  Vec point, direction, normal;
};
// The local north and east of a point as unit vectors; at a pole those of
// the limit along its meridian.
inline Vec NorthOf(Spot s) {
  const long double phi = ToRadians(s.latDeg), lambda = ToRadians(s.lonDeg);
  return {-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)};
}
inline Vec EastOf(Spot s) {
  const long double lambda = ToRadians(s.lonDeg);
  return {-std::sin(lambda), std::cos(lambda), 0.0L};
}
inline Course CourseOf(Spot s, long double bearing) {
  const Vec p = VecOf(s), north = NorthOf(s), east = EastOf(s);
  const Vec d = {north[0] * std::cos(bearing) + east[0] * std::sin(bearing),
                 north[1] * std::cos(bearing) + east[1] * std::sin(bearing),
                 north[2] * std::cos(bearing) + east[2] * std::sin(bearing)};
  return {p, d, Cross(p, d)};
}
// The bearing (radians) of the direction `d`, a vector tangent at s.
inline long double BearingAt(Spot s, const Vec& d) { return std::atan2(Dot(d, EastOf(s)), Dot(d, NorthOf(s))); }

// The point `angle` radians along a course from its start, and the
// direction of travel there.
struct CoursePoint {
  Spot point;
  Vec direction;
};
inline CoursePoint AlongCourse(const Course& c, Spot start, long double angle) {
  if (angle == 0.0L) return {Normal(start.latDeg, start.lonDeg), c.direction};
  const long double cs = std::cos(angle), sn = std::sin(angle);
  const Vec v = {c.point[0] * cs + c.direction[0] * sn, c.point[1] * cs + c.direction[1] * sn,
                 c.point[2] * cs + c.direction[2] * sn};
  const Vec t = {c.direction[0] * cs - c.point[0] * sn, c.direction[1] * cs - c.point[1] * sn,
                 c.direction[2] * cs - c.point[2] * sn};
  // At a pole the longitude of v is an angle between two rounding errors:
  // the point takes the meridian the course arrives along, the one its
  // bearing there is measured on.
  if (std::hypot(v[0], v[1]) < 1e-17L)
    return {Normal(v[2] > 0.0L ? 90.0L : -90.0L, ToDegrees(std::atan2(-t[1], -t[0]))), t};
  return {SpotOf(v), t};
}
// The point `angle` radians from a with `bearing` (radians) on the sphere.
inline Spot SphereEnd(Spot a, long double bearing, long double angle) {
  return AlongCourse(CourseOf(a, bearing), a, angle).point;
}

inline long double Eccentricity(const EarthEllipsoid& e = ProgramEllipsoid) {
  return std::sqrt(e.flattening * (2.0L - e.flattening));
}

// A geodesic of an ellipsoid from its start and azimuth, and the point
// `s` metres along it.
struct Geodesic {
  Spot start;
  long double azimuthDeg;
  const EarthEllipsoid* ellipsoid = &ProgramEllipsoid;
  Spot At(long double s) const {
    const ExactEnd e = ExactGeodesicEnd(start.latDeg, start.lonDeg, azimuthDeg, s, *ellipsoid);
    return Normal(e.latDeg, e.lonDeg);
  }
};

// The points of the line at s - h and s + h, projected in the gnomonic
// projection centred at c; false when either is not on the projection.
inline bool Chord(const Geodesic& g, long double s, long double h, Spot c, GnomonicXY& p, GnomonicXY& q) {
  const Spot a = g.At(s - h), b = g.At(s + h);
  p = ExactGnomonicForward(c.latDeg, c.lonDeg, a.latDeg, a.lonDeg, *g.ellipsoid);
  q = ExactGnomonicForward(c.latDeg, c.lonDeg, b.latDeg, b.lonDeg, *g.ellipsoid);
  return p.valid && q.valid;
}

inline constexpr long double ChordHalfM = 100000.0L;  // half the chord of a line near the estimate
inline constexpr long double ConvergedM = 1e-7L;

// Returns the step (metres) within which an iteration on the ellipsoid `e`
// has converged: ConvergedM, and on one larger than the program's as much
// more as it is larger, whose double positions hold no finer (on a = 1e8 m
// Newton's steps to a cross-track's foot 1.4e8 m from p swung by 0.4 um
// either way for good).
inline long double ConvergedOn(const EarthEllipsoid& e) {
  return ConvergedM * std::max(1.0L, e.majorAxisM / ProgramEllipsoid.majorAxisM);
}
inline constexpr int MostSteps = 50;

}  // namespace brenvik::nav
