#include "geodesy/outcome.hpp"

namespace brenvik {

std::string_view OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ok: return "ok";
    case Outcome::NoConvergence: return "No convergence";
    case Outcome::LatitudeBeyond90: return "Latitude beyond 90\xC2\xB0";
    case Outcome::NoAnswer: return "No answer";
    case Outcome::RouteTooLong: return "Distance beyond 1000000 km";
    case Outcome::InvalidOperation:
    case Outcome::DivisionByZero:
    case Outcome::Overflow: return FpFaultText(FpFaultOf(outcome));
  }
  return {};
}

Outcome OutcomeOf(FpFault fault) {
  switch (fault) {
    case FpFault::InvalidOperation: return Outcome::InvalidOperation;
    case FpFault::DivisionByZero: return Outcome::DivisionByZero;
    case FpFault::Overflow: return Outcome::Overflow;
    case FpFault::None: break;
  }
  return Outcome::Ok;
}

FpFault FpFaultOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::InvalidOperation: return FpFault::InvalidOperation;
    case Outcome::DivisionByZero: return FpFault::DivisionByZero;
    case Outcome::Overflow: return FpFault::Overflow;
    default: return FpFault::None;
  }
}

}  // namespace brenvik
