// The command line's work: answering records, one line each, in order, on
// as many threads as asked for, in memory that does not grow with the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/records.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/route.hpp"

namespace brenvik::cli {

enum class Command { Inverse, Direct };
enum class OutputFormat { Csv, Tsv, Json, Gpx };

struct Options {
  Command command = Command::Inverse;
  InverseMethod inverseMethod = InverseMethod::Vincenty;
  NavMode directMode = NavMode::GreatCircle;
  std::int32_t unitIndex = -1;  // the window's unit indexes: 0 mi, 1 km, 2 nm; any other metres
  UnitFactors factors = UnitFactors::Exact;
  FieldFormat input = FieldFormat::Csv;
  OutputFormat output = OutputFormat::Csv;
  bool header = false;     // the first line is a header, echoed with the result columns
  int precision = -1;      // decimals of every number; -1: distances 3 (metres 6), degrees 9
  std::int32_t steps = 1;  // direct: points along the route, 1 to 1,000,000
  bool strict = false;     // stop at the first failed record
  unsigned jobs = 1;       // threads that answer records
};

// Returns the header line (with its line end) for the output: the input's
// header fields, or without one the default names of the input columns, then
// the result columns. Empty for JSON and GPX.
std::string HeaderLine(const Options& options, std::optional<std::string_view> inputHeader);

// Appends the answer of one input line (without its line end) to `out`: one
// row, or steps + 1 rows for a route of more than one step (the start as step
// 0). Empty lines and lines starting with "#" are passed through as they are
// (CSV and TSV only). Returns the reason when the record failed, else the
// empty text. `flush` is called whenever `out` has grown large, so that a
// long route need not be held whole; it may be empty.
std::string AnswerLine(std::string_view line, std::uint64_t lineNumber, const Options& options, std::string& out,
                       const std::function<void(std::string&)>& flush = {});

// What the GPX output has before and after its routes.
std::string GpxHead();
std::string GpxTail();

struct Summary {
  std::uint64_t records = 0;             // input records answered (not counting comments and the header)
  std::uint64_t failed = 0;
  std::vector<std::uint64_t> firstFailures;  // line numbers, at most ten
  bool stopped = false;                  // --strict stopped at a failure
  std::uint64_t lastWrittenLine = 0;     // the last input line whose answer was written whole
  std::string inputError, outputError;   // what went wrong reading or writing, if anything
};

// Answers every line of `in` into `out`, in order. `progress`, when set, is
// called now and then with the bytes read so far.
Summary RunBatch(std::FILE* in, std::FILE* out, const Options& options,
                 const std::function<void(std::uint64_t bytesRead, std::uint64_t records)>& progress = {});

}  // namespace brenvik::cli
