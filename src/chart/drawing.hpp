// What the chart draws, in map coordinates of a projection: lines densified
// until no straight segment strays from the true line by more than a
// tolerance, cut where they leave the projection's domain or cross its seam;
// the land's rings held into the domain for filling and its coastlines; the
// graticule. The window only moves these onto the screen and paints them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "chart/land.hpp"
#include "chart/path_line.hpp"
#include "chart/projection.hpp"

namespace brenvik {

using MapLine = std::vector<MapXY>;

// The line's parts as drawn: between neighbours the true line strays from
// the straight segment by at most `toleranceM` (map metres; half a pixel at
// the chart's scale). A part ends where the line leaves what the projection
// draws; at the seam of Mercator and plate carrée a part ends at one edge
// and the next begins at the other, at the same height, and a point on the
// seam ends its part there and begins one only if the line goes on. At most
// `mostPoints` points in all (then some segments stray further): a line
// is never drawn in unbounded time. Parts of fewer than two points are left
// out.
// `firstSamples` evenly spaced points start the halving (fewer for the
// short legs of a passage, of which a thousand are drawn at once).
// `overBound`, if given, is set to whether the bound stopped a step from
// being halved that the tolerance (or a cut) wanted halved.
std::vector<MapLine> ProjectLine(const Projection& projection, const PathLine& line, long double toleranceM,
                                 std::size_t mostPoints = std::size_t{1} << 16, int firstSamples = 64,
                                 bool* overBound = nullptr);

// How closely the files' lines follow the true line: metres on the ground.
inline constexpr long double FileToleranceM = 50.0L;

// The line's parts in longitude and latitude, for files (GeoJSON): as
// ProjectLine draws it on plate carrée centred on the prime meridian, so
// that no point strays more than about `toleranceM` metres from the true
// line, cut at the antimeridian where the line itself crosses it (the
// parts end at 180°E and begin at 180°W at its own latitude), longitudes
// in [-180, 180] and none of fewer than two points; at most `mostPoints`.
std::vector<std::vector<Spot>> LonLatParts(const PathLine& line, long double toleranceM = FileToleranceM,
                                           std::size_t mostPoints = std::size_t{1} << 14, bool* overBound = nullptr);

// As LonLatParts, or none when `mostPoints` points cannot keep the line
// within `toleranceM` (nor cut it at 180° at its own latitude): a file
// never holds a line that breaks the tolerance it was asked for.
std::optional<std::vector<std::vector<Spot>>> LonLatPartsKept(const PathLine& line, long double toleranceM,
                                                              std::size_t mostPoints = std::size_t{1} << 14);

// The bounding box of some lines (empty for none).
MapBox BoxOf(const std::vector<MapLine>& lines);
MapBox BoxOf(const MapLine& line);

// The land of some rings, projected once for a projection: `fills` for
// painting the land (points beyond the domain held to its edge; a ring
// wholly beyond is left out, and so is one the projection tears apart), and
// `coasts` for stroking (only what is drawn, without the edges that cut
// land along the antimeridian or run along a pole). Each with its box.
struct ProjectedLand {
  std::vector<MapLine> fills, coasts;
  std::vector<MapBox> fillBoxes, coastBoxes;
  std::size_t Segments() const;
};
ProjectedLand ProjectLand(const Projection& projection, const std::vector<Ring>& rings);

// One line of the graticule: a meridian or a parallel, and its parts.
struct GraticuleLine {
  bool meridian = false;
  long double valueDeg = 0.0L;
  std::vector<MapLine> parts;
};
// The graticule at `stepDeg` (10′ and more): the whole of it, or with
// `within` (a part of the map) only the lines and pieces near that part.
std::vector<GraticuleLine> ProjectGraticule(const Projection& projection, long double stepDeg, long double toleranceM,
                                            MapBox within = {});

// Where the map's copies lie on the map, for painting what lies over `seen`:
// Mercator and plate carrée repeat every 2 SeamX() east and west, the copy
// that spans [originX - SeamX(), originX + SeamX()] at offset 0; one
// copy of the other projections.
std::vector<long double> SheetOffsets(const Projection& projection, MapBox seen, long double originX = 0.0L);

// The outline of what the map draws, a closed ring in map coordinates,
// for painting what lies beyond it as off the map: Mercator's band to 85°
// and plate carrée's to the poles (one copy; repeat it by SheetOffsets), the
// gnomonic chart's reach, the polar charts' edge; none for the azimuthal
// chart, which draws the whole earth.
MapLine DomainOutline(const Projection& projection);

// The label of a graticule line: "30°N", "0°", "150°W", "35°10′N" (UTF-8).
std::string GraticuleLabel(const GraticuleLine& line);

}  // namespace brenvik
