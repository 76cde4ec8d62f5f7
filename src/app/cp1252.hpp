// The window's one conversion between Qt's Unicode text and the Windows-1252
// bytes that the coordinate parser and the formatter work on.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "angles/field_reading.hpp"

namespace brenvik {

// Returns `text` in Windows-1252. A character outside the code page becomes
// "?", which no separator set holds and no number accepts.
std::string ToCp1252(const QString& text);

// Returns Windows-1252 bytes as Unicode text.
QString FromCp1252(std::string_view bytes);

// Reads a box's text as the window reads every box: in the code page, by
// NumberReading::Window (a doubtful angle stands, with its warnings).
FieldRead ReadBox(const QString& text, FieldKind kind, char decimalSeparator);

}  // namespace brenvik
