/*
 * Answers geodesic, rhumb-line, gnomonic and polygon-area questions by narrowing the inputs to
 * double, passing them to GeographicLib and widening the results where the return type asks for
 * it. SolverOn supplies most of the solver objects, reusing them between calls because they are
 * costly to build. The InRun routines make the bare library call; their namesakes wrap it in a
 * KeepFpFlags object, and the remaining routines hold one themselves. ExactGeodesicPath instead
 * keeps a prepared line on the program's ellipsoid and evaluates it repeatedly.
 */
#include "geodesy/exact.hpp"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/Gnomonic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <cfenv>
#include <cmath>
#include <optional>

#include "geodesy/constants.hpp"
#include "numeric/fp_fault.hpp"

namespace brenvik {
namespace {

// Makes the narrowing from long double explicit at every library call.
double D(long double x) { return static_cast<double>(x); }

// GeographicLib's objects for an ellipsoid hold the series of its
// flattening: building one costs as much as some thousands of geodesics, so
// the program's are built once, and each thread keeps the last other one it
// was asked for (a batch asks for one ellipsoid for all its elements).
template <typename Solver>
const Solver& SolverOn(const EarthEllipsoid& e) {
  // One instance per Solver type, shared by all threads; the language makes its first construction
  // thread-safe.
  static const Solver program(D(ProgramEllipsoid.majorAxisM), D(ProgramEllipsoid.flattening));
  // The address test settles the default argument without comparing fields; the comparison catches
  // copies with equal figures.
  if (&e == &ProgramEllipsoid || e == ProgramEllipsoid) return program;
  // Each thread has its own pair for each Solver type, so no lock is needed. The reference
  // returned for another ellipsoid holds only until the same thread asks that Solver type for a
  // different one, so callers must use it at once.
  thread_local EarthEllipsoid last{0.0L, 0.0L, 0.0L};
  thread_local std::optional<Solver> solver;
  if (!solver || !(last == e)) {
    // The solver is replaced before the key is updated. If construction throws, the optional is
    // left empty and the next call builds again instead of returning a solver that does not match
    // the key.
    solver.emplace(D(e.majorAxisM), D(e.flattening));
    last = e;
  }
  return *solver;
}

// The exact rhumb line (GeographicLib's exact flag), with the constructor
// that SolverOn calls.
struct ExactRhumbSolver : GeographicLib::Rhumb {
  ExactRhumbSolver(double a, double f) : GeographicLib::Rhumb(a, f, /*exact=*/true) {}
};

// The gnomonic projection on an ellipsoid, with the constructor that SolverOn calls.
struct GnomonicSolver : GeographicLib::Gnomonic {
  GnomonicSolver(double a, double f) : GeographicLib::Gnomonic(GeographicLib::Geodesic(a, f)) {}
};

const GeographicLib::Geodesic& GeodesicOn(const EarthEllipsoid& e = ProgramEllipsoid) {
  return SolverOn<GeographicLib::Geodesic>(e);
}

const GeographicLib::Rhumb& RhumbOn(const EarthEllipsoid& e = ProgramEllipsoid) {
  return SolverOn<ExactRhumbSolver>(e);
}

}  // namespace

ExactLineDouble ExactGeodesicInRun(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg,
                                   const EarthEllipsoid& e) {
  double s12 = 0, azi1 = 0, azi2 = 0;
  GeodesicOn(e).Inverse(lat1Deg, lon1Deg, lat2Deg, lon2Deg, s12, azi1, azi2);
  return {s12, azi1, azi2};
}

// The flag keeper is created before the InRun call, so it also covers building a solver on first
// use.
ExactLine ExactGeodesic(long double lat1Deg, long double lon1Deg, long double lat2Deg, long double lon2Deg,
                        const EarthEllipsoid& e) {
  const KeepFpFlags keep;
  const ExactLineDouble line = ExactGeodesicInRun(D(lat1Deg), D(lon1Deg), D(lat2Deg), D(lon2Deg), e);
  return {line.distanceM, line.initialAzimuthDeg, line.finalAzimuthDeg};
}

ExactLineDouble ExactRhumbInRun(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg,
                                const EarthEllipsoid& e) {
  double s12 = 0, azi12 = 0;
  RhumbOn(e).Inverse(lat1Deg, lon1Deg, lat2Deg, lon2Deg, s12, azi12);
  // A rhumb line has one azimuth throughout, so it fills both the initial and the final field.
  return {s12, azi12, azi12};
}

ExactLine ExactRhumb(long double lat1Deg, long double lon1Deg, long double lat2Deg, long double lon2Deg,
                     const EarthEllipsoid& e) {
  const KeepFpFlags keep;
  const ExactLineDouble line = ExactRhumbInRun(D(lat1Deg), D(lon1Deg), D(lat2Deg), D(lon2Deg), e);
  return {line.distanceM, line.initialAzimuthDeg, line.finalAzimuthDeg};
}

ExactEndDouble ExactGeodesicEndInRun(double latDeg, double lonDeg, double azimuthDeg, double distanceM,
                                     const EarthEllipsoid& e, bool unrolled) {
  using GeographicLib::Geodesic;
  // GeographicLib writes only the outputs named in the mask, so a single dummy variable can be
  // passed for all the rest.
  double lat2 = 0, lon2 = 0, azi2 = 0, unused = 0;
  // Unrolled: the longitude is the start's plus the way travelled east.
  GeodesicOn(e).GenDirect(latDeg, lonDeg, azimuthDeg, false, distanceM,
                          Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::AZIMUTH |
                              (unrolled ? Geodesic::LONG_UNROLL : Geodesic::NONE),
                          lat2, lon2, azi2, unused, unused, unused, unused, unused);
  return {lat2, lon2, azi2};
}

ExactEnd ExactGeodesicEnd(long double latDeg, long double lonDeg, long double azimuthDeg, long double distanceM,
                          const EarthEllipsoid& e, bool unrolled) {
  const KeepFpFlags keep;
  const ExactEndDouble end = ExactGeodesicEndInRun(D(latDeg), D(lonDeg), D(azimuthDeg), D(distanceM), e, unrolled);
  return {end.latDeg, end.lonDeg, end.finalAzimuthDeg};
}

ExactNode ExactNodeOf(long double latDeg, long double lonDeg, long double azimuthDeg, const EarthEllipsoid& e) {
  const KeepFpFlags keep;
  // No capabilities are requested because the azimuth at the node and the arc from it are already
  // worked out when the line is constructed; no position is computed.
  const GeographicLib::GeodesicLine line(GeodesicOn(e), D(latDeg), D(lonDeg), D(azimuthDeg),
                                         GeographicLib::Geodesic::NONE);
  double sinAlpha0 = 0, cosAlpha0 = 1;
  line.EquatorialAzimuth(sinAlpha0, cosAlpha0);
  return {sinAlpha0, cosAlpha0, line.EquatorialArc()};
}

ExactArcEnd ExactGeodesicArcEnd(long double latDeg, long double lonDeg, long double azimuthDeg, long double arcDeg,
                                const EarthEllipsoid& e) {
  const KeepFpFlags keep;
  using GeographicLib::Geodesic;
  double lat2 = 0, lon2 = 0, azi2 = 0, s12 = 0, unused = 0;
  // The true argument selects arc mode: the length is read as degrees on the auxiliary sphere, and
  // the matching distance in metres comes back in s12.
  GeodesicOn(e).GenDirect(
      D(latDeg), D(lonDeg), D(azimuthDeg), true, D(arcDeg),
      Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::AZIMUTH | Geodesic::DISTANCE | Geodesic::LONG_UNROLL, lat2,
      lon2, azi2, s12, unused, unused, unused, unused);
  return {lat2, lon2, azi2, s12};
}

ExactEnd ExactRhumbEndInRun(long double latDeg, long double lonDeg, long double azimuthDeg, long double distanceM,
                            const EarthEllipsoid& e, bool unrolled) {
  double lat2 = 0, lon2 = 0, S12 = 0;
  // Without the area flag S12 is not computed; it is there only to fill the parameter.
  RhumbOn(e).GenDirect(D(latDeg), D(lonDeg), D(azimuthDeg), D(distanceM),
                       GeographicLib::Rhumb::LATITUDE | GeographicLib::Rhumb::LONGITUDE |
                           (unrolled ? GeographicLib::Rhumb::LONG_UNROLL : GeographicLib::Rhumb::NONE),
                       lat2, lon2, S12);
  // The azimuth is handed back exactly as the caller gave it, neither narrowed nor folded, since
  // it does not change along the line.
  return {lat2, lon2, azimuthDeg};
}

ExactEnd ExactRhumbEnd(long double latDeg, long double lonDeg, long double azimuthDeg, long double distanceM,
                       const EarthEllipsoid& e, bool unrolled) {
  const KeepFpFlags keep;
  return ExactRhumbEndInRun(latDeg, lonDeg, azimuthDeg, distanceM, e, unrolled);
}

GnomonicXY ExactGnomonicForward(long double centreLatDeg, long double centreLonDeg, long double latDeg,
                                long double lonDeg, const EarthEllipsoid& e) {
  const KeepFpFlags keep;
  double x = 0, y = 0, azi = 0, rk = 0;
  SolverOn<GnomonicSolver>(e).Forward(D(centreLatDeg), D(centreLonDeg), D(latDeg), D(lonDeg), x, y, azi, rk);
  GnomonicXY p;
  // rk is the reciprocal of the azimuthal scale. It falls to zero about a quarter of the way round
  // the earth, beyond which the projection has no point and x and y are NaN.
  p.valid = rk > 0 && std::isfinite(x) && std::isfinite(y);
  p.x = x;
  p.y = y;
  return p;
}

GnomonicPoint ExactGnomonicReverse(long double centreLatDeg, long double centreLonDeg, long double x, long double y) {
  const KeepFpFlags keep;
  // This direction works only on the program's ellipsoid, so one static projection serves every
  // call and SolverOn's per-thread slot is not touched.
  static const GeographicLib::Gnomonic gnomonic(GeodesicOn());
  double lat = 0, lon = 0, azi = 0, rk = 0;
  gnomonic.Reverse(D(centreLatDeg), D(centreLonDeg), D(x), D(y), lat, lon, azi, rk);
  GnomonicPoint p;
  // GeographicLib signals that its iteration did not converge by returning NaN, which is turned
  // into the valid flag here.
  p.valid = std::isfinite(lat) && std::isfinite(lon);
  p.latDeg = lat;
  p.lonDeg = lon;
  return p;
}

ExactArea ExactPolygonArea(const long double* latLonDeg, std::size_t count, bool rhumbEdges, const EarthEllipsoid& e) {
  const KeepFpFlags keep;
  double perimeter = 0, area = 0;
  // A generic lambda, because the geodesic and rhumb polygons are different types with the same
  // interface. It reads the array in pairs: point i is at 2i (latitude) and 2i + 1 (longitude), so
  // three points need six numbers.
  const auto ring = [&](auto polygon) {
    for (std::size_t i = 0; i < count; ++i) polygon.AddPoint(D(latLonDeg[2 * i]), D(latLonDeg[2 * i + 1]));
    // Signed: a clockwise ring comes out negative, and its size is the same.
    polygon.Compute(false, true, perimeter, area);
  };
  if (rhumbEdges)
    ring(GeographicLib::PolygonAreaRhumb(RhumbOn(e), false));
  else
    ring(GeographicLib::PolygonArea(GeodesicOn(e), false));
  return {std::fabs(static_cast<long double>(area)), perimeter, area};
}

// Defined here so that the header needs no GeographicLib include.
struct ExactGeodesicPath::Line {
  GeographicLib::GeodesicLine line;
  double lat1, lon1;
};

ExactGeodesicPath::ExactGeodesicPath(long double latDeg, long double lonDeg, long double azimuthDeg) {
  const KeepFpFlags keep;
  using GeographicLib::Geodesic;
  // The line can answer only what is requested now: DISTANCE_IN lets At position by metres, and
  // DISTANCE lets VertexAhead report metres for an arc.
  const unsigned caps = Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::AZIMUTH | Geodesic::DISTANCE |
                        Geodesic::DISTANCE_IN | Geodesic::LONG_UNROLL;
  line_ =
      std::make_unique<Line>(Line{GeodesicOn().Line(D(latDeg), D(lonDeg), D(azimuthDeg), caps), D(latDeg), D(lonDeg)});
}

// The destructor and the moves must be defined after Line is complete, because unique_ptr has to
// delete it. A moved-from path holds no line, so it may only be destroyed or assigned to.
ExactGeodesicPath::~ExactGeodesicPath() = default;
ExactGeodesicPath::ExactGeodesicPath(ExactGeodesicPath&&) noexcept = default;
ExactGeodesicPath& ExactGeodesicPath::operator=(ExactGeodesicPath&&) noexcept = default;

ExactPathPoint ExactGeodesicPath::At(long double distanceM) const {
  const KeepFpFlags keep;
  using GeographicLib::Geodesic;
  double lat = 0, lon = 0, azi = 0, s12 = 0, unused = 0;
  line_->line.GenPosition(false, D(distanceM),
                          Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::AZIMUTH | Geodesic::LONG_UNROLL, lat,
                          lon, azi, s12, unused, unused, unused, unused);
  // The distance returned is the caller's own long double, not the value narrowed for the library.
  return {lat, lon, azi, distanceM};
}

ExactPathPoint ExactGeodesicPath::VertexAhead(bool northern) const {
  const KeepFpFlags keep;
  using GeographicLib::Geodesic;
  // The line's latitude is greatest where its arc from the equator is 90°
  // and least where it is -90°: the first of those at or ahead.
  const double sigma1 = line_->line.EquatorialArc();
  // The remainder lies in [-180, 180], and a negative one is moved a full turn ahead. With the
  // start at 30 degrees from the node, the northern vertex is 60 ahead; the southern gives -120,
  // hence 240.
  double arc = std::remainder((northern ? 90.0 : -90.0) - sigma1, 360.0);
  if (arc < 0) arc += 360.0;
  // A start a hair past the vertex would otherwise give almost 360 and send the caller once round
  // the earth.
  if (arc >= 359.999999999) arc = 0;  // the start is the vertex, up to rounding
  double lat = 0, lon = 0, azi = 0, s12 = 0, unused = 0;
  line_->line.GenPosition(
      true, arc,
      Geodesic::LATITUDE | Geodesic::LONGITUDE | Geodesic::AZIMUTH | Geodesic::DISTANCE | Geodesic::LONG_UNROLL, lat,
      lon, azi, s12, unused, unused, unused, unused);
  return {lat, lon, azi, s12};
}

ExactLine ExactRhumbBySeries(long double lat1Deg, long double lon1Deg, long double lat2Deg, long double lon2Deg) {
  const KeepFpFlags keep;
  // Kept apart from SolverOn, whose two-argument construction cannot pass the exact flag; built
  // once, for the program's ellipsoid only.
  static const GeographicLib::Rhumb rhumb(D(ProgramEllipsoid.majorAxisM), D(ProgramEllipsoid.flattening),
                                          /*exact=*/false);
  double s12 = 0, azi12 = 0;
  rhumb.Inverse(D(lat1Deg), D(lon1Deg), D(lat2Deg), D(lon2Deg), s12, azi12);
  return {s12, azi12, azi12};
}

}  // namespace brenvik
