// Coordinate and bearing text: latitudes, longitudes and bearings as the user
// types them, in decimal degrees ("74.625", "-33.5") or as degrees, minutes
// and seconds ("40:40:11N", "37 14 24.5", "40°30´15´´"), with a hemisphere
// letter or a minus sign at either end.
//
// Texts are 8-bit Windows-1252 bytes: the window converts its Unicode text to
// that code page before parsing, and any character outside the code page
// arrives as a byte that no separator set holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "angles/field_reason.hpp"
#include "numeric/fp_fault.hpp"

namespace brenvik {

// The degree sign, U+00B0 (code 176 in Windows-1252): ends the degrees field.
inline constexpr char DegreeSign = '\xB0';
// The acute accent, U+00B4 (code 180): marks minutes, doubled for seconds.
inline constexpr char MinuteSign = '\xB4';

// The outcome of ParseAngleText.
struct AngleParse {
  bool ok = false;
  // Signed decimal degrees on success; 0 on failure.
  long double degrees = 0.0L;
  // On failure, the text of the message box that names the bad field and
  // quotes the whole text, for example
  // "Invalid character in minutes field in string 40:4x:11N". When the
  // fields, each a number in range, add up beyond the range
  // ("1.18e4932:1e4932"), ok is false, `fault` is FpFault::Overflow and the
  // message is its text, "Floating point overflow": a fault, which the
  // window reports as it reports any fault, not as a format error.
  std::string message;
  // On failure without a fault, the field that did not read: BadDegrees,
  // BadMinutes or BadSeconds.
  FieldReason refused = FieldReason::None;
  FpFault fault = FpFault::None;
  // How the text was read, for telling the user (on success): the hemisphere
  // marker taken off, upper-cased ('\0' for none), the minutes and seconds
  // fields' values, and whether any field had an exponent.
  char marker = '\0';
  long double minutes = 0.0L, seconds = 0.0L;
  bool exponent = false;
  int droppedFields = 0;       // numbers after the third, not read ("1 2 3 4" drops one)
  bool controlAtEnds = false;  // a control character (below code 32, not a tab) was trimmed off an end
  // A number field without a digit before its exponent (".", "+.", ".e5"),
  // read as 0: the mark of a missing value in some statistics programs.
  bool digitless = false;
};

// Parses one coordinate or bearing text into signed decimal degrees. Tests no
// range: 95 is a valid latitude and 400 a valid bearing.
//
// `decimalSeparator` is the user's locale's: when it is ",", the comma stops
// being a field separator (so "47, 14, 24.5" then fails). Inside a number only
// "." is a decimal point, whatever the locale.
//
// Accepted, with their results:
//   "40:40:11N" 40.669722   "73:56:38W" -73.943889  "8:32 :00E" 8.533333
//   "53.3267" 53.3267       "47, 14, 24.5" 47.240139 "-33.5" -33.5
//   "S33 30" -33.5          "33 30 S" -33.5          "40n" 40
//   "1 2 3 4" 1.034167 (fields after the third are dropped)
//   "+40 30" 40.5           "40:-30" 39.5 (a sign inside a field is the field's)
// Rejected:
//   "" "N" "-"              empty degrees field
//   "S 33 30" "- 40 30"     the blank after the marker ends an empty degrees field
//   "-40S" "40N30"          only one marker, and only at an end
//   "40 30+"                a trailing "+" is no marker
//   "40°30°15"              the second degree sign ends nothing
//   "1e5000"                beyond the range of long double
// Refused with a fault:
//   "1.18e4932:1e4932"      each field in range, their sum not
// The fault is reported here and not left in the floating-point flags.
AngleParse ParseAngleText(std::string_view text, char decimalSeparator = '.');

// Converts one field of a coordinate text: an optional sign, digits, an
// optional "." with digits (digits may be missing on either side; a lone "."
// reads 0), an optional exponent ("E" or "e", optional sign, at least one
// digit), and nothing more. Returns nothing for any other text, for an empty
// text, a lone sign, or a number beyond the range of long double.
std::optional<long double> ParseDecimalNumber(std::string_view field);

// Converts the commonest numbers, a sign ("+" or "-") or none, then 1 to 19
// digits with at most one "." among them ("-29.200618272", "5.", ".5"), to
// the value ParseDecimalNumber gives them, to the bit, without strtold;
// nothing for any other text (blanks, an exponent, more digits), which
// ParseDecimalNumber reads the long way. The quick road of every reader.
std::optional<long double> QuickDecimal(std::string_view field);

// How a box's text is read: as the window reads it, or strictly, as a batch
// of records is read, where a text that most likely does not say what its
// writer meant is refused rather than read as something. ReadField reads
// every kind of field by it: a doubtful angle stands in the window's
// reading, with its warnings, and is refused in the strict one.
enum class NumberReading {
  Window,  // blanks and control characters at both ends dropped; "." reads 0
  // Blanks (and tabs) at both ends dropped; refused: a control character
  // anywhere (codes below 32 but the tab, and 127), a number without a
  // digit before its exponent (".", "+.", ".e5").
  Strict,
};

// Reads a number box's text (Windows-1252 bytes) of any sign by `reading`:
// blanks (code 32, the no-break space) and control characters at both ends
// dropped, the rest a number as ParseDecimalNumber reads it with
// `decimalSeparator` as its point (with another separator than "." a "." is
// refused, not taken for grouping). Returns nothing for any other text. The
// one reader of plain numbers: distances (ParseDistanceText), speeds,
// fractions.
std::optional<long double> ParseNumberText(std::string_view text, char decimalSeparator = '.',
                                           NumberReading reading = NumberReading::Window);

}  // namespace brenvik
