// The command line's work: answering records, one line each, in order, on
// as many threads as asked for, in memory that does not grow with the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/options.hpp"

namespace brenvik::cli {

class OutputFile;

// Where the records come from: the lines of a stream, or, without one, one
// record given as its fields (the command line's values). The record then
// is line 1, and with --header its header line has the default names.
struct BatchInput {
  std::FILE* stream = nullptr;
  std::vector<std::string> record;
};

struct Summary {
  std::uint64_t records = 0;  // input records answered (not counting comments and the header)
  std::uint64_t failed = 0;
  std::vector<std::uint64_t> firstFailures;  // line numbers, at most ten
  bool stopped = false;                      // --strict stopped at a failure
  std::uint64_t lastWrittenLine = 0;         // the last input line whose answer reached the output whole
  std::string inputError, outputError;       // what went wrong reading or writing, if anything
};

// Answers every record of `in` into `out`, in order. `progress`, when set,
// is called now and then with the bytes read so far.
Summary RunBatch(const BatchInput& in, OutputFile& out, const Options& options,
                 const std::function<void(std::uint64_t bytesRead, std::uint64_t records)>& progress = {});

}  // namespace brenvik::cli
