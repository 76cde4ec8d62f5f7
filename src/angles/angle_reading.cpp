#include "angles/angle_reading.hpp"

#include <cmath>
#include <cstdio>

#include "angles/angle_range.hpp"
#include "angles/fixed_text.hpp"

namespace brenvik {

namespace {

// What a text reads as that its writer hardly meant.
enum class Doubt {
  BeyondPole,
  MinutesOf60,
  SecondsOf60,
  NegativeMinutes,
  NegativeSeconds,
  OtherAxisLetter,
  LetterInBearing,
  NumbersDropped,
  ControlCharacter
};

// Calls `f` with each doubt of a parsed text, in the order of the warnings.
template <typename F>
void ForEachDoubt(const AngleParse& parsed, Axis axis, F&& f) {
  const char m = parsed.marker;
  if (axis == Axis::Latitude && !IsLatitude(parsed.degrees)) f(Doubt::BeyondPole);
  if (std::fabs(parsed.minutes) >= 60.0L) f(Doubt::MinutesOf60);
  if (std::fabs(parsed.seconds) >= 60.0L) f(Doubt::SecondsOf60);
  if (std::signbit(parsed.minutes)) f(Doubt::NegativeMinutes);
  if (std::signbit(parsed.seconds)) f(Doubt::NegativeSeconds);
  if ((axis == Axis::Latitude && (m == 'E' || m == 'W')) || (axis == Axis::Longitude && (m == 'N' || m == 'S')))
    f(Doubt::OtherAxisLetter);
  if (axis == Axis::Bearing && (m == 'N' || m == 'S' || m == 'E' || m == 'W')) f(Doubt::LetterInBearing);
  if (parsed.droppedFields > 0) f(Doubt::NumbersDropped);
  if (parsed.controlAtEnds) f(Doubt::ControlCharacter);
}

std::string WarningText(Doubt doubt, char marker) {
  switch (doubt) {
    case Doubt::BeyondPole:
      return "beyond \xC2\xB1"
             "90\xC2\xB0, past a pole";
    case Doubt::MinutesOf60: return "minutes of 60 or more";
    case Doubt::SecondsOf60: return "seconds of 60 or more";
    case Doubt::NegativeMinutes: return "negative minutes";
    case Doubt::NegativeSeconds: return "negative seconds";
    case Doubt::OtherAxisLetter:
      return marker == 'E' || marker == 'W' ? std::string("the longitude letter ") + marker + " in a latitude"
                                            : std::string("the latitude letter ") + marker + " in a longitude";
    case Doubt::LetterInBearing: return std::string("the hemisphere letter ") + marker + " in a bearing";
    case Doubt::NumbersDropped: return "numbers after the third, not read";
    case Doubt::ControlCharacter: return "a control character at an end";
  }
  return {};
}

// Returns the magnitude of degrees as a reading shows them: six decimals;
// as many more as it takes for a latitude beyond 90 not to read as 90
// (90.0000001 showed "90.000000"); with an exponent from 1e15 on (1e400
// was written in 400 digits).
std::string ReadingMagnitude(long double magnitude, Axis axis, char decimalSeparator) {
  if (magnitude >= 1e15L) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6Le", magnitude);
    std::string shown(text);
    for (char& c : shown)
      if (c == '.') c = decimalSeparator;
    return shown;
  }
  int decimals = 6;
  if (axis == Axis::Latitude && magnitude > 90.0L)
    while (decimals < 18 && FormatFixed(magnitude, decimals, '.') == FormatFixed(90.0L, decimals, '.')) ++decimals;
  return FormatFixed(magnitude, decimals, decimalSeparator);
}

}  // namespace

bool IsDoubtfulReading(const AngleParse& parsed, Axis axis) {
  bool doubtful = false;
  ForEachDoubt(parsed, axis, [&](Doubt) { doubtful = true; });
  return doubtful;
}

AngleReading DescribeReading(const AngleParse& parsed, Axis axis, char decimalSeparator) {
  const long double value = parsed.degrees;
  AngleReading reading;
  if (axis == Axis::Bearing) {
    reading.degrees = (value < 0 ? "-" : "") + ReadingMagnitude(std::fabs(value), axis, decimalSeparator) + "\xC2\xB0";
  } else {
    reading.degrees = ReadingMagnitude(std::fabs(value), axis, decimalSeparator) + "\xC2\xB0 ";
    reading.degrees += axis == Axis::Latitude ? (value < 0 ? 'S' : 'N') : (value < 0 ? 'W' : 'E');
  }
  ForEachDoubt(parsed, axis, [&](Doubt doubt) { reading.warnings.push_back(WarningText(doubt, parsed.marker)); });
  reading.doubtful = !reading.warnings.empty();
  if (parsed.exponent) reading.warnings.push_back("a number with an exponent");
  return reading;
}

}  // namespace brenvik
