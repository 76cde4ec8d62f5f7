#include "chart/drawing.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geodesy/exact.hpp"
#include "numeric/parallel_for.hpp"

namespace brenvik {
namespace {

// A sample of a line: where it is on the map, if the chart draws it there,
// and its longitude run on from its neighbour's (for the copy of the world).
struct Sample {
  long double t = 0.0L;
  std::optional<MapXY> xy;
  long double sheet = 0.0L;
  std::optional<long double> lonDeg;
};

// The sample at t, its longitude taken within half a turn of `near`'s: a
// line moves less than that between neighbours, but at a pole.
Sample SampleAt(const Projection& projection, const PathLine& line, long double t, const Sample& near) {
  Sample s{t, std::nullopt, 0.0L, std::nullopt};
  std::optional<Spot> p = line.At(t);
  if (!p) return s;
  if (near.lonDeg) p->lonDeg = *near.lonDeg + std::remainder(p->lonDeg - *near.lonDeg, 360.0L);
  s.lonDeg = p->lonDeg;
  if (!projection.Draws(*p)) return s;
  s.xy = projection.Forward(*p);
  s.sheet = projection.SheetOf(p->lonDeg);
  return s;
}

// Neighbours this far apart on the map after halving to the finest step are
// on two sides of a tear (the azimuthal chart's rim, the antipode).
constexpr long double TearM = 2.0e6L;
constexpr long double FinestStep = 1e-12L;

void Append(MapLine& line, MapXY p) {
  if (line.empty() || line.back().x != p.x || line.back().y != p.y) line.push_back(p);
}

// The step from `left` to `right` that changes the copy of the world: at
// the seam the part ends at one edge and the next begins at the other, at
// the height of a point that lies on the seam itself, else halfway (the
// step is then the finest). Unrolled across the seam a step that is still
// long jumps over a pole, where the longitude turns half round: the part
// ends without a line along the map's top or bottom.
template <typename EndPart>
void CrossSeam(const Projection& projection, const Sample& left, const Sample& right, MapLine& current,
               EndPart&& endPart) {
  const long double edge = projection.SeamX();
  const bool east = right.sheet > left.sheet;
  const long double unrolled = right.xy->x + 2.0L * edge * (right.sheet - left.sheet) - left.xy->x;
  if (std::fabs(unrolled) > TearM) {
    endPart();
    current.push_back(*right.xy);
    return;
  }
  // On the seam, a point reads x = -edge of the copy to its east.
  const auto onSeam = [&](const MapXY& p) { return std::fabs(p.x + edge) <= 1e-6L * edge; };
  long double y = (left.xy->y + right.xy->y) / 2.0L;
  if (east && onSeam(*right.xy)) y = right.xy->y;
  if (!east && onSeam(*left.xy)) y = left.xy->y;
  Append(current, {east ? edge : -edge, y});
  endPart();
  current.push_back({east ? -edge : edge, y});
  Append(current, *right.xy);
}

}  // namespace

std::vector<MapLine> ProjectLine(const Projection& projection, const PathLine& line, long double toleranceM,
                                 std::size_t mostPoints, int firstSamples, bool* overBound) {
  std::vector<MapLine> parts;
  if (overBound) *overBound = false;
  if (!(toleranceM > 0.0L)) return parts;
  std::vector<Sample> pending;
  Sample previous;
  for (int i = 0; i <= firstSamples; ++i) {
    pending.push_back(SampleAt(projection, line, static_cast<long double>(i) / firstSamples, previous));
    if (pending.back().lonDeg) previous = pending.back();
  }
  std::reverse(pending.begin(), pending.end());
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
    const bool finer = right.t - left.t > FinestStep;
    const bool room = made < mostPoints && finer;
    const bool bothDrawn = left.xy && right.xy;
    const bool edge = left.xy.has_value() != right.xy.has_value() || (bothDrawn && left.sheet != right.sheet);
    if (overBound && finer && !room && !*overBound) {
      // The bound is reached; the step would have been halved had there been room.
      const Sample middle = SampleAt(projection, line, (left.t + right.t) / 2.0L, left.lonDeg ? left : right);
      *overBound = edge || (bothDrawn && !(middle.xy && middle.sheet == left.sheet &&
                                           std::hypot(middle.xy->x - (left.xy->x + right.xy->x) / 2.0L,
                                                      middle.xy->y - (left.xy->y + right.xy->y) / 2.0L) <= toleranceM));
    }
    if (room && edge) {
      // Where the line leaves the domain or crosses the seam: halve towards it.
      pending.push_back(SampleAt(projection, line, (left.t + right.t) / 2.0L, left.lonDeg ? left : right));
      ++made;
      continue;
    }
    if (room && bothDrawn) {
      const Sample middle = SampleAt(projection, line, (left.t + right.t) / 2.0L, left);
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
      CrossSeam(projection, left, right, current, endPart);
    } else if (bothDrawn && std::hypot(right.xy->x - left.xy->x, right.xy->y - left.xy->y) > TearM &&
               right.t - left.t <= FinestStep) {
      endPart();
      current.push_back(*right.xy);
    } else if (right.xy) {
      Append(current, *right.xy);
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

namespace {

// How far p lies from the segment from a to b, in map metres.
long double FromSegment(MapXY p, MapXY a, MapXY b) {
  const long double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const long double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0L, 1.0L) : 0.0L;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Keeps of `line` only the points that stray more than `toleranceM` from
// the chord of those kept around them (Douglas and Peucker's way): a line
// that is straight on the map (a meridian, the equator) keeps its ends. In
// at most 64 looks at each point: a line that would take more (its worst
// case is quadratic) keeps the points of the pieces not yet looked at.
MapLine Thinned(const MapLine& line, long double toleranceM) {
  if (line.size() <= 2) return line;
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> pending{{0, line.size() - 1}};
  std::size_t budget = 64 * line.size();
  while (!pending.empty()) {
    const auto [first, last] = pending.back();
    pending.pop_back();
    if (last - first > budget) {
      std::fill(keep.begin() + static_cast<std::ptrdiff_t>(first), keep.begin() + static_cast<std::ptrdiff_t>(last),
                true);
      continue;
    }
    budget -= last - first;
    long double worst = 0.0L;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i)
      if (const long double d = FromSegment(line[i], line[first], line[last]); d > worst) worst = d, at = i;
    if (worst <= toleranceM) continue;
    keep[at] = true;
    pending.push_back({first, at});
    pending.push_back({at, last});
  }
  MapLine thinned;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (keep[i]) thinned.push_back(line[i]);
  return thinned;
}

}  // namespace

std::vector<std::vector<Spot>> LonLatParts(const PathLine& line, long double toleranceM, std::size_t mostPoints,
                                           bool* overBound) {
  // Plate carrée on the prime meridian is longitude and latitude scaled;
  // its metres are the equator's, never shorter than the ground's there.
  // Densified to 0.8 of the tolerance and thinned by the rest: no point more
  // than the tolerance off, and a line straight on the map (a meridian, the
  // equator) of its two ends.
  const Projection plain(ProjectionKind::PlateCarree, {0, 0});
  const long double metresPerDegree = plain.SeamX() / 180.0L;
  std::vector<std::vector<Spot>> parts;
  for (const MapLine& part : ProjectLine(plain, line, 0.8L * toleranceM, mostPoints, 64, overBound)) {
    parts.emplace_back();
    for (const MapXY& p : Thinned(part, 0.2L * toleranceM))
      parts.back().push_back({p.y / metresPerDegree, p.x / metresPerDegree});
  }
  return parts;
}

std::optional<std::vector<std::vector<Spot>>> LonLatPartsKept(const PathLine& line, long double toleranceM,
                                                              std::size_t mostPoints) {
  bool overBound = false;
  std::vector<std::vector<Spot>> parts = LonLatParts(line, toleranceM, mostPoints, &overBound);
  if (overBound) return std::nullopt;
  return parts;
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
  // A point on Mercator's or plate carrée's seam (the files cut land at
  // ±180°) lies on the side of its ring's other points, not at the edge that
  // the fold gives it: else land cut at +180° spans the map.
  if (projection.Cylindrical()) {
    std::size_t first = 0;
    for (const Ring& ring : rings) {
      const auto onSeam = [&](std::size_t i) {
        return std::fabs(std::remainder(points[i]->lonDeg - projection.Centre().lonDeg, 360.0L)) == 180.0L;
      };
      for (std::size_t k = 0; k < ring.size(); ++k) {
        const std::size_t i = first + k;
        if (!onSeam(i)) continue;
        // The side of the nearest point before it off the seam.
        long double side = 0.0L;
        for (std::size_t back = 1; back < ring.size() && side == 0.0L; ++back) {
          const std::size_t j = first + (k + ring.size() - back) % ring.size();
          if (!onSeam(j) && held[j]) side = held[j]->x < 0.0L ? -1.0L : 1.0L;
        }
        if (side == 0.0L) continue;
        if (held[i]) held[i]->x = side * projection.SeamX();
        if (shown[i]) shown[i]->x = side * projection.SeamX();
      }
      first += ring.size();
    }
  }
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

namespace {

// The longitudes (from the central meridian) and latitudes that the part
// of the map covers, in degrees; all of them when a pole is in it or the
// part is not known.
struct DegreeRange {
  long double westDeg = -180.0L, eastDeg = 180.0L, southDeg = -90.0L, northDeg = 90.0L;
};

DegreeRange RangeOf(const Projection& projection, MapBox within) {
  DegreeRange range;
  if (within.Empty() || !std::isfinite(within.west) || !std::isfinite(within.north)) return range;
  const long double seam = projection.SeamX();
  if (projection.Cylindrical()) {
    if (within.east - within.west < 2.0L * seam) range = {180.0L * within.west / seam, 180.0L * within.east / seam};
  }
  bool any = false;
  long double west = INFINITY, east = -INFINITY, south = INFINITY, north = -INFINITY;
  constexpr int Grid = 16;
  for (int i = 0; i <= Grid; ++i)
    for (int j = 0; j <= Grid; ++j) {
      const MapXY at{within.west + (within.east - within.west) * i / Grid,
                     within.south + (within.north - within.south) * j / Grid};
      const std::optional<Spot> p = projection.Reverse(at);
      if (!p) continue;
      any = true;
      const long double lon = std::remainder(p->lonDeg - projection.Centre().lonDeg, 360.0L);
      west = std::min(west, lon), east = std::max(east, lon);
      south = std::min(south, p->latDeg), north = std::max(north, p->latDeg);
    }
  if (!any) return range;
  range.southDeg = south, range.northDeg = north;
  for (const long double pole : {90.0L, -90.0L}) {
    const std::optional<MapXY> xy = projection.Forward({pole, 0});
    if (xy && xy->x >= within.west && xy->x <= within.east && xy->y >= within.south && xy->y <= within.north) {
      (pole > 0 ? range.northDeg : range.southDeg) = pole;
      if (!projection.Cylindrical()) range.westDeg = -180.0L, range.eastDeg = 180.0L;
      return range;
    }
  }
  if (!projection.Cylindrical() && east - west < 300.0L) range.westDeg = west, range.eastDeg = east;
  return range;
}

}  // namespace

std::vector<GraticuleLine> ProjectGraticule(const Projection& projection, long double stepDeg, long double toleranceM,
                                            MapBox within) {
  std::vector<GraticuleLine> lines;
  if (!(stepDeg >= 1.0L / 6.0L - 1e-9L)) return lines;
  const DegreeRange range = RangeOf(projection, within);
  const long double centre = projection.Centre().lonDeg;
  const bool whole = range.eastDeg - range.westDeg >= 360.0L - 1e-9L;
  // Whole multiples of the step, one step beyond the range each way.
  const auto first = [&](long double from) { return stepDeg * (std::floor(from / stepDeg) - 1.0L); };
  const long double west = whole ? -180.0L : first(centre + range.westDeg);
  const long double east = whole ? 180.0L - stepDeg / 2 : centre + range.eastDeg + stepDeg;
  const long double south = std::max(-90.0L, first(range.southDeg)), north = std::min(90.0L, range.northDeg + stepDeg);
  if ((east - west) / stepDeg + (north - south) / stepDeg > 800.0L) return lines;
  for (long double k = std::round(west / stepDeg); k * stepDeg <= east; k += 1.0L) {
    const long double lon = k * stepDeg;
    lines.push_back({true, std::remainder(lon, 360.0L) == 180.0L ? -180.0L : std::remainder(lon, 360.0L),
                     ProjectLine(projection, PathLine::Meridian(lon, south, north), toleranceM)});
  }
  const long double from = whole ? centre - 180.0L : west, to = whole ? centre + 180.0L - 1e-9L : east;
  for (long double k = std::round(south / stepDeg) + (south <= -90.0L ? 1.0L : 0.0L); k * stepDeg < north; k += 1.0L)
    if (std::fabs(k * stepDeg) < 90.0L)
      lines.push_back(
          {false, k * stepDeg, ProjectLine(projection, PathLine::Parallel(k * stepDeg, from, to), toleranceM)});
  return lines;
}

std::vector<long double> SheetOffsets(const Projection& projection, MapBox seen, long double originX) {
  if (!projection.Cylindrical() || !std::isfinite(seen.west) || !std::isfinite(seen.east)) return {0.0L};
  const long double period = 2.0L * projection.SeamX();
  std::vector<long double> offsets;
  const long double firstK = std::ceil((seen.west - originX - projection.SeamX()) / period);
  for (long double k = firstK; originX + k * period - projection.SeamX() <= seen.east && offsets.size() < 64; k += 1.0L)
    offsets.push_back(originX + k * period);
  return offsets;
}

MapLine DomainOutline(const Projection& projection) {
  MapLine ring;
  if (projection.Cylindrical()) {
    const MapBox box = projection.WorldBox();
    return {{box.west, box.south}, {box.east, box.south}, {box.east, box.north}, {box.west, box.north}};
  }
  const Spot centre = projection.Centre();
  for (int k = 0; k < 360; ++k) {
    std::optional<MapXY> xy;
    switch (projection.Kind()) {
      case ProjectionKind::Gnomonic: {
        const ExactEnd end = ExactGeodesicEnd(centre.latDeg, centre.lonDeg, k, projection.ReachM() * (1.0L - 1e-9L));
        xy = projection.Forward({end.latDeg, end.lonDeg});
        break;
      }
      case ProjectionKind::PolarNorth:
        xy = projection.Forward(projection.Held({-90.0L, static_cast<long double>(k)}));
        break;
      case ProjectionKind::PolarSouth:
        xy = projection.Forward(projection.Held({90.0L, static_cast<long double>(k)}));
        break;
      default: return {};
    }
    if (xy) ring.push_back(*xy);
  }
  return ring;
}

std::string GraticuleLabel(const GraticuleLine& line) {
  const long double v = line.valueDeg;
  const long long minutes = std::llround(std::fabs(v) * 60.0L);
  const long long whole = minutes / 60;
  std::string text = std::to_string(whole) + "\u00B0";
  if (minutes % 60 != 0) text += std::to_string(minutes % 60) + "\u2032";
  if (minutes == 0 || (line.meridian && minutes == 180 * 60)) return text;
  return text + (line.meridian ? (v > 0 ? "E" : "W") : (v > 0 ? "N" : "S"));
}

}  // namespace brenvik
