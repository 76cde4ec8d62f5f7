// brenvik-cli: the calculator's routines over records of positions, from the
// command line or from files of any size.
#include <CLI/CLI.hpp>

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "angles/fixed_text.hpp"
#include "cli/batch.hpp"
#include "cli/columns.hpp"
#include "cli/output_file.hpp"
#include "cli/passage_command.hpp"
#include "geodesy/ellipsoids.hpp"
#include "geodesy/names.hpp"
#include "version.hpp"

namespace {

using namespace brenvik;
using namespace brenvik::cli;

constexpr int ExitOk = 0, ExitFailedRecords = 1, ExitUsage = 2, ExitInputOutput = 3;

// The command line of one subcommand: its options, bound to their types.
struct Arguments {
  Options options;
  std::string input, output;  // paths; empty for standard input and output
  std::vector<std::string> values;
  std::vector<std::size_t> columns;  // --columns, from 1
  bool windowFactors = false, quiet = false;
  std::string ellipsoid;             // --ellipsoid NAME|a,f; empty: each method's own
  long double sphereRadiusM = 0.0L;  // --sphere-radius; 0: each method's own
};

template <typename T>
using Choices = std::vector<std::pair<std::string, T>>;

// Adds an option that takes one of `choices`' names into `value`; its help
// names them all and the one `value` holds as the default.
template <typename T>
CLI::Option* AddChoice(CLI::App& command, const std::string& name, T& value, const Choices<T>& choices,
                       const std::string& help) {
  std::string names;
  for (const auto& [text, choice] : choices) names += (names.empty() ? "" : ", ") + text;
  // Only the names: CLI::CheckedTransformer takes the numbers behind them
  // too ("--unit 1" was kilometres).
  const CLI::Validator onlyNames(
      [choices, names](std::string& text) {
        for (const auto& [choiceName, choice] : choices) {
          if (text != choiceName) continue;
          text = std::to_string(static_cast<long long>(choice));
          return std::string();
        }
        return text + " is none of " + names;
      },
      "{" + names + "}");
  CLI::Option* option = command.add_option(name, value, help)->transform(onlyNames);
  for (const auto& [text, choice] : choices)
    if (choice == value) option->default_str(text);
  return option;
}

// The check of a sphere radius: a number of metres above 0 (CLI11's
// PositiveNumber let "nan" through, which then meant each method's own
// radius, answered "ok", and said of 0 or "inf" that they were not in a
// range of 300 digits).
CLI::Validator SphereRadius() {
  return CLI::Validator(
      [](std::string& text) {
        char* end = nullptr;
        const long double radiusM = std::strtold(text.c_str(), &end);
        const bool whole = end != text.c_str() && *end == '\0';
        return whole && brenvik::UsableSphereRadius(radiusM)
                   ? std::string()
                   : text + " is not " + std::string(brenvik::SphereRadiusRule);
      },
      "METRES");
}

// The choices of a table of the core's words.
template <typename T, std::size_t N>
Choices<T> ChoicesOf(const Named<T> (&table)[N]) {
  Choices<T> choices;
  for (const Named<T>& n : table) choices.emplace_back(std::string(n.word), n.value);
  return choices;
}

const Choices<InverseMethod> InverseMethods = ChoicesOf(InverseMethodWords);
const Choices<NavMode> DirectMethods = ChoicesOf(DirectMethodWords);

// What the options of a subcommand say about its records.
struct Shape {
  std::string inputs;   // "lat1, lon1, lat2, lon2"
  bool gpx = false;     // routes: GPX output too
  bool window = false;  // the window's own commands: --window-factors
};

void AddCommonOptions(CLI::App& command, Arguments& a, const Shape& shape) {
  Options& o = a.options;
  const bool direct = shape.gpx;
  AddChoice<Unit>(command, "--unit", o.unit, ChoicesOf(UnitWords),
                  "Unit of distances: m, km, mi (" + FormatSignificant(MetresPerUnit(Unit::Miles), 7, '.') +
                      " m) or nm (" + FormatSignificant(MetresPerUnit(Unit::NauticalMiles), 4, '.') + " m)");
  if (shape.window)
    command.add_flag("--window-factors", a.windowFactors,
                     "Convert with the window's own factors of the method and unit instead of exactly "
                     "(bearings stay in [0, 360), where the window shows a rhumb line's in [-180, 180])");
  if (shape.window) {
    command.add_option("--ellipsoid", a.ellipsoid,
                       "The ellipsoid of vincenty, flattened, exact and exact-rhumb: wgs84, grs80, clarke1866, "
                       "intl1924, bessel1841, airy1830, brenvik (the default, a = 6378137 m, b = 6356752.314 m), or "
                       "a,f (metres, and the flattening or 1/rf)");
    command
        .add_option("--sphere-radius", a.sphereRadiusM,
                    "The radius in metres of the sphere of sphere and rhumb (default: 6370.7 km for sphere, 60 "
                    "nautical miles of 1.1515 miles to the degree, and 6378.135 km for rhumb)")
        ->check(SphereRadius());
  }
  command.add_option("--input", a.input, "Read records from this file instead of standard input");
  command.add_option("--output", a.output,
                     "Write answers to this file (whole, or not at all) instead of standard output");
  AddChoice<FieldFormat>(command, "--input-format", o.inputFields,
                         {{"csv", FieldFormat::Csv}, {"tsv", FieldFormat::Tsv}},
                         "Fields of input records: csv (RFC 4180) or tsv");
  Choices<OutputFormat> formats = {
      {"csv", OutputFormat::Csv}, {"tsv", OutputFormat::Tsv}, {"json", OutputFormat::Json}};
  if (direct) formats.emplace_back("gpx", OutputFormat::Gpx);
  if (shape.window) formats.emplace_back("geojson", OutputFormat::GeoJson);
  AddChoice<OutputFormat>(command, "--format", o.outputFormat, formats,
                          direct         ? "Output: csv, tsv, json (an object a line), gpx (a route a record) or "
                                           "geojson (a route and its steps a record, one FeatureCollection)"
                          : shape.window ? "Output: csv, tsv, json (an object a line) or geojson (each record's line "
                                           "by its method, cut at the antimeridian, one FeatureCollection)"
                                         : "Output: csv, tsv or json (an object a line)");
  if (shape.window)
    command
        .add_option("--tolerance", o.toleranceM,
                    "GeoJSON: metres that a line's points may stray from the true line (default 50: some 200 "
                    "points for a line of 10000 km)")
        ->check(CLI::Validator(
            // CLI::Range lets NaN through (no comparison with it is true).
            [](std::string& text) {
              const long double value = std::strtold(text.c_str(), nullptr);
              return std::isfinite(value) ? std::string() : "Value " + text + " is not a finite number";
            },
            "FINITE"))
        ->check(CLI::Range(0.001, 1.0e7));
  command.add_flag("--header", o.header,
                   std::string("The first input line (not blank, not a comment) is a header; it is echoed with the "
                               "result columns. Columns named ") +
                       shape.inputs + " in any order are the inputs, and the other columns pass through");
  command
      .add_option("--columns", a.columns,
                  "Field numbers (from 1) of the inputs " + shape.inputs + ", for records of more fields")
      ->delimiter(',')
      ->expected(1, 8)
      ->check(CLI::PositiveNumber);
  command
      .add_option("--precision", o.precision, "Decimals of every number (default: distances 3, in metres 6; degrees 9)")
      ->check(CLI::Range(0, 30));
  command.add_flag("--strict", o.strict, "Stop at the first record that fails (exit status 1)");
  command.add_flag("--lenient", o.lenient,
                   "Read doubtful coordinates (a latitude beyond 90, minutes of 60 or more, a number not read, ...) "
                   "as the window does, answered with a \"warning: ...\" status, instead of refusing them");
  o.jobs = std::max(1u, std::thread::hardware_concurrency());
  command.add_option("--jobs", o.jobs, "Threads that answer records (default: the processor's cores)")
      ->check(CLI::Range(1u, 1024u))
      ->capture_default_str();
  command.add_flag("--quiet", a.quiet, "No progress bar and no summary on standard error");
}

// Adds the subcommand inverse, its options bound to `a`.
CLI::App* AddInverseCommand(CLI::App& app, Arguments& a) {
  CLI::App* inverse = app.add_subcommand("inverse", "Distance and bearings between two points");
  AddChoice(*inverse, "--method", a.options.inverseMethod, InverseMethods,
            "vincenty, sphere, flattened, rhumb, exact or exact-rhumb");
  AddCommonOptions(*inverse, a, {"lat1, lon1, lat2, lon2", false, true});
  inverse->add_option("values", a.values, "LAT1 LON1 LAT2 LON2: one record; without them, records are read")
      ->expected(4);
  return inverse;
}

// Adds the subcommand direct, its options bound to `a`.
CLI::App* AddDirectCommand(CLI::App& app, Arguments& a) {
  CLI::App* direct =
      app.add_subcommand("direct", "End point (and points along the way) from a start, a bearing and a distance");
  AddChoice(*direct, "--method", a.options.directMode, DirectMethods, "vincenty, rhumb, exact or exact-rhumb");
  direct
      ->add_option(
          "--steps", a.options.steps,
          "Points along the route, 1 to " + std::to_string(MaxRouteSteps) + "; the start is step 0 when more than 1")
      ->check(CLI::Range(1L, MaxRouteSteps))
      ->capture_default_str();
  AddCommonOptions(*direct, a, {"lat, lon, bearing, distance", true, true});
  direct->add_option("values", a.values, "LAT LON BEARING DISTANCE: one record; without them, records are read")
      ->expected(4);
  return direct;
}

// A navigation answer's subcommand and the arguments it is given.
struct Navigation {
  Command command = Command::Inverse;
  Arguments args;
  CLI::App* app = nullptr;
};

// Adds the subcommand of a navigation answer: its --method (exact, sphere,
// and rhumb where the answer has a rhumb line's), the common options and
// its values, all bound to `n`, which it is to answer as `command`.
void AddNavigationCommand(CLI::App& app, Navigation& n, Command command, const char* name, const char* help,
                          const char* inputs, bool rhumb) {
  n.command = command;
  n.app = app.add_subcommand(name, help);
  n.args.options.navMethod = NavMethod::Exact;
  Choices<NavMethod> methods = {{"exact", NavMethod::Exact}, {"sphere", NavMethod::Sphere}};
  if (rhumb) methods.emplace_back("rhumb", NavMethod::Rhumb);
  AddChoice(*n.app, "--method", n.args.options.navMethod, methods,
            rhumb ? "exact (the geodesic on the ellipsoid), sphere (the first tab's sphere, or one of "
                    "--sphere-radius) or rhumb (the rhumb line on the ellipsoid)"
                  : "exact (the geodesic on the ellipsoid) or sphere (the first tab's sphere, or one of "
                    "--sphere-radius)");
  n.app->add_option("--ellipsoid", n.args.ellipsoid,
                    "The ellipsoid of exact and rhumb: wgs84, grs80, clarke1866, intl1924, bessel1841, airy1830, "
                    "brenvik (the default, a = 6378137 m, b = 6356752.314 m), or a,f (metres, and the flattening or "
                    "1/rf); a of 1e6 to 1e8 m and f of 0 to 1/50");
  n.app
      ->add_option("--sphere-radius", n.args.sphereRadiusM,
                   "The radius in metres of the sphere of sphere, 1e6 to 1e8 (default: the first tab's, 60 nautical "
                   "miles of 1.1515 miles to the degree, 6370.7 km)")
      ->check(SphereRadius());
  AddCommonOptions(*n.app, n.args, {inputs, false, false});
  n.app
      ->add_option("values", n.args.values,
                   command == Command::Area ? std::string("(none: a polygon is many records, read from input)")
                                            : std::string(inputs) + ": one record; without them, records are read")
      ->expected(1, 8);
}

// Adds the subcommand midpoint, with its --fraction.
void AddMidpointCommand(CLI::App& app, Navigation& n) {
  AddNavigationCommand(app, n, Command::Midpoint, "midpoint",
                       "The point at a fraction of the line between two points (the midpoint by default)",
                       "lat1, lon1, lat2, lon2", true);
  n.app
      ->add_option("--fraction", n.args.options.fraction,
                   "The point at this fraction of the line: 0 the first point, 1 the second, 0.5 the "
                   "midpoint; below 0 or above 1 the line extended")
      ->capture_default_str();
}

// Adds the subcommand intersect, with its --segments.
void AddIntersectCommand(CLI::App& app, Navigation& n) {
  AddNavigationCommand(app, n, Command::Intersect, "intersect",
                       "Where two courses cross, ahead of both where they do (each a point and a bearing; with "
                       "--segments, two segments)",
                       "lat1, lon1, bearing1, lat2, lon2, bearing2", true);
  n.app->add_flag("--segments", n.args.options.segments,
                  "Two segments, lat1, lon1, lat2, lon2 and lat3, lon3, lat4, lon4: where they meet");
}

// Adds the subcommand cross-track.
void AddCrossTrackCommand(CLI::App& app, Navigation& n) {
  AddNavigationCommand(app, n, Command::CrossTrack, "cross-track",
                       "How far a point is off the track between two points, and how far along it",
                       "lat1, lon1, lat2, lon2, lat, lon", false);
}

// Adds the subcommand vertex.
void AddVertexCommand(CLI::App& app, Navigation& n) {
  AddNavigationCommand(app, n, Command::Vertex, "vertex",
                       "The northern vertex of the whole great circle (the ellipsoid's geodesic, continued) through "
                       "two points: its northernmost point, where it runs due east or west, and its distance along "
                       "the line from point 1 (negative behind it; of the geodesic's, the one within half a turn). "
                       "The southern vertex is its antipode on the sphere",
                       "lat1, lon1, lat2, lon2", false);
}

// Adds the subcommand cpa, with its --speed-unit.
void AddCpaCommand(CLI::App& app, Navigation& n) {
  AddNavigationCommand(app, n, Command::Cpa, "cpa",
                       "The closest approach of two movers (each a position, a course and a speed) in the next 72 "
                       "hours",
                       "lat1, lon1, course1, speed1, lat2, lon2, course2, speed2", true);
  Choices<SpeedUnit> speedUnits;
  for (const SpeedUnitInfo& s : SpeedUnits) speedUnits.emplace_back(std::string(s.word), s.unit);
  AddChoice<SpeedUnit>(*n.app, "--speed-unit", n.args.options.speedUnit, speedUnits,
                       "Unit of the speeds: kn (knots), kmh or mph");
}

// Adds the subcommand area, whose polygons are always read from input.
void AddAreaCommand(CLI::App& app, Navigation& n) {
  AddNavigationCommand(app, n, Command::Area, "area",
                       "The area and perimeter of polygons: records of id, lat, lon, the records of one id in a row "
                       "one polygon, read from --input or standard input; a ring whose edges cross is answered with "
                       "\"warning: the ring crosses itself\"",
                       "id, lat, lon", true);
}

// Draws "records/s, per cent, time left" on standard error, at most five
// times a second.
class ProgressBar {
 public:
  explicit ProgressBar(std::uint64_t totalBytes) : total_(totalBytes), start_(Clock::now()) {}
  void Show(std::uint64_t bytes, std::uint64_t records) {
    const auto now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double share = total_ > 0 ? static_cast<double>(bytes) / static_cast<double>(total_) : 0.0;
    const double left = share > 0 ? seconds * (1.0 - share) / share : 0.0;
    const int filled = static_cast<int>(share * 30);
    std::fprintf(stderr, "\r[%-30.*s] %5.1f%%  %.0f records/s  %.0f s left ", filled,
                 "==============================", share * 100,
                 seconds > 0 ? static_cast<double>(records) / seconds : 0.0, left);
    shown_ = true;
  }
  ~ProgressBar() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", 72, "");
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::uint64_t total_;
  Clock::time_point start_, last_{};
  bool shown_ = false;
};

// Sets `o` from the options of the command line that are not bound
// directly; false (the error printed) when one cannot be read.
bool ReadOptions(const Arguments& a, Command command, Options& o) {
  o.command = command;
  for (const auto& [name, method] : InverseMethods)
    if (command == Command::Inverse && method == o.inverseMethod) o.methodName = name;
  for (const auto& [name, mode] : DirectMethods)
    if (command == Command::Direct && mode == o.directMode) o.methodName = name;
  o.factors = a.windowFactors ? UnitFactors::Window : UnitFactors::Exact;
  const bool navigation = command != Command::Inverse && command != Command::Direct;
  if (!a.ellipsoid.empty()) {
    std::string error;
    o.figure.ellipsoid = ReadEllipsoid(a.ellipsoid, &error);
    if (!o.figure.ellipsoid) {
      std::fprintf(stderr, "brenvik-cli: --ellipsoid: %s; run with --help for more\n", error.c_str());
      return false;
    }
  }
  if (a.sphereRadiusM > 0.0L) o.figure.sphereRadiusM = a.sphereRadiusM;
  const Earth earth = o.navMethod == NavMethod::Sphere ? Earth::Sphere : Earth::Ellipsoid;
  if (const FigureRefusal refused = RefusedFigure(earth, o.figure); navigation && refused.part != FigureRefusal::None) {
    std::fprintf(stderr, "brenvik-cli: %s: %.*s; run with --help for more\n",
                 refused.part == FigureRefusal::Ellipsoid ? "--ellipsoid" : "--sphere-radius",
                 static_cast<int>(refused.reason.size()), refused.reason.data());
    return false;
  }
  for (const std::size_t column : a.columns) o.inputColumns.push_back(column - 1);
  return true;
}

// Checks that the record given on the command line, --columns and --input
// go together, for records of `inputs` fields; false (the error printed)
// when they do not.
bool CheckRecordArguments(const Arguments& a, Command command, std::size_t inputs) {
  if (command == Command::Area && !a.values.empty()) {
    std::fprintf(stderr,
                 "brenvik-cli: area takes no values on the command line: a polygon is many records of id, lat, "
                 "lon, read from --input or standard input; run with --help for more\n");
    return false;
  }
  if (!a.values.empty() && a.values.size() != inputs) {
    std::fprintf(stderr,
                 "brenvik-cli: give all %zu values of one record, or none to read records; "
                 "run with --help for more\n",
                 inputs);
    return false;
  }
  if (!a.columns.empty() && a.columns.size() != inputs) {
    std::fprintf(stderr, "brenvik-cli: --columns takes %zu field numbers; run with --help for more\n", inputs);
    return false;
  }
  if (!a.values.empty() && !a.columns.empty()) {
    std::fprintf(stderr, "brenvik-cli: --columns is for records read from input; run with --help for more\n");
    return false;
  }
  if (!a.values.empty() && !a.input.empty()) {
    std::fprintf(stderr,
                 "brenvik-cli: --input and the values of a record exclude each other; run with --help for more\n");
    return false;
  }
  return true;
}

// Reports how the run went on standard error, and returns its exit status.
int Report(const Arguments& a, const Summary& summary, const OutputFile& output) {
  if (!summary.outputError.empty()) {
    const std::string kept =
        output.DiscardsOnFailure()
            ? std::string("nothing was kept")
            : "the last input line whose answer reached the output whole is " + std::to_string(summary.lastWrittenLine);
    std::fprintf(stderr, "brenvik-cli: writing %s failed: %s; %s\n",
                 a.output.empty() ? "standard output" : a.output.c_str(), summary.outputError.c_str(), kept.c_str());
    return ExitInputOutput;
  }
  if (!summary.inputError.empty()) {
    std::fprintf(stderr, "brenvik-cli: reading %s failed: %s%s\n", a.input.empty() ? "standard input" : a.input.c_str(),
                 summary.inputError.c_str(), output.DiscardsOnFailure() ? "; nothing was kept" : "");
    return ExitInputOutput;
  }
  if (!a.quiet && a.values.empty()) {
    std::string lines;
    for (const std::uint64_t line : summary.firstFailures) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    std::fprintf(stderr, "brenvik-cli: %llu record%s read, %llu failed%s%s%s\n",
                 static_cast<unsigned long long>(summary.records), summary.records == 1 ? "" : "s",
                 static_cast<unsigned long long>(summary.failed),
                 lines.empty()         ? ""
                 : summary.failed > 10 ? "; the first ten at lines "
                 : summary.failed == 1 ? "; at line "
                                       : "; at lines ",
                 lines.c_str(), summary.stopped ? "; stopped at the first failure (--strict)" : "");
  }
  return summary.failed > 0 ? ExitFailedRecords : ExitOk;
}

int Run(const Arguments& a, Command command) {
  Options o = a.options;
  if (!ReadOptions(a, command, o)) return ExitUsage;
  if (!CheckRecordArguments(a, command, ColumnsOf(o).input.size())) return ExitUsage;

  BatchInput input;
  input.record = a.values;
  std::unique_ptr<ProgressBar> bar;
  if (a.values.empty()) {
    input.stream = stdin;
    if (!a.input.empty()) {
      input.stream = std::fopen(a.input.c_str(), "rb");
      if (input.stream == nullptr) {
        std::fprintf(stderr, "brenvik-cli: cannot read %s: %s\n", a.input.c_str(), std::strerror(errno));
        return ExitInputOutput;
      }
    }
  }
  // Opened after the input, so that an input that cannot be read touches
  // no output at all.
  OutputFile output;
  std::string error;
  if (!output.Open(a.output, error)) {
    std::fprintf(stderr, "brenvik-cli: %s\n", error.c_str());
    if (input.stream != nullptr && input.stream != stdin) std::fclose(input.stream);
    return ExitInputOutput;
  }
  // The bar shares no terminal with the rows (written to standard output,
  // or through /dev/stdout, or to a terminal named).
  if (!a.quiet && !a.input.empty() && isatty(STDERR_FILENO) && !isatty(output.Descriptor())) {
    std::fseek(input.stream, 0, SEEK_END);
    const long size = std::ftell(input.stream);
    std::fseek(input.stream, 0, SEEK_SET);
    bar = std::make_unique<ProgressBar>(size > 0 ? static_cast<std::uint64_t>(size) : 0);
  }
  Summary summary = RunBatch(input, output, o, [&](std::uint64_t bytes, std::uint64_t records) {
    if (bar) bar->Show(bytes, records);
  });
  bar.reset();
  if (input.stream != nullptr && input.stream != stdin) std::fclose(input.stream);

  // An input that failed (a folder, a read error) leaves a file replaced
  // whole as it was: the answers would be those of part of the input.
  if (summary.outputError.empty() && summary.inputError.empty() && !output.Commit(error)) summary.outputError = error;
  return Report(a, summary, output);
}

// Prints the help or the version, and fails as any write does when
// standard output cannot take it.
int ExitPrinted(CLI::App& app, const CLI::Error& e) {
  const int status = app.exit(e);
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "brenvik-cli: writing standard output failed: %s\n", std::strerror(errno));
    return ExitInputOutput;
  }
  return status;
}

// The first word of the command line that names no subcommand or no option
// of its subcommand ("unknown option --methd"), or nothing. Values never
// start with "--"; a lone "--" ends the options.
std::string UnknownWord(CLI::App& app, int argc, char** argv) {
  CLI::App* command = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") return {};
    if (word.rfind("--", 0) == 0) {
      const std::string name = word.substr(0, word.find('='));
      if (name == "--help" || name == "--version") continue;
      const CLI::Option* option = command != nullptr ? command->get_option_no_throw(name) : nullptr;
      if (option == nullptr) return "unknown option " + name;
      if (option->get_expected_min() > 0 && word.find('=') == std::string::npos) ++i;  // its value
      continue;
    }
    if (command == nullptr && word.front() != '-') {
      for (CLI::App* sub : app.get_subcommands({}))
        if (sub->get_name() == word) command = sub;
      if (command == nullptr) return "unknown subcommand " + word;
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) try {
  // A file that grows past its size limit is reported as a failed write, as
  // a full disk is, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // The blocks of lines and answers are made on the workers and freed on
  // the writer, a few hundred KiB at a time: with glibc's default limits
  // each arena gave its freed top back to the system and faulted the pages
  // in again for the next block, and answers past 128 KiB were mapped and
  // unmapped each time. What is in flight is bounded, so keeping it costs
  // no more memory than the largest moment of the run.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  CLI::App app{
      "Distances, bearings and end points on the earth's surface, for one record or a million.\n"
      "Coordinates are read as the Brenvik window reads them: 40:40:11N, 73 56 38 W, -33.5, 40\u00B030'15\"..."};
  app.name("brenvik-cli");
  app.set_version_flag("--version", std::string("brenvik-cli ") + brenvik::Version);
  app.require_subcommand(1);

  Arguments inverseArgs, directArgs;
  CLI::App* inverse = AddInverseCommand(app, inverseArgs);
  AddDirectCommand(app, directArgs);
  Navigation midpoint, intersect, crossTrack, vertex, cpa, area;
  AddMidpointCommand(app, midpoint);
  AddIntersectCommand(app, intersect);
  AddCrossTrackCommand(app, crossTrack);
  AddVertexCommand(app, vertex);
  AddCpaCommand(app, cpa);
  AddAreaCommand(app, area);
  PassageArguments passageArgs;
  CLI::App* passage = AddPassageCommand(app, passageArgs);

  if (const std::string unknown = UnknownWord(app, argc, argv); !unknown.empty()) {
    std::fprintf(stderr, "brenvik-cli: %s; run with --help for more\n", unknown.c_str());
    return ExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return ExitPrinted(app, e);
  } catch (const CLI::CallForAllHelp& e) {
    return ExitPrinted(app, e);
  } catch (const CLI::CallForVersion& e) {
    return ExitPrinted(app, e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);  // the message, and a hint to --help
    return ExitUsage;
  }
  for (const Navigation* n : {&midpoint, &intersect, &crossTrack, &vertex, &cpa, &area})
    if (n->app->parsed()) return Run(n->args, n->command);
  if (passage->parsed()) return RunPassage(passageArgs);
  return inverse->parsed() ? Run(inverseArgs, Command::Inverse) : Run(directArgs, Command::Direct);
} catch (const std::exception& e) {
  std::fprintf(stderr, "brenvik-cli: %s\n", e.what());
  return ExitInputOutput;
} catch (...) {
  std::fprintf(stderr, "brenvik-cli: unexpected failure\n");
  return ExitInputOutput;
}
