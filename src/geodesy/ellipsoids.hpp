// The figures of the earth a computation can be asked to use: ellipsoids by
// their semi-major axis a (metres) and flattening f = (a - b) / a, and the
// radius of a sphere. Every routine that takes one has the program's own as
// its default, so that the window's figures stay as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/constants.hpp"

namespace brenvik {

struct EarthEllipsoid {
  long double majorAxisM = VincentyMajorAxisM;                                              // a, metres, greater than 0
  long double flattening = (VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM;  // f, in [0, 1)
  long double minorAxisM = VincentyMinorAxisM;                                              // b = a (1 - f), metres

  bool operator==(const EarthEllipsoid&) const = default;
};

// Returns the ellipsoid of semi-major axis `majorAxisM` and flattening
// `flattening` (b computed from them).
EarthEllipsoid EllipsoidOf(long double majorAxisM, long double flattening);

// Returns the program's own ellipsoid: a = 6378137 m, b = 6356752.314 m
// (within 0.58 mm of WGS84), as every routine uses by default.
inline constexpr EarthEllipsoid ProgramEllipsoid{};

struct NamedEllipsoid {
  const char* name;  // lower case: "brenvik", "wgs84", "grs80", "clarke1866", ...
  EarthEllipsoid ellipsoid;
};

// The figure a computation is asked to use, where it is not the default.
struct EarthFigure {
  // The ellipsoid of Vincenty's, the flattening-corrected and the exact
  // methods; none: each its own (the flattening-corrected method's
  // EarthRadiusKm and EarthFlattening, the others' ProgramEllipsoid).
  std::optional<EarthEllipsoid> ellipsoid;
  // The radius (metres) of the sphere of the "sphere" and the sphere's
  // "rhumb" methods; none: each its own (the sphere method's 60 nautical
  // miles of 1.1515 miles to the degree, a radius of about 6370.7 km; the
  // rhumb line's EarthRadiusKm, 6378.135 km).
  std::optional<long double> sphereRadiusM;
};

// Returns the named ellipsoids: the program's own ("brenvik"), WGS84, GRS80,
// Clarke 1866, International 1924, Bessel 1841 and Airy 1830.
const std::vector<NamedEllipsoid>& NamedEllipsoids();

// Reads an ellipsoid: a name of NamedEllipsoids (any case, "-" and "_"
// ignored: "WGS-84", "clarke_1866") or "a,f" (metres, the flattening either
// as a number below 1 or as "1/rf", "6378206.4,1/294.9786982"). A sphere is
// "a,0". Returns nothing, with `error` saying why, for anything else: an axis
// not above 0 or the flattening outside [0, 1).
std::optional<EarthEllipsoid> ReadEllipsoid(std::string_view text, std::string* error = nullptr);

// Returns whether (a, f) can be used: a finite and above 0, f in [0, 1); else
// false, with `error` saying why.
bool UsableEllipsoid(long double majorAxisM, long double flattening, std::string* error = nullptr);

// Returns whether a sphere radius (metres) can be used: finite and above 0.
bool UsableSphereRadius(long double radiusM);

// What a sphere radius must be, for the front ends' refusals.
constexpr std::string_view SphereRadiusRule = "a number of metres above 0";

}  // namespace brenvik
