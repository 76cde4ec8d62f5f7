#include "geodesy/navigation.hpp"

#include "geodesy/navigation_detail.hpp"

namespace brenvik {

using namespace nav;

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

}  // namespace brenvik
