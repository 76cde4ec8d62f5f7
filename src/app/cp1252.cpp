/*
 * Converts text character by character between Qt's Unicode and Windows-1252, and feeds the field
 * parser with the result.
 */
#include "app/cp1252.hpp"

#include <QList>

#include "angles/code_page.hpp"

namespace brenvik {

std::string ToCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // Going by code points, a character that takes two UTF-16 units is converted once, not as two
  // halves.
  for (const char32_t c : text.toUcs4()) bytes += Cp1252ByteOf(c);
  return bytes;
}

QString FromCp1252(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char b : bytes) text += QChar(static_cast<char16_t>(UnicodeOfCp1252(static_cast<unsigned char>(b))));
  return text;
}

FieldRead ReadBox(const QString& text, FieldKind kind, char decimalSeparator) {
  return ReadField(ToCp1252(text), kind, decimalSeparator, NumberReading::Window, TextCode::Cp1252);
}

}  // namespace brenvik
