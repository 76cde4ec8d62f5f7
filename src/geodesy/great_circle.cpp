// The vertices of a great circle and its crossings of a parallel and a
// meridian. On the ellipsoid the geodesic is taken on the auxiliary sphere
// of the reduced latitude beta, where it is a great circle (GeographicLib's
// node and arc: alpha0 the azimuth where it crosses the equator northwards,
// sigma the arc from there): the vertices and the crossings of a parallel
// have closed forms, and no Newton step on the azimuth can run off where it
// is near 0 or 180 degrees (Accra to London, a line 1e-9 degree off a
// meridian, one round the pole at 89.9 gave "No convergence").
#include "geodesy/navigation.hpp"

#include "geodesy/navigation_detail.hpp"

namespace brenvik {

using namespace nav;

namespace {

// The great circle (the ellipsoid's geodesic) through a and b, as the
// course from a towards b, or why there is none.
struct Circle {
  Outcome failure = Outcome::Ok;
  Spot a;
  long double bearing = 0.0L;  // radians, at a
  Course course;               // on the sphere, from a with that bearing
};
Circle CircleThrough(Earth earth, Spot a, Spot b, const EarthEllipsoid& e) {
  Circle c;
  if (BeyondPole(a) || BeyondPole(b)) {
    c.failure = Outcome::LatitudeBeyond90;
    return c;
  }
  c.a = Normal(a.latDeg, a.lonDeg);
  b = Normal(b.latDeg, b.lonDeg);
  const long double delta = Angle(c.a, b);
  if (delta < 1e-15L) {
    c.failure = Outcome::CoincidentPoints;
  } else if (earth == Earth::Sphere && Pi - delta < 1e-12L) {
    c.failure = Outcome::AntipodalPoints;
  } else {
    c.bearing = earth == Earth::Sphere
                    ? BearingRad(c.a, b)
                    : ToRadians(ExactGeodesic(c.a.latDeg, c.a.lonDeg, b.latDeg, b.lonDeg, e).initialAzimuthDeg);
    c.course = CourseOf(c.a, c.bearing);
  }
  return c;
}

// The signed arc (radians) from the course's point to x, ahead positive, in (-pi, pi].
long double ArcAlong(const Course& course, const Vec& x) {
  return std::atan2(Norm(Cross(course.point, x)), Dot(course.point, x)) *
         (Dot(course.direction, x) < 0.0L ? -1.0L : 1.0L);
}

}  // namespace

Vertex VertexOf(Earth earth, Spot a, Spot b, const EarthEllipsoid& e, long double sphereRadiusM) {
  Vertex r;
  const Circle circle = CircleThrough(earth, a, b, e);
  if (circle.failure != Outcome::Ok) {
    r.failure = circle.failure;
    return r;
  }
  a = circle.a;
  // The sphere's vertex: the pole's direction projected into the circle's plane.
  const Vec& n = circle.course.normal;
  const Vec top = {-n[0] * n[2], -n[1] * n[2], 1.0L - n[2] * n[2]};
  if (Norm(top) < 1e-15L) {
    r.failure = Outcome::AlongTheEquator;
    return r;
  }
  const bool meridian = std::fabs(n[2]) < 1e-15L;  // its vertices are the poles
  if (earth == Earth::Sphere) {
    const Vec v = Scaled(top, 1.0L / Norm(top));
    r.northern = SpotOf(v);
    r.southern = SpotOf(Scaled(v, -1));
    r.northernFromAM = ArcAlong(circle.course, v) * sphereRadiusM;
    r.southernFromAM = ArcAlong(circle.course, Scaled(v, -1)) * sphereRadiusM;
  } else {
    // The northern vertex is 90 degrees of arc past the node, the southern 90 before it; of each, the one nearer a.
    const long double azimuthDeg = ToDegrees(circle.bearing);
    const ExactNode node = ExactNodeOf(a.latDeg, a.lonDeg, azimuthDeg, e);
    const auto vertexAt = [&](long double arcFromNodeDeg, Spot& out, long double& along) {
      const ExactArcEnd end =
          ExactGeodesicArcEnd(a.latDeg, a.lonDeg, azimuthDeg, std::remainder(arcFromNodeDeg - node.arcDeg, 360.0L), e);
      out = Normal(end.latDeg, end.lonDeg);
      along = end.distanceM;
    };
    vertexAt(90.0L, r.northern, r.northernFromAM);
    vertexAt(-90.0L, r.southern, r.southernFromAM);
  }
  if (meridian) {
    r.northern = {90.0L, a.lonDeg};
    r.southern = {-90.0L, a.lonDeg};
  }
  return r;
}

ParallelCrossings CrossingsOfParallel(Earth earth, Spot a, Spot b, long double latDeg, const EarthEllipsoid& e) {
  ParallelCrossings r;
  const Circle circle = CircleThrough(earth, a, b, e);
  if (circle.failure != Outcome::Ok || !IsLatitude(latDeg)) {
    r.failure = circle.failure != Outcome::Ok ? circle.failure : Outcome::LatitudeBeyond90;
    return r;
  }
  a = circle.a;
  const Vec& n = circle.course.normal;
  const long double phi = ToRadians(latDeg), reach = std::hypot(n[0], n[1]);
  if (reach == 0.0L) {  // the circle is the equator
    r.failure = Outcome::DoNotCross;
    return r;
  }
  if (earth == Earth::Sphere) {
    // x cos(lat) cos(lon) + y cos(lat) sin(lon) + z sin(lat) = 0 for the plane's normal (x, y, z).
    const long double q = -n[2] * std::tan(phi) / reach;
    if (!(std::fabs(q) <= 1.0L)) {
      r.failure = Outcome::DoNotCross;
      return r;
    }
    const long double centre = std::atan2(n[1], n[0]), spread = std::acos(q);
    r.count = spread == 0.0L ? 1 : 2;
    for (int k = 0; k < r.count; ++k)
      r.lonDeg[k] = Normal(latDeg, ToDegrees(centre + (k == 0 ? spread : -spread))).lonDeg;
  } else {
    // On the auxiliary sphere: sin(beta) = cos(alpha0) sin(sigma), at sigma and 180 degrees - sigma;
    // cos(alpha0) cos(sigma) = sqrt(cos^2(beta) - sin^2(alpha0)) keeps the parallel that nearly
    // touches the vertex (a line 1e-6 degree off a meridian, at 89.9999) to its digits.
    const long double azimuthDeg = ToDegrees(circle.bearing);
    const ExactNode node = ExactNodeOf(a.latDeg, a.lonDeg, azimuthDeg, e);
    const long double beta = std::atan2((1.0L - e.flattening) * std::sin(phi), std::cos(phi));
    const long double cosBeta = std::cos(beta), s0 = std::fabs(node.sinAlpha0);
    if (!(cosBeta >= s0)) {
      r.failure = Outcome::DoNotCross;
      return r;
    }
    const long double sigmaDeg = ToDegrees(std::atan2(std::sin(beta), std::sqrt((cosBeta - s0) * (cosBeta + s0))));
    r.count = std::fabs(sigmaDeg) == 90.0L ? 1 : 2;
    for (int k = 0; k < r.count; ++k) {
      const long double arc = std::remainder((k == 0 ? sigmaDeg : 180.0L - sigmaDeg) - node.arcDeg, 360.0L);
      r.lonDeg[k] = Normal(latDeg, ExactGeodesicArcEnd(a.latDeg, a.lonDeg, azimuthDeg, arc, e).lonDeg).lonDeg;
    }
  }
  if (r.count == 2 && LongitudeTurnDeg(r.lonDeg[1], r.lonDeg[0]) < 0.0L) std::swap(r.lonDeg[0], r.lonDeg[1]);
  return r;
}

MeridianCrossing CrossingOfMeridian(Earth earth, Spot a, Spot b, long double lonDeg, const EarthEllipsoid& e) {
  MeridianCrossing r;
  const Circle circle = CircleThrough(earth, a, b, e);
  if (circle.failure != Outcome::Ok || !std::isfinite(lonDeg)) {
    r.failure = circle.failure != Outcome::Ok ? circle.failure : Outcome::LatitudeBeyond90;
    return r;
  }
  a = circle.a;
  const Course& course = circle.course;
  // The meridian's plane has the normal (-sin lon, cos lon, 0); the circle meets it on their common line.
  const long double lambda = ToRadians(lonDeg);
  const Vec m = {-std::sin(lambda), std::cos(lambda), 0.0L};
  const Vec line = Cross(course.normal, m);
  if (Norm(line) < 1e-15L) {
    r.failure = Outcome::DoNotCross;  // the great circle is that meridian
    return r;
  }
  Vec x = Scaled(line, 1.0L / Norm(line));
  // Of the two, the one on the meridian itself (not its opposite), which is ahead of a.
  if (Dot(x, {std::cos(lambda), std::sin(lambda), 0.0L}) < 0.0L) x = Scaled(x, -1.0L);
  if (earth == Earth::Sphere) {
    r.latDeg = SpotOf(x).latDeg;
    return r;
  }
  const long double azimuthDeg = ToDegrees(circle.bearing);
  const ExactNode node = ExactNodeOf(a.latDeg, a.lonDeg, azimuthDeg, e);
  if (std::fabs(course.normal[2]) < 1e-15L) {
    // A meridian meets every other at the poles: the first pole ahead of a.
    const long double toNorth = BearingDeg(90.0L - node.arcDeg), toSouth = BearingDeg(-90.0L - node.arcDeg);
    r.latDeg = toNorth <= toSouth ? 90.0L : -90.0L;
    return r;
  }
  // The longitude, unrolled, grows (or, westwards, falls) steadily with the
  // arc from a, by nearly a turn a turn. The crossing is sought on the side
  // of a where the sphere's lies, bracketed between a and 400 degrees of arc
  // that way, and narrowed by Newton's steps on the auxiliary sphere's rate
  // |sin(alpha0)| / (cos^2(sigma) + sin^2(alpha0) sin^2(sigma)); by halves
  // where a step would leave the bracket, or two steps have not halved the
  // miss (a line 1e-9 degree off a meridian sweeps half a turn of longitude
  // in a few metres at the pole).
  const long double east = node.sinAlpha0 > 0.0L ? 1.0L : -1.0L;
  const long double guess = ToDegrees(ArcAlong(course, x));
  long double target = BearingDeg(east * (lonDeg - a.lonDeg));
  if (guess < 0.0L && target > 0.0L) target -= 360.0L;
  long double lo = guess < 0.0L ? -400.0L : 0.0L, hi = guess < 0.0L ? 0.0L : 400.0L, sigma = guess;
  const long double ConvergedDeg = ConvergedM / e.majorAxisM * 180.0L / Pi;
  r.latDeg = a.latDeg;
  if (target == 0.0L) return r;  // a is on the meridian
  const long double s0 = std::fabs(node.sinAlpha0);
  long double missBefore = 1e30L, miss = 1e30L;  // |g| two steps and one step ago
  for (r.iterations = 1; r.iterations <= 4 * MostSteps; ++r.iterations) {
    const ExactArcEnd end = ExactGeodesicArcEnd(a.latDeg, a.lonDeg, azimuthDeg, sigma, e);
    const long double g = east * (end.lonDeg - a.lonDeg) - target;
    r.latDeg = end.latDeg;
    (g < 0.0L ? lo : hi) = sigma;
    const long double sinSigma = std::sin(ToRadians(sigma + node.arcDeg));
    const long double cosSigma = std::cos(ToRadians(sigma + node.arcDeg));
    const long double rate = s0 / (cosSigma * cosSigma + s0 * s0 * sinSigma * sinSigma);
    long double next = sigma - g / rate;
    if (!(next > lo && next < hi) || std::fabs(g) > missBefore / 2.0L) next = (lo + hi) / 2.0L;
    if (std::fabs(next - sigma) < ConvergedDeg || hi - lo < ConvergedDeg || g == 0.0L) return r;
    missBefore = miss;
    miss = std::fabs(g);
    sigma = next;
  }
  r.failure = Outcome::NoConvergence;
  return r;
}

}  // namespace brenvik
