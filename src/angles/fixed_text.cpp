#include "angles/fixed_text.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace brenvik {

std::string FormatFixed(long double value, int decimals, char decimalSeparator) {
  if (decimals < 0) decimals = 6;
  if (decimals > MaxFixedDecimals) decimals = MaxFixedDecimals;
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  // Sign, every integer digit of the largest long double, the point, the decimals.
  std::string text(static_cast<std::size_t>(std::numeric_limits<long double>::max_exponent10 + decimals + 16), '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, decimals);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  if (decimalSeparator != '.') {
    if (const auto point = text.find('.'); point != std::string::npos) text[point] = decimalSeparator;
  }
  return text;
}

std::string PadLeft(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace brenvik
