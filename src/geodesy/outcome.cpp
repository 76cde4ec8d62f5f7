/*
 * Maps floating-point faults to outcomes and back, so that a fault survives the round trip
 * unchanged, while an outcome without a fault, such as NoConvergence, comes back as Ok.
 */
#include "geodesy/outcome.hpp"

namespace brenvik {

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
    // A fault added to Outcome needs its own case above, or it is reported here as no fault.
    default: return FpFault::None;
  }
}

}  // namespace brenvik
