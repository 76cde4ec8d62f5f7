/*
 * Turns one record into output rows and returns its status. Lines come in through AnswerLine or
 * AnswerRoutePiece and are split in AnswerRecord, while records that are already fields go
 * straight to Answer. Answer parses the fields, hands GPX and GeoJSON to their own writers, and
 * otherwise builds a RowWriter and picks the solver by command. A record that fails still gets its
 * rows, with the figures empty and the fault in the status. Long routes can be written in pieces:
 * a StepRange limits the rows, and `ended` carries the fault that stopped the route to
 * AnswerEndedSteps for the steps after it.
 */
#include "cli/answer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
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
#include "cli/record_reading.hpp"
#include "cli/route_formats.hpp"
#include "cli/route_walk.hpp"
#include "formats/geojson.hpp"
#include "formats/route_export.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/position.hpp"
#include "geodesy/rhumb.hpp"

namespace brenvik::cli {
namespace {

// Figures as the columns show them: no "-0.000", bearings in [0, 360) and never "360.000".
std::string Fixed(long double value, int decimals) { return FormatFixedNoMinusZero(value, decimals, '.'); }
std::string Bearing(long double degrees, int decimals) { return FormatBearing(BearingDeg(degrees), decimals, '.'); }
std::string Longitude(long double degrees, int decimals) { return FormatLongitude(degrees, decimals, '.'); }

// Needs a record whose status is ok, which Answer has checked, since it reads four values without
// looking at their number. A failed solution replaces the reading's status. A good one keeps it,
// so that a warning from the reading still reaches the row.
Status AnswerInverse(const ParsedRecord& r, const Options& o, RowWriter& row) {
  const InverseAnswer a =
      SolveInverse(o.inverseMethod, r.values[0], r.values[1], r.values[2], r.values[3], o.unit, {o.factors}, o.figure);
  Status status = a.outcome == Outcome::Ok ? r.status : Status::Of(a.outcome, a.meetsPole);
  if (!status.Ok()) {
    row.Row({"", "", "", ""}, status);
    return status;
  }
  const int dd = DistanceDecimals(o), ad = DegreeDecimals(o);
  // The figures go into the row as they are made, without a string each.
  const auto bearing = [&](long double degrees) { return BearingFigure(BearingDeg(degrees), ad, '.'); };
  // A solution may have a distance but no bearings; the three columns then stay empty rather than
  // show a figure that means nothing.
  if (a.hasBearings)
    row.Row({FixedFigure(a.distance, dd, '.').View(), bearing(a.initialBearingDeg).View(),
             bearing(a.finalBearingDeg).View(), bearing(a.reverseBearingDeg).View()},
            status);
  else
    row.Row({FixedFigure(a.distance, dd, '.').View(), "", "", ""}, status);
  return status;
}

// Converts a step's metres by the factors chosen: the window's own through StepListDistance, or
// else the exact length of the unit, so that 2500 m in a unit of 1000 m gives 2.5.
long double StepDistance(const RouteStep& step, const Options& o) {
  return o.factors == UnitFactors::Window ? StepListDistance(step.distanceM, o.unit)
                                          : step.distanceM / MetresPerUnit(o.unit);
}

// WalkRoute computes the steps and calls back with each one, and the callback writes one row.
// `range` and `ended` pass through to it untouched; both may be null, which means the whole route
// and nobody asking for the fault.
Status AnswerDirect(const ParsedRecord& r, const Options& o, RowWriter& row, std::string& out, const Flush& flush,
                    const StepRange* range, std::optional<Status>* ended) {
  const int dd = DistanceDecimals(o), ad = DegreeDecimals(o);
  // The figures go into the row as they are made, without a string each.
  const auto bearing = [&](long double radians) { return BearingFigure(BearingDeg(ToDegrees(radians)), ad, '.'); };
  return WalkRoute(
      r, o,
      [&](const RouteStep& step, const Status& status) {
        // A 32-bit step number takes at most 11 characters with its sign, so 16 hold it and the
        // error code of to_chars is not looked at. `index` points into this buffer and must not
        // outlive the call.
        char digits[16];
        const std::string_view index(
            digits, static_cast<std::size_t>(std::to_chars(digits, digits + 16, step.index).ptr - digits));
        // A failed step keeps its number, so that the rows still count through the route; its five
        // figures are empty.
        if (!status.Ok()) {
          row.Row({index, "", "", "", "", ""}, status);
        } else {
          const Spot p = NormalizedPosition(ToDegrees(step.lat), ToDegrees(step.lon));
          row.Row({index, FixedFigure(StepDistance(step, o), dd, '.').View(), FixedFigure(p.latDeg, ad, '.').View(),
                   LongitudeFigure(p.lonDeg, ad, '.').View(), bearing(step.finalBearing).View(),
                   bearing(step.backAzimuth).View()},
                  status);
        }
        // Tested after a whole row, so that what is handed over does not end inside one. The first
        // test matters because calling an empty std::function throws; without a flush the rows
        // simply gather in `out`.
        if (flush && out.size() >= FlushBytes) flush(out);
      },
      range, ended);
}

// The navigation commands: one call of the core, one row.
Status AnswerNavigation(const ParsedRecord& r, const Options& o, RowWriter& row) {
  // The three methods give three pairs: a great circle on the sphere, a rhumb line on the
  // ellipsoid, and otherwise a great circle on the ellipsoid. A rhumb line on the sphere does not
  // arise.
  const Earth earth = o.navMethod == NavMethod::Sphere ? Earth::Sphere : Earth::Ellipsoid;
  const Track track = o.navMethod == NavMethod::Rhumb ? Track::Rhumb : Track::GreatCircle;
  const EarthEllipsoid& e = o.figure.ellipsoid ? *o.figure.ellipsoid : ProgramEllipsoid;
  const long double radiusM = NavigationSphereRadiusOf(o.figure);
  const auto& v = r.values;
  // Takes the latitude at `i` and the longitude after it, so the indexes below count values, not
  // points: the second of two adjoining positions is spot(2).
  const auto spot = [&](std::size_t i) { return Spot{v[i], v[i + 1]}; };
  const int dd = DistanceDecimals(o), ad = DegreeDecimals(o);
  const long double unitM = MetresPerUnit(o.unit);
  const auto length = [&](long double metres) { return Fixed(metres / unitM, dd); };
  // The result columns include the status, which Row takes separately, hence one empty value fewer
  // than there are columns. The count comes from the command's own columns, so this serves
  // commands of different widths.
  const auto failed = [&](Outcome failure) {
    Status status = Status::Of(failure);
    row.Row(std::vector<std::string>(ColumnsOf(o).results.size() - 1), status);
    return status;
  };
  switch (o.command) {
    case Command::Midpoint: {
      const PointOnLine p = PointAtFraction(earth, track, spot(0), spot(2), o.fraction, e, radiusM);
      if (p.failure != Outcome::Ok) return failed(p.failure);
      // A note does not fail the answer: it is added to the reading's status, whose own warning is
      // kept, and the figures are still written.
      Status status = p.note == NavNote::None ? r.status : r.status.WithCaveat(NavNoteText(p.note));
      row.Row({Fixed(p.point.latDeg, ad), Longitude(p.point.lonDeg, ad), Bearing(p.bearingDeg, ad)}, status);
      return status;
    }
    case Command::Intersect: {
      // With segments the record holds four positions, eight values. Without, it holds two starts,
      // each followed by its course, six values, so the second start begins at 3 and its course is
      // at 5.
      const Crossing x = o.segments ? SegmentsCrossing(earth, track, spot(0), spot(2), spot(4), spot(6), e, radiusM)
                                    : CrossingOf(earth, track, spot(0), v[2], spot(3), v[5], e, radiusM);
      if (x.failure != Outcome::Ok) {
        // Not left to `failed`, because the reason is worded from the crossing itself and not from
        // the outcome alone.
        Status status = Status::Because(x.failure, CrossingReason(x, ad, '.'));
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
      const OffTrack t = OffTrackOf(earth, spot(0), spot(2), spot(4), o.figure);
      if (t.failure != Outcome::Ok) return failed(t.failure);
      Status status = t.note == NavNote::None ? r.status : r.status.WithCaveat(NavNoteText(t.note));
      row.Row(
          {length(t.crossTrackM), length(t.alongTrackM), Fixed(t.closest.latDeg, ad), Longitude(t.closest.lonDeg, ad)},
          status);
      return status;
    }
    case Command::Vertex: {
      const Vertex top = VertexOf(earth, spot(0), spot(2), e, radiusM);
      if (top.failure != Outcome::Ok) return failed(top.failure);
      row.Row({Fixed(top.northern.latDeg, ad), Longitude(top.northern.lonDeg, ad), length(top.northernFromAM)},
              r.status);
      return r.status;
    }
    case Command::Cpa: {
      const long double perSecond = MetresPerSecond(o.speedUnit);
      // Each of the two movers takes four values: position, course and speed, the second beginning
      // at 4. Speeds must be in metres a second here, so 10 in a unit of 0.5 m/s goes in as 5. The
      // 72 hours are given in seconds, as is the time that comes back: 5400 s is written as
      // 1.500000 hours.
      const Approach a = ClosestApproach(earth, track, {spot(0), v[2], v[3] * perSecond},
                                         {spot(4), v[6], v[7] * perSecond}, 72.0L * 3600.0L, e, radiusM);
      if (a.failure != Outcome::Ok) return failed(a.failure);
      // The answer's caveat is a warning, after any the reading of the record gave.
      Status status = a.note == NavNote::None ? r.status : r.status.WithCaveat(NavNoteText(a.note));
      row.Row({Fixed(a.timeS / 3600.0L, 6), length(a.distanceM), Fixed(a.first.latDeg, ad),
               Longitude(a.first.lonDeg, ad), Fixed(a.second.latDeg, ad), Longitude(a.second.lonDeg, ad),
               a.hasBearing ? Bearing(a.bearingDeg, ad) : std::string()},
              status);
      return status;
    }
    // Answer sends Inverse and Direct elsewhere before this switch. With the cases named instead
    // of a default, a compiler that checks switches can point out a new command that has none.
    case Command::Inverse:
    case Command::Direct:
    case Command::Area: break;
  }
  return r.status;
}

// Answers a record, or refuses it with `refusal` when that is set (a line
// that could not be split into fields); `fields` are echoed either way.
// `line` is the input line that they were split from, if they were.
Status Answer(const std::vector<std::string>& fields, const std::optional<Status>& refusal, std::uint64_t lineNumber,
              const Options& o, std::string& out, const Flush& flush, const StepRange* range = nullptr,
              std::optional<Status>* ended = nullptr, std::optional<std::string_view> line = std::nullopt) {
  // Made in place (assigned, the record's numbers were copied once more).
  const ParsedRecord record = refusal ? ParsedRecord{*refusal, {}} : ParseRecord(fields, o);

  // Both formats branch off before the status is tested, so their writers also receive records
  // that failed and must deal with them. They get neither `range` nor `ended`.
  if (o.outputFormat == OutputFormat::Gpx) return AnswerGpx(record, lineNumber, o, out, flush);
  if (o.outputFormat == OutputFormat::GeoJson) return AnswerGeoJson(record, lineNumber, o, out);
  RowWriter row(o, fields, out, line);
  if (!record.status.Ok()) {
    // A failed route still gets a row for every step asked for, numbered in its first column:
    // steps 5 to 7 give three rows. Other commands get the single row of 0 to 0.
    const StepRange steps = o.command == Command::Direct ? StepsOf(o, range) : StepRange{0, 0};
    const std::vector<std::string> empty(ColumnsOf(o).results.size() - 1);
    for (std::int32_t i = steps.from; i <= steps.to; ++i) {
      std::vector<std::string> values = empty;
      if (o.command == Command::Direct) values[0] = std::to_string(i);
      row.Row(values, record.status);
      if (flush && out.size() >= FlushBytes) flush(out);
    }
    // Nothing of the route can be answered, so the record's fault counts as the one that ended it,
    // and later pieces can carry it too.
    if (ended != nullptr) *ended = record.status;
    return record.status;
  }
  if (o.command == Command::Inverse) return AnswerInverse(record, o, row);
  if (o.command == Command::Direct) return AnswerDirect(record, o, row, out, flush, range, ended);
  return AnswerNavigation(record, o, row);
}

}  // namespace

// Only an empty line or a "#" in the very first place is passed over; a line of blanks, or one
// with a blank before the "#", is a record.
bool IsRecord(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return !line.empty() && line.front() != '#';
}

namespace {

// Answers a record line (its "\r" taken off): too long, not split, or its fields.
Status AnswerRecord(std::string_view line, std::uint64_t lineNumber, const Options& o, std::string& out,
                    const Flush& flush, const StepRange* range, std::optional<Status>* ended) {
  // A record of exactly the longest length is still read. A longer one is echoed by its first 64
  // bytes, and is not handed on as `line`, since the echoed field was not split from it.
  if (line.size() > LongestRecord)
    return Answer({std::string(line.substr(0, 64)) + "..."},
                  Status::Refused("Record longer than " + std::to_string(LongestRecord) + " bytes, not read"),
                  lineNumber, o, out, flush, range, ended);
  // Kept from record to record (each thread its own): their memory is made
  // once. A record of very many fields does not leave them all behind.
  thread_local std::vector<std::string> fields;
  if (!SplitFieldsInto(line, o.inputFields, fields))
    return Answer({std::string(line)},
                  Status::Refused("A quoted field is not closed, or has text after its closing quote"), lineNumber, o,
                  out, flush, range, ended);
  // Answer and its RowWriter refer to `fields`, so they may be emptied only once it has returned.
  Status status = Answer(fields, std::nullopt, lineNumber, o, out, flush, range, ended, line);
  if (fields.size() > 64) fields = {};
  return status;
}

}  // namespace

Status AnswerLine(std::string_view line, std::uint64_t lineNumber, const Options& o, std::string& out,
                  const Flush& flush) {
  if (!IsRecord(line)) {
    // Elsewhere a stray line would break the JSON or XML around it, so it is dropped.
    if (o.outputFormat == OutputFormat::Csv || o.outputFormat == OutputFormat::Tsv) {
      out.append(WithoutReturn(line));
      out += '\n';
    }
    return {};
  }
  return AnswerRecord(WithoutReturn(line), lineNumber, o, out, flush, nullptr, nullptr);
}

// No flush is passed: the piece stays whole in `out`, so that the caller can put pieces from
// several threads in order.
PieceAnswer AnswerRoutePiece(RouteRecordText record, std::uint64_t lineNumber, const Options& o, StepRange steps,
                             std::string& out) {
  PieceAnswer answer;
  if (record.fields != nullptr)
    answer.first = Answer(*record.fields, std::nullopt, lineNumber, o, out, {}, &steps, &answer.ended);
  else
    answer.first = AnswerRecord(WithoutReturn(record.line), lineNumber, o, out, {}, &steps, &answer.ended);
  return answer;
}

// `ended` must be a fault. It goes to Answer as the refusal, which skips the parsing and leaves no
// values; with an ok status the route would be walked without them.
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

}  // namespace brenvik::cli
