// Answering one record of brenvik-cli: its fields read as the window reads
// its boxes, one call of the core, and its rows in the output format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.hpp"
#include "cli/status.hpp"

namespace brenvik::cli {

// Called whenever an answer being written has grown large, so that a long
// route need not be held whole; it may be empty.
using Flush = std::function<void(std::string&)>;

// Whether an input line is a record: not empty (a "\r" alone is empty) and
// not a comment ("#" first).
bool IsRecord(std::string_view line);

// Appends the answer of one input line (without its line end) to `out`: one
// row, or steps + 1 rows for a route of more than one step (the start as step
// 0). Lines that are not records are passed through as they are (CSV and TSV
// only; the status is then Ok). Returns the record's status.
Status AnswerLine(std::string_view line, std::uint64_t lineNumber, const Options& options, std::string& out,
                  const Flush& flush = {});

// The same for a record given as its fields (the command line's values).
Status AnswerFields(const std::vector<std::string>& fields, std::uint64_t lineNumber, const Options& options,
                    std::string& out, const Flush& flush = {});

// What the GPX output has before and after its routes.
std::string GpxHead();
std::string GpxTail();

}  // namespace brenvik::cli
