#include "angles/angle_reading.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include "angles/angle_range.hpp"
#include "angles/fixed_text.hpp"

namespace brenvik {

namespace {

// The doubt of a hemisphere letter `m` in a field of `axis`, or None.
FieldReason LetterDoubt(char m, Axis axis) {
  switch (axis) {
    case Axis::Latitude:
      return m == 'E' ? FieldReason::EastInLatitude : m == 'W' ? FieldReason::WestInLatitude : FieldReason::None;
    case Axis::Longitude:
      return m == 'N' ? FieldReason::NorthInLongitude : m == 'S' ? FieldReason::SouthInLongitude : FieldReason::None;
    case Axis::Bearing:
      return m == 'N'   ? FieldReason::NorthInBearing
             : m == 'S' ? FieldReason::SouthInBearing
             : m == 'E' ? FieldReason::EastInBearing
             : m == 'W' ? FieldReason::WestInBearing
                        : FieldReason::None;
  }
  return FieldReason::None;
}

// Calls `f` with each doubt of a parsed text, in the order of the warnings,
// until it returns false.
template <typename F>
void ForEachDoubt(const AngleParse& parsed, Axis axis, F&& f) {
  const FieldReason letter = LetterDoubt(parsed.marker, axis);
  const std::pair<bool, FieldReason> doubts[] = {
      {axis == Axis::Latitude && !IsLatitude(parsed.degrees), FieldReason::BeyondPole},
      {std::fabs(parsed.minutes) >= 60.0L, FieldReason::MinutesOf60},
      {std::fabs(parsed.seconds) >= 60.0L, FieldReason::SecondsOf60},
      {std::signbit(parsed.minutes), FieldReason::NegativeMinutes},
      {std::signbit(parsed.seconds), FieldReason::NegativeSeconds},
      {letter != FieldReason::None, letter},
      {parsed.droppedFields > 0, FieldReason::NumbersDropped},
      {parsed.controlAtEnds, FieldReason::ControlCharacter},
      {parsed.digitless, FieldReason::NoDigit},
  };
  for (const auto& [holds, doubt] : doubts)
    if (holds && !f(doubt)) return;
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

FieldReason FirstDoubt(const AngleParse& parsed, Axis axis) {
  FieldReason first = FieldReason::None;
  ForEachDoubt(parsed, axis, [&](FieldReason doubt) {
    first = doubt;
    return false;
  });
  return first;
}

bool IsDoubtfulReading(const AngleParse& parsed, Axis axis) { return FirstDoubt(parsed, axis) != FieldReason::None; }

AngleReading DescribeReading(const AngleParse& parsed, Axis axis, char decimalSeparator) {
  const long double value = parsed.degrees;
  AngleReading reading;
  if (axis == Axis::Bearing) {
    reading.degrees = (value < 0 ? "-" : "") + ReadingMagnitude(std::fabs(value), axis, decimalSeparator) + "\xC2\xB0";
  } else {
    reading.degrees = ReadingMagnitude(std::fabs(value), axis, decimalSeparator) + "\xC2\xB0 ";
    reading.degrees += axis == Axis::Latitude ? (value < 0 ? 'S' : 'N') : (value < 0 ? 'W' : 'E');
  }
  ForEachDoubt(parsed, axis, [&](FieldReason doubt) {
    reading.warnings.emplace_back(FieldReasonText(doubt));
    return true;
  });
  reading.doubtful = !reading.warnings.empty();
  if (parsed.exponent) reading.warnings.push_back("a number with an exponent");
  return reading;
}

}  // namespace brenvik
