// Reading one input field, for every front end: a latitude, longitude or
// bearing as coordinate text (ParseAngleText), or a plain number, distance or
// speed (ParseNumberText), from the text as typed or written in a file to the
// value, what doubt it leaves, and the message a user reads.
//
// The pipeline it runs, once for every front end: the text to the code page
// of coordinate texts (UTF-8 texts only), the parser, the check for a fault
// of the sum of the fields, the doubts of the reading (DescribeReading), and
// the message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "angles/angle_reading.hpp"
#include "angles/angle_text.hpp"
#include "angles/field_reason.hpp"
#include "angles/input_field.hpp"
#include "geodesy/outcome.hpp"

namespace brenvik {

// What a field holds, which decides how its text reads and what is doubtful.
enum class FieldKind {
  Latitude,   // degrees; beyond ±90° and a letter E or W are doubtful
  Longitude,  // degrees; a letter N or S is doubtful
  Bearing,    // degrees; any hemisphere letter is doubtful
  Number,     // any number
  Distance,   // greater than 0 (read strictly, at least ShortestStrictDistance)
  Speed,      // 0 or more
};

// Returns the kind of the window's box: Latitude #1 and #2 are latitudes,
// Longitude #1 and #2 longitudes, Bearing a bearing.
constexpr FieldKind KindOf(InputField field) {
  switch (field) {
    case InputField::Latitude1:
    case InputField::Latitude2: return FieldKind::Latitude;
    case InputField::Longitude1:
    case InputField::Longitude2: return FieldKind::Longitude;
    case InputField::Bearing: return FieldKind::Bearing;
  }
  return FieldKind::Bearing;
}

// The code of a field's text: UTF-8 (files, the command line, Python's
// strings), or the Windows-1252 bytes that the window's edits are converted
// to once, by the window.
enum class TextCode { Utf8, Cp1252 };

// The shortest distance (in its unit) that a strict reading takes: 1e-400
// is greater than 0 in long double, but no length a route is meant to have;
// it moves no figure of the answer, which reads as a route of 0.
inline constexpr long double ShortestStrictDistance = 1e-9L;

// The message for a distance that a reading refuses.
inline constexpr char DistanceError[] = "Distance must be a valid number greater than 0";
// The same, read strictly.
inline constexpr char StrictDistanceError[] =
    "Distance must be a valid number greater than 0 (at least 1e-9; digits without control characters)";

// The message for a speed that a reading refuses; a batch's status says it
// after the box's name ("Format error in speed1: a speed is ...").
inline constexpr char SpeedError[] = "a speed is a number, 0 or more";

// The message for a plain number that a reading refuses.
inline constexpr char NumberError[] = "not a number";

// The number kinds' messages are their reasons' texts.
static_assert(FieldReasonText(FieldReason::BadDistance) == DistanceError &&
              FieldReasonText(FieldReason::BadStrictDistance) == StrictDistanceError &&
              FieldReasonText(FieldReason::BadSpeed) == SpeedError &&
              FieldReasonText(FieldReason::BadNumber) == NumberError);

// A field read.
struct FieldRead {
  FieldKind kind = FieldKind::Number;
  // The value stands: read, and either not doubtful or read leniently
  // (NumberReading::Window).
  bool ok = false;
  // What the text reads as: degrees (signed, not folded) or the number.
  // Nothing when it does not read; present but refused (ok false) when a
  // strict reading finds it doubtful.
  std::optional<long double> value;
  // Ok, or the floating-point fault of a coordinate text whose fields, each
  // a number in range, add up beyond the range ("1.18e4932:1e4932"): no
  // value then, and the message is the fault's text.
  Outcome outcome = Outcome::Ok;
  // The text most likely does not say what its writer meant (an angle's
  // warnings but the exponent's): refused when read strictly, read with a
  // warning leniently.
  bool doubtful = false;
  // What a user reads, in UTF-8, without the box's name; empty when the
  // value stands without doubt. Refused: the parser's message ("Invalid
  // character in minutes field in string 40:4x:11N"), "not valid UTF-8
  // text", the fault's text, or the number kind's one message
  // (DistanceError or StrictDistanceError, SpeedError, NumberError) for any
  // text it refuses. Doubtful: the warnings and the reading, "beyond ±90°,
  // past a pole (reads 95.000000° N)".
  std::string message;
  // Why the text was refused or read in doubt, the first thing found (a
  // fixed text, where the message may quote the text): the parser's field
  // that did not read, NotUtf8, the number kind's refusal (BadDistance,
  // ...), or the first of the doubts (BeyondPole, ...). None when the value
  // stands without doubt, and for a floating-point fault (the outcome).
  FieldReason reason = FieldReason::None;
  // Angles: how the text was parsed (DescribeField describes it); nothing
  // for a number, or for a UTF-8 text that is not valid UTF-8.
  std::optional<AngleParse> angle;
  char decimalSeparator = '.';
};

// Reads one field's text of `kind` in the notation of `decimalSeparator`
// (the user's locale's, "." or ","; see ParseAngleText and ParseNumberText),
// by `reading`: NumberReading::Window reads as the window does (a doubtful
// angle stands, with its warnings), NumberReading::Strict as a batch of
// records is read by default (a doubtful angle is refused; a number field
// refuses control characters and a number without a digit). `code` says
// what the text is in; a UTF-8 text that is not valid UTF-8 is refused.
FieldRead ReadField(std::string_view text, FieldKind kind, char decimalSeparator = '.',
                    NumberReading reading = NumberReading::Window, TextCode code = TextCode::Utf8);

// Reads a field of `kind` whose text is a plain decimal, a sign or none,
// then 1 to 19 digits with at most one "." among them ("-29.200618272",
// "11388212.04"), and whose value stands without doubt: the value of
// ReadField(text, kind, '.', reading), to the bit. Nothing for any other
// text, and for one that ReadField refuses or doubts (a latitude beyond
// ±90°, a distance of 0 or below the strict reading's shortest, a negative
// speed): ReadField then says why. The quick road of files of records,
// nearly all of whose fields are such texts: it makes no message, no parse
// and no code-page check.
std::optional<long double> ReadPlainField(std::string_view text, FieldKind kind, NumberReading reading);

// Returns how an angle field that read (`read.value` present) reads: its
// degrees with the hemisphere letter and every warning, the exponent's
// included, as DescribeReading gives them.
AngleReading DescribeField(const FieldRead& read);

// Returns the message of a field that was refused or read in doubt, with the
// box's `name`, as a record's status and a file's errors say it:
//   "Format error in Latitude #1: Invalid character in degrees field in
//   string 4x" (the message cut after 160 characters, "..." marking the cut)
//   "Distance must be a valid number greater than 0" (a distance's message
//   names its box itself)
//   "Latitude #1: beyond ±90°, past a pole (reads 95.000000° N)" (doubtful)
// Empty for a field that stands without doubt.
std::string NamedFieldMessage(const FieldRead& read, std::string_view name);

// Reads the end-point command's distance text (Windows-1252 bytes) as
// ReadField reads a FieldKind::Distance: blanks and control characters (code
// 32 and below, and the no-break space) at both ends are dropped; the number
// is digits with `decimalSeparator` as its point and an optional exponent,
// as ParseDecimalNumber reads them; with a separator other than "." a "." is
// refused, not taken for grouping. Returns nothing for any other text, and
// for a number that is not greater than 0. Read NumberReading::Strict (a
// batch's records), a control character anywhere, a number without a digit
// and a distance shorter than ShortestStrictDistance are refused too.
std::optional<long double> ParseDistanceText(std::string_view text, char decimalSeparator = '.',
                                             NumberReading reading = NumberReading::Window);

}  // namespace brenvik
