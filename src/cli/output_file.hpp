// The output of brenvik-cli: standard output, a file that is written whole
// or not at all, or a device, FIFO or terminal written as it comes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brenvik::cli {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens standard output for an empty path. A path that names one of the
  // program's open descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
  // /proc/self/fd/N, a shell's ">(...)") is written through it, as the shell
  // opened it (appending, into a pipe). Another symbolic link is followed to
  // the file it names. A target that is not a regular file (a device, a
  // FIFO, a terminal) is written directly; a regular file, or one that does
  // not exist yet, is replaced whole at Commit by a file that has no name
  // until then (or, where the file system cannot make one, a temporary
  // "NAME.partial-XXXXXX" beside it, removed on SIGINT, SIGTERM and SIGHUP).
  // Returns false with `error` when it cannot.
  bool Open(const std::string& path, std::string& error);

  // Writes all of `text`, or as much as the target takes before an error
  // (then false, with the reason in `error`). Written() counts the bytes
  // that reached the target.
  bool Write(std::string_view text, std::string& error);
  std::uint64_t Written() const { return written_; }
  // The descriptor written to (for a file replaced whole, its new file's).
  int Descriptor() const { return fd_; }

  // True when a failed run leaves nothing at the target (a file replaced
  // whole); false when what was written stays (standard output, a device).
  bool DiscardsOnFailure() const { return whole_; }

  // Makes the file complete under its name, with the mode, owner and group
  // of the file it replaces where the user may set them. Returns false with
  // `error` when syncing or naming fails; nothing is then left at the target.
  bool Commit(std::string& error);

 private:
  void Discard();
  // Gives the new file the rights of the one it replaces, if there is one.
  void KeepRights();

  std::string target_;  // the file that gets the answer, symbolic links followed
  int fd_ = 1;
  bool borrowed_ = false;   // one of the descriptors the program was started with: not closed here
  bool whole_ = false;      // replaced whole at Commit
  bool anonymous_ = false;  // made with O_TMPFILE: no name until Commit
  std::string temporary_;   // the named temporary file, when not anonymous
  std::uint64_t written_ = 0;
};

}  // namespace brenvik::cli
