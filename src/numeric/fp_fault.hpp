// Floating-point faults: invalid operation, division by zero and overflow end
// a command; underflow and inexact results do not. The routines leave the
// processor's flags as their arithmetic set them, and a command reads them
// before it uses a result.
//
// This is the lowest floor of the core: the coordinate parser raises faults
// as the geodesic routines do, and both check them with CheckFpFaults.
#pragma once

#include <cfenv>
#include <string_view>

namespace brenvik {

enum class FpFault { None, InvalidOperation, DivisionByZero, Overflow };

// Clears the floating-point fault flags (invalid operation, division by
// zero, overflow); underflow and inexact, which no check reads, may stay.
void ClearFpFaults();

// Returns the fault flags that are up (FE_INVALID, FE_DIVBYZERO and
// FE_OVERFLOW of <cfenv>, as fetestexcept gives them, without its call).
inline int RaisedFpFlags() {
#if defined(__x86_64__)
  // Both sets of flags: the x87's (long double) and SSE's (double).
  unsigned short status = 0;
  unsigned int mxcsr = 0;
  __asm__ __volatile__("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(mxcsr) : : "memory");
  return static_cast<int>((status | mxcsr) & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
#else
  __asm__ __volatile__("" : : : "memory");
  return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
#endif
}

// Returns the fault that the flags raised since the last ClearFpFaults, or
// FpFault::None. When several are raised, the one that most likely came
// first is named: a division by zero or an overflow makes an infinity, whose
// later use is what raises an invalid operation.
FpFault RaisedFpFault();

// Returns the fault's text: "Invalid floating point operation",
// "Floating point division by zero" or "Floating point overflow" (empty for
// FpFault::None).
constexpr std::string_view FpFaultText(FpFault fault) {
  switch (fault) {
    case FpFault::InvalidOperation: return "Invalid floating point operation";
    case FpFault::DivisionByZero: return "Floating point division by zero";
    case FpFault::Overflow: return "Floating point overflow";
    case FpFault::None: break;
  }
  return {};
}

// Forces `values` to be computed, here and now: the optimiser may not move
// their computation past a later look at the flags.
template <typename T>
inline void MaterializeOne(T& value) {
  __asm__ __volatile__("" : "+m"(value) : : "memory");
}
template <typename... T>
inline void Materialize(T&... values) {
  (MaterializeOne(values), ...);
}

// A value with the fault that computing it raised (FpFault::None when it
// raised none).
template <typename T>
struct FpChecked {
  T value;
  FpFault fault = FpFault::None;
};

// Runs `compute` with the flags cleared, and returns its result with the
// fault it raised. Never throws on a fault; the flags are clear afterwards,
// so what the caller computes next starts afresh.
template <typename Computation>
auto CheckFpFaults(Computation&& compute) -> FpChecked<decltype(compute())> {
  ClearFpFaults();
  FpChecked<decltype(compute())> checked{compute()};
  Materialize(checked.value);
  checked.fault = RaisedFpFault();
  ClearFpFaults();
  return checked;
}

// Keeps the fault flags as it found them, whatever the code run in its
// lifetime raises: for routines that pass through infinities on their way
// to sound answers (GeographicLib's, at a pole), whose flags would read as
// faults of ours. Reading the flags and clearing them are cheap, where
// saving and loading the whole floating-point environment (fesetexceptflag)
// is not; the flags found are raised again only when there were any, which
// is seldom. One keeper around a run of calls costs what one around each
// call costs.
class KeepFpFlags {
 public:
  KeepFpFlags() : saved_(RaisedFpFlags()) {}
  ~KeepFpFlags() {
    ClearFpFaults();
    if (saved_ != 0) std::feraiseexcept(saved_);
  }
  KeepFpFlags(const KeepFpFlags&) = delete;
  KeepFpFlags& operator=(const KeepFpFlags&) = delete;

 private:
  int saved_;
};

}  // namespace brenvik
