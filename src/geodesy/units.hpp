// The distance units of both unit radio groups and of the command line, by
// the groups' index: 0 statute miles, 1 kilometres, 2 nautical miles; any
// other index stands for metres.
#pragma once

#include <cstdint>
#include <string_view>

namespace brenvik {

// Returns the metres in one unit, exactly: 1609.344 m to the statute mile,
// 1000 m to the kilometre, 1852 m to the nautical mile; 1 for metres.
constexpr long double MetresPerUnit(std::int32_t unitIndex) {
  switch (unitIndex) {
    case 0: return 1609.344L;
    case 1: return 1000.0L;
    case 2: return 1852.0L;
    default: return 1.0L;
  }
}

// Returns the unit's short name for column headings ("mi", "km", "nm"; "m").
constexpr std::string_view UnitAbbreviation(std::int32_t unitIndex) {
  switch (unitIndex) {
    case 0: return "mi";
    case 1: return "km";
    case 2: return "nm";
    default: return "m";
  }
}

// Returns the first tab's Vincenty command's factor from metres to the unit:
// 0.0006212 miles, 0.001 kilometres, 0.0005398 nautical miles to the metre
// (1 for metres). Not exact; the command's own.
constexpr long double VincentyUnitFactor(std::int32_t unitIndex) {
  switch (unitIndex) {
    case 0: return 0.0006212L;
    case 1: return 0.001L;
    case 2: return 0.0005398L;
    default: return 1.0L;
  }
}

}  // namespace brenvik
