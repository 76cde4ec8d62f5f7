// The end-point command's route, without the window: its stepping rules and
// the CSV and GPX that other programs read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "angles/angle_text.hpp"
#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "geodesy/fp_fault.hpp"
#include "geodesy/route.hpp"
#include "geodesy/route_export.hpp"

namespace brenvik {
namespace {

long double Deg(const char* text) {
  const AngleParse parsed = ParseAngleText(text);
  EXPECT_TRUE(parsed.ok) << text;
  return parsed.degrees;
}

// The second tab's defaults: 40:40:1, 73:56:38W, 53.3267, 3937.945 miles.
RouteRecord DefaultRoute(NavMode mode, std::int32_t steps) {
  RouteRecord route{mode, 0, 3937.945L, Deg("40:40:1"), Deg("73:56:38W"), 53.3267L, {}};
  RouteStepper stepper({ToRadians(route.latDeg), ToRadians(route.lonDeg), ToRadians(route.bearingDeg)},
                       EndPointMetres(route.distance, 0), steps, mode);
  route.points.push_back(stepper.StartPoint());
  while (!stepper.Done()) route.points.push_back(stepper.Next());
  return route;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "the last line ends with CRLF";
  return lines;
}

TEST(RouteStepper, StepsOfTheDefaultRoute) {
  const RouteRecord route = DefaultRoute(NavMode::GreatCircle, 10);
  ASSERT_EQ(route.points.size(), 11u);
  EXPECT_EQ(StepListLine(route.points[1], 0, '.'), "393.794, 43.906, -67.614, 57.590");
  EXPECT_EQ(StepListLine(route.points[10], 0, ','), "3937,937, 47,373, 8,510, 116,107");
  for (std::size_t i = 1; i < route.points.size(); ++i) {
    EXPECT_EQ(route.points[i].index, static_cast<std::int32_t>(i));
    EXPECT_TRUE(route.points[i].converged);
  }
  // Every step is a route of its own from the start: the last one is the
  // one-step route's end, to the bit.
  const RouteStep whole = DefaultRoute(NavMode::GreatCircle, 1).points.back();
  EXPECT_EQ(route.points.back().lat, whole.lat);
  EXPECT_EQ(route.points.back().lon, whole.lon);
  EXPECT_EQ(route.points.back().distanceM, 10 * (EndPointMetres(3937.945L, 0) / 10));
}

TEST(RouteStepper, RhumbLineBearingsAreOnlyRaised) {
  struct Row {
    const char* name;
    long double bearingDeg;
    const char* finalDeg;
    const char* backDeg;
  };
  const Row rows[] = {
      {"north-east", 53.3267L, "53.327", "233.327"},
      {"due north", 0, "0.000", "180.000"},
      {"negative", -30, "330.000", "150.000"},
      {"beyond a turn stays", 370, "370.000", "190.000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RouteStepper stepper({0, 0, ToRadians(row.bearingDeg)}, 100000, 1, NavMode::RhumbLine);
    const RouteStep step = stepper.Next();
    EXPECT_TRUE(stepper.Done());
    EXPECT_EQ(FormatFixed(ToDegrees(step.finalBearing), 3, '.'), row.finalDeg);
    EXPECT_EQ(FormatFixed(ToDegrees(step.backAzimuth), 3, '.'), row.backDeg);
  }
}

// A great-circle routine that settles only for the steps listed.
std::vector<int> settling;
int calls = 0;
std::optional<DirectSolution> SettlesOnlyAtListedCalls(long double, long double, long double, long double distanceM) {
  ++calls;
  for (int i : settling)
    if (i == calls) return DirectSolution{0.1L * distanceM / 1e5L, 0.2L, 3.0L};
  return std::nullopt;
}

TEST(RouteStepper, AStepThatDoesNotSettleRepeatsTheOneBefore) {
  settling = {2};
  calls = 0;
  const long double bearing = ToRadians(-90.0L);
  RouteStepper stepper({0, 0, bearing}, 300000, 3, NavMode::GreatCircle, &SettlesOnlyAtListedCalls);
  const RouteStep first = stepper.Next();
  EXPECT_FALSE(first.converged);  // nothing before it: 0, 0 and the initial bearing as back azimuth
  EXPECT_EQ(first.lat, 0.0L);
  EXPECT_EQ(first.lon, 0.0L);
  EXPECT_EQ(first.backAzimuth, bearing + TwoPi);
  EXPECT_EQ(FormatFixed(ToDegrees(first.finalBearing), 3, '.'), "90.000");
  const RouteStep second = stepper.Next();
  EXPECT_TRUE(second.converged);
  EXPECT_EQ(second.lat, 0.2L);
  const RouteStep third = stepper.Next();
  EXPECT_FALSE(third.converged);
  EXPECT_EQ(third.lat, second.lat);
  EXPECT_EQ(third.lon, second.lon);
  EXPECT_EQ(third.backAzimuth, second.backAzimuth);
  EXPECT_EQ(third.finalBearing, second.finalBearing);
  EXPECT_EQ(third.distanceM, 300000.0L);
  EXPECT_TRUE(stepper.Done());
}

TEST(RouteStepper, FaultComesAtTheStepThatPassesThePole) {
  RouteStepper stepper({ToRadians(80.0L), 0, 0}, 2000000, 10, NavMode::RhumbLine);
  int faultAt = 0;
  while (!stepper.Done() && faultAt == 0) {
    ClearFpFaults();
    const RouteStep step = stepper.Next();
    if (RaisedFpFault() != FpFault::None) faultAt = step.index;
  }
  EXPECT_EQ(faultAt, 6);  // 80 degrees plus five steps of about 1.8 stays short of it
}

TEST(RouteCsv, HeaderStartAndSteps) {
  const RouteRecord route = DefaultRoute(NavMode::GreatCircle, 10);
  const std::vector<std::string> lines = Lines(RouteCsv(route));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "step,distance_mi,latitude_deg,longitude_deg,final_bearing_deg,converged");
  EXPECT_EQ(lines[1], "0,0.000,40.666944444,-73.943888889,53.326700000,true");
  // The end point of the one-step command: 47.373241, 8.509610, final bearing 116.106533.
  double lat = 0, lon = 0, bearing = 0;
  char converged[8] = {};
  ASSERT_EQ(std::sscanf(lines[11].c_str(), "10,3937.937,%lf,%lf,%lf,%7s", &lat, &lon, &bearing, converged), 4)
      << lines[11];
  EXPECT_NEAR(lat, 47.373241, 5e-7);
  EXPECT_NEAR(lon, 8.509610, 5e-7);
  EXPECT_NEAR(bearing, 116.106533, 5e-7);
  EXPECT_STREQ(converged, "true");

  RouteRecord km = route;
  km.unitIndex = 2;
  EXPECT_EQ(Lines(RouteCsv(km))[0].substr(0, 16), "step,distance_nm");
}

TEST(RouteExport, NamesSayWhatTheRouteIs) {
  RouteRecord route = DefaultRoute(NavMode::GreatCircle, 10);
  route.latDeg = Deg("40:40:11N");
  EXPECT_EQ(RouteName(route), "Great circle from 40\u00B040'11\"N 73\u00B056'38\"W, 53.3267\u00B0, 3937.945 mi");
  EXPECT_EQ(RouteFileName(route, "gpx"), "route-great-circle-10-steps.gpx");
  route = DefaultRoute(NavMode::RhumbLine, 1);
  route.latDeg = -33.5L;
  route.unitIndex = 1;
  route.distance = 100;
  EXPECT_EQ(RouteName(route), "Rhumb line from 33\u00B030'0\"S 73\u00B056'38\"W, 53.3267\u00B0, 100 km");
  EXPECT_EQ(RouteFileName(route, "csv"), "route-rhumb-line-1-step.csv");
}

TEST(RouteExport, PositionsAsGpxWantsThem) {
  struct Row {
    const char* name;
    long double lat, lon, wantLat, wantLon;
  };
  const Row rows[] = {
      {"inside", 47.5L, 8.5L, 47.5L, 8.5L},
      {"east of 180", 10, 190, 10, -170},
      {"exactly 180", 10, 180, 10, -180},
      {"two turns west", 10, -725, 10, -5},
      {"past the north pole", 100, 20, 80, -160},
      {"past the south pole", -95, -10, -85, 170},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const LatLonDeg p = NormalizedPosition(row.lat, row.lon);
    EXPECT_NEAR(static_cast<double>(p.lat), static_cast<double>(row.wantLat), 1e-12);
    EXPECT_NEAR(static_cast<double>(p.lon), static_cast<double>(row.wantLon), 1e-12);
  }
}

// Validates `gpx` against the GPX 1.1 schema with xmllint.
void ExpectValidGpx(const std::string& gpx, const char* name) {
  const auto path = std::filesystem::temp_directory_path() / (std::string("brenvik-") + name + ".gpx");
  std::ofstream(path, std::ios::binary) << gpx;
  const std::string command = std::string("xmllint --noout --schema '") + BRENVIK_TEST_DATA + "/gpx-1.1.xsd' '" +
                              path.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << gpx.substr(0, 2000);
  std::filesystem::remove(path);
}

TEST(RouteGpx, ValidGpxWithEveryPoint) {
  const RouteRecord route = DefaultRoute(NavMode::RhumbLine, 100);
  const std::string gpx = RouteGpx(route, "Brenvik", 1766400000);
  ExpectValidGpx(gpx, "rhumb-100");
  std::size_t points = 0;
  for (std::size_t at = 0; (at = gpx.find("<rtept ", at)) != std::string::npos; ++at) ++points;
  EXPECT_EQ(points, 101u);
  EXPECT_NE(gpx.find("<rtept lat=\"40.666944444\" lon=\"-73.943888889\">"), std::string::npos);
  EXPECT_NE(gpx.find("<name>WP000</name>"), std::string::npos);
  EXPECT_NE(gpx.find("<name>WP100</name>"), std::string::npos);
  EXPECT_NE(gpx.find("<time>2025-12-22T10:40:00Z</time>"), std::string::npos);
  EXPECT_NE(gpx.find("<name>Rhumb line from 40\u00B040'1&quot;N 73\u00B056'38&quot;W, 53.3267\u00B0, 3937.945 mi</name>"),
            std::string::npos);
}

TEST(RouteGpx, LongitudesAcross180StayInRange) {
  RouteRecord route{NavMode::GreatCircle, 1, 2000, 10, 170, 90, {}};
  RouteStepper stepper({ToRadians(10.0L), ToRadians(170.0L), ToRadians(90.0L)}, 2000000, 10, NavMode::GreatCircle);
  route.points.push_back(stepper.StartPoint());
  while (!stepper.Done()) route.points.push_back(stepper.Next());
  ASSERT_GT(ToDegrees(route.points.back().lon), 180.0L);  // the route itself is not folded
  const std::string gpx = RouteGpx(route, "Brenvik", 0);
  ExpectValidGpx(gpx, "across-180");
  int across = 0;
  for (std::size_t at = 0; (at = gpx.find("lon=\"", at)) != std::string::npos; ++at) {
    const double lon = std::strtod(gpx.c_str() + at + 5, nullptr);
    EXPECT_GE(lon, -180.0);
    EXPECT_LT(lon, 180.0);
    across += lon < 0;
  }
  EXPECT_GT(across, 0);
}

TEST(RouteGpx, EscapesWhatXmlNeedsEscaped) {
  GpxWriter gpx("Brenvik <&> \"tools\"", 0);
  gpx.BeginRoute("a & b < c");
  gpx.AddPoint(1, 2, "WP000");
  gpx.EndRoute();
  gpx.Finish();
  const std::string text = gpx.Take();
  EXPECT_NE(text.find("<name>a &amp; b &lt; c</name>"), std::string::npos) << text;
  ExpectValidGpx(text, "escaped");
}

}  // namespace
}  // namespace brenvik
