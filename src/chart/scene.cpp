#include "chart/scene.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/fixed_text.hpp"
#include "angles/input_field.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/outcome.hpp"
#include "geodesy/route.hpp"

namespace brenvik {
namespace {

// Reads one angle text; on failure adds its message, after `prefix` and the box's name.
std::optional<long double> ReadAngle(const std::string& text, InputField field, char separator,
                                     const std::string& prefix, std::vector<std::string>& messages) {
  const AngleParse parsed = ParseAngleText(text, separator);
  const std::string name = prefix + std::string(FieldName(field)) + ": ";
  if (parsed.ok && !std::isfinite(parsed.degrees)) {
    messages.push_back(name + "Floating point overflow");
    return std::nullopt;
  }
  if (!parsed.ok) {
    messages.push_back(name + Cp1252ToUtf8(parsed.message));
    return std::nullopt;
  }
  const bool latitude = field == InputField::Latitude1 || field == InputField::Latitude2;
  if (latitude && std::fabs(parsed.degrees) > 90.0L) {
    messages.push_back(name + "beyond \u00B190\u00B0, not drawn");
    return std::nullopt;
  }
  return parsed.degrees;
}

std::optional<Spot> ReadPoint(const std::string& lat, const std::string& lon, InputField latField, InputField lonField,
                              char separator, const std::string& prefix, std::vector<std::string>& messages) {
  const auto latDeg = ReadAngle(lat, latField, separator, prefix, messages);
  const auto lonDeg = ReadAngle(lon, lonField, separator, prefix, messages);
  if (!latDeg || !lonDeg) return std::nullopt;
  return Spot{*latDeg, std::remainder(*lonDeg, 360.0L)};
}

// The points as the chart's description names them: "40°40´11´´ N 73°56´38´´ W".
std::string Compact(long double degrees, char positive, char negative) {
  std::string text = FormatDegMinSecText(degrees, 0, positive, negative);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A blank after ° or after the minutes' single ´ goes; the one before the letter stays.
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') continue;
    out += text[i];
  }
  return out;
}

std::string CompactPosition(Spot p) { return Compact(p.latDeg, 'N', 'S') + " " + Compact(p.lonDeg, 'E', 'W'); }

std::string Lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

ChartContent ReadChart(const ChartTexts& texts) {
  ChartContent content;
  const char sep = texts.decimalSeparator;
  content.point1 =
      ReadPoint(texts.lat1, texts.lon1, InputField::Latitude1, InputField::Longitude1, sep, "", content.messages);
  content.point2 =
      ReadPoint(texts.lat2, texts.lon2, InputField::Latitude2, InputField::Longitude2, sep, "", content.messages);
  if (content.point1 && content.point2) {
    content.greatCircle = PathLine::GeodesicBetween(*content.point1, *content.point2);
    content.rhumb = PathLine::RhumbBetween(*content.point1, *content.point2);
  }
  content.start = ReadPoint(texts.startLat, texts.startLon, InputField::Latitude1, InputField::Longitude1, sep,
                            "Route: ", content.messages);
  const auto bearing = ReadAngle(texts.bearing, InputField::Bearing, sep, "Route: ", content.messages);
  const auto distance = ParseDistanceText(texts.distance, sep);
  if (!distance) content.messages.push_back(std::string("Route: ") + DistanceError);
  if (content.start && bearing && distance) {
    const RoutePlan plan =
        PlanRoute(content.start->latDeg, content.start->lonDeg, *bearing, *distance, texts.routeUnit, CheckedRoutes);
    if (plan.outcome != Outcome::Ok) {
      content.messages.push_back("Route: " + std::string(OutcomeText(plan.outcome)) + ", not drawn");
    } else {
      const long double azimuth = std::remainder(*bearing, 360.0L);
      content.route = texts.routeTrack == Track::GreatCircle
                          ? PathLine::GeodesicFrom(*content.start, azimuth, plan.distanceM)
                          : PathLine::RhumbFrom(*content.start, azimuth, plan.distanceM);
      content.end = content.route->At(1.0L);
      if (content.end) content.end->lonDeg = std::remainder(content.end->lonDeg, 360.0L);
      if (!content.end) content.messages.push_back("Route: the rhumb line meets a pole there");
    }
  }
  for (const Spot& p : texts.steps)
    if (std::isfinite(p.latDeg) && std::isfinite(p.lonDeg) && std::fabs(p.latDeg) <= 90.0L)
      content.steps.push_back({p.latDeg, std::remainder(p.lonDeg, 360.0L)});
  return content;
}

Projection ProjectionFor(ProjectionKind kind, const ChartContent& content) {
  const Spot fallback = content.point1 ? *content.point1 : content.start ? *content.start : Spot{0, 0};
  switch (kind) {
    case ProjectionKind::Gnomonic:
      if (content.greatCircle) {
        if (const auto middle = content.greatCircle->At(0.5L))
          return Projection(kind, {middle->latDeg, std::remainder(middle->lonDeg, 360.0L)});
      }
      return Projection(kind, fallback);
    case ProjectionKind::AzimuthalEquidistant: return Projection(kind, fallback);
    case ProjectionKind::PolarNorth: return Projection(kind, {90, 0});
    case ProjectionKind::PolarSouth: return Projection(kind, {-90, 0});
    case ProjectionKind::Mercator:
    case ProjectionKind::PlateCarree: return Projection(kind, {0, 0});
  }
  return Projection(kind, {0, 0});
}

std::string ProjectionName(ProjectionKind kind) {
  switch (kind) {
    case ProjectionKind::Mercator: return "Mercator";
    case ProjectionKind::Gnomonic: return "Gnomonic";
    case ProjectionKind::AzimuthalEquidistant: return "Azimuthal equidistant";
    case ProjectionKind::PolarNorth: return "Polar stereographic, north";
    case ProjectionKind::PolarSouth: return "Polar stereographic, south";
    case ProjectionKind::PlateCarree: return "Plate carr\u00E9e";
  }
  return {};
}

MapBox FitBox(const Projection& projection, const ChartContent& content) {
  std::vector<MapLine> drawn;
  // Coarsely: some kilometres are nothing beside the margin.
  for (const auto& line : {content.greatCircle, content.rhumb, content.route})
    if (line)
      for (MapLine& part : ProjectLine(projection, *line, 2000.0L, 4096)) drawn.push_back(std::move(part));
  MapLine points;
  for (const auto& p : {content.point1, content.point2, content.start, content.end})
    if (p && projection.Draws(*p))
      if (const auto xy = projection.Forward(*p)) points.push_back(*xy);
  drawn.push_back(points);
  MapBox box = BoxOf(drawn);
  if (!std::isfinite(box.west)) return {};
  // A single point, or points on one line: some room around them.
  const long double least = 2.0e5L;
  if (box.east - box.west < least) box.west -= least / 2, box.east += least / 2;
  if (box.north - box.south < least) box.south -= least / 2, box.north += least / 2;
  return box;
}

std::string LengthText(long double metres, Unit unit, char decimalSeparator) {
  return FormatFixed(metres / MetresPerUnit(unit), 3, decimalSeparator) + " " + std::string(InfoOf(unit).name);
}

std::string DescribeChart(ProjectionKind kind, const ChartContent& content, Unit unit, char decimalSeparator) {
  std::string text = ProjectionName(kind) + " chart";
  if (content.greatCircle && content.rhumb && content.point1 && content.point2) {
    const auto length = [&](const PathLine& line) {
      return FormatFixed(line.LengthM() / MetresPerUnit(unit), 3, decimalSeparator) + " " +
             Lowercase(InfoOf(unit).name);
    };
    text += ": great circle " + length(*content.greatCircle) + " and rhumb line " + length(*content.rhumb) + " from " +
            CompactPosition(*content.point1) + " to " + CompactPosition(*content.point2);
  }
  if (content.route && content.start && content.end)
    text += (text.find(':') == std::string::npos ? ": route from " : "; route from ") +
            CompactPosition(*content.start) + " to " + CompactPosition(*content.end);
  if (!content.messages.empty()) text += "; " + MessagesText(content);
  return text;
}

std::string MessagesText(const ChartContent& content) {
  std::string text;
  for (const std::string& message : content.messages) text += (text.empty() ? "" : "; ") + message;
  return text;
}

std::optional<Spot> PointAt(const Projection& projection, const ChartView& view, ScreenXY at) {
  const auto p = projection.Reverse(view.ToMap(at));
  if (!p || !projection.Draws(*p)) return std::nullopt;
  return p;
}

std::string PointerText(const Projection& projection, const ChartView& view, ScreenXY at, const ChartContent& content,
                        Unit unit, char decimalSeparator) {
  const auto p = PointAt(projection, view, at);
  if (!p) return "Off the map";
  std::string text = FormatDegMinSecText(p->latDeg, 0, 'N', 'S') + "  " + FormatDegMinSecText(p->lonDeg, 0, 'E', 'W');
  if (content.point1) {
    const ExactLine line = ExactGeodesic(content.point1->latDeg, content.point1->lonDeg, p->latDeg, p->lonDeg);
    const long double bearing = line.initialAzimuthDeg < 0 ? line.initialAzimuthDeg + 360.0L : line.initialAzimuthDeg;
    text += "  \u2014  " + LengthText(line.distanceM, unit, decimalSeparator) + " from point 1, bearing " +
            FormatBearing(bearing, 1, decimalSeparator) + "\u00B0";
  }
  return text;
}

PositionTexts PositionBoxTexts(Spot p) {
  // Inside a number the angle boxes read only "." as the decimal point, whatever the locale.
  return {FormatDegMinSecText(p.latDeg, 2, 'N', 'S'),
          FormatDegMinSecText(std::remainder(p.lonDeg, 360.0L), 2, 'E', 'W')};
}

std::optional<ScaleBar> ChooseScaleBar(const Projection& projection, const ChartView& view, Unit unit) {
  const long double y = view.HeightPx() / 2.0L, x = view.WidthPx() / 2.0L;
  const auto a = PointAt(projection, view, {x - 50, y});
  const auto b = PointAt(projection, view, {x + 50, y});
  if (!a || !b) return std::nullopt;
  const long double metresPerPx = ExactGeodesic(a->latDeg, a->lonDeg, b->latDeg, b->lonDeg).distanceM / 100.0L;
  if (!(metresPerPx > 0.0L) || !std::isfinite(metresPerPx)) return std::nullopt;
  // The roundest length of at most 150 pixels: 1, 2 or 5 times a power of ten.
  const long double most = 150.0L * metresPerPx / MetresPerUnit(unit);
  const long double power = std::pow(10.0L, std::floor(std::log10(most)));
  long double length = power;
  for (const long double step : {2.0L, 5.0L})
    if (step * power <= most) length = step * power;
  const std::string figure = length >= 1.0L ? FormatFixed(length, 0, '.') : FormatSignificant(length, 1, '.');
  return ScaleBar{length * MetresPerUnit(unit) / metresPerPx, figure + " " + std::string(InfoOf(unit).shortName)};
}

long double GraticuleStepFor(const ChartView& view) {
  const MapBox visible = view.Visible();
  // About 100° of the equator across: 30°, else 10°.
  return std::max(visible.east - visible.west, visible.north - visible.south) > 1.1e7L ? 30.0L : 10.0L;
}

}  // namespace brenvik
