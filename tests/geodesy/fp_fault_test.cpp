// Floating-point faults are read from the flags after a routine, in the
// optimised build too: a fault must not slip past the check.
#include "numeric/fp_fault.hpp"

#include <gtest/gtest.h>

#include <cfenv>

#include "angles/deg_min_sec.hpp"
#include "angles/radians.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/vincenty.hpp"

namespace brenvik {
namespace {

// Runs the callable through CheckFpFaults and keeps the fault alone, dropping the computed value.
template <typename Compute>
FpFault FaultOf(Compute compute) {
  return CheckFpFaults(compute).fault;
}

// The two poles fault differently, so each row names the fault expected at its own pole.
TEST(FpFault, RhumbLinesAtOrThroughAPoleFault) {
  struct Row {
    const char* name;
    long double lat1, lat2;
    FpFault fault;
  } rows[] = {
      {"start at the south pole: zero divisor", -90, 10, FpFault::DivisionByZero},
      {"end at the south pole: logarithm of zero", 10, -90, FpFault::DivisionByZero},
      {"both at the south pole: 0/0", -90, -90, FpFault::InvalidOperation},
      {"end at the north pole: negative quotient", 10, 90, FpFault::InvalidOperation},
      {"start at the north pole", 90, 10, FpFault::InvalidOperation},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FaultOf([&] { return RhumbDistance(Unit::Kilometres, row.lat1, 0, row.lat2, 5).distance; }), row.fault);
  }
  // From the north pole to itself nothing faults, whereas the same line at the south pole gives
  // 0/0 above.
  EXPECT_EQ(FaultOf([] { return RhumbDistance(Unit::Kilometres, 90, 0, 90, 5).distance; }), FpFault::None);
}

TEST(FpFault, RhumbRouteOverThePoleFaults) {
  // Two thousand kilometres is about 18 degrees of arc, and from 80 degrees north the pole is only
  // 10 away, so the route runs past it.
  EXPECT_EQ(FaultOf([] { return RhumbDestination(ToRadians(80.0L), 0, 0, 2000000).lon; }), FpFault::InvalidOperation);
  EXPECT_EQ(RaisedFpFault(), FpFault::None);  // the check leaves the flags clear for what comes next
}

TEST(FpFault, HugeDegreesOverflow) {
  // Where long double is the 80-bit format its largest value is about 1.19e4932, so the argument
  // itself is still finite and the overflow comes from the arithmetic on it.
  EXPECT_EQ(FaultOf([] { return SphereDistance(Unit::Miles, 1e4932L, 0, 0, 0); }), FpFault::Overflow);
  EXPECT_EQ(FaultOf([] { return EllipsoidDistance(Unit::Miles, 0, 0, 0, 1e4932L); }), FpFault::Overflow);
}

// Coincident points, antipodes and the equator are where the usual formulae risk dividing by zero
// or taking an arc cosine just beyond 1.
TEST(FpFault, MendedCasesRaiseNothing) {
  EXPECT_EQ(FaultOf([] { return SphereDistance(Unit::Miles, 40, 10, 40, 10); }), FpFault::None);
  EXPECT_EQ(FaultOf([] { return SphereDistance(Unit::Miles, 0, 0, 0, 180); }), FpFault::None);
  EXPECT_EQ(FaultOf([] { return EllipsoidDistance(Unit::Miles, 40, 10, 40, 10); }), FpFault::None);
  EXPECT_EQ(FaultOf([] { return VincentyInverse(0.7L, 0.2L, 0.7L, 0.2L).distanceM; }), FpFault::None);
  EXPECT_EQ(FaultOf([] { return VincentyInverse(0, 0.1L, 0, 1.2L).distanceM; }), FpFault::None);
}

TEST(FpFault, NamesTheFaultThatCameFirst) {
  // The flags are sticky and add up, so each case needs a clear start or it would also see the
  // flags of the one before.
  ClearFpFaults();
  std::feraiseexcept(FE_OVERFLOW | FE_INVALID);  // an infinity, then inf - inf
  // The flags hold no order of arrival. Overflow and division by zero therefore win over an
  // invalid operation raised beside them, being the likely cause of it.
  EXPECT_EQ(RaisedFpFault(), FpFault::Overflow);
  ClearFpFaults();
  std::feraiseexcept(FE_DIVBYZERO | FE_INVALID);
  EXPECT_EQ(RaisedFpFault(), FpFault::DivisionByZero);
  ClearFpFaults();
  std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);  // not faults
  EXPECT_EQ(RaisedFpFault(), FpFault::None);
}

// The wording is compared exactly, so changing a message means changing it here too.
TEST(FpFault, Texts) {
  EXPECT_EQ(FpFaultText(FpFault::InvalidOperation), "Invalid floating point operation");
  EXPECT_EQ(FpFaultText(FpFault::DivisionByZero), "Floating point division by zero");
  EXPECT_EQ(FpFaultText(FpFault::Overflow), "Floating point overflow");
}

}  // namespace
}  // namespace brenvik
