/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with a Unicode code point
 * as the middle step. The High table serves both directions: indexed by byte on the way to
 * Unicode, searched on the way back. The string conversions return ASCII text unchanged, so their
 * loops run only when some byte is 0x80 or above. Those that read UTF-8 rely on DecodeUtf8
 * advancing the index even when it fails, or they would not end.
 */
#include "angles/code_page.hpp"

#include <array>
#include <cstdint>

namespace brenvik {
namespace {

// Unicode of the bytes 0x80 to 0x9F; every other byte is the Latin-1
// character of its code.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 character at text[i], advancing i; nothing when the bytes
// there are not a valid sequence (i then advances by one).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t c = 0, least = 0;
  // A stray continuation byte, or a lead of 0xF8 and above, matches no branch and leaves length at
  // 0.
  if ((lead & 0xE0) == 0xC0)
    length = 2, c = lead & 0x1Fu, least = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, c = lead & 0x0Fu, least = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, c = lead & 0x07u, least = 0x10000;
  // Tested before the loop so that byte(i + k) stays inside the text.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    // Six bits a byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = (c << 6) | (byte(i + k) & 0x3Fu);
  }
  // C0 80 decodes to 0, below its least of 0x80, so it is refused as overlong.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += length;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool IsAscii(std::string_view text) {
  unsigned char any = 0;
  // Bit 7 stays set once a byte has it; an empty text counts as ASCII.
  for (const char b : text) any |= static_cast<unsigned char>(b);
  return any < 0x80;
}

char Cp1252ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  // U+20AC is found at index 0 and gives byte 0x80; U+0080 itself is not in the table and becomes
  // '?'.
  for (std::size_t i = 0; i < High.size(); ++i) {
    if (High[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

char32_t UnicodeOfCp1252(unsigned char byte) { return (byte >= 0x80 && byte < 0xA0) ? High[byte - 0x80] : byte; }

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = DecodeUtf8(text, i);
    if (!c) return std::nullopt;
    bytes += Cp1252ByteOf(*c);
  }
  return bytes;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  std::string text;
  // A first guess only: the euro sign takes three bytes, and the string then grows.
  text.reserve(bytes.size() * 2);
  for (const char b : bytes) AppendUtf8(text, UnicodeOfCp1252(static_cast<unsigned char>(b)));
  return text;
}

std::string ValidUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t from = i;
    // A failure skips one byte, so E2 82 41 yields two U+FFFD and then "A".
    if (DecodeUtf8(text, i))
      out.append(text.substr(from, i - from));
    else
      AppendUtf8(out, 0xFFFD);
  }
  return out;
}

}  // namespace brenvik
