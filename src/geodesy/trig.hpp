// Sine, cosine, tangent and arctangent of long double angles on the x87 unit
// itself. glibc's sinl, cosl and tanl reduce the argument exactly in
// software, at three to four times the cost of the FSINCOS and FPTAN
// instructions. The instructions reduce with pi to 66 bits: an absolute error
// of about |x| 2^-66, some 1e-13 m on the earth's surface for the angles of
// this program. Beyond 2^62 they do not reduce at all, and glibc takes over.
#pragma once

#include <cmath>

namespace brenvik {

struct SinCos {
  long double sin, cos;
};

inline SinCos SinCosOf(long double x) {
  SinCos r;
#if defined(__x86_64__) || defined(__i386__)
  if (std::fabs(x) < 0x1p62L) {
    __asm__("fsincos" : "=t"(r.cos), "=u"(r.sin) : "0"(x));
    return r;
  }
#endif
  ::sincosl(x, &r.sin, &r.cos);
  return r;
}

inline long double TanOf(long double x) {
#if defined(__x86_64__) || defined(__i386__)
  if (std::fabs(x) < 0x1p62L) {
    long double one, tangent;
    __asm__("fptan" : "=t"(one), "=u"(tangent) : "0"(x));
    return tangent;
  }
#endif
  return std::tan(x);
}

// Returns atan2(y, x) in [-pi, pi], quadrant from the signs of both.
inline long double Atan2Of(long double y, long double x) {
#if defined(__x86_64__) || defined(__i386__)
  long double angle;
  __asm__("fpatan" : "=t"(angle) : "0"(x), "u"(y) : "st(1)");
  return angle;
#else
  return std::atan2(y, x);
#endif
}

// Returns sin and cos of (x + d) from those of x, for a small |d| (below
// 1/64): the series of sin d and cos d to d^9 and d^10 are exact to the last
// bit there, and far quicker than FSINCOS.
inline SinCos SinCosOfSum(SinCos x, long double d) {
  // Taylor coefficients 1/3!, 1/5!, ... as constants: no division at run time.
  constexpr long double s3 = 1.0L / 6.0L, s5 = s3 / 20.0L, s7 = s5 / 42.0L, s9 = s7 / 72.0L;
  constexpr long double c2 = 1.0L / 2.0L, c4 = c2 / 12.0L, c6 = c4 / 30.0L, c8 = c6 / 56.0L, c10 = c8 / 90.0L;
  const long double d2 = d * d;
  const long double sinD = d + d * d2 * (-s3 + d2 * (s5 + d2 * (-s7 + d2 * s9)));
  const long double cosD = 1.0L + d2 * (-c2 + d2 * (c4 + d2 * (-c6 + d2 * (c8 - d2 * c10))));
  return {x.sin * cosD + x.cos * sinD, x.cos * cosD - x.sin * sinD};
}

// Returns sin U and cos U of U = atan(tanU) without the arctangent:
// cos U = 1 / sqrt(1 + tan^2 U) (U lies in (-pi/2, pi/2), so cos U > 0) and
// sin U = tan U cos U.
inline SinCos SinCosOfArctan(long double tanU) {
  const long double cosU = 1.0L / std::sqrt(1.0L + tanU * tanU);
  return {tanU * cosU, cosU};
}

}  // namespace brenvik
