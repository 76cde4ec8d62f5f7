#include "geodesy/navigation.hpp"

#include "geodesy/navigation_detail.hpp"

namespace brenvik {

using namespace nav;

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

}  // namespace brenvik
