// Passage planning: an ordered list of waypoints sailed leg by leg, each leg
// a great circle (the ellipsoid's geodesic, or the first tab's sphere) or a
// rhumb line; great circles broken into rhumb legs at chosen meridians or
// distances; composite sailing under a limiting latitude (a great circle
// tangent to the limiting parallel, the parallel, and a great circle tangent
// to it into the destination); times of arrival at a speed from a departure
// time in UTC. Every front end shows what this returns, with the texts of
// the tables below.
//
// Notation: positions are decimal degrees, latitude first, north and east
// positive; lengths metres; courses degrees clockwise from north in
// [0, 360); times seconds. A course is the way between two consecutive
// waypoints; a leg is a piece of it sailed on one track (a course not split
// nor limited is one leg).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/navigation.hpp"

namespace brenvik {

struct Waypoint {
  std::string name;  // UTF-8, may be empty (then PointName numbers it)
  long double latDeg = 0.0L, lonDeg = 0.0L;
};

// How each course is sailed: the exact geodesic on the program's ellipsoid,
// the exact rhumb line on it, or the great circle of the first tab's sphere
// (NavigationSphereRadiusM).
enum class PassageMethod { Geodesic, Rhumb, Sphere };

// Returns the method's word as brenvik-cli's --method takes it: "exact", "rhumb", "sphere".
std::string_view PassageMethodWord(PassageMethod method);
// Returns the method of such a word, or nothing.
std::optional<PassageMethod> PassageMethodOfWord(std::string_view word);

enum class SplitKind { None, Meridians, Distance };

// How great circles are broken into rhumb legs: at every meridian that is a
// multiple of `everyDeg` (in (0, 180]), or every `everyM` metres (greater
// than 0) along each great circle from its start (a course's own, or under
// a limit each of its two tangent great circles).
struct PassageSplit {
  SplitKind kind = SplitKind::None;
  long double everyDeg = 0.0L;
  long double everyM = 0.0L;
};

struct PassageOptions {
  PassageMethod method = PassageMethod::Geodesic;
  // The limiting latitude (degrees, in (-90, 90), not 0): north of it
  // (south of a negative one) no great circle goes; a waypoint beyond it is
  // refused. None: no limit.
  std::optional<long double> limitLatDeg;
  PassageSplit split;
  std::optional<long double> speedMps;                // at least MinimumSpeedMps: legs get durations
  std::optional<std::chrono::sys_seconds> departUtc;  // with a speed: legs get times of arrival
  // Whether the totals carry the single great circle and single rhumb line
  // of every course for comparison (an extra line a course).
  bool compareTracks = true;
};

enum class LegTrack { GreatCircle, Rhumb, Parallel };

// Returns the track's name as every front end shows it: "great circle", "rhumb line", "parallel".
std::string_view LegTrackName(LegTrack track);

// The least speed planned with: a millionth of a knot, in metres per
// second. Below it a passage's hours would run to hundreds of digits and
// its times of arrival past the year 9999 (at the floor half a turn of the
// earth takes about 1.1e10 hours, still a figure a table can hold).
inline constexpr long double MinimumSpeedMps = 1e-6L * 1852.0L / 3600.0L;

// What a user should know of a leg that was answered.
enum class PassageNote {
  None,
  NoLength,           // a repeated waypoint: the leg has no length and no course
  ShortestNotUnique,  // antipodal ends (or a rhumb line half a turn east or west)
  ArrivalPast9999,    // with a departure: the leg ends past the year 9999, so it has no time of arrival written
};

// Returns the note's text: "warning: the shortest way is not unique", ...
std::string_view PassageNoteText(PassageNote note);

// A course splits into at most this many legs (a million kilometres at a
// metre a leg is refused, not attempted).
inline constexpr std::size_t MostLegsOfACourse = 100000;

struct PassageLeg {
  std::size_t course = 0;  // the waypoint the course leaves (0-based); the course ends at course + 1
  int part = 0;            // the leg's place in its course, 0 for its first
  std::string fromName, toName;
  Spot from, to;  // the longitudes in [-180, 180)
  LegTrack track = LegTrack::GreatCircle;
  Outcome failure = Outcome::Ok;  // the figures below mean nothing unless Ok
  PassageNote note = PassageNote::None;
  long double distanceM = 0.0L;  // along the leg's track
  bool hasCourse = true;         // false for a leg of no length (the courses are then 0)
  long double initialCourseDeg = 0.0L, finalCourseDeg = 0.0L;
  std::optional<Spot> vertex;  // a great circle's northernmost or southernmost point, where it lies on the leg
  std::optional<long double> durationS;  // with a speed
  // With a speed: time from the departure to the leg's end. None for a
  // failed leg and for every leg after one: where the boat is after a
  // course that has no answer is not known, so neither is when it arrives.
  std::optional<long double> arrivalS;
};

// Returns the leg's status as a front end's status column shows it: "ok",
// the note ("warning: the shortest way is not unique") or the reason.
std::string_view LegStatusText(const PassageLeg& leg);

struct PassageTotals {
  std::size_t legs = 0, failedLegs = 0;
  long double distanceM = 0.0L;  // of the legs answered (failedLegs says whether that is all)
  // With a speed, and only when no leg failed: the passage's time. A
  // passage with a failed leg has no total time (nor arrival).
  std::optional<long double> durationS;
  // Every course sailed as one great circle of the method's earth (the
  // geodesic, or the sphere's great circle) and as one rhumb line: the
  // method's own track always, the other with compareTracks; the failed
  // courses left out.
  long double greatCircleM = 0.0L, rhumbM = 0.0L;
};

struct Passage {
  Outcome failure = Outcome::Ok;  // of the options; then there are no legs
  std::vector<PassageLeg> legs;
  PassageTotals totals;
};

// Returns why the options cannot be planned with, or None.
Outcome CheckPassageOptions(const PassageOptions& options);

class PassageCourses;

// Plans the passage through `waypoints` in order: the legs of every course
// in turn, and the totals. Fewer than two waypoints give no legs. With
// `courses`, as PassagePlanner takes them.
Passage PlanPassage(const std::vector<Waypoint>& waypoints, const PassageOptions& options,
                    PassageCourses* courses = nullptr);

// Remembers the courses of one plan of a passage for the next, so that a
// passage planned again after an edit plans only the courses whose two
// waypoints (names and positions), place in the passage or options have
// changed: an edit of one waypoint of a thousand plans two courses. The
// legs are those that planning afresh gives, to the bit.
class PassageCourses {
 public:
  // Appends the legs of the course from `a` (waypoint `index`) to `b` to
  // `legs`, and its part of the totals to `totals`, as planning it does:
  // remembered, or planned and remembered.
  void Plan(const Waypoint& a, const Waypoint& b, std::size_t index, const PassageOptions& options,
            std::vector<PassageLeg>& legs, PassageTotals& totals);
  // Returns how many courses it has planned, rather than remembered.
  std::size_t Planned() const { return planned_; }

 private:
  struct Course {
    Waypoint a, b;
    std::vector<PassageLeg> legs;  // as planned, before times are given
    std::size_t failedLegs = 0;
    long double greatCircleM = 0.0L, rhumbM = 0.0L;
  };
  std::optional<PassageOptions> options_;       // what the courses were planned with
  std::vector<std::optional<Course>> courses_;  // by index
  std::size_t planned_ = 0;
};

// Plans a passage one waypoint at a time, for passages too long to hold
// (a million waypoints read from a stream): the legs are handed out as each
// waypoint comes, the totals kept.
class PassagePlanner {
 public:
  // With `courses`, the courses are taken from it where they are remembered
  // (and it then remembers this plan's); it must outlive the planner.
  explicit PassagePlanner(const PassageOptions& options, PassageCourses* courses = nullptr);
  // Returns why the options cannot be planned with (then Add gives nothing).
  Outcome Failure() const { return failure_; }
  // Takes the next waypoint and appends the legs of the course that it
  // ends to `legs` (none for the first waypoint).
  void Add(const Waypoint& waypoint, std::vector<PassageLeg>& legs);
  const PassageTotals& Totals() const { return totals_; }

 private:
  PassageOptions options_;
  PassageCourses* courses_;
  Outcome failure_;
  std::optional<Waypoint> previous_;
  std::size_t count_ = 0;
  std::optional<long double> elapsedS_;  // with a speed, until a leg fails
  long double lastArrivalS_ = 0.0L;      // with a departure: from it to the last second of the year 9999
  PassageTotals totals_;
};

// Returns the name a passage's point is shown by: the waypoint's own name,
// else "WP" and its number from 0 ("WP007"); a point that a split or the
// limit put into a course after it, that name, "." and the point's place
// in the course from 1 ("WP007.2", "Lizard.1").
std::string PointName(std::string_view waypointName, std::size_t waypointIndex, int part = 0);

// The reason a passage with failed legs is refused as a route file (GPX,
// GeoJSON): a failed leg's waypoint could be written only as it was given
// (beyond a pole or the limit) or left out, and either way the file would
// differ from the passage planned.
inline constexpr char FailedLegsNotExported[] =
    "a passage with failed legs is not exported: the route file would not be the passage planned";

// The reason a passage of fewer than two waypoints is not planned.
inline constexpr char TooFewWaypoints[] = "a passage needs two waypoints";

// What the totals of a passage with failed legs are of (their figures leave
// the failed legs out).
inline constexpr char LegsAnswered[] = "legs answered";

// Returns what a route file of a passage planned with `options` says of how
// to plan it again from its points (its GPX <desc>), or empty where the
// points joined by great circles, the readers' default track, are the
// passage: a split's rhumb legs (all of them, the limit's too) are planned
// again by the rhumb-line track, a limited passage's parallel by the same limit.
std::string RouteReadBackHint(const PassageOptions& options);

// Returns the passage's turning points in order, each with its name as the
// legs show it: the first leg's start, then every leg's end. A failed leg's
// ends are its waypoints.
std::vector<Waypoint> PassagePoints(const Passage& passage);

// Returns the point at fraction `t` (in [0, 1]) of the leg along its true
// track on the method's earth: the great circle (the ellipsoid's geodesic,
// or the sphere's) or the rhumb line (a parallel is the rhumb line along
// it; to or from a pole, the meridian) that leaves the leg's start on its
// initial course, the way the leg's figures were worked (antipodal ends:
// the leg's own half circle). t = 0 gives the start, t = 1 the end, as the
// leg holds them; longitudes in [-180, 180). None for a failed leg; a leg
// of no length gives its start.
std::optional<Spot> LegPointAt(const PassageLeg& leg, PassageMethod method, long double t);

// Reads a time in UTC as ISO 8601 writes it: "2026-12-26T08:00:00Z",
// "2026-12-26T08:00Z", "2026-12-26 08:00", "2026-12-26T09:00:00+01:00"
// (an offset is taken off), years 1 to 9999. Returns nothing for any other text.
std::optional<std::chrono::sys_seconds> ParseUtcTime(std::string_view text);

// The text ParseUtcTime refuses with.
inline constexpr char UtcTimeError[] = "a time is ISO 8601 in UTC, for example 2026-12-26T08:00:00Z";

// Returns `time` plus `afterS` seconds (rounded to the second) as ISO 8601
// in UTC, "2026-12-26T08:00:00Z"; nothing beyond the year 9999 or before 1.
std::optional<std::string> FormatUtcTime(std::chrono::sys_seconds time, long double afterS = 0.0L);

}  // namespace brenvik
