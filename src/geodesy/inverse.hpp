// The inverse problem by any method of the program: distance and bearings
// between two points, in one call, with its faults turned into an outcome.
#pragma once

#include "geodesy/ellipsoids.hpp"
#include "geodesy/outcome.hpp"
#include "geodesy/units.hpp"

namespace brenvik {

enum class InverseMethod { Sphere, Flattened, Vincenty, Rhumb, Exact, ExactRhumb };

// Which factors turn metres into the unit.
enum class UnitFactors {
  Exact,   // Units' exact metres
  Window,  // the first tab's, each method its own (Units' command factors)
};

// How the bearings are given.
enum class BearingRange {
  OneTurn,  // every bearing in [0, 360)
  // As the first tab shows them: Vincenty's as the routine gives them, in
  // [0, 360); a rhumb line's one bearing in [-180, 180], its reverse raised
  // into [0, 360] by whole turns.
  Window,
};

struct InverseStyle {
  UnitFactors factors = UnitFactors::Exact;
  BearingRange bearings = BearingRange::OneTurn;
  // Each longitude folded into [-180, 180] first (exactly, by remainder),
  // so that every method sees the same difference of longitudes however
  // many turns a text gives (the first tab's rhumb line folds hers once).
  bool foldLongitudes = true;
  // The sphere's rhumb line from one pole to the other answered as the
  // meridian it runs along (any meridian: half a turn of the sphere, due
  // south or due north); the first tab's Mercator stretch faults there.
  bool poleToPoleMeridian = true;
};

// The first tab's figures, digit for digit.
inline constexpr InverseStyle WindowFigures{UnitFactors::Window, BearingRange::Window, false, false};

struct InverseAnswer {
  Outcome outcome = Outcome::Ok;         // when not Ok, the figures mean nothing
  long double distance = 0.0L;           // in the unit
  bool hasBearings = false;              // false for the sphere and flattened methods
  long double initialBearingDeg = 0.0L;  // degrees clockwise from north
  long double finalBearingDeg = 0.0L;    // at point 2, direction of travel
  long double reverseBearingDeg = 0.0L;  // from point 2 back to point 1
  // The outcome is a fault of the sphere's rhumb line with a point at or
  // past a pole: no answer, PoleOutcome's RhumbMeetsPole.
  bool meetsPole = false;
};

// Solves the inverse problem from (lat1, lon1) to (lat2, lon2), decimal
// degrees, by `method`, with the distance in `unit` and the bearings in the
// ranges of `style`. The flags are cleared first and read at the end: a
// fault is the answer's outcome, and so is "No convergence" of Vincenty's
// iteration, a latitude beyond ±90° given to the exact methods, and a result
// that is not finite. A rhumb line's one bearing is both its initial and its
// final bearing.
InverseAnswer SolveInverse(InverseMethod method, long double lat1, long double lon1, long double lat2, long double lon2,
                           Unit unit, InverseStyle style = {}, const EarthFigure& figure = {});

// An InverseAnswer narrowed to float64.
struct InverseFigures {
  double distance = 0.0, initialBearingDeg = 0.0, finalBearingDeg = 0.0, reverseBearingDeg = 0.0;
  Outcome outcome = Outcome::Ok;
  bool hasBearings = false;
  bool meetsPole = false;
};

// Solves the inverse problem for a run of lines by one method, unit, style
// and figure, each as SolveInverse solves it, with the flags read once for
// the run instead of twice for each line. A fault hides in an answer of the
// run until Stands reads the flags: when it says the run does not stand,
// solve each of its lines again by SolveInverse (the flags are sticky, so a
// run that stands raised no fault in any line).
class InverseRun {
 public:
  // Clears the flags: the run begins.
  InverseRun(InverseMethod method, Unit unit, InverseStyle style = {}, const EarthFigure& figure = {});

  // Returns SolveInverse's answer for the line from (lat1, lon1) to (lat2,
  // lon2), decimal degrees, unless the run does not stand.
  InverseAnswer Solve(long double lat1, long double lon1, long double lat2, long double lon2) const;

  // Returns Solve's answer for a line given in float64, its figures narrowed
  // to float64: for a loop over float64 arrays, which then passes nothing
  // through 80-bit memory on the exact methods' way.
  InverseFigures Figures(double lat1, double lon1, double lat2, double lon2) const;

  // Returns whether every answer of the run since it began (or since the
  // last call of Stands) is SolveInverse's: no fault flag went up (the exact
  // methods' references raise none of ours). Clears the flags: the next run
  // begins.
  bool Stands() const;

 private:
  InverseMethod method_;
  Unit unit_;
  InverseStyle style_;
  EarthFigure figure_;
};

}  // namespace brenvik
