// The closest approach of two movers.
//
// Notation: t seconds from now, H the time looked at; D(t) the distance
// (metres) between the movers, D'(t) the range rate (metres a second,
// negative while they close); "1" the first mover, "2" the second, az12 the
// azimuth of the line from 1 to 2 at 1, az21 that from 2 to 1 at 2; c1, c2
// the movers' courses at t, v1, v2 their speeds. Moving 1 along c1 changes
// D at -v1 cos(c1 - az12), moving 2 along c2 at -v2 cos(c2 - az21) (the
// first variation of a geodesic's length, exact on the ellipsoid too), so
// D'(t) = -v1 cos(c1 - az12) - v2 cos(c2 - az21). rM is the sphere's radius
// (metres) on Earth::Sphere, and on the ellipsoid the scale of the bounds of
// turn rates: its minor axis b, the least radius a geodesic turns about the
// centre at (on the auxiliary sphere ds = b sqrt(1 + k^2 sin^2 sigma) dsigma).
// The first tab's radius stood for every ellipsoid, and one of a = 1000 km
// was sampled 6.4 times coarser than the program's.
//
// Every local minimum of D in [0, H] is where D' turns from negative to
// zero or more: it is bracketed between samples by the sign of D', whatever
// its depth (a collision is a V, where D' jumps), and refined by Brent's
// method on D' to a microsecond. The least is the answer, the earliest of
// those within a millimetre of it.
#include <cmath>
#include <vector>

#include "geodesy/mercator.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/navigation_detail.hpp"
#include "geodesy/route.hpp"

namespace brenvik {
namespace {

using namespace nav;

struct Sample {
  long double t = 0.0L, distanceM = 0.0L, rateMps = 0.0L;
};

// A mover's place and direction of travel at a time.
struct Place {
  Spot spot;
  Vec point{}, direction{};      // the sphere's unit vectors
  long double courseDeg = 0.0L;  // the ellipsoid's azimuth of travel
};

// Within this distance (metres) of a pole a rhumb line's turns about it are
// not followed: the distance to the other mover wiggles by less there.
constexpr long double UnfollowedM = 1e-4L;

// A bound of the rate (radians a second) at which a mover's direction of
// travel turns against the great circles over a step, h seconds into it:
// steadyRps + spiralRad / (spiralS - h).
struct Turning {
  long double steadyRps = 0.0L, spiralRad = 0.0L, spiralS = INFINITY;
  long double untilS = INFINITY;  // the time the step may not pass, where the bound changes its form
};

// A mover on its track: where it is at t, up to the time its rhumb line
// reaches a pole (where the track ends, as the exact rhumb line's does).
class MoverTrack {
 public:
  MoverTrack(Earth earth, Track track, const Mover& m, const EarthEllipsoid& e, long double rM)
      : earth_(earth), track_(track), m_(m), e_(e), rM_(rM) {
    course_ = CourseOf(m.position, ToRadians(m.courseDeg));
    const long double cosCourse = std::cos(ToRadians(m.courseDeg));
    if (track != Track::Rhumb) return;
    const long double poleDeg = cosCourse >= 0.0L ? 90.0L : -90.0L;
    // The run north (south) to the pole: the sphere's arc, the ellipsoid's meridian.
    const long double toPoleM = earth == Earth::Sphere
                                    ? rM * ToRadians(std::fabs(poleDeg - m.position.latDeg))
                                    : ExactGeodesic(m.position.latDeg, 0.0L, poleDeg, 0.0L, e).distanceM;
    headDeg_ = poleDeg;
    toPoleM_ = toPoleM;
    static const long double quarterOfProgramM = ExactGeodesic(0.0L, 0.0L, 90.0L, 0.0L).distanceM;
    quarterM_ = earth == Earth::Sphere  ? rM * Pi / 2.0L
                : e == ProgramEllipsoid ? quarterOfProgramM
                                        : ExactGeodesic(0.0L, 0.0L, 90.0L, 0.0L, e).distanceM;
    northMps_ = m.speedMps * std::fabs(cosCourse);
    sideMps_ = m.speedMps * std::fabs(std::sin(ToRadians(m.courseDeg)));
    if (northMps_ > 0.0L) {
      inS_ = (toPoleM - UnfollowedM) / northMps_;
      outS_ = (UnfollowedM - (2.0L * quarterM_ - toPoleM)) / northMps_;
    } else if (std::min(toPoleM, 2.0L * quarterM_ - toPoleM) < UnfollowedM) {
      inS_ = -INFINITY;
    }
    if (m.speedMps == 0.0L) return;
    if (std::fabs(m.position.latDeg) == 90.0L) {
      poleS_ = 0.0L;  // no Mercator course from a pole
      poleDeg_ = m.position.latDeg;
      return;
    }
    poleS_ = toPoleM / (m.speedMps * std::fabs(cosCourse));
    poleDeg_ = poleDeg;
  }

  // The time its track ends at a pole, infinite when it never does.
  long double PoleS() const { return poleS_; }
  // The pole (latitude, degrees) where it ends.
  long double PoleDeg() const { return poleDeg_; }

  // Returns its highest latitude (degrees, 0 to 90) up to `horizonS`: a
  // rhumb line's latitude is monotonic along it.
  long double HighestLatDeg(long double horizonS) const {
    if (track_ != Track::Rhumb) return 0.0L;
    const long double endDeg = At(std::min(horizonS, poleS_)).spot.latDeg;
    return std::max(std::fabs(endDeg), std::fabs(m_.position.latDeg));
  }

  // Returns the rate (radians a second) at which its direction of travel
  // turns against the great circles at `latDeg` (0 to 90): none for a great
  // circle, v sin(c) tan(latitude) / rM for a rhumb line (the ellipsoid's
  // tan(latitude) / N is less); infinite at a pole.
  long double TurnRate(long double latDeg) const {
    if (track_ != Track::Rhumb || sideMps_ == 0.0L) return 0.0L;
    if (latDeg >= 90.0L) return INFINITY;
    return sideMps_ / rM_ * std::tan(ToRadians(latDeg));
  }

  // Returns its distance (metres) at t from the pole at `poleDeg` (90 or
  // -90) along the meridian, for a rhumb line up to the time it ends: its
  // run toward its pole is v |cos c| t.
  long double FromPoleM(long double t, long double poleDeg) const {
    const long double headM = toPoleM_ - northMps_ * t;
    return poleDeg == headDeg_ ? headM : 2.0L * quarterM_ - headM;
  }

  // Returns a bound of its turn rate over a step from t, or `mostRps`, its
  // highest over the whole time, where that is less. A rhumb line's turn
  // rate v sin(c) tan(latitude) / rM is at most v sin(c) / m, m its distance
  // from the nearer pole (tan(x) <= 1 / (pi/2 - x); on the ellipsoid
  // tan(latitude) m / N is below 1 too): the sum of that for the pole
  // behind, at t, and for the pole ahead at the step's end, h seconds on,
  // v sin(c) / (m(t) - v |cos c| h) = tan(c) / (time to that pole - h).
  // Near the pole ahead it is a spiral that turns the same angle while its
  // distance from the pole shrinks by the same factor: steps bounded by the
  // rate at their end follow it, in steps that shrink with that distance.
  // Within UnfollowedM of a pole it turns at no rate that counts.
  Turning TurningFrom(long double t, long double mostRps) const {
    Turning r;
    if (track_ != Track::Rhumb || sideMps_ == 0.0L || t >= inS_) return r;
    if (t < outS_) {
      r.untilS = outS_;
      return r;
    }
    const long double headM = toPoleM_ - northMps_ * t, behindRps = sideMps_ / (2.0L * quarterM_ - headM);
    if (mostRps <= behindRps + sideMps_ / headM) {
      r.steadyRps = mostRps;
      return r;
    }
    r.untilS = inS_;
    r.steadyRps = behindRps;
    if (northMps_ > 0.0L) {
      r.spiralRad = sideMps_ / northMps_;
      r.spiralS = headM / northMps_;
    } else {
      r.steadyRps += sideMps_ / headM;
    }
    return r;
  }

  Place At(long double t) const {
    Place p;
    const long double s = m_.speedMps * t;
    if (t >= poleS_) {
      p.spot = {poleDeg_, m_.position.lonDeg};
    } else if (earth_ == Earth::Ellipsoid) {
      const Spot a = m_.position;
      const ExactEnd e = track_ == Track::Rhumb ? ExactRhumbEnd(a.latDeg, a.lonDeg, m_.courseDeg, s, e_)
                                                : ExactGeodesicEnd(a.latDeg, a.lonDeg, m_.courseDeg, s, e_);
      p.spot = Normal(e.latDeg, std::isfinite(e.lonDeg) ? e.lonDeg : a.lonDeg);
      p.courseDeg = e.finalAzimuthDeg;
      return p;
    } else if (track_ == Track::GreatCircle) {
      // The start and its direction turned by the angle travelled, in their plane.
      const long double sigma = s / rM_, c = std::cos(sigma), n = std::sin(sigma);
      for (std::size_t i = 0; i < 3; ++i) {
        p.point[i] = course_.point[i] * c + course_.direction[i] * n;
        p.direction[i] = course_.direction[i] * c - course_.point[i] * n;
      }
      p.spot = SpotOf(p.point);
      return p;
    } else {
      // The sphere's rhumb line: latitude by the run north, longitude by Mercator.
      const long double theta = ToRadians(m_.courseDeg), phi1 = ToRadians(m_.position.latDeg);
      const long double phi = phi1 + s / rM_ * std::cos(theta);
      if (std::fabs(phi) >= Pi / 2.0L) {
        p.spot = {phi > 0.0L ? 90.0L : -90.0L, m_.position.lonDeg};
      } else {
        const long double dpsi = IsometricLatitude(earth_, phi) - IsometricLatitude(earth_, phi1);
        const long double q = std::fabs(dpsi) > 1e-12L ? (phi - phi1) / dpsi : std::cos(phi1);
        p.spot = Normal(ToDegrees(phi), m_.position.lonDeg + ToDegrees(s / rM_ * std::sin(theta) / q));
      }
    }
    p.courseDeg = m_.courseDeg;
    const Course here = CourseOf(p.spot, ToRadians(m_.courseDeg));
    p.point = here.point;
    p.direction = here.direction;
    return p;
  }

 private:
  Earth earth_;
  Track track_;
  Mover m_;
  const EarthEllipsoid& e_;
  long double rM_;
  Course course_;
  long double poleS_ = INFINITY, poleDeg_ = 90.0L;
  // A rhumb line's run along the meridian: toward its pole headDeg_, toPoleM_ from it at first, at northMps_; its
  // run east or west sideMps_; the times it comes within UnfollowedM of the pole ahead and leaves the one behind.
  long double headDeg_ = 90.0L, toPoleM_ = 0.0L, quarterM_ = 0.0L, northMps_ = 0.0L, sideMps_ = 0.0L;
  long double inS_ = INFINITY, outS_ = -INFINITY;
};

class Pair {
 public:
  Pair(Earth earth, Track track, const Mover& first, const Mover& second, const EarthEllipsoid& e, long double rM)
      : earth_(earth),
        e_(e),
        rM_(rM),
        v1_(first.speedMps),
        v2_(second.speedMps),
        a_(earth, track, first, e, rM),
        b_(earth, track, second, e, rM) {}

  long double ScaleM() const { return rM_; }

  const MoverTrack& First() const { return a_; }
  const MoverTrack& Second() const { return b_; }

  Sample At(long double t) const {
    const Place p = a_.At(t), q = b_.At(t);
    Sample s{t, 0.0L, 0.0L};
    if (earth_ == Earth::Ellipsoid) {
      const ExactLine line = ExactGeodesic(p.spot.latDeg, p.spot.lonDeg, q.spot.latDeg, q.spot.lonDeg, e_);
      s.distanceM = line.distanceM;
      s.rateMps = -v1_ * std::cos(ToRadians(p.courseDeg - line.initialAzimuthDeg)) +
                  v2_ * std::cos(ToRadians(q.courseDeg - line.finalAzimuthDeg));
      return s;
    }
    // d(cos D/rM)/dt = (v1 d1.u2 + v2 d2.u1) / rM, and d(cos D/rM) = -sin(D/rM) dD/rM.
    const long double sine = Norm(Cross(p.point, q.point));
    s.distanceM = rM_ * std::atan2(sine, Dot(p.point, q.point));
    const long double closing = v1_ * Dot(p.direction, q.point) + v2_ * Dot(q.direction, p.point);
    s.rateMps = sine > 0.0L ? -closing / sine : 0.0L;
    return s;
  }

 private:
  Earth earth_;
  const EarthEllipsoid& e_;
  long double rM_;
  long double v1_, v2_;
  MoverTrack a_, b_;
};

constexpr long double RefinedS = 1e-6L;
constexpr long double TieM = 1e-3L;

// Returns the sample where D' turns from negative (at `lo`) to zero or more
// (at `hi`), by Brent's method (his "zero", 1973) on D': inverse quadratic
// interpolation where D' is smooth, bisection where it is not (the V of a
// collision). Of the two samples last bracketing the turn, the nearer.
Sample RefineMinimum(const Pair& pair, Sample lo, Sample hi) {
  Sample a = lo, b = hi, c = lo;
  long double d = b.t - a.t, e = d;
  for (int step = 0; step < 200; ++step) {
    if (std::fabs(c.rateMps) < std::fabs(b.rateMps)) {
      a = b;
      b = c;
      c = a;
    }
    const long double tol = 2.0L * 1e-19L * std::fabs(b.t) + RefinedS / 2.0L;
    const long double m = (c.t - b.t) / 2.0L;
    if (std::fabs(m) <= tol || b.rateMps == 0.0L) break;
    if (std::fabs(e) < tol || std::fabs(a.rateMps) <= std::fabs(b.rateMps)) {
      d = e = m;
    } else {
      long double s = b.rateMps / a.rateMps, p, q;
      if (a.t == c.t) {
        p = 2.0L * m * s;
        q = 1.0L - s;
      } else {
        q = a.rateMps / c.rateMps;
        const long double r = b.rateMps / c.rateMps;
        p = s * (2.0L * m * q * (q - r) - (b.t - a.t) * (r - 1.0L));
        q = (q - 1.0L) * (r - 1.0L) * (s - 1.0L);
      }
      if (p > 0.0L)
        q = -q;
      else
        p = -p;
      s = e;
      e = d;
      if (2.0L * p < 3.0L * m * q - std::fabs(tol * q) && p < std::fabs(0.5L * s * q)) {
        d = p / q;
      } else {
        d = e = m;
      }
    }
    a = b;
    b = pair.At(std::fabs(d) > tol ? b.t + d : b.t + (m > 0.0L ? tol : -tol));
    if ((b.rateMps < 0.0L) == (c.rateMps < 0.0L)) {
      c = a;
      d = e = b.t - a.t;
    }
  }
  return c.distanceM < b.distanceM ? c : b;
}

// Returns the time within (0, 1) of an interval where the cubic through
// both ends' distances and rates has its extreme rate, when that rate has
// the other sign than the ends' (a minimum and a maximum, or a maximum and
// a minimum, between two samples); a negative number otherwise.
long double HiddenTurn(const Sample& x, const Sample& y) {
  const long double h = y.t - x.t, r0 = x.rateMps * h, r1 = y.rateMps * h, m = y.distanceM - x.distanceM;
  // The cubic's rate times h, as a quadratic in s: a s^2 + b s + r0.
  const long double a = 3.0L * (r0 + r1) - 6.0L * m, b = 6.0L * m - 4.0L * r0 - 2.0L * r1;
  if (a == 0.0L) return -1.0L;
  const long double s = -b / (2.0L * a);
  if (!(s > 0.0L && s < 1.0L)) return -1.0L;
  const long double extreme = r0 + s * (b / 2.0L);
  return (extreme < 0.0L) != (r0 < 0.0L) ? s : -1.0L;
}

// Returns why two movers have no closest approach within `horizonS`
// seconds, or None.
Outcome MoversFailure(const Mover& first, const Mover& second, long double horizonS) {
  if (BeyondPole(first.position) || BeyondPole(second.position)) return Outcome::LatitudeBeyond90;
  if (!(first.speedMps >= 0.0L) || !(second.speedMps >= 0.0L) || !std::isfinite(first.speedMps + second.speedMps) ||
      !std::isfinite(first.courseDeg + second.courseDeg) || !std::isfinite(first.position.lonDeg) ||
      !std::isfinite(second.position.lonDeg))
    return Outcome::BadMover;
  if (std::max(first.speedMps, second.speedMps) * horizonS > CheckedRoutes.longestM) return Outcome::TrackTooLong;
  return Outcome::Ok;
}

// The sample spacing. On the sphere cos(D/rM) of two movers on great
// circles is a sum of sinusoids of angular frequencies |w1 - w2| and
// w1 + w2 (w = v / rM, W = w1 + w2): D's maxima and minima come about
// pi / W apart (half the time the two take to go round the earth against
// each other), but for a shallow wiggle where a maximum and a minimum
// nearly merge. Eight samples to that half period put at most one turn
// of D' between two samples, and where the cubic through two samples'
// distances and rates (HiddenTurn) shows a wiggle that could hide a
// minimum and a maximum between them, its middle is sampled too. A rhumb
// line also turns against the great circles, faster nearer a pole: its
// turn rate adds to W, as its bound over each step (TurningFrom), so that
// a step h has W h <= pi / 8 over it. The ellipsoid differs from the
// sphere by its flattening, at most a fiftieth, and is sampled as the
// sphere of its minor axis, the least it turns about. Ships over 72 h take the
// floor of 16 samples, airliners at 500 knots about 54.
//
// A rhumb line's last stretch to a pole is a spiral: it turns tan(c)
// ln(m0 / m1) radians about the pole while its distance from it shrinks
// from m0 to m1, and D wiggles by that distance as it turns (the case that
// forced this: an airliner 24 s from the pole at 13.65 h was 1.85 km nearer
// a ship, 10,902,287 m, than at the pole, the answer of samples a minute
// apart there). It is followed down to UnfollowedM from the pole at 8 / pi
// samples a radian. Every point of the rest is at least |d1 - d2| from the
// other mover, d1 and d2 their distances from that pole (linear in time, as
// a rhumb line's run along the meridian): where that bound is no nearer
// than the least minimum so far, neither the rest of the time nor a bracket
// is looked at, and the spiral's turns are followed only while they could
// come nearer, as when the other mover is near that pole too. Those turns
// take 8 tan(c) ln(m0 / 1e-4 m) / pi samples from m0 off the pole, from
// 100 km about 300 on a course 10 degrees from east or west, 3,000 at 1
// degree, 30,000 at a tenth of a degree. The bound of 16384 samples (some
// 0.1 s on the ellipsoid) is reached only by courses within about a fifth
// of a degree of east or west (two fifths for two such spirals): beyond it
// the spacing is even, as for the highest latitude but at most
// 89.9 degrees, at most 8192 samples more, and the spiral's turns left are
// not followed.
// Returns every local minimum of D over [0, endS] that could be the least,
// after the distance at 0, and the last sample: the movers' speeds summed
// (metres a second) bound how fast D turns.
struct Minima {
  std::vector<Sample> found;
  Sample last;
};
Minima FindMinima(const Pair& pair, Track track, long double endS, long double speedsMps) {
  constexpr long MostSamples = 16384;
  const long double floorS = 72.0L * 3600.0L / 16.0L, baseRps = speedsMps / pair.ScaleM();
  const long double highest1 = pair.First().HighestLatDeg(endS), highest2 = pair.Second().HighestLatDeg(endS);
  const long double most1 = pair.First().TurnRate(highest1), most2 = pair.Second().TurnRate(highest2);
  const long double stepPi = Pi / 8.0L;
  // The longest step from t with W h <= pi / 8 all over it: h (B + K / (S - h)) = pi / 8, the lesser root.
  const auto stepFrom = [&](long double t) {
    const Turning a = pair.First().TurningFrom(t, most1), b = pair.Second().TurningFrom(t, most2);
    const long double steady = baseRps + a.steadyRps + b.steadyRps, k = a.spiralRad + b.spiralRad;
    long double h = stepPi / steady;
    if (k > 0.0L) {
      const long double spiralS = std::min(a.spiralS, b.spiralS), p = steady * spiralS + k + stepPi;
      h = 2.0L * stepPi * spiralS / (p + std::sqrt(p * p - 4.0L * steady * stepPi * spiralS));
    }
    return std::min({h, floorS, a.untilS - t, b.untilS - t});
  };
  const long evenSamples = [&] {
    const long double w =
        baseRps + pair.First().TurnRate(std::min(89.9L, highest1)) + pair.Second().TurnRate(std::min(89.9L, highest2));
    const long double spacingS = std::min(floorS, stepPi / w);
    return endS > 0.0L ? std::clamp(std::lround(std::ceil(endS / spacingS)), 1L, 8192L) : 0L;
  }();
  const long double evenS = endS / static_cast<long double>(std::max(evenSamples, 1L));
  // The pole the first of them to reach one reaches (either, when neither does).
  const long double poleDeg =
      pair.First().PoleS() <= pair.Second().PoleS() ? pair.First().PoleDeg() : pair.Second().PoleDeg();
  const auto nearestM = [&](long double t0, long double t1) {
    if (track != Track::Rhumb) return 0.0L;
    const long double d0 = pair.First().FromPoleM(t0, poleDeg) - pair.Second().FromPoleM(t0, poleDeg);
    const long double d1 = pair.First().FromPoleM(t1, poleDeg) - pair.Second().FromPoleM(t1, poleDeg);
    return (d0 < 0.0L) != (d1 < 0.0L) ? 0.0L : std::min(std::fabs(d0), std::fabs(d1));
  };

  std::vector<Sample> minima{pair.At(0.0L)};
  Sample last = minima.front();
  long double leastM = last.distanceM;  // of the minima so far
  const auto bracket = [&](const Sample& x, const Sample& y) {
    if (x.rateMps < 0.0L && y.rateMps >= 0.0L && nearestM(x.t, y.t) < leastM) {
      minima.push_back(RefineMinimum(pair, x, y));
      leastM = std::min(leastM, minima.back().distanceM);
    }
  };
  for (long samples = 1; last.t < endS; ++samples) {
    if (nearestM(last.t, endS) >= leastM) {
      last = pair.At(endS);
      break;
    }
    // Great circles turn at no rate of their own: their samples are evenly spaced.
    const long double t = track == Track::GreatCircle
                              ? (samples == evenSamples ? endS : endS * static_cast<long double>(samples) / evenSamples)
                              : std::min(endS, last.t + (samples <= MostSamples ? stepFrom(last.t) : evenS));
    const Sample next = pair.At(t);
    const long double s = (last.rateMps < 0.0L) == (next.rateMps < 0.0L) ? HiddenTurn(last, next) : -1.0L;
    if (s > 0.0L) {
      const Sample middle = pair.At(last.t + s * (next.t - last.t));
      bracket(last, middle);
      bracket(middle, next);
    } else {
      bracket(last, next);
    }
    last = next;
  }
  return {minima, last};
}

}  // namespace

Approach ClosestApproach(Earth earth, Track track, const Mover& first, const Mover& second, long double horizonS,
                         const EarthEllipsoid& e, long double sphereRadiusM) {
  Approach r;
  horizonS = std::isnan(horizonS) ? 0.0L : std::clamp(horizonS, 0.0L, 72.0L * 3600.0L);
  r.failure = MoversFailure(first, second, horizonS);
  if (r.failure != Outcome::Ok) return r;
  // Courses and longitudes folded once: a course of 1e400 is a course, and
  // the sines of it are not to be trusted.
  const auto folded = [](Mover m) {
    m.courseDeg = BearingDeg(m.courseDeg);
    m.position.lonDeg = LongitudeDeg(m.position.lonDeg);
    return m;
  };
  const Pair pair(earth, track, folded(first), folded(second), e,
                  earth == Earth::Sphere ? sphereRadiusM : e.minorAxisM);
  const auto place = [&](long double t) {
    r.first = pair.First().At(t).spot;
    r.second = pair.Second().At(t).spot;
    const long double bearingDeg =
        earth == Earth::Ellipsoid
            ? ExactGeodesic(r.first.latDeg, r.first.lonDeg, r.second.latDeg, r.second.lonDeg, e).initialAzimuthDeg
            : ToDegrees(BearingRad(r.first, r.second));
    // No -0, and none a hair below 360 that reads 360 in double (the
    // Python module's arrays): north is 0.
    r.bearingDeg = BearingDeg(bearingDeg) + 0.0L;
    if (static_cast<double>(r.bearingDeg) >= 360.0) r.bearingDeg = 0.0L;
  };
  if (first.speedMps == 0.0L && second.speedMps == 0.0L) {
    r.failure = Outcome::NotMoving;
    r.distanceM = pair.At(0.0L).distanceM;
    place(0.0L);
    return r;
  }
  const long double poleS = std::min(pair.First().PoleS(), pair.Second().PoleS());
  const bool endsAtAPole = poleS < horizonS;
  const long double endS = endsAtAPole ? poleS : horizonS;

  auto [minima, last] = FindMinima(pair, track, endS, first.speedMps + second.speedMps);
  const bool closingAtTheEnd = endS > 0.0L && (last.rateMps < 0.0L || endsAtAPole);
  if (closingAtTheEnd) minima.push_back(last);

  Sample best = minima.front();
  for (const Sample& m : minima)
    if (m.distanceM < best.distanceM - TieM) best = m;
  r.timeS = best.t;
  r.distanceM = best.distanceM;
  place(best.t);
  // Movers that meet (one course and speed for both, a collision) have no
  // bearing from one to the other: the figure would be the rounding's.
  if (r.distanceM < 1e-6L) {
    r.hasBearing = false;
    r.bearingDeg = 0.0L;
  }
  if (endsAtAPole)
    r.note = NavNote::EndsAtAPole;
  else if (closingAtTheEnd && best.t == endS)
    r.note = NavNote::ClosestAtTheEnd;
  for (const long double x :
       {r.distanceM, r.bearingDeg, r.first.latDeg, r.first.lonDeg, r.second.latDeg, r.second.lonDeg}) {
    if (!std::isfinite(x)) {
      r = Approach{};
      r.failure = Outcome::NoConvergence;
      break;
    }
  }
  return r;
}

}  // namespace brenvik
