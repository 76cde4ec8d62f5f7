#include "geodesy/navigation.hpp"

#include "geodesy/mercator.hpp"
#include "geodesy/navigation_detail.hpp"
#include "geodesy/outcome.hpp"
#include "geodesy/route.hpp"

namespace brenvik {

using namespace nav;

namespace {

// Whether a and b lie at opposite poles, joined by every meridian alike.
bool OppositePoles(Spot a, Spot b) { return std::fabs(a.latDeg) == 90.0L && b.latDeg == -a.latDeg; }

// Whether the longitudes are half a turn apart (`turnDeg` from a to b),
// where a line may as well go east as west, or over either pole. Within
// 1e-12 degrees (a tenth of a micrometre), as a longitude typed as 180
// after 0 is, whatever the arithmetic made of it.
bool HalfATurn(long double turnDeg) { return std::fabs(180.0L - std::fabs(turnDeg)) < 1e-12L; }

// Whether the shortest geodesic from a to b (neither beyond a pole, b
// unrolled from a by turnDeg) is one of several, by GeographicLib's cases:
// latitudes of opposite sign with azimuths that differ (the line mirrored
// through the equator's midpoint is as long: antipodes, and points near
// antipodal on an oblate earth), longitudes half a turn apart off the
// meridian (mirrored in it: a prolate earth), and opposite poles.
bool GeodesicNotUnique(Spot a, Spot b, long double turnDeg, const ExactLine& line) {
  if (OppositePoles(a, b)) return true;
  if (std::fabs(a.latDeg) == 90.0L || std::fabs(b.latDeg) == 90.0L) return false;
  const long double aziDiffDeg = LongitudeTurnDeg(line.finalAzimuthDeg, line.initialAzimuthDeg);
  if (std::fabs(a.latDeg + b.latDeg) < 1e-12L && std::fabs(aziDiffDeg) > 1e-9L) return true;
  return HalfATurn(turnDeg) && std::fabs(std::sin(ToRadians(line.initialAzimuthDeg))) > 1e-12L;
}

// Whether the rhumb line from a to b is one of two: half a turn of
// longitude, as short going east as west, or opposite poles.
bool RhumbNotUnique(Spot a, Spot b, long double turnDeg) {
  if (OppositePoles(a, b)) return true;
  return std::fabs(a.latDeg) != 90.0L && std::fabs(b.latDeg) != 90.0L && HalfATurn(turnDeg);
}

}  // namespace

PointOnLine PointAtFraction(Earth earth, Track track, Spot a, Spot b, long double f, const EarthEllipsoid& e,
                            long double sphereRadiusM) {
  PointOnLine r;
  if (BeyondPole(a) || BeyondPole(b)) {
    r.failure = Outcome::LatitudeBeyond90;
    return r;
  }
  // b unrolled from a: the line from 0 to 180 runs east, to -180 west.
  const long double turnDeg = LongitudeTurnDeg(b.lonDeg, a.lonDeg);
  a = Normal(a.latDeg, a.lonDeg);
  b = {b.latDeg, a.lonDeg + turnDeg};
  // A fraction of 1e400 is finite here but no point of the earth: the walk
  // along the line has the routes' limit.
  const auto tooFar = [&](long double lengthM) {
    if (std::fabs(f) * lengthM <= CheckedRoutes.longestM) return false;
    r.failure = Outcome::TooFarAlong;
    return true;
  };
  if (!std::isfinite(f) && tooFar(1.0L)) return r;
  if (track == Track::Rhumb) {
    if (earth == Earth::Ellipsoid) {
      const ExactLine line = ExactRhumb(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg, e);
      if (tooFar(line.distanceM)) return r;
      const ExactEnd end = ExactRhumbEnd(a.latDeg, a.lonDeg, line.initialAzimuthDeg, f * line.distanceM, e);
      r.point = Normal(end.latDeg, end.lonDeg);
      r.bearingDeg = BearingDeg(line.initialAzimuthDeg);
      // GeographicLib stops a line that would pass a pole at the pole.
      const long double latM = a.latDeg + f * (b.latDeg - a.latDeg);
      if (!IsLatitude(latM)) r.failure = Outcome::RhumbMeetsPole;
      if (RhumbNotUnique(a, b, turnDeg)) r.note = NavNote::NotUnique;
      return r;
    }
    const long double phi1 = ToRadians(a.latDeg), phi2 = ToRadians(b.latDeg);
    const long double dl = ToRadians(LongitudeTurnDeg(b.lonDeg, a.lonDeg));
    // Along a parallel the rhumb line is its arc; else it is the run north
    // over the cosine of its bearing, and no longer than a pole allows.
    if (phi1 == phi2 && tooFar(std::fabs(dl) * std::cos(phi1) * sphereRadiusM)) return r;
    const long double phi = phi1 + f * (phi2 - phi1);
    if (std::fabs(phi) >= Pi / 2.0L && phi1 != phi2) {
      r.failure = Outcome::RhumbMeetsPole;
      return r;
    }
    const long double dpsi = IsometricLatitude(earth, phi2) - IsometricLatitude(earth, phi1);
    const long double lambda = std::fabs(dpsi) > 1e-12L
                                   ? dl * (IsometricLatitude(earth, phi) - IsometricLatitude(earth, phi1)) / dpsi
                                   : f * dl;
    r.point = Normal(ToDegrees(phi), a.lonDeg + ToDegrees(lambda));
    r.bearingDeg = BearingDeg(ToDegrees(std::atan2(dl, dpsi)));
    if (RhumbNotUnique(a, b, turnDeg)) r.note = NavNote::NotUnique;
    return r;
  }
  if (earth == Earth::Ellipsoid) {
    const ExactLine line = ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg, e);
    if (tooFar(line.distanceM)) return r;
    const ExactEnd end = ExactGeodesicEnd(a.latDeg, a.lonDeg, line.initialAzimuthDeg, f * line.distanceM, e);
    r.point = Normal(end.latDeg, end.lonDeg);
    r.bearingDeg = BearingDeg(end.finalAzimuthDeg);
    if (GeodesicNotUnique(a, b, turnDeg, line)) r.note = NavNote::NotUnique;
    return r;
  }
  const long double delta = Angle(a, b);
  if (delta == 0.0L) {
    r.point = a;
    return r;
  }
  if (std::fabs(std::sin(delta)) < 1e-12L) {
    r.failure = Outcome::AntipodalPoints;
    return r;
  }
  if (tooFar(delta * sphereRadiusM)) return r;
  const CoursePoint p = AlongCourse(CourseOf(a, BearingRad(a, b)), a, f * delta);
  r.point = p.point;
  r.bearingDeg = BearingDeg(ToDegrees(BearingAt(p.point, p.direction)));
  return r;
}

OffTrack OffTrackOf(Earth earth, Spot a, Spot b, Spot p, const EarthFigure& figure) {
  OffTrack r;
  if (BeyondPole(a) || BeyondPole(b) || BeyondPole(p)) {
    r.failure = Outcome::LatitudeBeyond90;
    return r;
  }
  a = Normal(a.latDeg, a.lonDeg);
  b = Normal(b.latDeg, b.lonDeg);
  p = Normal(p.latDeg, p.lonDeg);
  const long double delta12 = Angle(a, b);
  if (delta12 < 1e-15L) {
    r.failure = Outcome::CoincidentPoints;
    return r;
  }
  if (Pi - delta12 < 1e-12L) {
    r.failure = Outcome::AntipodalPoints;
    return r;
  }
  // The sphere's answer, and the ellipsoid's first estimate.
  const long double delta13 = Angle(a, p);
  const long double theta = BearingRad(a, p) - BearingRad(a, b);
  const long double xt = std::asin(std::clamp(std::sin(delta13) * std::sin(theta), -1.0L, 1.0L));
  // The right spherical triangle a, foot, p: tan(along) = tan(a to p) cos(theta).
  const long double at = std::atan2(std::sin(delta13) * std::cos(theta), std::cos(delta13));
  if (earth == Earth::Sphere) {
    const long double radiusM = figure.sphereRadiusM.value_or(R);
    r.crossTrackM = xt * radiusM;
    r.alongTrackM = at * radiusM;
    r.foot = SphereEnd(a, BearingRad(a, b), at);
    // Off the segment the nearer end, which may be b for a foot behind a
    // (a point nearly opposite the segment: (1, -178) off (0, 0)-(0, 10)).
    r.closest = at >= 0.0L && at <= delta12 ? r.foot : (Angle(p, a) <= Angle(p, b) ? a : b);
    return r;
  }
  const EarthEllipsoid& e = figure.ellipsoid ? *figure.ellipsoid : ProgramEllipsoid;
  const ExactLine line = ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg, e);
  // Ends nearly antipodal on the ellipsoid (0, 0 and 0, 179.5) are joined
  // by two geodesics as short, north and south of the equator: the track is
  // GeographicLib's, and p may be nearer the other.
  if (GeodesicNotUnique(a, b, LongitudeTurnDeg(b.lonDeg, a.lonDeg), line)) r.note = NavNote::NotUnique;
  // Newton's way along the track: from the point s metres along, the foot
  // is where the geodesic to p leaves the track at a right angle; the
  // along-track distance from there on the sphere of the ellipsoid's mean
  // radius (by the exact distance and angle) is the next step, and nothing
  // is left of it at the foot.
  //
  // About a quarter of the earth off the track (near the pole of its great
  // circle) every point of the track is nearly as far from p and the steps
  // are ill-conditioned: they swung for good between two points 2,100 km
  // apart (on an ellipsoid of f = 1/50, half of the points within 3% of a
  // quarter turn off their tracks; on the program's one in seven). The
  // last point with p ahead (distance falling) and the last with p behind,
  // when that lies beyond it, bracket a least distance. Where a step is
  // more than a quarter of the last (there each was 0.86 of the last,
  // swinging from side to side, or 0.73 creeping up on one side: fifty
  // steps did not reach the foot), the secant of cos(turn) through the
  // last two points is taken instead (without a bracket only within eight
  // steps: on one side it overshot by turns), and the bracket's middle
  // where either leaves it.
  const long double rM = ScaleOf(e), convergedM = ConvergedOn(e);
  long double s = at * rM, side = 0.0L, off = 0.0L, lastStep = INFINITY;
  long double aheadS = -INFINITY, behindS = INFINITY, lastS = NAN, lastCos = NAN;
  Spot c = a;
  bool converged = false;
  for (r.iterations = 1; r.iterations <= MostSteps; ++r.iterations) {
    const ExactEnd here = ExactGeodesicEnd(a.latDeg, a.lonDeg, line.initialAzimuthDeg, s, e);
    const ExactLine toP = ExactGeodesic(here.latDeg, here.lonDeg, p.latDeg, p.lonDeg, e);
    const long double turn = ToRadians(toP.initialAzimuthDeg - here.finalAzimuthDeg);
    const long double d = toP.distanceM / rM;
    const long double step = rM * std::atan2(std::sin(d) * std::cos(turn), std::cos(d));
    side = std::sin(turn);
    off = toP.distanceM;
    c = Normal(here.latDeg, here.lonDeg);
    if (std::fabs(step) < convergedM || off == 0.0L || (aheadS < behindS && behindS - aheadS < convergedM)) {
      converged = true;
      break;
    }
    const long double g = std::cos(turn);
    (g > 0.0L ? aheadS : behindS) = s;
    const bool bracketed = aheadS < behindS && std::isfinite(aheadS) && std::isfinite(behindS);
    const auto inside = [&](long double x) { return !bracketed || (x > aheadS && x < behindS); };
    long double next = s + step;
    if (std::fabs(step) > lastStep / 4.0L && lastCos != g) {
      const long double secant = s - g * (s - lastS) / (g - lastCos);
      if (std::isfinite(secant) && (bracketed || std::fabs(secant - s) < 8.0L * std::fabs(step))) next = secant;
    }
    if (!inside(next)) next = (aheadS + behindS) / 2.0L;
    lastS = s;
    lastCos = g;
    lastStep = std::fabs(next - s);
    s = next;
  }
  if (!converged) {
    r.failure = Outcome::NoConvergence;
    return r;
  }
  r.crossTrackM = side < 0.0L ? -off : off;
  r.alongTrackM = s;
  r.foot = c;
  const auto distanceM = [&](Spot q) { return ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg, e).distanceM; };
  r.closest = s >= 0.0L && s <= line.distanceM ? c : (distanceM(a) <= distanceM(b) ? a : b);
  return r;
}

long double IsometricLatitude(Earth earth, long double phi, const EarthEllipsoid& ellipsoid) {
  const long double psi = std::asinh(std::tan(phi));
  if (earth == Earth::Sphere) return psi;
  const long double e = Eccentricity(ellipsoid);
  return psi - e * std::atanh(e * std::sin(phi));
}
long double LatitudeOfIsometric(Earth earth, long double psi, const EarthEllipsoid& ellipsoid) {
  long double phi = std::atan(std::sinh(psi));
  if (earth == Earth::Sphere) return phi;
  for (int i = 0; i < 20; ++i) {  // converges to the last bit in a few steps
    const long double e = Eccentricity(ellipsoid);
    const long double next = std::atan(std::sinh(psi + e * std::atanh(e * std::sin(phi))));
    if (next == phi) break;
    phi = next;
  }
  return phi;
}

}  // namespace brenvik
