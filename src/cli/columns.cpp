#include "cli/columns.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "angles/code_page.hpp"

namespace brenvik::cli {
namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;

// Returns the 8 bytes at p as one word, the first the lowest.
std::uint64_t WordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// Returns the top bit of each byte of `word` that is `c`: exact for the
// lowest such byte, and nonzero when there is one.
std::uint64_t BytesEqual(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
  return (x - Ones) & ~x & Highs;
}

// Whether a field is echoed byte for byte: ASCII, and nothing that
// AppendField would quote (CSV) or blank out (TSV). One pass over the field
// in place of IsAscii's and AppendField's, for the fields of nearly every
// record; eight bytes a step (the last step overlapping the one before), as
// a byte a step was a twentieth of a direct record.
bool EchoesAsItIs(std::string_view field, FieldFormat f) {
  const bool csv = f == FieldFormat::Csv;
  if (csv && !field.empty() && (field.front() == ' ' || field.back() == ' ')) return false;
  if (field.size() >= 8) {
    const auto held = [csv](std::uint64_t word) {
      std::uint64_t bad = (word & Highs) | BytesEqual(word, '\r') | BytesEqual(word, '\n');
      bad |= csv ? BytesEqual(word, ',') | BytesEqual(word, '"') : BytesEqual(word, '\t');
      return bad;
    };
    std::uint64_t bad = held(WordAt(field.data() + field.size() - 8));
    for (std::size_t i = 0; i + 8 <= field.size(); i += 8) bad |= held(WordAt(field.data() + i));
    return bad == 0;
  }
  static constexpr auto Kept = [] {
    // Bit 0: kept in CSV; bit 1: kept in TSV.
    std::array<unsigned char, 256> table{};
    for (std::size_t c = 0; c < 0x80; ++c) table[c] = 3;
    for (const char c : {',', '"'}) table[static_cast<unsigned char>(c)] = 2;
    table['\t'] = 1;
    table['\r'] = table['\n'] = 0;
    return table;
  }();
  const unsigned char bit = csv ? 1 : 2;
  unsigned char all = bit;
  for (const char c : field) all &= Kept[static_cast<unsigned char>(c)];
  return all != 0;
}

// Whether a whole input line of `f` is the echo of its fields in a row of
// `f`: nothing in it that splitting would take off or AppendField would
// quote or change, and ASCII. CSV: every byte from "#" on, which leaves
// out the quote, the blank (allowed inside a field, but not at its ends)
// and the control characters, more than need be but in one comparison a
// byte (a blank or a tab between fields takes the fields' own checks);
// TSV: no line break. One pass over the line in place of one for each of
// its fields in every row, and one copy.
bool LineEchoesAsItIs(std::string_view line, FieldFormat f) {
  const bool csv = f == FieldFormat::Csv;
  // A byte below "#" borrows in its lane (a lane above it may then be
  // marked too, which only matters when one is marked anyway).
  const auto held = [csv](std::uint64_t word) {
    if (csv) return (word | ((word - Ones * '#') & ~word)) & Highs;
    return (word & Highs) | BytesEqual(word, '\r') | BytesEqual(word, '\n');
  };
  if (line.size() >= 8) {
    std::uint64_t bad = held(WordAt(line.data() + line.size() - 8));
    for (std::size_t i = 0; i + 8 <= line.size(); i += 8) bad |= held(WordAt(line.data() + i));
    return bad == 0;
  }
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (csv ? byte < '#' : c == '\r' || c == '\n')) return false;
  }
  return true;
}

// Returns the top bit of each byte of `word` that is not a digit: a byte is
// one when its top bit is clear and its low seven bits lie in [0x30, 0x3A),
// which two sums tell without a carry between bytes (0x7F + 0x50 < 0x100).
std::uint64_t NonDigits(std::uint64_t word) {
  const std::uint64_t low = word & ~Highs;
  return (~(low + 0x50 * Ones) | (low + 0x46 * Ones) | word) & Highs;
}

// Whether `text` is -?(0|[1-9][0-9]*)(.[0-9]+)?, as the core's figures are:
// a JSON number, checked inline ahead of IsJsonNumber. From 8 bytes on, the
// bytes that are not digits are found eight at a time (the last word
// overlapping the one before); only a "-" in front and one point may be.
bool IsPlainDecimal(std::string_view text) {
  const std::size_t n = text.size();
  const std::size_t first = n > 0 && text[0] == '-' ? 1 : 0;
  if (n >= 8) {
    std::size_t point = std::string_view::npos;
    const auto allowed = [&](std::size_t from, std::uint64_t others) {
      for (; others != 0; others &= others - 1) {
        const std::size_t at = from + static_cast<std::size_t>(__builtin_ctzll(others)) / 8;
        if (at == 0 && first == 1) continue;
        if (text[at] != '.' || (point != std::string_view::npos && point != at)) return false;
        point = at;
      }
      return true;
    };
    for (std::size_t i = 0; i + 8 <= n; i += 8)
      if (!allowed(i, NonDigits(WordAt(text.data() + i)))) return false;
    if (!allowed(n - 8, NonDigits(WordAt(text.data() + n - 8)))) return false;
    // A digit first, no zero in front of another digit, a digit after the point.
    if (point == first || point == n - 1) return false;
    return !(text[first] == '0' && first + 1 < n && first + 1 != point);
  }
  std::size_t i = first;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == first || (text[first] == '0' && i > first + 1)) return false;
  if (i == n) return true;
  if (text[i] != '.' || ++i == n) return false;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  return i == n;
}

// A row's bytes gathered on the stack and appended to the answer at once:
// a row's dozen appends to the string, each a call into the library with
// its checks, were half of writing a row.
class RowBytes {
 public:
  explicit RowBytes(std::string& out) : out_(out) {}
  ~RowBytes() { Flush(); }
  RowBytes(const RowBytes&) = delete;
  RowBytes& operator=(const RowBytes&) = delete;

  void Add(std::string_view text) {
    if (size_ + text.size() > sizeof bytes_) {
      Flush();
      if (text.size() > sizeof bytes_) {
        out_ += text;
        return;
      }
    }
    // A field or figure of 4 to 16 bytes in two moves of a word (or half a
    // word) each, overlapping: the library's copy, called for each, was a
    // twenty-fifth of a direct record.
    char* to = bytes_ + size_;
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
      const std::uint64_t head = WordAt(from), tail = WordAt(from + n - 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else {
      std::memcpy(to, from, n);
    }
    size_ += n;
  }
  void Add(char c) {
    if (size_ == sizeof bytes_) Flush();
    bytes_[size_++] = c;
  }
  // The answer, with what was gathered so far in it, for appending to it directly.
  std::string& Out() {
    Flush();
    return out_;
  }

 private:
  void Flush() {
    out_.append(bytes_, size_);
    size_ = 0;
  }

  std::string& out_;
  char bytes_[256];
  std::size_t size_ = 0;
};

}  // namespace

const Columns& ColumnsOf(const Options& o) {
  // Made once, each in its own case: a record's answer asks for them a few
  // times, and nine statics' guards in a row were checked at every call.
  switch (o.command) {
    case Command::Inverse: {
      static const Columns Inverse = {
          {"lat1", "lon1", "lat2", "lon2"},
          {"distance", "initial_bearing_deg", "final_bearing_deg", "reverse_bearing_deg", "status"}};
      return Inverse;
    }
    case Command::Direct: {
      static const Columns Direct = {
          {"lat", "lon", "bearing", "distance"},
          {"step", "distance", "latitude_deg", "longitude_deg", "final_bearing_deg", "back_azimuth_deg", "status"}};
      return Direct;
    }
    case Command::Midpoint: {
      static const Columns Midpoint = {{"lat1", "lon1", "lat2", "lon2"},
                                       {"latitude_deg", "longitude_deg", "bearing_deg", "status"}};
      return Midpoint;
    }
    case Command::Intersect: {
      static const Columns Intersect = {{"lat1", "lon1", "bearing1", "lat2", "lon2", "bearing2"},
                                        {"latitude_deg", "longitude_deg", "distance1_", "distance2_", "status"}};
      static const Columns Segments = {{"lat1", "lon1", "lat2", "lon2", "lat3", "lon3", "lat4", "lon4"},
                                       {"latitude_deg", "longitude_deg", "distance1_", "distance2_", "status"}};
      return o.segments ? Segments : Intersect;
    }
    case Command::CrossTrack: {
      static const Columns CrossTrack = {
          {"lat1", "lon1", "lat2", "lon2", "lat", "lon"},
          {"cross_track_", "along_track_", "closest_latitude_deg", "closest_longitude_deg", "status"}};
      return CrossTrack;
    }
    case Command::Vertex: {
      static const Columns Vertex = {{"lat1", "lon1", "lat2", "lon2"},
                                     {"latitude_deg", "longitude_deg", "along_track_", "status"}};
      return Vertex;
    }
    case Command::Cpa: {
      static const Columns Cpa = {{"lat1", "lon1", "course1", "speed1", "lat2", "lon2", "course2", "speed2"},
                                  {"time_h", "distance_", "latitude1_deg", "longitude1_deg", "latitude2_deg",
                                   "longitude2_deg", "bearing_deg", "status"}};
      return Cpa;
    }
    case Command::Area: {
      static const Columns Area = {{"id", "lat", "lon"}, {"area_m2", "perimeter_", "vertices", "status"}};
      return Area;
    }
  }
  return ColumnsOf(Options{});  // not reached: every command has its case (the default is the inverse)
}

std::string ResultName(std::string_view column, const Options& o) {
  // "distance", and names that end in "_", take the unit: "distance_km", "cross_track_km".
  if (column == "distance") return "distance_" + std::string(UnitAbbreviation(o.unit));
  if (!column.empty() && column.back() == '_') return std::string(column) + std::string(UnitAbbreviation(o.unit));
  return std::string(column);
}

std::vector<std::string> EchoedFields(const Options& o, std::vector<std::string> fields) {
  if (o.command != Command::Area) return fields;
  const std::size_t lat = o.inputColumns.empty() ? 1 : o.inputColumns[1];
  const std::size_t lon = o.inputColumns.empty() ? 2 : o.inputColumns[2];
  std::vector<std::string> echoed;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (i != lat && i != lon) echoed.push_back(std::move(fields[i]));
  return echoed;
}

std::string HeaderLine(const Options& o, std::optional<std::string_view> inputHeader) {
  if (o.outputFormat == OutputFormat::Json || o.outputFormat == OutputFormat::Gpx ||
      o.outputFormat == OutputFormat::GeoJson)
    return {};
  const FieldFormat f = o.outputFormat == OutputFormat::Tsv ? FieldFormat::Tsv : FieldFormat::Csv;
  const char sep = f == FieldFormat::Tsv ? '\t' : ',';
  std::string line;
  const Columns& columns = ColumnsOf(o);
  if (inputHeader) {
    const auto fields = SplitFields(*inputHeader, o.inputFields);
    for (const std::string& field :
         EchoedFields(o, fields.value_or(std::vector<std::string>{std::string(*inputHeader)}))) {
      AppendField(line, ValidUtf8(field), f);
      line += sep;
    }
  } else {
    for (const std::string& name : EchoedFields(o, {columns.input.begin(), columns.input.end()})) {
      line += name;
      line += sep;
    }
  }
  for (std::size_t i = 0; i < columns.results.size(); ++i) {
    if (i > 0) line += sep;
    line += ResultName(columns.results[i], o);
  }
  line += '\n';
  return line;
}

std::vector<std::size_t> NamedColumns(const Options& o, std::string_view inputHeader) {
  const auto fields = SplitFields(inputHeader, o.inputFields);
  if (!fields) return {};
  const auto normal = [](std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string lower(text);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
  };
  const Columns& columns = ColumnsOf(o);
  std::vector<std::size_t> at;
  for (const std::string_view name : columns.input) {
    std::size_t found = fields->size(), count = 0;
    for (std::size_t i = 0; i < fields->size(); ++i) {
      if (normal((*fields)[i]) != name) continue;
      found = i;
      ++count;
    }
    if (count != 1) return {};
    at.push_back(found);
  }
  return at;
}

RowWriter::RowWriter(const Options& o, const std::vector<std::string>& fields, std::string& out,
                     std::optional<std::string_view> line)
    : o_(o), fields_(fields), out_(out), columns_(ColumnsOf(o)) {
  // The area command's rows echo some of the fields only.
  if (!line || o.command == Command::Area) return;
  if (o.outputFormat != OutputFormat::Csv && o.outputFormat != OutputFormat::Tsv) return;
  const FieldFormat f = o.outputFormat == OutputFormat::Tsv ? FieldFormat::Tsv : FieldFormat::Csv;
  if (o.inputFields == f && LineEchoesAsItIs(*line, f)) echo_ = line;
}

void RowWriter::Row(const std::string_view* values, std::size_t count, const Status& status) {
  if (o_.outputFormat == OutputFormat::Json) {
    out_ += "{\"input\":[";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (i > 0) out_ += ',';
      AppendJsonString(out_, IsAscii(fields_[i]) ? fields_[i] : ValidUtf8(fields_[i]));
    }
    out_ += ']';
    for (std::size_t i = 0; i < count; ++i) {
      out_ += ",\"";
      out_ += ResultName(columns_.results[i], o_);
      out_ += "\":";
      // A number not had, or one no JSON reader takes ("nan", "inf"): null.
      out_ += IsJsonNumber(values[i]) ? std::string_view(values[i]) : std::string_view("null");
    }
    out_ += ",\"status\":";
    AppendJsonString(out_, status.Text());
    out_ += "}\n";
    return;
  }
  const FieldFormat f = o_.outputFormat == OutputFormat::Tsv ? FieldFormat::Tsv : FieldFormat::Csv;
  const char sep = f == FieldFormat::Tsv ? '\t' : ',';
  RowBytes row(out_);
  if (echo_) {
    row.Add(*echo_);
    row.Add(sep);
  } else {
    for (const std::string& field : fields_) {
      if (EchoesAsItIs(field, f))
        row.Add(field);
      else if (IsAscii(field))
        AppendField(row.Out(), field, f);
      else
        AppendField(row.Out(), ValidUtf8(field), f);
      row.Add(sep);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (IsPlainDecimal(values[i]) || IsJsonNumber(values[i])) row.Add(values[i]);
    row.Add(sep);
  }
  // (Compared byte by byte: a comparison of views is a call of the library.)
  if (const std::string_view text = status.Text();
      status.Ok() && text.size() == 2 && text[0] == 'o' && text[1] == 'k') {
    row.Add("ok\n");
    return;
  }
  AppendField(row.Out(), status.Text(), f);
  row.Add('\n');
}

}  // namespace brenvik::cli
