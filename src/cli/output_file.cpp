#include "cli/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace brenvik::cli {
namespace {

// The named temporary file to remove when a signal ends the program: a
// fixed buffer, since a signal handler may not allocate.
std::array<char, 4096> pendingName{};
volatile std::sig_atomic_t pending = 0;

extern "C" void RemovePendingAndEnd(int signal) {
  if (pending != 0) unlink(pendingName.data());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void SetPending(const std::string& name) {
  pending = 0;
  if (name.empty() || name.size() >= pendingName.size()) return;
  std::memcpy(pendingName.data(), name.c_str(), name.size() + 1);
  pending = 1;
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = RemovePendingAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    // A signal the program was started to ignore (SIGINT in a script's
    // background job) stays ignored.
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// `path` with its symbolic links followed to the file they name (which need
// not exist yet); `path` itself when there are none, or too many.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::vector<char> target(4096);
    const ssize_t size = readlink(path.c_str(), target.data(), target.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) return path;
    std::string next(target.data(), static_cast<std::size_t>(size));
    if (next.front() != '/') next = Folder(path).append("/").append(next);
    path = std::move(next);
  }
  return path;
}

// The number of the open descriptor that `path` names through /dev/stdout,
// /dev/stderr, /dev/fd/N or /proc/self/fd/N (a shell's ">(...)" is
// /dev/fd/N), directly or through symbolic links to such a name; -1 for
// any other path. Opening such a name again would open the file anew
// (truncating a log the shell opened to append, failing on a pipe), so it
// is written through the descriptor itself.
int NamedDescriptor(std::string path) {
  const auto number = [](std::string_view text) {
    if (text.empty() || text.size() > 9) return -1;
    int n = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    return n;
  };
  const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (int hops = 0; hops < 40; ++hops) {
    int fd = -1;
    if (path == "/dev/stdout") fd = 1;
    if (path == "/dev/stderr") fd = 2;
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), self})
      if (path.rfind(prefix, 0) == 0) fd = number(std::string_view(path).substr(prefix.size()));
    if (fd >= 0) {
      // The name and the descriptor must be the same open file.
      struct stat named {
      }, open{};
      if (fstat(fd, &open) != 0 || stat(path.c_str(), &named) != 0) return -1;
      return named.st_dev == open.st_dev && named.st_ino == open.st_ino ? fd : -1;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
    std::vector<char> target(4096);
    const ssize_t size = readlink(path.c_str(), target.data(), target.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) return -1;
    std::string next(target.data(), static_cast<std::size_t>(size));
    if (next.front() != '/') next = Folder(path).append("/").append(next);
    path = std::move(next);
  }
  return -1;
}

std::string Reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

OutputFile::~OutputFile() {
  Discard();
  if (fd_ > 2 && !borrowed_) close(fd_);
}

void OutputFile::Discard() {
  if (!whole_) return;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  SetPending("");
  whole_ = false;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  if (path.empty()) return true;
  if (const int fd = NamedDescriptor(path); fd >= 0) {
    fd_ = fd;
    borrowed_ = true;
    return true;
  }
  target_ = FollowLinks(path);
  struct stat info {};
  if (stat(target_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    fd_ = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      error = Reason("write", path);
      return false;
    }
    return true;
  }
  whole_ = true;
  // A file without a name leaves nothing behind, whatever ends the program;
  // it gets its name through /proc at the end.
  fd_ = open(Folder(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0 && access(FdPath(fd_).c_str(), F_OK) == 0) {
    anonymous_ = true;
    return true;
  }
  if (fd_ >= 0) close(fd_);
  std::string name = target_ + ".partial-XXXXXX";
  fd_ = mkstemp(name.data());
  if (fd_ < 0) {
    whole_ = false;
    error = Reason("write", path);
    return false;
  }
  temporary_ = name;
  SetPending(temporary_);
  // mkstemp makes the file private; the answer gets the usual rights.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  return true;
}

void OutputFile::KeepRights() {
  struct stat old {};
  if (stat(target_.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  // Owner and group first: changing them may clear the set-ID bits that
  // the mode then gives back. A user who may not give the file away keeps
  // at least its group, where it is one of hers.
  if (fchown(fd_, old.st_uid, old.st_gid) != 0) {
    const int groupOnly = fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    static_cast<void>(groupOnly);  // not even the group: the file stays the user's own
  }
  const int mode = fchmod(fd_, old.st_mode & 07777);
  static_cast<void>(mode);
}

bool OutputFile::Write(std::string_view text, std::string& error) {
  while (!text.empty()) {
    const ssize_t n = write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    written_ += static_cast<std::uint64_t>(n);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (!whole_) return true;
  KeepRights();
  if (fsync(fd_) != 0) {
    error = std::strerror(errno);
    Discard();
    return false;
  }
  if (anonymous_) {
    // linkat cannot replace a file: the answer gets a free name beside the
    // target first, and is renamed over it.
    std::mt19937_64 random(std::random_device{}());
    for (int tries = 0; tries < 100 && temporary_.empty(); ++tries) {
      const std::string name = target_ + ".partial-" + std::to_string(random() % 1000000000);
      SetPending(name);
      if (linkat(AT_FDCWD, FdPath(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        temporary_ = name;
      else if (errno != EEXIST)
        break;
    }
    if (temporary_.empty()) {
      error = std::strerror(errno);
      Discard();
      return false;
    }
  }
  if (close(fd_) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = std::strerror(errno);
    fd_ = -1;
    Discard();
    return false;
  }
  fd_ = -1;
  temporary_.clear();
  SetPending("");
  whole_ = false;
  return true;
}

}  // namespace brenvik::cli
