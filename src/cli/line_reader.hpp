// Reading brenvik-cli's input: lines of any length, with NUL bytes in them,
// from a stream, in chunks of whole lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace brenvik::cli {

class LineReader {
 public:
  explicit LineReader(std::FILE* in) : in_(in) {}

  // Reads the next line without its "\n" into `line`; false at the end.
  bool Next(std::string& line);

  // Reads whole lines, at least `target` bytes of them where the input has
  // them, into `chunk` (the last line end included, where there is one);
  // false at the end. The lines are split by whoever answers them.
  bool NextChunk(std::string& chunk, std::size_t target);

  // The bytes read so far.
  std::uint64_t Bytes() const { return bytes_; }
  // Why reading failed; empty when it did not.
  const std::string& Error() const { return error_; }

 private:
  // Makes sure that the buffer holds unread bytes; false at the end of the input.
  bool Refill();
  // Appends the buffer's bytes up to `upTo` to `text`.
  void Take(std::string& text, std::size_t upTo);

  std::FILE* in_;
  char buffer_[1 << 16];
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  std::uint64_t bytes_ = 0;
  std::string error_;
};

}  // namespace brenvik::cli
