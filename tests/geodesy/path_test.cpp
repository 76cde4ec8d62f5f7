// The lines as drawn: densified within their tolerance, and cut at the
// antimeridian with a shared point on both sides.
#include "geodesy/path.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace brenvik {
namespace {

TEST(Path, DensifiedLinesStayWithinTheirTolerance) {
  struct Row {
    Earth earth;
    Track track;
    Spot a, b;
  };
  const Row rows[] = {
      {Earth::Ellipsoid, Track::GreatCircle, {40.669722L, -73.943889L}, {47.366667L, 8.533333L}},
      {Earth::Sphere, Track::GreatCircle, {-33.9L, 151.2L}, {21.3L, -157.9L}},
      {Earth::Ellipsoid, Track::Rhumb, {10.0L, 170.0L}, {-20.0L, -150.0L}},
      {Earth::Ellipsoid, Track::GreatCircle, {85.0L, -30.0L}, {84.0L, 120.0L}},
  };
  for (const Row& row : rows) {
    const std::vector<Spot> line = DensifiedLine(row.earth, row.track, row.a, row.b, 1e-4L);
    ASSERT_GE(line.size(), 3u);
    EXPECT_NEAR(static_cast<double>(line.front().latDeg), static_cast<double>(row.a.latDeg), 1e-12);
    // No jumps in longitude, and each chord's midpoint near the line: the
    // point of the line nearest it (by the cross-track distance on the sphere) is close.
    for (std::size_t i = 1; i < line.size(); ++i) {
      EXPECT_LT(std::fabs(line[i].lonDeg - line[i - 1].lonDeg), 10.0L);
      const Spot mid{(line[i].latDeg + line[i - 1].latDeg) / 2, (line[i].lonDeg + line[i - 1].lonDeg) / 2};
      if (row.track == Track::GreatCircle && row.earth == Earth::Sphere) {
        const OffTrack off = OffTrackOf(Earth::Sphere, row.a, row.b, mid);
        EXPECT_LT(std::fabs(off.crossTrackM), 1e-4L * 111320.0L * 1.5L) << i;
      }
    }
    EXPECT_NEAR(static_cast<double>(std::remainder(line.back().lonDeg - row.b.lonDeg, 360.0L)), 0.0, 1e-9);
  }
  EXPECT_TRUE(DensifiedLine(Earth::Sphere, Track::GreatCircle, {0, 0}, {0, 180}).empty());  // antipodal
}

TEST(Path, CutsAtTheAntimeridianShareTheirPoint) {
  const std::vector<Spot> line = {{0, 170}, {5, 179}, {10, 185}, {12, 200}, {15, 550}};
  const auto parts = CutAtAntimeridian(line);
  ASSERT_EQ(parts.size(), 3u);  // across 180 once, and across 540 once more
  for (const auto& part : parts)
    for (const Spot& p : part) EXPECT_TRUE(p.lonDeg >= -180.0L && p.lonDeg <= 180.0L) << p.lonDeg;
  EXPECT_EQ(parts[0].back().lonDeg, 180.0L);
  EXPECT_EQ(parts[1].front().lonDeg, -180.0L);
  EXPECT_EQ(parts[0].back().latDeg, parts[1].front().latDeg);
  EXPECT_NEAR(static_cast<double>(parts[0].back().latDeg), 5 + 5.0 * 1 / 6, 1e-12);
  EXPECT_EQ(CutAtAntimeridian({{0, -10}, {1, 10}}).size(), 1u);
  // Nothing that is not a number, and no step of a turn or more: no parts, and no endless cutting.
  EXPECT_TRUE(CutAtAntimeridian({{0, 0}, {1, std::nanl("")}}).empty());
  EXPECT_TRUE(CutAtAntimeridian({{0, 0}, {1, 1e300L}}).empty());
  // A line to a pole, where the sphere's sine of the latitude rounds past 1: finite points.
  for (const Spot& p : DensifiedLine(Earth::Sphere, Track::GreatCircle, {2, 0}, {90, 0}))
    EXPECT_TRUE(std::isfinite(p.latDeg) && std::isfinite(p.lonDeg));
}

}  // namespace
}  // namespace brenvik
