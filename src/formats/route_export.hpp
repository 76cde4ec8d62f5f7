// A finished route as other programs read it: CSV (RFC 4180) and GPX 1.1.
// Both use "." as the decimal point whatever the locale.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/route.hpp"
#include "geodesy/units.hpp"

namespace brenvik {

// One route of the end-point command as it was run.
struct RouteRecord {
  NavMode mode = NavMode::GreatCircle;
  Unit unit = Unit::Miles;                   // of the distance, and of the step list's distances
  long double distance = 0.0L;               // whole length as typed, in that unit
  long double latDeg = 0.0L, lonDeg = 0.0L;  // start point as typed, decimal degrees
  long double bearingDeg = 0.0L;             // initial bearing as typed, degrees
  std::vector<RouteStep> points;             // the start point (step 0), then every step
};

// Returns the route as CSV with CRLF line ends: the header
// "step,distance_<unit>,latitude_deg,longitude_deg,final_bearing_deg,converged",
// then one row a point; degrees with nine decimals, distances with three in
// the step list's unit (StepListDistance), "true" or "false".
std::string RouteCsv(const RouteRecord& route);

// Returns what the route is, in UTF-8, for example
// "Great circle from 40°40'11"N 73°56'38"W, 53.3267°, 3937.945 mi".
std::string RouteName(const RouteRecord& route);

// Returns a file name proposed for the route, for example
// "route-great-circle-10-steps.gpx" (`extension` without the dot).
std::string RouteFileName(const RouteRecord& route, std::string_view extension);

// Writes a GPX 1.1 document in UTF-8 (libxml2's text writer), one route at a
// time, so that a long stream of routes never has to be held whole: Take()
// hands out what has been written so far.
struct GpxFragment {};

class GpxWriter {
 public:
  // Starts the document: the gpx element with `creator` and a metadata
  // element naming it, with `when` as the time of writing (UTC).
  GpxWriter(std::string_view creator, std::time_t when);
  // Writes routes alone, to be put into a document between what the
  // document's writer gives before and after them (writers on several
  // threads, one output).
  explicit GpxWriter(GpxFragment);
  ~GpxWriter();
  GpxWriter(const GpxWriter&) = delete;
  GpxWriter& operator=(const GpxWriter&) = delete;

  // Starts a route named `name`, with `description` when it is not empty.
  void BeginRoute(std::string_view name, std::string_view description = {});
  // Adds a route point (degrees; normalised as NormalizedPosition does) with
  // nine decimals and its name.
  void AddPoint(long double latDeg, long double lonDeg, std::string_view name);
  void EndRoute();
  // Closes the document; nothing can be added afterwards.
  void Finish();
  // Returns the text written since the last Take and forgets it.
  std::string Take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Returns the name of point i of a route: "WP000", "WP001", ...
std::string WaypointName(std::size_t index);

// Returns the whole route as a GPX 1.1 document: one rte named RouteName,
// with a rtept for each point.
std::string RouteGpx(const RouteRecord& route, std::string_view creator, std::time_t when);

}  // namespace brenvik
