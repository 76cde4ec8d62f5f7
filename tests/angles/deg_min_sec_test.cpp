#include "angles/deg_min_sec.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "angles/angle_text.hpp"

namespace brenvik {
namespace {

// Writes a layout with "°" and "´" as the Windows-1252 bytes the formatter makes.
std::string Cp1252(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\xC2\xB0") == 0) {
      out += DegreeSign;
      ++i;
    } else if (text.compare(i, 2, "\xC2\xB4") == 0) {
      out += MinuteSign;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST(FormatDegMinSec, LaysOutDegreesMinutesSeconds) {
  struct Row {
    long double degrees;
    int precision;
    const char* text;
  } rows[] = {
      {47.373240545L, 0, " 47° 22´    24´´"},
      {40.6669444L, 0, " 40° 40´     1´´"},
      {-73.9438889L, 0, "-73° 56´    38´´"},
      {0.0L, 0, "  0°  0´     0´´"},
      {-0.0L, 0, "  0°  0´     0´´"},
      {-0.25L, 0, "-  0° 15´     0´´"},
      {-0.0001L, 0, "-  0°  0´     0´´"},
      {-12.5L, 0, "-12° 30´     0´´"},
      {-12.0L, 0, "-12°  0´     0´´"},
      {-100.5L, 0, "-100° 30´     0´´"},
      {0.99999L, 0, "  1°  0´     0´´"},
      {-0.99999L, 0, " -1°  0´     0´´"},
      {10.9999983L, 0, " 11°  0´     0´´"},
      {179.9999L, 0, "180°  0´     0´´"},
      {359.9999L, 0, "360°  0´     0´´"},
      {0.9997L, 0, "  0° 59´    59´´"},
      {0.9997222L, 0, "  0° 59´    59´´"},  // exactly at the threshold: not stepped
      {10.3499986L, 0, " 10° 21´     0´´"},
      {10.3499167L, 0, " 10° 20´    60´´"},  // seconds below 59.99 round up to 60
      {0.9997L, 2, "  0° 59´ 58.92´´"},
      {0.9997L, 4, "  0° 59´ 58.9200´´"},
      {47.373240545L, 2, " 47° 22´ 23.67´´"},
      {-33.8688L, 3, "-33° 52´ 7.680´´"},
      {5000000000.5L, 0, "5000000000° 30´     0´´"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FormatDegMinSec(row.precision, row.degrees), Cp1252(row.text));
  }
}

TEST(FormatDegMinSec, SecondsTakeTheDecimalSeparator) {
  EXPECT_EQ(FormatDegMinSec(2, 47.373240545L, ','), Cp1252(" 47° 22´ 23,67´´"));
}

// The text of the added tabs, single-spaced with its hemisphere letter; an
// angle shown as nought takes the positive letter (the sphere's equator at
// -1e-16 was "0° 0´ 0´´ S").
TEST(FormatDegMinSec, TextTakesItsHemisphereFromWhatItShows) {
  const struct Row {
    long double degrees;
    int precision;
    const char* text;
  } rows[] = {
      {47.373240545L, 0, "47\u00B0 22\u00B4 24\u00B4\u00B4 N"}, {-73.9438889L, 0, "73\u00B0 56\u00B4 38\u00B4\u00B4 S"},
      {-1e-16L, 0, "0\u00B0 0\u00B4 0\u00B4\u00B4 N"},          {-0.0L, 2, "0\u00B0 0\u00B4 0.00\u00B4\u00B4 N"},
      {-0.0001L, 0, "0\u00B0 0\u00B4 0\u00B4\u00B4 N"},  // 0.36 seconds: nought whole seconds
      {-0.0001L, 2, "0\u00B0 0\u00B4 0.36\u00B4\u00B4 S"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FormatDegMinSecText(row.degrees, row.precision, 'N', 'S'), row.text);
  }
}

TEST(FormatDegMinSec, WholeDegreesBeyondInt64RaiseInvalid) {
  std::feclearexcept(FE_ALL_EXCEPT);
  (void)FormatDegMinSec(0, 1e30L);
  EXPECT_TRUE(std::fetestexcept(FE_INVALID));
}

}  // namespace
}  // namespace brenvik
