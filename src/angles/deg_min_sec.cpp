#include "angles/deg_min_sec.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>

#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/fixed_text.hpp"

namespace brenvik {
namespace {

// A fraction of a degree above this counts as a whole degree (a little below
// 3599/3600, about one second of arc short of the next degree).
constexpr long double WholeDegreeThreshold = 0.9997222L;
// Seconds at or above this count as a whole minute.
constexpr long double WholeMinuteSeconds = 59.99L;

// Truncates toward zero into a 64-bit integer, as the processor's integer
// store does: a value out of range raises the invalid-operation flag.
std::int64_t TruncToInt64(long double value) {
  const long double whole = std::trunc(value);
  if (!(whole >= -0x1p63L && whole < 0x1p63L)) {
    std::feraiseexcept(FE_INVALID);
    return INT64_MIN;
  }
  return static_cast<std::int64_t>(whole);
}

}  // namespace

std::string FormatDegMinSec(int precision, long double degrees, char decimalSeparator) {
  std::int64_t wholeDegrees = TruncToInt64(degrees);
  const long double fraction = std::fabs(degrees - std::trunc(degrees));

  long double minutes = 0.0L;
  if (fraction <= WholeDegreeThreshold) {
    minutes = fraction * 60.0L;
  } else if (wholeDegrees != INT64_MIN && wholeDegrees != INT64_MAX) {
    wholeDegrees += degrees >= 0.0L ? 1 : -1;
  }
  long double seconds = (minutes - std::trunc(minutes)) * 60.0L;
  minutes = std::trunc(minutes);
  if (seconds >= WholeMinuteSeconds) {
    seconds = 0.0L;
    minutes += 1.0L;
  }

  std::string text;
  if (degrees < 0.0L && wholeDegrees == 0) text += '-';
  text += PadLeft(std::to_string(wholeDegrees), 3);
  text += DegreeSign;
  text += ' ';
  text += PadLeft(std::to_string(static_cast<int>(minutes)), 2);
  text += MinuteSign;
  text += ' ';
  text += PadLeft(FormatFixed(seconds, precision, decimalSeparator), 5);
  text += MinuteSign;
  text += MinuteSign;
  return text;
}

std::string FormatWholeSeconds(long double degrees, char positive, char negative) {
  const char hemisphere = degrees < 0.0L ? negative : positive;
  const long double totalSeconds = std::round(std::fabs(degrees) * 3600.0L);
  const long double wholeDegrees = std::floor(totalSeconds / 3600.0L);
  const long double rest = totalSeconds - wholeDegrees * 3600.0L;
  const long double minutes = std::floor(rest / 60.0L);
  const long double seconds = rest - minutes * 60.0L;
  return FormatFixed(wholeDegrees, 0, '.') + "\xC2\xB0" + FormatFixed(minutes, 0, '.') + "'" +
         FormatFixed(seconds, 0, '.') + "\"" + hemisphere;
}

std::string FormatDegMinSecText(long double degrees, int precision, char positive, char negative) {
  const bool letters = positive != '\0';
  const std::string text = Cp1252ToUtf8(FormatDegMinSec(precision, letters ? std::fabs(degrees) : degrees));
  std::string single;
  for (const char c : text)
    if (c != ' ' || (!single.empty() && single.back() != ' ' && single.back() != '-')) single += c;
  while (!single.empty() && single.back() == ' ') single.pop_back();
  if (letters) {
    // An angle shown as nought has no side: -1e-16, which the sphere's
    // arithmetic makes of the equator, was "0° 0´ 0´´ S".
    const bool nought = single.find_first_of("123456789") == std::string::npos;
    single += ' ';
    single += degrees < 0 && !nought ? negative : positive;
  }
  return single;
}

std::string FormatDmsRounded(long double degrees, int precision, char positive, char negative) {
  long double scale = 1.0L;
  for (int i = 0; i < precision; ++i) scale *= 10.0L;
  // Counted in units of the last decimal shown, so that one rounding decides
  // every carry.
  const long double units = std::round(std::fabs(degrees) * 3600.0L * scale);
  const long double perMinute = 60.0L * scale;
  const long double perDegree = 3600.0L * scale;
  const long double wholeDegrees = std::floor(units / perDegree);
  const long double rest = units - wholeDegrees * perDegree;
  const long double minutes = std::floor(rest / perMinute);
  const long double seconds = (rest - minutes * perMinute) / scale;
  std::string text;
  const bool letters = positive != '\0';
  if (!letters && degrees < 0.0L && units > 0.0L) text += '-';
  text += FormatFixed(wholeDegrees, 0, '.') + "\xC2\xB0 " + FormatFixed(minutes, 0, '.') + "\xC2\xB4 " +
          FormatFixed(seconds, precision, '.') + "\xC2\xB4\xC2\xB4";
  if (letters) {
    text += ' ';
    text += degrees < 0.0L && units > 0.0L ? negative : positive;
  }
  return text;
}

}  // namespace brenvik
