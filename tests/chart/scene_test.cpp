// What the chart shows and says from the window's texts.
#include "chart/scene.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "geodesy/exact.hpp"

namespace brenvik {
namespace {

ChartTexts WindowDefaults() {
  ChartTexts t;
  t.lat1 = "40:40:11N", t.lon1 = "73:56:38W", t.lat2 = "47:22:00N", t.lon2 = "8:32 :00E";
  t.startLat = "40:40:1", t.startLon = "73:56:38W", t.bearing = "53.3267", t.distance = "3937.945";
  return t;
}

TEST(ChartScene, TheWindowsTextsDescribed) {
  const ChartContent content = ReadChart(WindowDefaults());
  EXPECT_TRUE(content.messages.empty());
  ASSERT_TRUE(content.greatCircle && content.rhumb && content.route && content.end);
  EXPECT_EQ(DescribeChart(ProjectionKind::Mercator, content, Unit::Miles, '.'),
            "Mercator chart: great circle 3939.030 miles and rhumb line 4128.455 miles from "
            "40\u00B040\u00B411\u00B4\u00B4 N 73\u00B056\u00B438\u00B4\u00B4 W to "
            "47\u00B022\u00B40\u00B4\u00B4 N 8\u00B032\u00B40\u00B4\u00B4 E; route from "
            "40\u00B040\u00B41\u00B4\u00B4 N 73\u00B056\u00B438\u00B4\u00B4 W to "
            "47\u00B022\u00B424\u00B4\u00B4 N 8\u00B030\u00B435\u00B4\u00B4 E");
  // The gnomonic is centred on the great circle's middle, the azimuthal chart on point 1.
  const Spot middle = *content.greatCircle->At(0.5L);
  EXPECT_NEAR(static_cast<double>(ProjectionFor(ProjectionKind::Gnomonic, content).Centre().latDeg),
              static_cast<double>(middle.latDeg), 1e-12);
  EXPECT_EQ(ProjectionFor(ProjectionKind::AzimuthalEquidistant, content).Centre().lonDeg, content.point1->lonDeg);
}

TEST(ChartScene, WhatDoesNotReadIsSaidAndNotDrawn) {
  ChartTexts t = WindowDefaults();
  t.lat1 = "40:4x:11N", t.lat2 = "95", t.lon2 = "1e6", t.distance = "1e9";  // 10^9 miles
  const ChartContent content = ReadChart(t);
  EXPECT_FALSE(content.point1 || content.point2 || content.greatCircle || content.route);
  ASSERT_EQ(content.messages.size(), 3u);
  EXPECT_EQ(content.messages[0], "Latitude #1: Invalid character in minutes field in string 40:4x:11N");
  EXPECT_EQ(content.messages[1], "Latitude #2: beyond \u00B190\u00B0, not drawn");
  EXPECT_EQ(content.messages[2], "Route: Distance beyond 1000000 km, not drawn");
  EXPECT_TRUE(content.start.has_value());
  // Coincident points and points at the poles are drawn as what they are.
  t = WindowDefaults();
  t.lat1 = "90N", t.lat2 = "90S", t.lon2 = t.lon1;
  const ChartContent poles = ReadChart(t);
  EXPECT_TRUE(poles.messages.empty());
  EXPECT_NEAR(static_cast<double>(poles.greatCircle->LengthM()), 20003931.46, 0.1);
}

TEST(ChartScene, PositionTextsReadBackWithinHalfASecond) {
  for (const char separator : {'.', ','}) {
    for (const Spot p : {Spot{40.669722L, -73.943889L}, Spot{-0.0001L, 179.99999L}, Spot{10.3499167L, 0.0L},
                         Spot{-89.9999999L, -180.0L}, Spot{59.999999L, 361.5L}}) {
      const PositionTexts texts = PositionBoxTexts(p);
      const AngleParse lat = ParseAngleText(*Utf8ToCp1252(texts.lat), separator);
      const AngleParse lon = ParseAngleText(*Utf8ToCp1252(texts.lon), separator);
      ASSERT_TRUE(lat.ok && lon.ok) << texts.lat << " " << texts.lon;
      EXPECT_LT(std::fabs(lat.degrees - p.latDeg) * 3600, 0.5L) << texts.lat;
      EXPECT_LT(std::fabs(std::remainder(lon.degrees - p.lonDeg, 360.0L)) * 3600, 0.5L) << texts.lon;
    }
  }
}

TEST(ChartScene, ThePointerAndTheScaleBarInTheFirstTabsUnit) {
  const ChartContent content = ReadChart(WindowDefaults());
  const Projection mercator = ProjectionFor(ProjectionKind::Mercator, content);
  ChartView view;
  view.Resize(1280, 800);
  view.Show(FitBox(mercator, content), 0.05L);
  // The pointer on point 2: its position, and the great circle's length from point 1.
  const ScreenXY at = view.ToScreen(*mercator.Forward(*content.point2));
  const std::string text = PointerText(mercator, view, at, content, Unit::Kilometres, '.');
  EXPECT_EQ(text.substr(0, text.find(" \u2014")),
            "47\u00B0 22\u00B4 0\u00B4\u00B4 N  8\u00B0 32\u00B4 0\u00B4\u00B4 E ");
  const long double km = std::stold(text.substr(text.find("\u2014") + 4));
  EXPECT_NEAR(static_cast<double>(km), static_cast<double>(content.greatCircle->LengthM() / 1000), 2.0);
  EXPECT_EQ(PointerText(mercator, view, {0, -1e6L}, content, Unit::Miles, '.'), "Off the map");
  // The scale bar: a round figure, its pixels the distance it names.
  const auto bar = ChooseScaleBar(mercator, view, Unit::NauticalMiles);
  ASSERT_TRUE(bar.has_value());
  EXPECT_GT(bar->lengthPx, 50.0L);
  EXPECT_LE(bar->lengthPx, 150.5L);
  EXPECT_TRUE(bar->text == "200 nm" || bar->text == "500 nm" || bar->text == "1000 nm") << bar->text;
}

}  // namespace
}  // namespace brenvik
