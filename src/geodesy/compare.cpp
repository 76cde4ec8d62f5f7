#include "geodesy/compare.hpp"

#include "geodesy/inverse.hpp"

namespace brenvik {

std::array<MethodResult, MethodCount> CompareMethods(long double lat1, long double lon1, long double lat2,
                                                     long double lon2) {
  struct Method {
    std::string_view name;
    InverseMethod method;
  };
  static constexpr std::array<Method, MethodCount> Methods = {{
      {"Great circle (sphere)", InverseMethod::Sphere},
      {"Great circle (flattening-corrected)", InverseMethod::Flattened},
      {"Vincenty", InverseMethod::Vincenty},
      {"Rhumb line (sphere)", InverseMethod::Rhumb},
      {"Exact geodesic", InverseMethod::Exact},
      {"Exact rhumb line (ellipsoid)", InverseMethod::ExactRhumb},
  }};
  constexpr std::int32_t Metres = -1;
  std::array<MethodResult, MethodCount> rows;
  for (std::size_t i = 0; i < MethodCount; ++i) {
    // The first tab's own routines in metres: the sphere's and the flattened
    // method's kilometres times 1000.
    const InverseAnswer a = SolveInverse(Methods[i].method, lat1, lon1, lat2, lon2, Metres, UnitFactors::Window);
    MethodResult& row = rows[i];
    row.method = Methods[i].name;
    row.failure = a.failure;
    row.distanceM = a.distance;
    row.hasBearings = a.hasBearings;
    row.initialBearingDeg = a.initialBearingDeg;
    row.finalBearingDeg = a.finalBearingDeg;
  }
  const MethodResult& exact = rows[4];
  for (MethodResult& row : rows) {
    if (!row.failure.empty() || !exact.failure.empty()) continue;
    row.differenceM = row.distanceM - exact.distanceM;
    row.differencePercent = exact.distanceM > 0.0L ? row.differenceM / exact.distanceM * 100.0L : 0.0L;
  }
  return rows;
}

}  // namespace brenvik
