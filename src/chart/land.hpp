// The chart's land: the rings of the committed land file (data/chart, made
// by scripts/make-chart-data.sh from Natural Earth), read without trusting
// the file: a file that is not one, or is cut short, gives nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geodesy/spot.hpp"

namespace brenvik {

using Ring = std::vector<Spot>;

std::optional<std::vector<Ring>> ReadLand(const std::string& path);
// The same from the file's bytes (the window keeps them as a resource).
std::optional<std::vector<Ring>> ReadLandBytes(const std::string& bytes);

}  // namespace brenvik
