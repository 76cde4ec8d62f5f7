#include "formats/chart_geojson.hpp"

#include <cmath>

#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "formats/geojson.hpp"
#include "geodesy/constants.hpp"

namespace brenvik {
namespace {

// The line in degrees, as the chart draws it: plate carrée centred on the
// prime meridian is longitude and latitude scaled, and its seam is the
// antimeridian, where the parts share their latitude.
std::vector<std::vector<Spot>> InDegrees(const PathLine& line) {
  const Projection plain(ProjectionKind::PlateCarree, {0, 0});
  const long double metresPerDegree = VincentyMajorAxisM * ToRadians(1.0L);
  std::vector<std::vector<Spot>> parts;
  for (const MapLine& part : ProjectLine(plain, line, 1e-6L * metresPerDegree)) {
    parts.emplace_back();
    for (const MapXY& p : part) parts.back().push_back({p.y / metresPerDegree, p.x / metresPerDegree});
  }
  return parts;
}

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
    AppendGeoJsonLine(out, first, InDegrees(*l),
                      {{"name", Text(name)}, {"method", Text(method)}, {"distance_m", Number(l->LengthM())}});
    first = false;
  };
  if (layers.greatCircle || layers.rhumb) {
    point(content.point1, "Location #1");
    point(content.point2, "Location #2");
  }
  if (layers.greatCircle) line(content.greatCircle, "Great circle", "geodesic");
  if (layers.rhumb) line(content.rhumb, "Rhumb line", "rhumb");
  if (layers.route) {
    line(content.route, "Route", content.route && content.route->IsRhumb() ? "rhumb" : "geodesic");
    point(content.start, "Start");
    point(content.end, "End");
    for (std::size_t i = 1; i < content.steps.size(); ++i)
      point(content.steps[i], ("Step " + std::to_string(i)).c_str());
  }
  return out + GeoJsonTail();
}

}  // namespace brenvik
