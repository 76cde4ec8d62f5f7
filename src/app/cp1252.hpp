// The window's one conversion between Qt's Unicode text and the Windows-1252
// bytes that the coordinate parser and the formatter work on.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace brenvik {

// Returns `text` in Windows-1252. A character outside the code page becomes
// "?", which no separator set holds and no number accepts.
std::string ToCp1252(const QString& text);

// Returns Windows-1252 bytes as Unicode text.
QString FromCp1252(std::string_view bytes);

}  // namespace brenvik
