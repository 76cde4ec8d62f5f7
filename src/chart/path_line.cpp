/*
 * Describes a line by its kind, start and extent, and works out its points on demand. The
 * factories fill in these values, and At turns a fraction t of the way, 0 at the start and 1 at
 * the end, into a spot. The Between forms solve once for azimuth and length, then build the same
 * line as the From forms.
 */
#include "chart/path_line.hpp"

#include <cmath>

#include "geodesy/exact.hpp"

namespace brenvik {

PathLine PathLine::GeodesicBetween(Spot a, Spot b) {
  const ExactLine line = ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
  return GeodesicFrom(a, line.initialAzimuthDeg, line.distanceM);
}

PathLine PathLine::RhumbBetween(Spot a, Spot b) {
  const ExactLine line = ExactRhumb(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
  return RhumbFrom(a, line.initialAzimuthDeg, line.distanceM);
}

PathLine PathLine::GeodesicFrom(Spot start, long double azimuthDeg, long double lengthM) {
  return {Kind::Geodesic, start, azimuthDeg, lengthM, 0.0L};
}

PathLine PathLine::RhumbFrom(Spot start, long double azimuthDeg, long double lengthM) {
  return {Kind::Rhumb, start, azimuthDeg, lengthM, 0.0L};
}

// The span is signed and not wrapped: from 170 to 190 it is 20, and At(0.5) gives longitude 180.
PathLine PathLine::Parallel(long double latDeg, long double fromLonDeg, long double toLonDeg) {
  return {Kind::Parallel, {latDeg, fromLonDeg}, 90.0L, 0.0L, toLonDeg - fromLonDeg};
}

PathLine PathLine::Meridian(long double lonDeg, long double fromLatDeg, long double toLatDeg) {
  return {Kind::Meridian, {fromLatDeg, lonDeg}, 0.0L, 0.0L, toLatDeg - fromLatDeg};
}

PathLine PathLine::Along(PointAt at, long double lengthM, bool rhumb) {
  PathLine line{Kind::Function, {}, 0.0L, lengthM, 0.0L};
  line.at_ = std::move(at);
  line.rhumb_ = rhumb;
  return line;
}

std::optional<Spot> PathLine::At(long double t) const {
  Spot p;
  switch (kind_) {
    case Kind::Function: {
      // An empty function gives no point, as does one that returns none.
      const std::optional<Spot> q = at_ ? at_(t) : std::nullopt;
      if (!q) return std::nullopt;
      p = *q;
      break;
    }
    case Kind::Geodesic: {
      const ExactEnd end = ExactGeodesicEnd(start_.latDeg, start_.lonDeg, azimuthDeg_, t * lengthM_);
      p = {end.latDeg, end.lonDeg};
      break;
    }
    case Kind::Rhumb: {
      const ExactEnd end = ExactRhumbEnd(start_.latDeg, start_.lonDeg, azimuthDeg_, t * lengthM_);
      // The start is exempt, so a line that begins at a pole still has its first point.
      if (std::fabs(end.latDeg) >= 90.0L && t > 0.0L) return std::nullopt;  // at a pole its longitude means nothing
      p = {end.latDeg, end.lonDeg};
      break;
    }
    case Kind::Parallel: p = {start_.latDeg, start_.lonDeg + t * span_}; break;
    case Kind::Meridian: p = {start_.latDeg + t * span_, start_.lonDeg}; break;
  }
  // Drops NaN and infinite results for every kind; a latitude of exactly 90 passes, and longitude
  // is not limited to 180.
  if (!std::isfinite(p.latDeg) || !std::isfinite(p.lonDeg) || std::fabs(p.latDeg) > 90.0L) return std::nullopt;
  return p;
}

}  // namespace brenvik
