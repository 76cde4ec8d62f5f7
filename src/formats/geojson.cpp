/*
 * Appends GeoJSON text piece by piece to a caller's string. A feature is made in three moves that
 * must keep their order: Begin opens the object up to its geometry, the geometry's value follows,
 * and Properties closes the feature. The head, the features and the tail joined in that order form
 * a whole document.
 */
#include "formats/geojson.hpp"

#include "angles/fixed_text.hpp"
#include "formats/json_text.hpp"

namespace brenvik {
namespace {

void Position(std::string& out, Spot p) {
  out += '[';
  out += FormatFixedNoMinusZero(p.lonDeg, 9, '.');
  out += ',';
  out += FormatFixedNoMinusZero(p.latDeg, 9, '.');
  out += ']';
}

void Line(std::string& out, const std::vector<Spot>& points) {
  out += '[';
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ',';
    Position(out, points[i]);
  }
  out += ']';
}

void Begin(std::string& out, bool first) {
  if (!first) out += ",\n";
  out += R"({"type":"Feature","geometry":)";
}

void Properties(std::string& out, const GeoJsonProperties& properties) {
  out += R"(,"properties":{)";
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, properties[i].first);
    out += ':';
    // A number's text goes out unquoted and unchecked, so the caller must supply valid JSON:
    // "12.500" works, while "nan" would spoil the document.
    if (properties[i].second.number)
      out += properties[i].second.text;
    else
      AppendJsonString(out, properties[i].second.text);
  }
  // The first brace closes the properties, the second the feature that Begin opened.
  out += "}}";
}

}  // namespace

std::string GeoJsonHead() { return "{\"type\":\"FeatureCollection\",\"features\":[\n"; }
std::string GeoJsonTail() { return "\n]}\n"; }

void AppendGeoJsonLine(std::string& out, bool first, const std::vector<std::vector<Spot>>& parts,
                       const GeoJsonProperties& properties) {
  Begin(out, first);
  std::size_t drawn = 0;
  // A LineString needs two positions, so shorter parts do not count: parts of 5, 1 and 3 points
  // give 2 and become a MultiLineString.
  for (const auto& part : parts) drawn += part.size() >= 2 ? 1 : 0;
  if (drawn == 0) {
    out += "null";
  } else if (drawn == 1) {
    out += R"({"type":"LineString","coordinates":)";
    // The one part drawn need not be the first, as with parts of 1 and 4 points.
    for (const auto& part : parts)
      if (part.size() >= 2) Line(out, part);
    out += '}';
  } else {
    out += R"({"type":"MultiLineString","coordinates":[)";
    bool firstPart = true;
    for (const auto& part : parts) {
      if (part.size() < 2) continue;
      if (!firstPart) out += ',';
      firstPart = false;
      Line(out, part);
    }
    out += "]}";
  }
  Properties(out, properties);
}

void AppendGeoJsonPoint(std::string& out, bool first, Spot point, const GeoJsonProperties& properties) {
  Begin(out, first);
  out += R"({"type":"Point","coordinates":)";
  Position(out, point);
  out += '}';
  Properties(out, properties);
}

}  // namespace brenvik
