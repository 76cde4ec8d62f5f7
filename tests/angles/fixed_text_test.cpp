#include "angles/fixed_text.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

namespace brenvik {
namespace {

std::string Printf(long double value, int decimals) {
  // Room for the 4933 whole digits of the largest long double and 200 decimals.
  static char text[5200];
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

// Returns a random long double of any sign and of magnitude from 2^-140 to
// 2^70 (tiny, whole, huge beyond 2^64), its significand random to the last
// bit; a tenth of them have their low bits cleared, so that a figure's last
// decimal often ends exactly on a half.
long double RandomBinary(std::mt19937_64& random) {
  const auto significand = static_cast<long double>(random() | (1ULL << 63));
  const int exponent = static_cast<int>(random() % 211) - 203;
  long double value = std::ldexp(significand, exponent);
  if (random() % 10 == 0) value = std::ldexp(std::round(std::ldexp(value, 8)), -8);
  return random() % 2 == 0 ? -value : value;
}

// The quick integer road covers 0 to 19 decimals below 2^64 and hands the
// rest (exact ties, huge numbers, more decimals) to the exact conversion:
// every value and every decimals count must read as printf writes it.
TEST(FormatFixed, EveryDecimalsCountAgreesWithPrintfOnRandomBinaries) {
  std::setlocale(LC_NUMERIC, "C");
  std::mt19937_64 random(11);
  for (int decimals = 0; decimals <= 30; ++decimals) {
    SCOPED_TRACE(decimals);
    for (int i = 0; i < 2000; ++i) {
      const long double value = RandomBinary(random);
      // An odd multiple of 2^-(decimals + 1) lies exactly on a half of the
      // last decimal: a tie, decided as printf decides it.
      const long double tie = std::ldexp(static_cast<long double>(2 * (random() % 1000000) + 1), -(decimals + 1));
      for (const long double v : {value, tie, -tie, std::nextafter(tie, 0.0L), std::nextafter(tie, 1e30L)}) {
        ASSERT_EQ(FormatFixed(v, decimals, '.'), Printf(v, decimals)) << static_cast<double>(v);
      }
    }
  }
  for (const long double v : {0.0L, -0.0L, 0x1p-16445L, -0x1p-16400L, 0x1p-128L, 0x1p-129L, 0x1p-127L, 0x1p63L, 0x1p64L,
                              0x1p64L - 1.0L, -0x1p64L, 1.8e19L, 1e4932L, -1e-4932L}) {
    for (int decimals = 0; decimals <= MaxFixedDecimals; ++decimals) {
      SCOPED_TRACE(decimals);
      ASSERT_EQ(FormatFixed(v, decimals, '.'), Printf(v, decimals)) << static_cast<double>(v);
    }
  }
}

// The figures that the columns show are FormatFixed's text, a minus on
// zeros taken off, a whole turn read as 0 and a longitude of 180 as -180.
TEST(FormatFixed, FiguresAreFormatFixedsTextOnRandomBinaries) {
  std::setlocale(LC_NUMERIC, "C");
  std::mt19937_64 random(12);
  const auto noMinusZero = [](std::string text) {
    if (text.front() == '-' && text.find_first_not_of("-0.,") == std::string::npos) text.erase(0, 1);
    return text;
  };
  for (int i = 0; i < 40000; ++i) {
    const int decimals = static_cast<int>(random() % 22);
    SCOPED_TRACE(decimals);
    // Near the ends of the ranges, near zero, and anywhere.
    const long double near[] = {360.0L, 180.0L, -180.0L, 0.0L};
    const long double value =
        random() % 2 == 0 ? near[random() % 4] + RandomBinary(random) * 0x1p-40L : RandomBinary(random);
    const std::string figure = noMinusZero(Printf(value, decimals));
    ASSERT_EQ(FormatFixedNoMinusZero(value, decimals, '.'), figure) << static_cast<double>(value);
    const bool turn = figure.compare(0, 3, "360") == 0 && (figure.size() == 3 || figure[3] == '.');
    ASSERT_EQ(FormatBearing(value, decimals, '.'), turn ? Printf(0.0L, decimals) : figure);
    if (value >= -180.0L && value < 180.0L) {
      const bool half = figure.compare(0, 3, "180") == 0 && (figure.size() == 3 || figure[3] == '.');
      ASSERT_EQ(FormatLongitude(value, decimals, '.'), half ? "-" + figure : figure);
    }
    // A figure made in place keeps its text when it is copied (its bytes go with it).
    std::optional<FixedText> copied;
    copied = LongitudeFigure(value, decimals, '.');
    const FixedText copy = *copied;
    copied = BearingFigure(value, decimals, '.');
    ASSERT_EQ(copy.View(), FormatLongitude(value, decimals, '.'));
    ASSERT_EQ(copied->View(), FormatBearing(value, decimals, '.'));
    std::string comma = figure;
    if (const auto point = comma.find('.'); point != std::string::npos) comma[point] = ',';
    ASSERT_EQ(FormatFixedNoMinusZero(value, decimals, ','), comma);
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
