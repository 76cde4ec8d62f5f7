#include "chart/scene.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "angles/angle_range.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/field_reading.hpp"
#include "angles/fixed_text.hpp"
#include "angles/input_field.hpp"
#include "chart/passage_line.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/outcome.hpp"
#include "geodesy/route.hpp"

namespace brenvik {
namespace {

// The largest longitude the chart draws, in degrees: long doubles this large
// lie 6e-8° apart, so the fold of one is the fold of the number written.
constexpr long double MostLongitudeDeg = 1.0e12L;

// Reads one angle text (Windows-1252) as the window reads it; on failure
// adds its message, after `prefix` and the box's name.
std::optional<long double> ReadAngle(const std::string& text, InputField field, char separator,
                                     const std::string& prefix, std::vector<std::string>& messages) {
  const FieldRead read = ReadField(text, KindOf(field), separator, NumberReading::Window, TextCode::Cp1252);
  const std::string name = prefix + std::string(FieldName(field)) + ": ";
  if (!read.ok) {
    messages.push_back(name + read.message);
    return std::nullopt;
  }
  if (read.kind == FieldKind::Latitude && std::fabs(*read.value) > 90.0L) {
    messages.push_back(name + "beyond \u00B190\u00B0, not drawn");
    return std::nullopt;
  }
  return read.value;
}

std::optional<Spot> ReadPoint(const std::string& lat, const std::string& lon, InputField latField, InputField lonField,
                              char separator, const std::string& prefix, std::vector<std::string>& messages) {
  const auto latDeg = ReadAngle(lat, latField, separator, prefix, messages);
  const auto lonDeg = ReadAngle(lon, lonField, separator, prefix, messages);
  if (!latDeg || !lonDeg) return std::nullopt;
  // Beyond 10^12 degrees the value as read is no longer the number written
  // to a millionth of a degree, and its whole turns are not the ones written:
  // 1e30 reads as a number 2.5e10 from 10^30, which folds to 48°W, not 80°W.
  if (std::fabs(*lonDeg) > MostLongitudeDeg) {
    messages.push_back(prefix + std::string(FieldName(lonField)) +
                       ": beyond 10^12 degrees, where its whole turns are not held exactly; not drawn");
    return std::nullopt;
  }
  const Spot p{*latDeg, LongitudeDeg(*lonDeg)};
  // Whole turns are dropped, as the first tab's answers drop them; beyond a
  // turn or so that is worth a word (1e6° lies at 80° W).
  if (std::fabs(*lonDeg) > 360.0L)
    messages.push_back(prefix + std::string(FieldName(lonField)) + ": beyond a turn, drawn at " +
                       FormatDegMinSecText(p.lonDeg, 0, 'E', 'W'));
  return p;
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

ChartPassage PassageOnChart(const Passage& passage, PassageMethod method, PassageLineCache* cache) {
  ChartPassage drawn;
  PassageLineCache next;
  for (const PassageLeg& leg : passage.legs) {
    if (leg.failure != Outcome::Ok) continue;
    drawn.lengthM += leg.distanceM;
    // Each leg along its true track, densified by the chart as it projects
    // it (a leg of no length draws nothing: its waypoint's dot is there).
    std::optional<PathLine> line = LegPathLine(leg, method);
    if (!line) continue;
    const PassageLineCache::Key key{method,        leg.track,     leg.from.latDeg, leg.from.lonDeg,
                                    leg.to.latDeg, leg.to.lonDeg, leg.distanceM,   leg.initialCourseDeg};
    std::shared_ptr<const std::vector<Spot>> ends;  // the leg's points at every quarter of its way
    if (cache != nullptr)
      if (const auto known = cache->lines.find(key); known != cache->lines.end()) ends = known->second;
    if (!ends) {
      // A few points of the leg, where it bends most, for framing the
      // chart: worked once a leg, not at every plan of a thousand.
      std::vector<Spot> some;
      for (int i = 0; i <= 4; ++i)
        if (const auto p = line->At(i / 4.0L)) some.push_back(*p);
      ends = std::make_shared<const std::vector<Spot>>(std::move(some));
    }
    if (cache != nullptr) next.lines.emplace(key, ends);
    drawn.legPoints.push_back(ends);
    drawn.legs.push_back(std::move(*line));
  }
  drawn.points = PassagePoints(passage);
  // A failed leg's waypoint beyond a pole, or one whose text did not read
  // (no number), is no point of the chart nor of its GeoJSON.
  std::erase_if(drawn.points,
                [](const Waypoint& w) { return !(std::isfinite(w.lonDeg) && std::fabs(w.latDeg) <= 90.0L); });
  if (cache != nullptr) *cache = std::move(next);
  return drawn;
}

ChartContent ReadChart(const ChartTexts& texts) {
  ChartContent content;
  content.passage = texts.passage;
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
  const FieldRead distanceRead =
      ReadField(texts.distance, FieldKind::Distance, sep, NumberReading::Window, TextCode::Cp1252);
  const std::optional<long double> distance = distanceRead.value;
  if (!distance) content.messages.push_back("Route: " + distanceRead.message);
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
      if (content.end) content.end->lonDeg = LongitudeDeg(content.end->lonDeg);
      if (!content.end)
        content.messages.push_back("Route: " + std::string(OutcomeText(Outcome::RhumbMeetsPole)) + " there");
    }
  }
  // The last run's steps belong to its route: none when the route is not drawn.
  if (content.route)
    for (const Spot& p : texts.steps)
      if (std::isfinite(p.latDeg) && std::isfinite(p.lonDeg) && std::fabs(p.latDeg) <= 90.0L)
        content.steps.push_back({p.latDeg, LongitudeDeg(p.lonDeg)});
  return content;
}

namespace {

// The shown lines and points, for centring and fitting.
std::vector<const PathLine*> ShownLines(const ChartContent& content, ChartLayers layers) {
  std::vector<const PathLine*> lines;
  if (layers.greatCircle && content.greatCircle) lines.push_back(&*content.greatCircle);
  if (layers.rhumb && content.rhumb) lines.push_back(&*content.rhumb);
  if (layers.route && content.route) lines.push_back(&*content.route);
  return lines;
}

std::vector<Spot> ShownPoints(const ChartContent& content, ChartLayers layers) {
  std::vector<Spot> points;
  const auto add = [&](const std::optional<Spot>& p) {
    if (p) points.push_back(*p);
  };
  if (layers.greatCircle || layers.rhumb) add(content.point1), add(content.point2);
  if (layers.route) add(content.start), add(content.end);
  if (layers.passage && content.passage)
    for (const Waypoint& w : content.passage->points) points.push_back({w.latDeg, w.lonDeg});
  return points;
}

// The whole degree amid the longitudes of the shown lines and points: the
// middle of the shortest arc of the equator that holds them all.
long double MiddleLongitude(const ChartContent& content, ChartLayers layers) {
  std::vector<long double> lons;
  for (const Spot& p : ShownPoints(content, layers)) lons.push_back(LongitudeDeg(p.lonDeg));
  for (const PathLine* line : ShownLines(content, layers))
    for (int i = 0; i <= 128; ++i)
      if (const auto p = line->At(i / 128.0L); p && std::fabs(p->latDeg) < 89.9L)
        lons.push_back(LongitudeDeg(p->lonDeg));
  if (lons.empty()) return 0.0L;
  std::sort(lons.begin(), lons.end());
  // The widest gap between neighbours (round the back too): the arc is the rest.
  long double widest = lons.front() + 360.0L - lons.back(), after = lons.front();
  for (std::size_t i = 1; i < lons.size(); ++i)
    if (lons[i] - lons[i - 1] > widest) widest = lons[i] - lons[i - 1], after = lons[i];
  return LongitudeDeg(std::round(after + (360.0L - widest) / 2.0L));
}

}  // namespace

Projection ProjectionFor(ProjectionKind kind, const ChartContent& content, ChartLayers layers) {
  const bool pair = layers.greatCircle || layers.rhumb;
  const std::optional<Spot> first = pair && content.point1 ? content.point1
                                    : layers.route         ? content.start
                                                           : std::nullopt;
  const Spot fallback = first ? *first : content.point1 ? *content.point1 : content.start ? *content.start : Spot{0, 0};
  switch (kind) {
    case ProjectionKind::Gnomonic: {
      const std::optional<PathLine>& line = pair && content.greatCircle ? content.greatCircle
                                            : layers.route              ? content.route
                                                                        : content.greatCircle;
      if (line)
        if (const auto middle = line->At(0.5L)) return Projection(kind, {middle->latDeg, LongitudeDeg(middle->lonDeg)});
      return Projection(kind, fallback);
    }
    case ProjectionKind::AzimuthalEquidistant: return Projection(kind, fallback);
    case ProjectionKind::PolarNorth: return Projection(kind, {90, 0});
    case ProjectionKind::PolarSouth: return Projection(kind, {-90, 0});
    case ProjectionKind::Mercator:
    case ProjectionKind::PlateCarree: return Projection(kind, {0, MiddleLongitude(content, layers)});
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

MapBox FitBox(const Projection& projection, const ChartContent& content, ChartLayers layers) {
  std::vector<MapLine> drawn;
  // Coarsely: some kilometres are nothing beside the margin.
  for (const PathLine* line : ShownLines(content, layers))
    for (MapLine& part : ProjectLine(projection, *line, 2000.0L, 4096)) drawn.push_back(std::move(part));
  MapLine points;
  for (const Spot& p : ShownPoints(content, layers))
    if (projection.Draws(p))
      if (const auto xy = projection.Forward(p)) points.push_back(*xy);
  // A passage's legs by a few points each, where they bend most: a
  // thousand legs drawn whole only to frame them took longer than the plan.
  if (layers.passage && content.passage)
    for (const auto& some : content.passage->legPoints)
      for (const Spot& p : *some)
        if (projection.Draws(p))
          if (const auto xy = projection.Forward(p)) points.push_back(*xy);
  drawn.push_back(points);
  MapBox box = BoxOf(drawn);
  if (!std::isfinite(box.west)) return {};
  // A single point, or points on one line: some room around them.
  const long double least = 2.0e5L;
  if (box.east - box.west < least) box.west -= least / 2, box.east += least / 2;
  if (box.north - box.south < least) box.south -= least / 2, box.north += least / 2;
  return box;
}

std::vector<std::string> UnshownMessages(const Projection& projection, const ChartContent& content,
                                         ChartLayers layers) {
  std::vector<std::string> messages;
  // "the Mercator chart", "the polar stereographic, south chart"
  std::string chart = ProjectionName(projection.Kind());
  if (projection.Kind() != ProjectionKind::Mercator) chart = Lowercase(chart);
  const std::string beyond = projection.Kind() == ProjectionKind::Gnomonic
                                 ? " lies beyond the gnomonic chart's reach of 75\u00B0 from its centre"
                                 : " lies beyond what the " + chart + " chart shows";
  const bool azimuthal = projection.Kind() == ProjectionKind::AzimuthalEquidistant;
  const std::string band = FormatFixed(projection.RimBandM() / 1000.0L, 0, '.') + " km";
  const auto point = [&](const std::optional<Spot>& p, const char* name) {
    if (!p || projection.Draws(*p)) return;
    if (!azimuthal) {
      messages.push_back(name + beyond);
      return;
    }
    // The azimuthal chart's rim is the antipode of its centre, the whole
    // circle of it: a mark at one place on it would be a place chosen at random.
    const Spot c = projection.Centre();
    const long double fromCentreM = ExactGeodesic(c.latDeg, c.lonDeg, p->latDeg, p->lonDeg).distanceM;
    messages.push_back(std::string(name) +
                       (fromCentreM >= projection.ReachM() - 1.0L
                            ? " lies at the antipode of the chart's centre: the whole rim of the azimuthal chart, "
                              "not marked"
                            : " lies within " + band +
                                  " of the antipode of the chart's centre, where the azimuthal chart folds onto "
                                  "its rim, not marked"));
  };
  if (layers.greatCircle || layers.rhumb) point(content.point1, "Point 1"), point(content.point2, "Point 2");
  if (layers.route) point(content.start, "The route's start"), point(content.end, "The route's end");
  // A line drawn in part: said too, for where it stops on the chart (a great
  // circle over the pole stops at Mercator's 85°) is not where it ends.
  const auto partly = [&](const PathLine& l) {
    constexpr int Samples = 1024;
    for (int i = 0; i <= Samples; ++i)
      if (const std::optional<Spot> p = l.At(static_cast<long double>(i) / Samples); p && !projection.Draws(*p))
        return true;
    return false;
  };
  const auto line = [&](bool shown, const std::optional<PathLine>& l, const char* name) {
    if (!shown || !l || !(l->LengthM() > 0.0L)) return;
    if (ProjectLine(projection, *l, 5000.0L, 2048).empty())
      messages.push_back(std::string(name) + " lies wholly off the " + chart + " chart");
    else if (partly(*l) && azimuthal)
      messages.push_back(std::string(name) + " is not drawn within " + band +
                         " of the antipode of the chart's centre, which the azimuthal chart spreads along its rim");
    else if (partly(*l))
      messages.push_back(std::string(name) + " runs off the " + chart + " chart in part");
  };
  line(layers.greatCircle, content.greatCircle, "The great circle");
  line(layers.rhumb, content.rhumb, "The rhumb line");
  line(layers.route, content.route, "The route");
  if (layers.passage && content.passage && !content.passage->legs.empty()) {
    bool drawn = false;
    for (const PathLine& leg : content.passage->legs)
      if (leg.LengthM() == 0.0L || !ProjectLine(projection, leg, 5000.0L, 2048).empty()) {
        drawn = true;
        break;
      }
    if (!drawn) messages.push_back("The passage lies wholly off the " + chart + " chart");
  }
  return messages;
}

std::string LengthText(long double metres, Unit unit, char decimalSeparator) {
  return FormatFixed(metres / MetresPerUnit(unit), 3, decimalSeparator) + " " + std::string(InfoOf(unit).name);
}

std::string LengthsNote(Unit unit, bool withRoute) {
  const std::string units = unit == Unit::Miles           ? "statute miles of 1609.344 m"
                            : unit == Unit::NauticalMiles ? "nautical miles of 1852 m"
                            : unit == Unit::Kilometres    ? "kilometres"
                                                          : "metres";
  return "Lengths of the exact geodesic and rhumb line on the ellipsoid of a = 6378137 m, b = 6356752.314 m, in " +
         units + (withRoute ? "; the route's is its distance as typed in the second tab, in these units" : "") +
         ". The first tab's methods keep their own factors and earths: its figures for the same line differ.";
}

std::string DescribeChart(ProjectionKind kind, const ChartContent& content, Unit unit, char decimalSeparator,
                          const std::vector<std::string>& more) {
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
  // The messages are sentences of their own ("Point 2 lies ..."): joined
  // as sentences, for "not marked; The great circle" read as a slip.
  if (!content.messages.empty()) text += ". " + MessagesText(content);
  for (const std::string& message : more) text += ". " + message;
  return text;
}

std::string MessagesText(const ChartContent& content) {
  std::string text;
  for (const std::string& message : content.messages) text += (text.empty() ? "" : ". ") + message;
  return text;
}

std::optional<Spot> PointAt(const Projection& projection, const ChartView& view, ScreenXY at) {
  MapXY xy = view.ToMap(at);
  if (projection.Cylindrical() && std::isfinite(xy.x)) {
    const long double seam = projection.SeamX();
    xy.x -= 2.0L * seam * std::floor((xy.x + seam) / (2.0L * seam));
  }
  const auto p = projection.Reverse(xy);
  if (!p || !projection.Draws(*p)) return std::nullopt;
  // Beyond the azimuthal chart's antipode the map has no point: the one
  // reversed there is drawn somewhere else.
  const auto back = projection.Forward(*p);
  if (!back || std::hypot(back->x - xy.x, back->y - xy.y) > 1.0L + 1e-9L * std::hypot(xy.x, xy.y)) return std::nullopt;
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
  return {FormatDegMinSecText(p.latDeg, 2, 'N', 'S'), FormatDegMinSecText(LongitudeDeg(p.lonDeg), 2, 'E', 'W')};
}

std::optional<ScaleBar> ChooseScaleBar(const Projection& projection, const ChartView& view, Unit unit) {
  long double metresPerPx = 1.0L / view.PixelsPerMetre();  // the azimuthal chart's, true at its centre
  long double mostPx = 150.0L;
  if (projection.Kind() != ProjectionKind::AzimuthalEquidistant) {
    // The scale at the middle, over half a pixel each way: a span of 100
    // pixels far out went round the earth, and the geodesic took the short way.
    const long double y = view.HeightPx() / 2.0L, x = view.WidthPx() / 2.0L;
    const auto a = PointAt(projection, view, {x - 0.5L, y});
    const auto b = PointAt(projection, view, {x + 0.5L, y});
    if (!a || !b) return std::nullopt;
    metresPerPx = ExactGeodesic(a->latDeg, a->lonDeg, b->latDeg, b->lonDeg).distanceM;
    // Along a parallel the scale holds the bar's whole length, up to one turn of it.
    if (projection.Cylindrical()) mostPx = std::min(mostPx, 2.0L * projection.SeamX() * view.PixelsPerMetre());
  }
  if (!(metresPerPx > 0.0L) || !std::isfinite(metresPerPx)) return std::nullopt;
  // The roundest length of at most 150 pixels: 1, 2 or 5 times a power of ten.
  const long double most = mostPx * metresPerPx / MetresPerUnit(unit);
  const long double power = std::pow(10.0L, std::floor(std::log10(most)));
  long double length = power;
  for (const long double step : {2.0L, 5.0L})
    if (step * power <= most) length = step * power;
  const std::string figure = length >= 1.0L ? FormatFixed(length, 0, '.') : FormatSignificant(length, 1, '.');
  return ScaleBar{length * MetresPerUnit(unit) / metresPerPx, figure + " " + std::string(InfoOf(unit).shortName)};
}

long double GraticuleStepFor(const ChartView& view) {
  const MapBox visible = view.Visible();
  const long double acrossDeg = std::max(visible.east - visible.west, visible.north - visible.south) / 111319.5L;
  long double step = 30.0L;
  for (const long double finer : {10.0L, 5.0L, 1.0L, 1.0L / 6.0L})
    if (acrossDeg / finer <= 8.0L) step = finer;
  return step;
}

}  // namespace brenvik
