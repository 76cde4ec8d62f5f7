// The chart's layers as GeoJSON (RFC 7946): the great circle, the rhumb
// line and the route as they are drawn, in longitude and latitude, cut at
// the antimeridian; the points and the route's steps as Points; the
// passage's legs as drawn and its turning points. Each
// feature has a name, and the lines their method and length in metres.
#pragma once

#include <string>

#include "chart/scene.hpp"

namespace brenvik {

std::string ChartGeoJson(const ChartContent& content, ChartLayers layers);

}  // namespace brenvik
