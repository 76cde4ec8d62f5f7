#include "geodesy/path.hpp"

#include <cmath>

namespace brenvik {
namespace {

// The point at fraction f, its longitude carried on from `near` without a jump.
bool At(Earth earth, Track track, Spot a, Spot b, long double f, long double nearLon, Spot& out) {
  const PointOnLine p = PointAtFraction(earth, track, a, b, f);
  if (p.failure != Outcome::Ok || !std::isfinite(p.point.latDeg) || !std::isfinite(p.point.lonDeg)) return false;
  out = p.point;
  out.lonDeg = nearLon + std::remainder(out.lonDeg - nearLon, 360.0L);
  return true;
}

}  // namespace

std::vector<Spot> DensifiedLine(Earth earth, Track track, Spot a, Spot b, long double toleranceDeg,
                                std::size_t mostPoints) {
  struct Node {
    long double f;
    Spot p;
  };
  Spot start, end;
  if (!At(earth, track, a, b, 0.0L, a.lonDeg, start) || !At(earth, track, a, b, 1.0L, a.lonDeg, end)) return {};
  // Halving, depth first: each segment is split while its midpoint strays.
  std::vector<Node> done{{0.0L, start}}, pending{{1.0L, end}};
  // The far end's longitude as the line runs: on from the midpoint's.
  Spot mid;
  if (At(earth, track, a, b, 0.5L, start.lonDeg, mid))
    pending.back().p.lonDeg = mid.lonDeg + std::remainder(end.lonDeg - mid.lonDeg, 360.0L);
  while (!pending.empty()) {
    const Node& left = done.back();
    const Node right = pending.back();
    Spot middle;
    const long double f = (left.f + right.f) / 2.0L;
    const bool room = done.size() + pending.size() < mostPoints && right.f - left.f > 1e-12L;
    if (room && At(earth, track, a, b, f, left.p.lonDeg, middle)) {
      const long double dLat = middle.latDeg - (left.p.latDeg + right.p.latDeg) / 2.0L;
      const long double dLon = middle.lonDeg - (left.p.lonDeg + right.p.lonDeg) / 2.0L;
      if (std::hypot(dLat, dLon) > toleranceDeg) {
        pending.push_back({f, middle});
        continue;
      }
    }
    done.push_back(right);
    pending.pop_back();
  }
  std::vector<Spot> points;
  points.reserve(done.size());
  for (const Node& n : done) points.push_back(n.p);
  return points;
}

std::vector<std::vector<Spot>> CutAtAntimeridian(const std::vector<Spot>& points) {
  std::vector<std::vector<Spot>> parts;
  // Only finite points, whose longitudes run on by less than a turn a step.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool finite = std::isfinite(points[i].latDeg) && std::isfinite(points[i].lonDeg);
    if (!finite || (i > 0 && !(std::fabs(points[i].lonDeg - points[i - 1].lonDeg) < 360.0L))) return parts;
  }
  if (points.empty()) return parts;
  // Which copy of the map a longitude is on: 0 for [-180, 180).
  const auto sheet = [](long double lon) { return std::floor((lon + 180.0L) / 360.0L); };
  const auto onSheet = [](long double lon, long double s) { return lon - 360.0L * s; };
  parts.emplace_back();
  long double current = sheet(points.front().lonDeg);
  parts.back().push_back({points.front().latDeg, onSheet(points.front().lonDeg, current)});
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Spot& p = points[i - 1];
    const Spot& q = points[i];
    const long double next = sheet(q.lonDeg);
    while (next != current) {
      // The crossing of the sheet's edge, at the latitude on the straight segment there.
      const bool east = next > current;
      const long double edge = 360.0L * current + (east ? 180.0L : -180.0L);
      const long double t = (edge - p.lonDeg) / (q.lonDeg - p.lonDeg);
      const long double lat = p.latDeg + t * (q.latDeg - p.latDeg);
      parts.back().push_back({lat, east ? 180.0L : -180.0L});
      current += east ? 1.0L : -1.0L;
      parts.emplace_back();
      parts.back().push_back({lat, east ? -180.0L : 180.0L});
    }
    const Spot shown{q.latDeg, onSheet(q.lonDeg, current)};
    if (parts.back().back().latDeg != shown.latDeg || parts.back().back().lonDeg != shown.lonDeg)
      parts.back().push_back(shown);
  }
  return parts;
}

}  // namespace brenvik
