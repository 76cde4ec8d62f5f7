// A finished route as other programs read it: CSV and GPX 1.1.
#include "formats/route_export.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "angles/radians.hpp"
#include "support/support.hpp"

namespace brenvik {
namespace {

using test::Deg;

// The second tab's defaults: 40:40:1, 73:56:38W, 53.3267, 3937.945 miles.
RouteRecord DefaultRoute(NavMode mode, std::int32_t steps) {
  // The record keeps degrees and miles, while the stepper takes radians and metres, so the values
  // are converted on the way. The distance is converted with Unit::Miles by name, so another unit
  // has to be changed in both places.
  RouteRecord route{mode, Unit::Miles, 3937.945L, Deg("40:40:1"), Deg("73:56:38W"), 53.3267L, {}};
  RouteStepper stepper({ToRadians(route.latDeg), ToRadians(route.lonDeg), ToRadians(route.bearingDeg)},
                       EndPointMetres(route.distance, Unit::Miles), steps, mode);
  // The start is point 0, so N steps leave N + 1 points: 10 steps give 11 points, and 12 lines of
  // CSV with the header.
  route.points.push_back(stepper.StartPoint());
  while (!stepper.Done()) route.points.push_back(stepper.Next());
  return route;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // Steps over both characters of the CRLF; a lone LF stays inside its line and then fails the
  // comparisons.
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  // Here `from` stands just past the last CRLF. Text left after it is not returned as a line, so
  // this check is what reports it.
  EXPECT_EQ(from, text.size()) << "the last line ends with CRLF";
  return lines;
}

TEST(RouteCsv, HeaderStartAndSteps) {
  const RouteRecord route = DefaultRoute(NavMode::GreatCircle, 10);
  const std::vector<std::string> lines = Lines(RouteCsv(route));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "step,distance_mi,latitude_deg,longitude_deg,final_bearing_deg,converged");
  // 40 + 40/60 + 1/3600 = 40.666944444, and west is negative: -(73 + 56/60 + 38/3600) =
  // -73.943888889.
  EXPECT_EQ(lines[1], "0,0.000,40.666944444,-73.943888889,53.326700000,true");
  // The end point of the one-step command: 47.373241, 8.509610, final bearing 116.106533.
  double lat = 0, lon = 0, bearing = 0;
  char converged[8] = {};
  // The step number and the distance are literals in the format, so nothing is converted if either
  // differs, and a count of 4 checks them too. %7s leaves room for the closing zero in the 8
  // bytes.
  ASSERT_EQ(std::sscanf(lines[11].c_str(), "10,3937.937,%lf,%lf,%lf,%7s", &lat, &lon, &bearing, converged), 4)
      << lines[11];
  EXPECT_NEAR(lat, 47.373241, 5e-7);
  EXPECT_NEAR(lon, 8.509610, 5e-7);
  EXPECT_NEAR(bearing, 116.106533, 5e-7);
  EXPECT_STREQ(converged, "true");

  RouteRecord km = route;
  km.unit = Unit::NauticalMiles;
  EXPECT_EQ(Lines(RouteCsv(km))[0].substr(0, 16), "step,distance_nm");
}

TEST(RouteExport, NamesSayWhatTheRouteIs) {
  RouteRecord route = DefaultRoute(NavMode::GreatCircle, 10);
  route.latDeg = Deg("40:40:11N");
  EXPECT_EQ(RouteName(route), "Great circle from 40\u00B040'11\"N 73\u00B056'38\"W, 53.3267\u00B0, 3937.945 mi");
  EXPECT_EQ(RouteFileName(route, "gpx"), "route-great-circle-10-steps.gpx");
  route = DefaultRoute(NavMode::RhumbLine, 1);
  // The sign becomes the hemisphere letter and the half degree 30 minutes. The points still start
  // at the old latitude: the name follows the record's fields.
  route.latDeg = -33.5L;
  route.unit = Unit::Kilometres;
  route.distance = 100;
  EXPECT_EQ(RouteName(route), "Rhumb line from 33\u00B030'0\"S 73\u00B056'38\"W, 53.3267\u00B0, 100 km");
  // A start and one end point are a single step, hence the singular word.
  EXPECT_EQ(RouteFileName(route, "csv"), "route-rhumb-line-1-step.csv");
}

// Validates `gpx` against the GPX 1.1 schema with xmllint.
void ExpectValidGpx(const std::string& gpx, const char* name) {
  const test::ScratchFile file(".gpx");
  file.Write(gpx);
  const std::string command = std::string("xmllint --noout --schema '") + BRENVIK_TEST_DATA + "/gpx-1.1.xsd' '" +
                              file.Path().string() + "' 2>&1";
  // The status is also nonzero when xmllint cannot be run, so a machine without it fails here.
  EXPECT_EQ(std::system(command.c_str()), 0) << name << ": " << gpx.substr(0, 2000);
}

TEST(RouteGpx, ValidGpxWithEveryPoint) {
  const RouteRecord route = DefaultRoute(NavMode::RhumbLine, 100);
  const std::string gpx = RouteGpx(route, "Brenvik", 1766400000);
  ExpectValidGpx(gpx, "rhumb-100");
  std::size_t points = 0;
  // Moving on by one keeps find from returning the same tag again.
  for (std::size_t at = 0; (at = gpx.find("<rtept ", at)) != std::string::npos; ++at) ++points;
  EXPECT_EQ(points, 101u);
  EXPECT_NE(gpx.find("<rtept lat=\"40.666944444\" lon=\"-73.943888889\">"), std::string::npos);
  EXPECT_NE(gpx.find("<name>WP000</name>"), std::string::npos);
  EXPECT_NE(gpx.find("<name>WP100</name>"), std::string::npos);
  // 1766400000 s is 20444 whole days and 38400 s, which is 10:40:00 UTC.
  EXPECT_NE(gpx.find("<time>2025-12-22T10:40:00Z</time>"), std::string::npos);
  EXPECT_NE(
      gpx.find("<name>Rhumb line from 40\u00B040'1&quot;N 73\u00B056'38&quot;W, 53.3267\u00B0, 3937.945 mi</name>"),
      std::string::npos);
}

TEST(RouteGpx, LongitudesAcross180StayInRange) {
  RouteRecord route{NavMode::GreatCircle, Unit::Kilometres, 2000, 10, 170, 90, {}};
  RouteStepper stepper({ToRadians(10.0L), ToRadians(170.0L), ToRadians(90.0L)}, 2000000, 10, NavMode::GreatCircle);
  route.points.push_back(stepper.StartPoint());
  while (!stepper.Done()) route.points.push_back(stepper.Next());
  // Asserted first, because without a point past 180° the range checks below would hold with no
  // folding at all.
  ASSERT_GT(ToDegrees(route.points.back().lon), 180.0L);  // the route itself is not folded
  const std::string gpx = RouteGpx(route, "Brenvik", 0);
  ExpectValidGpx(gpx, "across-180");
  int across = 0;
  for (std::size_t at = 0; (at = gpx.find("lon=\"", at)) != std::string::npos; ++at) {
    const double lon = std::strtod(gpx.c_str() + at + 5, nullptr);
    EXPECT_GE(lon, -180.0);
    // The range is half open: a point at 180 itself has to be written as -180.
    EXPECT_LT(lon, 180.0);
    across += lon < 0;
  }
  EXPECT_GT(across, 0);
}

TEST(RouteGpx, EscapesWhatXmlNeedsEscaped) {
  // The creator goes into an attribute and the route's name into element text. The quotes and
  // brackets of the creator are checked by the validation at the end, not by a search.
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
