// How a computation of the core ended: answered, or the reason it gave no
// answer, with the text a user reads for it.
#pragma once

#include <string_view>

#include "numeric/fp_fault.hpp"

namespace brenvik {

enum class Outcome {
  Ok,
  NoConvergence,     // Vincenty's iteration did not settle
  LatitudeBeyond90,  // the exact references take points on the earth only
  InvalidOperation,  // the floating-point faults, as FpFault
  DivisionByZero,
  Overflow,
  NoAnswer,      // a result that is not a finite number, with no fault raised
  RouteTooLong,  // a route longer than its rules allow (RouteRules)
};

// Returns the outcome's text: "ok", "No convergence", "Latitude beyond 90°"
// (UTF-8), the fault's text (FpFaultText), "No answer" or "Distance beyond
// 1000000 km".
std::string_view OutcomeText(Outcome outcome);

// Why a rhumb line has no answer at or past a pole, said after the outcome's
// own text ("Invalid floating point operation; the rhumb line meets a pole").
inline constexpr char RhumbMeetsPole[] = "the rhumb line meets a pole";

// Returns the outcome of a floating-point fault; Ok for FpFault::None.
Outcome OutcomeOf(FpFault fault);

// Returns the fault behind an outcome; FpFault::None for the others.
FpFault FpFaultOf(Outcome outcome);

}  // namespace brenvik
