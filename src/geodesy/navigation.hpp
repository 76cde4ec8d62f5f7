// The navigation answers after distance and bearing: a point at any
// fraction of a line, where two courses cross, how far a point is off a
// track, and the area inside a ring. Each on a sphere, the first tab's
// great-circle distance's unless another radius is given, and on an
// ellipsoid, the program's unless another is given (by the exact
// references, geodesy/exact.hpp), and for rhumb lines where the question
// has a rhumb-line answer.
//
// Notation: positions are decimal degrees, latitude first, north and east
// positive; lengths are metres; bearings degrees clockwise from north in
// [0, 360). Nothing here raises a floating-point fault or returns NaN: an
// answer that cannot be given has an outcome and a reason.
//
// At a pole a bearing is measured as the exact geodesic (GeographicLib)
// measures it, as if at latitude 90 on the meridian of the point's
// longitude: from (90, 0) a bearing of 90 heads down the meridian 90 E, of
// 180 down the meridian 0. A line that reaches a pole has there the
// longitude of the meridian it arrives along, its bearing on measured on it.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "angles/radians.hpp"
#include "geodesy/ellipsoids.hpp"
#include "geodesy/outcome.hpp"
#include "geodesy/spot.hpp"

namespace brenvik {

// The sphere of the first tab's great-circle distance: 60 nautical miles of
// 1.1515 statute miles to the degree, a radius of 6370693.486 m.
inline constexpr long double NavigationSphereRadiusM = 60.0L * 1.1515L * 1609.344L * 180.0L / Pi;

// The radii (metres) of the spheres the navigation answers take: their
// leeways are millimetres and micrometres (an end on a segment, a tie of
// two closest approaches), and the closest approach's samples follow movers
// at the route limit round a sphere of no less (on one of 1 m a crossing of
// segments came out at an end of both); the route limit (1e9 m) is more
// than a turn and a half of the largest (on one of 1e15 m no midpoint was
// nearer than it).
inline constexpr long double SmallestNavigationSphereM = 1e6L;
inline constexpr long double LargestNavigationSphereM = 1e8L;

// Returns whether the navigation answers take a sphere of `radiusM` metres.
constexpr bool UsableNavigationSphere(long double radiusM) {
  return radiusM >= SmallestNavigationSphereM && radiusM <= LargestNavigationSphereM;
}

// Why a sphere's radius out of that range is refused, in every front end
// (after the option's name).
inline constexpr std::string_view NavigationSphereRange =
    "the navigation answers take a sphere of 1000 km to 100000 km";

// The ellipsoids the navigation answers take: a semi-major axis in the
// spheres' range, for the same reasons (and on a = 100 km nine in ten
// random courses found no crossing, the chords of 100 km their iteration
// straightens being a sixth of the earth's round; on a = 1e9 m two in five
// midpoints lay past the route limit), and a flattening of at most 1/50.
// Their geodesics are GeographicLib's series in the flattening, which hold
// to 30 nm up to 1/50 and no further: at 0.03 a direct line ends 0.27 um
// off, at 0.05 10 um, at 0.1 1.6 mm, at 0.3 8 m. The answers built on them
// fail their own properties in step: a cross-track's foot lay at most
// 0.6 um off its geodesic at 1/50, 4.4 um at 0.03, 0.29 mm at 0.05, and at
// 0.1 3.6 mm, past the millimetre within which an end counts as on a
// segment; at 0.3 crossings lay 19 m off their courses.
inline constexpr long double MostNavigationFlattening = 1.0L / 50.0L;

// Returns whether the navigation answers take the ellipsoid `e`. The
// flattening is held to the bound in double, as Python gives it: its
// 1/50 is 4e-19 above the long double's.
constexpr bool UsableNavigationEllipsoid(const EarthEllipsoid& e) {
  return UsableNavigationSphere(e.majorAxisM) && e.flattening >= 0.0L &&
         static_cast<double>(e.flattening) <= static_cast<double>(MostNavigationFlattening);
}

// Why an ellipsoid out of that range is refused, in every front end (after
// the option's name).
inline constexpr std::string_view NavigationEllipsoidRange =
    "the navigation answers take an ellipsoid of 1000 km to 100000 km (semi-major axis) and a flattening of 0 to "
    "1/50";

// Returns the radius (metres) of the navigation answers' sphere in `figure`:
// its sphereRadiusM, else NavigationSphereRadiusM.
constexpr long double NavigationSphereRadiusOf(const EarthFigure& figure) {
  return figure.sphereRadiusM.value_or(NavigationSphereRadiusM);
}

enum class Earth { Sphere, Ellipsoid };
enum class Track { GreatCircle, Rhumb };  // great circle: the geodesic on the ellipsoid

// Why an ellipsoid given with the sphere is refused, in every front end
// (after the option's name): an ellipsoid beside the sphere would be
// ignored unseen.
inline constexpr std::string_view SphereTakesNoEllipsoid =
    "the sphere method takes no ellipsoid, only a sphere radius; the ellipsoid is for exact and rhumb";
// Why a sphere's radius given with a method of the ellipsoid is refused,
// in every front end (after the option's name): it would be ignored unseen.
inline constexpr std::string_view EllipsoidTakesNoSphereRadius =
    "the exact and rhumb methods are on the ellipsoid and take no sphere radius; the radius is for sphere";

// A part of a figure given to a navigation answer that it refuses, and why
// (a front end says it after the part's option).
struct FigureRefusal {
  enum Part { None, Ellipsoid, SphereRadius } part = None;
  std::string_view reason;
};

// Returns what of `figure` a navigation answer on `earth` refuses: an
// ellipsoid given with the sphere, a sphere's radius given with the
// ellipsoid (each would go unused), a radius that UsableNavigationSphere
// refuses, an ellipsoid that UsableNavigationEllipsoid refuses; part None
// when it takes it all.
constexpr FigureRefusal RefusedFigure(Earth earth, const EarthFigure& figure) {
  if (earth == Earth::Sphere && figure.ellipsoid) return {FigureRefusal::Ellipsoid, SphereTakesNoEllipsoid};
  if (earth == Earth::Ellipsoid && figure.sphereRadiusM)
    return {FigureRefusal::SphereRadius, EllipsoidTakesNoSphereRadius};
  if (figure.ellipsoid && !UsableNavigationEllipsoid(*figure.ellipsoid))
    return {FigureRefusal::Ellipsoid, NavigationEllipsoidRange};
  if (figure.sphereRadiusM && !UsableNavigationSphere(*figure.sphereRadiusM))
    return {FigureRefusal::SphereRadius, NavigationSphereRange};
  return {};
}

// What a user should know of an answer that was given.
enum class NavNote {
  None,
  CrossBehind,  // the courses cross behind both starts, and nowhere ahead of both (CrossingOf says where it looks)
  RingCrossesItself,  // the ring's edges cross: its area means little
  ClosestAtTheEnd,    // the movers are still closing at the end of the time looked at
  EndsAtAPole,        // a rhumb line reaches a pole, where its track and the time looked at end
  NotUnique,          // the line's ends have more than one shortest way between them (antipodes)
};

struct NavNoteInfo {
  NavNote note;
  std::string_view word;  // its name in Python's brenvik.REASONS: "cross_behind"
  std::string_view text;  // what a user reads after "warning: "
};

// Every note once, in the enum's order: its word and its text.
inline constexpr NavNoteInfo NavNotes[] = {
    {NavNote::None, "", ""},
    {NavNote::CrossBehind, "cross_behind", "the courses cross behind both starts"},
    {NavNote::RingCrossesItself, "ring_crosses_itself", "the ring crosses itself"},
    {NavNote::ClosestAtTheEnd, "closest_at_the_end", "closest at the end of the 72 h looked at; still closing"},
    {NavNote::EndsAtAPole, "ends_at_a_pole", "a rhumb line reaches a pole, where the time looked at ends"},
    {NavNote::NotUnique, "not_unique", "the shortest way is not unique"},
};

constexpr bool NavNotesInOrder() {
  for (std::size_t i = 0; i < std::size(NavNotes); ++i)
    if (static_cast<std::size_t>(NavNotes[i].note) != i) return false;
  return std::size(NavNotes) == static_cast<std::size_t>(NavNote::NotUnique) + 1;
}
static_assert(NavNotesInOrder(), "NavNotes holds one row a note, in the enum's order");

// Returns the note's text: "the courses cross behind both starts", ...;
// empty for None.
constexpr std::string_view NavNoteText(NavNote note) { return NavNotes[static_cast<std::size_t>(note)].text; }

struct PointOnLine {
  Outcome failure = Outcome::Ok;
  Spot point;
  long double bearingDeg = 0.0L;  // the direction of travel there, from a towards b
  NavNote note = NavNote::None;   // NotUnique: another line as short joins a and b, with its own points
};

// Returns the point at fraction `f` of the line from a to b (0 is a, 1 is
// b, 0.5 the midpoint; below 0 or above 1 the line extended), and the
// direction of travel there. Coincident points give a itself. Ends with
// more than one shortest line between them are answered along one of them
// with the note NotUnique: on the ellipsoid the cases GeographicLib names
// (opposite poles; latitudes of opposite sign with azimuths that differ;
// longitudes 180 apart off the meridian), on rhumb lines a longitude 180
// apart (east or west) or opposite poles. `e` is the
// ellipsoid of Earth::Ellipsoid (the sphere's point does not depend on its
// radius, but how far along it lies does: `sphereRadiusM`, metres, bounds
// a point of the sphere's line extended by the routes' limit, TooFarAlong).
PointOnLine PointAtFraction(Earth earth, Track track, Spot a, Spot b, long double f,
                            const EarthEllipsoid& e = ProgramEllipsoid,
                            long double sphereRadiusM = NavigationSphereRadiusM);

struct OffTrack {
  Outcome failure = Outcome::Ok;
  long double crossTrackM = 0.0L;  // from the endless line through a and b; right of the track positive
  long double alongTrackM = 0.0L;  // from a to the foot of the perpendicular, negative behind a
  Spot foot;                       // where the perpendicular from p meets the endless line
  Spot closest;                    // the point of the segment a-b closest to p (the foot, or an end)
  int iterations = 0;              // of the ellipsoid's iteration (0 on the sphere)
  NavNote note = NavNote::None;    // NotUnique: another geodesic as short joins a and b, with its own track
};

// Returns how far p is off the great-circle (geodesic) track from a to b.
// On the ellipsoid the foot is found by Newton's iteration along the track
// (each step the sphere's along-track distance from the last estimate, by
// the exact distance and angle), converged to 0.1 µm (on an ellipsoid
// larger than the program's, as many times more as it is larger), at most
// 50 steps.
// `figure`: the ellipsoid and the sphere's radius, where not the program's.
OffTrack OffTrackOf(Earth earth, Spot a, Spot b, Spot p, const EarthFigure& figure = {});

struct Crossing {
  Outcome failure = Outcome::Ok;
  Spot point;                         // SegmentsOverlap: where the shared stretch begins, in a's direction
  long double distanceFromAM = 0.0L;  // along course a, negative behind a
  long double distanceFromBM = 0.0L;  // along course b, negative behind b
  Spot other;                    // great circles: the other crossing; SegmentsOverlap: where the shared stretch ends
  NavNote note = NavNote::None;  // CrossBehind: both distances negative
  int iterations = 0;
};

// Returns where the course from a with bearing `bearingA` crosses the course
// from b with bearing `bearingB` (degrees, any value), for great circles
// (the ellipsoid's geodesics, by the gnomonic iteration from the sphere's
// crossings, converged to 0.1 µm, or more on an ellipsoid larger than the
// program's as OffTrackOf) or rhumb lines (straight lines of the
// Mercator projection). A point at a pole starts its course as if from
// latitude 90 on the meridian of its longitude.
//
// Which crossing: great circles cross twice, and each crossing is ahead of
// a course (a distance of 0 or more) or behind it. Given is the crossing
// ahead of both courses when there is one; else, each crossing being ahead
// of one course and behind the other, the nearer by the sum of the two
// distances (in metres along each, within half a turn of the earth either
// way). Rhumb lines cross once for each turn of longitude that one is moved
// by: given is the crossing with the least sum of the distances along the
// courses (the meridian distance run over the cosine of the bearing, or
// along a parallel its radius times the longitude run) of those within a
// millimetre of no pole and within a turn of the earth (2 pi a) along both.
// A crossing behind both starts carries the note CrossBehind.
//
// Parallel courses, courses on one line and rhumb lines from a pole do not
// cross (DoNotCross); rhumb lines that cross only at a pole, or only more
// than a turn of the earth along either, are refused with CrossingAtAPole
// or CrossingTooFar. `e` is the ellipsoid of Earth::Ellipsoid,
// `sphereRadiusM` the radius (metres) of Earth::Sphere.
Crossing CrossingOf(Earth earth, Track track, Spot a, long double bearingA, Spot b, long double bearingB,
                    const EarthEllipsoid& e = ProgramEllipsoid, long double sphereRadiusM = NavigationSphereRadiusM);

// Returns the crossing of the segment a1-a2 with the segment b1-b2 (each
// line by its ends): of the lines' crossings (both of two great circles;
// on rhumb lines the one in each winding) the one that lies on both
// segments, an end included within a millimetre, with the distances from a1
// and b1; SegmentsMiss when none does. Segments on one line (within a
// millimetre) that share a stretch give SegmentsOverlap with the stretch's
// ends (point to other, in a's direction); sharing only an end, they meet
// there. A shared end is found whichever way either segment runs. `e` is
// the ellipsoid of Earth::Ellipsoid, `sphereRadiusM` the radius (metres)
// of Earth::Sphere.
Crossing SegmentsCrossing(Earth earth, Track track, Spot a1, Spot a2, Spot b1, Spot b2,
                          const EarthEllipsoid& e = ProgramEllipsoid,
                          long double sphereRadiusM = NavigationSphereRadiusM);

// Returns what a user should read of a crossing besides its figures: why it
// was not given ("the segments overlap from (0.000, 5.000) to (0.000,
// 10.000)": positions latitude first with `decimals` decimals and
// `decimalSeparator`, the pair's own separator "; " when that is ','), or
// its note ("the courses cross behind both starts"); empty for a crossing
// given plainly.
std::string CrossingReason(const Crossing& crossing, int decimals, char decimalSeparator);

struct RingArea {
  Outcome failure = Outcome::Ok;
  long double areaM2 = 0.0L;  // positive whichever way round the ring goes
  long double perimeterM = 0.0L;
  NavNote note = NavNote::None;
};

// Returns the area inside the ring through `points` (closed from the last
// back to the first) and its perimeter, with great-circle (geodesic) or
// rhumb-line edges: on the ellipsoid by GeographicLib's polygon area, on
// the sphere by the spherical excess of the triangles from one point to
// each edge (great-circle edges only; an edge between antipodal points has
// none, AntipodalPoints). A clockwise ring gives the same positive area as
// the counter-clockwise one: the area of the smaller part of the earth that
// the ring bounds. A ring two of whose edges cross (a bow tie) is answered
// with the note RingCrossesItself: its area is then the difference of its
// loops'. `e` is the ellipsoid of Earth::Ellipsoid, `sphereRadiusM` the
// radius (metres) of Earth::Sphere.
RingArea AreaOf(Earth earth, Track edges, const std::vector<Spot>& points, const EarthEllipsoid& e = ProgramEllipsoid,
                long double sphereRadiusM = NavigationSphereRadiusM);

struct Vertex {
  Outcome failure = Outcome::Ok;
  Spot northern;  // the northernmost point of the whole great circle (geodesic)
  Spot southern;  // and the southernmost; a meridian's are the poles
  // Along the line from a to each, negative behind a: of the geodesic's
  // vertices, which recur each turn, the one within half a turn of a.
  long double northernFromAM = 0.0L, southernFromAM = 0.0L;
  int iterations = 0;
};

// Returns the vertices of the great circle through a and b, where it runs
// due east or west: on the ellipsoid the geodesic's, 90 degrees of arc of
// the auxiliary sphere on from (or before) its northward equator crossing,
// without iteration. `e` is the ellipsoid of Earth::Ellipsoid,
// `sphereRadiusM` the radius (metres) of Earth::Sphere.
Vertex VertexOf(Earth earth, Spot a, Spot b, const EarthEllipsoid& e = ProgramEllipsoid,
                long double sphereRadiusM = NavigationSphereRadiusM);

struct ParallelCrossings {
  Outcome failure = Outcome::Ok;  // DoNotCross: the circle stays north or south of the parallel
  int count = 0;                  // 0, 1 (touching at a vertex) or 2
  long double lonDeg[2] = {};     // the western first, the other east of it; in [-180, 180)
  int iterations = 0;
};

// Returns where the great circle (the ellipsoid's geodesic, continued round
// the earth) through a and b crosses the parallel `latDeg`: on the sphere by
// the circle's plane, on the ellipsoid by the closed form on the auxiliary
// sphere, sin(beta) = cos(alpha0) sin(sigma) (the crossings within half a
// turn of a). `e` is the ellipsoid of Earth::Ellipsoid.
ParallelCrossings CrossingsOfParallel(Earth earth, Spot a, Spot b, long double latDeg,
                                      const EarthEllipsoid& e = ProgramEllipsoid);

struct MeridianCrossing {
  Outcome failure = Outcome::Ok;  // DoNotCross: the line is that meridian, or runs along the equator... never
  long double latDeg = 0.0L;      // the crossing within half a turn of a, ahead of it or behind
  int iterations = 0;
};

// Returns where the great circle through a and b crosses the meridian
// `lonDeg`: on the sphere its one crossing; on the ellipsoid, whose
// geodesic continued crosses each meridian once a turn, the crossing within
// half a turn of a, found by Newton's steps kept inside a bracket.
// A meridian meets the others at the poles. `e` is the ellipsoid of
// Earth::Ellipsoid.
MeridianCrossing CrossingOfMeridian(Earth earth, Spot a, Spot b, long double lonDeg,
                                    const EarthEllipsoid& e = ProgramEllipsoid);

// The speeds of movers, by the units' exact metres: a knot is a nautical
// mile (1852 m) an hour, a mile an hour 1609.344 m an hour.
enum class SpeedUnit { Knots, KilometresPerHour, MilesPerHour };
// The speed units with their words, one table for every front end: "kn" /
// "knots", "kmh" / "km/h", "mph" / "mph".
struct SpeedUnitInfo {
  SpeedUnit unit;
  std::string_view word;  // as brenvik-cli's --speed-unit and Python's speed_unit take it
  std::string_view name;  // as the window and the column headings show it
};
inline constexpr SpeedUnitInfo SpeedUnits[] = {
    {SpeedUnit::Knots, "kn", "knots"},
    {SpeedUnit::KilometresPerHour, "kmh", "km/h"},
    {SpeedUnit::MilesPerHour, "mph", "mph"},
};
constexpr long double MetresPerSecond(SpeedUnit unit) {
  switch (unit) {
    case SpeedUnit::Knots: return 1852.0L / 3600.0L;
    case SpeedUnit::KilometresPerHour: return 1000.0L / 3600.0L;
    case SpeedUnit::MilesPerHour: return 1609.344L / 3600.0L;
  }
  return 0.0L;
}

// A vessel or aircraft: where it is, its course (degrees) and its speed.
struct Mover {
  Spot position;
  long double courseDeg = 0.0L;
  long double speedMps = 0.0L;  // metres a second, 0 or more
};

struct Approach {
  Outcome failure = Outcome::Ok;
  long double timeS = 0.0L;       // from now to the closest approach, 0 to 72 hours
  long double distanceM = 0.0L;   // between the two then
  long double bearingDeg = 0.0L;  // the true bearing from the first to the second then, in [0, 360)
  bool hasBearing = true;         // false when they are then within a micrometre: no bearing (bearingDeg 0)
  Spot first, second;             // where each is then
  NavNote note = NavNote::None;
};

// Returns the closest approach of two movers within the next `horizonS`
// seconds (at most 72 hours): along rhumb lines (a constant course) or
// great circles (the course is the initial one), on the sphere or the
// ellipsoid. Every local minimum of the distance is found (bracketed by the
// sign of the range rate between samples, refined to a microsecond) and
// the least given; of passings within a millimetre of each other (movers on
// great circles meet again) the earliest. A rhumb line that reaches a pole
// ends there, and so does the time looked at (note EndsAtAPole); a least
// distance at the end of the time looked at, still closing, has the note
// ClosestAtTheEnd. A track over the time looked at longer than the route
// limit (1e9 m) is refused: TrackTooLong. `e` is the ellipsoid of
// Earth::Ellipsoid, `sphereRadiusM` the radius (metres) of Earth::Sphere.
Approach ClosestApproach(Earth earth, Track track, const Mover& first, const Mover& second,
                         long double horizonS = 72.0L * 3600.0L, const EarthEllipsoid& e = ProgramEllipsoid,
                         long double sphereRadiusM = NavigationSphereRadiusM);

}  // namespace brenvik
