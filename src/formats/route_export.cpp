/*
 * Turns a computed route into CSV, a title, a file name or GPX. GpxWriter drives libxml2's text
 * writer over a memory buffer, and Take moves out what has gathered there, so a long route can be
 * written in pieces. A whole document runs from the constructor with a creator through BeginRoute,
 * AddPoint, EndRoute and Finish to Take, as RouteGpx does. The fragment constructor writes no
 * document start, for routes placed inside a document opened elsewhere.
 */
#include "formats/route_export.hpp"

#include <libxml/xmlwriter.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "angles/code_page.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "geodesy/position.hpp"

namespace brenvik {
namespace {

std::string Fixed(long double value, int decimals) { return FormatFixed(value, decimals, '.'); }

// The shortest of up to nine decimals that keeps the value: 53.3267, 3937.945.
std::string Plain(long double value) {
  // Writes nine decimals and then strips: 3937.945000000 becomes 3937.945, and 90.000000000 loses
  // its point too. Zeros are stripped only after a point is found, or 100 would shrink to 1.
  std::string text = Fixed(value, 9);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value rounds to -0.000000000 and is stripped to "-0".
  if (text == "-0") text = "0";
  return text;
}

const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

std::string_view ModeWords(NavMode mode) {
  switch (mode) {
    case NavMode::GreatCircle: return "Great circle";
    case NavMode::RhumbLine: return "Rhumb line";
    case NavMode::ExactGeodesic: return "Geodesic";
    case NavMode::ExactRhumb: return "Rhumb line (ellipsoid)";
  }
  return {};
}

}  // namespace

std::string RouteCsv(const RouteRecord& route) {
  std::string csv = "step,distance_";
  csv += UnitAbbreviation(route.unit);
  csv += ",latitude_deg,longitude_deg,final_bearing_deg,converged\r\n";
  for (const RouteStep& p : route.points) {
    csv += std::to_string(p.index);
    csv += ',';
    // Converted to the route's unit, the one the header's distance column names.
    csv += Fixed(StepListDistance(p.distanceM, route.unit), 3);
    csv += ',';
    csv += Fixed(ToDegrees(p.lat), 9);
    csv += ',';
    csv += Fixed(ToDegrees(p.lon), 9);
    csv += ',';
    csv += Fixed(ToDegrees(p.finalBearing), 9);
    csv += p.converged ? ",true\r\n" : ",false\r\n";
  }
  return csv;
}

std::string RouteName(const RouteRecord& route) {
  std::string name(ModeWords(route.mode));
  name += " from ";
  name += FormatWholeSeconds(route.latDeg, 'N', 'S');
  name += ' ';
  name += FormatWholeSeconds(route.lonDeg, 'E', 'W');
  // The two escaped bytes are the degree sign in UTF-8.
  name += ", " + Plain(route.bearingDeg) + "\xC2\xB0, " + Plain(route.distance) + ' ';
  name += UnitAbbreviation(route.unit);
  return name;
}

std::string RouteFileName(const RouteRecord& route, std::string_view extension) {
  // The points include the start, so 11 points are 10 steps; the test for empty keeps the unsigned
  // subtraction from wrapping round.
  const std::size_t steps = route.points.empty() ? 0 : route.points.size() - 1;
  std::string name = "route-";
  // Lowercases letters, turns spaces into single hyphens and drops the rest: "Rhumb line
  // (ellipsoid)" with 10 steps and "gpx" gives "route-rhumb-line-ellipsoid-10-steps.gpx". The name
  // is never empty here, so back() is valid.
  for (const char c : ModeWords(route.mode)) {
    if (c >= 'A' && c <= 'Z')
      name += static_cast<char>(c - 'A' + 'a');
    else if (c >= 'a' && c <= 'z')
      name += c;
    else if (c == ' ' && name.back() != '-')
      name += '-';
  }
  if (name.back() != '-') name += '-';
  name += std::to_string(steps);
  name += steps == 1 ? "-step." : "-steps.";
  name += extension;
  return name;
}

std::string WaypointName(std::size_t index) {
  char name[32];
  // Three digits are a minimum width: 7 gives WP007 and 1000 gives WP1000.
  std::snprintf(name, sizeof name, "WP%03zu", index);
  return name;
}

namespace {

// `text` as XML 1.0 may hold it: valid UTF-8, and U+FFFD in place of
// what no XML document may contain (control characters other than tab,
// line feed and carriage return; U+FFFE and U+FFFF).
std::string XmlSafe(std::string_view text) {
  // Made valid first, so that the three-byte comparison below meets whole characters.
  std::string safe = ValidUtf8(text);
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
  for (std::size_t i = 0; i < safe.size(); ++i) {
    const auto c = static_cast<unsigned char>(safe[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      safe.replace(i, 1, Replacement);
      // Steps over the bytes just inserted; the string grows by two here, and the loop's condition
      // reads its size anew.
      i += Replacement.size() - 1;
    } else if (c == 0xEF && safe.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < safe.size() &&
               (safe[i + 2] == '\xBE' || safe[i + 2] == '\xBF')) {
      safe.replace(i, 3, Replacement);
      i += Replacement.size() - 1;
    }
  }
  return safe;
}

}  // namespace

// Holds the two libxml2 handles, which GpxWriter's destructor frees, and turns the library's
// negative results into exceptions.
struct GpxWriter::State {
  xmlBufferPtr buffer = nullptr;
  xmlTextWriterPtr writer = nullptr;

  void Check(int result) const {
    if (result < 0) throw std::runtime_error("The GPX writer failed");
  }
  // The texts are UTF-8; the writer escapes what XML needs escaped.
  void Element(const char* tag, std::string_view text) {
    // XmlSafe also replaces zero bytes, which would otherwise end the text early at c_str().
    const std::string value = XmlSafe(text);
    Check(xmlTextWriterWriteElement(writer, Xml(tag), Xml(value.c_str())));
  }
  void Attribute(const char* name, std::string_view text) {
    const std::string value = XmlSafe(text);
    Check(xmlTextWriterWriteAttribute(writer, Xml(name), Xml(value.c_str())));
  }
  void Start(const char* tag) { Check(xmlTextWriterStartElement(writer, Xml(tag))); }
  void End() { Check(xmlTextWriterEndElement(writer)); }
};

GpxWriter::GpxWriter(GpxFragment) : state_(std::make_unique<State>()) {
  state_->buffer = xmlBufferCreate();
  if (state_->buffer == nullptr) throw std::bad_alloc();
  state_->writer = xmlNewTextWriterMemory(state_->buffer, 0);
  if (state_->writer == nullptr) {
    // The destructor does not run for a constructor that throws, so the buffer is freed here.
    xmlBufferFree(state_->buffer);
    throw std::bad_alloc();
  }
  state_->Check(xmlTextWriterSetIndent(state_->writer, 1));
  state_->Check(xmlTextWriterSetIndentString(state_->writer, Xml("  ")));
}

// Delegates first: once that constructor has finished, the object counts as built, and a throw
// below still runs the destructor. The attributes must come before the metadata, since a first
// child closes the start tag of gpx.
GpxWriter::GpxWriter(std::string_view creator, std::time_t when) : GpxWriter(GpxFragment{}) {
  State& s = *state_;
  s.Check(xmlTextWriterStartDocument(s.writer, "1.0", "UTF-8", nullptr));
  s.Start("gpx");
  s.Attribute("xmlns", "http://www.topografix.com/GPX/1/1");
  s.Attribute("version", "1.1");
  s.Attribute("creator", creator);
  s.Start("metadata");
  s.Element("name", creator);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &utc);
  s.Element("time", time);
  // Closes metadata only; gpx stays open to take the routes until Finish.
  s.End();
}

GpxWriter::~GpxWriter() {
  // The writer goes first because it still refers to the buffer and may write its last text there.
  xmlFreeTextWriter(state_->writer);
  xmlBufferFree(state_->buffer);
}

// Leaves rte open for the points, so EndRoute must follow. The name and description come before
// the first point, as GPX orders them; an empty description writes no element.
void GpxWriter::BeginRoute(std::string_view name, std::string_view description) {
  state_->Start("rte");
  state_->Element("name", name);
  if (!description.empty()) state_->Element("desc", description);
}

void GpxWriter::AddPoint(long double latDeg, long double lonDeg, std::string_view name) {
  // Normalized here, so callers may pass a position as computed. Both attributes must precede the
  // name element, which closes the start tag.
  const Spot p = NormalizedPosition(latDeg, lonDeg);
  state_->Start("rtept");
  state_->Attribute("lat", Fixed(p.latDeg, 9));
  state_->Attribute("lon", FormatLongitude(p.lonDeg, 9, '.'));
  state_->Element("name", name);
  state_->End();
}

void GpxWriter::EndRoute() { state_->End(); }

// Ending the document also closes elements still open, here gpx.
void GpxWriter::Finish() { state_->Check(xmlTextWriterEndDocument(state_->writer)); }

std::string GpxWriter::Take() {
  // The writer keeps text of its own, so it is flushed before the buffer is read. The text is
  // copied out before the buffer is emptied, and the next call returns only what was written
  // since.
  state_->Check(xmlTextWriterFlush(state_->writer));
  std::string text(reinterpret_cast<const char*>(xmlBufferContent(state_->buffer)),
                   static_cast<std::size_t>(xmlBufferLength(state_->buffer)));
  xmlBufferEmpty(state_->buffer);
  return text;
}

std::string RouteGpx(const RouteRecord& route, std::string_view creator, std::time_t when) {
  GpxWriter gpx(creator, when);
  gpx.BeginRoute(RouteName(route));
  for (std::size_t i = 0; i < route.points.size(); ++i)
    gpx.AddPoint(ToDegrees(route.points[i].lat), ToDegrees(route.points[i].lon), WaypointName(i));
  gpx.EndRoute();
  gpx.Finish();
  return gpx.Take();
}

}  // namespace brenvik
