#include "angles/fixed_text.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace brenvik {
namespace {

std::string Printf(long double value, int decimals) {
  char text[256];
  std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
  return text;
}

TEST(FormatFixed, WritesWhatPrintfWrites) {
  std::setlocale(LC_NUMERIC, "C");
  std::mt19937_64 random(1);
  std::uniform_real_distribution<long double> wide(-2e12L, 2e12L), narrow(-400.0L, 400.0L);
  for (int decimals = 0; decimals <= 10; ++decimals) {
    SCOPED_TRACE(decimals);
    const long double scale = std::pow(10.0L, decimals);
    for (int i = 0; i < (decimals == 3 ? 200000 : 20000); ++i) {
      const long double value = i % 2 == 0 ? wide(random) : narrow(random);
      // And the halves between the last digits, where rounding is decided by
      // the exact binary value: 0.0005, 2.0675, ...
      const long double half = (std::floor(value * scale) + 0.5L) / scale;
      for (const long double v : {value, half, std::nextafter(half, 0.0L), std::nextafter(half, 1e30L)}) {
        ASSERT_EQ(FormatFixed(v, decimals, '.'), Printf(v, decimals)) << static_cast<double>(v);
      }
    }
  }
}

TEST(FormatFixed, SignsSeparatorAndOtherPrecisions) {
  EXPECT_EQ(FormatFixed(-0.0L, 3, '.'), "-0.000");
  EXPECT_EQ(FormatFixed(-0.0004L, 3, '.'), "-0.000");
  EXPECT_EQ(FormatFixed(3928.3354L, 3, ','), "3928,335");
  EXPECT_EQ(FormatFixed(1e20L, 3, '.'), "100000000000000000000.000");
  EXPECT_EQ(FormatFixed(59.5L, 0, '.'), "60");
  EXPECT_EQ(FormatFixed(7.68L, 3, ','), "7,680");
  EXPECT_EQ(FormatFixed(2.5L, -1, '.'), "2.500000");  // a negative precision means 6
}

TEST(FormatFixed, NoMinusZeroAndNoWholeTurn) {
  struct Row {
    long double value;
    int decimals;
    char separator;
    const char* figure;
    const char* bearing;
  };
  const Row rows[] = {
      {-0.0L, 3, '.', "0.000", "0.000"},
      {-0.0004L, 3, '.', "0.000", "0.000"},
      {-0.0004L, 3, ',', "0,000", "0,000"},
      {-0.0006L, 3, '.', "-0.001", "-0.001"},  // a figure that shows a digit keeps its sign
      {-0.4L, 0, '.', "0", "0"},
      {359.9999999996L, 9, '.', "360.000000000", "0.000000000"},
      {359.9994L, 3, '.', "359.999", "359.999"},
      {359.9996L, 3, ',', "360,000", "0,000"},
      {180.0L, 3, '.', "180.000", "180.000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<double>(row.value));
    EXPECT_EQ(FormatFixedNoMinusZero(row.value, row.decimals, row.separator), row.figure);
    EXPECT_EQ(FormatBearing(row.value, row.decimals, row.separator), row.bearing);
  }
  // Longitudes stay in [-180, 180) in print too.
  EXPECT_EQ(FormatLongitude(179.9999999996L, 9, '.'), "-180.000000000");
  EXPECT_EQ(FormatLongitude(179.9994L, 3, '.'), "179.999");
  EXPECT_EQ(FormatLongitude(-180.0L, 3, '.'), "-180.000");
  EXPECT_EQ(FormatLongitude(-0.0001L, 3, '.'), "0.000");
  // Any longitude: brought into the range first, then rounded.
  EXPECT_EQ(FormatLongitude(180.0L, 3, '.'), "-180.000");
  EXPECT_EQ(FormatLongitude(-180.0000000001L, 9, '.'), "-180.000000000");
  EXPECT_EQ(FormatLongitude(539.9999999999L, 9, '.'), "-180.000000000");
  EXPECT_EQ(FormatLongitude(-190.5L, 1, '.'), "169.5");
  EXPECT_EQ(FormatLongitude(720.25L, 2, '.'), "0.25");
}

TEST(FormatSignificant, FourFiguresInFixedNotation) {
  EXPECT_EQ(FormatSignificant(0.017234L, 4, '.'), "0.01723");
  EXPECT_EQ(FormatSignificant(-12.3456L, 4, ','), "-12,35");
  EXPECT_EQ(FormatSignificant(12345.6L, 4, '.'), "12346");
  EXPECT_EQ(FormatSignificant(0.0012344L, 4, '.'), "0.001234");
  EXPECT_EQ(FormatSignificant(1.23456e-7L, 4, ','), "1,235e-07");
  EXPECT_EQ(FormatSignificant(-2.6024e-10L, 4, '.'), "-2.602e-10");
  EXPECT_EQ(FormatSignificant(9.99996e-5L, 4, '.'), "1.000e-04");
  EXPECT_EQ(FormatSignificant(9.99996L, 4, '.'), "10.00");
  EXPECT_EQ(FormatSignificant(0.0L, 4, '.'), "0");
}

TEST(PadLeft, RightAlignsWithoutCutting) {
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_EQ(PadLeft("-100", 3), "-100");
}

}  // namespace
}  // namespace brenvik
