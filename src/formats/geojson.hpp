// GeoJSON (RFC 7946) of the lines and points the program computes: one
// FeatureCollection, features appended as they come. Positions are
// longitude first, in degrees, with nine decimals; lines cut at the
// antimeridian are MultiLineStrings.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geodesy/spot.hpp"

namespace brenvik {

// A feature's property: a string, or a number written as its text.
struct GeoJsonValue {
  std::string text;
  bool number = false;
};
using GeoJsonProperties = std::vector<std::pair<std::string, GeoJsonValue>>;

// The document's text before its first feature and after its last.
std::string GeoJsonHead();
std::string GeoJsonTail();

// Each appends one Feature to `out`, preceded by ",\n" unless `first`.
// A line of no parts, and a feature without geometry, have a null geometry.
void AppendGeoJsonLine(std::string& out, bool first, const std::vector<std::vector<Spot>>& parts,
                       const GeoJsonProperties& properties);
void AppendGeoJsonPoint(std::string& out, bool first, Spot point, const GeoJsonProperties& properties);

}  // namespace brenvik
