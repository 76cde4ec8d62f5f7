#include "cli/batch.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "cli/answer.hpp"
#include "cli/columns.hpp"
#include "cli/line_reader.hpp"
#include "cli/ordered_pipeline.hpp"
#include "cli/output_file.hpp"
#include "formats/geojson.hpp"

namespace brenvik::cli {
namespace {

// Whole input lines, and what answering them gave.
struct Block {
  std::uint64_t firstLine = 0;
  std::string text;                                  // whole input lines; or nothing, for the given record
  const std::vector<std::string>* record = nullptr;  // the command line's record, if that is the input
  std::string out;
  std::uint64_t records = 0, failed = 0;
  std::vector<std::uint64_t> failures;  // line numbers
  bool stop = false;                    // --strict: a failure ends the run here
  std::uint64_t lastLine = 0;           // the last line answered
  // Where each line's answer ends among the bytes the block gave out (those
  // flushed while answering, then `out`), for the exact last line written.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> lineEnds;  // (end, line)
  std::uint64_t flushed = 0;                                      // bytes given out before `out`
  std::uint64_t bytesRead = 0;  // the input's bytes read once the block was, for the progress bar

  // A piece of one long route: its record is `text` (one line, without its
  // line end) or `record`, and only these steps are answered here.
  std::optional<StepRange> piece;
  bool lastPiece = false;
  PieceAnswer pieceAnswer;

  // Empties the block for the next lines, keeping the memory of its texts.
  void Reuse() {
    std::string keptText = std::move(text), keptOut = std::move(out);
    auto keptEnds = std::move(lineEnds);
    *this = Block{};
    text = std::move(keptText);
    text.clear();
    out = std::move(keptOut);
    out.clear();
    lineEnds = std::move(keptEnds);
    lineEnds.clear();
  }
};

// Steps of a long route that one block answers: enough to be worth a
// thread, few enough that the pieces in flight stay small.
constexpr std::int32_t PieceSteps = 4096;

// Counts the line ends of `text`. memchr goes five times as fast as
// std::count here (48 ms for a million records of 59 bytes), and the thread
// that reads does this for all the others.
std::uint64_t LineEnds(std::string_view text) {
  std::uint64_t count = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr) {
    ++count;
    ++at;
  }
  return count;
}

// Counts one answered record into the block; false when the run is to stop.
bool Count(Block& block, std::uint64_t lineNumber, const Status& status, const Options& o) {
  ++block.records;
  if (status.Ok()) return true;
  ++block.failed;
  if (block.failures.size() < 10) block.failures.push_back(lineNumber);
  block.stop = o.strict;
  return !block.stop;
}

void Answer(Block& block, const Options& o, const Flush& flush) {
  Flush counted;
  if (flush) {
    counted = [&](std::string& text) {
      block.flushed += text.size();
      flush(text);
    };
  }
  const auto ended = [&](std::uint64_t lineNumber) {
    block.lastLine = lineNumber;
    block.lineEnds.emplace_back(block.flushed + block.out.size(), lineNumber);
  };
  if (block.piece) {
    block.pieceAnswer = AnswerRoutePiece({block.text, block.record}, block.firstLine, o, *block.piece, block.out);
    return;
  }
  if (block.record != nullptr) {
    Count(block, block.firstLine, AnswerFields(*block.record, block.firstLine, o, block.out, counted), o);
    ended(block.firstLine);
    return;
  }
  // Rows are a little over twice their records (inverse 2.1, direct 2.3
  // times): room made once, where growing by doubling left each block
  // kept for the next with room for four times its record.
  if (o.outputFormat == OutputFormat::Csv || o.outputFormat == OutputFormat::Tsv)
    block.out.reserve(block.text.size() * 5 / 2 + 1024);
  std::string_view rest = block.text;
  for (std::uint64_t lineNumber = block.firstLine; !rest.empty(); ++lineNumber) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const Status status = AnswerLine(line, lineNumber, o, block.out, counted);
    ended(lineNumber);
    if (IsRecord(line) && !Count(block, lineNumber, status, o)) break;
  }
}

// Writes blocks out in input order and keeps the summary, with the last
// input line whose answer reached the output whole.
class Writer {
 public:
  Writer(OutputFile& out, Summary& summary) : out_(out), summary_(summary) {}

  // GeoJSON: the features come each with a separator before it, and the
  // first of the document must go without.
  void DropLeadingSeparator() { dropSeparator_ = true; }

  bool Write(std::string_view text) {
    if (dropSeparator_ && !text.empty()) {
      if (text.rfind(",\n", 0) == 0) text.remove_prefix(2);
      dropSeparator_ = false;
    }
    handed_ += text.size();
    if (!summary_.outputError.empty()) return false;
    std::string error;
    if (!out_.Write(text, error)) {
      summary_.outputError = error;
      return false;
    }
    return true;
  }
  // Writes a line that is not answered (the header) whole, or fails.
  bool WriteLine(std::string_view text, std::uint64_t lineNumber) {
    if (!Write(text)) return false;
    summary_.lastWrittenLine = lineNumber;
    return true;
  }
  // Returns false when writing failed or the run is to stop.
  bool Put(Block& block, const Options& o) {
    if (block.piece) CarryAcrossPieces(block, o);
    // The block's first byte, counted among all the bytes handed out.
    const std::uint64_t blockStart = handed_ - block.flushed;
    if (!Write(block.out)) {
      // The lines whose answers all reached the output, in a block written in part.
      for (const auto& [end, line] : block.lineEnds)
        if (blockStart + end <= out_.Written()) summary_.lastWrittenLine = line;
      return false;
    }
    block.out.clear();
    summary_.records += block.records;
    summary_.failed += block.failed;
    for (const std::uint64_t line : block.failures)
      if (summary_.firstFailures.size() < 10) summary_.firstFailures.push_back(line);
    summary_.lastWrittenLine = block.lastLine;
    if (block.stop) summary_.stopped = true;
    return !block.stop;
  }

 private:
  // A route answered in pieces is one record: a fault in one piece ends it
  // for the pieces after (their rows are written again, carrying it), and
  // it is counted once, with its first failure, at its last piece.
  void CarryAcrossPieces(Block& block, const Options& o) {
    if (block.piece->from <= (o.steps > 1 ? 0 : 1)) {
      routeFirst_ = Status();
      routeEnded_.reset();
    }
    if (routeEnded_) {
      block.out.clear();
      AnswerEndedSteps({block.text, block.record}, block.firstLine, o, *block.piece, *routeEnded_, block.out);
    } else {
      if (routeFirst_.Ok() && !block.pieceAnswer.first.Ok()) routeFirst_ = block.pieceAnswer.first;
      routeEnded_ = block.pieceAnswer.ended;
    }
    if (!block.lastPiece) return;
    Count(block, block.firstLine, routeFirst_, o);
    block.lastLine = block.firstLine;
    block.lineEnds.emplace_back(block.out.size(), block.firstLine);
  }

  OutputFile& out_;
  Summary& summary_;
  std::uint64_t handed_ = 0;  // bytes given to Write, written or not
  bool dropSeparator_ = false;
  Status routeFirst_;                 // the route in pieces: its first failure so far
  std::optional<Status> routeEnded_;  // and the fault that ended it, if one has
};

// Writes the document's head (GPX, GeoJSON) and, with --header, the header
// line with the lines before it, taking `o`'s input columns from the header
// where --columns named none; false when writing failed.
bool WriteHeads(const BatchInput& in, Options& o, Writer& writer, LineReader& reader, std::uint64_t& lineNumber) {
  if (o.outputFormat == OutputFormat::Gpx && !writer.Write(GpxHead())) return false;
  if (o.outputFormat == OutputFormat::GeoJson) {
    if (!writer.Write(GeoJsonHead())) return false;
    writer.DropLeadingSeparator();
  }
  if (o.header && in.stream == nullptr) {
    if (!writer.WriteLine(HeaderLine(o, std::nullopt), 0)) return false;
  } else if (o.header) {
    // The header is the first line that is neither blank nor a comment;
    // those before it pass through as they do elsewhere.
    std::string line;
    while (reader.Next(line)) {
      ++lineNumber;
      if (!IsRecord(line)) {
        std::string echo;
        AnswerLine(line, lineNumber, o, echo);
        if (!writer.WriteLine(echo, lineNumber)) return false;
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (o.inputColumns.empty()) o.inputColumns = NamedColumns(o, line);
      if (!writer.WriteLine(HeaderLine(o, line), lineNumber)) return false;
      break;
    }
  }
  return true;
}

// Answers the records of polygons, read in order, on this thread (an area
// costs little): a polygon spans records.
void AnswerPolygons(const Options& o, Writer& writer, LineReader& reader, std::uint64_t& lineNumber, Summary& summary,
                    const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  Polygons polygons(o);
  std::string line, rows;
  const auto count = [&](const std::optional<Status>& status, std::uint64_t lastLine) {
    if (!status) return true;
    ++summary.records;
    if (!status->Ok()) {
      ++summary.failed;
      if (summary.firstFailures.size() < 10) summary.firstFailures.push_back(lastLine);
    }
    const bool written = writer.WriteLine(rows, lastLine);
    rows.clear();
    if (!status->Ok() && o.strict) summary.stopped = true;
    return written && !summary.stopped;
  };
  while (reader.Next(line)) {
    ++lineNumber;
    if (!count(polygons.Take(line, lineNumber, rows), lineNumber - 1)) return;
    if (progress) progress(reader.Bytes(), summary.records);
  }
  count(polygons.Finish(rows), lineNumber);
  if (!reader.Error().empty()) summary.inputError = reader.Error();
}

// Answers the records in blocks of lines, or a long route in pieces of
// steps, on `o.jobs` threads, and writes the answers in input order.
void AnswerBlocks(const BatchInput& in, const Options& o, Writer& writer, LineReader& reader, std::uint64_t& lineNumber,
                  Summary& summary, const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  // Long routes go in pieces of steps, so that every thread shares them
  // (GPX writes a route at once); other records in blocks of input bytes,
  // fewer for routes, so that a block's answer stays small. A row is
  // about twice its record; a GPX or GeoJSON line of one record may be
  // kilobytes, and those blocks stay small and few.
  // A route of one step is one row; of more, its steps and the start.
  const std::uint64_t rowsPerRecord =
      o.command == Command::Direct && o.steps > 1 ? static_cast<std::uint64_t>(o.steps) + 1 : 1;
  const bool lineFormat = o.outputFormat == OutputFormat::Gpx || o.outputFormat == OutputFormat::GeoJson;
  const bool pieces = rowsPerRecord > PieceSteps && !lineFormat;
  const std::size_t blockBytes =
      static_cast<std::size_t>(std::max<std::uint64_t>(1, (lineFormat ? 32u << 10 : 64u << 10) / rowsPerRecord));
  bool recordGiven = false;
  std::string route;                                      // the long route's record line
  const std::vector<std::string>* routeFields = nullptr;  // or the command line's record
  std::uint64_t routeLine = 0;
  std::int32_t nextStep = -1;  // its next piece's first step; -1: no route in pieces
  const auto nextPiece = [&](Block& block) {
    block.firstLine = routeLine;
    block.text = route;
    block.record = routeFields;
    const std::int32_t to = std::min(o.steps, nextStep + PieceSteps - 1);
    block.piece = StepRange{nextStep, to};
    block.lastPiece = to == o.steps;
    block.lastLine = routeLine - 1;
    nextStep = block.lastPiece ? -1 : to + 1;
    return true;
  };
  const auto nextBlock = [&](Block& block) {
    if (nextStep >= 0) return nextPiece(block);
    block.firstLine = lineNumber + 1;
    if (in.stream == nullptr) {
      if (recordGiven) return false;
      recordGiven = true;
      lineNumber = 1;
      if (pieces) {
        routeFields = &in.record;
        routeLine = 1;
        nextStep = o.steps > 1 ? 0 : 1;
        return nextPiece(block);
      }
      block.record = &in.record;
      return true;
    }
    if (pieces) {
      if (!reader.Next(route)) return false;
      ++lineNumber;
      if (!IsRecord(route)) {
        block.text = route + '\n';
        return true;
      }
      routeLine = lineNumber;
      nextStep = o.steps > 1 ? 0 : 1;
      return nextPiece(block);
    }
    if (!reader.NextChunk(block.text, blockBytes)) return false;
    std::uint64_t lines = LineEnds(block.text);
    if (block.text.back() != '\n') ++lines;  // the last line of a file without its line end
    lineNumber += lines;
    return true;
  };
  // The reader is not asked for its count while it reads: reading and
  // putting run on different threads.
  const std::function<bool(Block&)> next = [&](Block& block) {
    block.Reuse();
    const bool got = nextBlock(block);
    block.bytesRead = reader.Bytes();
    return got;
  };
  const std::function<bool(Block&)> put = [&](Block& block) {
    const bool go = writer.Put(block, o);
    if (progress) progress(block.bytesRead, summary.records);
    return go;
  };

  // GPX's long routes are written as they come, on one thread; so is
  // everything when there is one thread.
  const bool streaming = o.jobs <= 1 || (rowsPerRecord > PieceSteps && !pieces);
  const Flush flush = [&](std::string& text) {
    writer.Write(text);
    text.clear();
  };
  const std::function<void(Block&)> work = [&](Block& block) { Answer(block, o, streaming ? flush : Flush{}); };
  // Enough blocks to keep every thread busy while the oldest waits for a
  // thread that the scheduler has put aside for a while (on a machine
  // busy with other work, 32 blocks of 32 KiB on 15 threads left them
  // idle); no more,
  // so that memory stays bounded: 48 blocks of 64 KiB and their rows took
  // the peak of a run on 15 threads to 23 MiB, 64 blocks to 29 MiB and no
  // faster (a route's pieces and GPX or GeoJSON lines are larger and stay
  // as few as before).
  const std::size_t inFlight = 2 * static_cast<std::size_t>(o.jobs) + 2;
  const std::size_t rowBlocksInFlight = std::max<std::size_t>(inFlight, 48);
  RunInOrder<Block>(streaming && !pieces ? 1 : o.jobs, lineFormat || pieces ? inFlight : rowBlocksInFlight, next, work,
                    put, [&] { return nextStep < 0 && reader.WouldWait(); });
}

}  // namespace

Summary RunBatch(const BatchInput& in, OutputFile& out, const Options& options,
                 const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  Options o = options;
  Summary summary;
  Writer writer(out, summary);
  LineReader reader(in.stream != nullptr ? in.stream : stdin, LongestRecord);
  std::uint64_t lineNumber = 0;

  if (!WriteHeads(in, o, writer, reader, lineNumber)) return summary;
  if (o.command == Command::Area) {
    AnswerPolygons(o, writer, reader, lineNumber, summary, progress);
    return summary;
  }
  AnswerBlocks(in, o, writer, reader, lineNumber, summary, progress);
  if (!reader.Error().empty()) summary.inputError = reader.Error();
  if (o.outputFormat == OutputFormat::Gpx && summary.outputError.empty()) writer.Write(GpxTail());
  if (o.outputFormat == OutputFormat::GeoJson && summary.outputError.empty()) writer.Write(GeoJsonTail());
  return summary;
}

}  // namespace brenvik::cli
