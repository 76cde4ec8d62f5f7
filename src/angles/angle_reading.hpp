// How a coordinate text was read, in words a user checks at a glance:
// "40:40:11N" reads "40.669722° N".
#pragma once

#include <string>
#include <vector>

#include "angles/angle_text.hpp"

namespace brenvik {

enum class Axis { Latitude, Longitude, Bearing };

struct AngleReading {
  std::string degrees;                // "40.669722° N", UTF-8; the separator is the caller's
  std::vector<std::string> warnings;  // what the text reads as that a user rarely means; empty when none
  // A warning other than the exponent's: the text most likely does not say
  // what its writer meant (a batch refuses such a record by default).
  bool doubtful = false;
};

// Describes a parsed text (`parsed.ok` must be true) given in a box of
// `axis`: the decimal degrees with six decimals and the hemisphere letter
// (a bearing's in degrees alone), and a warning for a latitude beyond ±90°,
// minutes or seconds of 60 or more, negative minutes or seconds, a
// hemisphere letter of the other axis (any, in a bearing), numbers after
// the third (dropped), a control character at an end, a number without a
// digit (".", read as 0), or an exponent.
AngleReading DescribeReading(const AngleParse& parsed, Axis axis, char decimalSeparator);

// DescribeReading(...).doubtful, without writing the texts.
bool IsDoubtfulReading(const AngleParse& parsed, Axis axis);

// Returns the first doubt of a parsed text (`parsed.ok` must be true) in a
// box of `axis`, the reason of DescribeReading's first warning but the
// exponent's (FieldReason::BeyondPole, ... NoDigit); None when it has none.
FieldReason FirstDoubt(const AngleParse& parsed, Axis axis);

}  // namespace brenvik
