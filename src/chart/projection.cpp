/*
 * Turns positions into map metres and back, switching on the kind fixed at construction. Forward
 * and Reverse do the geometry and answer nothing where it yields no point, while Draws and Held
 * apply the chart's own, often narrower limits. A caller therefore asks Draws before it plots what
 * Forward gives. Mercator, plate carrée and the polar charts work on longitude relative to the
 * central meridian; the gnomonic and azimuthal hand the whole centre to the geodesic code. A
 * projection never changes after construction, and the library objects behind it are built once
 * and shared.
 */
#include "chart/projection.hpp"

#include <GeographicLib/AzimuthalEquidistant.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolarStereographic.hpp>

#include <algorithm>
#include <cmath>

#include "angles/angle_range.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/mercator.hpp"
#include "geodesy/position.hpp"

namespace brenvik {
namespace {

constexpr long double A = VincentyMajorAxisM;
// The flattening (a - b) / a, the form in which GeographicLib takes the ellipsoid's shape.
constexpr long double F = (VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM;

// Built on the first call and shared afterwards; being a function's static, it is ready whenever
// another static's construction asks for it.
const GeographicLib::Geodesic& Ellipsoid() {
  static const GeographicLib::Geodesic geodesic(static_cast<double>(A), static_cast<double>(F));
  return geodesic;
}

// The last argument is the scale at the pole: 1 makes map metres true there, and they stretch
// outwards.
const GeographicLib::PolarStereographic& Polar() {
  static const GeographicLib::PolarStereographic polar(static_cast<double>(A), static_cast<double>(F), 1.0);
  return polar;
}

// Into [-180, 180), by the core's one rule for longitudes: the seam reads
// 180°W, on the sheet that SheetOf gives it.

// How far from its centre the gnomonic chart draws: 75° of arc, where a
// degree of it is still under 15 times as long as at the centre (1/cos²);
// towards the 90° rim land stretches into spikes that say nothing.
constexpr long double GnomonicReachM = 75.0L / 90.0L * 10001965.7L;
// How far inside its rim the azimuthal chart stops drawing, in metres. The
// rim is the centre's antipode, the whole circle of it; within some 60 km of
// the antipode (π f a on the equator, less towards the poles) the shortest
// geodesics from the centre fold over, and a line there (the equator near
// 180° from 0° 0°) ran along the rim a quarter of the way round it.
constexpr long double AzimuthalRimBandM = 50000.0L;
// The latitude where Mercator stops.
constexpr long double MercatorLimitDeg = 85.0L;
// How far past the equator the polar charts reach.
constexpr long double PolarMarginDeg = 10.0L;

}  // namespace

Projection::Projection(ProjectionKind kind, Spot centre) : kind_(kind), centre_(centre) {}

bool Projection::Draws(Spot p) const {
  // Written as a negated comparison so that a latitude that is not a number is refused too.
  if (!(std::fabs(p.latDeg) <= 90.0L) || !std::isfinite(p.lonDeg)) return false;
  switch (kind_) {
    case ProjectionKind::Mercator: return std::fabs(p.latDeg) <= MercatorLimitDeg;
    case ProjectionKind::Gnomonic:
      // Measured along the earth, not on the map, where distances stretch: the limit is 75/90 of
      // 10001965.7 m, about 8334971 m.
      return ExactGeodesic(centre_.latDeg, centre_.lonDeg, p.latDeg, p.lonDeg).distanceM < GnomonicReachM;
    case ProjectionKind::PolarNorth: return p.latDeg >= -PolarMarginDeg;
    case ProjectionKind::PolarSouth: return p.latDeg <= PolarMarginDeg;
    case ProjectionKind::AzimuthalEquidistant: {
      const auto xy = Forward(p);
      // On this chart the map radius is the geodesic distance from the centre, so the limit is
      // 20003931.4 - 50000 = 19953931.4 m.
      return xy && std::hypot(xy->x, xy->y) < ReachM() - AzimuthalRimBandM;
    }
    case ProjectionKind::PlateCarree: return true;
  }
  return false;
}

long double Projection::RimBandM() const {
  return kind_ == ProjectionKind::AzimuthalEquidistant ? AzimuthalRimBandM : 0.0L;
}

std::optional<MapXY> Projection::Forward(Spot p) const {
  if (!(std::fabs(p.latDeg) <= 90.0L) || !std::isfinite(p.lonDeg)) return std::nullopt;
  // Folding the difference keeps neighbours across 180° together: with the centre at 170° and a
  // point at -170°, -340° becomes 20°, east of the centre.
  const long double dLon = LongitudeDeg(p.lonDeg - centre_.lonDeg);
  switch (kind_) {
    case ProjectionKind::Mercator: {
      // A pole's isometric latitude is infinite. Latitudes between 85° and the pole still get a
      // place here, though Draws refuses them.
      if (std::fabs(p.latDeg) >= 90.0L) return std::nullopt;
      return MapXY{A * ToRadians(dLon), A * IsometricLatitude(Earth::Ellipsoid, ToRadians(p.latDeg))};
    }
    case ProjectionKind::PlateCarree: return MapXY{A * ToRadians(dLon), A * ToRadians(p.latDeg)};
    case ProjectionKind::Gnomonic: {
      const GnomonicXY g = ExactGnomonicForward(centre_.latDeg, centre_.lonDeg, p.latDeg, p.lonDeg);
      if (!g.valid) return std::nullopt;
      return MapXY{g.x, g.y};
    }
    case ProjectionKind::AzimuthalEquidistant: {
      static const GeographicLib::AzimuthalEquidistant azimuthal(Ellipsoid());
      double x = 0, y = 0, azi = 0, rk = 0;
      azimuthal.Forward(static_cast<double>(centre_.latDeg), static_cast<double>(centre_.lonDeg),
                        static_cast<double>(p.latDeg), static_cast<double>(p.lonDeg), x, y, azi, rk);
      if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
      return MapXY{x, y};
    }
    case ProjectionKind::PolarNorth:
    case ProjectionKind::PolarSouth: {
      const bool north = kind_ == ProjectionKind::PolarNorth;
      // The stereographic projection sends the opposite pole to infinity, so it is refused before
      // the library is called.
      if ((north && p.latDeg <= -90.0L) || (!north && p.latDeg >= 90.0L)) return std::nullopt;
      double x = 0, y = 0, gamma = 0, k = 0;
      Polar().Forward(north, static_cast<double>(p.latDeg), static_cast<double>(dLon), x, y, gamma, k);
      if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
      return MapXY{x, y};
    }
  }
  return std::nullopt;
}

std::optional<Spot> Projection::Reverse(MapXY xy) const {
  if (!std::isfinite(xy.x) || !std::isfinite(xy.y)) return std::nullopt;
  // Without this, folding the longitude would give a second answer for places off the sides;
  // PointAt brings x into range before it calls.
  if (Cylindrical() && std::fabs(xy.x) > SeamX()) return std::nullopt;  // beyond the map's side
  switch (kind_) {
    case ProjectionKind::Mercator:
      // Every finite y has a latitude in Mercator, so there is no bound to test here, unlike in
      // plate carrée below.
      return Spot{ToDegrees(LatitudeOfIsometric(Earth::Ellipsoid, xy.y / A)),
                  LongitudeDeg(centre_.lonDeg + ToDegrees(xy.x / A))};
    case ProjectionKind::PlateCarree: {
      const long double lat = ToDegrees(xy.y / A);
      if (std::fabs(lat) > 90.0L) return std::nullopt;
      return Spot{lat, LongitudeDeg(centre_.lonDeg + ToDegrees(xy.x / A))};
    }
    case ProjectionKind::Gnomonic: {
      const GnomonicPoint g = ExactGnomonicReverse(centre_.latDeg, centre_.lonDeg, xy.x, xy.y);
      if (!g.valid) return std::nullopt;
      return Spot{g.latDeg, LongitudeDeg(g.lonDeg)};
    }
    case ProjectionKind::AzimuthalEquidistant: {
      static const GeographicLib::AzimuthalEquidistant azimuthal(Ellipsoid());
      double lat = 0, lon = 0, azi = 0, rk = 0;
      // Past the rim the geodesic simply runs on, so a point can come back that Forward places
      // elsewhere; PointAt projects it again to find that out.
      azimuthal.Reverse(static_cast<double>(centre_.latDeg), static_cast<double>(centre_.lonDeg),
                        static_cast<double>(xy.x), static_cast<double>(xy.y), lat, lon, azi, rk);
      if (!std::isfinite(lat) || !std::isfinite(lon)) return std::nullopt;
      return Spot{lat, LongitudeDeg(lon)};
    }
    case ProjectionKind::PolarNorth:
    case ProjectionKind::PolarSouth: {
      double lat = 0, lon = 0, gamma = 0, k = 0;
      Polar().Reverse(kind_ == ProjectionKind::PolarNorth, static_cast<double>(xy.x), static_cast<double>(xy.y), lat,
                      lon, gamma, k);
      if (!std::isfinite(lat) || !std::isfinite(lon)) return std::nullopt;
      // The library's longitude is relative to the central meridian, as Forward passed it, so the
      // centre is added back; the azimuthal one above is already absolute.
      return Spot{lat, LongitudeDeg(centre_.lonDeg + lon)};
    }
  }
  return std::nullopt;
}

bool Projection::Cylindrical() const {
  return kind_ == ProjectionKind::Mercator || kind_ == ProjectionKind::PlateCarree;
}

// Half the equator's length, answered for every kind but meaningful only where Cylindrical()
// holds.
long double Projection::SeamX() const { return A * Pi; }

long double Projection::ReachM() const {
  switch (kind_) {
    case ProjectionKind::Gnomonic: return GnomonicReachM;
    case ProjectionKind::AzimuthalEquidistant: return 2.0L * 10001965.7L;
    default: return INFINITY;
  }
}

long double Projection::SheetOf(long double lonDeg) const {
  if (!Cylindrical()) return 0.0L;
  // With the centre at 0°, -180° and 179° give 0, 180° gives 1 and -190° gives -1. The longitude
  // must come unfolded, or the count of turns is lost.
  return std::floor((lonDeg - centre_.lonDeg + 180.0L) / 360.0L);
}

Spot Projection::Held(Spot p) const {
  switch (kind_) {
    // The longitude stays unfolded, so SheetOf still finds the right copy; the limit itself counts
    // as drawn.
    case ProjectionKind::Mercator: return {std::clamp(p.latDeg, -MercatorLimitDeg, MercatorLimitDeg), p.lonDeg};
    case ProjectionKind::PolarNorth: return {std::max(p.latDeg, -PolarMarginDeg), p.lonDeg};
    case ProjectionKind::PolarSouth: return {std::min(p.latDeg, PolarMarginDeg), p.lonDeg};
    case ProjectionKind::Gnomonic: {
      const ExactLine line = ExactGeodesic(centre_.latDeg, centre_.lonDeg, p.latDeg, p.lonDeg);
      if (line.distanceM < GnomonicReachM) return p;
      // Stops about 8 mm short, because Draws wants a distance strictly below the reach.
      const ExactEnd end =
          ExactGeodesicEnd(centre_.latDeg, centre_.lonDeg, line.initialAzimuthDeg, GnomonicReachM * (1.0L - 1e-9L));
      return {end.latDeg, LongitudeDeg(end.lonDeg)};
    }
    case ProjectionKind::AzimuthalEquidistant:
    case ProjectionKind::PlateCarree: return p;
  }
  return p;
}

MapBox Projection::WorldBox() const {
  switch (kind_) {
    case ProjectionKind::Mercator: {
      const long double y = A * IsometricLatitude(Earth::Ellipsoid, ToRadians(MercatorLimitDeg));
      return {-A * Pi, -y, A * Pi, y};
    }
    case ProjectionKind::PlateCarree: return {-A * Pi, -A * Pi / 2, A * Pi, A * Pi / 2};
    // Half the equator is slightly more than ReachM(), so the whole disc fits in the square.
    case ProjectionKind::AzimuthalEquidistant: return {-A * Pi, -A * Pi, A * Pi, A * Pi};
    case ProjectionKind::Gnomonic: return {-1.2L * A, -1.2L * A, 1.2L * A, 1.2L * A};  // some 50° around the centre
    case ProjectionKind::PolarNorth:
    case ProjectionKind::PolarSouth: {
      // Ten degrees past the equator is far from the opposite pole, so Forward has a value to
      // dereference. The radius is the same at every longitude, so 0 serves.
      const MapXY edge = *Forward({kind_ == ProjectionKind::PolarNorth ? -PolarMarginDeg : PolarMarginDeg, 0});
      const long double r = std::hypot(edge.x, edge.y);
      return {-r, -r, r, r};
    }
  }
  return {};
}

}  // namespace brenvik
