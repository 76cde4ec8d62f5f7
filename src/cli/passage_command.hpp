// brenvik-cli passage: waypoints in (CSV, TSV or GPX), the legs of the
// passage through them out, one row a leg, in input order. A passage is
// not independent records (each leg joins two consecutive waypoints), so it
// is planned in order on one thread, a waypoint at a time, in memory that
// does not grow with the passage.
#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace brenvik::cli {

// The passage command line as given: numbers unchecked, words as typed.
struct PassageArguments {
  std::string method = "exact";
  std::optional<long double> limitLatDeg;
  std::optional<long double> splitLongitudeDeg, splitDistance;  // the distance in `unit`
  std::optional<long double> speed;                             // in `speedUnit`
  std::string speedUnit = "kn";
  std::string depart;  // ISO 8601; empty: none
  std::string unit = "m";
  std::string input, output;  // paths; empty for standard input and output
  std::string inputFormat;    // empty: by the input's file name, else csv
  bool header = false;
  std::string format = "csv";
  int precision = -1;
  bool lenient = false, quiet = false;
};

// Adds the passage subcommand to `app` with its options bound to `args`.
CLI::App* AddPassageCommand(CLI::App& app, PassageArguments& args);

// Plans the passage and writes its legs. Returns the exit status: 0 every
// leg answered, 1 some leg failed, 2 the command line or an input that is
// not waypoints of its format, 3 reading or writing failed.
int RunPassage(const PassageArguments& args);

}  // namespace brenvik::cli
