// The chart's projections: each point back where it was, and what each
// projection is for: the rhumb line straight in Mercator, the geodesics
// through the centre straight in the gnomonic, true distance from the centre
// in the azimuthal equidistant.
#include "chart/projection.hpp"
#include "chart/path_line.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/exact.hpp"
#include "geodesy/navigation.hpp"

namespace brenvik {
namespace {

constexpr ProjectionKind Kinds[] = {
    ProjectionKind::Mercator,   ProjectionKind::Gnomonic,   ProjectionKind::AzimuthalEquidistant,
    ProjectionKind::PolarNorth, ProjectionKind::PolarSouth, ProjectionKind::PlateCarree};

TEST(Projection, EveryPointDrawnComesBack) {
  const Spot centre{45.0L, 10.0L};
  const Spot points[] = {{40.669722L, -73.943889L}, {47.366667L, 8.533333L}, {-33.9L, 151.2L},
                         {84.9L, 179.9L},           {0.0L, -179.99L},        {-60.0L, 60.0L}};
  for (const ProjectionKind kind : Kinds) {
    const Projection projection(kind, centre);
    for (const Spot& p : points) {
      SCOPED_TRACE(static_cast<int>(kind) * 100 + static_cast<int>(p.latDeg));
      if (!projection.Draws(p)) continue;
      const auto xy = projection.Forward(p);
      ASSERT_TRUE(xy.has_value());
      const auto back = projection.Reverse(*xy);
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(static_cast<double>(back->latDeg), static_cast<double>(p.latDeg), 1e-9);
      EXPECT_NEAR(static_cast<double>(std::remainder(back->lonDeg - p.lonDeg, 360.0L)), 0.0, 1e-9);
    }
  }
  EXPECT_FALSE(Projection(ProjectionKind::Mercator, centre).Forward({90, 0}).has_value());
  EXPECT_FALSE(Projection(ProjectionKind::Mercator, centre).Draws({86, 0}));
  EXPECT_FALSE(Projection(ProjectionKind::Gnomonic, centre).Draws({-45, -170}));  // the far hemisphere
  EXPECT_FALSE(Projection(ProjectionKind::PolarNorth, centre).Draws({-20, 0}));
}

TEST(Projection, KnownPoints) {
  // Mercator of the ellipsoid (a = 6378137 m): 90° of longitude a quarter of
  // the equator, 45° of latitude at 5591295.918 m (of WGS84's ellipsoid,
  // whose minor axis differs from ours by 0.25 mm).
  const MapXY m = *Projection(ProjectionKind::Mercator, {0, 0}).Forward({45, 90});
  EXPECT_NEAR(static_cast<double>(m.x), 10018754.171395, 1e-5);
  EXPECT_NEAR(static_cast<double>(m.y), 5591295.9186, 0.01);
  // Plate carrée: degrees scaled by the equator's metres per degree.
  const MapXY c = *Projection(ProjectionKind::PlateCarree, {0, 0}).Forward({-30, 179});
  EXPECT_NEAR(static_cast<double>(c.y), -3339584.723798, 1e-5);
  EXPECT_NEAR(static_cast<double>(c.x), 19926188.851996, 1e-5);
  // Every centred projection puts its centre at the origin; the azimuthal
  // chart puts the point 90° of longitude east on the equator due east.
  for (const ProjectionKind kind : {ProjectionKind::Gnomonic, ProjectionKind::AzimuthalEquidistant}) {
    const MapXY o = *Projection(kind, {-33.9L, 151.2L}).Forward({-33.9L, 151.2L});
    EXPECT_NEAR(static_cast<double>(std::hypot(o.x, o.y)), 0.0, 1e-6);
  }
  const MapXY east = *Projection(ProjectionKind::AzimuthalEquidistant, {0, 0}).Forward({0, 90});
  EXPECT_NEAR(static_cast<double>(east.x), 10018754.171395, 1e-5);  // a quarter of the equator
  EXPECT_NEAR(static_cast<double>(east.y), 0.0, 1e-6);
  // Polar stereographic with a scale of 1 at the pole: the equator at
  // 2a / sqrt((1+e)^(1+e) (1-e)^(1-e)) from the pole (Snyder, 21-33), 12713600.098 m.
  const MapXY equator = *Projection(ProjectionKind::PolarNorth, {90, 0}).Forward({0, 0});
  EXPECT_NEAR(static_cast<double>(std::hypot(equator.x, equator.y)), 12713600.0984, 0.001);
  EXPECT_LT(equator.y, 0.0L);  // the prime meridian runs down from the pole
}

// How far the middle point of three strays from the straight line through
// the other two, as a share of their distance apart.
long double Bend(MapXY a, MapXY m, MapXY b) {
  const long double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs((m.x - a.x) * dy - (m.y - a.y) * dx) / (dx * dx + dy * dy);
}

TEST(Projection, WhatEachProjectionTeaches) {
  const Spot a{40.669722L, -73.943889L}, b{47.366667L, 8.533333L};
  // Mercator: the rhumb line is straight; the great circle bends north of it.
  const Projection mercator(ProjectionKind::Mercator, {0, 0});
  const PathLine rhumb = PathLine::RhumbBetween(a, b);
  for (int i = 1; i < 64; ++i)
    EXPECT_LT(Bend(*mercator.Forward(a), *mercator.Forward(*rhumb.At(i / 64.0L)), *mercator.Forward(b)), 1e-9L);
  const PointOnLine middle = PointAtFraction(Earth::Ellipsoid, Track::GreatCircle, a, b, 0.5L);
  EXPECT_GT(middle.point.latDeg, PointAtFraction(Earth::Ellipsoid, Track::Rhumb, a, b, 0.5L).point.latDeg);
  // Gnomonic, centred on the great circle's middle: the geodesics through the centre are straight.
  const Projection gnomonic(ProjectionKind::Gnomonic, middle.point);
  for (const long double f : {0.1L, 0.3L, 0.7L, 0.9L}) {
    const PointOnLine p = PointAtFraction(Earth::Ellipsoid, Track::GreatCircle, a, b, f);
    EXPECT_LT(Bend(*gnomonic.Forward(a), *gnomonic.Forward(p.point), *gnomonic.Forward(b)), 1e-9L);
  }
  // Azimuthal equidistant from point 1: true distance from it.
  const Projection azimuthal(ProjectionKind::AzimuthalEquidistant, a);
  const MapXY z = *azimuthal.Forward(b);
  EXPECT_NEAR(static_cast<double>(std::hypot(z.x, z.y)),
              static_cast<double>(ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg).distanceM), 1e-6);
  // The north pole is the polar chart's centre.
  const MapXY pole = *Projection(ProjectionKind::PolarNorth, {0, 0}).Forward({90, 0});
  EXPECT_NEAR(static_cast<double>(pole.x), 0.0, 1e-6);
  EXPECT_NEAR(static_cast<double>(pole.y), 0.0, 1e-6);
}

}  // namespace
}  // namespace brenvik
