// What the core's tests share: reading a coordinate as the window does,
// the window's three-decimal figures, and scratch files with unique names.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "angles/angle_text.hpp"
#include "angles/fixed_text.hpp"

namespace brenvik::test {

// Returns the text's decimal degrees, as the window reads it; a text that
// does not read fails the test.
inline long double Deg(const char* text) {
  const AngleParse parsed = ParseAngleText(text);
  EXPECT_TRUE(parsed.ok) << text;
  return parsed.degrees;
}

// Returns the value with three decimals and ".", as the window shows it.
inline std::string F3(long double value) { return FormatFixed(value, 3, '.'); }

// A file in the temporary folder with a name no other test or run has,
// removed with the object.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view suffix) {
    std::string name = (std::filesystem::temp_directory_path() / "brenvik-test-XXXXXX").string();
    name += suffix;
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    EXPECT_GE(fd, 0) << name;
    if (fd >= 0) ::close(fd);
    path_ = name;
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

 private:
  std::filesystem::path path_;
};

}  // namespace brenvik::test
