#include "geodesy/vincenty.hpp"

#include <cmath>

#include "angles/radians.hpp"
#include "geodesy/bearing.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/trig.hpp"

// Notation: U is the reduced latitude, lambda the longitude difference on the
// auxiliary sphere, sigma the arc between the points on it, alpha the azimuth
// of the geodesic at the equator and sigmaM the arc from the equator to the
// midpoint of the line.
//
// Speed: each sine and cosine is taken once, as a pair; sin U and cos U come
// from tan U without the arctangent; and the direct iteration forms sin and
// cos of sigma from those of its first estimate and a short series of the
// small correction, and cos(2 sigma1 + sigma) from sin and cos of 2 sigma1
// and sigma. These are the same quantities as the textbook forms to within a
// unit or two of the last bit (a test compares both forms).

namespace brenvik {
namespace {

long double Square(long double x) { return x * x; }

// A latitude this close to a half turn's quarter is at the pole: ToRadians(90)
// lies a rounding above pi/2, where the tangent is a huge number of the wrong
// sign and the point would be taken for the opposite pole (90, 0 to 45, 30
// came out as 14986.910 km instead of 5017.021 km).
constexpr long double HalfPi = Pi / 2.0L;
constexpr long double PoleRounding = 8.0L * HalfPi * 0x1p-63L;
// cos U of a point at a pole: tiny, positive (so that bearings there are the
// limits along the point's own meridian), and far from underflowing when
// multiplied by itself a few times.
constexpr long double TinyCosU = 0x1p-1000L;

bool AtAPole(long double lat) { return std::fabs(std::fabs(lat) - HalfPi) <= PoleRounding; }

// Returns tan U of a latitude, with the pole's own value at a pole.
long double TanReducedLatitude(long double lat, long double f) {
  if (AtAPole(lat)) return std::copysign(1.0L / TinyCosU, lat);
  return (1.0L - f) * TanOf(lat);
}

// Returns sin U and cos U of a latitude: +-1 and TinyCosU at a pole, as
// GeographicLib guards the same case. Inlined: called apart, the latitude
// went to the stack and the pair came back through it, 80 bits each way.
[[gnu::always_inline]] inline SinCos ReducedLatitude(long double lat, long double f) {
  if (AtAPole(lat)) return {std::copysign(1.0L, lat), TinyCosU};
  return SinCosOfArctan((1.0L - f) * TanOf(lat));
}

}  // namespace

InverseSolution VincentyInverse(long double lat1, long double lon1, long double lat2, long double lon2) {
  return VincentyInverse(lat1, lon1, lat2, lon2, ProgramEllipsoid);
}

InverseSolution VincentyInverse(long double lat1, long double lon1, long double lat2, long double lon2,
                                const EarthEllipsoid& e) {
  const long double a = e.majorAxisM, b = e.minorAxisM, f = e.flattening;
  const SinCos U1 = ReducedLatitude(lat1, f);
  const SinCos U2 = ReducedLatitude(lat2, f);
  const long double sinU1sinU2 = U1.sin * U2.sin;
  const long double cosU1cosU2 = U1.cos * U2.cos;

  const long double L = lon2 - lon1;
  long double lambda = L;
  SinCos lam{}, sig{};
  long double sigma = 0.0L, cosSqAlpha = 0.0L, cos2SigmaM = 0.0L;

  InverseSolution result;
  for (int pass = 1;; ++pass) {
    lam = SinCosOf(lambda);
    sig.sin = std::sqrt(Square(U2.cos * lam.sin) + Square(U1.cos * U2.sin - U1.sin * U2.cos * lam.cos));
    sig.cos = sinU1sinU2 + cosU1cosU2 * lam.cos;
    if (pass == 1 && sig.sin == 0.0L && sig.cos > 0.0L) {
      // Coincident points: sin alpha would be 0/0.
      result.reverseBearing = Pi;
      result.converged = true;
      result.passes = pass;
      return result;
    }
    sigma = Atan2Of(sig.sin, sig.cos);
    const long double sinAlpha = cosU1cosU2 * lam.sin / sig.sin;
    cosSqAlpha = 1.0L - Square(sinAlpha);
    // On the equator cos^2 alpha is 0 and so is sin U1 sin U2: Vincenty's rule
    // for equatorial lines takes cos 2 sigmaM as 0.
    cos2SigmaM = cosSqAlpha != 0.0L ? sig.cos - 2.0L * sinU1sinU2 / cosSqAlpha : 0.0L;
    const long double C = f / 16.0L * cosSqAlpha * (4.0L + f * (4.0L - 3.0L * cosSqAlpha));
    const long double previous = lambda;
    lambda = L + (1.0L - C) * f * sinAlpha *
                     (sigma + C * sig.sin * (cos2SigmaM + C * sig.cos * (2.0L * Square(cos2SigmaM) - 1.0L)));
    result.passes = pass;
    if (std::fabs(lambda - previous) < 1e-11L) break;
    if (pass == 1000) return result;
  }

  const long double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const long double A = 1.0L + uSq / 16384.0L * (4096.0L + uSq * (-768.0L + uSq * (320.0L - 175.0L * uSq)));
  const long double B = uSq / 1024.0L * (256.0L + uSq * (-128.0L + uSq * (74.0L - 47.0L * uSq)));
  const long double deltaSigma =
      B * sig.sin *
      (cos2SigmaM + B / 4.0L *
                        (sig.cos * (2.0L * Square(cos2SigmaM) - 1.0L) -
                         B / 6.0L * cos2SigmaM * (4.0L * Square(sig.sin) - 3.0L) * (4.0L * Square(cos2SigmaM) - 3.0L)));
  result.distanceM = b * A * (sigma - deltaSigma);

  lam = SinCosOf(lambda);
  const long double alpha1 = Atan2Of(U2.cos * lam.sin, U1.cos * U2.sin - U1.sin * U2.cos * lam.cos);
  const long double alpha2 = Atan2Of(U1.cos * lam.sin, -U1.sin * U2.cos + U1.cos * U2.sin * lam.cos);
  result.initialBearing = RaiseToPositiveTurn(alpha1);
  result.reverseBearing = RaiseToPositiveTurn(alpha2 - Pi);
  result.finalBearing = RaiseToPositiveTurn((alpha2 - Pi) - Pi);
  result.converged = true;
  return result;
}

std::optional<DirectSolution> VincentyDirect(long double lat1, long double lon1, long double initialBearing,
                                             long double distanceM) {
  return VincentyDirect(lat1, lon1, initialBearing, distanceM, ProgramEllipsoid);
}

std::optional<DirectSolution> VincentyDirect(long double lat1, long double lon1, long double initialBearing,
                                             long double distanceM, const EarthEllipsoid& e) {
  const long double a = e.majorAxisM, b = e.minorAxisM, f = e.flattening;
  const long double s = distanceM;
  const SinCos alpha1 = SinCosOf(initialBearing);
  // One tangent for both: at a pole, 1 / TinyCosU gives sin U = +-1 and
  // cos U = TinyCosU exactly, as ReducedLatitude does.
  const long double tanU1 = TanReducedLatitude(lat1, f);
  const SinCos u1 = SinCosOfArctan(tanU1);
  // sigma1 = atan(tan U1 / cos alpha1) enters only as cos(2 sigma1 + sigma):
  // sin and cos of 2 sigma1 from its tangent t are 2t / (1 + t^2) and
  // (1 - t^2) / (1 + t^2).
  const long double tanSigma1 = tanU1 / alpha1.cos;
  const long double tanSqSigma1 = tanSigma1 * tanSigma1;
  const SinCos twoSigma1{2.0L * tanSigma1 / (1.0L + tanSqSigma1), (1.0L - tanSqSigma1) / (1.0L + tanSqSigma1)};
  const long double sinAlpha = u1.cos * alpha1.sin;
  const long double cosSqAlpha = 1.0L - Square(sinAlpha);
  const long double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const long double A = 1.0L + uSq / 16384.0L * (4096.0L + uSq * (-768.0L + uSq * (320.0L - 175.0L * uSq)));
  const long double B = uSq / 1024.0L * (256.0L + uSq * (-128.0L + uSq * (74.0L - 47.0L * uSq)));

  // sigma = sigma0 + deltaSigma, and deltaSigma stays below B (< 0.002): its
  // sine and cosine come from a short series.
  const long double sigma0 = s / (b * A);
  const SinCos sig0 = SinCosOf(sigma0);
  long double sigma = sigma0;
  SinCos sig{};
  long double cos2SigmaM = 0.0L;
  for (int pass = 1;; ++pass) {
    const long double offset = sigma - sigma0;
    sig = std::fabs(offset) < 0x1p-6L ? SinCosOfSum(sig0, offset) : SinCosOf(sigma);
    cos2SigmaM = twoSigma1.cos * sig.cos - twoSigma1.sin * sig.sin;
    const long double deltaSigma = B * sig.sin *
                                   (cos2SigmaM + B / 4.0L *
                                                     (sig.cos * (-1.0L + 2.0L * Square(cos2SigmaM)) -
                                                      B / 6.0L * cos2SigmaM * (-3.0L + 4.0L * Square(sig.sin)) *
                                                          (-3.0L + 4.0L * Square(cos2SigmaM))));
    const long double previous = sigma;
    sigma = sigma0 + deltaSigma;
    if (std::fabs(sigma - previous) < 1e-13L) break;
    if (pass == 100) return std::nullopt;
  }

  DirectSolution end;
  const long double x = u1.sin * sig.sin - u1.cos * sig.cos * alpha1.cos;
  end.lat2 =
      Atan2Of(u1.sin * sig.cos + u1.cos * sig.sin * alpha1.cos, (1.0L - f) * std::sqrt(Square(sinAlpha) + Square(x)));
  const long double lambda = Atan2Of(sig.sin * alpha1.sin, u1.cos * sig.cos - u1.sin * sig.sin * alpha1.cos);
  const long double C = f / 16.0L * cosSqAlpha * (4.0L + f * (4.0L - 3.0L * cosSqAlpha));
  const long double L =
      lambda - (1.0L - C) * f * sinAlpha *
                   (sigma + C * sig.sin * (cos2SigmaM + C * sig.cos * (-1.0L + 2.0L * Square(cos2SigmaM))));
  end.lon2 = lon1 + L;
  end.backAzimuth = Atan2Of(sinAlpha, -u1.sin * sig.sin + u1.cos * sig.cos * alpha1.cos) + Pi;
  return end;
}

}  // namespace brenvik
