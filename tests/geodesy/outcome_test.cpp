// The one table of outcomes: every text word for word as the front ends
// show it, every kind as they map it, and a rhumb line over a pole the same
// no answer whatever its arithmetic raised.
#include "geodesy/outcome.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace brenvik {
namespace {

// Walks a hand-written copy of the table and looks each outcome up through InfoOf, OutcomeText and
// KindOf. The expected texts are spelled out here instead of being read from the code under test,
// so changing a wording or a kind means changing its row as well.
TEST(Outcomes, TextsAndKinds) {
  using K = OutcomeKind;
  // Rows are looked up by their outcome, so their order does not matter. The \xC2\xB0 pairs are
  // the two UTF-8 bytes of the degree sign. A hex escape swallows every hex digit after it, so a
  // text that went on with a digit or a letter from a to f right after the sign would have to be
  // split into two literals.
  const struct Row {
    Outcome outcome;
    K kind;
    const char* text;
  } rows[] = {
      {Outcome::Ok, K::Answered, "ok"},
      {Outcome::NoConvergence, K::NoAnswer, "No convergence"},
      {Outcome::LatitudeBeyond90, K::RefusedInput, "Latitude beyond 90\xC2\xB0"},
      {Outcome::InvalidOperation, K::FpFault, "Invalid floating point operation"},
      {Outcome::DivisionByZero, K::FpFault, "Floating point division by zero"},
      {Outcome::Overflow, K::FpFault, "Floating point overflow"},
      {Outcome::NoAnswer, K::NoAnswer, "No answer"},
      {Outcome::RouteTooLong, K::Limit, "Distance beyond 1000000 km"},
      {Outcome::RhumbMeetsPole, K::NoAnswer, "the rhumb line meets a pole"},
      {Outcome::CoincidentPoints, K::NoAnswer, "the points coincide"},
      {Outcome::AntipodalPoints, K::NoAnswer, "the points are antipodal: the great circle is not one"},
      {Outcome::DoNotCross, K::NoAnswer, "the courses do not cross"},
      {Outcome::Unavailable, K::NoAnswer, "not available for rhumb-line edges on the sphere"},
      {Outcome::TooFewPoints, K::NoAnswer, "a ring needs three distinct points"},
      {Outcome::AlongTheEquator, K::NoAnswer, "the line runs along the equator: no point is farther north"},
      {Outcome::NotMoving, K::NoAnswer, "neither mover moves"},
      {Outcome::BadMover, K::RefusedInput, "a speed must be a number, 0 or more, and a course a number"},
      {Outcome::SegmentsMiss, K::NoAnswer, "the segments do not meet"},
      {Outcome::SegmentsOverlap, K::NoAnswer, "the segments overlap"},
      {Outcome::CrossingAtAPole, K::NoAnswer, "the rhumb lines would meet only at a pole"},
      {Outcome::CrossingTooFar, K::NoAnswer, "the rhumb lines cross more than a turn of the earth away"},
      {Outcome::TrackTooLong, K::Limit, "the track over the time looked at is longer than 1000000 km"},
      {Outcome::TooFarAlong, K::Limit, "the point lies more than 1000000 km along the line"},
      {Outcome::WaypointBeyond90, K::RefusedInput, "the latitude is beyond 90\xC2\xB0"},
      {Outcome::NotANumber, K::RefusedInput, "a coordinate is not a number"},
      {Outcome::BeyondTheLimit, K::NoAnswer, "the waypoint lies beyond the limiting latitude"},
      {Outcome::BadLimit, K::RefusedInput,
       "the limiting latitude must lie between 0\xC2\xB0 and 90\xC2\xB0 north or south"},
      {Outcome::BadSplit, K::RefusedInput, "the split must be greater than 0 (at most 180\xC2\xB0 of longitude)"},
      {Outcome::BadSplitDistance, K::RefusedInput, "the split distance must be a number greater than 0"},
      {Outcome::BadSpeed, K::RefusedInput, "the speed must be a number of at least 0.000001 kn"},
      {Outcome::TooManyLegs, K::Limit, "the split gives a course more than 100000 legs"},
  };
  // A new entry in Outcomes without a row here stops the test at once. Together with the check for
  // repeated words below, a row listed twice cannot make up the count for one left out.
  ASSERT_EQ(std::size(rows), std::size(Outcomes));
  std::set<std::string> words;
  for (const Row& row : rows) {
    const OutcomeInfo& info = InfoOf(row.outcome);
    SCOPED_TRACE(std::string(info.word));
    // The entry must carry the outcome it was asked for: a lookup that landed on a neighbouring
    // entry would fail here.
    EXPECT_EQ(info.outcome, row.outcome);
    EXPECT_EQ(OutcomeText(row.outcome), row.text);
    EXPECT_EQ(KindOf(row.outcome), row.kind);
    // A word is a Python identifier's part, and names one outcome only.
    EXPECT_TRUE(words.insert(std::string(info.word)).second);
    // An empty word would pass the character loop below without a single check, so it is ruled out
    // first.
    ASSERT_FALSE(info.word.empty());
    // The cast matters because islower and isdigit are undefined for negative values, which a
    // plain char can hold.
    for (const char c : info.word)
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || c == '_' ||
                  std::isdigit(static_cast<unsigned char>(c)));
  }
}

// Each fault goes to its outcome and back: Overflow, for one, must return as Overflow, with the
// same text on both sides and the kind FpFault.
TEST(Outcomes, FaultsAreTheirFaults) {
  for (const FpFault fault : {FpFault::InvalidOperation, FpFault::DivisionByZero, FpFault::Overflow}) {
    SCOPED_TRACE(std::string(FpFaultText(fault)));
    EXPECT_EQ(FpFaultOf(OutcomeOf(fault)), fault);
    EXPECT_EQ(OutcomeText(OutcomeOf(fault)), FpFaultText(fault));
    EXPECT_EQ(KindOf(OutcomeOf(fault)), OutcomeKind::FpFault);
  }
  // None stays out of the loop because the way back is not one to one: None becomes Ok, yet an
  // outcome that is no fault, such as NoAnswer, also gives None.
  EXPECT_EQ(OutcomeOf(FpFault::None), Outcome::Ok);
  EXPECT_EQ(FpFaultOf(Outcome::NoAnswer), FpFault::None);
}

// The sphere's rhumb line faults at a pole and the exact one gives no
// number there: either way no answer, with the pole as its cause.
TEST(Outcomes, ARhumbLineOverAPoleIsNoAnswer) {
  // The pole replaces a failure only. InvalidOperation with meetsPole true becomes RhumbMeetsPole,
  // Overflow with meetsPole false stays Overflow, and Ok stays Ok even with meetsPole true, so an
  // answer that was found is not thrown away.
  const struct Row {
    const char* name;
    Outcome outcome;
    bool meetsPole;
    Outcome becomes;
  } rows[] = {
      {"the sphere's fault", Outcome::InvalidOperation, true, Outcome::RhumbMeetsPole},
      {"the exact line's no number", Outcome::NoAnswer, true, Outcome::RhumbMeetsPole},
      {"a navigation answer's own reason", Outcome::RhumbMeetsPole, true, Outcome::RhumbMeetsPole},
      {"a fault off the poles", Outcome::Overflow, false, Outcome::Overflow},
      {"answered near a pole", Outcome::Ok, true, Outcome::Ok},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PoleOutcome(row.outcome, row.meetsPole), row.becomes);
  }
}

}  // namespace
}  // namespace brenvik
