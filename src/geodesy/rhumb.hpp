// Rhumb lines (loxodromes), paths of constant bearing, on a sphere of radius
// EarthRadiusKm (6378135 m), through the Mercator stretch of latitudes.
//
// Notation: phi is latitude, lambda longitude, psi the Mercator latitude
// (dpsi = ln(tan(pi/4 + phi2/2) / tan(pi/4 + phi1/2)), computed in a form that
// keeps its digits for nearby latitudes), q the east-west scale dphi / dpsi,
// which falls back to psi's difference quotient (cos(phi1) on a parallel)
// when |dpsi| <= 1e-12 (courses along a parallel). A line that reaches or passes a pole makes a tangent zero
// or the quotient negative: that is a floating-point fault, for the caller to
// report.
#pragma once

#include <cmath>

#include "angles/radians.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/units.hpp"

namespace brenvik {

struct RhumbLine {
  long double distance = 0.0L;  // in the unit asked for
  long double bearing = 0.0L;   // radians clockwise from north, in [-pi, pi]
};

// Returns the rhumb line from point 1 to point 2 (decimal degrees, north and
// east positive). The longitude difference is folded once by a full turn
// when it exceeds half a turn. The distance is in `unit`, by its
// rhumbFromMetres factor (0.00062137 miles and 0.00053996 nautical miles to
// the metre).
// `sphereRadiusM` is the sphere's radius (metres), EarthRadiusKm's by default.
RhumbLine RhumbDistance(Unit unit, long double lat1, long double lon1, long double lat2, long double lon2,
                        long double sphereRadiusM = EarthRadiusKm * 1000.0L);

struct GeoPoint {
  long double lat = 0.0L;  // radians, not limited to [-pi/2, pi/2]
  long double lon = 0.0L;  // radians, not folded into [-pi, pi]
};

// Returns the end of the rhumb line that starts at (lat1, lon1) (radians)
// with `bearing` (radians) and runs `distanceM` metres (0 or more).
GeoPoint RhumbDestination(long double lat1, long double lon1, long double bearing, long double distanceM,
                          long double sphereRadiusM = EarthRadiusKm * 1000.0L);

// Returns whether a rhumb line from latitude `lat1` (radians) starts at (or
// beyond) a pole, where it has met it: no bearing is kept from there, and
// RhumbDestination's figures from exactly 90 degrees are no point (due north
// from the north pole came out at latitude 104 for 1000 miles, "ok").
inline bool RhumbStartsAtAPole(long double lat1) { return std::fabs(lat1) >= Pi / 2.0L; }

// Returns whether the sphere's rhumb line from latitude `lat1` (radians)
// with `bearing` (radians) meets a pole within `distanceM` metres
// (negative: run backwards), where it has no end point (Outcome::RhumbMeetsPole): its latitude
// grows with the distance run north or south, and one that starts at a
// pole has met it.
inline bool RhumbMeetsAPole(long double lat1, long double bearing, long double distanceM,
                            long double sphereRadiusM = EarthRadiusKm * 1000.0L) {
  return std::fabs(lat1 + distanceM * std::cos(bearing) / sphereRadiusM) >= Pi / 2.0L || RhumbStartsAtAPole(lat1);
}

}  // namespace brenvik
