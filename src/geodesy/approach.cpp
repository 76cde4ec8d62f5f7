#include "geodesy/navigation.hpp"

#include "geodesy/mercator.hpp"
#include "geodesy/navigation_detail.hpp"

namespace brenvik {

using namespace nav;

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

}  // namespace brenvik
