#include "geodesy/inverse.hpp"

#include <cmath>

#include "angles/radians.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/fp_fault.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/units.hpp"
#include "geodesy/vincenty.hpp"

namespace brenvik {
namespace {

constexpr std::int32_t Kilometres = 1;
constexpr std::int32_t Metres = -1;  // an index outside the unit groups': the routines then give metres

bool IsWindowUnit(std::int32_t unitIndex) { return unitIndex >= 0 && unitIndex <= 2; }

InverseAnswer WithBearings(long double distance, long double initialDeg, long double finalDeg) {
  InverseAnswer a;
  a.distance = distance;
  a.hasBearings = true;
  a.initialBearingDeg = Degrees0To360(initialDeg);
  a.finalBearingDeg = Degrees0To360(finalDeg);
  a.reverseBearingDeg = Degrees0To360(finalDeg + 180.0L);
  return a;
}

InverseAnswer Compute(InverseMethod method, long double lat1, long double lon1, long double lat2, long double lon2,
                      std::int32_t unit, UnitFactors factors) {
  const bool window = factors == UnitFactors::Window;
  const auto fromMetres = [&](long double metres) { return metres / MetresPerUnit(unit); };
  switch (method) {
    case InverseMethod::Sphere:
    case InverseMethod::Flattened: {
      const auto routine = method == InverseMethod::Sphere ? &SphereDistance : &EllipsoidDistance;
      InverseAnswer a;
      if (window && IsWindowUnit(unit)) a.distance = routine(unit, lat1, lon1, lat2, lon2);
      else a.distance = fromMetres(routine(Kilometres, lat1, lon1, lat2, lon2) * 1000.0L);
      return a;
    }
    case InverseMethod::Vincenty: {
      const InverseSolution line = VincentyInverse(ToRadians(lat1), ToRadians(lon1), ToRadians(lat2), ToRadians(lon2));
      if (!line.converged) {
        InverseAnswer a;
        a.failure = "No convergence";
        return a;
      }
      const long double distance = window ? line.distanceM * VincentyUnitFactor(unit) : fromMetres(line.distanceM);
      InverseAnswer a = WithBearings(distance, ToDegrees(line.initialBearing), ToDegrees(line.finalBearing));
      a.reverseBearingDeg = ToDegrees(line.reverseBearing);
      return a;
    }
    case InverseMethod::Rhumb: {
      const RhumbLine line = RhumbDistance(window ? unit : Metres, lat1, lon1, lat2, lon2);
      const long double bearing = ToDegrees(line.bearing);
      return WithBearings(window ? line.distance : fromMetres(line.distance), bearing, bearing);
    }
    case InverseMethod::Exact:
    case InverseMethod::ExactRhumb: {
      if (std::fabs(lat1) > 90.0L || std::fabs(lat2) > 90.0L) {
        InverseAnswer a;
        a.failure = "Latitude beyond 90\xC2\xB0";
        return a;
      }
      const ExactLine line = method == InverseMethod::Exact ? ExactGeodesic(lat1, lon1, lat2, lon2)
                                                            : ExactRhumb(lat1, lon1, lat2, lon2);
      return WithBearings(fromMetres(line.distanceM), line.initialAzimuthDeg, line.finalAzimuthDeg);
    }
  }
  return {};
}

}  // namespace

long double Degrees0To360(long double degrees) {
  long double d = std::fmod(degrees, 360.0L);
  if (d < 0.0L) d += 360.0L;
  return d >= 360.0L ? 0.0L : d;
}

InverseAnswer SolveInverse(InverseMethod method, long double lat1, long double lon1, long double lat2,
                           long double lon2, std::int32_t unitIndex, UnitFactors factors) {
  ClearFpFaults();
  InverseAnswer answer = Compute(method, lat1, lon1, lat2, lon2, unitIndex, factors);
  Materialize(answer.distance, answer.initialBearingDeg, answer.finalBearingDeg, answer.reverseBearingDeg);
  const FpFault fault = RaisedFpFault();
  ClearFpFaults();
  if (answer.failure.empty() && fault != FpFault::None) answer.failure = FpFaultText(fault);
  const bool finite = std::isfinite(answer.distance) && std::isfinite(answer.initialBearingDeg) &&
                      std::isfinite(answer.finalBearingDeg) && std::isfinite(answer.reverseBearingDeg);
  if (answer.failure.empty() && !finite) answer.failure = "No answer";
  return answer;
}

}  // namespace brenvik
