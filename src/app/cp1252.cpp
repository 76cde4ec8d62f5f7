#include "app/cp1252.hpp"

#include <QList>

#include <array>

namespace brenvik {
namespace {

// Unicode of the bytes 0x80 to 0x9F; the five that Windows-1252 leaves
// undefined map to the C1 control characters of the same code, as Windows'
// own conversion does. Every other byte is the Latin-1 character of its code.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToByte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string ToCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const char32_t c : text.toUcs4()) bytes += ToByte(c);
  return bytes;
}

QString FromCp1252(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char b : bytes) {
    const auto code = static_cast<unsigned char>(b);
    text += (code >= 0x80 && code < 0xA0) ? QChar(kHigh[code - 0x80]) : QChar(code);
  }
  return text;
}

}  // namespace brenvik
