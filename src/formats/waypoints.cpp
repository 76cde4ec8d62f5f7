/*
 * Turns GPX, CSV and TSV text into waypoints and writes waypoints and passages out again as CSV,
 * GPX and GeoJSON. A GPX document is parsed twice by the same GpxPass code: the first run checks
 * the whole document and chooses which points to use, the second hands those to a sink. CSV and
 * TSV go line by line through DelimitedWaypointReader, whose first non-blank line settles the
 * columns for the lines after it. Errors travel as strings, empty meaning success. Whole-passage
 * writing and PassageStreamWriter share the Writable test and the leg and point helpers, so both
 * leave out the same points.
 */
#include "formats/waypoints.hpp"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <utility>

#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/field_reading.hpp"
#include "angles/fixed_text.hpp"
#include "chart/passage_line.hpp"
#include "formats/geojson.hpp"
#include "formats/route_export.hpp"
#include "geodesy/position.hpp"

namespace brenvik {
namespace {

// Folds ASCII letters only, whatever the locale; bytes of multi-byte UTF-8 characters pass through
// unchanged.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The result is a view into the caller's text, so it must be copied before that text goes away. A
// text of blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<WaypointFormat> WaypointFormatOfWord(std::string_view word) {
  const std::string w = Lower(word);
  if (w == "csv") return WaypointFormat::Csv;
  if (w == "tsv") return WaypointFormat::Tsv;
  if (w == "gpx") return WaypointFormat::Gpx;
  return std::nullopt;
}

// Takes what follows the last dot: "leg.1.GPX" gives "gpx". A name without a dot, or ending in
// one, has no format. "txt" is mapped here and not in WaypointFormatOfWord, so it counts as an
// extension but not as a format word.
std::optional<WaypointFormat> WaypointFormatOfFileName(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string extension = Lower(fileName.substr(dot + 1));
  if (extension == "txt") return WaypointFormat::Tsv;
  return WaypointFormatOfWord(extension);
}

// GPX. The reader is libxml2's streaming text reader with the options that
// keep it to the document itself: no network (XML_PARSE_NONET), no external
// subset, no entity substitution (XML_PARSE_NOENT is what would ask for it),
// libxml2's limits on sizes and depths kept (no XML_PARSE_HUGE); and a
// document type declaration refused outright, so that no entity can be
// declared at all.
namespace {

// NOCDATA delivers CDATA sections as ordinary text, so a name written that way reads like any
// other. NOERROR and NOWARNING keep libxml2 from printing; the messages are collected by
// CatchError instead.
constexpr int ReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// None has two uses: as GpxPass::want it marks the finding pass, and as an element's kind it means
// the element is not a point.
enum class PointKind { None, Route, Waypoint, Track };

struct ErrorCatch {
  std::string message;
  int line = 0;
};

// Keeps the first message alone, since later ones often just follow from it. libxml2 ends its
// messages with a line feed, which Trimmed takes off so that the text can stand inside a longer
// error.
void CatchError(void* context, xmlErrorPtr error) {
  auto* caught = static_cast<ErrorCatch*>(context);
  if (error == nullptr || !caught->message.empty()) return;
  caught->message = error->message != nullptr ? Trimmed(error->message) : "the XML is not well-formed";
  caught->line = error->line;
}

// Takes ownership of a string that libxml2 allocated: it is copied and released with xmlFree.
// Null, as for a missing attribute, becomes an empty string. Not for the xmlTextReaderConst...
// functions, whose strings belong to the reader.
std::string OwnedText(xmlChar* text) {
  if (text == nullptr) return {};
  std::string owned(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return owned;
}

// One pass over the document. With `want` None it finds what the document
// holds (the first route and track that have points); otherwise it hands
// out the points of that kind from route or track number `which`.
struct GpxPass {
  PointKind want = PointKind::None;
  int which = 0;
  // Stays null in the finding pass. That works because a point's kind is not None, so it cannot
  // equal a `want` of None and the sink is not reached.
  const WaypointSink* take = nullptr;

  // Found by the finding pass.
  int firstRoute = -1, firstTrack = -1;
  bool anyWaypoint = false;

  // Reads node by node and returns an error or an empty string. Depths decide what an element
  // belongs to: gpx is 0, rte, trk and wpt are 1, rtept is 2, and trkpt is 3 because a trkseg lies
  // between. The caller keeps ownership of the reader and frees it after every return, early ones
  // included.
  std::string Run(xmlTextReaderPtr reader) {
    ErrorCatch caught;
    xmlTextReaderSetStructuredErrorHandler(reader, &CatchError, &caught);
    // These count every rte and trk, even those without points, so that a number found in the
    // first pass means the same element in the second. If the first rte is empty and the second
    // has points, firstRoute becomes 1.
    int routes = -1, tracks = -1;
    bool root = true;
    int inRoute = -1, inTrack = -1;  // the route's or track's number while inside it
    int routeDepth = -1, trackDepth = -1;
    // The point whose element is open. It is held back until the end tag because its name is a
    // child element that comes after the coordinates.
    std::optional<Waypoint> point;
    PointKind pointKind = PointKind::None;
    int pointDepth = -1;
    int result = 0;
    const auto where = [&]() { return "GPX line " + std::to_string(xmlTextReaderGetParserLineNumber(reader)) + ": "; };
    while ((result = xmlTextReaderRead(reader)) == 1) {
      const int type = xmlTextReaderNodeType(reader);
      const int depth = xmlTextReaderDepth(reader);
      // PrologError sees only the start of the document; this catches a declaration that lies
      // beyond it, for instance after a very long comment.
      if (type == XML_READER_TYPE_DOCUMENT_TYPE) return "a GPX file has no document type declaration";
      if (type == XML_READER_TYPE_ENTITY_REFERENCE) return where() + "entities are not read";
      if (type == XML_READER_TYPE_END_ELEMENT) {
        // The depth test keeps the end tags of a point's children, such as name or ele, from
        // closing the point early.
        if (point && depth == pointDepth) {
          if (pointKind == want && ((want == PointKind::Route && inRoute == which) ||
                                    (want == PointKind::Track && inTrack == which) || want == PointKind::Waypoint))
            (*take)(std::move(*point));
          point.reset();
        }
        // Runs after the point is handed out, since that test still needs inRoute and inTrack. No
        // end tag has depth -1, so nothing matches while outside a route or track.
        if (depth == routeDepth) inRoute = routeDepth = -1;
        if (depth == trackDepth) inTrack = trackDepth = -1;
        continue;
      }
      if (type != XML_READER_TYPE_ELEMENT) continue;
      // The local name leaves out any namespace prefix, and the namespace itself is not checked,
      // so GPX 1.0 and 1.1 are read by the same comparisons.
      const std::string_view name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader));
      if (root) {
        root = false;
        if (name != "gpx") return "not a GPX file: the document is <" + std::string(name) + ">";
        continue;
      }
      // libxml2 reports no end tag for an element written as <rte/>. Anything that an end tag
      // would reset must therefore not be set for one, or it would stay set for the elements that
      // follow.
      const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
      if (name == "rte" && depth == 1) {
        ++routes;
        if (!empty) inRoute = routes, routeDepth = depth;
        continue;
      }
      if (name == "trk" && depth == 1) {
        ++tracks;
        if (!empty) inTrack = tracks, trackDepth = depth;
        continue;
      }
      PointKind kind = PointKind::None;
      if (name == "wpt" && depth == 1) kind = PointKind::Waypoint;
      if (name == "rtept" && inRoute >= 0 && depth == routeDepth + 1) kind = PointKind::Route;
      if (name == "trkpt" && inTrack >= 0 && depth == trackDepth + 2) kind = PointKind::Track;
      if (kind != PointKind::None) {
        Waypoint w;
        // Both attributes are required of every point, whatever its kind and in both passes. A bad
        // track point thus refuses a document whose route would have been used, and does so before
        // any point is handed out.
        for (const char* axis : {"lat", "lon"}) {
          const std::string text = OwnedText(xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(axis)));
          const std::optional<long double> value = ReadField(text, FieldKind::Number, '.', NumberReading::Strict).value;
          if (!value) {
            // The quoted text is cut at 40 bytes, which can split a UTF-8 character, hence
            // ValidUtf8 after the cut.
            return where() + "a " + std::string(name) + " without a " + axis + " in degrees" +
                   (text.empty() ? std::string() : " (\"" + ValidUtf8(text.substr(0, 40)) + "\")");
          }
          (axis[1] == 'a' ? w.latDeg : w.lonDeg) = *value;
        }
        // Set at the first point and not at the rte element, so a route without points is passed
        // over in favour of a later one.
        if (kind == PointKind::Route && firstRoute < 0) firstRoute = inRoute;
        if (kind == PointKind::Track && firstTrack < 0) firstTrack = inTrack;
        if (kind == PointKind::Waypoint) anyWaypoint = true;
        point = std::move(w);
        pointKind = kind;
        pointDepth = depth;
        // A point such as <wpt lat="1" lon="2"/> has no end tag to wait for and no name, so it is
        // handed out here under the same test as above.
        if (empty) {
          if (pointKind == want && ((want == PointKind::Route && inRoute == which) ||
                                    (want == PointKind::Track && inTrack == which) || want == PointKind::Waypoint))
            (*take)(std::move(*point));
          point.reset();
        }
        continue;
      }
      // Only a direct child counts: the route's own name comes while no point is open, and a name
      // nested deeper, as in extensions, has a greater depth.
      if (name == "name" && point && depth == pointDepth + 1 && !empty) {
        point->name = std::string(Trimmed(OwnedText(xmlTextReaderReadString(reader))));
      }
    }
    // The reader returns 1 for a node, 0 at the end and a negative number on failure. The caught
    // message is tested as well because libxml2 can report an error, such as an undeclared
    // namespace prefix, and still read on to the end.
    if (result < 0 || !caught.message.empty()) {
      if (caught.message.empty()) return "the GPX file could not be read";
      return "not a well-formed GPX file: line " + std::to_string(caught.line) + ": " + caught.message;
    }
    if (root) return "not a GPX file: it holds no document";
    return {};
  }
};

// Returns the error for a document whose start (its prolog: the XML
// declaration, comments, processing instructions) holds a document type
// declaration, or that holds nothing: refused before libxml2 reads a DTD.
std::string PrologError(std::string_view start) {
  // Skips a UTF-8 byte order mark, then blanks, processing instructions and comments until
  // something else begins. `start` may be cut off in the middle of one; an unclosed one gives no
  // error here and is left to the reader.
  if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
  for (;;) {
    start = Trimmed(start);
    if (start.substr(0, 2) == "<?") {
      const std::size_t end = start.find("?>");
      if (end == std::string_view::npos) return {};
      start.remove_prefix(end + 2);
    } else if (start.substr(0, 4) == "<!--") {
      const std::size_t end = start.find("-->");
      if (end == std::string_view::npos) return {};
      start.remove_prefix(end + 3);
    } else {
      break;
    }
  }
  if (start.empty()) return "not a GPX file: it holds no document";
  if (start.substr(0, 9) == "<!DOCTYPE") return "a GPX file has no document type declaration";
  return {};
}

// Runs both passes with readers that `open` makes.
template <typename Open>
std::string StreamGpx(std::string_view start, Open&& open, const WaypointSink& take) {
  if (std::string error = PrologError(start); !error.empty()) return error;
  // The finding pass runs to the end of the document, so a fault in its last line is reported
  // before the sink has received anything.
  GpxPass find;
  {
    xmlTextReaderPtr reader = open();
    if (reader == nullptr) return "the GPX file could not be opened";
    std::string error = find.Run(reader);
    xmlFreeTextReader(reader);
    if (!error.empty()) return error;
  }
  GpxPass hand;
  hand.take = &take;
  // The order sets the preference: a route, then loose waypoints, then a track. Waypoints need no
  // number, since those of the whole document are taken together.
  if (find.firstRoute >= 0) {
    hand.want = PointKind::Route;
    hand.which = find.firstRoute;
  } else if (find.anyWaypoint) {
    hand.want = PointKind::Waypoint;
  } else if (find.firstTrack >= 0) {
    hand.want = PointKind::Track;
    hand.which = find.firstTrack;
  } else {
    return "the GPX file holds no route, waypoint or track points";
  }
  xmlTextReaderPtr reader = open();
  if (reader == nullptr) return "the GPX file could not be opened";
  std::string error = hand.Run(reader);
  xmlFreeTextReader(reader);
  return error;
}

}  // namespace

std::string StreamGpxWaypoints(std::string_view document, const WaypointSink& take) {
  // xmlReaderForMemory takes the length as an int, so a larger size would not survive the cast
  // below.
  if (document.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return "the GPX text is too long to read from memory";
  return StreamGpx(
      document.substr(0, 1 << 16),
      [&] {
        return xmlReaderForMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr, ReaderOptions);
      },
      take);
}

// The path is opened once here for the prolog and again for each pass, so it must name something
// that can be read repeatedly from its start, not a pipe.
std::string StreamGpxWaypointsFile(const std::string& path, const WaypointSink& take) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "the GPX file could not be opened";
  std::string start(1 << 16, '\0');
  file.read(start.data(), static_cast<std::streamsize>(start.size()));
  // A file shorter than the buffer leaves the stream in a failed state, but gcount still tells how
  // many bytes came; the rest of the buffer is cut off.
  start.resize(static_cast<std::size_t>(file.gcount()));
  return StreamGpx(
      start, [&] { return xmlReaderForFile(path.c_str(), nullptr, ReaderOptions); }, take);
}

namespace {
template <typename Stream>
WaypointsRead Collect(Stream&& stream) {
  WaypointsRead read;
  read.error = stream([&](Waypoint&& w) { read.waypoints.push_back(std::move(w)); });
  // Points may already have been collected when the second pass fails; a refused document gives
  // none.
  if (!read.error.empty()) read.waypoints.clear();
  return read;
}
}  // namespace

WaypointsRead ReadGpxWaypoints(std::string_view document) {
  return Collect([&](const WaypointSink& take) { return StreamGpxWaypoints(document, take); });
}

WaypointsRead ReadGpxWaypointsFile(const std::string& path) {
  return Collect([&](const WaypointSink& take) { return StreamGpxWaypointsFile(path, take); });
}

// CSV and TSV.
namespace {

// Splits a line into RFC 4180 fields; false for a quote left open.
bool SplitFields(std::string_view line, char delimiter, std::vector<std::string>& fields) {
  // For example, `a, "b ""x""" ,c` gives the fields a, b "x" and c. After a false return, `fields`
  // holds only those completed before the open quote.
  fields.clear();
  std::string field;
  bool quoted = false, wasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && Trimmed(field).empty()) {
      // A quote opens a quoted field only when nothing but blanks came before it, and those blanks
      // are dropped. Elsewhere it is an ordinary character, which lets 40°40'11"N stand unquoted
      // with its seconds mark.
      field.clear();
      quoted = wasQuoted = true;
    } else if (c == delimiter) {
      // Blanks inside quotes are kept, those around an unquoted field are not. The delimiter is
      // tested before the blanks that may follow a closing quote, because in TSV the tab is both.
      fields.push_back(wasQuoted ? field : std::string(Trimmed(field)));
      field.clear();
      wasQuoted = false;
    } else if (!(wasQuoted && (c == ' ' || c == '\t'))) {
      field += c;
    }
  }
  if (quoted) return false;
  fields.push_back(wasQuoted ? field : std::string(Trimmed(field)));
  return true;
}

// A prefix is enough, so "lat", "Latitude" and the "latitude_deg" of a route's own CSV all match
// once lowered.
bool IsLatName(const std::string& lower) { return lower.rfind("lat", 0) == 0; }
bool IsLonName(const std::string& lower) { return lower.rfind("lon", 0) == 0 || lower.rfind("lng", 0) == 0; }

// Reads one coordinate field as brenvik-cli reads one with --lenient: the
// message of a text that does not read, or the reading's warnings when it is
// doubtful.
struct CoordinateRead {
  std::optional<long double> degrees;
  std::string error, warning;
};

// One message goes either way: to `error` with no degrees when the text does not read, or to
// `warning` beside the degrees when it does. Callers test `degrees` to tell the two apart.
CoordinateRead ReadCoordinate(std::string_view text, const std::string& label, FieldKind kind, char decimalSeparator) {
  const FieldRead read = ReadField(text, kind, decimalSeparator, NumberReading::Window);
  CoordinateRead coordinate;
  (read.ok ? coordinate.warning : coordinate.error) = NamedFieldMessage(read, label);
  if (read.ok) coordinate.degrees = read.value;
  return coordinate;
}

}  // namespace

DelimitedWaypointReader::DelimitedWaypointReader(char delimiter, HeaderRule header, char decimalSeparator)
    : delimiter_(delimiter), decimalSeparator_(decimalSeparator), header_(header) {}

DelimitedWaypointReader::Line DelimitedWaypointReader::Read(std::string_view line) {
  Line out;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (first_ && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  // Returns before first_ is cleared, so blank lines above a header do not use up its turn.
  if (Trimmed(line).empty()) return out;
  std::vector<std::string> fields;
  if (!SplitFields(line, delimiter_, fields)) {
    out.error = "a quoted field is not closed";
    return out;
  }
  if (first_) {
    first_ = false;
    int lat = -1, lon = -1, name = -1;
    // The first matching column wins. For "step,distance_mi,latitude_deg,longitude_deg" this gives
    // lat 2, lon 3 and no name.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string lower = Lower(fields[i]);
      const int column = static_cast<int>(i);
      if (lower == "name" && name < 0) name = column;
      if (IsLatName(lower) && lat < 0) lat = column;
      if (IsLonName(lower) && lon < 0) lon = column;
    }
    bool header = header_ == HeaderRule::Present;
    // Place names can begin with "lat" and "lon" too, so matching names are not enough: one field
    // that reads as an angle makes the line a waypoint.
    if (header_ == HeaderRule::Guess && lat >= 0 && lon >= 0) {
      header = std::none_of(fields.begin(), fields.end(), [&](const std::string& f) {
        return ReadField(f, FieldKind::Bearing, decimalSeparator_).ok;
      });
    }
    if (header) {
      if (lat < 0 || lon < 0) {
        out.error = std::string("the header names no ") + (lat < 0 ? "lat" : "lon") + " column";
        return out;
      }
      nameColumn_ = name;
      latColumn_ = lat;
      lonColumn_ = lon;
      // The header's own words replace "lat" and "lon" in later messages, so that they name the
      // column as the user wrote it.
      latLabel_ = fields[static_cast<std::size_t>(lat)];
      lonLabel_ = fields[static_cast<std::size_t>(lon)];
      fixed_ = true;
      return out;
    }
  }
  int nameColumn = nameColumn_, latColumn = latColumn_, lonColumn = lonColumn_;
  // Without a header the layout is chosen anew for each line by its number of fields, so lines
  // with and without a name may be mixed.
  if (!fixed_) {
    if (fields.size() == 2) {
      nameColumn = -1, latColumn = 0, lonColumn = 1;
    } else if (fields.size() == 3) {
      nameColumn = 0, latColumn = 1, lonColumn = 2;
    } else {
      out.error = "a line holds lat and lon, or name, lat and lon, not " + std::to_string(fields.size()) + " fields";
      return out;
    }
  }
  // A name column of -1 does not affect the maximum. With "name,note,lat,lon" the highest column
  // is 3, so a line of 3 fields is refused and one of 4 or more is accepted.
  const int most = std::max({nameColumn, latColumn, lonColumn});
  if (static_cast<int>(fields.size()) <= most) {
    out.error = "the line has " + std::to_string(fields.size()) + " fields, fewer than the header's columns";
    return out;
  }
  Waypoint w;
  if (nameColumn >= 0) w.name = ValidUtf8(fields[static_cast<std::size_t>(nameColumn)]);
  const CoordinateRead lat =
      ReadCoordinate(fields[static_cast<std::size_t>(latColumn)], latLabel_, FieldKind::Latitude, decimalSeparator_);
  if (!lat.degrees) {
    out.error = lat.error;
    return out;
  }
  const CoordinateRead lon =
      ReadCoordinate(fields[static_cast<std::size_t>(lonColumn)], lonLabel_, FieldKind::Longitude, decimalSeparator_);
  if (!lon.degrees) {
    out.error = lon.error;
    return out;
  }
  w.latDeg = *lat.degrees;
  w.lonDeg = *lon.degrees;
  out.warning = lat.warning;
  if (!lon.warning.empty()) out.warning += (out.warning.empty() ? "" : "; ") + lon.warning;
  out.waypoint = std::move(w);
  return out;
}

WaypointsRead ReadDelimitedWaypoints(std::string_view text, char delimiter, HeaderRule header, char decimalSeparator) {
  WaypointsRead read;
  DelimitedWaypointReader reader(delimiter, header, decimalSeparator);
  // Counts header and blank lines too, so the number matches what a text editor shows.
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Without a final line feed `end` is npos, and end + 1 would wrap round to 0, leaving the loop
    // on the same line for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    DelimitedWaypointReader::Line result = reader.Read(line);
    if (!result.error.empty()) {
      read.waypoints.clear();
      read.warnings.clear();
      read.error = "line " + std::to_string(number) + ": " + result.error;
      return read;
    }
    if (!result.warning.empty()) read.warnings.push_back("line " + std::to_string(number) + ": " + result.warning);
    if (result.waypoint) read.waypoints.push_back(std::move(*result.waypoint));
  }
  return read;
}

// Writing.
namespace {

// A field as RFC 4180 writes it: quoted when it holds the delimiter, a quote or a line end.
std::string Field(std::string_view text, char delimiter) {
  // Blanks at either end also call for quotes, because SplitFields trims unquoted fields. A name
  // such as say "hi" comes out as "say ""hi""".
  if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos &&
      Trimmed(text).size() == text.size())
    return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The point is fixed here because a decimal comma would split a figure into two CSV fields.
std::string Degrees(long double value, int decimals) { return FormatFixedNoMinusZero(value, decimals, '.'); }

// The passage's turning points that are points of the earth: a failed
// leg's waypoint beyond a pole, or no number, is left out.
bool Writable(const Waypoint& p) {
  return std::isfinite(p.lonDeg) && std::isfinite(p.latDeg) && std::fabs(p.latDeg) <= 90.0L;
}

std::vector<Waypoint> WritablePoints(const Passage& passage) {
  std::vector<Waypoint> points = PassagePoints(passage);
  // Points are removed before they are numbered, so the names that PointName makes from an index
  // have no gaps.
  std::erase_if(points, [](const Waypoint& p) { return !Writable(p); });
  return points;
}

GeoJsonValue NumberValue(std::string text) { return GeoJsonValue{std::move(text), true}; }
GeoJsonValue TextValue(std::string_view words) { return GeoJsonValue{std::string(words), false}; }

void AppendLegFeature(std::string& out, bool first, const PassageLeg& leg, PassageMethod method) {
  GeoJsonProperties properties = {{"course", NumberValue(std::to_string(leg.course))},
                                  {"from", TextValue(leg.fromName)},
                                  {"to", TextValue(leg.toName)},
                                  {"track", TextValue(LegTrackName(leg.track))}};
  // A failed leg carries no distance or courses, and a leg without a course leaves out both
  // courses; "status" is written for every leg.
  if (leg.failure == Outcome::Ok) {
    properties.emplace_back("distance_m", NumberValue(Degrees(leg.distanceM, 6)));
    if (leg.hasCourse) {
      properties.emplace_back("initial_course_deg", NumberValue(FormatBearing(leg.initialCourseDeg, 9, '.')));
      properties.emplace_back("final_course_deg", NumberValue(FormatBearing(leg.finalCourseDeg, 9, '.')));
    }
  }
  properties.emplace_back("status", TextValue(LegStatusText(leg)));
  AppendGeoJsonLine(out, first, LegLonLatParts(leg, method), properties);
}

void AppendPointFeature(std::string& out, bool first, const Waypoint& p) {
  AppendGeoJsonPoint(out, first, {p.latDeg, p.lonDeg}, {{"name", TextValue(p.name)}});
}

}  // namespace

std::string WaypointsCsv(const std::vector<Waypoint>& waypoints, char delimiter) {
  // Starting from a std::string makes each + append; a literal plus a char would move a pointer
  // instead.
  std::string out = std::string("name") + delimiter + "lat" + delimiter + "lon\r\n";
  for (const Waypoint& w : waypoints) {
    out += Field(w.name, delimiter);
    out += delimiter;
    out += Degrees(w.latDeg, 9);
    out += delimiter;
    out += Degrees(w.lonDeg, 9);
    out += "\r\n";
  }
  return out;
}

std::string WaypointsGpx(const std::vector<Waypoint>& points, std::string_view routeName, std::string_view creator,
                         std::time_t when, std::string_view description) {
  // The calls must come in this order, and Take after Finish, so that the single text returned
  // includes the closing tags.
  GpxWriter gpx(creator, when);
  gpx.BeginRoute(routeName, description);
  for (std::size_t i = 0; i < points.size(); ++i)
    gpx.AddPoint(points[i].latDeg, points[i].lonDeg, PointName(points[i].name, i));
  gpx.EndRoute();
  gpx.Finish();
  return gpx.Take();
}

std::string PassageGpx(const Passage& passage, std::string_view routeName, std::string_view creator, std::time_t when,
                       std::string_view description) {
  return WaypointsGpx(WritablePoints(passage), routeName, creator, when, description);
}

std::string PassageGeoJson(const Passage& passage, PassageMethod method) {
  std::string out = GeoJsonHead();
  // One flag serves legs and points alike, since both are features of the same list and only the
  // very first differs.
  bool first = true;
  for (const PassageLeg& leg : passage.legs) {
    AppendLegFeature(out, first, leg, method);
    first = false;
  }
  for (const Waypoint& p : WritablePoints(passage)) {
    AppendPointFeature(out, first, p);
    first = false;
  }
  return out + GeoJsonTail();
}

struct PassageStreamWriter::State {
  Kind kind;
  PassageMethod method;
  // Filled for Kind::Gpx alone; for GeoJSON it stays empty, and the methods check `kind` before
  // using it.
  std::optional<GpxWriter> gpx;
  std::string out;          // GeoJSON written since the last Take
  bool first = true;        // no feature written yet
  bool started = false;     // the passage's first point written (or passed over)
  std::size_t written = 0;  // GPX points written, for PointName
  // Working space for one Add, kept here so that its memory is used again by the next.
  std::vector<Waypoint> points;

  void Point(const Waypoint& p) {
    if (!Writable(p)) return;
    if (kind == Kind::Gpx) {
      // The count runs on across calls to Add and skips points left out, which gives the same
      // names as WaypointsGpx. If one Add writes three points, the next begins at index 3.
      gpx->AddPoint(p.latDeg, p.lonDeg, PointName(p.name, written));
    } else {
      AppendPointFeature(out, first, p);
      first = false;
    }
    ++written;
  }
};

PassageStreamWriter::PassageStreamWriter(Kind kind, PassageMethod method, std::string_view routeName,
                                         std::string_view creator, std::time_t when, std::string_view description)
    : state_(std::make_unique<State>()) {
  state_->kind = kind;
  state_->method = method;
  if (kind == Kind::Gpx) {
    state_->gpx.emplace(creator, when);
    state_->gpx->BeginRoute(routeName, description);
  } else {
    state_->out = GeoJsonHead();
  }
}

PassageStreamWriter::~PassageStreamWriter() = default;

void PassageStreamWriter::Add(const std::vector<PassageLeg>& legs) {
  State& s = *state_;
  // The turning points as PassagePoints gives them: the first leg's start, then every leg's end.
  s.points.clear();
  for (const PassageLeg& leg : legs) {
    // A later leg starts where the one before ended, so its start is not repeated. Legs A-B and
    // B-C give A, B, C; a following Add of C-D gives D alone.
    if (!s.started) s.points.push_back({leg.fromName, leg.from.latDeg, leg.from.lonDeg});
    // Set even if Point then leaves the start out as not writable; otherwise the next leg's start
    // would be added as well, repeating a point.
    s.started = true;
    s.points.push_back({leg.toName, leg.to.latDeg, leg.to.lonDeg});
    if (s.kind == Kind::GeoJson) {
      AppendLegFeature(s.out, s.first, leg, s.method);
      s.first = false;
    }
  }
  for (const Waypoint& p : s.points) s.Point(p);
}

// To be called once, after the last Add. The closing text is only put in the buffer, so one more
// Take is needed to get it.
void PassageStreamWriter::Finish() {
  if (state_->kind == Kind::Gpx) {
    state_->gpx->EndRoute();
    state_->gpx->Finish();
  } else {
    state_->out += GeoJsonTail();
  }
}

std::string PassageStreamWriter::Take() {
  if (state_->kind == Kind::Gpx) return state_->gpx->Take();
  // Empties the buffer but leaves `first` alone, so the features written next still follow on from
  // those already handed out.
  return std::exchange(state_->out, std::string());
}

}  // namespace brenvik
