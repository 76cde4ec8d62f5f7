// The words by which brenvik-cli's options and the Python module's
// arguments name the methods, the distance units and the speed units, in
// the order their help texts list them: one table each, which both front
// ends and their help texts iterate (the speed units' is SpeedUnits, in
// navigation.hpp; the limit on a route's steps MaxRouteSteps, in route.hpp).
#pragma once

#include <string>
#include <string_view>

#include "geodesy/inverse.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/route.hpp"
#include "geodesy/units.hpp"

namespace brenvik {

template <typename T>
struct Named {
  std::string_view word;
  T value;
};

inline constexpr Named<InverseMethod> InverseMethodWords[] = {
    {"vincenty", InverseMethod::Vincenty},   {"sphere", InverseMethod::Sphere},
    {"flattened", InverseMethod::Flattened}, {"rhumb", InverseMethod::Rhumb},
    {"exact", InverseMethod::Exact},         {"exact-rhumb", InverseMethod::ExactRhumb}};

inline constexpr Named<NavMode> DirectMethodWords[] = {{"vincenty", NavMode::GreatCircle},
                                                       {"rhumb", NavMode::RhumbLine},
                                                       {"exact", NavMode::ExactGeodesic},
                                                       {"exact-rhumb", NavMode::ExactRhumb}};

// The distance units by their short names (units.hpp), smallest first.
inline constexpr Named<Unit> UnitWords[] = {{UnitAbbreviation(Unit::Metres), Unit::Metres},
                                            {UnitAbbreviation(Unit::Kilometres), Unit::Kilometres},
                                            {UnitAbbreviation(Unit::Miles), Unit::Miles},
                                            {UnitAbbreviation(Unit::NauticalMiles), Unit::NauticalMiles}};

// Returns the words of a table joined by `separator`: "m, km, mi, nm".
template <typename T, std::size_t N>
std::string Words(const Named<T> (&table)[N], std::string_view separator = ", ") {
  std::string words;
  for (const Named<T>& n : table) words += (words.empty() ? "" : std::string(separator)) + std::string(n.word);
  return words;
}

}  // namespace brenvik
