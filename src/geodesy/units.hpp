// The distance units: their names, their exact length, and the factors that
// each command of the window converts with. The window's commands keep
// factors of their own, which are neither exact nor each other's inverses;
// the same line therefore shows slightly different values under different
// methods, and every one of them is here, in one table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brenvik {

// Miles are statute miles (1609.344 m), nautical miles 1852 m.
enum class Unit { Miles, Kilometres, NauticalMiles, Metres };

// A command's factor, applied as the command applies it: a product, or for
// the step list's kilometres a quotient (the digits of the result depend on
// which).
struct UnitFactor {
  long double value = 1.0L;
  bool divides = false;
  constexpr long double Apply(long double x) const { return divides ? x / value : x * value; }
};

struct UnitInfo {
  Unit unit;
  std::string_view name;          // as the unit radio groups show it: "Miles", "Kilometers", "Nautical miles"
  std::string_view shortName;     // for column headings: "mi", "km", "nm", "m"
  long double metres;             // exact metres in one unit; the end-point command's distance in metres
  UnitFactor sphereFromMiles;     // the sphere's miles (degrees of arc * 60 * 1.1515) to the unit
  UnitFactor flattenedFromMiles;  // the flattening-corrected circle's miles (its km / 1.609344) to the unit
  UnitFactor vincentyFromMetres;  // the Vincenty command's metres to the unit
  UnitFactor rhumbFromMetres;     // the rhumb-line command's metres to the unit
  UnitFactor stepListFromMetres;  // the end-point command's step list: metres to the unit
};

// One row a unit, in the order of the enum; the first three in the order of
// both unit radio groups.
inline constexpr std::array<UnitInfo, 4> Units = {{
    {Unit::Miles, "Miles", "mi", 1609.344L, {1.0L}, {1.0L}, {0.0006212L}, {0.00062137L}, {0.00062137L}},
    {Unit::Kilometres, "Kilometers", "km", 1000.0L, {1.609344L}, {1.609344L}, {0.001L}, {0.001L}, {1000.0L, true}},
    {Unit::NauticalMiles,
     "Nautical miles",
     "nm",
     1852.0L,
     {0.86897624L},
     {0.8689724L},
     {0.0005398L},
     {0.00053996L},
     {0.00053996L}},
    {Unit::Metres, "Metres", "m", 1.0L, {1609.344L}, {1609.344L}, {1.0L}, {1.0L}, {1.0L}},
}};

// Returns the unit's row of Units.
constexpr const UnitInfo& InfoOf(Unit unit) { return Units[static_cast<std::size_t>(unit)]; }

// Returns the metres in one unit, exactly.
constexpr long double MetresPerUnit(Unit unit) { return InfoOf(unit).metres; }

// Returns the unit's short name ("mi", "km", "nm", "m").
constexpr std::string_view UnitAbbreviation(Unit unit) { return InfoOf(unit).shortName; }

// The names of the distance units in the order of both unit radio groups.
inline constexpr std::array<std::string_view, 3> UnitNames = {Units[0].name, Units[1].name, Units[2].name};

// Returns the unit of a unit radio group's item (0 miles, 1 kilometres,
// 2 nautical miles). The groups always have an item chosen; any other index
// is taken as miles.
constexpr Unit UnitOfItem(int itemIndex) {
  switch (itemIndex) {
    case 1: return Unit::Kilometres;
    case 2: return Unit::NauticalMiles;
    default: return Unit::Miles;
  }
}

}  // namespace brenvik
