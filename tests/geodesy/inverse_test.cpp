// The one inverse solver of every front end: the first tab's figures, the
// exact ones, and every way it gives no answer.
#include "geodesy/inverse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "angles/radians.hpp"
#include "geodesy/constants.hpp"
#include "support/support.hpp"

namespace brenvik {
namespace {

using test::Deg;
using test::F3;

// Degrees, latitude before longitude, north and east positive. The tables below fill it by
// position, so the order of the fields must stay.
struct Line {
  long double lat1, lon1, lat2, lon2;
};

// Read from text in degrees, minutes and seconds: 40:40:11N is 40 + 40/60 + 11/3600 = 40.669722.
Line Defaults() { return {Deg("40:40:11N"), Deg("73:56:38W"), Deg("47:22:00N"), Deg("8:32 :00E")}; }

// Figures are compared as text of three decimals, so the rounding is the only tolerance, and a
// tiny change in a result can still turn the last digit.
TEST(SolveInverse, FiguresInEachStyle) {
  // Ten degrees north and fifty west, so the rhumb bearing is negative when signed: -78.285, or
  // 360 - 78.285 = 281.715 within one turn.
  const Line northWest{10, 20, 20, -30};
  struct Row {
    const char* name;
    InverseMethod method;
    Line line;
    Unit unit;
    // The style changes lengths as well as bearings: the same Vincenty line is 3937.945 miles with
    // WindowFigures and 3939.030 with an empty style, which is the exact 6339254.547 m divided by
    // 1609.344.
    InverseStyle style;
    // The reverse is the final bearing turned by 180 degrees, 116.126 giving 296.126. The sphere's
    // row is the exception, with zero for all three bearings.
    const char *distance, *initial, *final, *reverse;
  } rows[] = {
      {"Vincenty, the first tab", InverseMethod::Vincenty, Defaults(), Unit::Miles, WindowFigures, "3937.945", "53.327",
       "116.126", "296.126"},
      {"Vincenty, exact miles",
       InverseMethod::Vincenty,
       Defaults(),
       Unit::Miles,
       {},
       "3939.030",
       "53.327",
       "116.126",
       "296.126"},
      {"sphere, the first tab's nautical miles", InverseMethod::Sphere, Defaults(), Unit::NauticalMiles, WindowFigures,
       "3413.630", "0.000", "0.000", "0.000"},
      {"rhumb line, the first tab: signed bearing", InverseMethod::Rhumb, northWest, Unit::Kilometres, WindowFigures,
       "5482.705", "-78.285", "-78.285", "101.715"},
      {"rhumb line, one turn",
       InverseMethod::Rhumb,
       northWest,
       Unit::Kilometres,
       {},
       "5482.705",
       "281.715",
       "281.715",
       "101.715"},
      {"rhumb line, the first tab's miles", InverseMethod::Rhumb, Defaults(), Unit::Miles, WindowFigures, "4121.978",
       "83.547", "83.547", "263.547"},
      {"exact geodesic in metres",
       InverseMethod::Exact,
       Defaults(),
       Unit::Metres,
       {},
       "6339254.547",
       "53.327",
       "116.126",
       "296.126"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Line& l = row.line;
    const InverseAnswer a = SolveInverse(row.method, l.lat1, l.lon1, l.lat2, l.lon2, row.unit, row.style);
    // Stops the whole test at the first row without an answer, so its figures are not compared and
    // later rows do not run.
    ASSERT_EQ(a.outcome, Outcome::Ok);
    EXPECT_EQ(F3(a.distance), row.distance);
    EXPECT_EQ(F3(a.initialBearingDeg), row.initial);
    EXPECT_EQ(F3(a.finalBearingDeg), row.final);
    EXPECT_EQ(F3(a.reverseBearingDeg), row.reverse);
  }
}

TEST(SolveInverse, EveryWayToGiveNoAnswerAndTheFlagsAfterwards) {
  struct Row {
    const char* name;
    InverseMethod method;
    // The literal 1e4932L needs a long double with a 15-bit exponent, whose largest value is about
    // 1.19e4932.
    Line line;
    Outcome outcome;
  } rows[] = {
      {"nearly antipodal: Vincenty does not settle",
       InverseMethod::Vincenty,
       {10, 0, -10, 179.9L},
       Outcome::NoConvergence},
      {"the exact geodesic from beyond a pole", InverseMethod::Exact, {95, 0, 10, 0}, Outcome::LatitudeBeyond90},
      {"the exact rhumb line to beyond a pole", InverseMethod::ExactRhumb, {10, 0, -91, 0}, Outcome::LatitudeBeyond90},
      {"the sphere's rhumb line to a pole", InverseMethod::Rhumb, {40, 0, 90, 0}, Outcome::InvalidOperation},
      {"from the south pole", InverseMethod::Rhumb, {-90, 0, 10, 5}, Outcome::DivisionByZero},
      {"degrees beyond the range", InverseMethod::Sphere, {1e4932L, 0, 0, 0}, Outcome::Overflow},
      {"the same for the flattened circle", InverseMethod::Flattened, {0, 0, 1e4932L, 0}, Outcome::Overflow},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Line& l = row.line;
    EXPECT_EQ(SolveInverse(row.method, l.lat1, l.lon1, l.lat2, l.lon2, Unit::Metres).outcome, row.outcome);
    // Floating-point flags stay set until cleared, so one left behind here could be blamed on
    // later, unrelated arithmetic.
    EXPECT_EQ(RaisedFpFault(), FpFault::None);  // nothing left for the caller's next check
  }
  // Longitudes are folded once for every method: a thousand degrees and a
  // number near the top of the range are the same points to all of them.
  for (const InverseMethod method : {InverseMethod::Sphere, InverseMethod::Flattened, InverseMethod::Vincenty,
                                     InverseMethod::Rhumb, InverseMethod::Exact, InverseMethod::ExactRhumb}) {
    SCOPED_TRACE(static_cast<int>(method));
    // The remainder is computed without rounding and lies in [-180, 180], so it names the same
    // meridian even for so large a number.
    const long double folded = std::remainder(1e4932L, 360.0L);
    // 1000 degrees less three turns is -80.
    for (const auto& [given, same] : {std::pair{1e3L, 1e3L - 1080.0L}, std::pair{1e4932L, folded}}) {
      const InverseAnswer a = SolveInverse(method, 0, given, 0, 0, Unit::Kilometres);
      ASSERT_EQ(a.outcome, Outcome::Ok);
      EXPECT_EQ(F3(a.distance), F3(SolveInverse(method, 0, same, 0, 0, Unit::Kilometres).distance));
      // Half the equator is about 20037.5 km, the longest a shortest way can be. Unfolded, 1000
      // degrees would give some 111,000 km.
      EXPECT_LT(a.distance, 20040.0L);
    }
  }
  // The sphere's rhumb line says when its fault is a pole.
  EXPECT_TRUE(SolveInverse(InverseMethod::Rhumb, 40, 0, 90, 0, Unit::Metres).meetsPole);
  // The same meridian stopped at 60 degrees, so the flag is shown to depend on the pole and not on
  // heading due north.
  EXPECT_FALSE(SolveInverse(InverseMethod::Rhumb, 40, 0, 60, 0, Unit::Metres).meetsPole);
  // From pole to pole it is the meridian, half a turn of the sphere; the
  // first tab's figures keep its fault there.
  const InverseAnswer meridian = SolveInverse(InverseMethod::Rhumb, 90, 10, -90, 0, Unit::Kilometres);
  ASSERT_EQ(meridian.outcome, Outcome::Ok);
  // About 20037.5 km, although the two longitudes typed differ by ten degrees: at a pole they do
  // not matter.
  EXPECT_EQ(F3(meridian.distance), F3(Pi * EarthRadiusKm));
  EXPECT_EQ(meridian.initialBearingDeg, 180.0L);
  // 180 turned by another 180 comes back as 0, not 360.
  EXPECT_EQ(meridian.reverseBearingDeg, 0.0L);
  EXPECT_EQ(SolveInverse(InverseMethod::Rhumb, -90, 0, 90, 0, Unit::Metres).initialBearingDeg, 0.0L);
  // Any outcome but Ok passes, so the kind of fault is not fixed here.
  EXPECT_NE(SolveInverse(InverseMethod::Rhumb, 90, 0, -90, 0, Unit::Kilometres, WindowFigures).outcome, Outcome::Ok);

  // The exact geodesic answers where Vincenty does not.
  const InverseAnswer exact = SolveInverse(InverseMethod::Exact, 10, 0, -10, 179.9L, Unit::Kilometres);
  EXPECT_EQ(exact.outcome, Outcome::Ok);
  // Shorter than half the equator, since the shortest line between near antipodes of a flattened
  // earth passes close to a pole.
  EXPECT_EQ(F3(exact.distance), "20003.008");
}

}  // namespace
}  // namespace brenvik
