#include "geodesy/inverse.hpp"

#include <cmath>

#include "angles/angle_range.hpp"
#include "angles/radians.hpp"
#include "geodesy/bearing.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/vincenty.hpp"
#include "numeric/fp_fault.hpp"

namespace brenvik {
namespace {

InverseAnswer Failed(Outcome outcome) {
  InverseAnswer a;
  a.outcome = outcome;
  return a;
}

[[gnu::always_inline]] inline InverseAnswer WithBearings(long double distance, long double initialDeg,
                                                         long double finalDeg) {
  InverseAnswer a;
  a.distance = distance;
  a.hasBearings = true;
  a.initialBearingDeg = BearingDeg(initialDeg);
  a.finalBearingDeg = BearingDeg(finalDeg);
  a.reverseBearingDeg = BearingDeg(finalDeg + 180.0L);
  return a;
}

// Returns a longitude in [-180, 180] as it is, any other folded into it
// (a NaN stays one): long double for the methods' own arithmetic, double for
// the exact methods' points on the way to GeographicLib, whose remainder is
// the one long double's gives.
template <typename Deg>
[[gnu::always_inline]] inline Deg FoldedLongitudeDeg(Deg lonDeg) {
  return std::fabs(lonDeg) <= Deg(180) ? lonDeg : std::remainder(lonDeg, Deg(360));
}

// An exact method's answer from points on the ellipsoid (latitudes in
// [-90, 90]). The flags GeographicLib raises are cleared by every caller.
[[gnu::always_inline]] inline InverseAnswer ExactAnswer(InverseMethod method, double lat1, double lon1, double lat2,
                                                        double lon2, Unit unit, const EarthFigure& figure) {
  const EarthEllipsoid& e = figure.ellipsoid ? *figure.ellipsoid : ProgramEllipsoid;
  const ExactLineDouble line = method == InverseMethod::Exact ? ExactGeodesicInRun(lat1, lon1, lat2, lon2, e)
                                                              : ExactRhumbInRun(lat1, lon1, lat2, lon2, e);
  return WithBearings(line.distanceM / MetresPerUnit(unit), line.initialAzimuthDeg, line.finalAzimuthDeg);
}

InverseAnswer Compute(InverseMethod method, long double lat1, long double lon1, long double lat2, long double lon2,
                      Unit unit, InverseStyle style, const EarthFigure& figure) {
  const bool window = style.factors == UnitFactors::Window;
  if (style.foldLongitudes) {
    lon1 = FoldedLongitudeDeg(lon1);
    lon2 = FoldedLongitudeDeg(lon2);
  }
  const auto fromMetres = [&](long double metres) { return metres / MetresPerUnit(unit); };
  switch (method) {
    case InverseMethod::Sphere:
    case InverseMethod::Flattened: {
      InverseAnswer a;
      if (method == InverseMethod::Sphere && figure.sphereRadiusM) {
        a.distance = fromMetres(SphereDistanceM(*figure.sphereRadiusM, lat1, lon1, lat2, lon2));
        return a;
      }
      if (method == InverseMethod::Flattened && figure.ellipsoid) {
        const long double km = EllipsoidDistance(Unit::Kilometres, lat1, lon1, lat2, lon2,
                                                 figure.ellipsoid->majorAxisM / 1000.0L, figure.ellipsoid->flattening);
        a.distance = fromMetres(km * 1000.0L);
        return a;
      }
      const auto routine = [&](Unit u, long double a1, long double b1, long double a2, long double b2) {
        return method == InverseMethod::Sphere ? SphereDistance(u, a1, b1, a2, b2)
                                               : EllipsoidDistance(u, a1, b1, a2, b2);
      };
      if (window)
        a.distance = routine(unit, lat1, lon1, lat2, lon2);
      else
        a.distance = fromMetres(routine(Unit::Kilometres, lat1, lon1, lat2, lon2) * 1000.0L);
      return a;
    }
    case InverseMethod::Vincenty: {
      const InverseSolution line = VincentyInverse(ToRadians(lat1), ToRadians(lon1), ToRadians(lat2), ToRadians(lon2),
                                                   figure.ellipsoid ? *figure.ellipsoid : ProgramEllipsoid);
      if (!line.converged) return Failed(Outcome::NoConvergence);
      const long double distance =
          window ? InfoOf(unit).vincentyFromMetres.Apply(line.distanceM) : fromMetres(line.distanceM);
      InverseAnswer a;
      if (style.bearings == BearingRange::Window) {
        a.distance = distance;
        a.hasBearings = true;
        a.initialBearingDeg = ToDegrees(line.initialBearing);
        a.finalBearingDeg = ToDegrees(line.finalBearing);
      } else {
        a = WithBearings(distance, ToDegrees(line.initialBearing), ToDegrees(line.finalBearing));
      }
      a.reverseBearingDeg = ToDegrees(line.reverseBearing);
      return a;
    }
    case InverseMethod::Rhumb: {
      const long double radiusM = figure.sphereRadiusM.value_or(EarthRadiusKm * 1000.0L);
      RhumbLine line;
      if (style.poleToPoleMeridian && std::fabs(lat1) == 90.0L && lat2 == -lat1) {
        line.distance = InfoOf(window ? unit : Unit::Metres).rhumbFromMetres.Apply(Pi * radiusM);
        line.bearing = lat1 > 0.0L ? Pi : 0.0L;
      } else {
        line = RhumbDistance(window ? unit : Unit::Metres, lat1, lon1, lat2, lon2, radiusM);
      }
      const long double distance = window ? line.distance : fromMetres(line.distance);
      const long double bearing = ToDegrees(line.bearing);
      if (style.bearings == BearingRange::OneTurn) return WithBearings(distance, bearing, bearing);
      InverseAnswer a;
      a.distance = distance;
      a.hasBearings = true;
      a.initialBearingDeg = bearing;  // constant on a rhumb line; not brought into 0..360
      a.finalBearingDeg = bearing;
      a.reverseBearingDeg = ToDegrees(RaiseToPositiveTurn(line.bearing - Pi));
      return a;
    }
    case InverseMethod::Exact:
    case InverseMethod::ExactRhumb: {
      // Checked before the points are narrowed to GeographicLib's double,
      // which would round 90 and a hair to 90.
      if (std::fabs(lat1) > 90.0L || std::fabs(lat2) > 90.0L) return Failed(Outcome::LatitudeBeyond90);
      return ExactAnswer(method, static_cast<double>(lat1), static_cast<double>(lon1), static_cast<double>(lat2),
                         static_cast<double>(lon2), unit, figure);
    }
  }
  return {};
}

// Returns BearingDeg(azimuthDeg + turnDeg) narrowed to double, for a
// turn of 0 or 180 degrees. GeographicLib's azimuths, in [-180, 180], point
// west as often as east: here they are folded without a branch on their
// sign, which would be guessed wrong for every other line.
[[gnu::always_inline]] inline double BearingOfAzimuthDeg(double azimuthDeg, long double turnDeg = 0.0L) {
  if (!(std::fabs(azimuthDeg) <= 180.0)) return static_cast<double>(BearingDeg(azimuthDeg + turnDeg));
  // In [-180, 360]; BearingDeg's own sum in its two branches for such
  // angles, and its 0 for 360 (an azimuth a hair west of north rounds to it).
  static constexpr long double Raise[2] = {0.0L, 360.0L};  // indexed, where ?: would compile to a branch
  const long double x = azimuthDeg + turnDeg;
  const long double d = x + Raise[x < 0.0L];
  return static_cast<double>(d >= 360.0L ? 0.0L : d);
}

bool IsExact(InverseMethod method) { return method == InverseMethod::Exact || method == InverseMethod::ExactRhumb; }

// Turns Compute's answer and the fault its arithmetic raised into the answer.
[[gnu::always_inline]] inline InverseAnswer Checked(const InverseAnswer& answer, FpFault fault, InverseMethod method,
                                                    long double lat1, long double lat2) {
  if (answer.outcome != Outcome::Ok) return answer;
  if (fault != FpFault::None) {
    InverseAnswer failed = Failed(OutcomeOf(fault));
    failed.meetsPole = method == InverseMethod::Rhumb && (std::fabs(lat1) >= 90.0L || std::fabs(lat2) >= 90.0L);
    return failed;
  }
  const bool finite = std::isfinite(answer.distance) && std::isfinite(answer.initialBearingDeg) &&
                      std::isfinite(answer.finalBearingDeg) && std::isfinite(answer.reverseBearingDeg);
  return finite ? answer : Failed(Outcome::NoAnswer);
}

}  // namespace

InverseAnswer SolveInverse(InverseMethod method, long double lat1, long double lon1, long double lat2, long double lon2,
                           Unit unit, InverseStyle style, const EarthFigure& figure) {
  // The exact references keep the flags as they find them: nothing of
  // theirs to check, and the flags are left clear as after any method.
  if (IsExact(method)) {
    const InverseAnswer answer = Compute(method, lat1, lon1, lat2, lon2, unit, style, figure);
    ClearFpFaults();
    return Checked(answer, FpFault::None, method, lat1, lat2);
  }
  const auto [answer, fault] =
      CheckFpFaults([&] { return Compute(method, lat1, lon1, lat2, lon2, unit, style, figure); });
  return Checked(answer, fault, method, lat1, lat2);
}

InverseRun::InverseRun(InverseMethod method, Unit unit, InverseStyle style, const EarthFigure& figure)
    : method_(method), unit_(unit), style_(style), figure_(figure) {
  ClearFpFaults();
}

InverseAnswer InverseRun::Solve(long double lat1, long double lon1, long double lat2, long double lon2) const {
  InverseAnswer answer = Compute(method_, lat1, lon1, lat2, lon2, unit_, style_, figure_);
  Materialize(answer);
  return Checked(answer, FpFault::None, method_, lat1, lat2);
}

InverseFigures InverseRun::Figures(double lat1, double lon1, double lat2, double lon2) const {
  const auto narrowed = [](const InverseAnswer& a) {
    return InverseFigures{static_cast<double>(a.distance),
                          static_cast<double>(a.initialBearingDeg),
                          static_cast<double>(a.finalBearingDeg),
                          static_cast<double>(a.reverseBearingDeg),
                          a.outcome,
                          a.hasBearings,
                          a.meetsPole};
  };
  if (!IsExact(method_)) return narrowed(Solve(lat1, lon1, lat2, lon2));
  // Compute's way for the exact methods, each point kept in double.
  if (style_.foldLongitudes) {
    lon1 = FoldedLongitudeDeg(lon1);
    lon2 = FoldedLongitudeDeg(lon2);
  }
  if (std::fabs(lat1) > 90.0 || std::fabs(lat2) > 90.0) return narrowed(Failed(Outcome::LatitudeBeyond90));
  // ExactAnswer and Checked, each figure narrowed as soon as it is made: a
  // long double kept across the call of GeographicLib would go to memory and
  // back in 80 bits, which costs more than the rest of the figures. None of
  // them can pass float64's range (a distance in metres or more, bearings in
  // [0, 360]), so each is finite in float64 when it is in long double.
  const EarthEllipsoid& e = figure_.ellipsoid ? *figure_.ellipsoid : ProgramEllipsoid;
  const ExactLineDouble line = method_ == InverseMethod::Exact ? ExactGeodesicInRun(lat1, lon1, lat2, lon2, e)
                                                               : ExactRhumbInRun(lat1, lon1, lat2, lon2, e);
  InverseFigures f;
  f.distance = static_cast<double>(line.distanceM / MetresPerUnit(unit_));
  f.initialBearingDeg = BearingOfAzimuthDeg(line.initialAzimuthDeg);
  f.finalBearingDeg = BearingOfAzimuthDeg(line.finalAzimuthDeg);
  f.reverseBearingDeg = BearingOfAzimuthDeg(line.finalAzimuthDeg, 180.0L);
  f.hasBearings = true;
  const bool finite = std::isfinite(f.distance) && std::isfinite(f.initialBearingDeg) &&
                      std::isfinite(f.finalBearingDeg) && std::isfinite(f.reverseBearingDeg);
  return finite ? f : narrowed(Failed(Outcome::NoAnswer));
}

bool InverseRun::Stands() const {
  const bool stands = IsExact(method_) || RaisedFpFault() == FpFault::None;
  ClearFpFaults();
  return stands;
}

}  // namespace brenvik
