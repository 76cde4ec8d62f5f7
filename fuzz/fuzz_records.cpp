// Feeds arbitrary bytes to brenvik-cli's record reader and answerer, as one
// input line: CSV or TSV, either command, every output format. Every line
// must come back answered, with a status, and with no NaN or infinity among
// the figures; every GPX output is a well-formed document, valid by the GPX
// 1.1 schema.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "cli/answer.hpp"

namespace {

xmlSchemaPtr GpxSchema() {
  // The static local parses the schema once, on the first GPX answer, and every later input shares
  // it. A schema that fails to load aborts here, before anything is validated against it.
  static xmlSchemaPtr schema = [] {
    xmlSchemaParserCtxtPtr context = xmlSchemaNewParserCtxt(BRENVIK_GPX_SCHEMA);
    xmlSchemaPtr parsed = xmlSchemaParse(context);
    xmlSchemaFreeParserCtxt(context);
    if (parsed == nullptr) std::abort();
    return parsed;
  }();
  return schema;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvik::cli;
  // The first two bytes choose the options, so a shorter input would make `size - 2` below wrap
  // around.
  if (size < 2) return 0;
  Options o;
  // The choices share bits of this byte. For example, 0x0D has bit 0 set (Direct) and bit 1 clear
  // (Csv), and 13 >> 2 = 3 picks Gpx from the Direct table.
  const std::uint8_t pick = data[0];
  o.command = (pick & 1) != 0 ? Command::Direct : Command::Inverse;
  o.inputFields = (pick & 2) != 0 ? FieldFormat::Tsv : FieldFormat::Csv;
  {
    static constexpr OutputFormat Inverse[] = {OutputFormat::Csv, OutputFormat::Tsv, OutputFormat::Json,
                                               OutputFormat::GeoJson};
    static constexpr OutputFormat Direct[] = {OutputFormat::Csv, OutputFormat::Tsv, OutputFormat::Json,
                                              OutputFormat::Gpx, OutputFormat::GeoJson};
    o.outputFormat = o.command == Command::Direct ? Direct[(pick >> 2) % 5] : Inverse[(pick >> 2) % 4];
  }
  o.inverseMethod = static_cast<brenvik::InverseMethod>((pick >> 4) % 6);
  o.directMode = static_cast<brenvik::NavMode>((pick >> 4) % 4);
  o.factors = (pick & 0x80) != 0 ? brenvik::UnitFactors::Window : brenvik::UnitFactors::Exact;
  o.unit = static_cast<brenvik::Unit>(data[1] % 4);
  // From 1 to 4 steps: a byte of 200 gives 200 / 64 = 3, so 4 steps, and unit 200 % 4 = 0.
  o.steps = 1 + data[1] / 64;
  std::string_view line(reinterpret_cast<const char*>(data + 2), size - 2);
  if (const auto nl = line.find('\n'); nl != std::string_view::npos) line = line.substr(0, nl);

  std::string out;
  AnswerLine(line, 1, o, out);
  // The test for an empty line comes first because `front()` needs at least one character.
  const bool passedThrough = line.empty() || line == "\r" || line.front() == '#';
  const bool wholeDocument = o.outputFormat == OutputFormat::Json || o.outputFormat == OutputFormat::Gpx ||
                             o.outputFormat == OutputFormat::GeoJson;
  // Only a blank or comment line may leave no output, and only in a format whose records sit
  // inside an enclosing document.
  if (out.empty() && !(passedThrough && wholeDocument)) std::abort();
  if (!out.empty() && out.back() != '\n' && o.outputFormat != OutputFormat::GeoJson) std::abort();
  // Figures never read "nan" or "inf" (the input fields, echoed, may).
  if (line.find("nan") == std::string_view::npos && line.find("inf") == std::string_view::npos) {
    for (const char* bad : {"nan", "inf"})
      if (out.find(bad) != std::string::npos) std::abort();
  }
  if (o.outputFormat == OutputFormat::Gpx) {
    // `out` may be empty here, for a comment line, and the head and tail alone must then still
    // validate.
    const std::string document = GpxHead() + out + GpxTail();
    xmlDocPtr parsed = xmlReadMemory(document.data(), static_cast<int>(document.size()), "fuzz.gpx", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (parsed == nullptr) std::abort();
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(GpxSchema());
    xmlSchemaSetValidErrors(validation, nullptr, nullptr, nullptr);
    // Zero means valid; a positive code or -1 (an internal error) aborts below, once the context
    // and document are freed.
    const int invalid = xmlSchemaValidateDoc(validation, parsed);
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(parsed);
    if (invalid != 0) std::abort();
  }
  return 0;
}
