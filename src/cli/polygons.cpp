// The area command's polygons: a polygon the records of one id in a row.
#include <string>
#include <vector>

#include "angles/fixed_text.hpp"
#include "cli/answer.hpp"
#include "cli/columns.hpp"
#include "cli/record_reading.hpp"
#include "geodesy/navigation.hpp"

namespace brenvik::cli {

// Feeds one input line to the polygon being gathered and returns the status of the one before it,
// if this line's id ended that. Only a change of id ends a polygon here, so the last needs a call
// of Finish after the input's end; an id that comes back later starts a new polygon.
std::optional<Status> Polygons::Take(std::string_view line, std::uint64_t lineNumber, std::string& out) {
  if (!IsRecord(line)) return std::nullopt;
  line = WithoutReturn(line);
  const auto split = line.size() > LongestRecord ? std::nullopt : SplitFields(line, o_.inputFields);
  // A line that does not split stands as one field of at most 64 bytes, which bounds the id and
  // the echo taken from it.
  std::vector<std::string> fields = split.value_or(std::vector<std::string>{std::string(line.substr(0, 64))});
  const std::size_t idAt = o_.inputColumns.empty() ? 0 : o_.inputColumns[0];
  const std::string id = idAt < fields.size() ? fields[idAt] : std::string();
  std::optional<Status> finished;
  // Must come before the opening below: Finish clears open_, so this same line then opens the next
  // polygon.
  if (open_ && id != id_) finished = Finish(out);
  if (!open_) {
    open_ = true;
    id_ = id;
    echo_ = split ? EchoedFields(o_, fields) : fields;
  }
  // After a polygon's first failure its later records are passed over, so that failure is the one
  // reported.
  if (failure_) return finished;
  ParsedRecord r;
  if (!split)
    r.status = Status::Refused("Line " + std::to_string(lineNumber) + ": a quoted field is not closed");
  else
    r = ParseRecord(fields, o_);
  if (!r.status.Ok()) {
    failure_ = Status::Refused("Line " + std::to_string(lineNumber) + ": " + std::string(r.status.Text()));
  } else {
    // Value 0 belongs to the id, a label that ParseRecord leaves unread.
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
    const RingArea a =
        AreaOf(earth, o_.navMethod == NavMethod::Rhumb ? Track::Rhumb : Track::GreatCircle, ring,
               o_.figure.ellipsoid ? *o_.figure.ellipsoid : ProgramEllipsoid, NavigationSphereRadiusOf(o_.figure));
    if (a.failure != Outcome::Ok) {
      status = Status::Of(a.failure);
      row.Row({"", "", std::to_string(points_.size())}, status);
    } else {
      // A point's warning, if one had one, and a ring whose edges cross the note after it.
      if (warning_) status = *warning_;
      if (a.note != NavNote::None) status = status.WithCaveat(NavNoteText(a.note));
      // The area stays in square metres whatever the unit; only the perimeter is converted. With a
      // unit of 1000 m, 5000 m prints by default as 5.000.
      row.Row({FormatFixedNoMinusZero(a.areaM2, DistanceDecimals(o_), '.'),
               FormatFixedNoMinusZero(a.perimeterM / MetresPerUnit(o_.unit), DistanceDecimals(o_), '.'),
               std::to_string(points_.size())},
              status);
    }
  }
  // id_ may keep its old value, as Take compares it only while open_ is set.
  open_ = false;
  points_.clear();
  echo_.clear();
  failure_.reset();
  warning_.reset();
  return status;
}

}  // namespace brenvik::cli
