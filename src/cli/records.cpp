#include "cli/records.hpp"

#include <array>
#include <cstdio>

namespace brenvik::cli {

bool SplitFieldsInto(std::string_view line, FieldFormat format, std::vector<std::string>& fields) {
  // The fields are assigned over those of the last record, so that a thread
  // answering many records makes their memory once: a vector and the longer
  // fields made afresh for every record were a twentieth of an inverse
  // record's time.
  std::size_t count = 0;
  const auto field = [&]() -> std::string& {
    if (count == fields.size()) fields.emplace_back();
    std::string& next = fields[count++];
    next.clear();
    return next;
  };
  const auto done = [&] {
    fields.resize(count);
    return true;
  };
  if (format == FieldFormat::Tsv) {
    std::size_t from = 0;
    for (std::size_t at; (at = line.find('\t', from)) != std::string_view::npos; from = at + 1)
      field().assign(line.substr(from, at - from));
    field().assign(line.substr(from));
    return done();
  }
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    std::string& text = field();
    if (i < n && line[i] == '"') {
      ++i;
      while (true) {
        if (i >= n) return false;  // the quote is not closed
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += line[i++];
      }
      if (i < n && line[i] != ',') return false;  // text after the closing quote
    } else {
      const std::size_t end = line.find(',', i);
      const std::size_t stop = end == std::string_view::npos ? n : end;
      text.assign(line.substr(i, stop - i));
      i = stop;
    }
    if (i >= n) break;
    ++i;  // the comma
    if (i == n) {
      field();  // a comma at the end: an empty last field
      break;
    }
  }
  return done();
}

std::optional<std::vector<std::string>> SplitFields(std::string_view line, FieldFormat format) {
  std::vector<std::string> fields;
  fields.reserve(8);  // a record's fields, and a few more, without growing
  if (!SplitFieldsInto(line, format, fields)) return std::nullopt;
  return fields;
}

void AppendField(std::string& out, std::string_view field, FieldFormat format) {
  if (format == FieldFormat::Tsv) {
    for (const char c : field) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    return;
  }
  // The bytes that make a CSV field need quotes.
  static constexpr auto Special = [] {
    std::array<bool, 256> table{};
    for (const char c : {',', '"', '\r', '\n'}) table[static_cast<unsigned char>(c)] = true;
    return table;
  }();
  bool quote = !field.empty() && (field.front() == ' ' || field.back() == ' ');
  for (const char c : field) quote |= Special[static_cast<unsigned char>(c)];
  if (!quote) {
    out.append(field);
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace brenvik::cli
