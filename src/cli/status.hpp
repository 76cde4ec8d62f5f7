// How one record, or one step of a route, was answered: "ok", or the reason
// it was not, as the status column shows it.
#pragma once

#include <string>
#include <string_view>

#include "geodesy/outcome.hpp"

namespace brenvik::cli {

class Status {
 public:
  // Answered.
  Status() = default;
  // The outcome of a computation of the core: answered, or answered with no
  // answer and the reason ("the courses do not cross", "No convergence").
  static Status Of(Outcome outcome) { return Status(outcome, std::string(OutcomeText(outcome))); }
  // The same for a rhumb line's answer: one that failed because the line
  // met a pole has no answer there, "the rhumb line meets a pole", whatever
  // the arithmetic raised on the way (the sphere's fault, the exact NoAnswer).
  static Status Of(Outcome outcome, bool meetsPole) { return Of(PoleOutcome(outcome, meetsPole)); }
  // The outcome in the core's own words for the case, where they say more
  // than the outcome's text (CrossingReason: where the segments overlap).
  static Status Because(Outcome outcome, std::string reason) { return Status(outcome, std::move(reason)); }
  // A record that could not be read: `reason` says why ("Format error in
  // Latitude #1: ...").
  static Status Refused(std::string reason) { return Status(Outcome::Ok, std::move(reason), true); }
  // Answered, from a text read leniently that most likely does not say what
  // its writer meant: the status column reads "warning: " and `what`.
  static Status Warned(std::string what) {
    Status status;
    status.text_ = "warning: " + std::move(what);
    return status;
  }

  // The same status with an answer's caveat after what the record's reading
  // warned of: "warning: minutes of 60 or more; the courses cross behind
  // both starts". A status that is no warning takes the caveat alone.
  Status WithCaveat(std::string_view caveat) const {
    constexpr std::string_view Warning = "warning: ";
    const std::string_view earlier = Text();
    return Warned((earlier.starts_with(Warning) ? std::string(earlier.substr(Warning.size())) + "; " : std::string()) +
                  std::string(caveat));
  }

  // What the record came to: answered (a warning too), refused input (a
  // record not read, or one the core refuses), no answer, a fault, a limit.
  OutcomeKind Kind() const { return refused_ ? OutcomeKind::RefusedInput : KindOf(outcome_); }
  bool Ok() const { return Kind() == OutcomeKind::Answered; }
  // "No convergence" keeps a route going: its later steps are computed.
  bool NoConvergence() const { return outcome_ == Outcome::NoConvergence; }
  // The text of the status column: "ok", the warning, or the reason.
  std::string_view Text() const { return Ok() && text_.empty() ? std::string_view("ok") : std::string_view(text_); }

 private:
  Status(Outcome outcome, std::string text, bool refused = false)
      : outcome_(outcome), refused_(refused), text_(std::move(text)) {}

  Outcome outcome_ = Outcome::Ok;
  bool refused_ = false;
  std::string text_;
};

}  // namespace brenvik::cli
