// The lines the chart draws, each by its point at every fraction of its
// length: the exact geodesic and the exact rhumb line on the program's
// ellipsoid (between two points, or from a start on a bearing), and the
// graticule's meridians and parallels; and any other line by a function
// of the fraction (the sphere's lines of brenvik-cli). Longitudes need not
// run on without a jump: whoever draws the line follows it.
#pragma once

#include <functional>
#include <optional>

#include "geodesy/spot.hpp"

namespace brenvik {

class PathLine {
 public:
  static PathLine GeodesicBetween(Spot a, Spot b);
  static PathLine RhumbBetween(Spot a, Spot b);
  static PathLine GeodesicFrom(Spot start, long double azimuthDeg, long double lengthM);
  static PathLine RhumbFrom(Spot start, long double azimuthDeg, long double lengthM);
  static PathLine Parallel(long double latDeg, long double fromLonDeg, long double toLonDeg);
  static PathLine Meridian(long double lonDeg, long double fromLatDeg, long double toLatDeg);
  // The line whose point at fraction t is `at(t)` (none where it has none),
  // `lengthM` long; `rhumb` says which kind of line it is.
  using PointAt = std::function<std::optional<Spot>(long double t)>;
  static PathLine Along(PointAt at, long double lengthM, bool rhumb);

  // The point at fraction t of the way, t in [0, 1]; none where the line
  // has no point (a rhumb line past a pole).
  std::optional<Spot> At(long double t) const;
  // The length in metres (0 for the graticule's lines).
  long double LengthM() const { return lengthM_; }
  bool IsRhumb() const { return kind_ == Kind::Rhumb || (kind_ == Kind::Function && rhumb_); }

 private:
  enum class Kind { Geodesic, Rhumb, Parallel, Meridian, Function };
  PathLine(Kind kind, Spot start, long double azimuthDeg, long double lengthM, long double span)
      : kind_(kind), start_(start), azimuthDeg_(azimuthDeg), lengthM_(lengthM), span_(span) {}
  Kind kind_;
  Spot start_;
  long double azimuthDeg_, lengthM_;
  long double span_;  // the graticule's lines: degrees from the start
  PointAt at_;        // Function
  bool rhumb_ = false;
};

}  // namespace brenvik
