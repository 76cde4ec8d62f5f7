// Waypoints as other programs write and read them: GPX (routes, waypoints
// and tracks, as chart plotters and GPS units write them), CSV and TSV
// lines; and a passage written out as a GPX 1.1 route, CSV and GeoJSON.
// Texts are UTF-8; figures use "." whatever the locale.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/passage.hpp"

namespace brenvik {

enum class WaypointFormat { Csv, Tsv, Gpx };

// Returns the format of brenvik-cli's --input-format word ("csv", "tsv",
// "gpx"), or of a file name's extension (".csv", ".tsv", ".txt" as TSV,
// ".gpx", in any case); nothing for any other.
std::optional<WaypointFormat> WaypointFormatOfWord(std::string_view word);
std::optional<WaypointFormat> WaypointFormatOfFileName(std::string_view fileName);

// What a reading gave: the waypoints in order, or the error that refused
// the whole text ("line 3: Format error in lat: Invalid character in
// minutes field in string 40:4x:11N"); and what was read but most likely
// not meant ("line 7: lat: the latitude is beyond 90° (reads 95.000000° N)").
struct WaypointsRead {
  std::vector<Waypoint> waypoints;
  std::string error;  // empty when read
  std::vector<std::string> warnings;
};

// Takes one waypoint read from a stream.
using WaypointSink = std::function<void(Waypoint&&)>;

// Reads the waypoints of a GPX document (1.0 or 1.1): the points of its
// first route that has any (rtept), else its waypoints (wpt), else the
// points of its first track that has any (trkpt, every segment in turn),
// each with its name when it has one; "lat" and "lon" are decimal degrees,
// read as a batch reads a number field (NumberReading::Strict: a lone "."
// is no coordinate). The document is read as a stream,
// twice (first to find what it holds and that it is sound, then to hand out
// the points), so that a huge file is never held. It is read as data alone:
// nothing is fetched from the network, and a document type declaration
// (where entities would be declared) is refused, as is anything that is not
// well-formed GPX. Returns the error, or empty when the points were handed to `take`.
std::string StreamGpxWaypoints(std::string_view document, const WaypointSink& take);
std::string StreamGpxWaypointsFile(const std::string& path, const WaypointSink& take);
// The same, the points collected.
WaypointsRead ReadGpxWaypoints(std::string_view document);
WaypointsRead ReadGpxWaypointsFile(const std::string& path);

// Whether a CSV or TSV text begins with a header line.
enum class HeaderRule {
  Absent,   // every line is a waypoint
  Present,  // the first line names the columns
  Guess,    // a header when the first line's fields name a lat and a lon column and none reads as a coordinate
};

// Reads CSV or TSV waypoints one line at a time. Fields are RFC 4180's
// (quoted with '"', a doubled '"' inside), blanks around them dropped; a
// record is one line. Without a header a line is "lat,lon" or
// "name,lat,lon"; a header names the columns "name", "lat..." and "lon..."
// (or "lng...") in any order, in any case, other columns passed over.
// Coordinates are read by ReadField as the window reads them (decimal
// degrees or degrees, minutes and seconds with a hemisphere letter) with
// `decimalSeparator`, UTF-8 taken to Windows-1252, with its messages.
// Blank lines are passed over.
class DelimitedWaypointReader {
 public:
  DelimitedWaypointReader(char delimiter, HeaderRule header, char decimalSeparator = '.');

  struct Line {
    std::optional<Waypoint> waypoint;  // none for a header or blank line, or an error
    std::string error;                 // "Format error in lat: ...", without the line number
    std::string warning;               // what was read but most likely not meant
  };
  // Reads the next line (its line end taken off or not).
  Line Read(std::string_view line);

 private:
  char delimiter_, decimalSeparator_;
  HeaderRule header_;
  bool first_ = true;
  int nameColumn_ = -1, latColumn_ = 0, lonColumn_ = 1;
  bool fixed_ = false;  // columns named by a header
  std::string latLabel_ = "lat", lonLabel_ = "lon";
};

// Reads a whole CSV or TSV text (a UTF-8 byte order mark, CRLF line ends
// allowed); the first error refuses it, with its line number.
WaypointsRead ReadDelimitedWaypoints(std::string_view text, char delimiter, HeaderRule header,
                                     char decimalSeparator = '.');

// Returns the waypoints as CSV (or with `delimiter` '\t' TSV) with CRLF line
// ends: the header "name,lat,lon", then a line a waypoint, the degrees with
// nine decimals; ReadDelimitedWaypoints reads it back to the same waypoints.
std::string WaypointsCsv(const std::vector<Waypoint>& waypoints, char delimiter = ',');

// Returns a GPX 1.1 document of one route named `routeName` through the
// points in order (rte and rtept, each named: a point without a name by
// PointName), written at `when` by `creator`; ReadGpxWaypoints reads it back
// to the same points (to 1e-9 degree) with those names.
std::string WaypointsGpx(const std::vector<Waypoint>& points, std::string_view routeName, std::string_view creator,
                         std::time_t when, std::string_view description = {});

// Returns the passage as a GPX 1.1 route through its turning points
// (PassagePoints: the waypoints and every point a split or the limit put in
// between, so that a plotter sails the legs as planned), with `description`
// (RouteReadBackHint of its options) as the route's <desc> when not empty.
std::string PassageGpx(const Passage& passage, std::string_view routeName, std::string_view creator, std::time_t when,
                       std::string_view description = {});

// Returns the passage as GeoJSON: a LineString (a MultiLineString where it
// crosses the antimeridian) for each leg along its true track (LegLonLatParts),
// with the properties "course", "from", "to", "track", "distance_m",
// "initial_course_deg", "final_course_deg" and "status"; then a Point for
// each turning point with its "name". A failed leg has a null geometry.
std::string PassageGeoJson(const Passage& passage, PassageMethod method);

// Writes a passage as PassageGpx or PassageGeoJson does, its legs handed in
// as PassagePlanner gives them out, so that a passage too long to hold (a
// million waypoints read from a stream) is written in memory that does not
// grow with it: Take() hands out what is written so far. GPX comes out as
// PassageGpx writes it; in GeoJSON the turning points follow the legs of
// each Add (PassageGeoJson, one Add of every leg, puts them after all the
// legs).
class PassageStreamWriter {
 public:
  enum class Kind { Gpx, GeoJson };
  // `method` draws the GeoJSON's legs; `routeName`, `creator`, `when` and `description` are the GPX route's.
  PassageStreamWriter(Kind kind, PassageMethod method, std::string_view routeName, std::string_view creator,
                      std::time_t when, std::string_view description = {});
  ~PassageStreamWriter();
  PassageStreamWriter(const PassageStreamWriter&) = delete;
  PassageStreamWriter& operator=(const PassageStreamWriter&) = delete;

  // Writes the next legs of the passage, in order.
  void Add(const std::vector<PassageLeg>& legs);
  // Closes the document; nothing can be added afterwards.
  void Finish();
  // Returns the text written since the last Take and forgets it.
  std::string Take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace brenvik
