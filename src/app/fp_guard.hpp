// Runs a computation of a command and ends the command if it made a
// floating-point fault: invalid operation, division by zero or overflow.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "numeric/fp_fault.hpp"

namespace brenvik {

// Thrown by Compute; the window's handlers report it like the application's
// general error report, with the fault's text and a full stop.
class FloatingPointFault : public std::runtime_error {
 public:
  explicit FloatingPointFault(FpFault fault) : std::runtime_error(std::string(FpFaultText(fault))) {}
};

// Returns compute()'s result, or throws FloatingPointFault when the
// computation raised a fault. The flags are cleared first, so faults of the
// window toolkit's own arithmetic between computations never count.
template <typename Computation>
auto Compute(Computation&& compute) {
  auto checked = CheckFpFaults(std::forward<Computation>(compute));
  if (checked.fault != FpFault::None) throw FloatingPointFault(checked.fault);
  return checked.value;
}

}  // namespace brenvik
