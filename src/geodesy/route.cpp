#include "geodesy/route.hpp"

#include <cmath>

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
  return a >= TwoPi ? 0.0L : a;
}

}  // namespace

RouteStepper::RouteStepper(RouteStart start, long double distanceM, std::int32_t steps, NavMode mode,
                           DirectRoutine direct)
    : start_(start),
      stepLengthM_(distanceM / static_cast<long double>(steps)),
      steps_(steps),
      mode_(mode),
      direct_(direct) {
  // What a first step that does not converge falls back on.
  previous_.backAzimuth = start.bearing;
}

RouteStep RouteStepper::Next() {
  RouteStep step = previous_;
  step.index = next_;
  step.distanceM = static_cast<long double>(next_) * stepLengthM_;
  step.converged = true;
  if (mode_ == NavMode::GreatCircle) {
    if (const auto end = direct_(start_.lat, start_.lon, start_.bearing, step.distanceM)) {
      step.lat = end->lat2;
      step.lon = end->lon2;
      step.backAzimuth = end->backAzimuth;
    } else {
      step.converged = false;
    }
    step.finalBearing = RaiseToPositiveTurn(step.backAzimuth - Pi);
    step.backAzimuth = RaiseToPositiveTurn(step.backAzimuth);
  } else if (mode_ == NavMode::RhumbLine) {
    const GeoPoint end = RhumbDestination(start_.lat, start_.lon, start_.bearing, step.distanceM);
    step.lat = end.lat;
    step.lon = end.lon;
    step.backAzimuth = RaiseToPositiveTurn(start_.bearing - Pi);
    step.finalBearing = RaiseToPositiveTurn(start_.bearing);
  } else {
    const auto exact = mode_ == NavMode::ExactGeodesic ? &ExactGeodesicEnd : &ExactRhumbEnd;
    const ExactEnd end = exact(ToDegrees(start_.lat), ToDegrees(start_.lon), ToDegrees(start_.bearing), step.distanceM);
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
  return step;
}

long double EndPointMetres(long double distance, std::int32_t unitIndex) {
  switch (unitIndex) {
    case 0: return distance * 1609.344L;
    case 1: return distance * 1000.0L;
    case 2: return distance * 1852.0L;
    default: return distance;
  }
}

long double StepListDistance(long double metres, std::int32_t unitIndex) {
  switch (unitIndex) {
    case 0: return metres * 0.00062137L;
    case 1: return metres / 1000.0L;
    case 2: return metres * 0.00053996L;
    default: return metres;
  }
}

std::string StepListLine(const RouteStep& step, std::int32_t unitIndex, char decimalSeparator) {
  const char sep = decimalSeparator;
  return FormatFixed(StepListDistance(step.distanceM, unitIndex), 3, sep) + ", " +
         FormatFixed(ToDegrees(step.lat), 3, sep) + ", " + FormatFixed(ToDegrees(step.lon), 3, sep) + ", " +
         FormatFixed(ToDegrees(step.finalBearing), 3, sep);
}

}  // namespace brenvik
