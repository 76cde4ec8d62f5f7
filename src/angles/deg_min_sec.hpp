// Degrees, minutes and seconds text of a computed position.
#pragma once

#include <string>

namespace brenvik {

// Returns `degrees` (signed decimal degrees) as whole degrees, whole minutes
// and seconds with `precision` decimals, in Windows-1252 bytes: the degree
// sign 0xB0 after the degrees, the acute accent 0xB4 after the minutes and
// twice after the seconds. Layout "%3d° %2d´ %5.*f´´"; between -1 and 0
// degrees a leading "-" carries the sign ("-  0° 15´     0´´").
//
// A fraction of a degree above 0.9997222 shows as the next whole degree away
// from zero; seconds from 59.99 up show as 0 with the minutes one higher. So
// minutes are always 0 to 59, while degrees do not wrap (359.9999 gives 360).
//
// Examples at precision 0: 47.373240545 " 47° 22´    24´´",
// -73.9438889 "-73° 56´    38´´", -0.25 "-  0° 15´     0´´",
// 10.3499167 " 10° 20´    60´´" (seconds below 59.99 are not stepped).
//
// Whole degrees beyond the 64-bit integer range raise the invalid-operation
// flag (checked by the caller, like any floating-point fault).
std::string FormatDegMinSec(int precision, long double degrees, char decimalSeparator = '.');

// FormatDegMinSec's text in UTF-8 with single blanks instead of its
// columns ("47° 22´ 24´´"), and with `positive` or `negative` after the
// unsigned angle when they are given ("47° 22´ 24´´ N"; '\0' keeps the
// sign). ParseAngleText reads it back.
std::string FormatDegMinSecText(long double degrees, int precision, char positive = '\0', char negative = '\0');

// Returns `degrees` (|degrees| up to 1e15) as degrees, minutes and seconds
// in FormatDegMinSecText's notation, the seconds rounded to `precision`
// decimals (0 to 9) and the carry taken through minutes and degrees, so
// that seconds stay below 60 and minutes below 60 at every precision:
// 72.99972257 at 3 decimals gives "72° 59´ 59.001´´", at 0 "73° 0´ 0´´";
// 10.3499167 at 0 "10° 21´ 0´´". A value that rounds to zero has no sign.
std::string FormatDmsRounded(long double degrees, int precision, char positive = '\0', char negative = '\0');

// Returns `degrees` as whole degrees, minutes and rounded seconds with a
// hemisphere letter, in UTF-8, as route names show a position:
// 40.66694 with 'N', 'S' gives "40°40'1"N", -73.9439 with 'E', 'W'
// "73°56'38"W".
std::string FormatWholeSeconds(long double degrees, char positive, char negative);

}  // namespace brenvik
