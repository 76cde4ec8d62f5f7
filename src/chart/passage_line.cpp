#include "chart/passage_line.hpp"

#include "chart/drawing.hpp"

namespace brenvik {

std::optional<PathLine> LegPathLine(const PassageLeg& leg, PassageMethod method) {
  if (leg.failure != PassageFailure::None || !leg.hasCourse) return std::nullopt;
  return PathLine::Along([leg, method](long double t) { return LegPointAt(leg, method, t); }, leg.distanceM,
                         leg.track != LegTrack::GreatCircle);
}

std::vector<std::vector<Spot>> LegLonLatParts(const PassageLeg& leg, PassageMethod method) {
  if (leg.failure != PassageFailure::None) return {};
  if (!leg.hasCourse) return {{leg.from, leg.to}};
  return LonLatParts(*LegPathLine(leg, method), PassageFileToleranceM);
}

}  // namespace brenvik
