// The columns of brenvik-cli's output, and one output row in each format.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.hpp"
#include "cli/status.hpp"

namespace brenvik::cli {

struct Columns {
  std::vector<std::string_view> input;    // the default names of the input fields
  std::vector<std::string_view> results;  // the result columns, "status" last
};

// Returns the command's columns (made once, kept for the run).
const Columns& ColumnsOf(const Options& options);

// Returns a result column's name in the output: "distance" with its unit
// ("distance_km"), the others as they are.
std::string ResultName(std::string_view column, const Options& options);

// Returns the header line (with its line end) for the output: the input's
// header fields, or without one the default names of the input columns, then
// the result columns. Empty for JSON and GPX.
std::string HeaderLine(const Options& options, std::optional<std::string_view> inputHeader);

// Returns the fields of a record that its row echoes: all of them; for the
// area command, whose row stands for a polygon of many records, all but the
// latitude and the longitude (the id, and the other columns passed through).
std::vector<std::string> EchoedFields(const Options& options, std::vector<std::string> fields);

// Returns where the command's inputs are among the fields of an input
// header: the fields named as the default names (lat1, lon1, lat2, lon2;
// lat, lon, bearing, distance), in any order, blanks and case aside.
// Empty unless the header names each input once.
std::vector<std::size_t> NamedColumns(const Options& options, std::string_view inputHeader);

// Writes rows of one record: its input fields, then the result values (an
// empty text is a missing value), then the status.
class RowWriter {
 public:
  // `fields` and `out` must outlive the writer; so must `line`, the input
  // line that `fields` were split from (without its line end), when given.
  RowWriter(const Options& options, const std::vector<std::string>& fields, std::string& out,
            std::optional<std::string_view> line = std::nullopt);

  // `values` are the result columns without the status.
  void Row(const std::vector<std::string>& values, const Status& status) {
    const std::vector<std::string_view> views(values.begin(), values.end());
    Row(views.data(), views.size(), status);
  }
  void Row(std::initializer_list<std::string_view> values, const Status& status) {
    Row(values.begin(), values.size(), status);
  }

 private:
  void Row(const std::string_view* values, std::size_t count, const Status& status);

  const Options& o_;
  const std::vector<std::string>& fields_;
  std::string& out_;
  const Columns& columns_;
  // The fields' echo in a row, when it is the line they came from (without
  // the separator after it): every field echoed as it is, in the same
  // format, joined by the same separator.
  std::optional<std::string_view> echo_;
};

}  // namespace brenvik::cli
