// Why a field's text was refused, or read in doubt: the first thing the
// field reader (ReadField) found wrong with it, from one table of words and
// texts for every front end. The doubts' texts are the warnings a user
// reads after a doubtful angle ("beyond ±90°, past a pole"); the refusals'
// are the parser's and the number kinds' messages without the text quoted.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace brenvik {

enum class FieldReason {
  None,        // the value stands without doubt (or a floating-point fault, said by the outcome)
  NotText,     // no text at all: a front end's cell that holds none (Python's None, a NaN)
  NotUtf8,     // a UTF-8 text that is not valid UTF-8
  BadDegrees,  // the parser's refusals: the field that did not read
  BadMinutes,
  BadSeconds,
  BadNumber,  // the number kinds' refusals, their one message each
  BadDistance,
  BadStrictDistance,
  BadSpeed,
  // The doubts of an angle that read, in the order of its warnings.
  BeyondPole,
  MinutesOf60,
  SecondsOf60,
  NegativeMinutes,
  NegativeSeconds,
  EastInLatitude,
  WestInLatitude,
  NorthInLongitude,
  SouthInLongitude,
  NorthInBearing,
  SouthInBearing,
  EastInBearing,
  WestInBearing,
  NumbersDropped,
  ControlCharacter,
  NoDigit,
};

struct FieldReasonInfo {
  FieldReason reason;
  std::string_view word;  // its name in Python's brenvik.REASONS: "past_a_pole"
  std::string_view text;  // what a user reads (UTF-8)
};

// Every reason once, in the enum's order: its word and its text.
inline constexpr FieldReasonInfo FieldReasons[] = {
    {FieldReason::None, "", "ok"},
    {FieldReason::NotText, "not_text", "not a text"},
    {FieldReason::NotUtf8, "not_utf8", "not valid UTF-8 text"},
    {FieldReason::BadDegrees, "bad_degrees", "Invalid character in degrees field"},
    {FieldReason::BadMinutes, "bad_minutes", "Invalid character in minutes field"},
    {FieldReason::BadSeconds, "bad_seconds", "Invalid character in seconds field"},
    {FieldReason::BadNumber, "bad_number", "not a number"},
    {FieldReason::BadDistance, "bad_distance", "Distance must be a valid number greater than 0"},
    {FieldReason::BadStrictDistance, "bad_strict_distance",
     "Distance must be a valid number greater than 0 (at least 1e-9; digits without control characters)"},
    {FieldReason::BadSpeed, "bad_speed_text", "a speed is a number, 0 or more"},
    {FieldReason::BeyondPole, "past_a_pole", "beyond \u00B190\u00B0, past a pole"},
    {FieldReason::MinutesOf60, "minutes_of_60", "minutes of 60 or more"},
    {FieldReason::SecondsOf60, "seconds_of_60", "seconds of 60 or more"},
    {FieldReason::NegativeMinutes, "negative_minutes", "negative minutes"},
    {FieldReason::NegativeSeconds, "negative_seconds", "negative seconds"},
    {FieldReason::EastInLatitude, "east_in_latitude", "the longitude letter E in a latitude"},
    {FieldReason::WestInLatitude, "west_in_latitude", "the longitude letter W in a latitude"},
    {FieldReason::NorthInLongitude, "north_in_longitude", "the latitude letter N in a longitude"},
    {FieldReason::SouthInLongitude, "south_in_longitude", "the latitude letter S in a longitude"},
    {FieldReason::NorthInBearing, "north_in_bearing", "the hemisphere letter N in a bearing"},
    {FieldReason::SouthInBearing, "south_in_bearing", "the hemisphere letter S in a bearing"},
    {FieldReason::EastInBearing, "east_in_bearing", "the hemisphere letter E in a bearing"},
    {FieldReason::WestInBearing, "west_in_bearing", "the hemisphere letter W in a bearing"},
    {FieldReason::NumbersDropped, "numbers_dropped", "numbers after the third, not read"},
    {FieldReason::ControlCharacter, "control_character", "a control character at an end"},
    {FieldReason::NoDigit, "no_digit", "a number without a digit"},
};

constexpr bool FieldReasonsInOrder() {
  for (std::size_t i = 0; i < std::size(FieldReasons); ++i)
    if (static_cast<std::size_t>(FieldReasons[i].reason) != i) return false;
  return std::size(FieldReasons) == static_cast<std::size_t>(FieldReason::NoDigit) + 1;
}
static_assert(FieldReasonsInOrder(), "FieldReasons holds one row a reason, in the enum's order");

// Returns the reason's text: "ok", "Invalid character in minutes field",
// "beyond ±90°, past a pole", ...
constexpr std::string_view FieldReasonText(FieldReason reason) {
  return FieldReasons[static_cast<std::size_t>(reason)].text;
}

}  // namespace brenvik
