// Feeds arbitrary bytes to the waypoint readers (as GPX, and as CSV or TSV
// lines) and plans a passage through what they read, with options from the
// first byte: no reader may crash or hand out a waypoint after refusing the
// text, and the passage's GPX route must be a document valid by the GPX 1.1
// schema that reads back to its points, its GeoJSON free of NaN and infinity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "formats/waypoints.hpp"

namespace {

xmlSchemaPtr GpxSchema() {
  static xmlSchemaPtr schema = [] {
    xmlSchemaParserCtxtPtr context = xmlSchemaNewParserCtxt(BRENVIK_GPX_SCHEMA);
    xmlSchemaPtr parsed = xmlSchemaParse(context);
    xmlSchemaFreeParserCtxt(context);
    if (parsed == nullptr) std::abort();
    return parsed;
  }();
  return schema;
}

void ExpectValidGpx(const std::string& document) {
  xmlDocPtr parsed = xmlReadMemory(document.data(), static_cast<int>(document.size()), "fuzz.gpx", nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (parsed == nullptr) std::abort();
  xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(GpxSchema());
  xmlSchemaSetValidErrors(validation, nullptr, nullptr, nullptr);
  const int invalid = xmlSchemaValidateDoc(validation, parsed);
  xmlSchemaFreeValidCtxt(validation);
  xmlFreeDoc(parsed);
  if (invalid != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvik;
  if (size < 1 || size > 4096) return 0;
  const std::uint8_t pick = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  WaypointsRead read;
  if ((pick & 3) == 0) {
    read = ReadGpxWaypoints(text);
  } else {
    read = ReadDelimitedWaypoints(text, (pick & 3) == 1 ? ',' : '\t', static_cast<HeaderRule>((pick >> 2) % 3));
  }
  if (!read.error.empty() && !read.waypoints.empty()) std::abort();
  if (read.waypoints.size() > 64) read.waypoints.resize(64);
  PassageOptions options;
  options.method = static_cast<PassageMethod>((pick >> 4) % 3);
  if ((pick & 0x40) != 0) options.limitLatDeg = (pick & 0x80) != 0 ? 55.5L : -61.25L;
  if ((pick & 0x08) != 0) options.split = {SplitKind::Meridians, 10, 0};
  options.speedMps = 6;
  const Passage passage = PlanPassage(read.waypoints, options);
  if (passage.failure != Outcome::Ok) std::abort();
  const std::string gpx = PassageGpx(passage, "fuzz", "Brenvik", 0);
  ExpectValidGpx(gpx);
  const WaypointsRead back = ReadGpxWaypoints(gpx);
  std::size_t points = 0;
  for (std::size_t at = 0; (at = gpx.find("<rtept ", at)) != std::string::npos; ++at) ++points;
  if (back.waypoints.size() != points || (points > 0 && !back.error.empty())) std::abort();
  const std::string json = PassageGeoJson(passage, options.method);
  for (const char* bad : {"nan", "inf"})
    if (json.find(bad) != std::string::npos && text.find(bad) == std::string_view::npos) std::abort();
  return 0;
}
