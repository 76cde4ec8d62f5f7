/*
 * Builds a GeoJSON document from the chart's content, layer by layer, as one string. The point and
 * line helpers skip absent optionals and pass the rest to the appenders of geojson.cpp, and the
 * passage's legs and points go there directly. They all share one flag, first, which must be
 * cleared after a feature is written so that the next one gets its separating comma.
 */
#include "formats/chart_geojson.hpp"

#include <cmath>

#include "angles/fixed_text.hpp"
#include "formats/geojson.hpp"

namespace brenvik {
namespace {

GeoJsonValue Text(std::string text) { return {std::move(text), false}; }
GeoJsonValue Number(long double value) { return {FormatFixed(value, 3, '.'), true}; }

}  // namespace

std::string ChartGeoJson(const ChartContent& content, ChartLayers layers) {
  std::string out = GeoJsonHead();
  bool first = true;
  const auto point = [&](const std::optional<Spot>& p, const char* name) {
    if (!p) return;
    AppendGeoJsonPoint(out, first, *p, {{"name", Text(name)}});
    first = false;
  };
  const auto line = [&](const std::optional<PathLine>& l, const char* name, const char* method) {
    if (!l) return;
    AppendGeoJsonLine(out, first, LonLatParts(*l),
                      {{"name", Text(name)}, {"method", Text(method)}, {"distance_m", Number(l->LengthM())}});
    first = false;
  };
  // The two locations serve both curves, so they are written once when either layer is on.
  if (layers.greatCircle || layers.rhumb) {
    point(content.point1, "Location #1");
    point(content.point2, "Location #2");
  }
  if (layers.greatCircle) line(content.greatCircle, "Great circle", "geodesic");
  if (layers.rhumb) line(content.rhumb, "Rhumb line", "rhumb");
  if (layers.route) {
    // The route is tested here because this argument is evaluated before the helper's own check
    // for an absent line.
    line(content.route, "Route", content.route && content.route->IsRhumb() ? "rhumb" : "geodesic");
    point(content.start, "Start");
    point(content.end, "End");
    // Starts at index 1, so the first entry gets no "Step 0"; an empty list runs no pass.
    for (std::size_t i = 1; i < content.steps.size(); ++i)
      point(content.steps[i], ("Step " + std::to_string(i)).c_str());
  }
  if (layers.passage && content.passage) {
    for (const PathLine& leg : content.passage->legs) {
      AppendGeoJsonLine(out, first, LonLatParts(leg),
                        {{"name", Text("Passage leg")},
                         {"method", Text(leg.IsRhumb() ? "rhumb" : "geodesic")},
                         {"distance_m", Number(leg.LengthM())}});
      first = false;
    }
    for (const Waypoint& w : content.passage->points) {
      AppendGeoJsonPoint(out, first, {w.latDeg, w.lonDeg}, {{"name", Text(w.name)}, {"layer", Text("Passage")}});
      first = false;
    }
  }
  return out + GeoJsonTail();
}

}  // namespace brenvik
