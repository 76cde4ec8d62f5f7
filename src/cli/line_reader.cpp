#include "cli/line_reader.hpp"

#include <cerrno>
#include <cstring>

namespace brenvik::cli {

bool LineReader::Next(std::string& line) {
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

bool LineReader::NextChunk(std::string& chunk, std::size_t target) {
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

bool LineReader::Refill() {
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

void LineReader::Take(std::string& text, std::size_t upTo) {
  text.append(buffer_ + pos_, upTo - pos_);
  pos_ = upTo;
}

}  // namespace brenvik::cli
