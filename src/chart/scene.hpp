// What the chart shows, from the window's texts: points 1 and 2 with the
// great circle (the exact geodesic) and the rhumb line between them, the
// route's start, end and steps, and for each text that does not read, its
// message. And what the chart says in words: its description, the pointer's
// position with its distance and bearing from point 1, the scale bar.
#pragma once

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/drawing.hpp"
#include "chart/view.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/passage.hpp"
#include "geodesy/units.hpp"

namespace brenvik {

// A passage as the chart draws it: each leg along its true track, each
// turning point with its name, and the length of the legs answered.
struct ChartPassage {
  std::vector<PathLine> legs;
  // Each leg's points at every quarter of its way (for framing the chart),
  // one object for the same leg from one plan to the next
  // (PassageLineCache): what the window keeps a leg's projection by.
  std::vector<std::shared_ptr<const std::vector<Spot>>> legPoints;
  std::vector<Waypoint> points;  // names in UTF-8
  long double lengthM = 0.0L;
};

// Keeps the legs drawn, from one plan of a passage to the next, so that the
// chart projects again only what changed: an edit changes a leg or two of a thousand.
class PassageLineCache {
 public:
  struct Key {
    PassageMethod method;
    LegTrack track;
    long double lat1, lon1, lat2, lon2, lengthM, courseDeg;
    auto operator<=>(const Key&) const = default;
  };
  std::map<Key, std::shared_ptr<const std::vector<Spot>>> lines;
};

// Returns the passage as drawn: every leg that has an answer along its
// true track (LegPathLine, on the method's earth), the turning points of
// PassagePoints that are points of the earth. With `cache`
// the legs of the last plan are taken from it, and it then holds this one's.
ChartPassage PassageOnChart(const Passage& passage, PassageMethod method, PassageLineCache* cache = nullptr);

struct ChartTexts {
  // The first tab's four boxes and the second tab's, in Windows-1252.
  std::string lat1, lon1, lat2, lon2;
  std::string startLat, startLon, bearing, distance;
  Unit unit = Unit::Miles;       // the first tab's unit: lengths, the scale bar, the pointer's distance
  Unit routeUnit = Unit::Miles;  // the second tab's: its distance text
  Track routeTrack = Track::GreatCircle;
  char decimalSeparator = '.';
  // The last run's step points, the start first, when its texts still stand.
  std::vector<Spot> steps;
  // The passage tab's plan (none when it has no legs).
  std::optional<ChartPassage> passage;
};

struct ChartContent {
  std::optional<Spot> point1, point2, start, end;
  std::optional<PathLine> greatCircle, rhumb, route;
  std::vector<Spot> steps;
  std::optional<ChartPassage> passage;
  // What could not be read or drawn, in UTF-8, for the chart's status line.
  std::vector<std::string> messages;
};

ChartContent ReadChart(const ChartTexts& texts);

// Which lines the legend shows: points 1 and 2 with the great circle or the
// rhumb line, the route's start, end and steps with the route.
struct ChartLayers {
  bool greatCircle = true, rhumb = true, route = true, passage = true;
};

// The projection for what is shown: the gnomonic centred on the middle of
// the great circle (or of the route, or on point 1, the start, or 0° 0°),
// the azimuthal equidistant on point 1 (or the start), the polar charts on
// their pole, Mercator and plate carrée on the whole degree of longitude
// amid the lines and points (0° for none), so that a Pacific route lies in
// one piece.
Projection ProjectionFor(ProjectionKind kind, const ChartContent& content, ChartLayers layers = {});

// The names of the projections, in the order of ProjectionKind.
std::string ProjectionName(ProjectionKind kind);

// What "Fit" shows: the shown points and lines as drawn (empty when nothing is drawn).
MapBox FitBox(const Projection& projection, const ChartContent& content, ChartLayers layers = {});

// What the projection cannot show of what is shown, in UTF-8: "Point 2 lies
// beyond the gnomonic chart's reach of 75° from its centre", "The route
// lies wholly off the polar stereographic chart, south".
std::vector<std::string> UnshownMessages(const Projection& projection, const ChartContent& content,
                                         ChartLayers layers = {});

// "Mercator chart: great circle 3939.030 miles and rhumb line 4128.455
// miles from 40°40´11´´ N 73°56´38´´ W to 47°22´0´´ N 8°32´0´´ E" (UTF-8),
// with the messages and then `more` (what the projection cannot show).
std::string DescribeChart(ProjectionKind kind, const ChartContent& content, Unit unit, char decimalSeparator,
                          const std::vector<std::string>& more = {});

// The messages in one line as sentences, ". " between them (empty for none).
std::string MessagesText(const ChartContent& content);

// A length as the legend shows it: "3939.030 Miles".
std::string LengthText(long double metres, Unit unit, char decimalSeparator);

// What the legend's lengths are, under them (UTF-8): the exact lines on the
// Vincenty routines' ellipsoid in units of their exact length, where the
// first tab's methods keep factors and earths of their own (0.0006212
// Vincenty miles a metre, a sphere for the rhumb line), so that the same
// line reads differently there in the last figures. `withRoute` (the
// legend shows the route): that the route's figure is the second tab's
// distance as typed, in the legend's units, not a length measured again.
std::string LengthsNote(Unit unit, bool withRoute = false);

// The pointer's position in degrees, minutes and seconds, and its exact
// distance and bearing from point 1; "Off the map" where the map has no point.
std::string PointerText(const Projection& projection, const ChartView& view, ScreenXY at, const ChartContent& content,
                        Unit unit, char decimalSeparator);

// The point under the screen position, if the map has one there: none
// beyond the azimuthal chart's antipode or any other place whose point
// would not be drawn back there. Mercator and plate carrée go on round the
// earth past their sides.
std::optional<Spot> PointAt(const Projection& projection, const ChartView& view, ScreenXY at);

// A position as texts that the window's angle boxes read back to within
// half a second in every locale: "40° 40´ 11.00´´ N" and "73° 56´ 38.00´´ W".
struct PositionTexts {
  std::string lat, lon;
};
PositionTexts PositionBoxTexts(Spot p);

// The scale bar: a round length in the unit and its pixels at the middle of
// the screen, and on the azimuthal chart at its centre, where it is true.
struct ScaleBar {
  long double lengthPx = 0.0L;
  std::string text;
};
std::optional<ScaleBar> ChooseScaleBar(const Projection& projection, const ChartView& view, Unit unit);

// The graticule's spacing for the view, in degrees: the finest of 30°,
// 10°, 5°, 1° and 10′ with at most 8 lines across.
long double GraticuleStepFor(const ChartView& view);

}  // namespace brenvik
