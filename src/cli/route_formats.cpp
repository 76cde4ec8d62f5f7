#include "cli/route_formats.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "chart/drawing.hpp"
#include "cli/route_walk.hpp"
#include "formats/geojson.hpp"
#include "formats/route_export.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/position.hpp"
#include "geodesy/rhumb.hpp"

namespace brenvik::cli {
namespace {

Spot NormalizedSpot(Spot p) { return NormalizedPosition(p.latDeg, p.lonDeg); }

// The route as it runs from its start, by its method, `lengthM` long: the
// ellipsoid's geodesic (Vincenty's steps lie on it), its rhumb line, or the
// sphere's rhumb line.
PathLine RouteLine(const RoutePlan& plan, NavMode mode, long double lengthM) {
  const Spot start{ToDegrees(plan.start.lat), ToDegrees(plan.start.lon)};
  const long double bearingDeg = ToDegrees(plan.start.bearing);
  if (mode == NavMode::GreatCircle || mode == NavMode::ExactGeodesic)
    return PathLine::GeodesicFrom(start, bearingDeg, lengthM);
  if (mode == NavMode::ExactRhumb) return PathLine::RhumbFrom(start, bearingDeg, lengthM);
  return PathLine::Along(
      [plan, lengthM](long double t) -> std::optional<Spot> {
        const GeoPoint p = RhumbDestination(plan.start.lat, plan.start.lon, plan.start.bearing, t * lengthM);
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon) || std::fabs(p.lat) > Pi / 2) return std::nullopt;
        return Spot{ToDegrees(p.lat), ToDegrees(p.lon)};
      },
      lengthM, true);
}

}  // namespace

// The refusal of a line that the file's bound of points cannot hold within
// the tolerance asked for: a line that broke it would be a wrong line.
Status TooFineFor(long double toleranceM) {
  return Status::Refused("the line needs more points than a record may hold to keep within " +
                         FormatFixedNoMinusZero(toleranceM, 3, '.') + " m; give a larger --tolerance");
}

// GeoJSON: the line of an inverse record by its method, a route by its
// method as far as its steps go, each densified to the tolerance and cut at
// the antimeridian where the line itself crosses it (one densifier with the
// window's chart); the route's steps as points.
Status AnswerGeoJson(const ParsedRecord& r, std::uint64_t lineNumber, const Options& o, std::string& out) {
  const auto number = [](const std::string& text) { return GeoJsonValue{text, true}; };
  GeoJsonProperties properties = {{"line", number(std::to_string(lineNumber))}, {"method", {o.methodName, false}}};
  const auto failed = [&](const Status& status) {
    properties.emplace_back("status", GeoJsonValue{std::string(status.Text()), false});
    AppendGeoJsonLine(out, false, {}, properties);
    return status;
  };
  if (!r.status.Ok()) return failed(r.status);
  const Spot a{r.values[0], r.values[1]};
  if (o.command == Command::Inverse) {
    const InverseAnswer answer = SolveInverse(o.inverseMethod, r.values[0], r.values[1], r.values[2], r.values[3],
                                              Unit::Metres, {o.factors}, o.figure);
    if (answer.outcome != Outcome::Ok) return failed(Status::Of(answer.outcome, answer.meetsPole));
    // The path each method means: the sphere's great circle or rhumb line, or the ellipsoid's.
    const InverseMethod m = o.inverseMethod;
    const Earth earth = m == InverseMethod::Sphere || m == InverseMethod::Rhumb ? Earth::Sphere : Earth::Ellipsoid;
    const Track track = m == InverseMethod::Rhumb || m == InverseMethod::ExactRhumb ? Track::Rhumb : Track::GreatCircle;
    const Spot b{r.values[2], r.values[3]};
    const PathLine line = PathLine::Along(
        [earth, track, a, b](long double t) -> std::optional<Spot> {
          const PointOnLine p = PointAtFraction(earth, track, a, b, t);
          if (p.failure != Outcome::Ok) return std::nullopt;
          return p.point;
        },
        answer.distance, track == Track::Rhumb);
    const std::optional<std::vector<std::vector<Spot>>> parts = LonLatPartsKept(line, o.toleranceM);
    if (!parts) return failed(TooFineFor(o.toleranceM));
    properties.emplace_back("distance_m", number(FormatFixedNoMinusZero(answer.distance, 6, '.')));
    properties.emplace_back("status", GeoJsonValue{std::string(r.status.Text()), false});
    AppendGeoJsonLine(out, false, *parts, properties);
    return r.status;
  }
  // A route: its steps, computed as the rows are.
  std::vector<std::pair<Spot, std::int32_t>> steps;
  long double reachedM = 0.0L;  // along the route to its last step answered
  Status status = WalkRoute(r, o, [&](const RouteStep& step, const Status& stepStatus) {
    if (!stepStatus.Ok()) return;
    steps.emplace_back(Spot{ToDegrees(step.lat), ToDegrees(step.lon)}, step.index);
    reachedM = std::max(reachedM, step.distanceM);
  });
  const RoutePlan plan = PlanRoute(r.values[0], r.values[1], r.values[2], r.values[3], o.unit, CheckedRoutes);
  std::vector<std::vector<Spot>> parts;
  if (plan.outcome == Outcome::Ok && reachedM > 0.0L) {
    std::optional<std::vector<std::vector<Spot>>> kept =
        LonLatPartsKept(RouteLine(plan, o.directMode, reachedM), o.toleranceM);
    if (!kept) return failed(TooFineFor(o.toleranceM));
    parts = std::move(*kept);
  }
  properties.emplace_back("distance_m", number(FormatFixedNoMinusZero(EndPointMetres(r.values[3], o.unit), 6, '.')));
  properties.emplace_back("status", GeoJsonValue{std::string(status.Text()), false});
  AppendGeoJsonLine(out, false, parts, properties);
  for (const auto& [p, index] : steps) {
    AppendGeoJsonPoint(out, false, NormalizedSpot(p),
                       {{"line", number(std::to_string(lineNumber))}, {"step", number(std::to_string(index))}});
  }
  return status;
}

// GPX: a route a record, its steps the route's points; a route with steps
// left out says how many in its description.
Status AnswerGpx(const ParsedRecord& r, std::uint64_t lineNumber, const Options& o, std::string& out,
                 const Flush& flush) {
  GpxWriter gpx{GpxFragment{}};
  if (!r.status.Ok()) {
    gpx.BeginRoute("Line " + std::to_string(lineNumber), r.status.Text());
    gpx.EndRoute();
    out += gpx.Take();
    return r.status;
  }
  RouteRecord record{o.directMode, o.unit, r.values[3], r.values[0], r.values[1], r.values[2], {}};
  // A route with points left out says so in its description, which GPX puts
  // before the points: the route is walked once first to learn it.
  std::int64_t leftOut = 0, firstLeftOut = -1;
  Status firstFailure;
  WalkRoute(r, o, [&](const RouteStep& step, const Status& stepStatus) {
    if (stepStatus.Ok()) return;
    if (leftOut++ == 0) {
      firstLeftOut = step.index;
      firstFailure = stepStatus;
    }
  });
  std::string description = r.status.Text() == "ok" ? "" : std::string(r.status.Text());
  if (leftOut > 0) {
    description += (description.empty() ? "" : "; ") + std::string("Incomplete: ") + std::to_string(leftOut) + " of " +
                   std::to_string(o.steps + 1) + " points left out, from step " + std::to_string(firstLeftOut) + ": " +
                   std::string(firstFailure.Text());
  }
  std::size_t point = 0;
  gpx.BeginRoute(RouteName(record), description);
  // A route of one step is still its start and its end.
  if (o.steps == 1) gpx.AddPoint(r.values[0], r.values[1], WaypointName(point++));
  Status status = WalkRoute(r, o, [&](const RouteStep& step, const Status& stepStatus) {
    if (stepStatus.Ok()) gpx.AddPoint(ToDegrees(step.lat), ToDegrees(step.lon), WaypointName(point));
    ++point;
    if (point % 4096 == 0) {
      out += gpx.Take();
      if (flush && out.size() >= FlushBytes) flush(out);
    }
  });
  gpx.EndRoute();
  out += gpx.Take();
  return status;
}

std::string GpxHead() {
  GpxWriter gpx("Brenvik", std::time(nullptr));
  return gpx.Take();
}

std::string GpxTail() { return "</gpx>\n"; }

}  // namespace brenvik::cli
