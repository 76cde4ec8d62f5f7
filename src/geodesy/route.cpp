/*
 * Turns typed figures into a route in radians and metres and walks it in equal steps, each solved
 * from the start point, so that rounding does not build up from step to step. Next runs Compute
 * under the floating-point check, settles the outcome and keeps any fault that ended the route.
 * Between calls the stepper also carries the next index and the last computed step, which a
 * great-circle step repeats when it does not settle. SkipTo rebuilds those two, so it comes before
 * Next on a piece that starts later.
 */
#include "geodesy/route.hpp"

#include "geodesy/constants.hpp"

#include <cmath>

#include "angles/angle_range.hpp"
#include "angles/angle_text.hpp"
#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "geodesy/bearing.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/rhumb.hpp"

namespace brenvik {
namespace {

// Returns the angle brought into [0, 2 pi).
long double OneTurn(long double angle) {
  long double a = std::fmod(angle, TwoPi);
  if (a < 0.0L) a += TwoPi;
  // A tiny negative angle plus 2 pi can round to 2 pi itself, which lies outside the half-open
  // range.
  return a >= TwoPi ? 0.0L : a;
}

}  // namespace

RouteStepper::RouteStepper(RouteStart start, long double distanceM, std::int32_t steps, NavMode mode,
                           DirectRoutine direct, const EarthFigure& figure)
    : start_(start),
      stepLengthM_(distanceM / static_cast<long double>(steps)),
      steps_(steps),
      mode_(mode),
      direct_(direct),
      figure_(figure) {
  // What a first step that does not converge falls back on.
  previous_.backAzimuth = start.bearing;
  const bool exact = mode == NavMode::ExactGeodesic || mode == NavMode::ExactRhumb;
  // A start exactly on a pole passes.
  if (exact && std::fabs(start.lat) > Pi / 2.0L) ended_ = Outcome::LatitudeBeyond90;
}

RouteStep RouteStepper::Next() {
  if (ended_ != Outcome::Ok) {
    RouteStep step;
    // The index still advances, so a loop on Done() ends after a fault too.
    step.index = next_++;
    step.distanceM = static_cast<long double>(step.index) * stepLengthM_;
    step.outcome = ended_;
    step.meetsPole = endedAtPole_;
    return step;
  }
  auto [step, fault] = CheckFpFaults([this] { return Compute(); });
  const bool finite = std::isfinite(step.lat) && std::isfinite(step.lon) && std::isfinite(step.finalBearing) &&
                      std::isfinite(step.backAzimuth);
  // A fault outranks figures that are not finite, and both outrank a step that did not settle.
  if (fault != FpFault::None)
    step.outcome = OutcomeOf(fault);
  else if (!finite)
    step.outcome = Outcome::NoAnswer;
  else if (!step.converged)
    step.outcome = Outcome::NoConvergence;
  // NoConvergence does not end the route: the next step has another distance and may settle.
  if (step.outcome != Outcome::Ok && step.outcome != Outcome::NoConvergence) {
    ended_ = step.outcome;
    // The exact rhumb line has no end point only past a pole (a start
    // beyond one ended the route).
    step.meetsPole =
        mode_ == NavMode::ExactRhumb ||
        (mode_ == NavMode::RhumbLine && RhumbMeetsAPole(start_.lat, start_.bearing, step.distanceM, RhumbRadiusM()));
    endedAtPole_ = step.meetsPole;
  }
  return step;
}

void RouteStepper::SkipTo(std::int32_t step) {
  // The one-step stepper is built only for the fallback its constructor sets.
  const RouteStep fallback = RouteStepper(start_, stepLengthM_, 1, mode_, direct_).previous_;
  previous_ = fallback;
  // The last step before `step` that settles is the one a walk would repeat.
  for (std::int32_t before = step - 1; before >= 1 && mode_ == NavMode::GreatCircle; --before) {
    // Compute overwrites previous_ even when it fails, so each try starts from the fallback. For
    // SkipTo(5), if step 4 does not settle and step 3 does, step 3 is kept.
    previous_ = fallback;
    next_ = before;
    if (CheckFpFaults([this] { return Compute(); }).value.converged) break;
    previous_ = fallback;
  }
  // Compute has moved next_ to one past the step it tried: after settling on step 3 it is 4, not
  // 5.
  next_ = step;
}

RouteStep RouteStepper::Compute() {
  // Starting from a copy is what repeats the last end point when no solution comes; the status
  // fields are then set anew.
  RouteStep step = previous_;
  step.index = next_;
  step.distanceM = static_cast<long double>(next_) * stepLengthM_;
  step.converged = true;
  step.outcome = Outcome::Ok;
  if (mode_ == NavMode::GreatCircle) {
    const auto end = figure_.ellipsoid
                         ? VincentyDirect(start_.lat, start_.lon, start_.bearing, step.distanceM, *figure_.ellipsoid)
                         : direct_(start_.lat, start_.lon, start_.bearing, step.distanceM);
    if (end) {
      step.lat = end->lat2;
      step.lon = end->lon2;
      step.backAzimuth = end->backAzimuth;
    } else {
      step.converged = false;
    }
    // Taken before the back azimuth is raised below: a back azimuth of 90 degrees gives -90,
    // raised to 270.
    step.finalBearing = RaiseToPositiveTurn(step.backAzimuth - Pi);
    step.backAzimuth = RaiseToPositiveTurn(step.backAzimuth);
  } else if (mode_ == NavMode::RhumbLine) {
    const GeoPoint end = RhumbDestination(start_.lat, start_.lon, start_.bearing, step.distanceM, RhumbRadiusM());
    step.lat = end.lat;
    step.lon = end.lon;
    step.backAzimuth = RaiseToPositiveTurn(start_.bearing - Pi);
    step.finalBearing = RaiseToPositiveTurn(start_.bearing);
  } else {
    const EarthEllipsoid& e = figure_.ellipsoid ? *figure_.ellipsoid : ProgramEllipsoid;
    const auto exact = mode_ == NavMode::ExactGeodesic ? &ExactGeodesicEnd : &ExactRhumbEnd;
    // The exact routines work in degrees, hence the conversions both ways.
    const ExactEnd end =
        exact(ToDegrees(start_.lat), ToDegrees(start_.lon), ToDegrees(start_.bearing), step.distanceM, e, true);
    step.lat = ToRadians(end.latDeg);
    step.lon = ToRadians(end.lonDeg);
    step.finalBearing = OneTurn(ToRadians(end.finalAzimuthDeg));
    step.backAzimuth = OneTurn(step.finalBearing + Pi);
  }
  previous_ = step;
  ++next_;
  return step;
}

RouteStep RouteStepper::StartPoint() const {
  RouteStep step;
  step.lat = start_.lat;
  step.lon = start_.lon;
  step.finalBearing = RaiseToPositiveTurn(start_.bearing);
  step.backAzimuth = RaiseToPositiveTurn(start_.bearing - Pi);
  step.outcome = ended_;
  return step;
}

RoutePlan PlanRoute(long double latDeg, long double lonDeg, long double bearingDeg, long double distance, Unit unit,
                    RouteRules rules) {
  const auto [plan, fault] = CheckFpFaults([&] {
    RoutePlan p;
    p.distanceM = EndPointMetres(distance, unit);
    // Folded while still in degrees, where a turn is exactly 360; 2 pi is rounded.
    if (rules.foldBearing) bearingDeg = BearingDeg(bearingDeg);
    p.start = {ToRadians(latDeg), ToRadians(lonDeg), ToRadians(bearingDeg)};
    return p;
  });
  // Carries only the outcome: start and length stay 0. A length equal to the limit is accepted.
  RoutePlan failed;
  if (fault != FpFault::None)
    failed.outcome = OutcomeOf(fault);
  else if (plan.distanceM > rules.longestM)
    failed.outcome = Outcome::RouteTooLong;
  else
    return plan;
  return failed;
}

long double EndPointMetres(long double distance, Unit unit) { return distance * MetresPerUnit(unit); }

long double StepListDistance(long double metres, Unit unit) { return InfoOf(unit).stepListFromMetres.Apply(metres); }

// The longitude is printed unfolded, so a line run past the antimeridian can show 190.000.
std::string StepListLine(const RouteStep& step, Unit unit, char decimalSeparator) {
  const char sep = decimalSeparator;
  return FormatFixed(StepListDistance(step.distanceM, unit), 3, sep) + ", " + FormatFixed(ToDegrees(step.lat), 3, sep) +
         ", " + FormatFixed(ToDegrees(step.lon), 3, sep) + ", " + FormatFixed(ToDegrees(step.finalBearing), 3, sep);
}

}  // namespace brenvik
