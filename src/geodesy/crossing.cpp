#include "geodesy/navigation.hpp"

#include "geodesy/mercator.hpp"
#include "geodesy/navigation_detail.hpp"

namespace brenvik {

using namespace nav;

Crossing CrossingOf(Earth earth, Track track, Spot a, long double bearingA, Spot b, long double bearingB) {
  Crossing r;
  if (BeyondPole(a) || BeyondPole(b) || !std::isfinite(bearingA) || !std::isfinite(bearingB)) {
    r.failure = NavFailure::LatitudeBeyond90;
    return r;
  }
  a = Normal(a.latDeg, a.lonDeg);
  b = Normal(b.latDeg, b.lonDeg);
  const long double ta = ToRadians(Fold360(bearingA)), tb = ToRadians(Fold360(bearingB));
  if (track == Track::Rhumb) {
    // Straight lines of the Mercator projection: x = longitude, y = psi.
    const long double xa = ToRadians(a.lonDeg), ya = IsometricLatitude(earth, ToRadians(a.latDeg));
    const long double xb = xa + ToRadians(Fold180(b.lonDeg - a.lonDeg)),
                      yb = IsometricLatitude(earth, ToRadians(b.latDeg));
    const long double det = std::sin(tb - ta);
    if (std::fabs(det) < 1e-12L || !std::isfinite(ya) || !std::isfinite(yb)) {
      r.failure = NavFailure::DoNotCross;
      return r;
    }
    // xa + u sin ta = xb + v sin tb, ya + u cos ta = yb + v cos tb.
    const long double u = ((xb - xa) * std::cos(tb) - (yb - ya) * std::sin(tb)) / -det;
    const long double v = ((xb - xa) * std::cos(ta) - (yb - ya) * std::sin(ta)) / -det;
    const long double y = ya + u * std::cos(ta);
    r.point = Normal(ToDegrees(LatitudeOfIsometric(earth, y)), ToDegrees(xa + u * std::sin(ta)));
    r.other = r.point;
    // Along a rhumb line: the latitude run over the cosine of the bearing,
    // or along a parallel the longitude run times its cosine.
    const auto along = [&](Spot from, long double w, long double bearing) {
      long double d = 0.0L;
      if (earth == Earth::Ellipsoid) {
        d = ExactRhumb(from.latDeg, from.lonDeg, r.point.latDeg, r.point.lonDeg).distanceM;
      } else {
        const long double dphi = ToRadians(r.point.latDeg - from.latDeg), dx = w * std::sin(bearing);
        const long double dpsi = w * std::cos(bearing);
        const long double q = std::fabs(dpsi) > 1e-12L ? dphi / dpsi : std::cos(ToRadians(from.latDeg));
        d = std::hypot(dphi, q * dx) * R;
      }
      return w < 0.0L ? -d : d;
    };
    r.distanceFromAM = along(a, u, ta);
    r.distanceFromBM = along(b, v, tb);
    return r;
  }
  // The great circles' planes meet in the line through both crossings.
  const Course courseA = CourseOf(a, ta), courseB = CourseOf(b, tb);
  const Vec &na = courseA.normal, &nb = courseB.normal, &da = courseA.direction, &db = courseB.direction;
  const Vec line = Cross(na, nb);
  const long double size = Norm(line);
  if (size < 1e-12L) {
    r.failure = NavFailure::DoNotCross;
    return r;
  }
  Vec x = Scaled(line, 1.0L / size);
  const Vec pa = VecOf(a), pb = VecOf(b);
  // The nearer crossing: the one with the smaller sum of the two distances.
  if (std::atan2(Norm(Cross(pa, x)), Dot(pa, x)) + std::atan2(Norm(Cross(pb, x)), Dot(pb, x)) >
      std::atan2(Norm(Cross(pa, Scaled(x, -1))), Dot(pa, Scaled(x, -1))) +
          std::atan2(Norm(Cross(pb, Scaled(x, -1))), Dot(pb, Scaled(x, -1))))
    x = Scaled(x, -1);
  const auto signedAngle = [](const Vec& from, const Vec& dir, const Vec& to) {
    const long double angle = std::atan2(Norm(Cross(from, to)), Dot(from, to));
    return Dot(dir, to) < 0.0L ? -angle : angle;
  };
  long double sa = signedAngle(pa, da, x) * R, sb = signedAngle(pb, db, x) * R;
  r.point = SpotOf(x);
  r.other = SpotOf(Scaled(x, -1));
  if (earth == Earth::Sphere) {
    r.distanceFromAM = sa;
    r.distanceFromBM = sb;
    return r;
  }
  // On the ellipsoid: both lines near the estimate, straightened by the
  // gnomonic projection centred there, crossed, and again.
  const Geodesic ga{a, ToDegrees(ta)}, gb{b, ToDegrees(tb)};
  Spot c = ga.At(sa);
  // The chords shrink with the steps: a line that does not pass through the
  // centre bends in the projection, and a short chord follows it closer.
  long double half = ChordHalfM;
  for (r.iterations = 1; r.iterations <= MostSteps; ++r.iterations) {
    GnomonicXY a1, a2, b1, b2;
    if (!Chord(ga, sa, half, c, a1, a2) || !Chord(gb, sb, half, c, b1, b2)) break;
    const long double ax = a2.x - a1.x, ay = a2.y - a1.y, bx = b2.x - b1.x, by = b2.y - b1.y;
    const long double d = ax * by - ay * bx;
    if (std::fabs(d) < 1e-9L * std::hypot(ax, ay) * std::hypot(bx, by)) {
      r.failure = NavFailure::DoNotCross;
      return r;
    }
    const long double u = ((b1.x - a1.x) * by - (b1.y - a1.y) * bx) / d;
    const long double v = ((b1.x - a1.x) * ay - (b1.y - a1.y) * ax) / d;
    const long double nextA = sa - half + u * 2.0L * half;
    const long double nextB = sb - half + v * 2.0L * half;
    const long double moved = std::max(std::fabs(nextA - sa), std::fabs(nextB - sb));
    const bool done = moved < ConvergedM && half <= 10.0L;
    half = std::clamp(1000.0L * moved, 10.0L, ChordHalfM);
    sa = nextA;
    sb = nextB;
    c = ga.At(sa);
    if (done) {
      r.point = c;
      r.distanceFromAM = sa;
      r.distanceFromBM = sb;
      return r;
    }
  }
  r.failure = NavFailure::NotConverged;
  return r;
}

Crossing SegmentsCrossing(Earth earth, Track track, Spot a1, Spot a2, Spot b1, Spot b2) {
  const PointOnLine a = PointAtFraction(earth, track, a1, a2, 0.0L), b = PointAtFraction(earth, track, b1, b2, 0.0L);
  Crossing r;
  if (a.failure != NavFailure::None || b.failure != NavFailure::None) {
    r.failure = a.failure != NavFailure::None ? a.failure : b.failure;
    return r;
  }
  const auto length = [&](Spot p, Spot q) {
    if (earth == Earth::Sphere) return Angle(p, q) * R;
    return track == Track::Rhumb ? ExactRhumb(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg).distanceM
                                 : ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg).distanceM;
  };
  const long double lengthA = length(a1, a2), lengthB = length(b1, b2);
  if (lengthA == 0.0L || lengthB == 0.0L) {
    r.failure = NavFailure::CoincidentPoints;
    return r;
  }
  r = CrossingOf(earth, track, a1, a.bearingDeg, b1, b.bearingDeg);
  if (r.failure != NavFailure::None) return r;
  // An end is on its segment: a millimetre's leeway for the iteration.
  const auto on = [](long double s, long double most) { return s >= -1e-3L && s <= most + 1e-3L; };
  if (!on(r.distanceFromAM, lengthA) || !on(r.distanceFromBM, lengthB)) r.failure = NavFailure::SegmentsMiss;
  return r;
}

}  // namespace brenvik
