#include "geodesy/compare.hpp"

#include <cmath>

#include "angles/radians.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/fp_fault.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/vincenty.hpp"

namespace brenvik {
namespace {

constexpr std::int32_t Kilometres = 1;
constexpr std::int32_t Metres = -1;  // RhumbDistance leaves metres for an index outside the groups'

long double Degrees0To360(long double degrees) {
  long double d = std::fmod(degrees, 360.0L);
  if (d < 0.0L) d += 360.0L;
  return d == 360.0L ? 0.0L : d;
}

// Runs one method with the fault flags cleared before and read after.
template <typename Method>
MethodResult Guarded(std::string_view name, Method&& method) {
  ClearFpFaults();
  MethodResult result = method();
  Materialize(result.distanceM, result.initialBearingDeg, result.finalBearingDeg);
  result.method = name;
  const FpFault fault = RaisedFpFault();
  ClearFpFaults();
  if (fault != FpFault::None && result.failure.empty()) result.failure = FpFaultText(fault);
  const bool finite = std::isfinite(result.distanceM) && std::isfinite(result.initialBearingDeg) &&
                      std::isfinite(result.finalBearingDeg);
  if (!finite && result.failure.empty()) result.failure = "No answer";
  return result;
}

MethodResult WithBearings(long double distanceM, long double initialDeg, long double finalDeg) {
  MethodResult r;
  r.distanceM = distanceM;
  r.hasBearings = true;
  r.initialBearingDeg = Degrees0To360(initialDeg);
  r.finalBearingDeg = Degrees0To360(finalDeg);
  return r;
}

// The exact references take latitudes of points on the earth only.
bool OnTheEarth(long double lat1, long double lat2) { return std::fabs(lat1) <= 90.0L && std::fabs(lat2) <= 90.0L; }

MethodResult BeyondAPole() {
  MethodResult r;
  r.failure = "Latitude beyond 90\xC2\xB0";
  return r;
}

}  // namespace

long double MetresPerUnit(std::int32_t unitIndex) {
  switch (unitIndex) {
    case 0: return 1609.344L;
    case 1: return 1000.0L;
    case 2: return 1852.0L;
    default: return 1.0L;
  }
}

std::array<MethodResult, MethodCount> CompareMethods(long double lat1, long double lon1, long double lat2,
                                                     long double lon2) {
  std::array<MethodResult, MethodCount> rows = {
      Guarded("Great circle (sphere)",
              [&] {
                MethodResult r;
                r.distanceM = SphereDistance(Kilometres, lat1, lon1, lat2, lon2) * 1000.0L;
                return r;
              }),
      Guarded("Great circle (flattening-corrected)",
              [&] {
                MethodResult r;
                r.distanceM = EllipsoidDistance(Kilometres, lat1, lon1, lat2, lon2) * 1000.0L;
                return r;
              }),
      Guarded("Vincenty",
              [&] {
                const InverseSolution line =
                    VincentyInverse(ToRadians(lat1), ToRadians(lon1), ToRadians(lat2), ToRadians(lon2));
                if (!line.converged) {
                  MethodResult r;
                  r.failure = "No convergence";
                  return r;
                }
                return WithBearings(line.distanceM, ToDegrees(line.initialBearing), ToDegrees(line.finalBearing));
              }),
      Guarded("Rhumb line (sphere)",
              [&] {
                const RhumbLine line = RhumbDistance(Metres, lat1, lon1, lat2, lon2);
                const long double bearing = ToDegrees(line.bearing);
                return WithBearings(line.distance, bearing, bearing);
              }),
      Guarded("Exact geodesic",
              [&] {
                if (!OnTheEarth(lat1, lat2)) return BeyondAPole();
                const ExactLine line = ExactGeodesic(lat1, lon1, lat2, lon2);
                return WithBearings(line.distanceM, line.initialAzimuthDeg, line.finalAzimuthDeg);
              }),
      Guarded("Exact rhumb line (ellipsoid)",
              [&] {
                if (!OnTheEarth(lat1, lat2)) return BeyondAPole();
                const ExactLine line = ExactRhumb(lat1, lon1, lat2, lon2);
                return WithBearings(line.distanceM, line.initialAzimuthDeg, line.finalAzimuthDeg);
              }),
  };
  const MethodResult& exact = rows[4];
  for (MethodResult& row : rows) {
    if (!row.failure.empty() || !exact.failure.empty()) continue;
    row.differenceM = row.distanceM - exact.distanceM;
    row.differencePercent = exact.distanceM > 0.0L ? row.differenceM / exact.distanceM * 100.0L : 0.0L;
  }
  return rows;
}

}  // namespace brenvik
