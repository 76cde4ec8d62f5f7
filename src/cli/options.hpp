// What one run of brenvik-cli is asked to do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/records.hpp"
#include "geodesy/ellipsoids.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/route.hpp"
#include "geodesy/units.hpp"

namespace brenvik::cli {

enum class Command { Inverse, Direct, Midpoint, Intersect, CrossTrack, Vertex, Cpa, Area };

// The navigation commands' methods: the great circle of the first tab's
// sphere, the ellipsoid's geodesic, or the ellipsoid's rhumb line.
enum class NavMethod { Sphere, Exact, Rhumb };
enum class OutputFormat { Csv, Tsv, Json, Gpx, GeoJson };

struct Options {
  Command command = Command::Inverse;
  InverseMethod inverseMethod = InverseMethod::Vincenty;
  NavMode directMode = NavMode::GreatCircle;
  Unit unit = Unit::Metres;
  // Window: the first tab's factors of each method. Bearings are always in
  // [0, 360), also then (the first tab shows a rhumb line's in [-180, 180]).
  UnitFactors factors = UnitFactors::Exact;
  FieldFormat inputFields = FieldFormat::Csv;
  OutputFormat outputFormat = OutputFormat::Csv;
  bool header = false;  // the first line is a header, echoed with the result columns
  // Where the command's four inputs are among a record's fields (from 0),
  // by --columns or the header's names; empty: a record is those four.
  std::vector<std::size_t> inputColumns;
  int precision = -1;      // decimals of every number; -1: distances 3 (metres 6), degrees 9
  std::int32_t steps = 1;  // direct: points along the route, 1 to 1,000,000
  bool strict = false;     // stop at the first failed record
  // Read doubtful texts (a latitude beyond 90°, minutes of 60, a dropped
  // number, ...) as the window does, answered with a warning; refused else.
  bool lenient = false;
  unsigned jobs = 1;  // threads that answer records
  // The navigation commands.
  NavMethod navMethod = NavMethod::Exact;
  long double fraction = 0.5L;  // midpoint: the point at this fraction of the line
  bool segments = false;        // intersect: two segments, each by its two ends
  SpeedUnit speedUnit = SpeedUnit::Knots;
  std::string methodName = "vincenty";  // the method as given, for GeoJSON's properties
  long double toleranceM = 50.0L;       // GeoJSON: how far a line's points may stray from the true line
  EarthFigure figure;                   // --ellipsoid and --sphere-radius
};

}  // namespace brenvik::cli
