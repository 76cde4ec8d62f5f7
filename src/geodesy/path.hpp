// The lines as they are drawn and written out: a great circle (geodesic) or
// rhumb line as a polyline of points close enough together that straight
// segments between them stray from the line by at most a tolerance, and
// polylines cut at the antimeridian for formats that want them so.
#pragma once

#include <vector>

#include "geodesy/navigation.hpp"

namespace brenvik {

// Returns the line from a to b as points from a to b whose longitudes run
// on without a jump (they may leave [-180, 180]); between two neighbours the
// midpoint of their straight segment in longitude and latitude lies within
// `toleranceDeg` of the line's own midpoint. At most `mostPoints` points
// (then the last segments are longer); a line that cannot be drawn (a point
// beyond a pole, antipodal points on the sphere) gives none.
std::vector<Spot> DensifiedLine(Earth earth, Track track, Spot a, Spot b, long double toleranceDeg = 1e-5L,
                                std::size_t mostPoints = 1u << 14);

// Cuts a polyline whose longitudes run on without a jump at the
// antimeridian (every odd multiple of 180°): each part's longitudes lie in
// [-180, 180], and where a part ends at the antimeridian the next begins at
// the same latitude on its other side (RFC 7946, 3.1.9). A polyline with a
// point that is not finite, or a step of a turn or more, gives no parts.
std::vector<std::vector<Spot>> CutAtAntimeridian(const std::vector<Spot>& points);

}  // namespace brenvik
