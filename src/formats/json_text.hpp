// JSON text: strings, for every writer of JSON (brenvik-cli's rows, GeoJSON).
#pragma once

#include <string>
#include <string_view>

namespace brenvik {

// Appends `text` (UTF-8) to `out` as a JSON string, quotes included: the
// quote, the backslash and the control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

// Returns whether `text` is a number as JSON writes one ("-1.5e3"; no "nan",
// "inf", "+1" or ".5").
bool IsJsonNumber(std::string_view text);

}  // namespace brenvik
