#include "cli/record_reading.hpp"

#include <algorithm>
#include <optional>

#include "angles/field_reading.hpp"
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

// Whether `text` begins with `prefix`, byte by byte in line: rfind's
// comparison was a call of the library for each field of each record.
constexpr bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (text[i] != prefix[i]) return false;
  return true;
}

// What an input column holds, by its name; nothing for a label, which is
// passed through and not read.
std::optional<FieldKind> ColumnKind(std::string_view column) {
  if (column.size() == 2 && StartsWith(column, "id")) return std::nullopt;
  if (StartsWith(column, "lat")) return FieldKind::Latitude;
  if (StartsWith(column, "lon")) return FieldKind::Longitude;
  if (StartsWith(column, "speed")) return FieldKind::Speed;
  if (StartsWith(column, "distance")) return FieldKind::Distance;
  return FieldKind::Bearing;  // bearing, course
}

// What each of the command's inputs holds (ColumnKind of its name), worked
// out once for each command: the names were compared for every field of
// every record.
using InputKinds = std::array<std::optional<FieldKind>, 8>;
const InputKinds& KindsOf(const Options& o) {
  // One row for each command, and one more for the intersect of segments.
  constexpr std::size_t Commands = static_cast<std::size_t>(Command::Area) + 1;
  static const auto table = [] {
    std::array<InputKinds, Commands + 1> kinds{};
    for (std::size_t row = 0; row <= Commands; ++row) {
      Options x;
      x.command = row == Commands ? Command::Intersect : static_cast<Command>(row);
      x.segments = row == Commands;
      const Columns& columns = ColumnsOf(x);
      for (std::size_t i = 0; i < columns.input.size(); ++i) kinds[row][i] = ColumnKind(columns.input[i]);
    }
    return kinds;
  }();
  return table[o.command == Command::Intersect && o.segments ? Commands : static_cast<std::size_t>(o.command)];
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
  const NumberReading reading = o.lenient ? NumberReading::Window : NumberReading::Strict;
  const InputKinds& kinds = KindsOf(o);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<FieldKind>& kind = kinds[i];
    if (!kind) continue;
    if (const std::optional<long double> plain = ReadPlainField(*in[i], *kind, reading)) {
      r.values[i] = *plain;
      continue;
    }
    const FieldRead read = ReadField(*in[i], *kind, '.', reading);
    if (read.outcome != Outcome::Ok) {
      r.status = Status::Of(read.outcome);
      return r;
    }
    if (read.ok && !read.doubtful) {
      r.values[i] = *read.value;
      continue;
    }
    const std::string label = LabelOf(o, i, columns.input[i]);
    if (!read.ok) {
      r.status =
          Status::Refused(read.doubtful ? "Doubtful " + NamedFieldMessage(read, label) + "; --lenient reads it so"
                                        : NamedFieldMessage(read, label));
      return r;
    }
    r.values[i] = *read.value;
    if (read.doubtful && r.status.Text() == "ok") r.status = Status::Warned(NamedFieldMessage(read, label));
  }
  return r;
}

std::string_view WithoutReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace brenvik::cli
