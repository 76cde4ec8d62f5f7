#include "angles/angle_reading.hpp"

#include <cmath>

#include "angles/fixed_text.hpp"

namespace brenvik {

AngleReading DescribeReading(const AngleParse& parsed, Axis axis, char decimalSeparator) {
  const bool latitude = axis == Axis::Latitude, bearing = axis == Axis::Bearing;
  const long double value = parsed.degrees;
  AngleReading reading;
  reading.degrees = FormatFixed(bearing ? value : std::fabs(value), 6, decimalSeparator) + "\xC2\xB0";
  if (!bearing) reading.degrees += latitude ? (value < 0 ? " S" : " N") : (value < 0 ? " W" : " E");

  if (latitude && std::fabs(value) > 90.0L)
    reading.warnings.push_back(
        "beyond \xC2\xB1"
        "90\xC2\xB0, past a pole");
  if (std::fabs(parsed.minutes) >= 60.0L) reading.warnings.push_back("minutes of 60 or more");
  if (std::fabs(parsed.seconds) >= 60.0L) reading.warnings.push_back("seconds of 60 or more");
  if (std::signbit(parsed.minutes)) reading.warnings.push_back("negative minutes");
  if (std::signbit(parsed.seconds)) reading.warnings.push_back("negative seconds");
  const char m = parsed.marker;
  if (latitude && (m == 'E' || m == 'W'))
    reading.warnings.push_back(std::string("the longitude letter ") + m + " in a latitude");
  if (axis == Axis::Longitude && (m == 'N' || m == 'S'))
    reading.warnings.push_back(std::string("the latitude letter ") + m + " in a longitude");
  if (bearing && (m == 'N' || m == 'S' || m == 'E' || m == 'W'))
    reading.warnings.push_back(std::string("the hemisphere letter ") + m + " in a bearing");
  if (parsed.droppedFields > 0) reading.warnings.push_back("numbers after the third, not read");
  if (parsed.controlAtEnds) reading.warnings.push_back("a control character at an end");
  reading.doubtful = !reading.warnings.empty();
  if (parsed.exponent) reading.warnings.push_back("a number with an exponent");
  return reading;
}

}  // namespace brenvik
