// Bearings: radians clockwise from north.
#pragma once

#include <cmath>

#include "angles/radians.hpp"

namespace brenvik {

// Returns `bearingRad` raised by whole turns (2 pi, added one at a time) while
// it is below 0; a value of 2 pi or more is left as it is. A value more than
// 1024 turns below zero is first reduced modulo 2 pi, so that no input can
// keep the loop going for long (or for ever, where adding 2 pi no longer
// changes it); bearings of ordinary size get exactly the plain loop's result.
inline long double RaiseToPositiveTurn(long double bearingRad) {
  if (bearingRad < -1024.0L * TwoPi) bearingRad = std::fmod(bearingRad, TwoPi);
  while (bearingRad < 0.0L) bearingRad += TwoPi;
  return bearingRad;
}

}  // namespace brenvik
