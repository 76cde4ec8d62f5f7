// The ranges of angles, once for the whole program: a longitude in
// [-180, 180), a bearing in [0, 360), the turn from one longitude to another
// in [-180, 180], and whether a latitude lies on the earth. Degrees.
//
// The folds are exact (std::remainder and std::fmod round nothing, nor do the
// quick roads that stand for them), so
// 1e4932 folds to the longitude it is, not to a rounding of it. They take
// finite values: a caller that may hold an infinity or a NaN tests it first,
// since folding one raises an invalid operation.
#pragma once

#include <cmath>

namespace brenvik {

// Returns std::remainder(deg, 360), in [-180, 180], to the bit (-0 stays
// -0), without its library call for the angles of within a turn and a half
// that nearly every caller has: what is left of those after the nearest
// whole turn is deg itself or deg less a turn, both exact.
inline long double RemainderOfTurnDeg(long double deg) {
  const long double size = std::fabs(deg);
  if (size <= 180.0L) return deg;
  if (size < 540.0L) {
    const long double d = deg > 0.0L ? deg - 360.0L : deg + 360.0L;
    return d == 0.0L ? std::copysign(0.0L, deg) : d;  // -360 leaves -0, as the library's does
  }
  return std::remainder(deg, 360.0L);  // a half turn beyond: the even number of turns
}

// Returns the longitude `deg` in [-180, 180): 180 is -180, -0 is 0.
inline long double LongitudeDeg(long double deg) {
  const long double d = RemainderOfTurnDeg(deg);  // [-180, 180]
  return d == 180.0L ? -180.0L : d + 0.0L;
}

// Returns the bearing `deg` in [0, 360): 360 and -0 are 0, and a turn a hair
// short of 0 (-1e-30) is 0, not the 360 that adding a turn would round to.
inline long double BearingDeg(long double deg) {
  if (deg >= 0.0L && deg < 360.0L) return deg + 0.0L;  // most bearings are in one turn already
  // Azimuths in (-360, 0) (GeographicLib's half of them): fmod would return them as they are.
  if (deg < 0.0L && deg > -360.0L) {
    const long double d = deg + 360.0L;
    return d >= 360.0L ? 0.0L : d + 0.0L;
  }
  long double d = std::fmod(deg, 360.0L);
  if (d < 0.0L) d += 360.0L;
  return d >= 360.0L ? 0.0L : d + 0.0L;
}

// Returns the turn from longitude `fromDeg` to `toDeg` in [-180, 180],
// east positive; each folded first, so that huge longitudes lose nothing to
// their difference. Half a turn goes the way the longitudes as given say:
// 0 to 180 east, 0 to -180 west, 10 to 190 east (as GeographicLib's
// AngDiff), so that a line from 0 to 180 is the same line whichever answer
// draws it.
inline long double LongitudeTurnDeg(long double toDeg, long double fromDeg) {
  const long double d = RemainderOfTurnDeg(RemainderOfTurnDeg(toDeg) - RemainderOfTurnDeg(fromDeg));
  return std::fabs(d) == 180.0L ? std::copysign(180.0L, toDeg - fromDeg) : d;
}

// Returns whether `deg` is a latitude on the earth, in [-90, 90] (false for
// NaN).
inline bool IsLatitude(long double deg) { return std::fabs(deg) <= 90.0L; }

}  // namespace brenvik
