// Constants shared by the geodesic routines and the window.
#pragma once

namespace brenvik {

// Earth radius (kilometres) of the sphere of the ellipsoid approximation and
// of the rhumb-line routines (which use 6378135 metres).
inline constexpr long double EarthRadiusKm = 6378.135L;

// Flattening 1/298.257223563 of the ellipsoid approximation, stored as the
// decimal below. The Vincenty routines use their own ellipsoid.
inline constexpr long double EarthFlattening = 0.003352810664747481L;

// The ellipsoid of the Vincenty routines: semi-axes in metres. Its flattening
// (a - b) / a, about 1/298.2572201, is computed from these at every call.
inline constexpr long double VincentyMajorAxisM = 6378137.0L;
inline constexpr long double VincentyMinorAxisM = 6356752.314L;

}  // namespace brenvik
