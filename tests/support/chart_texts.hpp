// The chart's texts as the window starts: the first tab's New York and
// Zurich, and the second tab's start, bearing and distance.
#pragma once

#include "chart/scene.hpp"

namespace brenvik::test {

inline ChartTexts WindowDefaults() {
  ChartTexts t;
  t.lat1 = "40:40:11N", t.lon1 = "73:56:38W", t.lat2 = "47:22:00N", t.lon2 = "8:32 :00E";
  t.startLat = "40:40:1", t.startLon = "73:56:38W", t.bearing = "53.3267", t.distance = "3937.945";
  return t;
}

}  // namespace brenvik::test
