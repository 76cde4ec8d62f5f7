#include "cli/answer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <optional>
#include <utility>

#include "angles/angle_range.hpp"
#include "angles/angle_reading.hpp"
#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/fixed_text.hpp"
#include "angles/input_field.hpp"
#include "angles/radians.hpp"
#include "chart/drawing.hpp"
#include "cli/columns.hpp"
#include "formats/geojson.hpp"
#include "formats/route_export.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/position.hpp"
#include "geodesy/rhumb.hpp"

namespace brenvik::cli {
namespace {

constexpr std::size_t FlushBytes = 1 << 20;

int DistanceDecimals(const Options& o) {
  if (o.precision >= 0) return o.precision;
  return o.unit == Unit::Metres ? 6 : 3;
}
int DegreeDecimals(const Options& o) { return o.precision >= 0 ? o.precision : 9; }

// The names of the command's inputs, "lat1, lon1, lat2, lon2".
std::string InputNames(const Options& o) {
  std::string names;
  for (const std::string_view name : ColumnsOf(o).input) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

// A reason that quotes a text, cut after 160 bytes of it.
std::string Shortened(const std::string& reason) {
  constexpr std::size_t Longest = 160;
  return reason.size() <= Longest ? reason : reason.substr(0, Longest) + "...";
}

struct ParsedRecord {
  Status status;
  std::array<long double, 8> values{};  // the command's inputs in their order
};

enum class FieldKind { Latitude, Longitude, Bearing, Distance, Speed, Label };

// What an input column holds, by its name.
FieldKind KindOf(std::string_view column) {
  if (column == "id") return FieldKind::Label;
  if (column.rfind("lat", 0) == 0) return FieldKind::Latitude;
  if (column.rfind("lon", 0) == 0) return FieldKind::Longitude;
  if (column.rfind("speed", 0) == 0) return FieldKind::Speed;
  if (column.rfind("distance", 0) == 0) return FieldKind::Distance;
  return FieldKind::Bearing;  // bearing, course
}

// The name of input i in messages: the window's box names for the window's
// two commands ("Latitude #1"), the column's name for the others ("lat3").
std::string LabelOf(const Options& o, std::size_t i, std::string_view column) {
  static constexpr InputField Inverse[] = {InputField::Latitude1, InputField::Longitude1, InputField::Latitude2,
                                           InputField::Longitude2};
  static constexpr InputField Direct[] = {InputField::Latitude1, InputField::Longitude1, InputField::Bearing};
  if (o.command == Command::Inverse) return std::string(FieldName(Inverse[i]));
  if (o.command == Command::Direct && i < 3) return std::string(FieldName(Direct[i]));
  return std::string(column);
}

// Reads the record's fields: angles through the window's parser (UTF-8
// taken to Windows-1252 as the window takes what is typed), the direct
// problem's distance and the speeds (numbers of 0 or more) strictly, or,
// with --lenient, as the window reads its boxes.
ParsedRecord ParseRecord(const std::vector<std::string>& fields, const Options& o) {
  const Columns& columns = ColumnsOf(o);
  const std::size_t count = columns.input.size();
  ParsedRecord r;
  std::array<const std::string*, 8> in{};
  if (o.inputColumns.empty()) {
    if (fields.size() != count) {
      r.status =
          Status::Refused("Expected " + std::to_string(count) + " fields, found " + std::to_string(fields.size()) +
                          (fields.size() > count ? std::string("; --columns, or a --header naming ") + InputNames(o) +
                                                       ", says which to read"
                                                 : ""));
      return r;
    }
    for (std::size_t i = 0; i < count; ++i) in[i] = &fields[i];
  } else {
    const std::size_t needed = *std::max_element(o.inputColumns.begin(), o.inputColumns.end()) + 1;
    if (fields.size() < needed) {
      r.status = Status::Refused("Expected at least " + std::to_string(needed) + " fields, found " +
                                 std::to_string(fields.size()));
      return r;
    }
    for (std::size_t i = 0; i < count; ++i) in[i] = &fields[o.inputColumns[i]];
  }
  for (std::size_t i = 0; i < count; ++i) {
    const FieldKind kind = KindOf(columns.input[i]);
    const std::string label = LabelOf(o, i, columns.input[i]);
    if (kind == FieldKind::Label) continue;  // passed through, not read
    const NumberReading numbers = o.lenient ? NumberReading::Window : NumberReading::Strict;
    if (kind == FieldKind::Distance) {
      const auto distance = ParseDistanceText(*in[i], '.', numbers);
      if (!distance) {
        r.status = Status::Refused(o.lenient ? DistanceError : StrictDistanceError);
        return r;
      }
      r.values[i] = *distance;
      continue;
    }
    if (kind == FieldKind::Speed) {
      const auto speed = ParseNumberText(*in[i], '.', numbers);
      if (!speed || !(*speed >= 0.0L)) {
        r.status = Status::Refused("Format error in " + label + ": a speed is a number, 0 or more");
        return r;
      }
      r.values[i] = *speed;
      continue;
    }
    std::optional<std::string> converted;
    if (!IsAscii(*in[i])) {
      converted = Utf8ToCp1252(*in[i]);
      if (!converted) {
        r.status = Status::Refused("Format error in " + label + ": not valid UTF-8 text");
        return r;
      }
    }
    const AngleParse parsed = ParseAngleText(converted ? std::string_view(*converted) : std::string_view(*in[i]));
    if (parsed.fault != FpFault::None) {
      r.status = Status::Of(OutcomeOf(parsed.fault));
      return r;
    }
    if (!parsed.ok) {
      r.status = Status::Refused("Format error in " + label + ": " + Cp1252ToUtf8(Shortened(parsed.message)));
      return r;
    }
    r.values[i] = parsed.degrees;
    const Axis axis = kind == FieldKind::Latitude    ? Axis::Latitude
                      : kind == FieldKind::Longitude ? Axis::Longitude
                                                     : Axis::Bearing;
    if (IsDoubtfulReading(parsed, axis)) {
      const AngleReading reading = DescribeReading(parsed, axis, '.');
      std::string what = label + ": ";
      for (std::size_t w = 0; w < reading.warnings.size(); ++w) what += (w > 0 ? ", " : "") + reading.warnings[w];
      what += " (reads " + reading.degrees + ")";
      if (!o.lenient) {
        r.status = Status::Refused("Doubtful " + what + "; --lenient reads it so");
        return r;
      }
      if (r.status.Text() == "ok") r.status = Status::Warned(what);
    }
  }
  return r;
}

// Figures as the columns show them: no "-0.000", bearings in [0, 360) and never "360.000".
std::string Fixed(long double value, int decimals) { return FormatFixedNoMinusZero(value, decimals, '.'); }
std::string Bearing(long double degrees, int decimals) { return FormatBearing(BearingDeg(degrees), decimals, '.'); }
std::string Longitude(long double degrees, int decimals) { return FormatLongitude(degrees, decimals, '.'); }

Status AnswerInverse(const ParsedRecord& r, const Options& o, RowWriter& row) {
  const InverseAnswer a =
      SolveInverse(o.inverseMethod, r.values[0], r.values[1], r.values[2], r.values[3], o.unit, {o.factors}, o.figure);
  Status status = a.outcome == Outcome::Ok ? r.status : Status::Of(a.outcome, a.meetsPole);
  if (!status.Ok()) {
    row.Row({"", "", "", ""}, status);
    return status;
  }
  const int dd = DistanceDecimals(o), ad = DegreeDecimals(o);
  if (a.hasBearings)
    row.Row({Fixed(a.distance, dd), Bearing(a.initialBearingDeg, ad), Bearing(a.finalBearingDeg, ad),
             Bearing(a.reverseBearingDeg, ad)},
            status);
  else
    row.Row({Fixed(a.distance, dd), "", "", ""}, status);
  return status;
}

long double StepDistance(const RouteStep& step, const Options& o) {
  return o.factors == UnitFactors::Window ? StepListDistance(step.distanceM, o.unit)
                                          : step.distanceM / MetresPerUnit(o.unit);
}

// The steps of a whole route, or of the piece `range` when it is set.
StepRange StepsOf(const Options& o, const StepRange* range) {
  return range != nullptr ? *range : StepRange{o.steps > 1 ? 0 : 1, o.steps};
}

// Walks the route's steps `range` (all, when null) and hands each to `take`
// with its status. Returns the first status that is not ok, else the
// record's own; `ended`, when given, gets the fault that ended the route.
template <typename Take>
Status WalkRoute(const ParsedRecord& r, const Options& o, Take&& take, const StepRange* range = nullptr,
                 std::optional<Status>* ended = nullptr) {
  const StepRange steps = StepsOf(o, range);
  const RoutePlan plan = PlanRoute(r.values[0], r.values[1], r.values[2], r.values[3], o.unit, CheckedRoutes);
  if (plan.outcome != Outcome::Ok) {
    Status status = Status::Of(plan.outcome);
    RouteStep step;
    for (std::int32_t i = steps.from; i <= steps.to; ++i) {
      step.index = i;
      take(step, status);
    }
    if (ended != nullptr) *ended = status;
    return status;
  }
  RouteStepper stepper(plan.start, plan.distanceM, o.steps, o.directMode, &VincentyDirect, o.figure);
  // A step answered keeps the record's own status (ok, or a warning).
  const auto statusOf = [&](const RouteStep& step) {
    return step.outcome == Outcome::Ok ? r.status : Status::Of(step.outcome, step.meetsPole);
  };
  Status route = r.status;
  const auto note = [&](const RouteStep& step, const Status& status) {
    if (route.Ok() && !status.Ok()) route = status;
    if (ended != nullptr && !*ended && !status.Ok() && !status.NoConvergence()) *ended = status;
    take(step, status);
  };
  std::int32_t from = steps.from;
  if (from == 0) {
    const RouteStep start = stepper.StartPoint();
    note(start, statusOf(start));
    from = 1;
  }
  if (from > 1) stepper.SkipTo(from);
  for (std::int32_t i = from; i <= steps.to; ++i) {
    const RouteStep step = stepper.Next();
    note(step, statusOf(step));
  }
  return route;
}

Status AnswerDirect(const ParsedRecord& r, const Options& o, RowWriter& row, std::string& out, const Flush& flush,
                    const StepRange* range, std::optional<Status>* ended) {
  const int dd = DistanceDecimals(o), ad = DegreeDecimals(o);
  return WalkRoute(
      r, o,
      [&](const RouteStep& step, const Status& status) {
        const std::string index = std::to_string(step.index);
        if (!status.Ok()) {
          row.Row({index, "", "", "", "", ""}, status);
        } else {
          const LatLonDeg p = NormalizedPosition(ToDegrees(step.lat), ToDegrees(step.lon));
          row.Row({index, Fixed(StepDistance(step, o), dd), Fixed(p.lat, ad), FormatLongitude(p.lon, ad, '.'),
                   Bearing(ToDegrees(step.finalBearing), ad), Bearing(ToDegrees(step.backAzimuth), ad)},
                  status);
        }
        if (flush && out.size() >= FlushBytes) flush(out);
      },
      range, ended);
}

Spot NormalizedSpot(Spot p) {
  const LatLonDeg n = NormalizedPosition(p.latDeg, p.lonDeg);
  return {n.lat, n.lon};
}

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
          if (p.failure != NavFailure::None) return std::nullopt;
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

// The navigation commands: one call of the core, one row.
Status AnswerNavigation(const ParsedRecord& r, const Options& o, RowWriter& row) {
  const Earth earth = o.navMethod == NavMethod::Sphere ? Earth::Sphere : Earth::Ellipsoid;
  const Track track = o.navMethod == NavMethod::Rhumb ? Track::Rhumb : Track::GreatCircle;
  const auto& v = r.values;
  const auto spot = [&](std::size_t i) { return Spot{v[i], v[i + 1]}; };
  const int dd = DistanceDecimals(o), ad = DegreeDecimals(o);
  const long double unitM = MetresPerUnit(o.unit);
  const auto length = [&](long double metres) { return Fixed(metres / unitM, dd); };
  const auto failed = [&](NavFailure failure) {
    Status status = Status::Refused(std::string(NavFailureText(failure)));
    row.Row(std::vector<std::string>(ColumnsOf(o).results.size() - 1), status);
    return status;
  };
  switch (o.command) {
    case Command::Midpoint: {
      const PointOnLine p = PointAtFraction(earth, track, spot(0), spot(2), o.fraction);
      if (p.failure != NavFailure::None) return failed(p.failure);
      row.Row({Fixed(p.point.latDeg, ad), Longitude(p.point.lonDeg, ad), Bearing(p.bearingDeg, ad)}, r.status);
      return r.status;
    }
    case Command::Intersect: {
      const Crossing x = o.segments ? SegmentsCrossing(earth, track, spot(0), spot(2), spot(4), spot(6))
                                    : CrossingOf(earth, track, spot(0), v[2], spot(3), v[5]);
      if (x.failure != NavFailure::None) {
        Status status = Status::Refused(CrossingReason(x, ad, '.'));
        row.Row(std::vector<std::string>(ColumnsOf(o).results.size() - 1), status);
        return status;
      }
      // A note (courses that cross behind both starts) comes after a warning of the reading.
      Status status = x.note == NavNote::None ? r.status : r.status.WithCaveat(CrossingReason(x, ad, '.'));
      row.Row({Fixed(x.point.latDeg, ad), Longitude(x.point.lonDeg, ad), length(x.distanceFromAM),
               length(x.distanceFromBM)},
              status);
      return status;
    }
    case Command::CrossTrack: {
      const OffTrack t = OffTrackOf(earth, spot(0), spot(2), spot(4));
      if (t.failure != NavFailure::None) return failed(t.failure);
      row.Row(
          {length(t.crossTrackM), length(t.alongTrackM), Fixed(t.closest.latDeg, ad), Longitude(t.closest.lonDeg, ad)},
          r.status);
      return r.status;
    }
    case Command::Vertex: {
      const Vertex top = VertexOf(earth, spot(0), spot(2));
      if (top.failure != NavFailure::None) return failed(top.failure);
      row.Row({Fixed(top.northern.latDeg, ad), Longitude(top.northern.lonDeg, ad), length(top.northernFromAM)},
              r.status);
      return r.status;
    }
    case Command::Cpa: {
      const long double perSecond = MetresPerSecond(o.speedUnit);
      const Approach a =
          ClosestApproach(earth, track, {spot(0), v[2], v[3] * perSecond}, {spot(4), v[6], v[7] * perSecond});
      if (a.failure != NavFailure::None) return failed(a.failure);
      // The answer's caveat is a warning, after any the reading of the record gave.
      Status status = a.note == NavNote::None ? r.status : r.status.WithCaveat(NavNoteText(a.note));
      row.Row(
          {Fixed(a.timeS / 3600.0L, 6), length(a.distanceM), Fixed(a.first.latDeg, ad), Longitude(a.first.lonDeg, ad),
           Fixed(a.second.latDeg, ad), Longitude(a.second.lonDeg, ad), Bearing(a.bearingDeg, ad)},
          status);
      return status;
    }
    case Command::Inverse:
    case Command::Direct:
    case Command::Area: break;
  }
  return r.status;
}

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

// Answers a record, or refuses it with `refusal` when that is set (a line
// that could not be split into fields); `fields` are echoed either way.
Status Answer(const std::vector<std::string>& fields, const std::optional<Status>& refusal, std::uint64_t lineNumber,
              const Options& o, std::string& out, const Flush& flush, const StepRange* range = nullptr,
              std::optional<Status>* ended = nullptr) {
  ParsedRecord record;
  if (refusal)
    record.status = *refusal;
  else
    record = ParseRecord(fields, o);

  if (o.outputFormat == OutputFormat::Gpx) return AnswerGpx(record, lineNumber, o, out, flush);
  if (o.outputFormat == OutputFormat::GeoJson) return AnswerGeoJson(record, lineNumber, o, out);
  RowWriter row(o, fields, out);
  if (!record.status.Ok()) {
    const StepRange steps = o.command == Command::Direct ? StepsOf(o, range) : StepRange{0, 0};
    const std::vector<std::string> empty(ColumnsOf(o).results.size() - 1);
    for (std::int32_t i = steps.from; i <= steps.to; ++i) {
      std::vector<std::string> values = empty;
      if (o.command == Command::Direct) values[0] = std::to_string(i);
      row.Row(values, record.status);
      if (flush && out.size() >= FlushBytes) flush(out);
    }
    if (ended != nullptr) *ended = record.status;
    return record.status;
  }
  if (o.command == Command::Inverse) return AnswerInverse(record, o, row);
  if (o.command == Command::Direct) return AnswerDirect(record, o, row, out, flush, range, ended);
  return AnswerNavigation(record, o, row);
}

}  // namespace

bool IsRecord(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return !line.empty() && line.front() != '#';
}

namespace {

// Answers a record line (its "\r" taken off): too long, not split, or its fields.
Status AnswerRecord(std::string_view line, std::uint64_t lineNumber, const Options& o, std::string& out,
                    const Flush& flush, const StepRange* range, std::optional<Status>* ended) {
  if (line.size() > LongestRecord)
    return Answer({std::string(line.substr(0, 64)) + "..."},
                  Status::Refused("Record longer than " + std::to_string(LongestRecord) + " bytes, not read"),
                  lineNumber, o, out, flush, range, ended);
  auto split = SplitFields(line, o.inputFields);
  if (!split)
    return Answer({std::string(line)},
                  Status::Refused("A quoted field is not closed, or has text after its closing quote"), lineNumber, o,
                  out, flush, range, ended);
  return Answer(*split, std::nullopt, lineNumber, o, out, flush, range, ended);
}

std::string_view WithoutReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

Status AnswerLine(std::string_view line, std::uint64_t lineNumber, const Options& o, std::string& out,
                  const Flush& flush) {
  if (!IsRecord(line)) {
    if (o.outputFormat == OutputFormat::Csv || o.outputFormat == OutputFormat::Tsv) {
      out.append(WithoutReturn(line));
      out += '\n';
    }
    return {};
  }
  return AnswerRecord(WithoutReturn(line), lineNumber, o, out, flush, nullptr, nullptr);
}

PieceAnswer AnswerRoutePiece(RouteRecordText record, std::uint64_t lineNumber, const Options& o, StepRange steps,
                             std::string& out) {
  PieceAnswer answer;
  if (record.fields != nullptr)
    answer.first = Answer(*record.fields, std::nullopt, lineNumber, o, out, {}, &steps, &answer.ended);
  else
    answer.first = AnswerRecord(WithoutReturn(record.line), lineNumber, o, out, {}, &steps, &answer.ended);
  return answer;
}

void AnswerEndedSteps(RouteRecordText record, std::uint64_t lineNumber, const Options& o, StepRange steps,
                      const Status& ended, std::string& out) {
  const std::string_view line = WithoutReturn(record.line);
  std::vector<std::string> fields;  // echoed as AnswerRecord echoes them
  if (record.fields != nullptr)
    fields = *record.fields;
  else if (line.size() > LongestRecord)
    fields = {std::string(line.substr(0, 64)) + "..."};
  else if (auto split = SplitFields(line, o.inputFields))
    fields = std::move(*split);
  else
    fields = {std::string(line)};
  Answer(fields, ended, lineNumber, o, out, {}, &steps, nullptr);
}

Status AnswerFields(const std::vector<std::string>& fields, std::uint64_t lineNumber, const Options& o,
                    std::string& out, const Flush& flush) {
  return Answer(fields, std::nullopt, lineNumber, o, out, flush);
}

std::optional<Status> Polygons::Take(std::string_view line, std::uint64_t lineNumber, std::string& out) {
  if (!IsRecord(line)) return std::nullopt;
  line = WithoutReturn(line);
  const auto split = line.size() > LongestRecord ? std::nullopt : SplitFields(line, o_.inputFields);
  std::vector<std::string> fields = split.value_or(std::vector<std::string>{std::string(line.substr(0, 64))});
  const std::size_t idAt = o_.inputColumns.empty() ? 0 : o_.inputColumns[0];
  const std::string id = idAt < fields.size() ? fields[idAt] : std::string();
  std::optional<Status> finished;
  if (open_ && id != id_) finished = Finish(out);
  if (!open_) {
    open_ = true;
    id_ = id;
    echo_ = split ? EchoedFields(o_, fields) : fields;
  }
  if (failure_) return finished;
  ParsedRecord r;
  if (!split)
    r.status = Status::Refused("Line " + std::to_string(lineNumber) + ": a quoted field is not closed");
  else
    r = ParseRecord(fields, o_);
  if (!r.status.Ok()) {
    failure_ = Status::Refused("Line " + std::to_string(lineNumber) + ": " + std::string(r.status.Text()));
  } else {
    points_.emplace_back(r.values[1], r.values[2]);
    if (!warning_ && r.status.Text() != "ok")
      warning_ = Status::Warned("line " + std::to_string(lineNumber) + ": " +
                                std::string(r.status.Text().substr(std::string_view("warning: ").size())));
  }
  return finished;
}

std::optional<Status> Polygons::Finish(std::string& out) {
  if (!open_) return std::nullopt;
  RowWriter row(o_, echo_, out);
  Status status;
  if (failure_) {
    status = *failure_;
    row.Row({"", "", ""}, status);
  } else {
    std::vector<Spot> ring;
    ring.reserve(points_.size());
    for (const auto& [lat, lon] : points_) ring.push_back({lat, lon});
    const Earth earth = o_.navMethod == NavMethod::Sphere ? Earth::Sphere : Earth::Ellipsoid;
    const RingArea a = AreaOf(earth, o_.navMethod == NavMethod::Rhumb ? Track::Rhumb : Track::GreatCircle, ring);
    if (a.failure != NavFailure::None) {
      status = Status::Refused(std::string(NavFailureText(a.failure)));
      row.Row({"", "", std::to_string(points_.size())}, status);
    } else {
      // A point's warning, if one had one, and a ring whose edges cross the note after it.
      if (warning_) status = *warning_;
      if (a.note != NavNote::None) status = status.WithCaveat(NavNoteText(a.note));
      row.Row({FormatFixedNoMinusZero(a.areaM2, DistanceDecimals(o_), '.'),
               FormatFixedNoMinusZero(a.perimeterM / MetresPerUnit(o_.unit), DistanceDecimals(o_), '.'),
               std::to_string(points_.size())},
              status);
    }
  }
  open_ = false;
  points_.clear();
  echo_.clear();
  failure_.reset();
  warning_.reset();
  return status;
}

std::string GpxHead() {
  GpxWriter gpx("Brenvik", std::time(nullptr));
  return gpx.Take();
}

std::string GpxTail() { return "</gpx>\n"; }

}  // namespace brenvik::cli
