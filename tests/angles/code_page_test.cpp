// UTF-8 to Windows-1252 and back: what the window and brenvik-cli turn
// typed text into before the parser reads it.
#include "angles/code_page.hpp"

#include <gtest/gtest.h>

#include <string>

namespace brenvik {
namespace {

TEST(CodePage, Utf8ToCp1252) {
  struct Row {
    const char* name;
    std::string utf8;
    const char* cp1252;  // nullptr: refused
  } rows[] = {
      {"ASCII", "40:40:11N", "40:40:11N"},
      {"degree sign and acute accents",
       "40\xC2\xB0"
       "30\xC2\xB4"
       "15\xC2\xB4\xC2\xB4",
       "40\xB0"
       "30\xB4"
       "15\xB4\xB4"},
      {"euro sign, three bytes", "\xE2\x82\xAC", "\x80"},
      {"right single quote", "\xE2\x80\x99", "\x92"},
      {"outside the code page", "\xCE\xA9", "?"},
      {"four bytes, outside", "\xF0\x9F\x98\x80", "?"},
      {"NUL is a character", std::string("a\0b", 3), "a"},
      {"overlong slash, two bytes", "\xC0\xAF", nullptr},
      {"overlong slash, three bytes", "\xE0\x80\xAF", nullptr},
      {"overlong, four bytes", "\xF0\x80\x80\xAF", nullptr},
      {"a surrogate", "\xED\xA0\x80", nullptr},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", nullptr},
      {"a lone continuation byte", "\x80", nullptr},
      {"cut short", "\xE2\x82", nullptr},
      {"a byte no UTF-8 has", "\xFF", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto converted = Utf8ToCp1252(row.utf8);
    // Malformed bytes give no conversion at all, while a well-formed character outside the code
    // page gives a question mark. ValidUtf8 returns a text in both cases, with the malformed part
    // replaced.
    if (row.cp1252 == nullptr) {
      EXPECT_FALSE(converted.has_value());
      EXPECT_NE(ValidUtf8(row.utf8).find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD in its place
      continue;
    }
    ASSERT_TRUE(converted.has_value());
    // The table's C string ends at its first NUL, so the three characters this row expects are
    // built with their length; compared with the table's "a" the row would fail.
    const std::string want = std::string(row.name) == "NUL is a character" ? std::string("a\0b", 3) : row.cp1252;
    EXPECT_EQ(*converted, want);
    // Valid text comes through unchanged, even where the conversion loses a character to a
    // question mark.
    EXPECT_EQ(ValidUtf8(row.utf8), row.utf8);
  }
}

// All 256 bytes make the round trip, including the five to which Windows-1252 assigns no
// character, such as 0x81, so each byte needs a code point of its own.
TEST(CodePage, EveryByteComesBackTheSame) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string one(1, static_cast<char>(byte));
    const std::string utf8 = Cp1252ToUtf8(one);
    EXPECT_EQ(Utf8ToCp1252(utf8), one);
    EXPECT_EQ(Cp1252ByteOf(UnicodeOfCp1252(static_cast<unsigned char>(byte))), static_cast<char>(byte));
    EXPECT_EQ(IsAscii(one), byte < 128);
  }
}

}  // namespace
}  // namespace brenvik
