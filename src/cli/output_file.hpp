// The output of brenvik-cli: standard output, or a file written whole or not
// at all (a temporary file in the same folder, renamed at the end).
#pragma once

#include <cstdio>
#include <string>

namespace brenvik::cli {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path`'s temporary file, or standard output for an empty path.
  // Returns false with `error` when it cannot.
  bool Open(const std::string& path, std::string& error);
  std::FILE* Stream() const { return stream_; }
  // Makes the file complete under its name. Returns false with `error` when
  // writing, syncing or renaming fails; the temporary file is then removed.
  bool Commit(std::string& error);

 private:
  std::string path_, temporary_;
  std::FILE* stream_ = stdout;
};

}  // namespace brenvik::cli
