#include "angles/angle_text.hpp"

#include <locale.h>
#include <cerrno>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace brenvik {
namespace {

// Membership of the three separator sets, one bit each, by character code.
enum : unsigned char { EndsDegrees = 1, EndsMinSec = 2, SkipAfterDegrees = 4 };

struct SeparatorSets {
  unsigned char bits[256] = {};

  explicit SeparatorSets(char decimalSeparator) {
    set(' ', EndsDegrees | EndsMinSec | SkipAfterDegrees);
    set('"', EndsMinSec | SkipAfterDegrees);
    set('\'', EndsMinSec);
    set(':', EndsDegrees | EndsMinSec | SkipAfterDegrees);
    set(';', EndsDegrees | EndsMinSec | SkipAfterDegrees);
    set(DegreeSign, EndsDegrees | SkipAfterDegrees);
    set(MinuteSign, EndsMinSec | SkipAfterDegrees);
    // With a decimal comma the comma belongs to numbers, so it ends no field
    // (and then fails the number conversion, which takes "." only).
    if (decimalSeparator != ',') set(',', EndsDegrees | EndsMinSec | SkipAfterDegrees);
  }
  void set(char c, int flags) { bits[static_cast<unsigned char>(c)] = static_cast<unsigned char>(flags); }
  bool has(char c, unsigned char flag) const { return (bits[static_cast<unsigned char>(c)] & flag) != 0; }
};

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsMarker(char c) {
  switch (UpperAscii(c)) {
    case '-':
    case 'E':
    case 'N':
    case 'S':
    case 'W': return true;
    default: return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtold in the "C" locale: the number grammar is fixed, whatever the user's
// locale (the window's toolkit sets the process locale from the environment).
long double StrToLongDoubleC(const char* text, char** end) {
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  return strtold_l(text, end, cLocale);
}

// Converts a field named `name`; on failure sets the result's message to
// the box text that quotes `wholeText`, the text as ParseAngleText received
// it, and its reason to `refused`.
std::optional<long double> ParseNumberField(std::string_view field, std::string_view name, FieldReason refused,
                                            std::string_view wholeText, AngleParse& result) {
  if (auto value = ParseDecimalNumber(field)) return value;
  result.message = "Invalid character in ";
  result.message += name;
  result.message += " field in string ";
  result.message += wholeText;
  result.refused = refused;
  return std::nullopt;
}

}  // namespace

// At most 19 digits and no exponent: their digits make an integer
// m < 10^19 < 2^64 and 10^k (k < 20) is exact in long double (5^19 < 2^64),
// so m / 10^k is one correctly rounded division: strtold's result to the bit.
std::optional<long double> QuickDecimal(std::string_view field) {
  static constexpr long double Scale[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                          1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
  const char* p = field.data();
  const char* const end = p + field.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // The whole digits, then the decimals, each in a loop of its own: one
  // loop that looked for the point at every byte took 20 instructions a
  // digit. m wraps past 19 digits, which are refused below.
  std::uint64_t m = 0;
  const auto digits = [&] {
    const char* const from = p;
    for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) m = m * 10 + d;
    return p - from;
  };
  std::ptrdiff_t count = digits(), decimals = 0;
  if (p != end && *p == '.') {
    ++p;
    decimals = digits();
    count += decimals;
  }
  if (p != end || count == 0 || count > 19) return std::nullopt;
  const long double value = static_cast<long double>(m) / Scale[decimals];
  return negative ? -value : value;
}

std::optional<long double> ParseDecimalNumber(std::string_view field) {
  // What the quick road takes (sign, digits, one point) is in the grammar.
  if (const auto quick = QuickDecimal(field)) return *quick;
  std::size_t i = 0;
  const auto n = field.size();
  const auto digitsFrom = [&](std::size_t from) {
    while (i < n && IsDigit(field[i])) ++i;
    return i - from;
  };

  bool negative = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  std::size_t mantissaDigits = digitsFrom(i);
  if (i < n && field[i] == '.') {
    ++i;
    mantissaDigits += digitsFrom(i);
  }
  if (i < n && (field[i] == 'E' || field[i] == 'e')) {
    ++i;
    if (i < n && (field[i] == '+' || field[i] == '-')) ++i;
    if (digitsFrom(i) == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // No digit at all: "." reads as zero; an empty text or a lone sign is no number.
  if (mantissaDigits == 0) {
    if (field.empty() || field == "+" || field == "-") return std::nullopt;
    return negative ? -0.0L : 0.0L;
  }

  const std::string text(field);
  char* end = nullptr;
  errno = 0;
  // A number beyond the range is a bad field, not a fault of a computation:
  // the conversion leaves the floating-point flags as it found them.
  std::fexcept_t flags{};
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  const long double value = StrToLongDoubleC(text.c_str(), &end);
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  // The grammar above is a subset of strtold's; out of range means overflow
  // here (an underflow to zero or a denormal is a fine value).
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

namespace {

// True when the number field has no digit before its exponent.
bool Digitless(std::string_view field) {
  for (const char c : field) {
    if (IsDigit(c)) return false;
    if (c == 'e' || c == 'E') return true;
  }
  return true;
}

}  // namespace

std::optional<long double> ParseNumberText(std::string_view text, char decimalSeparator, NumberReading reading) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32 || c == '\xA0'; };
  const auto control = [](char c) { return (static_cast<unsigned char>(c) < 32 && c != '\t') || c == '\x7F'; };
  if (reading == NumberReading::Strict)
    for (const char c : text)
      if (control(c)) return std::nullopt;
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (reading == NumberReading::Strict && Digitless(text)) return std::nullopt;
  if (decimalSeparator == '.') return ParseDecimalNumber(text);
  std::string number(text);
  if (number.find('.') != std::string::npos) return std::nullopt;
  for (char& c : number)
    if (c == decimalSeparator) c = '.';
  return ParseDecimalNumber(number);
}

namespace {

// Reads plain decimal degrees ("40.669722", "-73.9", "+8.5"), the commonest
// text of all, without the splitting, into `result`; false, and `result`
// untouched, for any other text. The value is the splitting's to the bit:
// with minutes and seconds 0 the sum (0 / 60 + degrees + 0 / 3600) is the
// degrees (never -0 here), and the sign of a leading "-" marker multiplies
// it. (It filled a parse of its own, which the caller then copied, its
// string and all, for every plain number read.)
bool QuickPlainDegrees(std::string_view trimmed, AngleParse& result) {
  std::string_view number = trimmed;
  char marker = '\0';
  if (!number.empty() && number.front() == '-') {
    marker = '-';
    number.remove_prefix(1);
  }
  // The quick road takes a sign, digits and one point, the commonest text;
  // past it, only digits and points with a digit among them are plain
  // degrees here (more than 19 digits, or a second point, which fails).
  if (!number.empty() && number.front() == '-') return false;  // "--5": the splitting's
  auto value = QuickDecimal(number);
  if (!value) {
    std::size_t i = !number.empty() && number.front() == '+' ? 1 : 0;
    bool digit = false;
    for (; i < number.size(); ++i) {
      if (IsDigit(number[i]))
        digit = true;
      else if (number[i] != '.')
        return false;
    }
    if (!digit) return false;
    value = ParseDecimalNumber(number);
  }
  if (!value) return false;
  result.ok = true;
  result.degrees = marker == '-' ? *value * -1.0L : *value;
  result.marker = marker;
  return true;
}

}  // namespace

// The texts of the minutes and seconds fields that a text does not give.
constexpr const char* DefaultMinutes = "0";
constexpr const char* DefaultSeconds = "0.0";

namespace {

// Takes the hemisphere marker off the front of `s`, or else off its back,
// and returns it upper-cased; '\0' when neither end is one.
char TakeMarker(std::string& s) {
  if (s.empty()) return '\0';
  std::size_t markerAt = std::string::npos;
  if (IsMarker(s.front()))
    markerAt = 0;
  else if (IsMarker(s.back()))
    markerAt = s.size() - 1;
  if (markerAt == std::string::npos) return '\0';
  const char marker = UpperAscii(s[markerAt]);
  s.erase(markerAt, 1);
  return marker;
}

}  // namespace

AngleParse ParseAngleText(std::string_view text, char decimalSeparator) {
  // The sets depend on nothing but whether the separator is a comma: both
  // are made once, and each call takes the one for its separator.
  static const SeparatorSets withComma('.'), withoutComma(',');
  const SeparatorSets& sets = decimalSeparator == ',' ? withoutComma : withComma;
  std::string_view degreesField = "0", minutesField = DefaultMinutes, secondsField = DefaultSeconds;
  int sign = 1;

  std::string_view trimmed = text;
  while (!trimmed.empty() && IsBlankOrControl(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && IsBlankOrControl(trimmed.back())) trimmed.remove_suffix(1);
  bool controlAtEnds = false;
  for (const std::string_view end :
       {text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data())),
        text.substr(static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size())})
    for (const char c : end) controlAtEnds = controlAtEnds || (c != ' ' && c != '\t');
  // Every answer is this one object, built in the caller's place.
  AngleParse result;
  if (QuickPlainDegrees(trimmed, result)) {
    result.controlAtEnds = controlAtEnds;
    return result;
  }

  // One hemisphere marker at most, first end first. Blanks behind a leading
  // marker stay: "S 33 30" gets an empty degrees field.
  std::string s(trimmed);
  const char marker = TakeMarker(s);
  if (marker == '-' || marker == 'S' || marker == 'W') sign = -1;
  s += ':';  // so the last field always ends at a separator

  // Splitting. `rest` is what is left of s; taking a field and its separator
  // off the front of s is advancing `rest`.
  std::string_view rest = s;
  int fieldCounter = 0;
  std::size_t p = 0;
  while (p < rest.size()) {
    const char c = rest[p++];
    if (fieldCounter == 0 && sets.has(c, EndsDegrees)) {
      degreesField = rest.substr(0, p - 1);
      rest.remove_prefix(p);
      while (!rest.empty() && sets.has(rest.front(), SkipAfterDegrees)) rest.remove_prefix(1);
      fieldCounter = 1;
      p = 0;
    } else if (sets.has(c, EndsMinSec)) {
      const std::string_view field = rest.substr(0, p - 1);
      // A minute or second mark before any degree separator ("30'15") ends
      // the degrees: the text before it is never silently lost.
      if (fieldCounter == 0)
        degreesField = field;
      else if (fieldCounter == 1)
        minutesField = field;
      else if (fieldCounter == 2)
        secondsField = field;
      rest.remove_prefix(p);
      while (!rest.empty() && sets.has(rest.front(), EndsMinSec)) rest.remove_prefix(1);
      ++fieldCounter;
      p = 0;
    }
  }

  const auto degrees = ParseNumberField(degreesField, "degrees", FieldReason::BadDegrees, text, result);
  if (!degrees) return result;
  // The default fields ("0", "0.0") read as 0 without converting them.
  const auto defaultOr = [&](std::string_view field, const char* fallback, std::string_view name, FieldReason refused) {
    return field.data() == fallback ? std::optional<long double>(0.0L)
                                    : ParseNumberField(field, name, refused, text, result);
  };
  const auto minutes = defaultOr(minutesField, DefaultMinutes, "minutes", FieldReason::BadMinutes);
  if (!minutes) return result;
  const auto seconds = defaultOr(secondsField, DefaultSeconds, "seconds", FieldReason::BadSeconds);
  if (!seconds) return result;

  const auto [sum, fault] = CheckFpFaults(
      [&] { return (*minutes / 60.0L + *degrees + *seconds / 3600.0L) * static_cast<long double>(sign); });
  if (fault != FpFault::None) {
    result.fault = fault;
    result.message = FpFaultText(fault);
    return result;
  }
  result.ok = true;
  result.degrees = sum;
  result.marker = marker;
  result.minutes = *minutes;
  result.seconds = *seconds;
  result.droppedFields = fieldCounter > 3 ? fieldCounter - 3 : 0;
  result.controlAtEnds = controlAtEnds;
  for (const std::string_view field : {degreesField, minutesField, secondsField}) {
    for (const char c : field) result.exponent = result.exponent || c == 'e' || c == 'E';
    result.digitless = result.digitless || Digitless(field);
  }
  return result;
}

}  // namespace brenvik
