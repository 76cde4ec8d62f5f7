#include "cli/line_reader.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brenvik::cli {

LineReader::LineReader(std::FILE* in, std::size_t longestLine) : in_(in), longest_(longestLine) {
  // A pipe or a terminal answers line by line, as the lines come; a
  // regular file is read a buffer's worth at a time, through stdio.
  struct stat info {};
  if (fstat(fileno(in), &info) == 0 && !S_ISREG(info.st_mode)) fd_ = fileno(in);
}

bool LineReader::WouldWait() const {
  if (fd_ < 0 || pos_ < end_ || eof_) return false;
  pollfd ready{fd_, POLLIN, 0};
  return poll(&ready, 1, 0) == 0;
}

bool LineReader::Next(std::string& line) {
  line.clear();
  while (Refill()) {
    const void* nl = std::memchr(buffer_ + pos_, '\n', end_ - pos_);
    if (nl != nullptr) {
      const auto at = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer_);
      Take(line, at, 0);
      pos_ = at + 1;
      dropping_ = false;
      return true;
    }
    Take(line, end_, 0);
  }
  return !line.empty();
}

bool LineReader::NextChunk(std::string& chunk, std::size_t target) {
  chunk.clear();
  // Room for the target and a line past it, made once: growing the chunk
  // by doubling copied it a dozen times over.
  chunk.reserve(target + 256);
  std::size_t lineStart = 0;  // where the line being read begins in `chunk`
  while (Refill()) {
    // The whole lines that lie in the buffer are shorter than it, so none
    // is cut: they go over at once, up to the target, and only a line that
    // runs past the buffer's end is taken line by line.
    if (lineStart == chunk.size() && chunk.size() < target && sizeof buffer_ <= longest_ + 1) {
      const std::size_t want = std::min(end_ - pos_, target - chunk.size());
      if (const void* last = memrchr(buffer_ + pos_, '\n', want)) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(last) - buffer_);
        chunk.append(buffer_ + pos_, at + 1 - pos_);
        pos_ = at + 1;
        dropping_ = false;
        lineStart = chunk.size();
        if (chunk.size() >= target || WouldWait()) return true;
        continue;
      }
    }
    const void* nl = std::memchr(buffer_ + pos_, '\n', end_ - pos_);
    if (nl == nullptr) {
      Take(chunk, end_, lineStart);
      continue;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer_);
    Take(chunk, at, lineStart);
    chunk += '\n';
    pos_ = at + 1;
    dropping_ = false;
    lineStart = chunk.size();
    if (chunk.size() >= target || WouldWait()) return true;
  }
  return !chunk.empty();
}

bool LineReader::Refill() {
  if (pos_ < end_) return true;
  if (eof_) return false;
  const bool first = bytes_ == 0;
  pos_ = 0;
  if (fd_ >= 0) {
    ssize_t n = 0;
    do n = read(fd_, buffer_, sizeof buffer_);
    while (n < 0 && errno == EINTR);
    end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (n < 0) error_ = std::strerror(errno);
  } else {
    end_ = std::fread(buffer_, 1, sizeof buffer_, in_);
    if (end_ == 0 && std::ferror(in_)) error_ = std::strerror(errno);
  }
  bytes_ += end_;
  // The byte-order mark is looked for in the first read only: a writer
  // hands over its first bytes together.
  if (first && end_ >= 3 && std::memcmp(buffer_, "\xEF\xBB\xBF", 3) == 0) pos_ = 3;  // Excel's "CSV UTF-8"
  if (end_ == 0) eof_ = true;
  return pos_ < end_ || (end_ > 0 && Refill());
}

void LineReader::Take(std::string& text, std::size_t upTo, std::size_t lineStart) {
  if (!dropping_) {
    const std::size_t room = longest_ + 1 - std::min(longest_ + 1, text.size() - lineStart);
    const std::size_t n = std::min(room, upTo - pos_);
    text.append(buffer_ + pos_, n);
    dropping_ = n < upTo - pos_;
  }
  pos_ = upTo;
}

}  // namespace brenvik::cli
