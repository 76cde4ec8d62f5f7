#include "cli/batch.hpp"

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "geodesy/units.hpp"
#include "geodesy/fp_fault.hpp"
#include "geodesy/route_export.hpp"

namespace brenvik::cli {
namespace {

constexpr std::size_t FlushBytes = 1 << 20;

struct Columns {
  std::vector<std::string_view> input, results;
};

Columns ColumnsOf(const Options& o) {
  if (o.command == Command::Inverse)
    return {{"lat1", "lon1", "lat2", "lon2"},
            {"distance", "initial_bearing_deg", "final_bearing_deg", "reverse_bearing_deg", "status"}};
  return {{"lat", "lon", "bearing", "distance"},
          {"step", "distance", "latitude_deg", "longitude_deg", "final_bearing_deg", "back_azimuth_deg", "status"}};
}

std::string ResultName(std::string_view column, const Options& o) {
  if (column != "distance") return std::string(column);
  return "distance_" + std::string(UnitAbbreviation(o.unitIndex));
}

int DistanceDecimals(const Options& o) { return o.precision >= 0 ? o.precision : (o.unitIndex < 0 || o.unitIndex > 2 ? 6 : 3); }
int DegreeDecimals(const Options& o) { return o.precision >= 0 ? o.precision : 9; }

const char* FieldName(Command command, std::size_t i) {
  static const char* const Inverse[] = {"Latitude #1", "Longitude #1", "Latitude #2", "Longitude #2"};
  static const char* const Direct[] = {"Latitude #1", "Longitude #1", "Bearing"};
  return command == Command::Inverse ? Inverse[i] : Direct[i];
}

// One output row in the chosen format: the input fields, then the result
// values (empty ones are missing values), then the status.
class RowWriter {
 public:
  RowWriter(const Options& o, const std::vector<std::string>& fields, std::string& out)
      : o_(o), fields_(fields), out_(out), columns_(ColumnsOf(o)) {}

  // `values` are the result columns without the status; an empty text is a
  // missing value.
  void Row(const std::vector<std::string>& values, std::string_view status) {
    if (o_.output == OutputFormat::Json) {
      out_ += "{\"input\":[";
      for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) out_ += ',';
        AppendJsonString(out_, IsAscii(fields_[i]) ? fields_[i] : ValidUtf8(fields_[i]));
      }
      out_ += ']';
      for (std::size_t i = 0; i < values.size(); ++i) {
        out_ += ",\"";
        out_ += ResultName(columns_.results[i], o_);
        out_ += "\":";
        out_ += values[i].empty() ? std::string_view("null") : std::string_view(values[i]);
      }
      out_ += ",\"status\":";
      AppendJsonString(out_, status);
      out_ += "}\n";
      return;
    }
    const FieldFormat f = o_.output == OutputFormat::Tsv ? FieldFormat::Tsv : FieldFormat::Csv;
    const char sep = f == FieldFormat::Tsv ? '\t' : ',';
    for (const std::string& field : fields_) {
      if (IsAscii(field)) AppendField(out_, field, f);
      else AppendField(out_, ValidUtf8(field), f);
      out_ += sep;
    }
    for (const std::string& value : values) {
      out_ += value;
      out_ += sep;
    }
    AppendField(out_, status, f);
    out_ += '\n';
  }

 private:
  const Options& o_;
  const std::vector<std::string>& fields_;
  std::string& out_;
  Columns columns_;
};

struct ParsedRecord {
  std::string failure;
  long double values[4] = {};
};

// Reads the record's four fields: angles through the window's parser (UTF-8
// taken to Windows-1252 as the window takes what is typed), the direct
// problem's distance as a plain decimal number.
ParsedRecord ParseRecord(const std::vector<std::string>& fields, const Options& o) {
  ParsedRecord r;
  if (fields.size() < 4) {
    r.failure = "Expected 4 fields, found " + std::to_string(fields.size());
    return r;
  }
  const std::size_t angles = o.command == Command::Inverse ? 4 : 3;
  for (std::size_t i = 0; i < angles; ++i) {
    std::optional<std::string> converted;
    if (!IsAscii(fields[i])) {
      converted = Utf8ToCp1252(fields[i]);
      if (!converted) {
        r.failure = std::string("Format error in ") + FieldName(o.command, i) + ": not valid UTF-8 text";
        return r;
      }
    }
    ClearFpFaults();
    AngleParse parsed = ParseAngleText(converted ? std::string_view(*converted) : std::string_view(fields[i]));
    Materialize(parsed.degrees);
    if (!parsed.ok) {
      r.failure = std::string("Format error in ") + FieldName(o.command, i) + ": " + Cp1252ToUtf8(parsed.message);
      return r;
    }
    // Fields that are numbers each, but whose sum is beyond the range ("1.18e4932:1e4932").
    if (const FpFault fault = RaisedFpFault(); fault != FpFault::None) {
      r.failure = FpFaultText(fault);
      return r;
    }
    r.values[i] = parsed.degrees;
  }
  if (o.command == Command::Direct) {
    std::string_view text = fields[3];
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const auto distance = ParseDecimalNumber(text);
    if (!distance || !(*distance > 0.0L)) {
      r.failure = "Distance must be a valid number greater than 0";
      return r;
    }
    r.values[3] = *distance;
  }
  return r;
}

std::string Fixed(long double value, int decimals) { return FormatFixed(value, decimals, '.'); }

std::string AnswerInverse(const ParsedRecord& r, const Options& o, RowWriter& row) {
  const InverseAnswer a =
      SolveInverse(o.inverseMethod, r.values[0], r.values[1], r.values[2], r.values[3], o.unitIndex, o.factors);
  if (!a.failure.empty()) {
    row.Row({"", "", "", ""}, a.failure);
    return a.failure;
  }
  const int dd = DistanceDecimals(o), ad = DegreeDecimals(o);
  if (a.hasBearings)
    row.Row({Fixed(a.distance, dd), Fixed(a.initialBearingDeg, ad), Fixed(a.finalBearingDeg, ad),
             Fixed(a.reverseBearingDeg, ad)},
            "ok");
  else
    row.Row({Fixed(a.distance, dd), "", "", ""}, "ok");
  return {};
}

long double StepDistance(const RouteStep& step, const Options& o) {
  return o.factors == UnitFactors::Window ? StepListDistance(step.distanceM, o.unitIndex)
                                          : step.distanceM / MetresPerUnit(o.unitIndex);
}

// Walks the route and hands each step to `take` with its status ("ok", "No
// convergence" or a fault's text): after a fault, every later step has it.
template <typename Take>
std::string WalkRoute(const ParsedRecord& r, const Options& o, Take&& take) {
  const long double metres =
      o.factors == UnitFactors::Window ? EndPointMetres(r.values[3], o.unitIndex) : r.values[3] * MetresPerUnit(o.unitIndex);
  ClearFpFaults();
  RouteStepper stepper({ToRadians(r.values[0]), ToRadians(r.values[1]), ToRadians(r.values[2])}, metres, o.steps,
                       o.directMode);
  std::string failure;
  // The exact references take start points on the earth only.
  const bool exact = o.directMode == NavMode::ExactGeodesic || o.directMode == NavMode::ExactRhumb;
  if (exact && std::fabs(r.values[0]) > 90.0L) failure = "Latitude beyond 90\xC2\xB0";
  if (o.steps > 1) take(stepper.StartPoint(), std::string_view(failure.empty() ? "ok" : failure));
  for (std::int32_t i = 1; i <= o.steps; ++i) {
    if (!failure.empty() && failure != "No convergence") {
      RouteStep skipped;  // after a fault: the row keeps its place, with the reason
      skipped.index = i;
      take(skipped, std::string_view(failure));
      continue;
    }
    RouteStep step = stepper.Next();
    Materialize(step);
    if (const FpFault fault = RaisedFpFault(); fault != FpFault::None) {
      failure = FpFaultText(fault);
      take(step, std::string_view(failure));
      continue;
    }
    if (!std::isfinite(step.lat) || !std::isfinite(step.lon) || !std::isfinite(step.finalBearing) ||
        !std::isfinite(step.backAzimuth)) {
      failure = "No answer";
      take(step, std::string_view(failure));
      continue;
    }
    if (!step.converged) {
      if (failure.empty()) failure = "No convergence";
      take(step, std::string_view("No convergence"));
      continue;
    }
    take(step, std::string_view("ok"));
  }
  ClearFpFaults();
  return failure;
}

std::string AnswerDirect(const ParsedRecord& r, const Options& o, RowWriter& row, std::string& out,
                         const std::function<void(std::string&)>& flush) {
  const int dd = DistanceDecimals(o), ad = DegreeDecimals(o);
  return WalkRoute(r, o, [&](const RouteStep& step, std::string_view status) {
    const std::string index = std::to_string(step.index);
    if (status != "ok") {
      row.Row({index, "", "", "", "", ""}, status);
    } else {
      const LatLonDeg p = NormalizedPosition(ToDegrees(step.lat), ToDegrees(step.lon));
      row.Row({index, Fixed(StepDistance(step, o), dd), Fixed(p.lat, ad), Fixed(p.lon, ad),
               Fixed(ToDegrees(step.finalBearing), ad), Fixed(ToDegrees(step.backAzimuth), ad)},
              "ok");
    }
    if (flush && out.size() >= FlushBytes) flush(out);
  });
}

std::string AnswerGpx(const ParsedRecord& r, std::uint64_t lineNumber,
                      const Options& o, std::string& out, const std::function<void(std::string&)>& flush) {
  GpxWriter gpx{GpxFragment{}};
  if (!r.failure.empty()) {
    gpx.BeginRoute("Line " + std::to_string(lineNumber), r.failure);
    gpx.EndRoute();
    out += gpx.Take();
    return r.failure;
  }
  RouteRecord record{o.directMode, o.unitIndex, r.values[3], r.values[0], r.values[1], r.values[2], {}};
  std::size_t point = 0;
  gpx.BeginRoute(RouteName(record));
  // A route of one step is still its start and its end.
  if (o.steps == 1) gpx.AddPoint(r.values[0], r.values[1], WaypointName(point++));
  const std::string failure = WalkRoute(r, o, [&](const RouteStep& step, std::string_view status) {
    if (status == "ok") gpx.AddPoint(ToDegrees(step.lat), ToDegrees(step.lon), WaypointName(point));
    ++point;
    if (point % 4096 == 0) {
      out += gpx.Take();
      if (flush && out.size() >= FlushBytes) flush(out);
    }
  });
  gpx.EndRoute();
  out += gpx.Take();
  return failure;
}

}  // namespace

std::string HeaderLine(const Options& o, std::optional<std::string_view> inputHeader) {
  if (o.output == OutputFormat::Json || o.output == OutputFormat::Gpx) return {};
  const FieldFormat f = o.output == OutputFormat::Tsv ? FieldFormat::Tsv : FieldFormat::Csv;
  const char sep = f == FieldFormat::Tsv ? '\t' : ',';
  std::string line;
  const Columns columns = ColumnsOf(o);
  if (inputHeader) {
    const auto fields = SplitFields(*inputHeader, o.input);
    for (const std::string& field : fields.value_or(std::vector<std::string>{std::string(*inputHeader)})) {
      AppendField(line, ValidUtf8(field), f);
      line += sep;
    }
  } else {
    for (const std::string_view name : columns.input) {
      line += name;
      line += sep;
    }
  }
  for (std::size_t i = 0; i < columns.results.size(); ++i) {
    if (i > 0) line += sep;
    line += ResultName(columns.results[i], o);
  }
  line += '\n';
  return line;
}

std::string AnswerLine(std::string_view line, std::uint64_t lineNumber, const Options& o, std::string& out,
                       const std::function<void(std::string&)>& flush) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line.front() == '#') {
    if (o.output == OutputFormat::Csv || o.output == OutputFormat::Tsv) {
      out.append(line);
      out += '\n';
    }
    return {};
  }
  auto split = SplitFields(line, o.input);
  std::vector<std::string> fields = split ? std::move(*split) : std::vector<std::string>{std::string(line)};
  ParsedRecord record;
  if (!split) record.failure = "A quoted field is not closed, or has text after its closing quote";
  else record = ParseRecord(fields, o);

  if (o.output == OutputFormat::Gpx) return AnswerGpx(record, lineNumber, o, out, flush);
  RowWriter row(o, fields, out);
  if (!record.failure.empty()) {
    const std::size_t rows = o.command == Command::Direct && o.steps > 1 ? static_cast<std::size_t>(o.steps) + 1 : 1;
    const std::vector<std::string> empty(ColumnsOf(o).results.size() - 1);
    for (std::size_t i = 0; i < rows; ++i) {
      std::vector<std::string> values = empty;
      if (o.command == Command::Direct) values[0] = std::to_string(o.steps > 1 ? i : 1);
      row.Row(values, record.failure);
      if (flush && out.size() >= FlushBytes) flush(out);
    }
    return record.failure;
  }
  return o.command == Command::Inverse ? AnswerInverse(record, o, row) : AnswerDirect(record, o, row, out, flush);
}

std::string GpxHead() {
  GpxWriter gpx("Brenvik", std::time(nullptr));
  return gpx.Take();
}

std::string GpxTail() { return "</gpx>\n"; }

namespace {

// Reads lines of any length, and NUL bytes in them, from a stream.
class LineReader {
 public:
  explicit LineReader(std::FILE* in) : in_(in) {}

  // Reads the next line without its "\n" into `line`; false at the end.
  bool Next(std::string& line) {
    line.clear();
    while (Refill()) {
      const void* nl = std::memchr(buffer_ + pos_, '\n', end_ - pos_);
      if (nl != nullptr) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer_);
        line.append(buffer_ + pos_, at - pos_);
        pos_ = at + 1;
        return true;
      }
      Take(line, end_);
    }
    return !line.empty();
  }

  // Reads whole lines, at least `target` bytes of them where the input has
  // them, into `chunk` (the last line end included, where there is one);
  // false at the end. The lines are split by whoever answers them.
  bool NextChunk(std::string& chunk, std::size_t target) {
    chunk.clear();
    while (Refill()) {
      if (chunk.size() + (end_ - pos_) < target) {
        Take(chunk, end_);
        continue;
      }
      // Enough: up to the last line end in what is buffered, if any; a line
      // longer than the buffer goes on.
      std::size_t last = end_;
      while (last > pos_ && buffer_[last - 1] != '\n') --last;
      if (last == pos_) {
        Take(chunk, end_);
        continue;
      }
      Take(chunk, last);
      return true;
    }
    return !chunk.empty();
  }
  std::uint64_t Bytes() const { return bytes_; }
  const std::string& Error() const { return error_; }

 private:
  // Makes sure that the buffer holds unread bytes; false at the end of the input.
  bool Refill() {
    if (pos_ < end_) return true;
    if (eof_) return false;
    end_ = std::fread(buffer_, 1, sizeof buffer_, in_);
    pos_ = 0;
    bytes_ += end_;
    if (end_ == 0) {
      eof_ = true;
      if (std::ferror(in_)) error_ = std::strerror(errno);
    }
    return end_ > 0;
  }
  // Appends the buffer's bytes up to `upTo` to `text`.
  void Take(std::string& text, std::size_t upTo) {
    text.append(buffer_ + pos_, upTo - pos_);
    pos_ = upTo;
  }

  std::FILE* in_;
  char buffer_[1 << 16];
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  std::uint64_t bytes_ = 0;
  std::string error_;
};

struct Block {
  std::uint64_t firstLine = 0;
  std::string text;  // whole input lines
  std::uint64_t lines = 0;
  std::string out;
  std::uint64_t records = 0, failed = 0;
  std::vector<std::uint64_t> failures;  // line numbers
  bool stop = false;                    // --strict: a failure ends the run here
  std::uint64_t lastLine = 0;           // the last line answered
  bool done = false;
};

bool IsRecord(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return !line.empty() && line.front() != '#';
}

void Answer(Block& block, const Options& o, const std::function<void(std::string&)>& flush) {
  std::string_view rest = block.text;
  for (std::uint64_t lineNumber = block.firstLine; !rest.empty(); ++lineNumber) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const bool record = IsRecord(line);
    const std::string failure = AnswerLine(line, lineNumber, o, block.out, flush);
    block.lastLine = lineNumber;
    if (!record) continue;
    ++block.records;
    if (failure.empty()) continue;
    ++block.failed;
    if (block.failures.size() < 10) block.failures.push_back(lineNumber);
    if (o.strict) {
      block.stop = true;
      break;
    }
  }
  block.text.clear();
  block.text.shrink_to_fit();
}

// Writes blocks out in input order and keeps the summary.
class Writer {
 public:
  Writer(std::FILE* out, Summary& summary) : out_(out), summary_(summary) {}

  bool Write(std::string_view text) {
    if (!summary_.outputError.empty()) return false;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) {
      summary_.outputError = std::strerror(errno);
      return false;
    }
    return true;
  }
  // Returns false when writing failed or the run is to stop.
  bool Put(Block& block) {
    if (!Write(block.out)) return false;
    block.out.clear();
    summary_.records += block.records;
    summary_.failed += block.failed;
    for (const std::uint64_t line : block.failures)
      if (summary_.firstFailures.size() < 10) summary_.firstFailures.push_back(line);
    if (std::fflush(out_) != 0) {
      summary_.outputError = std::strerror(errno);
      return false;
    }
    summary_.lastWrittenLine = block.lastLine;
    if (block.stop) summary_.stopped = true;
    return !block.stop;
  }

 private:
  std::FILE* out_;
  Summary& summary_;
};

}  // namespace

Summary RunBatch(std::FILE* in, std::FILE* out, const Options& o,
                 const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  Summary summary;
  Writer writer(out, summary);
  LineReader reader(in);
  std::string line;
  std::uint64_t lineNumber = 0;

  if (o.output == OutputFormat::Gpx && !writer.Write(GpxHead())) return summary;
  if (o.header) {
    if (reader.Next(line)) {
      ++lineNumber;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!writer.Write(HeaderLine(o, line))) return summary;
      summary.lastWrittenLine = lineNumber;
    }
  }

  // Bytes of input a block: fewer for long routes, so that a block's answer stays small.
  const std::uint64_t rowsPerRecord = o.command == Command::Direct ? static_cast<std::uint64_t>(o.steps) + 1 : 1;
  const std::size_t blockBytes = static_cast<std::size_t>(std::max<std::uint64_t>(1, (32u << 10) / rowsPerRecord));
  const auto readBlock = [&](Block& block) {
    block.firstLine = lineNumber + 1;
    if (!reader.NextChunk(block.text, blockBytes)) return false;
    block.lines = static_cast<std::uint64_t>(std::count(block.text.begin(), block.text.end(), '\n'));
    if (block.text.back() != '\n') ++block.lines;  // the last line of a file without its line end
    lineNumber += block.lines;
    return true;
  };

  const bool streaming = o.jobs <= 1 || rowsPerRecord > 1000;
  if (streaming) {
    // One thread, and a long route's rows written as they come.
    const auto flush = [&](std::string& text) {
      writer.Write(text);
      text.clear();
    };
    Block block;
    while (summary.outputError.empty() && readBlock(block)) {
      Answer(block, o, flush);
      if (!writer.Put(block)) break;
      block = Block{};
      if (progress) progress(reader.Bytes(), summary.records);
    }
  } else {
    std::mutex mutex;
    std::condition_variable workReady, blockDone;
    std::deque<std::shared_ptr<Block>> queue, inOrder;  // to answer; every block in flight, oldest first
    bool finished = false;
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < o.jobs; ++i) {
      workers.emplace_back([&] {
        while (true) {
          std::shared_ptr<Block> block;
          {
            std::unique_lock lock(mutex);
            workReady.wait(lock, [&] { return finished || !queue.empty(); });
            if (queue.empty()) return;
            block = queue.front();
            queue.pop_front();
          }
          Answer(*block, o, {});
          {
            std::lock_guard lock(mutex);
            block->done = true;
          }
          blockDone.notify_all();
        }
      });
    }
    // Enough blocks to keep every thread busy while the oldest is written; no more, so that memory stays bounded.
    const std::size_t inFlight = 2 * static_cast<std::size_t>(o.jobs) + 2;
    bool go = true;
    // Writes the finished blocks at the head; waits for the head when `wait`.
    const auto drain = [&](bool wait) {
      while (go) {
        std::shared_ptr<Block> head;
        {
          std::unique_lock lock(mutex);
          if (inOrder.empty()) return;
          if (wait) blockDone.wait(lock, [&] { return inOrder.front()->done; });
          if (!inOrder.front()->done) return;
          head = inOrder.front();
          inOrder.pop_front();
        }
        go = writer.Put(*head);
        if (progress) progress(reader.Bytes(), summary.records);
      }
    };
    while (go) {
      auto block = std::make_shared<Block>();
      if (!readBlock(*block)) break;
      {
        std::lock_guard lock(mutex);
        queue.push_back(block);
        inOrder.push_back(block);
      }
      workReady.notify_one();
      drain(false);
      bool full = false;
      {
        std::lock_guard lock(mutex);
        full = inOrder.size() >= inFlight;
      }
      if (full) drain(true);
    }
    while (go) {
      {
        std::lock_guard lock(mutex);
        if (inOrder.empty()) break;
      }
      drain(true);
    }
    {
      std::lock_guard lock(mutex);
      finished = true;
      queue.clear();
    }
    workReady.notify_all();
    for (std::thread& worker : workers) worker.join();
  }

  if (!reader.Error().empty()) summary.inputError = reader.Error();
  if (o.output == OutputFormat::Gpx && summary.outputError.empty()) writer.Write(GpxTail());
  if (std::fflush(out) != 0 && summary.outputError.empty()) summary.outputError = std::strerror(errno);
  return summary;
}

}  // namespace brenvik::cli
