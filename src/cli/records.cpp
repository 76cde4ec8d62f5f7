#include "cli/records.hpp"

#include <array>
#include <cstdio>

namespace brenvik::cli {

std::optional<std::vector<std::string>> SplitFields(std::string_view line, FieldFormat format) {
  std::vector<std::string> fields;
  fields.reserve(8);  // a record's fields, and a few more, without growing
  if (format == FieldFormat::Tsv) {
    std::size_t from = 0;
    for (std::size_t at; (at = line.find('\t', from)) != std::string_view::npos; from = at + 1)
      fields.emplace_back(line.substr(from, at - from));
    fields.emplace_back(line.substr(from));
    return fields;
  }
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    std::string field;
    if (i < n && line[i] == '"') {
      ++i;
      while (true) {
        if (i >= n) return std::nullopt;  // the quote is not closed
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < n && line[i] != ',') return std::nullopt;  // text after the closing quote
    } else {
      const std::size_t end = line.find(',', i);
      const std::size_t stop = end == std::string_view::npos ? n : end;
      field.assign(line.substr(i, stop - i));
      i = stop;
    }
    fields.push_back(std::move(field));
    if (i >= n) break;
    ++i;  // the comma
    if (i == n) {
      fields.emplace_back();  // a comma at the end: an empty last field
      break;
    }
  }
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
