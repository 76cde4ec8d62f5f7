#include "numeric/fp_fault.hpp"

#include <cfenv>

namespace brenvik {

void ClearFpFaults() {
#if defined(__x86_64__)
  // What feclearexcept does, without saving and reloading the whole x87
  // environment, and only where a fault flag is up (RaisedFpFault reads no
  // other; inexact is up after nearly every computation): FNCLEX and
  // loading MXCSR, which waits for every SSE instruction in flight, each
  // cost more than the rest of a check. The fault bits are the same in the
  // x87 status word and in MXCSR; the x87's stack fault comes with its
  // invalid operation.
  constexpr unsigned int Faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  unsigned short status = 0;
  unsigned int mxcsr = 0;
  __asm__ __volatile__("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(mxcsr) : : "memory");
  if ((status & (Faults | 0x40u)) != 0) __asm__ __volatile__("fnclex" : : : "memory");
  if ((mxcsr & Faults) == 0) return;
  mxcsr &= ~static_cast<unsigned int>(FE_ALL_EXCEPT);
  __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr) : "memory");
#else
  __asm__ __volatile__("" : : : "memory");
  std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

FpFault RaisedFpFault() {
  const int raised = RaisedFpFlags();
  if (raised & FE_DIVBYZERO) return FpFault::DivisionByZero;
  if (raised & FE_OVERFLOW) return FpFault::Overflow;
  if (raised & FE_INVALID) return FpFault::InvalidOperation;
  return FpFault::None;
}

}  // namespace brenvik
