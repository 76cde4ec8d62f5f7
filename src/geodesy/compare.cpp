/*
 * Solves one pair of points with six inverse methods, then measures each distance against an exact
 * one. This takes two passes, because the exact answers sit in the last two rows, behind the
 * approximations that need them. The table's order is also the order of the rows returned.
 */
#include "geodesy/compare.hpp"

#include "geodesy/inverse.hpp"

namespace brenvik {

std::array<MethodResult, MethodCount> CompareMethods(long double lat1, long double lon1, long double lat2,
                                                     long double lon2) {
  struct Method {
    std::string_view name;
    InverseMethod method;
    std::size_t reference;  // the row of its exact reference
  };
  // Moving or inserting a row shifts the indexes 4 and 5 in the last column. The exact rows refer
  // to themselves, so their own difference comes out as 0.
  static constexpr std::array<Method, MethodCount> Methods = {{
      {"Great circle (sphere)", InverseMethod::Sphere, 4},
      {"Great circle (flattening-corrected)", InverseMethod::Flattened, 4},
      {"Vincenty", InverseMethod::Vincenty, 4},
      {"Rhumb line (sphere)", InverseMethod::Rhumb, 5},
      {"Exact geodesic", InverseMethod::Exact, 4},
      {"Exact rhumb line (ellipsoid)", InverseMethod::ExactRhumb, 5},
  }};
  std::array<MethodResult, MethodCount> rows;
  for (std::size_t i = 0; i < MethodCount; ++i) {
    // The first tab's own routines, in metres.
    const InverseAnswer a =
        SolveInverse(Methods[i].method, lat1, lon1, lat2, lon2, Unit::Metres, {UnitFactors::Window});
    MethodResult& row = rows[i];
    row.method = Methods[i].name;
    row.outcome = a.outcome;
    row.distanceM = a.distance;
    row.hasBearings = a.hasBearings;
    row.initialBearingDeg = a.initialBearingDeg;
    row.finalBearingDeg = a.finalBearingDeg;
  }
  for (std::size_t i = 0; i < MethodCount; ++i) {
    MethodResult& row = rows[i];
    const MethodResult& exact = rows[Methods[i].reference];
    // A failed reference leaves hasDifference false in every row that points to it, itself
    // included.
    if (row.outcome != Outcome::Ok || exact.outcome != Outcome::Ok) continue;
    row.hasDifference = true;
    row.differenceM = row.distanceM - exact.distanceM;
    // Signed: 997 m against an exact 1000 m gives -3 m and -0.3 per cent. The test keeps a zero
    // reference out of the division.
    row.differencePercent = exact.distanceM > 0.0L ? row.differenceM / exact.distanceM * 100.0L : 0.0L;
  }
  return rows;
}

}  // namespace brenvik
