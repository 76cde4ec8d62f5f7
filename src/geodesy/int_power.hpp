// Integer power, from the program's number-theory support.
#pragma once

#include <cstdint>

namespace brenvik {

// Returns `base` raised to `exponent`: 1, multiplied by `base` once for each
// unit of the exponent, with 64-bit products that wrap on overflow. The
// repeat count is the exponent's low 32 bits read as a signed number; a count
// of 0 or below gives 1.
constexpr std::int64_t IntPower(std::int64_t base, std::int64_t exponent) {
  // Unsigned arithmetic wraps by definition; squaring gives the same product
  // modulo 2^64 as repeated multiplication, in 32 steps at most.
  auto count = static_cast<std::uint32_t>(static_cast<std::uint64_t>(exponent) & 0xFFFFFFFFu);
  if ((count & 0x80000000u) != 0) return 1;
  std::uint64_t result = 1;
  auto factor = static_cast<std::uint64_t>(base);
  for (; count != 0; count >>= 1) {
    if (count & 1u) result *= factor;
    factor *= factor;
  }
  return static_cast<std::int64_t>(result);
}

}  // namespace brenvik
