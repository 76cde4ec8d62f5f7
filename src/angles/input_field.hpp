// The input boxes that commands name in their messages, in every front end.
#pragma once

#include <string>
#include <string_view>

namespace brenvik {

enum class InputField { Latitude1, Longitude1, Latitude2, Longitude2, Bearing };

// Returns the box's name: "Latitude #1", "Longitude #1", "Latitude #2",
// "Longitude #2", "Bearing".
constexpr std::string_view FieldName(InputField field) {
  switch (field) {
    case InputField::Latitude1: return "Latitude #1";
    case InputField::Longitude1: return "Longitude #1";
    case InputField::Latitude2: return "Latitude #2";
    case InputField::Longitude2: return "Longitude #2";
    case InputField::Bearing: return "Bearing";
  }
  return {};
}

// Returns the message that follows the parser's own when the box's text
// does not read: "Format error in Latitude #1" and the like.
inline std::string FormatErrorText(InputField field) { return "Format error in " + std::string(FieldName(field)); }

}  // namespace brenvik
