// GeographicLib on the figures of Brenvik's own routines: the Vincenty
// ellipsoid (a = 6378137 m, b = 6356752.314 m) and the rhumb-line sphere
// (radius EarthRadiusKm, 6378135 m). The reference of the tests and the
// yardstick of the benchmarks.
#pragma once

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include "geodesy/constants.hpp"

namespace brenvik {

inline const GeographicLib::Geodesic& ReferenceEllipsoid() {
  static const GeographicLib::Geodesic geodesic(
      static_cast<double>(VincentyMajorAxisM),
      static_cast<double>((VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM));
  return geodesic;
}

inline const GeographicLib::Rhumb& ReferenceSphere() {
  static const GeographicLib::Rhumb rhumb(static_cast<double>(EarthRadiusKm * 1000.0L), 0.0);
  return rhumb;
}

}  // namespace brenvik
