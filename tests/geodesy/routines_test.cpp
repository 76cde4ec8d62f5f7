// The routines on the figures that the window shows: results formatted with
// "%.3f", as a user reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "angles/angle_text.hpp"
#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "geodesy/bearing.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/int_power.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/vincenty.hpp"
#include "numeric/fp_fault.hpp"

namespace brenvik {
namespace {

// Comparing texts sets the tolerance at the third decimal, and a wrong sign fails too.
std::string F3(long double value) { return FormatFixed(value, 3, '.'); }

// Reports an angle that doesn't parse, yet still returns a number: ASSERT_TRUE works in void
// functions alone, so EXPECT_TRUE is used. A western longitude comes out negative: 73:56:38W is
// -(73 + 56/60 + 38/3600) = -73.943889.
long double Deg(const char* text) {
  const AngleParse parsed = ParseAngleText(text);
  EXPECT_TRUE(parsed.ok) << text;
  return parsed.degrees;
}

// The first tab's default locations, New York and Zurich.
struct Line {
  // Degrees, north and east positive. The tables fill the fields by position.
  long double lat1, lon1, lat2, lon2;
};
// Parsed on each call, within a test, so that a parse failure belongs to that test. The parser has
// to accept the blank before the second colon of the last angle.
Line DefaultLine() { return {Deg("40:40:11N"), Deg("73:56:38W"), Deg("47:22:00N"), Deg("8:32 :00E")}; }

// Checks that a test's body raises no floating-point fault. The body's parsing of angles and
// formatting of results count as well, not just the routine under test. The aliases made from it
// below give each routine a suite of its own.
class NoFault : public ::testing::Test {
 protected:
  void SetUp() override { ClearFpFaults(); }
  // Runs even when an ASSERT has cut the body short. The state is read once after the whole table,
  // so a failure here doesn't tell which row raised the fault.
  void TearDown() override { EXPECT_EQ(RaisedFpFault(), FpFault::None); }
};

struct DistanceRow {
  const char* name;
  Unit unit;
  Line line;
  const char* distance;
};

using SphereDistanceTest = NoFault;

// Both antipodal rows are half a great circle, so the way over the poles must give the equator's
// figure: 180 times 69.090 is 12436.200.
TEST_F(SphereDistanceTest, Figures) {
  const DistanceRow rows[] = {
      {"defaults, miles", Unit::Miles, DefaultLine(), "3928.335"},
      {"defaults, kilometres", Unit::Kilometres, DefaultLine(), "6322.042"},
      {"defaults, nautical miles", Unit::NauticalMiles, DefaultLine(), "3413.630"},
      {"one degree of equator, miles", Unit::Miles, {0, 0, 0, 1}, "69.090"},
      {"one degree of equator, kilometres", Unit::Kilometres, {0, 0, 0, 1}, "111.190"},
      {"one degree of equator, nautical miles", Unit::NauticalMiles, {0, 0, 0, 1}, "60.038"},
      {"antipodes", Unit::Miles, {0, 0, 0, 180}, "12436.200"},
      {"antipodes through the poles", Unit::Miles, {90, 0, -90, 0}, "12436.200"},
      {"coincident points", Unit::Miles, {47.3, 8.5, 47.3, 8.5}, "0.000"},
      {"coincident points at a pole", Unit::Kilometres, {90, 10, 90, 10}, "0.000"},
      {"a unit group item beyond the three gives miles", UnitOfItem(7), {0, 0, 0, 1}, "69.090"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto& l = row.line;
    EXPECT_EQ(F3(SphereDistance(row.unit, l.lat1, l.lon1, l.lat2, l.lon2)), row.distance);
  }
}

TEST_F(SphereDistanceTest, SymmetricAndBlindToWholeTurns) {
  const Line l = DefaultLine();
  const long double d = SphereDistance(Unit::Miles, l.lat1, l.lon1, l.lat2, l.lon2);
  EXPECT_EQ(F3(SphereDistance(Unit::Miles, l.lat2, l.lon2, l.lat1, l.lon1)), F3(d));
  // A whole turn leaves the place unchanged, but the sum may round differently, so texts are
  // compared and not the numbers.
  EXPECT_EQ(F3(SphereDistance(Unit::Miles, l.lat1, l.lon1 + 360, l.lat2, l.lon2)), F3(d));
}

// Coincident points are 0 exactly, also where the law of cosines' rounding
// would leave about 2 mm (the arc cosine of one unit below 1).
TEST_F(SphereDistanceTest, CoincidentPointsAreZeroExactly) {
  // Asked for in metres, as kilometres would make the error less visible. One unit below 1 in an
  // 80-bit long double is 2^-64, whose arc cosine is about sqrt(2^-63) = 3.3e-10 rad, or 2 mm at
  // the earth's radius.
  for (const Line& l : {Line{37.7749L, -122.4194L, 37.7749L, -122.4194L}, Line{-33.45L, -70.6667L, -33.45L, -70.6667L},
                        Line{51.5072L, -0.1276L, 51.5072L, -0.1276L}, Line{1e-3L, 179.999L, 1e-3L, 179.999L}})
    EXPECT_EQ(SphereDistance(Unit::Metres, l.lat1, l.lon1, l.lat2, l.lon2), 0.0L) << l.lat1 << " " << l.lon1;
}

using EllipsoidDistanceTest = NoFault;

// The quarter of the equator belongs to a circle of radius 6378.135 km: 6378.135 * pi / 2 =
// 10018.751. Vincenty's axis is a little longer, 11131.949 km for 100 degrees and so 10018.754 for
// 90; figures can't be carried from one table to the other.
TEST_F(EllipsoidDistanceTest, Figures) {
  const DistanceRow rows[] = {
      {"defaults, miles", Unit::Miles, DefaultLine(), "3939.025"},
      {"defaults, kilometres", Unit::Kilometres, DefaultLine(), "6339.246"},
      {"defaults, nautical miles", Unit::NauticalMiles, DefaultLine(), "3422.904"},
      {"quarter of the equator, kilometres", Unit::Kilometres, {0, 0, 0, 90}, "10018.751"},
      {"quarter of the equator, miles", Unit::Miles, {0, 0, 0, 90}, "6225.363"},
      {"pole to pole", Unit::Kilometres, {90, 0, -90, 0}, "20003.911"},
      {"coincident points", Unit::Kilometres, {47.3, 8.5, 47.3, 8.5}, "0.000"},
      {"a unit group item beyond the three gives miles", UnitOfItem(9), {0, 0, 0, 90}, "6225.363"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto& l = row.line;
    EXPECT_EQ(F3(EllipsoidDistance(row.unit, l.lat1, l.lon1, l.lat2, l.lon2)), row.distance);
  }
}

TEST_F(EllipsoidDistanceTest, SymmetricAndBlindToWholeTurns) {
  const Line l = DefaultLine();
  const std::string d = F3(EllipsoidDistance(Unit::Kilometres, l.lat1, l.lon1, l.lat2, l.lon2));
  EXPECT_EQ(F3(EllipsoidDistance(Unit::Kilometres, l.lat2, l.lon2, l.lat1, l.lon1)), d);
  // The longitudes move in opposite directions, so their difference grows by two turns, from about
  // 82.5 to 802.5 degrees.
  EXPECT_EQ(F3(EllipsoidDistance(Unit::Kilometres, l.lat1, l.lon1 - 360, l.lat2, l.lon2 + 360)), d);
}

using VincentyInverseTest = NoFault;

TEST_F(VincentyInverseTest, Figures) {
  struct Row {
    const char* name;
    Line line;
    // Metres to the row's unit, by a rounded factor: 6339255 m times 0.0006212 is 3937.945, where
    // a mile of 1609.344 m would give about 3939.03.
    long double factor;
    const char *distance, *initial, *final, *reverse;
    // 0 leaves the number of passes unchecked.
    int passes;
  } rows[] = {
      {"defaults, miles", DefaultLine(), 0.0006212L, "3937.945", "53.327", "116.126", "296.126", 4},
      {"defaults, kilometres", DefaultLine(), 0.001L, "6339.255", "53.327", "116.126", "296.126", 4},
      {"defaults, nautical miles", DefaultLine(), 0.0005398L, "3421.930", "53.327", "116.126", "296.126", 4},
      {"cos sigma below 0: New York to Tokyo",
       {Deg("40:40:11N"), Deg("73:56:38W"), 35.6762L, 139.6503L},
       0.001L,
       "10882.367",
       "333.070",
       "205.024",
       "25.024",
       5},
      // Distances of these rows are GeographicLib's on the same ellipsoid.
      {"meridian northward", {10, 20, 30, 20}, 0.001L, "2214.259", "0.000", "0.000", "180.000", 1},
      {"meridian southward", {30, 20, 10, 20}, 0.001L, "2214.259", "180.000", "180.000", "0.000", 1},
      {"across the 180th meridian", {-10, 170, 10, -170}, 0.001L, "3130.218", "45.629", "45.629", "225.629", 0},
      {"coincident points", {47.3L, 8.5L, 47.3L, 8.5L}, 0.001L, "0.000", "0.000", "0.000", "180.000", 1},
      {"along the equator", {0, 0, 0, 100}, 0.001L, "11131.949", "90.000", "90.000", "270.000", 0},
      {"along the equator, westward", {0, 10, 0, -20}, 0.001L, "3339.585", "270.000", "270.000", "90.000", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto& l = row.line;
    const InverseSolution s =
        VincentyInverse(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(l.lat2), ToRadians(l.lon2));
    // Ends the test at a row that didn't converge, since its distance and bearings would mean
    // nothing.
    ASSERT_TRUE(s.converged);
    EXPECT_EQ(F3(s.distanceM * row.factor), row.distance);
    EXPECT_EQ(F3(ToDegrees(s.initialBearing)), row.initial);
    EXPECT_EQ(F3(ToDegrees(s.finalBearing)), row.final);
    EXPECT_EQ(F3(ToDegrees(s.reverseBearing)), row.reverse);
    if (row.passes != 0) {
      EXPECT_EQ(s.passes, row.passes);
    }
  }
}

TEST_F(VincentyInverseTest, NearlyAntipodalPointsDoNotConverge) {
  // The classic failure of Vincenty's iteration: lambda swings between two values.
  const InverseSolution s = VincentyInverse(ToRadians(10.0L), 0.0L, ToRadians(-10.0L), ToRadians(179.9L));
  EXPECT_FALSE(s.converged);
  EXPECT_EQ(s.passes, 1000);
}

TEST_F(VincentyInverseTest, BearingsStayInOneTurn) {
  for (const Line l : {Line{10, 20, -30, -40}, Line{-60, 170, 50, -175}, Line{0.5L, 0, -0.5L, 0.1L}}) {
    const InverseSolution s =
        VincentyInverse(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(l.lat2), ToRadians(l.lon2));
    ASSERT_TRUE(s.converged);
    for (const long double b : {s.initialBearing, s.finalBearing, s.reverseBearing}) {
      EXPECT_GE(b, 0.0L);
      EXPECT_LT(b, TwoPi);
    }
    // The two bearings are half a turn apart. Their plain difference is taken, so a line that ends
    // heading due south, where the sum is at 2 pi, could be out by a whole turn; the lines chosen
    // keep clear of that.
    EXPECT_NEAR(static_cast<double>(std::fmod(s.finalBearing + Pi, TwoPi)), static_cast<double>(s.reverseBearing),
                1e-12);
  }
}

using RhumbDistanceTest = NoFault;

// The bearing is signed, unlike those of VincentyInverse, so westward is -90.000. Longitudes more
// than half a turn apart are folded: from 170 to -170 is 20 degrees eastward, 20 * 111.31946 =
// 2226.389 km.
TEST_F(RhumbDistanceTest, Figures) {
  struct Row {
    const char* name;
    Unit unit;
    Line line;
    const char *distance, *bearing, *reverse;
  } rows[] = {
      {"defaults, miles", Unit::Miles, DefaultLine(), "4121.978", "83.547", "263.547"},
      {"defaults, kilometres", Unit::Kilometres, DefaultLine(), "6633.693", "83.547", "263.547"},
      {"defaults, nautical miles", Unit::NauticalMiles, DefaultLine(), "3581.929", "83.547", "263.547"},
      {"identical points", Unit::Kilometres, {20, 30, 20, 30}, "0.000", "0.000", "180.000"},
      // GeographicLib's rhumb line on the same sphere: 787147.421 m.
      {"along a parallel, eastward", Unit::Kilometres, {45, 0, 45, 10}, "787.147", "90.000", "270.000"},
      {"along a parallel, westward", Unit::Kilometres, {45, 10, 45, 0}, "787.147", "-90.000", "90.000"},
      {"equator, no fold", Unit::Kilometres, {0, 0, 0, 100}, "11131.946", "90.000", "270.000"},
      {"equator, folded across the 180th meridian",
       Unit::Kilometres,
       {0, 170, 0, -170},
       "2226.389",
       "90.000",
       "270.000"},
      {"north-westward", Unit::Kilometres, {10, 20, 20, -30}, "5482.705", "-78.285", "101.715"},
      {"both at the north pole", Unit::Kilometres, {90, 0, 90, 0}, "0.000", "0.000", "180.000"},
      {"metres", Unit::Metres, {0, 0, 0, 100}, "11131945.589", "90.000", "270.000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto& l = row.line;
    const RhumbLine r = RhumbDistance(row.unit, l.lat1, l.lon1, l.lat2, l.lon2);
    EXPECT_EQ(F3(r.distance), row.distance);
    EXPECT_EQ(F3(ToDegrees(r.bearing)), row.bearing);
    // The way back, within one turn: -78.285 - 180 = -258.285, and a turn added gives 101.715.
    EXPECT_EQ(F3(ToDegrees(RaiseToPositiveTurn(r.bearing - Pi))), row.reverse);
  }
}

using VincentyDirectTest = NoFault;

// On the equator the geodesic is a circle with the major axis as radius, so that axis times 120
// degrees in radians must end at longitude 120. The first row starts ten seconds south of
// DefaultLine and takes a mile of 1609.344 m, so it doesn't retrace the inverse table's line.
TEST_F(VincentyDirectTest, Figures) {
  struct Row {
    const char* name;
    long double lat1, lon1, bearing, distanceM;
    // Compared as they come, without taking off turns: the 360 expected over the north pole is not
    // interchangeable with 0.
    long double lat2, lon2, backAzimuth;  // degrees
  } rows[] = {
      {"second tab's defaults", Deg("40:40:1"), Deg("73:56:38W"), 53.3267L, 3937.945L * 1609.344L, 47.373241L,
       8.509610L, 296.106533L},
      {"north-east from the origin", 0, 0, 45, 100000, 0.639472L, 0.635231L, 225.003545L},
      {"a third of the equator", 0, 0, 90, VincentyMajorAxisM * ToRadians(120.0L), 0, 120, 270},
      {"due north", 0, 0, 0, 1000000, 9.042944L, 0, 180},
      // End latitude from GeographicLib; ends heading due south.
      {"over the north pole", 80, 0, 0, 2000000, 82.0924063L, 180, 360},
      // From a pole, along the meridian that the bearing names (GeographicLib's
      // ends): the reduced latitude's sine and cosine there come from its
      // tangent, shared with the rest of the formulae.
      {"from the north pole", 90, 0, 180, 1000000, 81.0462328L, 0, 0},
      {"from the south pole", -90, 30, 45, 2500000, -67.6062429L, 75, 180},
      {"no distance", 30, 40, -170, 0, 30, 40, 10},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto end = VincentyDirect(ToRadians(row.lat1), ToRadians(row.lon1), ToRadians(row.bearing), row.distanceM);
    // Must stop the test, because end is dereferenced next and an empty optional has nothing to
    // read.
    ASSERT_TRUE(end.has_value());
    // 5e-7 degree is half a unit in the sixth decimal, about 6 cm on the ground.
    EXPECT_NEAR(static_cast<double>(ToDegrees(end->lat2)), static_cast<double>(row.lat2), 5e-7);
    EXPECT_NEAR(static_cast<double>(ToDegrees(end->lon2)), static_cast<double>(row.lon2), 5e-7);
    EXPECT_NEAR(static_cast<double>(ToDegrees(end->backAzimuth)), static_cast<double>(row.backAzimuth), 5e-7);
  }
}

using RhumbDestinationTest = NoFault;

// The sphere has a radius of 6378135 m. At 60 N the parallel has half of it, so 1000 km due east
// turns 1000000 / 3189067.5 = 0.3135713 rad, or 17.966311 degrees. Two turns from longitude 10
// must come back as 730.
TEST_F(RhumbDestinationTest, Figures) {
  struct Row {
    const char* name;
    long double lat1, lon1, bearing, distanceM;
    long double lat2, lon2;  // degrees
  } rows[] = {
      {"second tab's defaults", Deg("40:40:1"), Deg("73:56:38W"), 53.3267L, 3937.945L * 1609.344L, 74.668961L,
       20.490014L},
      {"south-eastward", 40, -74, 135, 1000000, 33.647950L, -66.056067L},
      {"due east", 60, 0, 90, 1000000, 60, 17.966311L},
      {"due north", 10, 20, 0, 1000000, 18.983156L, 20},
      {"no distance", -35, 150, 77, 0, -35, 150},
      {"two turns along the equator, not folded", 0, 10, 90, 4 * Pi * 6378135.0L, 0, 730},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const GeoPoint end =
        RhumbDestination(ToRadians(row.lat1), ToRadians(row.lon1), ToRadians(row.bearing), row.distanceM);
    EXPECT_NEAR(static_cast<double>(ToDegrees(end.lat)), static_cast<double>(row.lat2), 5e-7);
    EXPECT_NEAR(static_cast<double>(ToDegrees(end.lon)), static_cast<double>(row.lon2), 5e-7);
  }
}

TEST(RaiseToPositiveTurn, AddsWholeTurnsWhileNegative) {
  // The rule written out, one turn at a time. EXPECT_EQ below wants the same value to the last
  // bit, including the rounding of about a thousand additions, so a shortcut by fmod could fail
  // here.
  const auto plainLoop = [](long double x) {
    while (x < 0.0L) x += TwoPi;
    return x;
  };
  for (const long double x : {-0.1L, -Pi, -TwoPi, -7.5L, -1000.0L * TwoPi - 0.3L}) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_EQ(RaiseToPositiveTurn(x), plainLoop(x));
  }
  EXPECT_EQ(RaiseToPositiveTurn(TwoPi), TwoPi);  // 2 pi or more is left alone
  EXPECT_EQ(RaiseToPositiveTurn(10.0L), 10.0L);
}

TEST(RaiseToPositiveTurn, EndsForHugeNegativeBearings) {
  // At -1e30 neighbouring long doubles lie far more than 2 pi apart, so adding a turn changes
  // nothing and the plain loop would never end.
  for (const long double x : {-1e6L * TwoPi, -1e30L, -1e4000L}) {
    SCOPED_TRACE(static_cast<double>(x));
    const long double b = RaiseToPositiveTurn(x);
    EXPECT_GE(b, 0.0L);
    EXPECT_LT(b, TwoPi);
  }
}

TEST(IntPower, RepeatsTheLow32BitsOfTheExponentWithWrapAround) {
  // Multiplies as unsigned, where overflow wraps modulo 2^64; in signed arithmetic it would be
  // undefined. A count of 0 or below leaves 1.
  const auto repeated = [](std::int64_t base, std::int32_t count) {
    std::uint64_t r = 1;
    for (std::int32_t i = 0; i < count; ++i) r *= static_cast<std::uint64_t>(base);
    return static_cast<std::int64_t>(r);
  };
  EXPECT_EQ(IntPower(10, 0), 1);
  EXPECT_EQ(IntPower(10, 1), 10);
  EXPECT_EQ(IntPower(10, 2), 100);
  EXPECT_EQ(IntPower(10, -1), 1);
  // 2^63 is one more than the largest std::int64_t and wraps to the smallest.
  EXPECT_EQ(IntPower(2, 63), INT64_MIN);
  EXPECT_EQ(IntPower(3, 100), repeated(3, 100));
  EXPECT_EQ(IntPower(-7, 45), repeated(-7, 45));
  EXPECT_EQ(IntPower(2, 0x100000003LL), 8);   // only the low 32 bits count
  EXPECT_EQ(IntPower(2, 0x80000000LL), 1);    // low 32 bits negative
  EXPECT_EQ(IntPower(10, 0x100000000LL), 1);  // low 32 bits zero
}

}  // namespace
}  // namespace brenvik
