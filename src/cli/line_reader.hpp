// Reading brenvik-cli's input: lines with NUL bytes in them, from a stream,
// in chunks of whole lines, in memory bounded by the longest line kept. A
// UTF-8 byte-order mark at the start of the input is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace brenvik::cli {

class LineReader {
 public:
  // A line longer than `longestLine` bytes is kept as its first
  // longestLine + 1 bytes, so that whoever reads it knows it was cut. An
  // input that is not a regular file (a pipe, a terminal) is read as its
  // bytes come, not a buffer's worth at a time.
  LineReader(std::FILE* in, std::size_t longestLine);

  // Reads the next line without its "\n" into `line`; false at the end.
  bool Next(std::string& line);

  // Reads whole lines, at least `target` bytes of them where the input has
  // them, into `chunk` (the last line end included, where there is one);
  // false at the end. The lines are split by whoever answers them. From an
  // input that is not a regular file, the chunk ends early at a line end
  // after which nothing more has come yet.
  bool NextChunk(std::string& chunk, std::size_t target);

  // True when the next read would wait: the input is not a regular file,
  // nothing is left in the buffer and no byte (nor the end) has come yet.
  bool WouldWait() const;

  // True when `line` (as read) is longer than the longest line kept.
  bool Cut(std::string_view line) const { return line.size() > longest_; }

  // The bytes read so far.
  std::uint64_t Bytes() const { return bytes_; }
  // Why reading failed; empty when it did not.
  const std::string& Error() const { return error_; }

 private:
  // Makes sure that the buffer holds unread bytes; false at the end of the input.
  bool Refill();
  // Appends the buffer's bytes of one line up to `upTo` to `text`, whose
  // line began at `lineStart`; past the longest line, drops the rest of it.
  void Take(std::string& text, std::size_t upTo, std::size_t lineStart);

  std::FILE* in_;
  std::size_t longest_;
  int fd_ = -1;            // the descriptor read directly, for an input that is not a regular file; -1 for fread
  bool dropping_ = false;  // in the rest of a line that was cut
  char buffer_[1 << 16];
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  std::uint64_t bytes_ = 0;
  std::string error_;
};

}  // namespace brenvik::cli
