#include "angles/field_reading.hpp"

#include "angles/angle_range.hpp"
#include "angles/code_page.hpp"

namespace brenvik {
namespace {

bool IsAngle(FieldKind kind) {
  return kind == FieldKind::Latitude || kind == FieldKind::Longitude || kind == FieldKind::Bearing;
}

Axis AxisOf(FieldKind kind) {
  return kind == FieldKind::Latitude ? Axis::Latitude : kind == FieldKind::Longitude ? Axis::Longitude : Axis::Bearing;
}

// The one message of a number field, for any text it refuses: a distance
// typed as "abc", "-5", "\xFF" or "1e-400" is refused in the same words.
const char* NumberMessage(FieldKind kind, NumberReading reading) {
  switch (kind) {
    case FieldKind::Distance: return reading == NumberReading::Strict ? StrictDistanceError : DistanceError;
    case FieldKind::Speed: return SpeedError;
    default: return NumberError;
  }
}

// The reason of a number field's one message.
FieldReason NumberReason(FieldKind kind, NumberReading reading) {
  switch (kind) {
    case FieldKind::Distance:
      return reading == NumberReading::Strict ? FieldReason::BadStrictDistance : FieldReason::BadDistance;
    case FieldKind::Speed: return FieldReason::BadSpeed;
    default: return FieldReason::BadNumber;
  }
}

// Whether a number read stands for its kind.
bool InRange(FieldKind kind, long double value, NumberReading reading) {
  switch (kind) {
    case FieldKind::Distance:
      return value > 0.0L && (reading != NumberReading::Strict || value >= ShortestStrictDistance);
    case FieldKind::Speed: return value >= 0.0L;
    default: return true;
  }
}

// Returns the first `most` characters of UTF-8 `text`, and "..." after them
// when there were more.
std::string Shortened(const std::string& text, std::size_t most) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte that begins a character (not 10xxxxxx) is one more.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == most) return text.substr(0, i) + "...";
  }
  return text;
}

// Returns a field read of `kind`, nothing read yet. (Zeroing a whole
// FieldRead, as a braced initializer does, took as long as reading a plain
// number.)
FieldRead Unread(FieldKind kind, char decimalSeparator) {
  FieldRead read;
  read.kind = kind;
  read.decimalSeparator = decimalSeparator;
  return read;
}

FieldRead ReadNumber(std::string_view text, FieldKind kind, char decimalSeparator, NumberReading reading) {
  FieldRead read = Unread(kind, decimalSeparator);
  read.value = ParseNumberText(text, decimalSeparator, reading);
  read.ok = read.value && InRange(kind, *read.value, reading);
  if (!read.ok) {
    read.value.reset();
    read.message = NumberMessage(kind, reading);
    read.reason = NumberReason(kind, reading);
  }
  return read;
}

FieldRead ReadAngle(std::string_view text, FieldKind kind, char decimalSeparator, NumberReading reading) {
  FieldRead read = Unread(kind, decimalSeparator);
  // Parsed in place: a move of the parse (its long doubles, its string)
  // cost a fifth of reading plain degrees.
  struct Parse {
    std::string_view text;
    char separator;
    operator AngleParse() const { return ParseAngleText(text, separator); }
  };
  const AngleParse& parsed = read.angle.emplace(Parse{text, decimalSeparator});
  if (parsed.fault != FpFault::None) {
    read.outcome = OutcomeOf(parsed.fault);
    read.message = FpFaultText(parsed.fault);
    return read;
  }
  if (!parsed.ok) {
    read.message = Cp1252ToUtf8(parsed.message);
    read.reason = parsed.refused;
    return read;
  }
  read.value = parsed.degrees;
  read.reason = FirstDoubt(parsed, AxisOf(kind));
  read.doubtful = read.reason != FieldReason::None;
  read.ok = !read.doubtful || reading != NumberReading::Strict;
  if (read.doubtful) {
    const AngleReading described = DescribeField(read);
    for (std::size_t w = 0; w < described.warnings.size(); ++w)
      read.message += (w > 0 ? ", " : "") + described.warnings[w];
    read.message += " (reads " + described.degrees + ")";
  }
  return read;
}

}  // namespace

FieldRead ReadField(std::string_view text, FieldKind kind, char decimalSeparator, NumberReading reading,
                    TextCode code) {
  // The parser reads the code page; ASCII, the commonest text, is the same
  // bytes in both.
  std::optional<std::string> converted;
  if (code == TextCode::Utf8 && !IsAscii(text)) {
    converted = Utf8ToCp1252(text);
    if (!converted) {
      FieldRead read = Unread(kind, decimalSeparator);
      read.message = IsAngle(kind) ? FieldReasonText(FieldReason::NotUtf8) : NumberMessage(kind, reading);
      read.reason = IsAngle(kind) ? FieldReason::NotUtf8 : NumberReason(kind, reading);
      return read;
    }
    text = *converted;
  }
  return IsAngle(kind) ? ReadAngle(text, kind, decimalSeparator, reading)
                       : ReadNumber(text, kind, decimalSeparator, reading);
}

std::optional<long double> ReadPlainField(std::string_view text, FieldKind kind, NumberReading reading) {
  // Such a text has no blank or control character at an end to trim, no
  // marker but a "-" (which negates exactly, as QuickDecimal's sign does),
  // no minutes or seconds, and a digit; so the strict reading's checks and
  // every doubt but a latitude's pole have nothing to find.
  const std::optional<long double> value = QuickDecimal(text);
  if (!value) return std::nullopt;
  if (kind == FieldKind::Latitude && !IsLatitude(*value)) return std::nullopt;
  if (!IsAngle(kind) && !InRange(kind, *value, reading)) return std::nullopt;
  return value;
}

AngleReading DescribeField(const FieldRead& read) {
  return DescribeReading(*read.angle, AxisOf(read.kind), read.decimalSeparator);
}

std::string NamedFieldMessage(const FieldRead& read, std::string_view name) {
  if (read.message.empty()) return {};
  if (read.doubtful) return std::string(name) + ": " + read.message;
  if (read.kind == FieldKind::Distance) return read.message;
  // A text of a million characters is quoted by its start.
  constexpr std::size_t Longest = 160;
  return "Format error in " + std::string(name) + ": " + Shortened(read.message, Longest);
}

std::optional<long double> ParseDistanceText(std::string_view text, char decimalSeparator, NumberReading reading) {
  return ReadField(text, FieldKind::Distance, decimalSeparator, reading, TextCode::Cp1252).value;
}

}  // namespace brenvik
