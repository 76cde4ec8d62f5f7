// Reading one record of brenvik-cli: its fields as the window reads its
// boxes, into the numbers the command's core function takes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.hpp"
#include "cli/status.hpp"

namespace brenvik::cli {

// A record read: its inputs' numbers (degrees, metres, speeds in the
// command's unit), in the order of the command's input columns, or the
// reason it cannot be answered.
struct ParsedRecord {
  Status status;
  std::array<long double, 8> values{};  // the command's inputs in their order
};

// Returns the decimals of distances (--precision, else 6 in metres and 3 in
// other units) and of degrees (--precision, else 9).
int DistanceDecimals(const Options& o);
int DegreeDecimals(const Options& o);

// Reads the record's fields: angles through the window's parser (UTF-8
// taken to Windows-1252 as the window takes what is typed), the direct
// problem's distance and the speeds (numbers of 0 or more) strictly, or,
// with --lenient, as the window reads its boxes.
ParsedRecord ParseRecord(const std::vector<std::string>& fields, const Options& o);

// Returns an input line without the "\r" of a CRLF line end.
std::string_view WithoutReturn(std::string_view line);

}  // namespace brenvik::cli
