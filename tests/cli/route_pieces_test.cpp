// A long route answered in pieces, as brenvik-cli's threads share it: the
// pieces' rows, in order, are the rows of the whole route.
#include <gtest/gtest.h>

#include <string>

#include "cli/answer.hpp"

namespace brenvik::cli {
namespace {

Options Route(NavMode mode, std::int32_t steps, OutputFormat format) {
  Options o;
  o.command = Command::Direct;
  o.directMode = mode;
  o.steps = steps;
  o.unit = Unit::Kilometres;
  o.outputFormat = format;
  return o;
}

TEST(RoutePieces, ThePiecesInOrderAreTheWholeRoute) {
  struct Row {
    const char* line;
    NavMode mode;
    std::int32_t steps;
  };
  const Row rows[] = {
      {"40:40:1,73:56:38W,53.3267,6337.5", NavMode::GreatCircle, 10},
      {"40:40:1,73:56:38W,53.3267,6337.5", NavMode::ExactGeodesic, 10},
      {"0,0,45,100", NavMode::RhumbLine, 1},
      {"80,0,10,2000", NavMode::RhumbLine, 10},   // meets the pole at step 6
      {"95,0,10,2000", NavMode::ExactRhumb, 10},  // refused whole: beyond the pole
  };
  for (const Row& row : rows) {
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Json}) {
      SCOPED_TRACE(std::string(row.line) + (format == OutputFormat::Json ? " json" : " csv"));
      const Options o = Route(row.mode, row.steps, format);
      std::string whole;
      const Status wholeStatus = AnswerLine(row.line, 7, o, whole);
      const std::int32_t first = row.steps > 1 ? 0 : 1;
      for (std::int32_t cut = first; cut < row.steps; ++cut) {
        std::string pieces;
        const PieceAnswer a = AnswerRoutePiece({row.line}, 7, o, {first, cut}, pieces);
        if (a.ended) {
          AnswerEndedSteps({row.line}, 7, o, {cut + 1, row.steps}, *a.ended, pieces);
        } else {
          const PieceAnswer b = AnswerRoutePiece({row.line}, 7, o, {cut + 1, row.steps}, pieces);
          EXPECT_EQ((a.first.Ok() ? b.first : a.first).Text(), wholeStatus.Text());
        }
        EXPECT_EQ(pieces, whole) << "cut after step " << cut;
      }
    }
  }
}

}  // namespace
}  // namespace brenvik::cli
