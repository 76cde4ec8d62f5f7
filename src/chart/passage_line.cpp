#include "chart/passage_line.hpp"

#include <memory>

#include "chart/drawing.hpp"

namespace brenvik {

std::optional<PathLine> LegPathLine(const PassageLeg& leg, PassageMethod method) {
  if (leg.failure != Outcome::Ok || !leg.hasCourse) return std::nullopt;
  // Held by one pointer, which the line's function keeps without a heap
  // block of its own: the chart's content, a thousand legs, is copied whole
  // at every plan.
  struct Held {
    PassageLeg leg;
    PassageMethod method;
  };
  auto held = std::make_shared<const Held>(Held{leg, method});
  return PathLine::Along([held](long double t) { return LegPointAt(held->leg, held->method, t); }, leg.distanceM,
                         leg.track != LegTrack::GreatCircle);
}

std::vector<std::vector<Spot>> LegLonLatParts(const PassageLeg& leg, PassageMethod method) {
  if (leg.failure != Outcome::Ok) return {};
  if (!leg.hasCourse) return {{leg.from, leg.to}};
  return LonLatParts(*LegPathLine(leg, method), PassageFileToleranceM);
}

}  // namespace brenvik
