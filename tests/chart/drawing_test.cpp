// The chart's lines as drawn: close to the true line at the scale asked,
// straight where the projection makes them so, cut at the seam with a
// shared height and at the domain's edge, bounded in points whatever the
// line; the land without the antimeridian's cuts; the view's pan and zoom.
#include "chart/drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "chart/view.hpp"
#include "geodesy/navigation.hpp"

namespace brenvik {
namespace {

const Spot NewYork{40.669722L, -73.943889L}, Zurich{47.366667L, 8.533333L};
const Spot Tokyo{35.68L, 139.77L}, SanFrancisco{37.77L, -122.42L};

long double DistanceToSegment(MapXY p, MapXY a, MapXY b) {
  const long double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  long double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0L, 1.0L);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The latitude where the line meets the antimeridian, by halving on the line itself.
long double GeodesicCrossingLat(const PathLine& line) {
  long double lo = 0, hi = 1;
  const long double startLon = line.At(0)->lonDeg;
  for (int i = 0; i < 100; ++i) {
    const long double mid = (lo + hi) / 2;
    const long double lon = startLon + std::remainder(line.At(mid)->lonDeg - startLon, 360.0L);
    (lon < 180.0L ? lo : hi) = mid;
  }
  return line.At(lo)->latDeg;
}

// How far the finely sampled true line strays from the drawn polyline.
long double Stray(const Projection& projection, const PathLine& line, const MapLine& drawn) {
  long double worst = 0;
  for (int i = 0; i <= 4000; ++i) {
    const MapXY p = *projection.Forward(*line.At(i / 4000.0L));
    long double nearest = INFINITY;
    for (std::size_t k = 1; k < drawn.size(); ++k)
      nearest = std::min(nearest, DistanceToSegment(p, drawn[k - 1], drawn[k]));
    worst = std::max(worst, nearest);
  }
  return worst;
}

TEST(ChartLine, FollowsTheTrueLineToTheToleranceAsked) {
  const Projection mercator(ProjectionKind::Mercator, {0, 0});
  for (const long double tolerance : {20000.0L, 500.0L, 10.0L}) {
    SCOPED_TRACE(static_cast<double>(tolerance));
    const PathLine line = PathLine::GeodesicBetween(NewYork, Zurich);
    const std::vector<MapLine> parts = ProjectLine(mercator, line, tolerance);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_LT(Stray(mercator, line, parts[0]), 1.5L * tolerance);
    // Finer asks for more points, not for a fixed number.
    EXPECT_GT(parts[0].size(), tolerance < 100 ? 100u : 2u);
  }
}

TEST(ChartLine, StraightWhereTheProjectionMakesIt) {
  // The rhumb line on Mercator, and the great circle on the gnomonic centred on its middle.
  const Projection mercator(ProjectionKind::Mercator, {0, 0});
  const PathLine geodesic = PathLine::GeodesicBetween(NewYork, Zurich);
  const Projection gnomonic(ProjectionKind::Gnomonic, *geodesic.At(0.5L));
  for (const auto& [projection, line] :
       {std::pair{mercator, PathLine::RhumbBetween(NewYork, Zurich)}, std::pair{gnomonic, geodesic}}) {
    const std::vector<MapLine> parts = ProjectLine(projection, line, 100.0L);
    ASSERT_EQ(parts.size(), 1u);
    const MapLine& p = parts[0];
    for (const MapXY& q : p) EXPECT_LT(DistanceToSegment(q, p.front(), p.back()), 1.0L);
  }
  // Where it does not: the great circle bends north of the rhumb line on Mercator.
  const MapLine bent = ProjectLine(mercator, geodesic, 100.0L)[0];
  const MapXY middle = *mercator.Forward(*geodesic.At(0.5L));
  const MapXY straight = *mercator.Forward(*PathLine::RhumbBetween(NewYork, Zurich).At(0.5L));
  EXPECT_GT(middle.y, straight.y + 300000.0L);
  EXPECT_GT(DistanceToSegment(middle, bent.front(), bent.back()), 300000.0L);
}

TEST(ChartLine, CutAtTheSeamAndAtTheDomainsEdge) {
  const Projection mercator(ProjectionKind::Mercator, {0, 0});
  // Tokyo to San Francisco leaves at the east edge and comes back at the west, at one height.
  const std::vector<MapLine> pacific = ProjectLine(mercator, PathLine::GeodesicBetween(Tokyo, SanFrancisco), 100.0L);
  ASSERT_EQ(pacific.size(), 2u);
  EXPECT_EQ(pacific[0].back().x, mercator.SeamX());
  EXPECT_EQ(pacific[1].front().x, -mercator.SeamX());
  EXPECT_EQ(pacific[0].back().y, pacific[1].front().y);
  for (const MapLine& part : pacific)
    for (std::size_t k = 1; k < part.size(); ++k) EXPECT_LT(std::fabs(part[k].x - part[k - 1].x), 1.0e6L);
  // Over the north pole: cut where Mercator stops, nothing beyond.
  const std::vector<MapLine> polar = ProjectLine(mercator, PathLine::GeodesicBetween({80, 10}, {80, -170}), 100.0L);
  ASSERT_EQ(polar.size(), 2u);
  const long double top = mercator.WorldBox().north;
  EXPECT_NEAR(static_cast<double>(polar[0].back().y), static_cast<double>(top), 50.0);
  EXPECT_NEAR(static_cast<double>(polar[1].front().y), static_cast<double>(top), 50.0);
  for (const MapLine& part : polar)
    for (const MapXY& p : part) EXPECT_LE(p.y, top + 1e-3L);
  // The gnomonic draws the part within its reach and nothing folded back from beyond.
  const Projection gnomonic(ProjectionKind::Gnomonic, NewYork);
  const std::vector<MapLine> far = ProjectLine(gnomonic, PathLine::GeodesicBetween(NewYork, {-30, 120}), 1000.0L);
  ASSERT_EQ(far.size(), 1u);
  EXPECT_GT(std::hypot(far[0].back().x, far[0].back().y), 3.5L * 6378137.0L);  // ran on to its 75° reach
  for (std::size_t k = 1; k < far[0].size(); ++k)                              // always moving away from the centre
    EXPECT_GT(std::hypot(far[0][k].x, far[0][k].y), std::hypot(far[0][k - 1].x, far[0][k - 1].y));
}

// No segment of a drawn part may run across the map: that is the seam drawn as a line.
void ExpectNoSegmentAcross(const std::vector<MapLine>& parts, long double seamX) {
  for (const MapLine& part : parts)
    for (std::size_t k = 1; k < part.size(); ++k) EXPECT_LT(std::fabs(part[k].x - part[k - 1].x), 0.5L * seamX);
}

TEST(ChartLine, LinesOnTheSeamEndThereAndBeginNothing) {
  struct Case {
    const char* name;
    Spot a, b;
  };
  const Case cases[] = {
      {"ends on 180E", {0, 170}, {10, 180}},          {"ends on -180 typed", {0, 170}, {10, -180}},
      {"starts on 180E", {10, 180}, {0, 170}},        {"over the pole onto 180E", {80, 0}, {80, 180}},
      {"antipodes on the equator", {0, 0}, {0, 180}},
  };
  for (const ProjectionKind kind : {ProjectionKind::Mercator, ProjectionKind::PlateCarree}) {
    const Projection projection(kind, {0, 0});
    for (const Case& row : cases) {
      SCOPED_TRACE(std::string(row.name) + (kind == ProjectionKind::Mercator ? " on Mercator" : " on plate carree"));
      const std::vector<MapLine> parts = ProjectLine(projection, PathLine::GeodesicBetween(row.a, row.b), 1000.0L);
      ASSERT_FALSE(parts.empty());
      ExpectNoSegmentAcross(parts, projection.SeamX());
      for (const MapLine& part : parts) {
        EXPECT_GE(part.size(), 2u);
        EXPECT_GT(std::fabs(part.front().x - part.back().x) + std::fabs(part.front().y - part.back().y), 1000.0L);
      }
    }
  }
  // In longitude and latitude the line that ends on 180E is one part, ending there.
  const auto lonLat = LonLatParts(PathLine::GeodesicBetween({0, 170}, {10, 180}), 10.0L);
  ASSERT_EQ(lonLat.size(), 1u);
  EXPECT_NEAR(static_cast<double>(lonLat[0].back().lonDeg), 180.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(lonLat[0].back().latDeg), 10.0, 1e-9);
  // A line that crosses: cut at its own latitude there, not the chord's.
  const PathLine pacific = PathLine::GeodesicBetween(Tokyo, SanFrancisco);
  const auto cut = LonLatParts(pacific, 1000.0L);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].back().lonDeg, 180.0L);
  EXPECT_EQ(cut[1].front().lonDeg, -180.0L);
  const long double across = GeodesicCrossingLat(pacific);
  EXPECT_NEAR(static_cast<double>(cut[0].back().latDeg), static_cast<double>(across), 1e-6);
}

// The lines of brenvik-cli's methods, by their point at each fraction.
PathLine LineOf(Earth earth, Track track, Spot a, Spot b) {
  return PathLine::Along(
      [=](long double t) -> std::optional<Spot> {
        const PointOnLine p = PointAtFraction(earth, track, a, b, t);
        if (p.failure != Outcome::Ok) return std::nullopt;
        return p.point;
      },
      0.0L, track == Track::Rhumb);
}

TEST(ChartLine, FilesLinesStayWithinTheirToleranceInMetres) {
  struct Row {
    const char* name;
    Earth earth;
    Track track;
    Spot a, b;
  };
  const Row rows[] = {
      {"New York to Zurich", Earth::Ellipsoid, Track::GreatCircle, NewYork, Zurich},
      {"Sydney to Honolulu on the sphere", Earth::Sphere, Track::GreatCircle, {-33.9L, 151.2L}, {21.3L, -157.9L}},
      {"a rhumb line across 180", Earth::Ellipsoid, Track::Rhumb, {10.0L, 170.0L}, {-20.0L, -150.0L}},
      {"near the pole", Earth::Ellipsoid, Track::GreatCircle, {85.0L, -30.0L}, {84.0L, 120.0L}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto parts = LonLatParts(LineOf(row.earth, row.track, row.a, row.b), 20.0L);
    ASSERT_FALSE(parts.empty());
    EXPECT_NEAR(static_cast<double>(parts.front().front().latDeg), static_cast<double>(row.a.latDeg), 1e-9);
    EXPECT_NEAR(static_cast<double>(std::remainder(parts.back().back().lonDeg - row.b.lonDeg, 360.0L)), 0.0, 1e-9);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      for (const Spot& p : parts[k]) EXPECT_TRUE(p.lonDeg >= -180.0L && p.lonDeg <= 180.0L) << p.lonDeg;
      if (k > 0) {
        EXPECT_EQ(parts[k].front().latDeg, parts[k - 1].back().latDeg);  // cut with a shared point
      }
      for (std::size_t i = 1; i < parts[k].size(); ++i) {
        const Spot& p = parts[k][i - 1];
        const Spot& q = parts[k][i];
        EXPECT_LT(std::fabs(q.lonDeg - p.lonDeg), 10.0L);
        if (row.earth != Earth::Sphere || row.track != Track::GreatCircle) continue;
        // Each chord's middle near the line: its cross-track distance on the sphere.
        const OffTrack off =
            OffTrackOf(Earth::Sphere, row.a, row.b, {(p.latDeg + q.latDeg) / 2, (p.lonDeg + q.lonDeg) / 2});
        EXPECT_LT(std::fabs(off.crossTrackM), 1.5L * 20.0L) << i;
      }
    }
  }
  // Straight in longitude and latitude (the equator, a meridian): its two ends and nothing between.
  for (const auto& [a, b] : {std::pair{Spot{0, 10}, Spot{0, 20}}, std::pair{Spot{-30, 5}, Spot{60, 5}}}) {
    const auto straight = LonLatParts(PathLine::GeodesicBetween(a, b));
    ASSERT_EQ(straight.size(), 1u);
    EXPECT_EQ(straight[0].size(), 2u);
  }
  // Antipodes on the sphere have no great circle of their own; a line to a pole has finite points.
  EXPECT_TRUE(LonLatParts(LineOf(Earth::Sphere, Track::GreatCircle, {0, 0}, {0, 180})).empty());
  for (const auto& part : LonLatParts(LineOf(Earth::Sphere, Track::GreatCircle, {2, 0}, {90, 0})))
    for (const Spot& p : part) EXPECT_TRUE(std::isfinite(p.latDeg) && std::isfinite(p.lonDeg));
}

TEST(ChartLine, BoundedWhateverTheLine) {
  const Projection mercator(ProjectionKind::Mercator, {0, 0});
  // Round the earth some 40000 times; and a tolerance far below a pixel's worth.
  const std::vector<MapLine> long_ = ProjectLine(mercator, PathLine::GeodesicFrom({10, 0}, 53, 1.6e12L), 10.0L, 20000);
  const std::vector<MapLine> fine = ProjectLine(mercator, PathLine::GeodesicBetween(NewYork, Zurich), 1e-9L, 20000);
  std::size_t points = 0;
  for (const auto* lines : {&long_, &fine})
    for (const MapLine& part : *lines) {
      points += part.size();
      for (const MapXY& p : part) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
  EXPECT_LT(points, 2u * 20000u + 200u);
  EXPECT_FALSE(fine.empty());
  // For files too: a line that never settles (noise) is cut off at its bound, and comes back thinned.
  const PathLine noise = PathLine::Along(
      [](long double t) {
        return std::optional<Spot>(Spot{10.0L * std::sin(1e7L * t), 360.0L * t});
      },
      0, false);
  std::size_t filed = 0;
  for (const auto& part : LonLatParts(noise)) filed += part.size();
  EXPECT_GT(filed, 2u);
  EXPECT_LE(filed, std::size_t{1} << 14);
  // Coincident points: nothing to stroke.
  EXPECT_TRUE(ProjectLine(mercator, PathLine::GeodesicBetween(Zurich, Zurich), 1.0L).empty());
}

TEST(ChartLand, CoastsWithoutTheAntimeridiansCuts) {
  // A ring cut along the antimeridian (as the land files' are), on the polar chart.
  const Ring chukotka{{65, 170}, {70, 170}, {70, 180}, {65, 180}, {65, 170}};
  const ProjectedLand land = ProjectLand(Projection(ProjectionKind::PolarNorth, {90, 0}), {chukotka});
  ASSERT_EQ(land.fills.size(), 1u);
  EXPECT_EQ(land.fills[0].size(), 5u);
  EXPECT_EQ(land.Segments(), 3u);  // the edge along 180° is not a coast
  // On Mercator the ring cut at +180° stays east, and one cut at -180° west: no land across the map.
  const Ring chukotkaEast{{65, -180}, {66, -180}, {66, -175}, {65, -175}, {65, -180}};
  const Projection flat(ProjectionKind::Mercator, {0, 0});
  const ProjectedLand cut = ProjectLand(flat, {chukotka, chukotkaEast});
  ASSERT_EQ(cut.fills.size(), 2u);
  EXPECT_GT(cut.fillBoxes[0].west, 0.0L);
  EXPECT_NEAR(static_cast<double>(cut.fillBoxes[0].east), static_cast<double>(flat.SeamX()), 1e-3);
  EXPECT_LT(cut.fillBoxes[1].east, 0.0L);
  EXPECT_NEAR(static_cast<double>(cut.fillBoxes[1].west), static_cast<double>(-flat.SeamX()), 1e-3);
  // Beyond the domain: a ring wholly beyond is left out; one reaching beyond is held to the edge.
  const Projection mercator(ProjectionKind::Mercator, {0, 0});
  const Ring antarctic{{-89, -10}, {-88, 0}, {-89, 10}, {-89, -10}};
  const Ring greenland{{80, -40}, {88, -40}, {88, -20}, {80, -20}, {80, -40}};
  const ProjectedLand held = ProjectLand(mercator, {antarctic, greenland});
  ASSERT_EQ(held.fills.size(), 1u);
  for (const MapXY& p : held.fills[0]) EXPECT_LE(p.y, mercator.WorldBox().north + 1e-3L);
}

TEST(ChartView, ZoomKeepsThePointerStillAndPanMovesTheMap) {
  ChartView view;
  view.Resize(1280, 800);
  const Projection mercator(ProjectionKind::Mercator, {0, 0});
  view.Show(mercator.WorldBox());
  const ScreenXY pointer{300, 200};
  const MapXY under = view.ToMap(pointer);
  view.Zoom(2.5L, pointer);
  EXPECT_NEAR(static_cast<double>(view.ToMap(pointer).x), static_cast<double>(under.x), 1e-6);
  EXPECT_NEAR(static_cast<double>(view.ToMap(pointer).y), static_cast<double>(under.y), 1e-6);
  const ScreenXY before = view.ToScreen(under);
  view.Pan(40, -25);
  EXPECT_NEAR(static_cast<double>(view.ToScreen(under).x), static_cast<double>(before.x + 40), 1e-6);
  EXPECT_NEAR(static_cast<double>(view.ToScreen(under).y), static_cast<double>(before.y - 25), 1e-6);
  // Nothing asked sends the view off the map or to a scale of nothing.
  for (int i = 0; i < 200; ++i) view.Zoom(0.5L, pointer);
  view.Pan(1e30L, NAN);
  view.Bound(mercator.WorldBox());
  const MapBox seen = view.Visible();
  EXPECT_TRUE(std::isfinite(seen.west) && std::isfinite(seen.north));
  EXPECT_LE(seen.east - seen.west, 1280.0L / 100.0L * (mercator.WorldBox().east - mercator.WorldBox().west) + 1);
}

}  // namespace
}  // namespace brenvik
