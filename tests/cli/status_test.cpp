// What each record comes to in brenvik-cli: answered, refused (not read, or
// input the core refuses), answered with no answer, a fault or a limit, as
// the core's outcome says; the status column's text the outcome's own.
#include <gtest/gtest.h>

#include <string>

#include "cli/answer.hpp"

namespace brenvik::cli {
namespace {

// Each row runs one input line through AnswerLine with its own options and checks the returned
// Status against both the expected kind and the row written to the output, so the two can't drift
// apart unnoticed.
TEST(RecordStatus, EachRecordHasTheKindOfItsOutcome) {
  using K = OutcomeKind;
  // Sets only the command and the method. Everything else keeps the defaults of Options, so a row
  // that needs more changes its own copy below.
  const auto command = [](Command c, NavMethod method = NavMethod::Exact) {
    Options o;
    o.command = c;
    o.navMethod = method;
    return o;
  };
  const auto direct = [](NavMode mode) {
    Options o;
    o.command = Command::Direct;
    o.directMode = mode;
    return o;
  };
  // Fraction 3 goes beyond the second point: from latitude 80 to 85 it reaches 80 + 3 * 5 = 95,
  // past the pole at 90.
  Options past = command(Command::Midpoint, NavMethod::Rhumb);
  past.fraction = 3.0L;
  // With segments set, the line holds two end points for each segment, eight fields, where the
  // plain courses row has six.
  Options segments = command(Command::Intersect);
  segments.segments = true;
  Options lenient = command(Command::Midpoint);
  lenient.lenient = true;
  const struct Row {
    const char* name;
    Options options;
    const char* line;
    K kind;
    // Null where only the kind is held and the wording is left free.
    const char* text;
  } rows[] = {
      {"answered", command(Command::Midpoint), "0,0,0,10", K::Answered, "ok"},
      {"answered with a warning of the reading", lenient, "0:60,0,0,10", K::Answered, nullptr},
      {"a field not read", command(Command::Midpoint), "0,x,0,10", K::RefusedInput, nullptr},
      {"too few fields", command(Command::Midpoint), "0,0,0", K::RefusedInput, nullptr},
      {"no convergence", command(Command::Inverse), "10,0,-10,179.9", K::NoAnswer, "No convergence"},
      // Navigation answers that have none are answered records, as "No
      // convergence" is, and not records refused.
      {"courses that do not cross", command(Command::Intersect), "0,0,0,1,0,0", K::NoAnswer,
       "the courses do not cross"},
      {"segments that overlap", segments, "0,0,0,10,0,5,0,15", K::NoAnswer,
       "the segments overlap from (0.000000000, 5.000000000) to (0.000000000, 10.000000000)"},
      {"a rhumb line extended past a pole", past, "80,0,85,0", K::NoAnswer, "the rhumb line meets a pole"},
      {"the sphere's rhumb line into a pole", direct(NavMode::RhumbLine), "80,0,0,3000000", K::NoAnswer,
       "the rhumb line meets a pole"},
      {"the exact rhumb line into a pole", direct(NavMode::ExactRhumb), "80,0,0,3000000", K::NoAnswer,
       "the rhumb line meets a pole"},
      {"movers that do not move", command(Command::Cpa), "0,0,0,0,1,1,0,0", K::NoAnswer, "neither mover moves"},
      {"a route too long", direct(NavMode::GreatCircle), "0,0,0,2e9", K::Limit, "Distance beyond 1000000 km"},
      {"a track too long", command(Command::Cpa), "0,0,0,1e9,1,1,0,0", K::Limit,
       "the track over the time looked at is longer than 1000000 km"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string out;
    const Status status = AnswerLine(row.line, 1, row.options, out);
    EXPECT_EQ(status.Kind(), row.kind) << status.Text();
    // Ok() is true for Answered alone: a NoAnswer record such as "No convergence" is not Ok,
    // though its input was read.
    EXPECT_EQ(status.Ok(), row.kind == K::Answered);
    if (row.text != nullptr) {
      EXPECT_EQ(status.Text(), row.text);
    }
    // Refused records must write their status too. The search is for the bare text, so quotes that
    // CSV puts around a field with commas do no harm, but a quote inside the text would be doubled
    // and not match.
    EXPECT_NE(out.find(status.Text()), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace brenvik::cli
