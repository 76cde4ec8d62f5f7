// Walking the steps of one route record of brenvik-cli, shared by its
// rows, its GPX and its GeoJSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cli/answer.hpp"
#include "cli/record_reading.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/route.hpp"

namespace brenvik::cli {

// The size past which a growing answer is handed to its Flush, in bytes.
inline constexpr std::size_t FlushBytes = 1 << 20;

// The steps of a whole route, or of the piece `range` when it is set.
inline StepRange StepsOf(const Options& o, const StepRange* range) {
  return range != nullptr ? *range : StepRange{o.steps > 1 ? 0 : 1, o.steps};
}

// Walks the route's steps `range` (all, when null) and hands each to `take`
// with its status. Returns the first status that is not ok, else the
// record's own; `ended`, when given, gets the fault that ended the route.
template <typename Take>
Status WalkRoute(const ParsedRecord& r, const Options& o, Take&& take, const StepRange* range = nullptr,
                 std::optional<Status>* ended = nullptr) {
  const StepRange steps = StepsOf(o, range);
  RoutePlan plan = PlanRoute(r.values[0], r.values[1], r.values[2], r.values[3], o.unit, CheckedRoutes);
  // As a direct answer of the Python module: a rhumb line from a pole has no step.
  if (plan.outcome == Outcome::Ok && o.directMode == NavMode::RhumbLine && RhumbStartsAtAPole(plan.start.lat))
    plan.outcome = Outcome::RhumbMeetsPole;
  if (plan.outcome != Outcome::Ok) {
    Status status = Status::Of(plan.outcome);
    RouteStep step;
    for (std::int32_t i = steps.from; i <= steps.to; ++i) {
      step.index = i;
      take(step, status);
    }
    if (ended != nullptr) *ended = status;
    return status;
  }
  RouteStepper stepper(plan.start, plan.distanceM, o.steps, o.directMode, &VincentyDirect, o.figure);
  // A step answered keeps the record's own status (ok, or a warning).
  const auto statusOf = [&](const RouteStep& step) {
    return step.outcome == Outcome::Ok ? r.status : Status::Of(step.outcome, step.meetsPole);
  };
  Status route = r.status;
  const auto note = [&](const RouteStep& step, const Status& status) {
    if (route.Ok() && !status.Ok()) route = status;
    if (ended != nullptr && !*ended && !status.Ok() && !status.NoConvergence()) *ended = status;
    take(step, status);
  };
  std::int32_t from = steps.from;
  if (from == 0) {
    const RouteStep start = stepper.StartPoint();
    note(start, statusOf(start));
    from = 1;
  }
  if (from > 1) stepper.SkipTo(from);
  for (std::int32_t i = from; i <= steps.to; ++i) {
    const RouteStep step = stepper.Next();
    note(step, statusOf(step));
  }
  return route;
}

}  // namespace brenvik::cli
