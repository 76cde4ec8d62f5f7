// The folds of angles at their boundaries: the ends of each range, minus
// zero, a hair either side of a turn, and the largest long double.
#include "angles/angle_range.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numeric/fp_fault.hpp"

namespace brenvik {
namespace {

// So small that 360 less this rounds back to exactly 360 in a long double. A bearing made by
// adding a turn to -Hair would land on 360, outside the half-open range, so the table expects 0
// there, while the longitude keeps -Hair itself.
constexpr long double Hair = 1e-30L;
constexpr long double Huge = std::numeric_limits<long double>::max();  // about 1.19e4932

TEST(AngleRange, FoldsAtTheBoundaries) {
  struct Row {
    const char* name;
    long double in, longitude, bearing;
  } rows[] = {
      {"zero", 0.0L, 0.0L, 0.0L},
      {"minus zero", -0.0L, 0.0L, 0.0L},
      {"180 is the western edge", 180.0L, -180.0L, 180.0L},
      {"-180 stays", -180.0L, -180.0L, 180.0L},
      {"a hair below 180", 180.0L - 1e-15L, 180.0L - 1e-15L, 180.0L - 1e-15L},
      {"360", 360.0L, 0.0L, 0.0L},
      {"-360", -360.0L, 0.0L, 0.0L},
      {"a hair short of a turn", 360.0L - 1e-15L, (360.0L - 1e-15L) - 360.0L, 360.0L - 1e-15L},
      {"a hair below zero", -Hair, -Hair, 0.0L},
      {"540", 540.0L, -180.0L, 180.0L},
      {"-190", -190.0L, 170.0L, 170.0L},
      {"1e4932, folded exactly", 1e4932L, std::remainder(1e4932L, 360.0L), std::fmod(1e4932L, 360.0L)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const long double lon = LongitudeDeg(row.in), bearing = BearingDeg(row.in);
    EXPECT_EQ(lon, row.longitude);
    EXPECT_EQ(bearing, row.bearing);
    // EXPECT_EQ takes -0 and 0 as equal, so the sign of a zero needs its own check. A longitude
    // may be negative, so its sign counts only at 0; a bearing may carry no sign at all.
    EXPECT_FALSE(std::signbit(lon) && lon == 0.0L);
    EXPECT_FALSE(std::signbit(bearing));
    EXPECT_TRUE(lon >= -180.0L && lon < 180.0L);
    EXPECT_TRUE(bearing >= 0.0L && bearing < 360.0L);
  }
}

// The quick roads of the remainder of a turn give std::remainder's answer to
// the bit, its sign of zero too, at the edges of each road and on random
// angles of every size.
TEST(AngleRange, RemainderOfATurnIsTheLibrarysToTheBit) {
  // Half turns are ties, where the remainder takes the even quotient: 180 is 0.5 turns and stays
  // 180, 540 is 1.5 turns, goes to 2 and gives -180, and 900 is 2.5 turns, goes to 2 and gives
  // 180.
  std::vector<long double> angles = {0.0L,   -0.0L,   180.0L, -180.0L, 540.0L, -540.0L, 360.0L, -360.0L,
                                     720.0L, -720.0L, 900.0L, Hair,    -Hair,  Huge,    -Huge,  1e-4940L};
  for (const long double edge : {180.0L, 540.0L, 360.0L})
    for (const long double sign : {1.0L, -1.0L}) {
      // The long doubles right next to each edge, one towards zero and one away from it.
      angles.push_back(sign * std::nextafter(edge, 0.0L));
      angles.push_back(sign * std::nextafter(edge, 1e9L));
    }
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> power(-40, 40);
  for (int i = 0; i < 200000; ++i) {
    // A double has only 53 bits of precision, so a second, tiny term is added to fill the lower
    // bits of the long double.
    const long double x = static_cast<long double>(unit(random)) * std::ldexp(1.0L, power(random)) +
                          static_cast<long double>(unit(random)) * 1e-12L;
    angles.push_back(x * 600.0L);
  }
  for (const long double x : angles) {
    const long double quick = RemainderOfTurnDeg(x), library = std::remainder(x, 360.0L);
    // Ten bytes hold the x87 value; the rest of the variable is padding that may differ between
    // equal numbers. Comparing bytes also tells -0 from 0.
    ASSERT_EQ(std::memcmp(&quick, &library, 10), 0) << static_cast<double>(x);
  }
}

// The turn is the difference folded to half a turn either way: -170 less 170 is -340, which folds
// to 20. Both signs of a half turn are expected, each as the plain difference gives it.
TEST(AngleRange, TurnsBetweenLongitudes) {
  struct Row {
    const char* name;
    long double to, from, turn;
  } rows[] = {
      {"east across the antimeridian", -170.0L, 170.0L, 20.0L},
      {"west across it", 170.0L, -170.0L, -20.0L},
      {"half a turn east, as given", 180.0L, 0.0L, 180.0L},
      {"half a turn west, as given", -180.0L, 0.0L, -180.0L},
      {"half a turn back west", 0.0L, 180.0L, -180.0L},
      {"half a turn east across the seam", 190.0L, 10.0L, 180.0L},
      {"the same meridian named twice", 180.0L, -180.0L, 0.0L},
      {"huge longitudes keep their fraction", Huge, Huge - 0.0L, 0.0L},
      {"1e4932 from 0", 1e4932L, 0.0L, std::remainder(1e4932L, 360.0L)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto checked = CheckFpFaults([&] { return LongitudeTurnDeg(row.to, row.from); });
    EXPECT_EQ(checked.value, row.turn);
    EXPECT_EQ(checked.fault, FpFault::None);  // no overflow from the difference of two huge values
  }
}

TEST(AngleRange, LatitudesOnTheEarth) {
  EXPECT_TRUE(IsLatitude(90.0L));
  EXPECT_TRUE(IsLatitude(-90.0L));
  // Long doubles near 90 lie about 7e-18 apart, so this is a value of its own; a double would
  // round it back to 90.
  EXPECT_FALSE(IsLatitude(90.0L + 1e-15L));
  EXPECT_FALSE(IsLatitude(std::numeric_limits<long double>::quiet_NaN()));
  EXPECT_FALSE(IsLatitude(-std::numeric_limits<long double>::infinity()));
}

}  // namespace
}  // namespace brenvik
