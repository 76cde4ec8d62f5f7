#include "numeric/fp_fault.hpp"

#include <cfenv>

namespace brenvik {

void ClearFpFaults() {
#if defined(__x86_64__)
  // What feclearexcept does, without saving and reloading the whole x87
  // environment: clear the x87 status flags, then those of MXCSR.
  // Loading MXCSR waits for every SSE instruction in flight: it is left
  // alone when its flags are clear already, as after most computations
  // here, which are x87.
  unsigned int mxcsr = 0;
  __asm__ __volatile__("fnclex\n\tstmxcsr %0" : "=m"(mxcsr) : : "memory");
  if ((mxcsr & static_cast<unsigned int>(FE_ALL_EXCEPT)) == 0) return;
  mxcsr &= ~static_cast<unsigned int>(FE_ALL_EXCEPT);
  __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr) : "memory");
#else
  __asm__ __volatile__("" : : : "memory");
  std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

FpFault RaisedFpFault() {
  __asm__ __volatile__("" : : : "memory");
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (raised & FE_DIVBYZERO) return FpFault::DivisionByZero;
  if (raised & FE_OVERFLOW) return FpFault::Overflow;
  if (raised & FE_INVALID) return FpFault::InvalidOperation;
  return FpFault::None;
}

std::string_view FpFaultText(FpFault fault) {
  switch (fault) {
    case FpFault::InvalidOperation: return "Invalid floating point operation";
    case FpFault::DivisionByZero: return "Floating point division by zero";
    case FpFault::Overflow: return "Floating point overflow";
    case FpFault::None: break;
  }
  return {};
}

}  // namespace brenvik
