// Feeds arbitrary bytes to the coordinate parser and its result to the
// degrees-minutes-seconds formatter. Either may reject, but neither may
// crash or hang; a text that reads is a finite number with no fault, a
// fault (fields that are numbers each but add up beyond the range) is a
// refusal with its own message, and the parser leaves no fault raised in
// the floating-point flags. The field reader, given the same text as every
// kind, both ways and in both codes, gives a value that stands only with
// nothing to say, a message for every refusal or doubt, and never a value
// that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/field_reading.hpp"
#include "numeric/fp_fault.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the decimal separator and the seconds' precision.
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const int precision = (data[0] >> 1) % 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  brenvik::ClearFpFaults();
  brenvik::AngleParse parsed = brenvik::ParseAngleText(text, separator);
  brenvik::Materialize(parsed.degrees);
  if (parsed.ok != parsed.message.empty()) std::abort();
  if (brenvik::RaisedFpFault() != brenvik::FpFault::None) std::abort();
  if (parsed.ok && (parsed.fault != brenvik::FpFault::None || !std::isfinite(parsed.degrees))) std::abort();
  if (parsed.fault != brenvik::FpFault::None && parsed.message != brenvik::FpFaultText(parsed.fault)) std::abort();
  for (const auto kind : {brenvik::FieldKind::Latitude, brenvik::FieldKind::Longitude, brenvik::FieldKind::Bearing,
                          brenvik::FieldKind::Number, brenvik::FieldKind::Distance, brenvik::FieldKind::Speed})
    for (const auto reading : {brenvik::NumberReading::Window, brenvik::NumberReading::Strict})
      for (const auto code : {brenvik::TextCode::Utf8, brenvik::TextCode::Cp1252}) {
        const brenvik::FieldRead read = brenvik::ReadField(text, kind, separator, reading, code);
        if (read.message.empty() != (read.ok && !read.doubtful)) std::abort();
        if (read.ok && !read.value) std::abort();
        if (read.value && !std::isfinite(*read.value)) std::abort();
        if (read.outcome != brenvik::Outcome::Ok && read.value) std::abort();
        if (brenvik::ValidUtf8(read.message) != read.message) std::abort();
      }
  if (!parsed.ok) return 0;

  const std::string shown = brenvik::FormatDegMinSec(precision, parsed.degrees, separator);
  if (shown.find("nan") != std::string::npos || shown.find("inf") != std::string::npos) std::abort();
  return 0;
}
