#include "cli/record_reading.hpp"

#include <algorithm>

#include "angles/angle_reading.hpp"
#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/input_field.hpp"
#include "cli/columns.hpp"

namespace brenvik::cli {
namespace {

// The names of the command's inputs, "lat1, lon1, lat2, lon2".
std::string InputNames(const Options& o) {
  std::string names;
  for (const std::string_view name : ColumnsOf(o).input) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

// A reason that quotes a text, cut after 160 bytes of it.
std::string Shortened(const std::string& reason) {
  constexpr std::size_t Longest = 160;
  return reason.size() <= Longest ? reason : reason.substr(0, Longest) + "...";
}

enum class FieldKind { Latitude, Longitude, Bearing, Distance, Speed, Label };

// What an input column holds, by its name.
FieldKind KindOf(std::string_view column) {
  if (column == "id") return FieldKind::Label;
  if (column.rfind("lat", 0) == 0) return FieldKind::Latitude;
  if (column.rfind("lon", 0) == 0) return FieldKind::Longitude;
  if (column.rfind("speed", 0) == 0) return FieldKind::Speed;
  if (column.rfind("distance", 0) == 0) return FieldKind::Distance;
  return FieldKind::Bearing;  // bearing, course
}

// The name of input i in messages: the window's box names for the window's
// two commands ("Latitude #1"), the column's name for the others ("lat3").
std::string LabelOf(const Options& o, std::size_t i, std::string_view column) {
  static constexpr InputField Inverse[] = {InputField::Latitude1, InputField::Longitude1, InputField::Latitude2,
                                           InputField::Longitude2};
  static constexpr InputField Direct[] = {InputField::Latitude1, InputField::Longitude1, InputField::Bearing};
  if (o.command == Command::Inverse) return std::string(FieldName(Inverse[i]));
  if (o.command == Command::Direct && i < 3) return std::string(FieldName(Direct[i]));
  return std::string(column);
}

}  // namespace

int DistanceDecimals(const Options& o) {
  if (o.precision >= 0) return o.precision;
  return o.unit == Unit::Metres ? 6 : 3;
}
int DegreeDecimals(const Options& o) { return o.precision >= 0 ? o.precision : 9; }

ParsedRecord ParseRecord(const std::vector<std::string>& fields, const Options& o) {
  const Columns& columns = ColumnsOf(o);
  const std::size_t count = columns.input.size();
  ParsedRecord r;
  std::array<const std::string*, 8> in{};
  if (o.inputColumns.empty()) {
    if (fields.size() != count) {
      r.status =
          Status::Refused("Expected " + std::to_string(count) + " fields, found " + std::to_string(fields.size()) +
                          (fields.size() > count ? std::string("; --columns, or a --header naming ") + InputNames(o) +
                                                       ", says which to read"
                                                 : ""));
      return r;
    }
    for (std::size_t i = 0; i < count; ++i) in[i] = &fields[i];
  } else {
    const std::size_t needed = *std::max_element(o.inputColumns.begin(), o.inputColumns.end()) + 1;
    if (fields.size() < needed) {
      r.status = Status::Refused("Expected at least " + std::to_string(needed) + " fields, found " +
                                 std::to_string(fields.size()));
      return r;
    }
    for (std::size_t i = 0; i < count; ++i) in[i] = &fields[o.inputColumns[i]];
  }
  for (std::size_t i = 0; i < count; ++i) {
    const FieldKind kind = KindOf(columns.input[i]);
    const std::string label = LabelOf(o, i, columns.input[i]);
    if (kind == FieldKind::Label) continue;  // passed through, not read
    const NumberReading numbers = o.lenient ? NumberReading::Window : NumberReading::Strict;
    if (kind == FieldKind::Distance) {
      const auto distance = ParseDistanceText(*in[i], '.', numbers);
      if (!distance) {
        r.status = Status::Refused(o.lenient ? DistanceError : StrictDistanceError);
        return r;
      }
      r.values[i] = *distance;
      continue;
    }
    if (kind == FieldKind::Speed) {
      const auto speed = ParseNumberText(*in[i], '.', numbers);
      if (!speed || !(*speed >= 0.0L)) {
        r.status = Status::Refused("Format error in " + label + ": a speed is a number, 0 or more");
        return r;
      }
      r.values[i] = *speed;
      continue;
    }
    std::optional<std::string> converted;
    if (!IsAscii(*in[i])) {
      converted = Utf8ToCp1252(*in[i]);
      if (!converted) {
        r.status = Status::Refused("Format error in " + label + ": not valid UTF-8 text");
        return r;
      }
    }
    const AngleParse parsed = ParseAngleText(converted ? std::string_view(*converted) : std::string_view(*in[i]));
    if (parsed.fault != FpFault::None) {
      r.status = Status::Of(OutcomeOf(parsed.fault));
      return r;
    }
    if (!parsed.ok) {
      r.status = Status::Refused("Format error in " + label + ": " + Cp1252ToUtf8(Shortened(parsed.message)));
      return r;
    }
    r.values[i] = parsed.degrees;
    const Axis axis = kind == FieldKind::Latitude    ? Axis::Latitude
                      : kind == FieldKind::Longitude ? Axis::Longitude
                                                     : Axis::Bearing;
    if (IsDoubtfulReading(parsed, axis)) {
      const AngleReading reading = DescribeReading(parsed, axis, '.');
      std::string what = label + ": ";
      for (std::size_t w = 0; w < reading.warnings.size(); ++w) what += (w > 0 ? ", " : "") + reading.warnings[w];
      what += " (reads " + reading.degrees + ")";
      if (!o.lenient) {
        r.status = Status::Refused("Doubtful " + what + "; --lenient reads it so");
        return r;
      }
      if (r.status.Text() == "ok") r.status = Status::Warned(what);
    }
  }
  return r;
}

std::string_view WithoutReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace brenvik::cli
