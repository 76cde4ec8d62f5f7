// How a computation of the core ended: answered, or the reason it gave no
// answer, with the text a user reads for it and the kind of reason it is.
// Every answer of the core (the first tabs' inverse and direct, the
// navigation answers, passages) says how it ended by an Outcome, and every
// front end reads its text and kind from the one table below.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "numeric/fp_fault.hpp"

namespace brenvik {

enum class Outcome {
  Ok,
  NoConvergence,     // Vincenty's (or another) iteration did not settle
  LatitudeBeyond90,  // a point beyond a pole
  InvalidOperation,  // the floating-point faults, as FpFault
  DivisionByZero,
  Overflow,
  NoAnswer,          // a result that is not a finite number, with no fault raised
  RouteTooLong,      // a route longer than its rules allow (RouteRules)
  RhumbMeetsPole,    // a rhumb line at or past a pole, where it has no end point
  CoincidentPoints,  // a line of no length where one is needed
  AntipodalPoints,   // the great circle through two antipodal points is not one
  DoNotCross,        // parallel courses, or courses on one line
  Unavailable,       // the question has no answer of this kind (an area with rhumb edges on the sphere)
  TooFewPoints,      // a ring of fewer than three distinct points
  AlongTheEquator,   // every point of the line is as far north as any other
  NotMoving,         // neither mover moves: the distance stays
  BadMover,          // a negative or infinite speed, or a course that is no number
  SegmentsMiss,      // two segments whose lines cross outside them, or on one line apart
  SegmentsOverlap,   // two segments on one line that share a stretch
  CrossingAtAPole,   // rhumb lines that would meet only at a pole
  CrossingTooFar,    // rhumb lines that meet more than a turn of the earth along either
  TrackTooLong,      // a mover whose track over the time looked at passes the route limit
  TooFarAlong,       // a point more than the route limit along its line
  WaypointBeyond90,  // a passage's waypoint beyond a pole
  NotANumber,        // a passage's coordinate that is no finite number
  BeyondTheLimit,    // a waypoint beyond the passage's limiting latitude
  BadLimit,          // a limiting latitude of 0, or of 90 or beyond
  BadSplit,          // a meridian split of no size, or of more than 180 degrees
  BadSplitDistance,  // a distance split not greater than 0, or not finite
  BadSpeed,          // a passage's speed below MinimumSpeedMps, or not finite
  TooManyLegs,       // a course split into more than MostLegsOfACourse legs
};

// What an outcome says of the answer, as front ends tell them apart
// (brenvik-cli's records, Python's status codes).
enum class OutcomeKind {
  Answered,      // Ok
  RefusedInput,  // the input is no question the answer takes: a point beyond a pole, a speed below 0
  NoAnswer,      // the question has none: courses that do not cross, a rhumb line over a pole, no convergence
  FpFault,       // a floating-point fault ended the computation
  Limit,         // the answer would pass one of the program's limits: a route longer than 1000000 km
};

struct OutcomeInfo {
  Outcome outcome;
  OutcomeKind kind;
  std::string_view word;  // its name in Python's brenvik.REASONS: "do_not_cross"
  std::string_view text;  // what a user reads (UTF-8)
};

// Every outcome once, in the enum's order: its kind, its word and its text.
inline constexpr OutcomeInfo Outcomes[] = {
    {Outcome::Ok, OutcomeKind::Answered, "ok", "ok"},
    {Outcome::NoConvergence, OutcomeKind::NoAnswer, "no_convergence", "No convergence"},
    {Outcome::LatitudeBeyond90, OutcomeKind::RefusedInput, "latitude_beyond_90", "Latitude beyond 90\u00B0"},
    {Outcome::InvalidOperation, OutcomeKind::FpFault, "invalid_operation", FpFaultText(FpFault::InvalidOperation)},
    {Outcome::DivisionByZero, OutcomeKind::FpFault, "division_by_zero", FpFaultText(FpFault::DivisionByZero)},
    {Outcome::Overflow, OutcomeKind::FpFault, "overflow", FpFaultText(FpFault::Overflow)},
    {Outcome::NoAnswer, OutcomeKind::NoAnswer, "no_answer", "No answer"},
    {Outcome::RouteTooLong, OutcomeKind::Limit, "route_too_long", "Distance beyond 1000000 km"},
    {Outcome::RhumbMeetsPole, OutcomeKind::NoAnswer, "pole", "the rhumb line meets a pole"},
    {Outcome::CoincidentPoints, OutcomeKind::NoAnswer, "points_coincide", "the points coincide"},
    {Outcome::AntipodalPoints, OutcomeKind::NoAnswer, "antipodal_points",
     "the points are antipodal: the great circle is not one"},
    {Outcome::DoNotCross, OutcomeKind::NoAnswer, "do_not_cross", "the courses do not cross"},
    {Outcome::Unavailable, OutcomeKind::NoAnswer, "unavailable", "not available for rhumb-line edges on the sphere"},
    {Outcome::TooFewPoints, OutcomeKind::NoAnswer, "too_few_points", "a ring needs three distinct points"},
    {Outcome::AlongTheEquator, OutcomeKind::NoAnswer, "along_the_equator",
     "the line runs along the equator: no point is farther north"},
    {Outcome::NotMoving, OutcomeKind::NoAnswer, "not_moving", "neither mover moves"},
    {Outcome::BadMover, OutcomeKind::RefusedInput, "bad_mover",
     "a speed must be a number, 0 or more, and a course a number"},
    {Outcome::SegmentsMiss, OutcomeKind::NoAnswer, "segments_miss", "the segments do not meet"},
    {Outcome::SegmentsOverlap, OutcomeKind::NoAnswer, "segments_overlap", "the segments overlap"},
    {Outcome::CrossingAtAPole, OutcomeKind::NoAnswer, "crossing_at_a_pole",
     "the rhumb lines would meet only at a pole"},
    {Outcome::CrossingTooFar, OutcomeKind::NoAnswer, "crossing_too_far",
     "the rhumb lines cross more than a turn of the earth away"},
    {Outcome::TrackTooLong, OutcomeKind::Limit, "track_too_long",
     "the track over the time looked at is longer than 1000000 km"},
    {Outcome::TooFarAlong, OutcomeKind::Limit, "too_far_along", "the point lies more than 1000000 km along the line"},
    {Outcome::WaypointBeyond90, OutcomeKind::RefusedInput, "waypoint_beyond_90", "the latitude is beyond 90\u00B0"},
    {Outcome::NotANumber, OutcomeKind::RefusedInput, "not_a_number", "a coordinate is not a number"},
    // The limit is an option of the passage, which the waypoint may well
    // lie beyond: the course has no answer under it.
    {Outcome::BeyondTheLimit, OutcomeKind::NoAnswer, "beyond_the_limit",
     "the waypoint lies beyond the limiting latitude"},
    {Outcome::BadLimit, OutcomeKind::RefusedInput, "bad_limit",
     "the limiting latitude must lie between 0\u00B0 and 90\u00B0 north or south"},
    {Outcome::BadSplit, OutcomeKind::RefusedInput, "bad_split",
     "the split must be greater than 0 (at most 180\u00B0 of longitude)"},
    {Outcome::BadSplitDistance, OutcomeKind::RefusedInput, "bad_split_distance",
     "the split distance must be a number greater than 0"},
    {Outcome::BadSpeed, OutcomeKind::RefusedInput, "bad_speed", "the speed must be a number of at least 0.000001 kn"},
    {Outcome::TooManyLegs, OutcomeKind::Limit, "too_many_legs", "the split gives a course more than 100000 legs"},
};

// A row out of place, or an outcome without one, would give another's text.
constexpr bool OutcomesInOrder() {
  for (std::size_t i = 0; i < std::size(Outcomes); ++i)
    if (static_cast<std::size_t>(Outcomes[i].outcome) != i) return false;
  return std::size(Outcomes) == static_cast<std::size_t>(Outcome::TooManyLegs) + 1;
}
static_assert(OutcomesInOrder(), "Outcomes holds one row an outcome, in the enum's order");

// Returns the outcome's row of Outcomes.
constexpr const OutcomeInfo& InfoOf(Outcome outcome) { return Outcomes[static_cast<std::size_t>(outcome)]; }

// Returns the outcome's text: "ok", "No convergence", "Latitude beyond 90°"
// (UTF-8), the fault's text (FpFaultText), "the courses do not cross", ...
constexpr std::string_view OutcomeText(Outcome outcome) { return InfoOf(outcome).text; }

// Returns the kind of the outcome.
constexpr OutcomeKind KindOf(Outcome outcome) { return InfoOf(outcome).kind; }

// Returns the outcome of an answer that ended in `outcome` because a rhumb
// line met a pole (`meetsPole`: the fault of the sphere's rhumb line there,
// the exact one's NoAnswer): RhumbMeetsPole, which has no answer whatever
// the arithmetic raised; `outcome` itself when it is Ok or no pole was met.
constexpr Outcome PoleOutcome(Outcome outcome, bool meetsPole) {
  return meetsPole && outcome != Outcome::Ok ? Outcome::RhumbMeetsPole : outcome;
}

// Returns the outcome of a floating-point fault; Ok for FpFault::None.
Outcome OutcomeOf(FpFault fault);

// Returns the fault behind an outcome; FpFault::None for the others.
FpFault FpFaultOf(Outcome outcome);

}  // namespace brenvik
