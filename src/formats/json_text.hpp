// JSON text: strings, for every writer of JSON (brenvik-cli's rows, GeoJSON).
#pragma once

#include <string>
#include <string_view>

namespace brenvik {

// Appends `text` (UTF-8) to `out` as a JSON string, quotes included: the
// quote, the backslash and the control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace brenvik
