// Degrees and radians. Every computation of the program works in radians;
// texts and the window use signed decimal degrees.
#pragma once

#include <limits>

namespace brenvik {

static_assert(std::numeric_limits<long double>::digits == 64,
              "Brenvik computes in the x87 80-bit extended type (64-bit significand)");

// Pi to the full precision of long double.
inline constexpr long double Pi = 3.141592653589793238462643383279502884L;
inline constexpr long double TwoPi = 2.0L * Pi;

// Returns degrees as radians: degrees times pi, then divided by 180.
constexpr long double ToRadians(long double degrees) { return degrees * Pi / 180.0L; }

// Returns radians as degrees: radians divided by pi, then times 180.
constexpr long double ToDegrees(long double radians) { return radians / Pi * 180.0L; }

}  // namespace brenvik
