/*
 * Plans a passage through waypoints and writes its legs as rows, GPX or GeoJSON. The options
 * parsed into PassageArguments become a Plan, which the planner and the writer share for the whole
 * run. Waypoints then flow one at a time through Run: the planner turns each into legs, LegWriter
 * turns those into text, and the text goes to the OutputFile in blocks, so the legs of a long
 * passage are not gathered in memory here. The output is committed only after the input was read
 * to its end and every write succeeded. Failures are told apart by exit status, with messages on
 * standard error.
 */
#include "cli/passage_command.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "angles/angle_range.hpp"
#include "angles/code_page.hpp"
#include "angles/fixed_text.hpp"
#include "cli/line_reader.hpp"
#include "cli/output_file.hpp"
#include "cli/records.hpp"
#include "formats/waypoints.hpp"
#include "geodesy/passage.hpp"
#include "geodesy/units.hpp"

namespace brenvik::cli {
namespace {

// ExitFailedLegs can come with a complete output: rows are written for failed legs too, while a
// GPX or GeoJSON route is then refused. ExitUsage covers bad arguments as well as input whose
// content is not waypoints; ExitInputOutput is for opening, reading and writing.
constexpr int ExitOk = 0, ExitFailedLegs = 1, ExitUsage = 2, ExitInputOutput = 3;

// The words --method accepts are made from this list, and ReadArguments relies on that when it
// dereferences PassageMethodOfWord without a test.
constexpr PassageMethod Methods[] = {PassageMethod::Geodesic, PassageMethod::Rhumb, PassageMethod::Sphere};

// A check that takes only `words`, naming them in the help.
CLI::Validator OneOf(const std::vector<std::string>& words) {
  // The first word gets no comma because the list is still empty then: "m" and "km" are shown as
  // "{m, km}".
  std::string names;
  for (const std::string& w : words) names += (names.empty() ? "" : ", ") + w;
  return CLI::IsMember(words).description("{" + names + "}");
}

// Returns the exit status, so that a caller can report and leave in one statement.
int Usage(const std::string& message) {
  std::fprintf(stderr, "brenvik-cli: %s; run with --help for more\n", message.c_str());
  return ExitUsage;
}

// The options of the run, read from the arguments.
struct Plan {
  PassageOptions options;
  Unit unit = Unit::Metres;
  WaypointFormat inputFormat = WaypointFormat::Csv;
  enum class Out { Csv, Tsv, Json, Gpx, GeoJson } format = Out::Csv;
  int distanceDecimals = 6, degreeDecimals = 9, hourDecimals = 3;
};

// Returns the usage error of the arguments, or empty with `plan` filled in.
std::string ReadArguments(const PassageArguments& a, Plan& plan) {
  PassageOptions& o = plan.options;
  o.method = *PassageMethodOfWord(a.method);  // the option's check took only the methods' words
  // A word that matches no unit would leave metres in place without an error; the check on --unit,
  // built from the same table, keeps such words out.
  for (const UnitInfo& info : Units)
    if (info.shortName == a.unit) plan.unit = info.unit;
  const long double unitM = MetresPerUnit(plan.unit);
  o.limitLatDeg = a.limitLatDeg;
  // The single great circles and rhumb lines are for the summary alone, and
  // cost a fifth of a plain passage's time.
  o.compareTracks = !a.quiet;
  // At most one of the two splits is given, since AddPassageCommand makes the options exclude each
  // other. With both, the distance would overwrite the meridians.
  if (a.splitLongitudeDeg) o.split = {SplitKind::Meridians, *a.splitLongitudeDeg, 0.0L};
  // The planner works in metres: 60 with --unit nm becomes 60 * 1852 = 111,120 m.
  if (a.splitDistance) o.split = {SplitKind::Distance, 0.0L, *a.splitDistance * unitM};
  if (a.speed) {
    for (const SpeedUnitInfo& s : SpeedUnits)
      if (s.word == a.speedUnit) o.speedMps = *a.speed * MetresPerSecond(s.unit);
  }
  if (!a.depart.empty()) {
    // Times of arrival are the departure plus the time sailed, so a departure without a speed is
    // refused here instead of giving an empty eta column.
    if (!a.speed) return "--depart needs a --speed to give times of arrival";
    o.departUtc = ParseUtcTime(a.depart);
    if (!o.departUtc) return "--depart " + a.depart + ": " + UtcTimeError;
  }
  // Ranges are checked once all the options are set and converted. The outcome only tells the kind
  // of failure, so it is mapped back to the option the user typed.
  if (const Outcome failure = CheckPassageOptions(o); failure != Outcome::Ok) {
    const char* option = failure == Outcome::BadLimit           ? "--limit-lat"
                         : failure == Outcome::BadSplit         ? "--split-longitude"
                         : failure == Outcome::BadSplitDistance ? "--split-distance"
                         : failure == Outcome::BadSpeed         ? "--speed"
                                                                : "the options";
    return std::string(option) + ": " + std::string(OutcomeText(failure));
  }
  // --input-format goes before the file's extension: "track.gpx" with --input-format csv is read
  // as CSV. Without either, the plan's default of CSV stands.
  if (!a.inputFormat.empty()) {
    plan.inputFormat = *WaypointFormatOfWord(a.inputFormat);
  } else if (const auto byName = WaypointFormatOfFileName(a.input); byName && !a.input.empty()) {
    plan.inputFormat = *byName;
  }
  // This has to follow the choice of input format, which may have come from the file's name alone.
  if (a.header && plan.inputFormat == WaypointFormat::Gpx) return "--header is for CSV and TSV input, not GPX";
  const std::pair<const char*, Plan::Out> formats[] = {{"csv", Plan::Out::Csv},
                                                       {"tsv", Plan::Out::Tsv},
                                                       {"json", Plan::Out::Json},
                                                       {"gpx", Plan::Out::Gpx},
                                                       {"geojson", Plan::Out::GeoJson}};
  for (const auto& [word, format] : formats)
    if (a.format == word) plan.format = format;
  // A negative precision means none was given, while 0 is a real request for whole numbers. In
  // kilometres without --precision, distances get 3 decimals, degrees 9 and hours 3; --precision 2
  // gives 2 to all of them.
  plan.distanceDecimals = a.precision >= 0 ? a.precision : (plan.unit == Unit::Metres ? 6 : 3);
  plan.degreeDecimals = a.precision >= 0 ? a.precision : 9;
  plan.hourDecimals = a.precision >= 0 ? a.precision : 3;
  return {};
}

// Writes the legs as rows (CSV, TSV or JSON lines) or as a GPX route or
// GeoJSON (the core's writers), into a buffer handed to the output now and then.
class LegWriter {
 public:
  // Sets up one of three ways to write: a stream writer that makes the whole document, JSON lines
  // without a header, or delimited rows whose header line goes into the buffer at once. A non-null
  // stream_ is what Add and Finish later tell the first way by.
  LegWriter(const Plan& plan, const std::string& routeName) : plan_(plan) {
    if (plan.format == Plan::Out::Gpx || plan.format == Plan::Out::GeoJson) {
      stream_ = std::make_unique<PassageStreamWriter>(
          plan.format == Plan::Out::Gpx ? PassageStreamWriter::Kind::Gpx : PassageStreamWriter::Kind::GeoJson,
          plan.options.method, routeName, "Brenvik", std::time(nullptr), RouteReadBackHint(plan.options));
      return;
    }
    if (plan.format == Plan::Out::Json) return;
    const char sep = Separator();
    // The order of the columns here must stay that of the fields in Row. These names each bring a
    // separator after them and the later ones bring theirs before, so the distance column between
    // them needs none of its own.
    const char* names[] = {"from", "to", "lat1_deg", "lon1_deg", "lat2_deg", "lon2_deg", "track"};
    for (const char* name : names) (text_ += name) += sep;
    text_ += "distance_" + std::string(UnitAbbreviation(plan.unit));
    for (const char* name : {"initial_course_deg", "final_course_deg"}) (text_ += sep) += name;
    // The hours and eta columns depend on the same two options as in Row; a change to one
    // condition without the other would shift the fields against the header.
    if (plan.options.speedMps) (text_ += sep) += "hours";
    if (plan.options.departUtc) (text_ += sep) += "eta";
    (text_ += sep) += "status\n";
  }

  // The stream writer's text is moved on into text_ after each call, so that Run empties one and
  // the same buffer for every format.
  void Add(const std::vector<PassageLeg>& legs) {
    if (stream_) {
      stream_->Add(legs);
      text_ += stream_->Take();
      return;
    }
    for (const PassageLeg& leg : legs) Row(leg);
  }
  // Rows are complete as they stand; only GPX and GeoJSON have something to close.
  void Finish() {
    if (!stream_) return;
    stream_->Finish();
    text_ += stream_->Take();
  }
  // The text written since the last call.
  std::string& Text() { return text_; }

 private:
  char Separator() const { return plan_.format == Plan::Out::Tsv ? '\t' : ','; }

  // Every number is made into text first, and both JSON and the delimited rows are built from
  // these texts. Empty text stands for no value: null in JSON, an empty field otherwise. A failed
  // leg keeps its finite coordinates, but its distance, courses and hours are left out.
  void Row(const PassageLeg& leg) {
    const bool answered = leg.failure == Outcome::Ok;
    const int dd = plan_.distanceDecimals, ad = plan_.degreeDecimals;
    const auto degrees = [&](long double value, bool longitude) {
      if (!std::isfinite(value)) return std::string();
      // Only longitudes strictly between -180 and 180 go through FormatLongitude; 180, -180 and
      // anything beyond are written as plain numbers.
      return longitude && std::fabs(value) < 180.0L ? FormatLongitude(value, ad, '.')
                                                    : FormatFixedNoMinusZero(value, ad, '.');
    };
    const auto course = [&](long double deg) {
      return answered && leg.hasCourse ? FormatBearing(BearingDeg(deg), ad, '.') : std::string();
    };
    std::string hours, eta;
    // Durations are kept in seconds: 5400 s is written as 1.500 with the default three decimals.
    if (answered && leg.durationS) hours = FormatFixedNoMinusZero(*leg.durationS / 3600.0L, plan_.hourDecimals, '.');
    if (plan_.options.departUtc && leg.arrivalS)
      eta = FormatUtcTime(*plan_.options.departUtc, *leg.arrivalS).value_or("");
    // The positions matter below: 0 to 3 are the coordinates, 4 is the distance, 5 and 6 are the
    // courses and 7 is the hours. The track's name is put in after index 3, and index 4 gets the
    // unit in its JSON name.
    const std::string numbers[] = {
        degrees(leg.from.latDeg, false),
        degrees(leg.from.lonDeg, true),
        degrees(leg.to.latDeg, false),
        degrees(leg.to.lonDeg, true),
        answered ? FormatFixedNoMinusZero(leg.distanceM / MetresPerUnit(plan_.unit), dd, '.') : std::string(),
        course(leg.initialCourseDeg),
        course(leg.finalCourseDeg),
        hours};
    const std::string_view numberNames[] = {"lat1_deg",  "lon1_deg",           "lat2_deg",         "lon2_deg",
                                            "distance_", "initial_course_deg", "final_course_deg", "hours"};
    // The hours come last, so leaving them out without a speed only shortens the loops from 8 to
    // 7.
    const std::size_t numberCount = plan_.options.speedMps ? 8 : 7;
    if (plan_.format == Plan::Out::Json) {
      text_ += "{\"from\":";
      // Names are the input's own bytes, so they are made valid UTF-8 before they are quoted.
      AppendJsonString(text_, ValidUtf8(leg.fromName));
      text_ += ",\"to\":";
      AppendJsonString(text_, ValidUtf8(leg.toName));
      for (std::size_t i = 0; i < numberCount; ++i) {
        text_ += ",\"";
        text_ += numberNames[i];
        if (i == 4) text_ += UnitAbbreviation(plan_.unit);
        text_ += "\":";
        // Whatever is not a JSON number, the empty text among them, becomes null, so a missing
        // value does not spoil the line for a parser.
        text_ += IsJsonNumber(numbers[i]) ? std::string_view(numbers[i]) : std::string_view("null");
        if (i == 3) {
          text_ += ",\"track\":";
          AppendJsonString(text_, LegTrackName(leg.track));
        }
      }
      if (plan_.options.departUtc) {
        text_ += ",\"eta\":";
        // With a departure the key is on every line, as null when this leg has no arrival time, so
        // that all objects have the same keys.
        if (eta.empty())
          text_ += "null";
        else
          AppendJsonString(text_, eta);
      }
      text_ += ",\"status\":";
      AppendJsonString(text_, LegStatusText(leg));
      text_ += "}\n";
      return;
    }
    const FieldFormat f = plan_.format == Plan::Out::Tsv ? FieldFormat::Tsv : FieldFormat::Csv;
    const char sep = Separator();
    // Names and the status are free text that may hold a separator or a quote, so they go through
    // AppendField; numbers and the track's name are appended as they are.
    AppendField(text_, ValidUtf8(leg.fromName), f);
    text_ += sep;
    AppendField(text_, ValidUtf8(leg.toName), f);
    for (std::size_t i = 0; i < numberCount; ++i) {
      text_ += sep;
      text_ += numbers[i];
      if (i == 3) {
        text_ += sep;
        text_ += LegTrackName(leg.track);
      }
    }
    if (plan_.options.departUtc) (text_ += sep) += eta;
    text_ += sep;
    AppendField(text_, LegStatusText(leg), f);
    text_ += '\n';
  }

  // Held by reference: the plan has to outlive the writer, as RunPassage's local one does.
  const Plan& plan_;
  std::unique_ptr<PassageStreamWriter> stream_;
  // Grows until Run clears it through Text(), after a successful write or when a route is refused;
  // nothing in this class empties it.
  std::string text_;
};

// One run: waypoints in, legs planned and written as each waypoint comes.
class Run {
 public:
  // The route is named after the input file without folder and extension: "trips/north.gpx" gives
  // "north". Standard input has no name, so "Passage" is used.
  Run(const PassageArguments& a, const Plan& plan, OutputFile& out)
      : out_(out),
        planner_(plan.options),
        writer_(plan, a.input.empty() ? std::string("Passage") : std::filesystem::path(a.input).stem().string()),
        route_(plan.format == Plan::Out::Gpx || plan.format == Plan::Out::GeoJson) {}

  // Takes the next waypoint; false once writing has failed.
  bool Take(const Waypoint& w) {
    // The GPX reader's callback does not pass the false on, so waypoints may still arrive after a
    // failed write; they are dropped here uncounted.
    if (!outputError_.empty()) return false;
    ++waypoints_;
    // The vector is a member so that its memory is used again for each waypoint.
    legs_.clear();
    planner_.Add(w, legs_);
    for (const PassageLeg& leg : legs_) {
      if (leg.failure == Outcome::Ok) continue;
      ++failed_;
      // Only the first ten are kept, for the message; failed_ goes on counting, so memory stays
      // bounded when very many legs fail.
      if (firstFailures_.size() < 10) firstFailures_.push_back(leg.course);
    }
    // A route file with a failed leg would not be the passage planned: from
    // the first one on nothing more is written, and the file is not kept.
    if (route_ && failed_ > 0) {
      // True, not false: the rest of the input is still planned, so that the message gives the
      // full number of failures. Since failed_ never goes back to 0, every later waypoint ends
      // here too.
      writer_.Text().clear();
      return true;
    }
    writer_.Add(legs_);
    return Flush(false);
  }
  // Whether the route file is refused for a failed leg.
  bool RouteRefused() const { return route_ && failed_ > 0; }
  // Writes what is left and closes the document.
  bool Finish() {
    // To be called once, after the last waypoint, and not for a refused route, whose document must
    // stay unfinished.
    writer_.Finish();
    return Flush(true);
  }

  const std::string& OutputError() const { return outputError_; }
  std::size_t Waypoints() const { return waypoints_; }
  std::size_t Failed() const { return failed_; }
  const std::vector<std::size_t>& FirstFailures() const { return firstFailures_; }
  const PassageTotals& Totals() const { return planner_.Totals(); }

 private:
  // Without `all`, text waits until it reaches 64 KiB: 65,535 bytes stay in the buffer, 65,536 are
  // written. A failure leaves its reason in outputError_, which is what stops Take.
  bool Flush(bool all) {
    std::string& text = writer_.Text();
    if (!all && text.size() < (64u << 10)) return true;
    if (!out_.Write(text, outputError_)) return false;
    text.clear();
    return true;
  }

  OutputFile& out_;
  PassagePlanner planner_;
  LegWriter writer_;
  std::vector<PassageLeg> legs_;
  bool route_;  // GPX or GeoJSON, refused with a failed leg
  std::size_t waypoints_ = 0, failed_ = 0;
  std::vector<std::size_t> firstFailures_;  // the courses, from 0
  std::string outputError_;
};

// Reads CSV or TSV waypoints line by line into `run`. Returns the reason
// the input is not waypoints ("line 3: Format error in lat: ..."), or empty.
std::string ReadDelimited(std::FILE* in, const PassageArguments& a, const Plan& plan, Run& run, std::string& ioError) {
  LineReader lines(in, LongestRecord);
  DelimitedWaypointReader reader(plan.inputFormat == WaypointFormat::Tsv ? '\t' : ',',
                                 a.header ? HeaderRule::Present : HeaderRule::Absent);
  std::string line;
  // Every line read is counted from 1, also a header or one without a waypoint, so the number in a
  // message is the line's number in the input.
  for (std::uint64_t number = 1; lines.Next(line); ++number) {
    const std::string at = "line " + std::to_string(number) + ": ";
    if (lines.Cut(line)) return at + "longer than " + std::to_string(LongestRecord) + " bytes";
    DelimitedWaypointReader::Line read = reader.Read(line);
    if (!read.error.empty()) return at + ValidUtf8(read.error);
    // A doubtful line ends the run unless --lenient was given, and the message then names that
    // option. With --lenient the waypoint is used, and --quiet silences the warning.
    if (!read.warning.empty()) {
      if (!a.lenient) return at + ValidUtf8(read.warning) + "; --lenient reads it so";
      if (!a.quiet) std::fprintf(stderr, "brenvik-cli: warning: %s%s\n", at.c_str(), ValidUtf8(read.warning).c_str());
    }
    // A line that gives neither an error nor a waypoint is passed over. When Take fails the input
    // is not at fault, so the reason returned is empty and RunPassage finds the cause in the run's
    // OutputError.
    if (read.waypoint && !run.Take(*read.waypoint)) return {};
  }
  // Handed back apart from the returned reason, since a failed read and bad content have different
  // exit statuses.
  ioError = lines.Error();
  return {};
}

// Copies standard input into an unnamed temporary file, for GPX, which is
// read twice; memory stays bounded whatever its size.
std::FILE* SpoolStandardInput(std::string& error) {
  // The caller owns the file; closing it also deletes it.
  std::FILE* spool = std::tmpfile();
  if (spool == nullptr) {
    error = std::string("cannot make a temporary file for standard input: ") + std::strerror(errno);
    return nullptr;
  }
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), stdin);
    // Written before the test for the end, since the last block is usually a short one.
    if (got > 0 && std::fwrite(buffer.data(), 1, got, spool) != got) {
      error = std::string("writing a temporary file for standard input failed: ") + std::strerror(errno);
      std::fclose(spool);
      return nullptr;
    }
    // A short read means the end or an error; ferror tells which after the loop.
    if (got < buffer.size()) break;
  }
  // The file is read again through its descriptor's name, not through this stream, so bytes still
  // in the stream's buffer would be missing there without the flush.
  if (std::ferror(stdin) != 0 || std::fflush(spool) != 0) {
    error = std::string("reading standard input failed: ") + std::strerror(errno);
    std::fclose(spool);
    return nullptr;
  }
  return spool;
}

}  // namespace

// CLI11 keeps references to the fields of `a` and fills them during parsing, so `a` must outlive
// that. capture_default_str takes its text from the fields as they are now, so the defaults must
// be in place before this call.
CLI::App* AddPassageCommand(CLI::App& app, PassageArguments& a) {
  CLI::App* command = app.add_subcommand(
      "passage",
      "The legs of a passage through waypoints (records of lat, lon; or name, lat, lon; or GPX): each course a great "
      "circle or a rhumb line, great circles split into rhumb legs, composite sailing under a limiting latitude, "
      "times of arrival at a speed");
  std::vector<std::string> methods;
  for (const PassageMethod m : Methods) methods.emplace_back(PassageMethodWord(m));
  command
      ->add_option("--method", a.method,
                   "exact (the ellipsoid's geodesic), rhumb (the ellipsoid's rhumb line) or sphere (the first tab's "
                   "sphere's great circle)")
      ->check(OneOf(methods))
      ->capture_default_str();
  command->add_option("--limit-lat", a.limitLatDeg,
                      "Limiting latitude in degrees (negative south): no great circle goes beyond it (composite "
                      "sailing); a waypoint beyond it fails its legs");
  CLI::Option* byLongitude =
      command->add_option("--split-longitude", a.splitLongitudeDeg,
                          "Split great circles into rhumb legs where they cross every meridian that is a multiple "
                          "of this many degrees (0 to 180)");
  CLI::Option* byDistance = command->add_option("--split-distance", a.splitDistance,
                                                "Split great circles into rhumb legs every this distance (in --unit)");
  byLongitude->excludes(byDistance);
  command->add_option("--speed", a.speed, "Speed over the ground, in --speed-unit: legs get hours");
  std::vector<std::string> speedWords;
  for (const SpeedUnitInfo& s : SpeedUnits) speedWords.emplace_back(s.word);
  command->add_option("--speed-unit", a.speedUnit, "Unit of --speed: kn (knots), kmh or mph")
      ->check(OneOf(speedWords))
      ->capture_default_str();
  command->add_option("--depart", a.depart,
                      "Departure time, ISO 8601 in UTC (2026-12-26T08:00:00Z; an offset is taken off): with "
                      "--speed, legs get an eta");
  std::vector<std::string> units;
  units.reserve(Units.size());
  for (const UnitInfo& u : Units) units.emplace_back(u.shortName);
  command->add_option("--unit", a.unit, "Unit of distances: m, km, mi (1609.344 m) or nm (1852 m)")
      ->check(OneOf(units))
      ->capture_default_str();
  command->add_option("--input", a.input, "Read waypoints from this file instead of standard input");
  command->add_option("--output", a.output,
                      "Write the legs to this file (whole, or not at all) instead of standard output");
  command
      ->add_option("--input-format", a.inputFormat,
                   "Waypoints as csv (RFC 4180), tsv or gpx (a route's rtept, else the wpt, else a track's trkpt); "
                   "default: by the --input file's extension (.csv, .tsv, .txt, .gpx), else csv")
      ->check(CLI::Validator(
          [](const std::string& word) {
            // A CLI11 check answers with an empty string to accept and a message to refuse. It
            // asks the same function as ReadArguments, which dereferences the result without a
            // test.
            return WaypointFormatOfWord(word) ? std::string() : word + " is none of csv, tsv, gpx";
          },
          "{csv, tsv, gpx}"));
  command->add_flag("--header", a.header,
                    "The first input line is a header naming the columns name (optional), lat and lon in any order; "
                    "other columns are passed over");
  // These words must match the table in ReadArguments, where an unknown one would quietly leave
  // the output as CSV.
  command
      ->add_option("--format", a.format,
                   "Output: csv, tsv, json (an object a leg), gpx (a GPX 1.1 route through every turning point) or "
                   "geojson (each leg along its track, and the turning points)")
      ->check(OneOf({"csv", "tsv", "json", "gpx", "geojson"}))
      ->capture_default_str();
  command
      ->add_option("--precision", a.precision,
                   "Decimals of every number (default: distances and hours 3, in metres 6; degrees 9)")
      ->check(CLI::Range(0, 30));
  command->add_flag("--lenient", a.lenient,
                    "Read doubtful coordinates (a latitude beyond 90, minutes of 60, ...) as the window does, with a "
                    "warning on standard error, instead of refusing the input");
  command->add_flag("--quiet", a.quiet, "No summary on standard error");
  return command;
}

int RunPassage(const PassageArguments& a) {
  Plan plan;
  if (const std::string error = ReadArguments(a, plan); !error.empty()) return Usage(error);

  // On every return before Commit the destructor drops the unfinished new file, so a regular file
  // at --output is untouched until the end. That also lets --input and --output name the same
  // regular file.
  OutputFile output;
  std::string error;
  if (!output.Open(a.output, error)) {
    std::fprintf(stderr, "brenvik-cli: %s\n", error.c_str());
    return ExitInputOutput;
  }
  const std::string inputName = a.input.empty() ? "standard input" : a.input;
  std::FILE* in = stdin;
  // GPX from standard input is spooled, for it is read twice. A named GPX file is opened here only
  // to report one that cannot be read; the parser gets its path.
  if (!a.input.empty() || plan.inputFormat == WaypointFormat::Gpx) {
    in = a.input.empty() ? SpoolStandardInput(error) : std::fopen(a.input.c_str(), "rb");
    if (in == nullptr) {
      // The spooling has set its own message; an empty one means that fopen failed.
      if (error.empty()) error = "cannot read " + a.input + ": " + std::strerror(errno);
      std::fprintf(stderr, "brenvik-cli: %s\n", error.c_str());
      return ExitInputOutput;
    }
  }

  Run run(a, plan, output);
  std::string refused, ioError;
  if (plan.inputFormat == WaypointFormat::Gpx) {
    // A spooled standard input has no name: it is read by its descriptor.
    const std::string path = a.input.empty() ? "/dev/fd/" + std::to_string(fileno(in)) : a.input;
    refused = StreamGpxWaypointsFile(path, [&](Waypoint&& w) { run.Take(w); });
  } else {
    refused = ReadDelimited(in, a, plan, run, ioError);
  }
  // Not before the parser is done: the path of a spooled input names this very descriptor.
  if (in != stdin) std::fclose(in);

  const char* format = plan.inputFormat == WaypointFormat::Gpx   ? "GPX"
                       : plan.inputFormat == WaypointFormat::Tsv ? "TSV waypoints"
                                                                 : "CSV waypoints";
  // The first cause that applies, from here down, decides message and exit status. Text still in
  // the run's buffer is never written on these returns, so a count of 0 written bytes means that
  // the target got nothing.
  if (!refused.empty()) {
    // Nothing half planned is kept where the output can be taken back.
    const std::string kept =
        output.DiscardsOnFailure() || output.Written() == 0
            ? std::string()
            : "; the legs before it were written to " + (a.output.empty() ? std::string("standard output") : a.output);
    std::fprintf(stderr, "brenvik-cli: %s is not %s: %s%s\n", inputName.c_str(), format, refused.c_str(), kept.c_str());
    return ExitUsage;
  }
  if (!ioError.empty()) {
    std::fprintf(stderr, "brenvik-cli: reading %s failed: %s\n", inputName.c_str(), ioError.c_str());
    return ExitInputOutput;
  }
  // A single waypoint makes no leg, so such input is refused instead of answered with a lone
  // header.
  if (run.Waypoints() < 2) {
    std::fprintf(stderr, "brenvik-cli: %s: %s (read %zu)\n", inputName.c_str(), TooFewWaypoints, run.Waypoints());
    return ExitUsage;
  }
  if (run.RouteRefused()) {
    // Nothing is committed: a file named by --output keeps what it held.
    std::string courses;
    for (const std::size_t c : run.FirstFailures()) courses += (courses.empty() ? "" : ", ") + std::to_string(c);
    std::fprintf(stderr, "brenvik-cli: %s (%zu failed, from waypoints %s)%s\n", FailedLegsNotExported, run.Failed(),
                 courses.c_str(), output.DiscardsOnFailure() || output.Written() == 0 ? "; nothing was written" : "");
    return ExitFailedLegs;
  }
  // The result of Finish is not needed: a failure in it shows up in OutputError on the next line.
  if (run.OutputError().empty()) run.Finish();
  std::string writeError = run.OutputError();
  // Only after all text was written, or a cut-off file would replace the old one. For standard
  // output and devices Commit has nothing to do and succeeds.
  if (writeError.empty()) output.Commit(writeError);
  if (!writeError.empty()) {
    std::fprintf(stderr, "brenvik-cli: writing %s failed: %s%s\n",
                 a.output.empty() ? "standard output" : a.output.c_str(), writeError.c_str(),
                 output.DiscardsOnFailure() ? "; nothing was kept" : "");
    return ExitInputOutput;
  }
  // The summary goes to standard error, so that standard output holds the legs alone.
  if (!a.quiet) {
    const PassageTotals& t = run.Totals();
    const long double unitM = MetresPerUnit(plan.unit);
    const std::string unit(UnitAbbreviation(plan.unit));
    const auto length = [&](long double m) {
      return FormatFixedNoMinusZero(m / unitM, plan.distanceDecimals, '.') + " " + unit;
    };
    std::string courses;
    for (const std::size_t c : run.FirstFailures()) courses += (courses.empty() ? "" : ", ") + std::to_string(c);
    std::string line = std::to_string(run.Waypoints()) + " waypoint" + (run.Waypoints() == 1 ? "" : "s") + ", " +
                       std::to_string(t.legs) + " leg" + (t.legs == 1 ? "" : "s") + ", " +
                       std::to_string(t.failedLegs) + " failed";
    if (!courses.empty())
      line += (run.Failed() > 10 ? " (the first ten from waypoints " : " (from waypoints ") + courses + ")";
    // Failed legs have no distance, so with any of them the total is said to be that of the
    // answered legs.
    line += "; " + length(t.distanceM) + (t.failedLegs > 0 ? std::string(" of the ") + LegsAnswered : std::string());
    if (t.durationS) line += ", " + FormatFixedNoMinusZero(*t.durationS / 3600.0L, plan.hourDecimals, '.') + " h";
    // These two totals rest on compareTracks, which ReadArguments turns off with --quiet; they may
    // only be used inside this block.
    line += "; as single great circles " + length(t.greatCircleM) + ", as single rhumb lines " + length(t.rhumbM);
    std::fprintf(stderr, "brenvik-cli: %s\n", line.c_str());
  }
  // The rows are already committed here: status 1 tells a script that some of them carry a
  // failure, not that the output is missing.
  return run.Failed() > 0 ? ExitFailedLegs : ExitOk;
}

}  // namespace brenvik::cli
