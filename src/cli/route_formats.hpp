// The route formats of brenvik-cli's answers: GPX and GeoJSON.
#pragma once

#include <cstdint>
#include <string>

#include "cli/answer.hpp"
#include "cli/record_reading.hpp"

namespace brenvik::cli {

// Appends a record's GeoJSON features to `out`: the line of an inverse
// record by its method, a route by its method as far as its steps go,
// each densified to --tolerance and cut at the antimeridian; a route's
// steps as points. Returns the record's status.
Status AnswerGeoJson(const ParsedRecord& r, std::uint64_t lineNumber, const Options& o, std::string& out);

// Appends a direct record's GPX route to `out`, handing it to `flush` as it
// grows. Returns the record's status.
Status AnswerGpx(const ParsedRecord& r, std::uint64_t lineNumber, const Options& o, std::string& out,
                 const Flush& flush);

}  // namespace brenvik::cli
