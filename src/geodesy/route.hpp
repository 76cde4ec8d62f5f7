// Routes of the end-point command: n evenly spaced points along a great
// circle (Vincenty's direct formulae on the ellipsoid) or a rhumb line (on
// the sphere), each computed afresh from the start with a growing distance.
//
// Notation: every angle is radians, every length metres, unless a name says
// otherwise. Step i of n lies i * (distance / n) from the start.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "angles/angle_text.hpp"
#include "angles/field_reading.hpp"
#include "geodesy/ellipsoids.hpp"
#include "geodesy/outcome.hpp"
#include "geodesy/units.hpp"
#include "geodesy/vincenty.hpp"

namespace brenvik {

// The window's two modes, and the exact references' (geodesy/exact.hpp) for
// the command line.
enum class NavMode { GreatCircle, RhumbLine, ExactGeodesic, ExactRhumb };

// The most points a route is walked in (steps of one record).
inline constexpr long MaxRouteSteps = 1000000;

struct RouteStart {
  long double lat = 0.0L, lon = 0.0L;  // start point
  long double bearing = 0.0L;          // initial bearing, clockwise from north, as given (not normalised)
};

struct RouteStep {
  std::int32_t index = 0;              // 1 .. n; 0 for the start point itself
  long double distanceM = 0.0L;        // from the start along the route
  long double lat = 0.0L, lon = 0.0L;  // end point; the longitude is not folded into [-pi, pi]
  long double backAzimuth = 0.0L;      // from the end point back towards the start, raised into [0, ...)
  long double finalBearing = 0.0L;     // direction of travel at the end point, raised into [0, ...)
  bool converged = true;               // false: Vincenty's iteration did not settle and the step before is repeated
  // Ok; NoConvergence when not converged; a floating-point fault, NoAnswer
  // or LatitudeBeyond90 when the step has no end point (the figures then
  // mean nothing).
  Outcome outcome = Outcome::Ok;
  // The outcome is a fault of a rhumb line (the sphere's or the exact one)
  // at or past a pole, which the line meets after a finite distance unless
  // it runs east or west: no answer, PoleOutcome's RhumbMeetsPole.
  bool meetsPole = false;
};

// Walks the n steps of one route. Each call of Next computes one step and
// reports its outcome, so a caller can show the steps before a fault (a
// rhumb line that reaches a pole faults): the flags are cleared before each
// step and read after it. A fault ends the route: every later step carries
// the same outcome and is not computed. So does a start beyond a pole in the
// exact modes ("Latitude beyond 90°"), from the first step on.
//
// A great-circle step whose iteration does not settle repeats the end point
// and back azimuth of the step before (converged = false); when the first step
// fails, the end point is 0, 0 and the back azimuth the initial bearing. On a
// rhumb line the back azimuth is the initial bearing minus pi and the final
// bearing the initial bearing. Both bearings are then raised by whole turns
// while below 0; nothing lowers them. The exact modes always converge; their
// bearings lie in [0, 2 pi).
class RouteStepper {
 public:
  // The great-circle routine: VincentyDirect, or a stand-in in tests.
  using DirectRoutine = std::optional<DirectSolution> (*)(long double lat1, long double lon1,
                                                          long double initialBearing, long double distanceM);

  // `distanceM` is the whole route's length (greater than 0), `steps` the
  // number of steps (1 or more).
  // `figure`: the ellipsoid of the great-circle and exact modes and the
  // sphere of the rhumb line, where not their own.
  RouteStepper(RouteStart start, long double distanceM, std::int32_t steps, NavMode mode,
               DirectRoutine direct = &VincentyDirect, const EarthFigure& figure = {});

  bool Done() const { return next_ > steps_; }
  // Returns the next step. Call only while !Done().
  RouteStep Next();

  // Returns the start point as step 0: distance 0, the initial bearing as
  // final bearing (raised into [0, ...)), converged; its outcome is Ok, or
  // the route's own when it cannot start.
  RouteStep StartPoint() const;

  // Makes `step` (1 .. n) the next step, for walking a route in pieces on
  // several threads: the step before is computed afresh where a step that
  // does not settle would repeat it, so every step comes out as in one walk.
  // A fault of a step before `step` is not known here: whoever walks the
  // pieces carries it on.
  void SkipTo(std::int32_t step);

  std::int32_t Steps() const { return steps_; }
  NavMode Mode() const { return mode_; }

 private:
  RouteStep Compute();

  RouteStart start_;
  long double stepLengthM_;
  std::int32_t steps_;
  NavMode mode_;
  DirectRoutine direct_;
  EarthFigure figure_;
  long double RhumbRadiusM() const { return figure_.sphereRadiusM.value_or(EarthRadiusKm * 1000.0L); }
  std::int32_t next_ = 1;
  RouteStep previous_;
  Outcome ended_ = Outcome::Ok;  // the fault that ended the route, if any
  bool endedAtPole_ = false;
};

// The end-point command's input, checked and in radians and metres.
struct RoutePlan {
  Outcome outcome = Outcome::Ok;  // a floating-point fault when a conversion overflows
  RouteStart start;
  long double distanceM = 0.0L;
};

// What a route may be beyond what the window takes.
struct RouteRules {
  // Longer routes fail with Outcome::RouteTooLong.
  long double longestM = std::numeric_limits<long double>::infinity();
  // The bearing folded into [0, 360) first (exactly), so that 361 is 1.
  bool foldBearing = false;
};

// The window's end-point command: any length, the bearing as typed.
inline constexpr RouteRules WindowRoutes{};
// Routes of a batch: at most 1e9 m (a million kilometres, 25,000 times
// around the earth: no end point is meant beyond that), the bearing folded.
inline constexpr RouteRules CheckedRoutes{1e9L, true};

// Converts the end-point command's start (decimal degrees), initial bearing
// (degrees) and distance (in `unit`, greater than 0) into a route's start
// and length in metres (Units' exact metres: 1609.344 to the mile, 1000 to
// the kilometre, 1852 to the nautical mile), by `rules`. A bearing or
// distance so large that the conversion overflows gives that fault as the
// outcome.
RoutePlan PlanRoute(long double latDeg, long double lonDeg, long double bearingDeg, long double distance, Unit unit,
                    RouteRules rules = WindowRoutes);

// Returns a distance typed in the end-point command's unit in metres:
// 1609.344, 1000 and 1852 metres to the unit.
long double EndPointMetres(long double distance, Unit unit);

// Returns metres in the unit of the step list, by Units' stepListFromMetres:
// 0.00062137 miles and 0.00053996 nautical miles to the metre, kilometres as
// metres / 1000. (Not the inverses of EndPointMetres's factors: 3937.945
// miles come back as 3937.937.)
long double StepListDistance(long double metres, Unit unit);

// Returns the step list's line "dist, lat, lon, bearing": the step's distance
// in the unit (StepListDistance), its end point and final bearing in decimal
// degrees, each with three decimals and `decimalSeparator`.
std::string StepListLine(const RouteStep& step, Unit unit, char decimalSeparator);

}  // namespace brenvik
