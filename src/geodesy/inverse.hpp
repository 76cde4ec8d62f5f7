// The inverse problem by any method of the program: distance and bearings
// between two points, in one call, with its faults turned into a reason.
#pragma once

#include <cstdint>
#include <string>

namespace brenvik {

enum class InverseMethod { Sphere, Flattened, Vincenty, Rhumb, Exact, ExactRhumb };

// Which factors turn metres into the unit.
enum class UnitFactors {
  Exact,   // 1609.344 m to the mile, 1000 m to the kilometre, 1852 m to the nautical mile
  Window,  // the first tab's, each method its own; the sphere and flattened methods compute in the unit
};

struct InverseAnswer {
  std::string failure;      // empty when answered; else "No convergence" or a floating-point fault's text
  long double distance = 0.0L;  // in the unit
  bool hasBearings = false;     // false for the sphere and flattened methods
  long double initialBearingDeg = 0.0L;  // degrees clockwise from north, in [0, 360)
  long double finalBearingDeg = 0.0L;    // at point 2, direction of travel, in [0, 360)
  long double reverseBearingDeg = 0.0L;  // from point 2 back to point 1, in [0, 360)
};

// Solves the inverse problem from (lat1, lon1) to (lat2, lon2), decimal
// degrees, by `method`, with the distance in the unit of `unitIndex` (0 miles,
// 1 kilometres, 2 nautical miles, any other index metres). The flags are
// cleared first and read at the end: a fault is the answer's failure. A
// rhumb line's one bearing is both its initial and its final bearing.
InverseAnswer SolveInverse(InverseMethod method, long double lat1, long double lon1, long double lat2,
                           long double lon2, std::int32_t unitIndex, UnitFactors factors);

// Returns the angle in degrees brought into [0, 360).
long double Degrees0To360(long double degrees);

}  // namespace brenvik
