#include "angles/fixed_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

namespace brenvik {
namespace {

// x rounded to the nearest whole number by the x87's own rounding (to
// nearest), in one instruction: floor() and a cast each switch the rounding
// mode, which costs more than the rest of the formatting.
long long RoundToNearest(long double x) {
  long long n = 0;
  asm("fistpll %0" : "=m"(n) : "t"(x) : "st");
  return n;
}

// "%.*f" with 0 to 9 decimals from the value's scaled whole number
// x = |value| * 10^decimals, below 2^62. The one rounding of that product is
// off by at most half a unit in the last place of x, so the rounding to the
// nearest whole is printf's unless x lies within a unit in the last place
// (or 1e-6) of a half, where the exact decimal expansion decides (nothing is
// returned then).
// Writes the text into the end of `buffer` and returns where it starts;
// nothing for the values it leaves to the exact conversion.
std::optional<std::string_view> QuickFixed(long double value, int decimals, char decimalSeparator,
                                           std::array<char, 40>& buffer) {
  static constexpr long double Scale[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L};
  if (decimals < 0 || decimals > 9) return std::nullopt;
  const long double x = std::fabs(value) * Scale[decimals];
  if (!(x < 0x1p62L)) return std::nullopt;
  const long long nearest = RoundToNearest(x);
  const long double fraction = x - static_cast<long double>(nearest);  // in [-0.5, 0.5], exactly
  // x * 2^-63 is at least a unit in the last place of x.
  if (std::fabs(std::fabs(fraction) - 0.5L) < std::max(1e-6L, x * 0x1p-63L)) return std::nullopt;
  auto scaled = static_cast<std::uint64_t>(nearest);
  char* end = buffer.data() + buffer.size();
  char* p = end;
  // Two digits a division (by a constant, so a multiplication): the chain
  // of dependent divisions was most of the time of a figure.
  static constexpr auto Pairs = [] {
    std::array<char, 200> digits{};
    for (std::size_t i = 0; i < 100; ++i) {
      digits[2 * i] = static_cast<char>('0' + i / 10);
      digits[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return digits;
  }();
  const auto twoDigits = [&] {
    const std::uint64_t rest = scaled / 100;
    const auto pair = static_cast<std::size_t>(scaled - rest * 100) * 2;
    p -= 2;
    p[0] = Pairs[pair];
    p[1] = Pairs[pair + 1];
    scaled = rest;
  };
  int left = decimals;
  for (; left >= 2; left -= 2) twoDigits();
  if (left == 1) {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  if (decimals > 0) *--p = decimalSeparator;
  while (scaled >= 100) twoDigits();
  if (scaled >= 10)
    twoDigits();
  else
    *--p = static_cast<char>('0' + scaled);
  if (std::signbit(value)) *--p = '-';
  return std::string_view(p, static_cast<std::size_t>(end - p));
}

}  // namespace

std::string FormatFixed(long double value, int decimals, char decimalSeparator) {
  if (decimals < 0) decimals = 6;
  if (decimals > MaxFixedDecimals) decimals = MaxFixedDecimals;
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::array<char, 40> buffer;
  if (const auto quick = QuickFixed(value, decimals, decimalSeparator, buffer)) return std::string(*quick);

  // Sign, every integer digit of the largest long double, the point, the decimals.
  std::string text(static_cast<std::size_t>(std::numeric_limits<long double>::max_exponent10 + decimals + 16), '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  if (decimalSeparator != '.') {
    if (const auto point = text.find('.'); point != std::string::npos) text[point] = decimalSeparator;
  }
  return text;
}

std::string FormatSignificant(long double value, int digits, char decimalSeparator) {
  if (value == 0.0L || !std::isfinite(value)) return FormatFixed(value, 0, decimalSeparator);
  if (std::fabs(value) < 1e-3L) {
    // Fixed-point notation would be mostly zeros (0.0000000002602): the
    // digits with an exponent, as "%.*e" writes them, whatever the locale.
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    long double mantissa = value / std::pow(10.0L, exponent);
    const long double scale = std::pow(10.0L, std::max(digits - 1, 0));
    if (std::fabs(std::round(mantissa * scale)) >= 10.0L * scale) {  // 9.9996 -> 1.000e+01
      mantissa /= 10.0L;
      ++exponent;
    }
    std::string text = FormatFixed(mantissa, std::max(digits - 1, 0), decimalSeparator);
    text += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
  }
  // Digits before the point of |value| rounded to `digits` significant ones.
  int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const long double rounded = std::fabs(value) / std::pow(10.0L, magnitude - digits + 1);
  if (std::round(rounded) >= std::pow(10.0L, digits)) ++magnitude;  // 9.9996 -> 10.00
  const int decimals = std::clamp(digits - 1 - magnitude, 0, MaxFixedDecimals);
  return FormatFixed(value, decimals, decimalSeparator);
}

std::string PadLeft(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string FormatFixedNoMinusZero(long double value, int decimals, char decimalSeparator) {
  std::string text = FormatFixed(value, decimals, decimalSeparator);
  if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.,") == std::string::npos &&
      text.find('0') != std::string::npos)
    text.erase(0, 1);
  return text;
}

std::string FormatBearing(long double degrees0To360, int decimals, char decimalSeparator) {
  std::string text = FormatFixedNoMinusZero(degrees0To360, decimals, decimalSeparator);
  // Below 360, only rounding up makes "360".
  if (text.compare(0, 3, "360") == 0 && (text.size() == 3 || !std::isdigit(static_cast<unsigned char>(text[3]))))
    text = FormatFixed(0.0L, decimals, decimalSeparator);
  return text;
}

std::string FormatLongitude(long double degrees, int decimals, char decimalSeparator) {
  // remainderl, exact, gives [-180, 180]; a value in range skips it.
  if (!(degrees >= -180.0L && degrees < 180.0L)) {
    degrees = std::remainder(degrees, 360.0L);
    if (degrees >= 180.0L) degrees -= 360.0L;
  }
  std::string text = FormatFixedNoMinusZero(degrees, decimals, decimalSeparator);
  // Below 180, only rounding up makes "180".
  if (text.compare(0, 3, "180") == 0 && (text.size() == 3 || !std::isdigit(static_cast<unsigned char>(text[3]))))
    text.insert(0, 1, '-');
  return text;
}

}  // namespace brenvik
