#include "angles/angle_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace brenvik {
namespace {

// Windows-1252 degree sign and acute accent, as the window hands them over.
const std::string Deg(1, DegreeSign);
const std::string Min(1, MinuteSign);

struct Accepted {
  std::string text;
  long double degrees;
};

const Accepted kAccepted[] = {
    {"40:40:11N", 40.669722L},
    {"73:56:38W", -73.943889L},
    {"47:22:00N", 47.366667L},
    {"8:32 :00E", 8.533333L},
    {"40:40:1", 40.666944L},
    {"53.3267", 53.3267L},
    {"47, 14, 24.5", 47.240139L},
    {"37 14 24.5", 37.240139L},
    {"74.625", 74.625L},
    {"-33.5", -33.5L},
    {"S33 30", -33.5L},
    {"33 30 S", -33.5L},
    {"40n", 40.0L},
    {"40" + Deg + "30" + Min + "15" + Min + Min, 40.504167L},
    {"40" + Deg + " 30" + Min + " 15.00" + Min + Min, 40.504167L},
    {"1 2 3 4", 1.034167L},
    {"40  30", 40.5L},
    {"+40 30", 40.5L},
    {"40:-30", 39.5L},
    {"\t 40N\r\n", 40.0L},       // blanks and control characters trimmed at both ends
    {"w73;56;38", -73.943889L},  // lower-case marker in front, semicolons
    {"1.5E2", 150.0L},
    {"40 .5", 40.008333L},       // digits may be missing before the point...
    {"40 30. 5.", 40.501389L},   // ...or after it
    {"40 .", 40.0L},             // a point alone reads as 0
    {"40\"30\"15", 40.504167L},  // a second mark before any degree separator ends the degrees...
    {"30'15", 30.25L},           // ...and so does a minute mark
    {"1e-5000", 0.0L},           // underflow is a fine zero
};

TEST(ParseAngleText, AcceptsEveryFormOfTheHelpText) {
  for (const auto& row : kAccepted) {
    SCOPED_TRACE(row.text);
    const AngleParse parsed = ParseAngleText(row.text);
    ASSERT_TRUE(parsed.ok) << parsed.message;
    EXPECT_NEAR(static_cast<double>(parsed.degrees), static_cast<double>(row.degrees), 5e-7);
    EXPECT_TRUE(parsed.message.empty());
  }
}

TEST(ParseAngleText, DecimalCommaChangesNothingForTextsWithoutComma) {
  for (const auto& row : kAccepted) {
    if (row.text.find(',') != std::string::npos) continue;
    SCOPED_TRACE(row.text);
    const AngleParse parsed = ParseAngleText(row.text, ',');
    ASSERT_TRUE(parsed.ok) << parsed.message;
    EXPECT_EQ(parsed.degrees, ParseAngleText(row.text, '.').degrees);
  }
}

TEST(ParseAngleText, SumsMinutesDegreesSecondsInThatOrderThenSigns) {
  const long double expected = -(38.0L / 60.0L + 73.0L + 11.5L / 3600.0L);
  EXPECT_EQ(ParseAngleText("W73 38 11.5").degrees, expected);
}

struct Rejected {
  std::string text;
  char decimalSeparator;
  std::string field;  // named in the message
};

const Rejected kRejected[] = {
    {"40:4x:11N", '.', "minutes"},
    {"S 33 30", '.', "degrees"},  // the blank after the marker ends an empty degrees field
    {"- 40" + Deg + " 30" + Min + " 15.00" + Min + Min, '.', "degrees"},
    {"-40S", '.', "degrees"},    // only the leading marker goes
    {"40N30", '.', "degrees"},   // a marker inside the text is an ordinary character
    {"40 30+", '.', "minutes"},  // a trailing "+" is no marker
    {"40" + Deg + "30" + Deg + "15", '.', "minutes"},
    {"", '.', "degrees"},
    {" \t ", '.', "degrees"},
    {"N", '.', "degrees"},
    {"-", '.', "degrees"},
    {"40 30 x", '.', "seconds"},
    {"x 30 y", '.', "degrees"},  // the first bad field is the only one named
    {"40 1.2.3", '.', "minutes"},
    {"40 5e+", '.', "minutes"},  // an exponent needs a digit
    {"40 +", '.', "minutes"},    // a sign with nothing behind it
    {"1e5000", '.', "degrees"},  // beyond the range of long double
    {"40 30 " + std::string(5000, '9'), '.', "seconds"},
    {"40\x81", '.', "degrees"},  // no separator set holds a byte outside the code page
    {"47, 14, 24.5", ',', "degrees"},
    {"74,625", ',', "degrees"},
};

TEST(ParseAngleText, RejectsBadFieldsNamingTheFirstAndQuotingTheText) {
  for (const auto& row : kRejected) {
    SCOPED_TRACE(row.text);
    const AngleParse parsed = ParseAngleText(row.text, row.decimalSeparator);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.degrees, 0.0L);
    EXPECT_EQ(parsed.message, "Invalid character in " + row.field + " field in string " + row.text);
  }
}

TEST(ParseAngleText, QuotesTheTextAsReceivedUntrimmed) {
  EXPECT_EQ(ParseAngleText("  40:4x:11N ").message, "Invalid character in minutes field in string   40:4x:11N ");
}

TEST(ParseAngleText, DecimalPointStaysAPointWithDecimalComma) {
  const AngleParse parsed = ParseAngleText("74.625", ',');
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.degrees, 74.625L);
}

TEST(ParseDecimalNumber, FollowsTheFieldGrammar) {
  struct Row {
    const char* text;
    bool ok;
    long double value;
  } rows[] = {
      {"5.", true, 5.0L}, {".5", true, 0.5L},      {".", true, 0.0L},    {"-0.25", true, -0.25L},
      {"+7", true, 7.0L}, {"1.5E2", true, 150.0L}, {"2e-1", true, 0.2L}, {"2E+01", true, 20.0L},
      {"", false, 0},     {"+", false, 0},         {"-", false, 0},      {"1,5", false, 0},
      {"5-", false, 0},   {"0x10", false, 0},      {"inf", false, 0},    {"nan", false, 0},
      {"1e", false, 0},   {"1e+", false, 0},       {" 1", false, 0},     {"1e99999", false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto value = ParseDecimalNumber(row.text);
    ASSERT_EQ(value.has_value(), row.ok);
    if (row.ok) {
      EXPECT_EQ(*value, row.value);
    }
  }
}

// A batch reads a number box strictly: what the window reads as 0 or
// trims silently is refused there, and nothing else changes.
TEST(ParseNumberText, StrictReadingRefusesWhatTheWindowReadsSilently) {
  struct Row {
    const char* name;
    std::string text;
    std::optional<long double> window, strict;
  } rows[] = {
      {"plain", "12.5", 12.5L, 12.5L},
      {"blanks and a tab at the ends", " \t12.5 \xA0", 12.5L, 12.5L},
      {"a lone point, a missing value", ".", 0.0L, std::nullopt},
      {"a sign and a point", "-.", -0.0L, std::nullopt},
      {"an exponent without digits before it", ".e5", 0.0L, std::nullopt},
      {"a control character at an end", "12\x01", 12.0L, std::nullopt},
      {"a control character first",
       "\x1b"
       "12",
       12.0L, std::nullopt},
      {"delete at an end", "12\x7F", std::nullopt, std::nullopt},
      {"a lone sign", "+", std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParseNumberText(row.text, '.', NumberReading::Window), row.window);
    EXPECT_EQ(ParseNumberText(row.text, '.', NumberReading::Strict), row.strict);
  }
}

// A coordinate field without a digit reads 0 and says so, for the doubt.
TEST(ParseAngleText, MarksAFieldWithoutADigit) {
  for (const char* text : {".", "+.", "N.", ".e5", "40:.", "40 30 .", "40:e1"}) {
    SCOPED_TRACE(text);
    const AngleParse parsed = ParseAngleText(text);
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.digitless);
  }
  for (const char* text : {"0", "40:0", ".5", "5.", "40 30 0.", "1e1"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseAngleText(text).digitless);
  }
}

// Returns 1 to `maxDigits` random digits with a point among them, at the end
// or nowhere.
std::string RandomDigits(std::mt19937_64& random, int maxDigits) {
  const int digits = 1 + static_cast<int>(random() % static_cast<unsigned>(maxDigits));
  const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2));
  std::string text;
  for (int d = 0; d < digits; ++d) {
    if (d == point) text += '.';
    text += static_cast<char>('0' + random() % 10);
  }
  if (point == digits) text += '.';
  return text;
}

// Plain decimal degrees take a quicker road than the splitting: the same
// value to the bit as the same degrees with minutes and seconds of 0.
TEST(ParseAngleText, PlainDegreesAreTheSplittingsToTheBit) {
  std::mt19937_64 random(9);
  for (int i = 0; i < 100000; ++i) {
    std::string text = random() % 3 == 0 ? "-" : (random() % 5 == 0 ? "+" : "");
    if (random() % 7 == 0) text += random() % 2 == 0 ? "-+" : "+";
    text += RandomDigits(random, 14);
    SCOPED_TRACE(text);
    const AngleParse quick = ParseAngleText(text);
    std::string unsigned_text = text;
    std::string sign;
    if (!unsigned_text.empty() && unsigned_text.front() == '-') {
      sign = "-";
      unsigned_text.erase(0, 1);
    }
    const AngleParse split = ParseAngleText(sign + unsigned_text + " 0 0");
    ASSERT_EQ(quick.ok, split.ok);
    if (!quick.ok) continue;
    ASSERT_EQ(quick.degrees, split.degrees);
    ASSERT_EQ(std::signbit(quick.degrees), std::signbit(split.degrees));
    ASSERT_EQ(quick.marker, split.marker);
  }
  EXPECT_EQ(ParseAngleText("-0").degrees, 0.0L);
  EXPECT_TRUE(std::signbit(ParseAngleText("-0").degrees));
  EXPECT_EQ(ParseAngleText("--5").degrees, 5.0L);  // the marker, then a field of "-5": the splitting's answer
}

// Plain decimals take a quicker road than strtold: it must end at the same bit.
TEST(ParseDecimalNumber, PlainDecimalsAreStrtoldsToTheBit) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 200000; ++i) {
    // Up to 20 digits: beyond the quick road too.
    const std::string text = (random() % 4 == 0 ? "-" : "") + RandomDigits(random, 20);
    SCOPED_TRACE(text);
    const auto value = ParseDecimalNumber(text);
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(*value, std::strtold(text.c_str(), nullptr));
  }
}

// Any text of a few signs, digits, points, exponents and stray bytes (a
// blank, a zero byte, a degree sign, a byte beyond ASCII next to the digits'
// codes) reads as the grammar and strtold say: a plain decimal's quick road
// reads eight digits a step, and must neither take a text that is no number
// nor end at another bit.
// Whether `text` is all of [+-]?[0-9]*(\.[0-9]*)?([eE][+-]?[0-9]+)? (by
// hand: <regex> trips GCC's maybe-uninitialized warning under the sanitizers).
bool InNumberGrammar(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits();
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

TEST(ParseDecimalNumber, RandomTextsAreTheGrammarsAndStrtoldsToTheBit) {
  static const char Alphabet[] = "0123456789012345678901234567890123456789...+-eE /:\0\xB0\xB9";
  std::mt19937_64 random(21);
  int numbers = 0;
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    const std::size_t length = random() % 26;
    for (std::size_t c = 0; c < length; ++c) text += Alphabet[random() % (sizeof Alphabet - 1)];
    // Half of them plain decimals of up to 24 digits, a sign in front of some.
    if (i % 2 == 0)
      text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }), text.end());
    if (i % 2 == 0 && !text.empty()) text.insert(random() % (text.size() + 1), 1, '.');
    if (i % 2 == 0 && random() % 3 == 0) text.insert(0, 1, random() % 2 == 0 ? '-' : '+');
    SCOPED_TRACE(::testing::PrintToString(text));
    const auto value = ParseDecimalNumber(text);
    if (!InNumberGrammar(text) || text.empty() || text == "+" || text == "-") {
      ASSERT_FALSE(value.has_value());
      continue;
    }
    // No digit before the exponent: a zero of the text's sign.
    const bool digitless = text.substr(0, text.find_first_of("eE")).find_first_of("0123456789") == std::string::npos;
    const long double expected = digitless ? (text[0] == '-' ? -0.0L : 0.0L) : std::strtold(text.c_str(), nullptr);
    if (std::isinf(expected)) {  // beyond the range
      ASSERT_FALSE(value.has_value());
      continue;
    }
    ASSERT_TRUE(value.has_value());
    ++numbers;
    ASSERT_EQ(*value, expected);
    ASSERT_EQ(std::signbit(*value), std::signbit(expected));
  }
  EXPECT_GT(numbers, 100000);
}

}  // namespace
}  // namespace brenvik
