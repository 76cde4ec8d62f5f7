// What the chart shows and says from the window's texts.
#include "chart/scene.hpp"
#include "chart/labels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/radians.hpp"
#include "geodesy/exact.hpp"
#include "support/chart_texts.hpp"

namespace brenvik {
namespace {

using test::WindowDefaults;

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

// The legend's lengths against the first tab's: the same line, other factors, said.
TEST(ChartScene, TheLegendSaysWhatItsLengthsAre) {
  const ChartContent content = ReadChart(WindowDefaults());
  // The first tab's Vincenty answer is 6339254.5 m times 0.0006212: 3937.945 Miles.
  EXPECT_EQ(LengthText(content.greatCircle->LengthM(), Unit::Miles, '.'), "3939.030 Miles");
  EXPECT_NE(LengthsNote(Unit::Miles).find("statute miles of 1609.344 m"), std::string::npos);
  EXPECT_NE(LengthsNote(Unit::NauticalMiles).find("nautical miles of 1852 m"), std::string::npos);
  EXPECT_NE(LengthsNote(Unit::Kilometres).find("exact geodesic and rhumb line on the ellipsoid"), std::string::npos);
  // The route's figure is the distance typed, not a length measured: said when the route is shown.
  EXPECT_EQ(LengthText(content.route->LengthM(), Unit::Miles, '.'), "3937.945 Miles");
  EXPECT_NE(LengthsNote(Unit::Miles, true).find("the route's is its distance as typed in the second tab"),
            std::string::npos);
  EXPECT_EQ(LengthsNote(Unit::Miles).find("route"), std::string::npos);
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
  // The last run's steps go with its route: none drawn for a route refused.
  t.steps = {{40, -73}, {45, -40}, {47, 8}};
  EXPECT_TRUE(ReadChart(t).steps.empty());
  // A longitude far beyond a turn is drawn where whole turns put it, and said:
  // 10^6 - 2778 turns is 80°W.
  t = WindowDefaults();
  t.lon2 = "1e6";
  const ChartContent far = ReadChart(t);
  ASSERT_TRUE(far.point2.has_value());
  ASSERT_EQ(far.messages.size(), 1u);
  EXPECT_EQ(far.messages[0], "Longitude #2: beyond a turn, drawn at 80\u00B0 0\u00B4 0\u00B4\u00B4 W");
  EXPECT_EQ(far.point2->lonDeg, -80.0L);
  // Regression: 1e30 was drawn at 48°W, the fold of the long double it reads
  // as, where 10^30 itself lies at 80°W; it is refused with its reason.
  t.lon2 = "1e30";
  const ChartContent farther = ReadChart(t);
  EXPECT_FALSE(farther.point2.has_value());
  ASSERT_EQ(farther.messages.size(), 1u);
  EXPECT_EQ(farther.messages[0],
            "Longitude #2: beyond 10^12 degrees, where its whole turns are not held exactly; not drawn");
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

// Regression: far out on Mercator the bar read "2000 mi" on 120 px where the
// whole equator took 148 px, and zooming out had no end where the world
// repeats. The world now spans the view's width at the least, and the bar
// names its length along the view's middle parallel, or is not shown.
TEST(ChartScene, TheScaleBarIsTrueAtTheMiddleLatitudeHoweverFarOut) {
  constexpr long double A = 6378137.0L, F = 1 / 298.257223563L, E2 = F * (2 - F);
  for (const ProjectionKind kind : {ProjectionKind::Mercator, ProjectionKind::PlateCarree}) {
    const Projection projection(kind, {0, 0});
    for (const long double latDeg : {0.0L, 40.0L, -70.0L}) {
      for (const long double zoom : {1.0L, 1e-3L, 1e-9L, 10.0L, 1e4L}) {
        SCOPED_TRACE(std::string(kind == ProjectionKind::Mercator ? "Mercator" : "plate carree") + " at " +
                     std::to_string(static_cast<double>(latDeg)) + " zoomed " +
                     std::to_string(static_cast<double>(zoom)));
        ChartView view;
        view.Resize(640, 480);
        view.Show(projection.WorldBox());
        view.Zoom(zoom, {320, 240});
        view.Bound(projection.WorldBox(), true);
        view.Pan(0, 0);
        const MapXY middle = *projection.Forward({latDeg, 0});
        const ScreenXY at = view.ToScreen(middle);
        view.Pan(320 - at.x, 240 - at.y);
        const long double worldPx = 2 * projection.SeamX() * view.PixelsPerMetre();
        EXPECT_GE(worldPx, 640.0L - 1e-6L);
        const auto bar = ChooseScaleBar(projection, view, Unit::Miles);
        if (!bar) continue;
        EXPECT_LE(bar->lengthPx, worldPx);
        const long double lonRad = bar->lengthPx / view.PixelsPerMetre() / projection.SeamX() * std::acos(-1.0L);
        const long double phi = latDeg * std::acos(-1.0L) / 180;
        const long double alongM = lonRad * A * std::cos(phi) / std::sqrt(1 - E2 * std::sin(phi) * std::sin(phi));
        const long double namedM = std::stold(bar->text) * 1609.344L;
        EXPECT_NEAR(static_cast<double>(namedM / alongM), 1.0, 0.005) << bar->text << " on " << bar->lengthPx;
      }
    }
  }
}

TEST(ChartScene, WhatAProjectionCannotShowIsSaid) {
  ChartTexts t = WindowDefaults();
  t.lat1 = "10N", t.lon1 = "0", t.lat2 = "9S", t.lon2 = "179E";  // nearly antipodal
  const ChartContent content = ReadChart(t);
  const std::vector<std::string> gnomonic = UnshownMessages(ProjectionFor(ProjectionKind::Gnomonic, content), content);
  ASSERT_GE(gnomonic.size(), 2u);
  EXPECT_EQ(gnomonic[0], "Point 1 lies beyond the gnomonic chart's reach of 75\u00B0 from its centre");
  EXPECT_EQ(gnomonic[1], "Point 2 lies beyond the gnomonic chart's reach of 75\u00B0 from its centre");
  EXPECT_TRUE(UnshownMessages(ProjectionFor(ProjectionKind::Mercator, content), content).empty());
  t.lat1 = "88N";  // beyond Mercator's 85°
  const ChartContent polar1 = ReadChart(t);
  EXPECT_EQ(UnshownMessages(ProjectionFor(ProjectionKind::Mercator, polar1), polar1).at(0),
            "Point 1 lies beyond what the Mercator chart shows");
  // Regression: a line that left Mercator in part (over the pole, to the
  // antipode) stopped at 85° with nothing said.
  for (const auto& [lat1, lon1, lat2, lon2] :
       {std::array<const char*, 4>{"80N", "0", "80N", "180E"}, std::array<const char*, 4>{"0", "0", "0", "180E"}}) {
    t = WindowDefaults();
    t.lat1 = lat1, t.lon1 = lon1, t.lat2 = lat2, t.lon2 = lon2;
    const ChartContent over = ReadChart(t);
    const std::vector<std::string> said = UnshownMessages(ProjectionFor(ProjectionKind::Mercator, over), over);
    EXPECT_NE(std::find(said.begin(), said.end(), "The great circle runs off the Mercator chart in part"), said.end())
        << lat1 << " " << lon1 << " to " << lat2 << " " << lon2;
  }
  // Polar south with northern points and lines: each said.
  const ChartContent north = ReadChart(WindowDefaults());
  const std::vector<std::string> polar = UnshownMessages(ProjectionFor(ProjectionKind::PolarSouth, north), north);
  EXPECT_NE(
      std::find(polar.begin(), polar.end(), "The great circle lies wholly off the polar stereographic, south chart"),
      polar.end());
  EXPECT_NE(
      std::find(polar.begin(), polar.end(), "Point 1 lies beyond what the polar stereographic, south chart shows"),
      polar.end());
  // Only what is shown: the route hidden, its start is not spoken of.
  const std::vector<std::string> pair =
      UnshownMessages(ProjectionFor(ProjectionKind::PolarSouth, north), north, {true, true, false});
  for (const std::string& message : pair) EXPECT_EQ(message.find("route"), std::string::npos) << message;
}

TEST(ChartScene, MercatorGoesRoundTheEarthAndCentresOnItsLines) {
  ChartTexts t = WindowDefaults();
  t.lat1 = "35:41N", t.lon1 = "139:46E", t.lat2 = "37:46N", t.lon2 = "122:25W";  // Tokyo to San Francisco
  const ChartContent content = ReadChart(t);
  const Projection mercator = ProjectionFor(ProjectionKind::Mercator, content, {true, true, false});
  // The central meridian amid the lines, near the date line, not the prime meridian.
  EXPECT_LT(std::fabs(std::remainder(mercator.Centre().lonDeg - 188.7L, 360.0L)), 3.0L) << mercator.Centre().lonDeg;
  EXPECT_EQ(ProjectLine(mercator, *content.greatCircle, 1000.0L).size(), 1u);  // in one piece
  // Past the side of the map the view goes on round: the same point a turn on.
  ChartView view;
  view.Resize(800, 600);
  view.Show(FitBox(mercator, content, {true, true, false}));
  const ScreenXY middle{400, 300};
  const auto here = PointAt(mercator, view, middle);
  view.Pan(-2.0L * mercator.SeamX() * view.PixelsPerMetre(), 0);  // a whole turn east
  const auto round = PointAt(mercator, view, middle);
  ASSERT_TRUE(here && round);
  EXPECT_NEAR(static_cast<double>(std::remainder(round->lonDeg - here->lonDeg, 360.0L)), 0.0, 1e-9);
  view.Bound(mercator.WorldBox(), true);
  const MapBox seen = view.Visible();
  EXPECT_LE(std::fabs((seen.west + seen.east) / 2), mercator.SeamX());
  EXPECT_NEAR(static_cast<double>(std::remainder(PointAt(mercator, view, middle)->lonDeg - here->lonDeg, 360.0L)), 0.0,
              1e-9);
}

TEST(ChartScene, TheAzimuthalScaleBarIsTrueAtItsCentre) {
  const ChartContent content = ReadChart(WindowDefaults());
  const Projection azimuthal = ProjectionFor(ProjectionKind::AzimuthalEquidistant, content);
  ChartView view;
  view.Resize(1280, 800);
  view.Show(FitBox(azimuthal, content), 0.05L);  // the centre, point 1, near the screen's edge
  const auto bar = ChooseScaleBar(azimuthal, view, Unit::Miles);
  ASSERT_TRUE(bar.has_value());
  const long double miles = std::stold(bar->text);
  EXPECT_NEAR(static_cast<double>(bar->lengthPx / view.PixelsPerMetre() / MetresPerUnit(Unit::Miles)),
              static_cast<double>(miles), static_cast<double>(miles) * 1e-9);
}

TEST(ChartScene, TheGraticuleFollowsTheZoomAndIsLabelledAtTheMapsEdges) {
  const Projection mercator(ProjectionKind::Mercator, {0, 0});
  ChartView view;
  view.Resize(1280, 800);
  struct Row {
    const char* name;
    long double acrossM, stepDeg;
  };
  const Row rows[] = {
      {"world", 4e7L, 30}, {"ocean", 7e6L, 10}, {"sea", 3e6L, 5}, {"coast", 5e5L, 1}, {"harbour", 6e4L, 1.0L / 6}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    view.Show({-row.acrossM / 2, 6e6L - row.acrossM / 4, row.acrossM / 2, 6e6L + row.acrossM / 4});
    EXPECT_NEAR(static_cast<double>(GraticuleStepFor(view)), static_cast<double>(row.stepDeg), 1e-12);
    const auto lines = ProjectGraticule(mercator, GraticuleStepFor(view), view.ToleranceM(), view.Visible());
    const auto labels = PlaceGraticuleLabels(
        lines, view, SheetOffsets(mercator, view.Visible()),
        [](const std::string& text) { return 7.0L * static_cast<long double>(text.size()); }, 10, 13);
    int meridians = 0, parallels = 0;
    for (const PlacedLabel& label : labels) {
      (label.text.back() == 'E' || label.text.back() == 'W' || label.at.y < 20 ? meridians : parallels) += 1;
      EXPECT_GE(label.at.x, 0);
      EXPECT_LE(label.at.y, 800);
    }
    EXPECT_GE(meridians, 2);
    EXPECT_GE(parallels, 1);
  }
  // The world on a wide screen: labels where the lines meet the map's own top, below the screen's.
  view.Show(mercator.WorldBox(), 0.02L);
  const auto world = ProjectGraticule(mercator, 30, view.ToleranceM());
  const auto labels = PlaceGraticuleLabels(
      world, view, SheetOffsets(mercator, view.Visible()), [](const std::string&) { return 30.0L; }, 10, 13);
  EXPECT_GE(labels.size(), 8u);
  EXPECT_EQ(GraticuleLabel({false, 35.0L + 1.0L / 6, {}}), "35\u00B010\u2032N");
}

}  // namespace
}  // namespace brenvik

namespace brenvik {
namespace {

// The azimuthal chart's rim is the antipode of its centre, the whole circle
// of it. Regression: from 0° 0° to 0° 180° the rhumb line (the equator) ran
// a quarter of the way round the rim, and point 2 was marked at one place of
// it, where the pointer read "Off the map".
TEST(ChartScene, TheAzimuthalChartsAntipodeIsItsWholeRim) {
  ChartTexts t = WindowDefaults();
  t.lat1 = "0", t.lon1 = "0", t.lat2 = "0", t.lon2 = "180E";
  t.startLat = "0", t.startLon = "0";
  const ChartContent content = ReadChart(t);
  const Projection azimuthal = ProjectionFor(ProjectionKind::AzimuthalEquidistant, content);
  const std::vector<std::string> said = UnshownMessages(azimuthal, content);
  const auto has = [&](const std::string& text) { return std::find(said.begin(), said.end(), text) != said.end(); };
  EXPECT_TRUE(
      has("Point 2 lies at the antipode of the chart's centre: the whole rim of the azimuthal chart, "
          "not marked"));
  for (const char* line : {"The great circle", "The rhumb line"})
    EXPECT_TRUE(has(std::string(line) +
                    " is not drawn within 50 km of the antipode of the chart's centre, which the azimuthal chart "
                    "spreads along its rim"))
        << line;
  const std::string description = DescribeChart(ProjectionKind::AzimuthalEquidistant, content, Unit::Miles, '.', said);
  EXPECT_NE(description.find("Point 2 lies at the antipode"), std::string::npos);
  // Regression: "not marked; The great circle": the messages are joined as sentences.
  EXPECT_NE(description.find("not marked. The great circle"), std::string::npos) << description;
  EXPECT_EQ(description.find("; The"), std::string::npos) << description;
  // No line runs along the rim: every point drawn is inside the band, and
  // the rhumb line's parts end where the equator reaches it.
  const long double inner = azimuthal.ReachM() - azimuthal.RimBandM();
  for (const auto& line : {content.greatCircle, content.rhumb}) {
    const auto parts = ProjectLine(azimuthal, *line, 1000.0L);
    ASSERT_FALSE(parts.empty());
    for (const MapLine& part : parts)
      for (const MapXY& p : part) EXPECT_LT(std::hypot(p.x, p.y), inner + 1.0L);
  }
  long double widestTurnDeg = 0;  // of the rhumb line about the centre, once drawn
  for (const MapLine& part : ProjectLine(azimuthal, *content.rhumb, 1000.0L))
    for (std::size_t i = 1; i < part.size(); ++i)
      if (std::hypot(part[i - 1].x, part[i - 1].y) > 1e5L)  // the bearing from the centre is none at it
        widestTurnDeg =
            std::max(widestTurnDeg, std::fabs(std::remainder(ToDegrees(std::atan2(part[i].y, part[i].x)) -
                                                                 ToDegrees(std::atan2(part[i - 1].y, part[i - 1].x)),
                                                             360.0L)));
  EXPECT_LT(widestTurnDeg, 1.0L);
  // Point 2 is neither marked nor a place the pointer reaches.
  ChartView view;
  view.Resize(1000, 800);
  view.Show(azimuthal.WorldBox(), 0.02L);
  for (const ChartMark& m : ChartMarks(azimuthal, view, {0}, content, {})) EXPECT_NE(m.text, "2");
  // Just inside the band the chart draws, and the pointer reads, as before.
  const Spot near = *PathLine::GeodesicFrom({0, 0}, 30.0L, inner - 1000.0L).At(1.0L);
  EXPECT_TRUE(azimuthal.Draws(near));
  EXPECT_FALSE(azimuthal.Draws(*PathLine::GeodesicFrom({0, 0}, 30.0L, inner + 1000.0L).At(1.0L)));
}

}  // namespace
}  // namespace brenvik
