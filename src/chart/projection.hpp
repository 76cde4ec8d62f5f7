// The chart's projections of the program's ellipsoid onto a plane, and back:
// Mercator (rhumb lines straight), gnomonic (great circles, the geodesics,
// nearly straight; exactly through its centre), azimuthal equidistant (true
// distance and bearing from its centre), polar stereographic (north or
// south) and plate carrée. Qt-free: the chart only paints what this hands it.
//
// Positions are decimal degrees; map coordinates metres, x east and y north.
#pragma once

#include <optional>

#include "geodesy/spot.hpp"

namespace brenvik {

enum class ProjectionKind { Mercator, Gnomonic, AzimuthalEquidistant, PolarNorth, PolarSouth, PlateCarree };

struct MapXY {
  long double x = 0.0L, y = 0.0L;
};

// A rectangle of the map, in metres.
struct MapBox {
  long double west = 0.0L, south = 0.0L, east = 0.0L, north = 0.0L;
  bool Empty() const { return !(east > west && north > south); }
  bool Overlaps(const MapBox& other) const {
    return east >= other.west && west <= other.east && north >= other.south && south <= other.north;
  }
};

class Projection {
 public:
  // `centre` is the gnomonic and azimuthal projections' centre, and the
  // central meridian of the others (its latitude unused there).
  Projection(ProjectionKind kind, Spot centre);

  ProjectionKind Kind() const { return kind_; }
  Spot Centre() const { return centre_; }

  // Whether the chart draws the point: Mercator to 85° of latitude, the
  // gnomonic to 75° of arc from its centre, polar stereographic its own
  // hemisphere and 10° beyond, the azimuthal equidistant all but the last
  // RimBandM() before its rim (about the centre's antipode, which is the
  // whole rim), the others everywhere.
  bool Draws(Spot p) const;
  // How far inside its rim the azimuthal chart stops drawing (metres); 0 for the others.
  long double RimBandM() const;

  // The point's place on the map; nothing outside what the projection can
  // show at all (a pole in Mercator, the far hemisphere in the gnomonic).
  std::optional<MapXY> Forward(Spot p) const;
  // The point at a place of the map; nothing where there is none.
  std::optional<Spot> Reverse(MapXY xy) const;

  // Mercator and plate carrée are cut at the meridian opposite their
  // central one: a line that crosses it leaves the map at x = ±SeamX() and
  // comes back at the other side.
  bool Cylindrical() const;
  long double SeamX() const;
  // How far from the centre the gnomonic and azimuthal charts reach along
  // the earth, in metres (the azimuthal's: half a meridian, about its
  // antipode); infinite for the others.
  long double ReachM() const;
  // Which copy of the world a longitude that runs on without a jump is on:
  // 0 within [-180, 180) of the central meridian, so that a point on the
  // seam lies at x = -SeamX() of the next copy east (always 0 where there is
  // no seam). Forward's longitudes fold the same way.
  long double SheetOf(long double lonDeg) const;

  // The nearest point that the chart draws, for filling land that reaches
  // beyond: latitudes held to the chart's limit, and in the gnomonic a
  // point beyond its limit brought back to it on its bearing from the centre.
  Spot Held(Spot p) const;

  // The part of the map that "World" shows.
  MapBox WorldBox() const;

 private:
  ProjectionKind kind_;
  Spot centre_;
};

}  // namespace brenvik
