// A passage's legs as lines that the chart draws and the files hold: each
// leg along its true track (LegPointAt), densified as every other line is,
// by ProjectLine on the chart and LonLatParts in GeoJSON.
#pragma once

#include <optional>
#include <vector>

#include "chart/path_line.hpp"
#include "geodesy/passage.hpp"

namespace brenvik {

// Returns the leg as a line from its start to its end along its true track
// on the method's earth (LegPointAt), `leg.distanceM` long; a rhumb line for
// the rhumb legs and the parallels. None for a failed leg or one of no length.
std::optional<PathLine> LegPathLine(const PassageLeg& leg, PassageMethod method);

// How closely a passage's legs in a file (GeoJSON) follow their true
// tracks: metres on the ground, about the 1e-5 degree they were written to
// before they were densified as the chart's lines are.
inline constexpr long double PassageFileToleranceM = 1.0L;

// Returns the leg's parts in longitude and latitude for a file: LonLatParts
// of LegPathLine within PassageFileToleranceM, cut at the antimeridian; a
// leg of no length its two ends; a failed leg none.
std::vector<std::vector<Spot>> LegLonLatParts(const PassageLeg& leg, PassageMethod method);

}  // namespace brenvik
