// Answering one record of brenvik-cli: its fields read as the window reads
// its boxes, one call of the core, and its rows in the output format.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.hpp"
#include "cli/status.hpp"

namespace brenvik::cli {

// Called whenever an answer being written has grown large, so that a long
// route need not be held whole; it may be empty.
using Flush = std::function<void(std::string&)>;

// Whether an input line is a record: not empty (a "\r" alone is empty) and
// not a comment ("#" first).
bool IsRecord(std::string_view line);

// Appends the answer of one input line (without its line end) to `out`: one
// row, or steps + 1 rows for a route of more than one step (the start as step
// 0). Lines that are not records are passed through as they are (CSV and TSV
// only; the status is then Ok). Returns the record's status.
Status AnswerLine(std::string_view line, std::uint64_t lineNumber, const Options& options, std::string& out,
                  const Flush& flush = {});

// The same for a record given as its fields (the command line's values).
Status AnswerFields(const std::vector<std::string>& fields, std::uint64_t lineNumber, const Options& options,
                    std::string& out, const Flush& flush = {});

// Steps `from` to `to` of a route (0 is the start point, in routes of more
// than one step), for answering a long route in pieces on several threads.
struct StepRange {
  std::int32_t from = 0, to = 0;
};

// What answering a piece of a route gave.
struct PieceAnswer {
  Status first;                 // the first status of its steps that is not ok; else the record's own
  std::optional<Status> ended;  // the fault that ended the route within the piece, if one did
};

// A route's record: an input line (without its line end), or the fields
// of the command line's record when `fields` is set.
struct RouteRecordText {
  std::string_view line;
  const std::vector<std::string>* fields = nullptr;
};

// Appends the rows of the steps `steps` of the route that `record` gives
// (direct, CSV, TSV or JSON), as AnswerLine writes them for the whole route.
PieceAnswer AnswerRoutePiece(RouteRecordText record, std::uint64_t lineNumber, const Options& options, StepRange steps,
                             std::string& out);

// Appends the rows of the steps `steps` of a route that the fault `ended`
// ended before them: each carries it, with no figures.
void AnswerEndedSteps(RouteRecordText record, std::uint64_t lineNumber, const Options& options, StepRange steps,
                      const Status& ended, std::string& out);

// The area command's polygons: records of id, lat, lon; a polygon is the
// records of one id in a row, and gets one row: the fields of its first
// record but its latitude and longitude (EchoedFields), its area,
// perimeter, number of vertices and status. Lines that are not records are
// skipped.
class Polygons {
 public:
  explicit Polygons(const Options& options) : o_(options) {}
  // Takes one input line. When it begins another polygon, appends the row
  // of the one before to `out` and returns that one's status.
  std::optional<Status> Take(std::string_view line, std::uint64_t lineNumber, std::string& out);
  // Appends the row of the last polygon, if there is one.
  std::optional<Status> Finish(std::string& out);

 private:
  const Options& o_;
  bool open_ = false;
  std::string id_;
  std::vector<std::string> echo_;                            // of its first record
  std::vector<std::pair<long double, long double>> points_;  // latitude, longitude
  std::optional<Status> warning_;                            // the first point read with a warning
  std::optional<Status> failure_;                            // the first point that could not be read
};

// What the GPX output has before and after its routes.
std::string GpxHead();
std::string GpxTail();

}  // namespace brenvik::cli
