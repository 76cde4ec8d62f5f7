// Fixed-point number text, as printf's "%.*f" writes it, with a chosen
// decimal separator and independent of the process locale.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik {

// Largest number of decimals that FormatFixed writes; more is clamped to it.
inline constexpr int MaxFixedDecimals = 200;

// Returns `value` in fixed-point notation with `decimals` digits after the
// separator (no separator at all for 0), rounded to nearest, with a leading
// "-" for negative values (negative zero included, as printf does) and no
// digit grouping. A negative `decimals` means 6, as in printf. Infinity and
// NaN come out as "inf" and "nan"; the callers check the floating-point
// faults before they format, so neither reaches the screen.
std::string FormatFixed(long double value, int decimals, char decimalSeparator);

// FormatFixed without a "-" on a text of zeros: -0.0004 and -0 with three
// decimals read "0.000".
std::string FormatFixedNoMinusZero(long double value, int decimals, char decimalSeparator);

// A figure's text, made without a string of its own where the quick
// conversion writes it (nearly every figure), for a writer that copies it
// at once, as the rows of a batch do: a string for each figure was a fifth
// of writing it. Made by FixedFigure, BearingFigure and LongitudeFigure.
class FixedText {
 public:
  std::string_view View() const {
    return exact_ ? std::string_view(*exact_) : std::string_view(bytes_.data() + from_, size_);
  }

 private:
  friend FixedText FixedFigure(long double, int, char);
  friend FixedText BearingFigure(long double, int, char);
  friend FixedText LongitudeFigure(long double, int, char);
  // Where the quick conversion writes, a byte in: room for a "-" before it.
  char* Room() { return bytes_.data() + 1; }
  void TakeQuick(std::string_view quick);  // a text at Room()
  void TakeExact(std::string exact);
  void PutMinus();  // a "-" in front

  std::array<char, 64> bytes_;
  std::size_t from_ = 0, size_ = 0;
  std::optional<std::string> exact_;
};

// FormatFixedNoMinusZero's, FormatBearing's and FormatLongitude's texts (the
// same bytes) as FixedText.
FixedText FixedFigure(long double value, int decimals, char decimalSeparator);
FixedText BearingFigure(long double degrees0To360, int decimals, char decimalSeparator);
FixedText LongitudeFigure(long double degrees, int decimals, char decimalSeparator);

// Returns a bearing in [0, 360) as FormatFixedNoMinusZero writes it, except
// that one that rounds up to a whole turn ("360.000") reads "0.000".
std::string FormatBearing(long double degrees0To360, int decimals, char decimalSeparator);

// Returns a longitude (degrees, any finite value) brought into [-180, 180)
// as FormatFixedNoMinusZero writes it, except that one that rounds up to 180
// ("180.000") reads "-180.000": the same meridian, inside the range. Every
// longitude that the program prints goes through here, whatever its format.
std::string FormatLongitude(long double degrees, int decimals, char decimalSeparator);

// Returns `value` with `digits` significant digits (at least; whole digits
// are never cut), "0" for zero: in fixed-point notation down to 0.001
// (0.01723, 12.35, 12346), below that with an exponent (1.235e-07).
std::string FormatSignificant(long double value, int digits, char decimalSeparator);

// Returns `text` right-aligned in a field of at least `width` characters,
// padded with blanks on the left; a longer text is not cut.
std::string PadLeft(std::string text, int width);

}  // namespace brenvik
