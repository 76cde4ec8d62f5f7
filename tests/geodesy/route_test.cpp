// The end-point command's route, without the window: its stepping rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "angles/radians.hpp"
#include "geodesy/position.hpp"
#include "geodesy/route.hpp"
#include "support/support.hpp"

namespace brenvik {
namespace {

using test::Deg;

struct Walked {
  std::vector<RouteStep> points;  // the start, then every step
};

// The second tab's defaults: 40:40:1, 73:56:38W, 53.3267, 3937.945 miles.
Walked DefaultRoute(NavMode mode, std::int32_t steps) {
  // The angles go in as radians and the distance as metres, whatever unit it was typed in.
  RouteStepper stepper({ToRadians(Deg("40:40:1")), ToRadians(Deg("73:56:38W")), ToRadians(53.3267L)},
                       EndPointMetres(3937.945L, Unit::Miles), steps, mode);
  // The start takes element 0, so step n is found at points[n] and a route of 10 steps has 11
  // points.
  Walked route{{stepper.StartPoint()}};
  while (!stepper.Done()) route.points.push_back(stepper.Next());
  return route;
}

TEST(RouteStepper, StepsOfTheDefaultRoute) {
  const auto route = DefaultRoute(NavMode::GreatCircle, 10);
  ASSERT_EQ(route.points.size(), 11u);
  // A line holds the distance in the chosen unit, the latitude, the longitude and a bearing. The
  // decimal sign can be changed, but the separator stays a comma and a space. The last line reads
  // 3937,937 for a typed 3937.945 because the conversion to metres and the one back to miles do
  // not cancel exactly.
  EXPECT_EQ(StepListLine(route.points[1], Unit::Miles, '.'), "393.794, 43.906, -67.614, 57.590");
  EXPECT_EQ(StepListLine(route.points[10], Unit::Miles, ','), "3937,937, 47,373, 8,510, 116,107");
  for (std::size_t i = 1; i < route.points.size(); ++i) {
    EXPECT_EQ(route.points[i].index, static_cast<std::int32_t>(i));
    EXPECT_TRUE(route.points[i].converged);
  }
  // Every step is a route of its own from the start: the last one is the
  // one-step route's end, to the bit.
  const RouteStep whole = DefaultRoute(NavMode::GreatCircle, 1).points.back();
  EXPECT_EQ(route.points.back().lat, whole.lat);
  EXPECT_EQ(route.points.back().lon, whole.lon);
  // A step's distance is its index times the total divided by the step count. The comparison is
  // exact, so dividing first is part of what it checks.
  EXPECT_EQ(route.points.back().distanceM, 10 * (EndPointMetres(3937.945L, Unit::Miles) / 10));
}

TEST(RouteStepper, RhumbLineBearingsAreOnlyRaised) {
  struct Row {
    const char* name;
    long double bearingDeg;
    const char* finalDeg;
    const char* backDeg;
  };
  // A negative bearing gets one turn added, so -30 becomes 330, but 370 is not brought below 360.
  // The back bearing lies half a turn away, here 330 - 180 = 150 and 370 - 180 = 190.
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
// Calls are counted from 1, since the counter rises before the comparison. A test has to reset it
// together with the list, or calls left over from an earlier stepper would shift the numbering.
int calls = 0;
// The latitude is 0.1 per 100 km, so a result shows which distance it was computed for.
std::optional<DirectSolution> SettlesOnlyAtListedCalls(long double, long double, long double, long double distanceM) {
  ++calls;
  for (int i : settling)
    if (i == calls) return DirectSolution{0.1L * distanceM / 1e5L, 0.2L, 3.0L};
  return std::nullopt;
}

TEST(RouteStepper, AStepThatDoesNotSettleRepeatsTheOneBefore) {
  // Of three steps of 100 km only the second settles. The first thus has nothing to fall back on,
  // and the third has the second.
  settling = {2};
  calls = 0;
  const long double bearing = ToRadians(-90.0L);
  RouteStepper stepper({0, 0, bearing}, 300000, 3, NavMode::GreatCircle, &SettlesOnlyAtListedCalls);
  const RouteStep first = stepper.Next();
  EXPECT_FALSE(first.converged);  // nothing before it: 0, 0 and the initial bearing as back azimuth
  EXPECT_EQ(first.lat, 0.0L);
  EXPECT_EQ(first.lon, 0.0L);
  // The bearing of -90 degrees is raised to 270 before it stands in as back azimuth. The final
  // bearing is half a turn from that, hence the 90.000 below.
  EXPECT_EQ(first.backAzimuth, bearing + TwoPi);
  EXPECT_EQ(FormatFixed(ToDegrees(first.finalBearing), 3, '.'), "90.000");
  const RouteStep second = stepper.Next();
  EXPECT_TRUE(second.converged);
  // The second step asks for 200 km, and 0.1 * 200000 / 1e5 is 0.2.
  EXPECT_EQ(second.lat, 0.2L);
  const RouteStep third = stepper.Next();
  EXPECT_FALSE(third.converged);
  EXPECT_EQ(third.lat, second.lat);
  EXPECT_EQ(third.lon, second.lon);
  EXPECT_EQ(third.backAzimuth, second.backAzimuth);
  EXPECT_EQ(third.finalBearing, second.finalBearing);
  // Only the position and the bearings are repeated; the distance still moves on to that of step
  // 3.
  EXPECT_EQ(third.distanceM, 300000.0L);
  EXPECT_TRUE(stepper.Done());
}

// A stand-in that does not settle for steps 3 and 4 of 100 km steps.
std::optional<DirectSolution> SettlesExceptAt300And400Km(long double, long double, long double, long double d) {
  // The limits lie halfway between steps, so rounding in a step's distance cannot move it across.
  // The answer depends on the distance alone and not on a count of calls, so it stays the same
  // when a walk begins in the middle.
  if (d > 250000 && d < 450000) return std::nullopt;
  return DirectSolution{d / 1e6L, d / 2e6L, 1.0L + d / 1e7L};
}

TEST(RouteStepper, PiecesOfARouteAreTheWalkOfAllOfIt) {
  const RouteStart start{0, 0, ToRadians(30.0L)};
  // Each walk uses a new stepper, so a piece can take nothing over from the walk of the whole
  // route.
  const auto walk = [&](std::int32_t from, std::int32_t to) {
    RouteStepper stepper(start, 800000, 8, NavMode::GreatCircle, &SettlesExceptAt300And400Km);
    stepper.SkipTo(from);
    std::vector<RouteStep> steps;
    for (std::int32_t i = from; i <= to; ++i) steps.push_back(stepper.Next());
    return steps;
  };
  const std::vector<RouteStep> whole = walk(1, 8);
  // Starting at 3 or 4 is the hard case: neither step settles, so SkipTo has to recover the
  // position of step 2, which for a start at 4 lies two steps back.
  for (const std::int32_t from : {1, 2, 3, 4, 5, 8}) {
    SCOPED_TRACE(from);
    const std::vector<RouteStep> piece = walk(from, 8);
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const RouteStep& a = piece[i];
      // Step numbers begin at 1 and the vector at 0: for a piece from step 4, its first element
      // belongs to whole[3].
      const RouteStep& b = whole[static_cast<std::size_t>(from - 1) + i];
      EXPECT_EQ(a.index, b.index);
      EXPECT_EQ(a.converged, b.converged);
      EXPECT_EQ(a.lat, b.lat);
      EXPECT_EQ(a.lon, b.lon);
      EXPECT_EQ(a.backAzimuth, b.backAzimuth);
      EXPECT_EQ(a.finalBearing, b.finalBearing);
    }
  }
  EXPECT_EQ(whole[3].lat, whole[1].lat);  // step 4 repeats step 2
}

TEST(RouteStepper, FaultComesAtTheStepThatPassesThePole) {
  RouteStepper stepper({ToRadians(80.0L), 0, 0}, 2000000, 10, NavMode::RhumbLine);
  int faultAt = 0;
  // Indices begin at 1, so 0 means no fault yet. Five steps of 200 km reach about 88.98 degrees
  // and the sixth would reach 90.78.
  while (!stepper.Done() && faultAt == 0) {
    const RouteStep step = stepper.Next();
    if (step.outcome != Outcome::Ok) faultAt = step.index;
  }
  EXPECT_EQ(faultAt, 6);  // 80 degrees plus five steps of about 1.8 stays short of it
}

// Every rhumb line that has no end point at or past a pole says so: the
// sphere's, one that starts at a pole, the exact one.
TEST(RouteStepper, ARhumbLineOverAPoleSaysItMeetsThePole) {
  // The second row ends about 0.3 degrees short of the south pole, so it is its start that meets a
  // pole. In the last row a quarter meridian of the ellipsoid is about 10001966 m, so 10002000 m
  // passes the pole by some 34 m; a quarter of the sphere, about 10018751 m, would not be used up.
  struct Row {
    const char* name;
    RouteStart start;
    long double distanceM;
    NavMode mode;
  } rows[] = {
      {"the sphere's, over the north pole", {ToRadians(80.0L), 0, 0}, 2000000, NavMode::RhumbLine},
      {"the sphere's, from the north pole", {ToRadians(90.0L), 0, ToRadians(180.0L)}, 20003931, NavMode::RhumbLine},
      {"the exact one, over the north pole", {ToRadians(80.0L), 0, 0}, 2000000, NavMode::ExactRhumb},
      {"the exact one, from the equator", {0, 0, 0}, 10002000, NavMode::ExactRhumb},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RouteStepper stepper(row.start, row.distanceM, 1, row.mode);
    const RouteStep step = stepper.Next();
    EXPECT_NE(step.outcome, Outcome::Ok);
    EXPECT_TRUE(step.meetsPole);
  }
}

// The batch's distance is read strictly; the window's box as it always was.
TEST(ParseDistanceText, StrictReadingRefusesNoLengthAndControlCharacters) {
  // Strict reading takes 1e-9 but not 1e-10, so its smallest length lies between them. Zero, a
  // negative number and a lone decimal point are refused by both readings.
  struct Row {
    const char* text;
    bool window, strict;
  } rows[] = {
      {"100", true, true},      {"1e-9", true, true}, {"1e-400", true, false}, {"1e-10", true, false},
      {"100\x01", true, false}, {".", false, false},  {"0", false, false},     {"-5", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ParseDistanceText(row.text).has_value(), row.window);
    EXPECT_EQ(ParseDistanceText(row.text, '.', NumberReading::Strict).has_value(), row.strict);
  }
}

TEST(RouteExport, PositionsAsGpxWantsThem) {
  struct Row {
    const char* name;
    long double lat, lon, wantLat, wantLon;
  };
  // Longitudes end up from -180 up to but not including 180, so 180 itself turns into -180. A
  // latitude past a pole is folded back and the longitude turned by half a circle: 100, 20 becomes
  // 180 - 100 = 80 and 20 - 180 = -160.
  const Row rows[] = {
      {"inside", 47.5L, 8.5L, 47.5L, 8.5L},       {"east of 180", 10, 190, 10, -170},
      {"exactly 180", 10, 180, 10, -180},         {"two turns west", 10, -725, 10, -5},
      {"past the north pole", 100, 20, 80, -160}, {"past the south pole", -95, -10, -85, 170},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Spot p = NormalizedPosition(row.lat, row.lon);
    EXPECT_NEAR(static_cast<double>(p.latDeg), static_cast<double>(row.wantLat), 1e-12);
    EXPECT_NEAR(static_cast<double>(p.lonDeg), static_cast<double>(row.wantLon), 1e-12);
  }
}

}  // namespace
}  // namespace brenvik
