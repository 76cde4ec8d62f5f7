#include "angles/fixed_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace brenvik {
namespace {

// A finite long double as its significand and power of two:
// |value| = significand * 2^exponent exactly, read from the x87 format's
// bytes (the explicit 64-bit significand, then sign and biased exponent).
struct Binary {
  std::uint64_t significand;
  int exponent;
  bool negative;
};

Binary BinaryOf(long double value) {
  static_assert(std::numeric_limits<long double>::digits == 64, "the x87 80-bit format");
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  Binary b{};
  std::memcpy(&b.significand, bytes, 8);
  std::uint16_t top = 0;
  std::memcpy(&top, bytes + 8, 2);
  b.negative = (top & 0x8000u) != 0;
  const int biased = top & 0x7FFF;
  // A subnormal's exponent is that of the smallest normal number.
  b.exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
  return b;
}

constexpr std::uint64_t Power10[] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};

// Returns the 8 decimal digits of n < 10^8 (zeros in front) as the bytes of
// one word, the first digit the lowest byte: n split into halves of four
// digits, each into two pairs, each pair into two digits, every lane of the
// word at once (a quotient by 100 of a number below 10^4 is n * 10486 >>
// 20, by 10 of one below 100 n * 205 >> 11). Two digits a division, from a
// table of pairs, made a chain of four dependent products for eight digits,
// most of the time of a figure.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint64_t n) {
  std::uint64_t lanes = n / 10000 | (n % 10000) << 32;
  std::uint64_t quotients = ((lanes * 10486) >> 20) & 0x0000007F0000007FULL;
  lanes = quotients | (lanes - quotients * 100) << 16;
  quotients = ((lanes * 205) >> 11) & 0x000F000F000F000FULL;
  lanes = quotients | (lanes - quotients * 10) << 8;
  return lanes + 0x3030303030303030ULL;
}

// Returns the 4 decimal digits of n < 10^4 as the bytes of one 32-bit
// word, as EightDigits does with half its steps: the whole part of most
// figures, and the first decimal of nine, took a pass of eight lanes.
[[gnu::always_inline]] inline std::uint32_t FourDigits(std::uint32_t n) {
  std::uint32_t lanes = n / 100 | (n % 100) << 16;
  const std::uint32_t quotients = ((lanes * 205) >> 11) & 0x000F000FU;
  lanes = quotients | (lanes - quotients * 10) << 8;
  return lanes + 0x30303030U;
}

// Writes n as exactly `count` digits (1 to 20, zeros in front) at p, and
// anything in the 8 bytes after them.
[[gnu::always_inline]] inline void DigitsAt(char* p, std::uint64_t n, int count) {
  const auto piece = [&](std::uint64_t m, int digits) {  // m < 10^8, 1 to 8 digits
    if (digits <= 4) {
      const std::uint32_t word = FourDigits(static_cast<std::uint32_t>(m)) >> (8 * (4 - digits));
      std::memcpy(p, &word, 4);
    } else {
      const std::uint64_t word = EightDigits(m) >> (8 * (8 - digits));
      std::memcpy(p, &word, 8);
    }
    p += digits;
  };
  if (count > 16) {
    piece(n / Power10[16], count - 16);
    n %= Power10[16];
    count = 16;
  }
  if (count > 8) {
    piece(n / Power10[8], count - 8);
    n %= Power10[8];
    count = 8;
  }
  piece(n, count);
}

// Returns the number of decimal digits of n (1 for 0): log10 from the bit
// length (1233 / 4096 is just below log10 2), then one comparison.
int DigitCount(std::uint64_t n) {
  const int guess = ((64 - __builtin_clzll(n | 1)) * 1233) >> 12;
  return std::max(guess - (n < Power10[guess]) + 1, 1);
}

__extension__ typedef unsigned __int128 Wide;  // 128-bit products of a significand and 10^19

// Room for a sign, 20 whole digits (below 2^64), the separator and 19
// decimals, and the 8 bytes that the last word of digits may write past them.
using FixedBuffer = std::array<char, 56>;

// "%.*f" with 0 to 19 decimals, in integer arithmetic on the exact binary
// value: with |value| = m 2^-k, the whole part is m >> k and the decimals
// are the rest times 10^decimals, shifted right by k and rounded by what the
// shift leaves (above or below a half of 2^k, exactly). That is printf's
// correct rounding; an exact tie (2.0625 to three decimals), a value of 2^64
// or more and more decimals are left to the exact conversion, which rounds
// ties as printf does.
// Writes the text at `room` (a FixedBuffer's bytes) and returns it; nothing
// for the values it leaves to the exact conversion.
std::optional<std::string_view> QuickFixed(long double value, int decimals, char decimalSeparator, char* room) {
  if (decimals < 0 || decimals > 19) return std::nullopt;
  const Binary b = BinaryOf(value);
  std::uint64_t whole = 0, fraction = 0;
  if (b.significand == 0) {
    // Zero, of either sign.
  } else if (b.exponent >= 0) {
    if (b.exponent > 0 && (b.exponent >= 64 || (b.significand >> (64 - b.exponent)) != 0)) return std::nullopt;
    whole = b.significand << b.exponent;
  } else if (b.exponent >= -127) {
    const int k = -b.exponent;
    const Wide mask = (Wide{1} << k) - 1;
    whole = k < 64 ? b.significand >> k : 0;
    // Below 2^64 times 10^19, below 2^128.
    const Wide scaled = (Wide{b.significand} & mask) * Power10[decimals];
    fraction = static_cast<std::uint64_t>(scaled >> k);
    const Wide rest = scaled & mask, half = Wide{1} << (k - 1);
    if (rest == half) return std::nullopt;
    if (rest > half && ++fraction == Power10[decimals]) {
      fraction = 0;
      ++whole;
    }
  } else if (b.exponent == -128) {
    return std::nullopt;  // a half or more of the last decimal could be a tie; rare enough
  }
  // (Below 2^-128, |value| times 10^19 is far below a half: zero.)
  char* p = room;
  if (b.negative) *p++ = '-';
  const int wholeDigits = DigitCount(whole);
  DigitsAt(p, whole, wholeDigits);
  p += wholeDigits;
  if (decimals > 0) {
    *p++ = decimalSeparator;
    DigitsAt(p, fraction, decimals);
    p += decimals;
  }
  return std::string_view(room, static_cast<std::size_t>(p - room));
}

// Whether a text of FormatFixed is a minus and zeros: "-0.000" (from
// -0.0004) and "-0", not "-0.001". (Written out: find_first_not_of looked
// for each byte in the set with a call of the library.)
bool IsMinusZero(std::string_view text) {
  if (text.empty() || text.front() != '-') return false;
  bool zero = false;
  for (const char c : text) {
    if (c == '0')
      zero = true;
    else if (c != '-' && c != '.' && c != ',')
      return false;
  }
  return zero;
}

// Whether a text of FormatFixed begins with the whole number `whole`
// ("360", "180"): "360" and "360.000" do, "3600" does not.
bool StartsWithWhole(std::string_view text, std::string_view whole) {
  if (text.size() < whole.size()) return false;
  for (std::size_t i = 0; i < whole.size(); ++i)
    if (text[i] != whole[i]) return false;
  return text.size() == whole.size() || !std::isdigit(static_cast<unsigned char>(text[whole.size()]));
}

std::string ExactFixed(long double value, int decimals, char decimalSeparator) {
  // Sign, every integer digit of the largest long double, the point, the decimals.
  std::string text(static_cast<std::size_t>(std::numeric_limits<long double>::max_exponent10 + decimals + 16), '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  if (decimalSeparator != '.') {
    if (const auto point = text.find('.'); point != std::string::npos) text[point] = decimalSeparator;
  }
  return text;
}

// FormatFixedNoMinusZero's quick text, at `room`; nothing for the rest.
std::optional<std::string_view> QuickFixedNoMinusZero(long double value, int decimals, char decimalSeparator,
                                                      char* room) {
  auto text = QuickFixed(value, decimals, decimalSeparator, room);
  if (text && IsMinusZero(*text)) text->remove_prefix(1);
  return text;
}

int ClampedDecimals(int decimals) { return decimals < 0 ? 6 : std::min(decimals, MaxFixedDecimals); }

}  // namespace

void FixedText::TakeQuick(std::string_view quick) {
  from_ = static_cast<std::size_t>(quick.data() - bytes_.data());
  size_ = quick.size();
  exact_.reset();
}

void FixedText::TakeExact(std::string exact) { exact_ = std::move(exact); }

void FixedText::PutMinus() {
  if (exact_) {
    exact_->insert(0, 1, '-');
  } else {
    bytes_[--from_] = '-';
    ++size_;
  }
}

std::string FormatFixed(long double value, int decimals, char decimalSeparator) {
  decimals = ClampedDecimals(decimals);
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  FixedBuffer buffer;
  if (const auto quick = QuickFixed(value, decimals, decimalSeparator, buffer.data())) return std::string(*quick);
  return ExactFixed(value, decimals, decimalSeparator);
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

FixedText FixedFigure(long double value, int decimals, char decimalSeparator) {
  FixedText text;
  if (std::isfinite(value)) {
    if (const auto quick = QuickFixedNoMinusZero(value, ClampedDecimals(decimals), decimalSeparator, text.Room())) {
      text.TakeQuick(*quick);
      return text;
    }
  }
  std::string exact = FormatFixed(value, decimals, decimalSeparator);
  if (IsMinusZero(exact)) exact.erase(0, 1);
  text.TakeExact(std::move(exact));
  return text;
}

FixedText BearingFigure(long double degrees0To360, int decimals, char decimalSeparator) {
  // Below 360, only rounding up makes "360".
  FixedText text = FixedFigure(degrees0To360, decimals, decimalSeparator);
  if (StartsWithWhole(text.View(), "360")) text = FixedFigure(0.0L, decimals, decimalSeparator);
  return text;
}

FixedText LongitudeFigure(long double degrees, int decimals, char decimalSeparator) {
  // remainderl, exact, gives [-180, 180]; a value in range skips it.
  if (!(degrees >= -180.0L && degrees < 180.0L)) {
    degrees = std::remainder(degrees, 360.0L);
    if (degrees >= 180.0L) degrees -= 360.0L;
  }
  // Below 180, only rounding up makes "180".
  FixedText text = FixedFigure(degrees, decimals, decimalSeparator);
  if (StartsWithWhole(text.View(), "180")) text.PutMinus();
  return text;
}

std::string FormatFixedNoMinusZero(long double value, int decimals, char decimalSeparator) {
  return std::string(FixedFigure(value, decimals, decimalSeparator).View());
}

std::string FormatBearing(long double degrees0To360, int decimals, char decimalSeparator) {
  return std::string(BearingFigure(degrees0To360, decimals, decimalSeparator).View());
}

std::string FormatLongitude(long double degrees, int decimals, char decimalSeparator) {
  return std::string(LongitudeFigure(degrees, decimals, decimalSeparator).View());
}

}  // namespace brenvik
