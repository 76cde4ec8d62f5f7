#include "cli/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace brenvik::cli {

OutputFile::~OutputFile() {
  if (!temporary_.empty()) {
    if (stream_ != nullptr) std::fclose(stream_);
    std::remove(temporary_.c_str());
  }
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  if (path.empty()) return true;
  path_ = path;
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".partial-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  temporary_ = name.data();
  // mkstemp makes the file private; the answer gets the usual rights.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (temporary_.empty()) {
    if (std::fflush(stdout) != 0) {
      error = std::strerror(errno);
      return false;
    }
    return true;
  }
  bool ok = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
  if (!ok) error = std::strerror(errno);
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  stream_ = nullptr;
  if (ok && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok) temporary_.clear();
  return ok;
}

}  // namespace brenvik::cli
