// Windows-1252, the code page of coordinate texts, and UTF-8, the text of
// the world outside: what the window's edits and the command line's files
// hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenvik {

// Returns the Windows-1252 byte of Unicode character `c`, or '?' when the
// code page has none (no separator set holds "?", and no number accepts it).
// The five bytes that the code page leaves undefined stand for the C1 control
// characters of the same code, as Windows' own conversion has them.
char Cp1252ByteOf(char32_t c);

// Returns the Unicode character of a Windows-1252 byte.
char32_t UnicodeOfCp1252(unsigned char byte);

// Returns UTF-8 `text` in Windows-1252 (characters outside it become "?"),
// or nothing when `text` is not valid UTF-8 (overlong forms, surrogates and
// code points beyond U+10FFFF included).
std::optional<std::string> Utf8ToCp1252(std::string_view text);

// Returns Windows-1252 bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// Returns whether `text` is ASCII alone: the same bytes in UTF-8 and in
// Windows-1252.
bool IsAscii(std::string_view text);

// Returns `text` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace brenvik
