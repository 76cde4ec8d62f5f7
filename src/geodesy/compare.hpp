// Every distance method of the first tab beside the exact answers, on one
// pair of points: what the comparison tab shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "geodesy/outcome.hpp"

namespace brenvik {

struct MethodResult {
  std::string_view method;        // "Great circle (sphere)", ..., "Exact rhumb line (ellipsoid)"
  Outcome outcome = Outcome::Ok;  // when not Ok, the figures mean nothing
  long double distanceM = 0.0L;   // its distance in metres
  // The difference from the method's exact reference: the exact geodesic for
  // the great-circle methods, the exact rhumb line for the rhumb lines. Only
  // when both answered.
  bool hasDifference = false;
  long double differenceM = 0.0L;        // distanceM minus the reference's
  long double differencePercent = 0.0L;  // the same in per cent of the reference's (0 when that is 0)
  bool hasBearings = false;
  long double initialBearingDeg = 0.0L;  // degrees, in [0, 360)
  long double finalBearingDeg = 0.0L;    // degrees, in [0, 360); a rhumb line's one bearing in both
};

inline constexpr std::size_t MethodCount = 6;

// Returns the six methods for the points (decimal degrees, as the first tab
// reads them), in the order: great circle on the sphere, flattening-corrected
// great circle, Vincenty, rhumb line on the sphere (the first tab's routines),
// exact geodesic, exact rhumb line on the ellipsoid. The first tab's sphere
// and flattening-corrected routines work in kilometres here: their metres are
// the kilometre figure times 1000. A method that does not converge or makes a
// floating-point fault has its outcome and leaves the others standing.
std::array<MethodResult, MethodCount> CompareMethods(long double lat1, long double lon1, long double lat2,
                                                     long double lon2);

}  // namespace brenvik
