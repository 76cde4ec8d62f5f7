// Feeds arbitrary bytes to the coordinate parser and its result to the
// degrees-minutes-seconds formatter. Either may reject, but neither may
// crash, hang, or hand out a NaN or an infinity unless the overflow flag
// says so (fields that are numbers each but add up beyond the range).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "angles/angle_text.hpp"
#include "angles/deg_min_sec.hpp"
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
  if (!std::isfinite(parsed.degrees) && brenvik::RaisedFpFault() != brenvik::FpFault::Overflow) std::abort();
  if (!parsed.ok || !std::isfinite(parsed.degrees)) return 0;

  const std::string shown = brenvik::FormatDegMinSec(precision, parsed.degrees, separator);
  if (shown.find("nan") != std::string::npos || shown.find("inf") != std::string::npos) std::abort();
  return 0;
}
