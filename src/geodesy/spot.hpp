// A position on the earth: decimal degrees, latitude first, north and east
// positive. Every answer of the program takes and gives its positions so.
#pragma once

namespace brenvik {

struct Spot {
  long double latDeg = 0.0L, lonDeg = 0.0L;  // longitude in [-180, 180) where an answer gives it
};

}  // namespace brenvik
