#include "chart/drawing.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "numeric/parallel_for.hpp"

namespace brenvik {
namespace {

// A sample of a line: where it is on the map, if the chart draws it there.
struct Sample {
  long double t = 0.0L;
  std::optional<MapXY> xy;
  long double sheet = 0.0L;
};

Sample SampleAt(const Projection& projection, const PathLine& line, long double t) {
  Sample s{t, std::nullopt, 0.0L};
  const std::optional<Spot> p = line.At(t);
  if (!p || !projection.Draws(*p)) return s;
  s.xy = projection.Forward(*p);
  s.sheet = projection.SheetOf(p->lonDeg);
  return s;
}

// Neighbours this far apart on the map after halving to the finest step are
// on two sides of a tear (the azimuthal chart's rim, the antipode).
constexpr long double TearM = 2.0e6L;
constexpr long double FinestStep = 1e-12L;
constexpr int FirstSamples = 64;

}  // namespace

std::vector<MapLine> ProjectLine(const Projection& projection, const PathLine& line, long double toleranceM,
                                 std::size_t mostPoints) {
  std::vector<MapLine> parts;
  if (!(toleranceM > 0.0L)) return parts;
  std::vector<Sample> pending;
  for (int i = FirstSamples; i >= 0; --i)
    pending.push_back(SampleAt(projection, line, static_cast<long double>(i) / FirstSamples));
  std::size_t made = pending.size();
  Sample left = pending.back();
  pending.pop_back();
  MapLine current;
  if (left.xy) current.push_back(*left.xy);
  const auto endPart = [&] {
    if (current.size() >= 2) parts.push_back(std::move(current));
    current.clear();
  };
  while (!pending.empty()) {
    const Sample right = pending.back();
    const bool room = made < mostPoints && right.t - left.t > FinestStep;
    const bool bothDrawn = left.xy && right.xy;
    if (room && (left.xy.has_value() != right.xy.has_value() || (bothDrawn && left.sheet != right.sheet))) {
      // Where the line leaves the domain or crosses the seam: halve towards it.
      pending.push_back(SampleAt(projection, line, (left.t + right.t) / 2.0L));
      ++made;
      continue;
    }
    if (room && bothDrawn) {
      const Sample middle = SampleAt(projection, line, (left.t + right.t) / 2.0L);
      const bool straight = middle.xy && middle.sheet == left.sheet &&
                            std::hypot(middle.xy->x - (left.xy->x + right.xy->x) / 2.0L,
                                       middle.xy->y - (left.xy->y + right.xy->y) / 2.0L) <= toleranceM;
      if (!straight) {
        pending.push_back(middle);
        ++made;
        continue;
      }
    }
    // The step from left to right is taken.
    if (bothDrawn && left.sheet != right.sheet) {
      const long double edge = projection.SeamX();
      const long double y = (left.xy->y + right.xy->y) / 2.0L;
      const bool east = right.sheet > left.sheet;
      current.push_back({east ? edge : -edge, y});
      endPart();
      current.push_back({east ? -edge : edge, y});
      current.push_back(*right.xy);
    } else if (bothDrawn && std::hypot(right.xy->x - left.xy->x, right.xy->y - left.xy->y) > TearM &&
               right.t - left.t <= FinestStep) {
      endPart();
      current.push_back(*right.xy);
    } else if (right.xy) {
      if (current.empty() || current.back().x != right.xy->x || current.back().y != right.xy->y)
        current.push_back(*right.xy);
    } else {
      endPart();
    }
    left = right;
    pending.pop_back();
  }
  endPart();
  return parts;
}

MapBox BoxOf(const MapLine& line) {
  MapBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const MapXY& p : line) {
    box.west = std::min(box.west, p.x);
    box.east = std::max(box.east, p.x);
    box.south = std::min(box.south, p.y);
    box.north = std::max(box.north, p.y);
  }
  return box;
}

MapBox BoxOf(const std::vector<MapLine>& lines) {
  MapBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const MapLine& line : lines) {
    const MapBox b = BoxOf(line);
    box = {std::min(box.west, b.west), std::min(box.south, b.south), std::max(box.east, b.east),
           std::max(box.north, b.north)};
  }
  return box;
}

std::size_t ProjectedLand::Segments() const {
  std::size_t n = 0;
  for (const MapLine& line : coasts) n += line.size() - 1;
  return n;
}

ProjectedLand ProjectLand(const Projection& projection, const std::vector<Ring>& rings) {
  // Every point projected once, over all cores: the held point for filling,
  // and whether the point itself is drawn.
  std::vector<const Spot*> points;
  for (const Ring& ring : rings)
    for (const Spot& p : ring) points.push_back(&p);
  std::vector<std::optional<MapXY>> held(points.size()), shown(points.size());
  ParallelFor(points.size(), 0, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const Spot& p = *points[i];
      held[i] = projection.Forward(projection.Held(p));
      if (projection.Draws(p)) shown[i] = projection.Forward(p);
    }
  });
  const bool tears = projection.Kind() == ProjectionKind::AzimuthalEquidistant;
  const auto apart = [](MapXY a, MapXY b) { return std::hypot(a.x - b.x, a.y - b.y); };
  // An edge that only cuts land: along the antimeridian, or along a pole.
  const auto cutEdge = [](const Spot& a, const Spot& b) {
    return (std::fabs(a.lonDeg) == 180.0L && a.lonDeg == b.lonDeg) ||
           (std::fabs(a.latDeg) > 89.99L && a.latDeg == b.latDeg);
  };
  ProjectedLand land;
  std::size_t at = 0;
  for (const Ring& ring : rings) {
    const std::size_t first = at;
    at += ring.size();
    bool anyShown = false, torn = false;
    MapLine fill;
    for (std::size_t i = first; i < at; ++i) {
      anyShown = anyShown || shown[i].has_value();
      if (!held[i]) continue;
      if (tears && !fill.empty() && apart(fill.back(), *held[i]) > 0.25L * projection.SeamX()) torn = true;
      fill.push_back(*held[i]);
    }
    if (anyShown && !torn && fill.size() >= 3) {
      land.fillBoxes.push_back(BoxOf(fill));
      land.fills.push_back(std::move(fill));
    }
    // The coast: runs of drawn edges along the ring, closed back to its first point.
    MapLine run;
    const auto endRun = [&] {
      if (run.size() >= 2) {
        land.coastBoxes.push_back(BoxOf(run));
        land.coasts.push_back(std::move(run));
      }
      run.clear();
    };
    for (std::size_t k = 1; k <= ring.size() && ring.size() >= 2; ++k) {
      const std::size_t a = first + k - 1, b = first + k % ring.size();
      const bool drawn = shown[a] && shown[b] && !cutEdge(*points[a], *points[b]) &&
                         !(tears && apart(*shown[a], *shown[b]) > 0.25L * projection.SeamX());
      if (!drawn) {
        endRun();
        continue;
      }
      if (run.empty()) run.push_back(*shown[a]);
      if (run.back().x != shown[b]->x || run.back().y != shown[b]->y) run.push_back(*shown[b]);
    }
    endRun();
  }
  return land;
}

std::vector<GraticuleLine> ProjectGraticule(const Projection& projection, long double stepDeg, long double toleranceM) {
  std::vector<GraticuleLine> lines;
  if (!(stepDeg >= 1.0L)) return lines;
  const long double centre = projection.Centre().lonDeg;
  for (long double lon = -180.0L; lon < 180.0L; lon += stepDeg)
    lines.push_back({true, lon, ProjectLine(projection, PathLine::Meridian(lon, -90.0L, 90.0L), toleranceM)});
  for (long double lat = -90.0L + stepDeg; lat < 90.0L; lat += stepDeg)
    lines.push_back(
        {false, lat,
         ProjectLine(projection, PathLine::Parallel(lat, centre - 180.0L, centre + 180.0L - 1e-9L), toleranceM)});
  return lines;
}

std::string GraticuleLabel(const GraticuleLine& line) {
  const long double v = line.valueDeg;
  const long long whole = std::llround(std::fabs(v));
  std::string text = std::to_string(whole) + "\u00B0";
  if (whole == 0 || (line.meridian && whole == 180)) return text;
  return text + (line.meridian ? (v > 0 ? "E" : "W") : (v > 0 ? "N" : "S"));
}

}  // namespace brenvik
