// Records of the command line's input and output: CSV (RFC 4180, except
// that a record is one line: a line break inside quotes is not read) or
// tab-separated fields, one record a line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/json_text.hpp"  // AppendJsonString, for the JSON rows

namespace brenvik::cli {

enum class FieldFormat { Csv, Tsv };

// The longest record read, in bytes; a longer line is refused (its first
// bytes echoed), so that memory stays bounded whatever the input.
inline constexpr std::size_t LongestRecord = 1 << 16;

// Splits one line (without its line end) into fields. CSV fields in double
// quotes may hold commas and doubled quotes ("47, 14, 24.5" is one field);
// TSV splits at every tab. Returns nothing for a CSV line whose quote is not
// closed, or that has text after a closing quote.
std::optional<std::vector<std::string>> SplitFields(std::string_view line, FieldFormat format);

// The same into `fields`, whose strings are used again; false (and
// `fields` in no particular state) where SplitFields returns nothing.
bool SplitFieldsInto(std::string_view line, FieldFormat format, std::vector<std::string>& fields);

// Appends `field` to `out` as one field: for CSV in double quotes when it
// holds a comma, a quote, a line break or blanks at an end; for TSV with tabs
// and line breaks turned into blanks.
void AppendField(std::string& out, std::string_view field, FieldFormat format);

}  // namespace brenvik::cli
