#include "geodesy/navigation.hpp"

#include <algorithm>

#include "geodesy/navigation_detail.hpp"

namespace brenvik {

using namespace nav;

namespace {

// Whether two edges of a ring cross: for great-circle edges on the sphere,
// the arcs between their points; for geodesic edges on the ellipsoid, first
// the arcs on the sphere of directions from the earth's centre (the great
// ellipses), which stray from the geodesics by up to a metre on an edge of
// 100 km and 1.6 km on one of 5000 km, and where an end lies within that of
// the other edge's plane, the geodesics' own crossing (SegmentsCrossing);
// for rhumb edges, the straight lines between them on the ellipsoid's
// Mercator projection, the second edge tried a turn east and west as well.
// Touching, and edges along one line, are no crossing.
class RingEdges {
 public:
  RingEdges(const std::vector<Spot>& ring, Earth earth, bool rhumb, const EarthEllipsoid& figure)
      : ring_(ring), ellipsoid_(earth == Earth::Ellipsoid), figure_(figure), rhumb_(rhumb), n_(ring.size()) {
    const long double e = earth == Earth::Ellipsoid ? Eccentricity(figure) : 0.0L;
    for (const Spot& s : ring) {
      const long double phi = ToRadians(s.latDeg), lambda = ToRadians(s.lonDeg);
      if (rhumb) {
        // The isometric latitude; a pole is put far north or south, where no other edge goes.
        const long double sinPhi = std::clamp(std::sin(phi), -1.0L + 1e-18L, 1.0L - 1e-18L);
        start_.push_back({s.lonDeg, ToDegrees(std::atanh(sinPhi) - e * std::atanh(e * sinPhi))});
      } else {
        const long double n = 1.0L / std::sqrt(1.0L - e * e * std::sin(phi) * std::sin(phi));
        const Vec v = {n * std::cos(phi) * std::cos(lambda), n * std::cos(phi) * std::sin(lambda),
                       n * (1.0L - e * e) * std::sin(phi)};
        point_.push_back(Scaled(v, 1.0L / Norm(v)));
      }
    }
    for (std::size_t i = 0; i < n_; ++i) {
      if (rhumb) {  // the edge's end, the shorter way round in longitude
        end_.push_back({start_[i][0] + LongitudeDeg(start_[Next(i)][0] - start_[i][0]), start_[Next(i)][1]});
        continue;
      }
      const Vec n = Cross(point_[i], point_[Next(i)]);
      const long double angle = std::atan2(Norm(n), Dot(point_[i], point_[Next(i)]));
      normal_.push_back(Norm(n) > 0.0L ? Scaled(n, 1.0L / Norm(n)) : n);
      // How far the geodesic may stray from the great ellipse, as an angle: 2.5 times the most
      // found over random edges of each length on the program's ellipsoid (64 m on 1000 km,
      // 8.1 km on 10000 km), and in proportion to the flattening on another (on one of 1/50
      // rings of edges 1.1 km clear of each other were taken to cross).
      stray_.push_back(ellipsoid_ ? 5000.0L * angle * angle * (1.0L + angle * angle) / R *
                                        (figure.flattening / ProgramEllipsoid.flattening)
                                  : 0.0L);
    }
  }

  std::size_t Size() const { return n_; }
  std::size_t Next(std::size_t i) const { return (i + 1) % n_; }

  // Returns the least and the greatest of one coordinate along edge i: for
  // geodesic edges coordinate `axis` (0 to 2) of the directions, for rhumb
  // edges the isometric latitude.
  std::array<long double, 2> Span(std::size_t i, std::size_t axis) const {
    if (rhumb_) return {std::min(start_[i][1], end_[i][1]), std::max(start_[i][1], end_[i][1])};
    const Vec &p = point_[i], &q = point_[Next(i)], &n = normal_[i];
    std::array<long double, 2> span = {std::min(p[axis], q[axis]) - stray_[i], std::max(p[axis], q[axis]) + stray_[i]};
    // The circle's farthest points along the axis, where they lie on the arc.
    Vec t = {0.0L, 0.0L, 0.0L};
    t[axis] = 1.0L;
    if (Dot(n, n) == 0.0L) return {-2.0L, 2.0L};  // antipodal ends: the geodesic could be anywhere
    t = {t[0] - n[0] * n[axis], t[1] - n[1] * n[axis], t[2] - n[2] * n[axis]};
    if (Norm(t) < 1e-15L) return span;
    t = Scaled(t, 1.0L / Norm(t));
    for (const Vec& u : {t, Scaled(t, -1.0L)}) {
      if (Dot(Cross(p, u), n) >= 0.0L && Dot(Cross(u, q), n) >= 0.0L) {
        span[0] = std::min(span[0], u[axis]);
        span[1] = std::max(span[1], u[axis]);
      }
    }
    return {span[0] - stray_[i], span[1] + stray_[i]};
  }

  // Returns the coordinate, as Span takes it, in which the ring's points spread the most.
  std::size_t WidestAxis() const {
    if (rhumb_) return 0;
    std::size_t widest = 0;
    long double most = -1.0L;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      long double low = 2.0L, high = -2.0L;
      for (const Vec& p : point_) {
        low = std::min(low, p[axis]);
        high = std::max(high, p[axis]);
      }
      if (high - low > most) {
        most = high - low;
        widest = axis;
      }
    }
    return widest;
  }

  bool Meet(std::size_t i, std::size_t j) const { return rhumb_ ? CrossOnMercator(i, j) : CrossInSpace(i, j); }

 private:
  static int Sign(long double x) { return (x > 0.0L) - (x < 0.0L); }

  bool CrossInSpace(std::size_t i, std::size_t j) const {
    const Vec &p1 = point_[i], &p2 = point_[Next(i)], &q1 = point_[j], &q2 = point_[Next(j)];
    const Vec &n = normal_[i], &m = normal_[j];
    const long double q1Side = Dot(n, q1), q2Side = Dot(n, q2), p1Side = Dot(m, p1), p2Side = Dot(m, p2);
    const long double stray = stray_[i] + stray_[j];
    const auto clear = [&](long double side) { return std::fabs(side) > stray; };
    // Both ends of one edge clearly on one side of the other's plane: no crossing.
    if ((Sign(q1Side) * Sign(q2Side) > 0 && clear(q1Side) && clear(q2Side)) ||
        (Sign(p1Side) * Sign(p2Side) > 0 && clear(p1Side) && clear(p2Side)))
      return false;
    const bool straddle = Sign(q1Side) * Sign(q2Side) < 0 && Sign(p1Side) * Sign(p2Side) < 0;
    if (ellipsoid_ && !(clear(q1Side) && clear(q2Side) && clear(p1Side) && clear(p2Side))) return GeodesicsCross(i, j);
    if (!straddle) return false;
    // Each arc meets the other's plane once; a crossing when both meet it on the same side of the earth.
    const Vec x = Cross(n, m);
    const Vec p = {p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2]}, q = {q1[0] + q2[0], q1[1] + q2[1], q1[2] + q2[2]};
    return Sign(Dot(x, p)) * Sign(Dot(x, q)) > 0;
  }

  // Whether the geodesic edges i and j cross, by the core's own crossing of segments; meeting at an end is touching.
  bool GeodesicsCross(std::size_t i, std::size_t j) const {
    const Spot &a1 = ring_[i], &a2 = ring_[Next(i)], &b1 = ring_[j], &b2 = ring_[Next(j)];
    const Crossing x = SegmentsCrossing(Earth::Ellipsoid, Track::GreatCircle, a1, a2, b1, b2, figure_);
    if (x.failure != Outcome::Ok) return false;
    constexpr long double TouchM = 1e-3L;
    const long double lengthA = ExactGeodesic(a1.latDeg, a1.lonDeg, a2.latDeg, a2.lonDeg, figure_).distanceM;
    const long double lengthB = ExactGeodesic(b1.latDeg, b1.lonDeg, b2.latDeg, b2.lonDeg, figure_).distanceM;
    return x.distanceFromAM > TouchM && x.distanceFromAM < lengthA - TouchM && x.distanceFromBM > TouchM &&
           x.distanceFromBM < lengthB - TouchM;
  }

  bool CrossOnMercator(std::size_t i, std::size_t j) const {
    const auto side = [](const Point& a, const Point& b, const Point& c) {
      return Sign((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    };
    const Point &p1 = start_[i], &p2 = end_[i];
    const long double near = LongitudeDeg(start_[j][0] - p1[0]) - (start_[j][0] - p1[0]);
    for (const long double turn : {-360.0L, 0.0L, 360.0L}) {
      const Point q1 = {start_[j][0] + near + turn, start_[j][1]}, q2 = {end_[j][0] + near + turn, end_[j][1]};
      if (side(p1, p2, q1) * side(p1, p2, q2) < 0 && side(q1, q2, p1) * side(q1, q2, p2) < 0) return true;
    }
    return false;
  }

  using Point = std::array<long double, 2>;  // longitude, isometric latitude (degrees)
  const std::vector<Spot>& ring_;
  bool ellipsoid_;
  const EarthEllipsoid& figure_;
  bool rhumb_;
  std::size_t n_;
  std::vector<Vec> point_, normal_;  // geodesic edges: the points' directions, the edges' planes (unit)
  std::vector<long double> stray_;   // and how far the geodesic may stray from the plane (an angle)
  std::vector<Point> start_, end_;   // rhumb edges: their ends on the projection
};

// Whether any two edges of the ring that do not follow each other cross:
// the edges swept in the order of their spans in one coordinate, each
// tried against those whose spans it overlaps (a parcel's thousands of
// points in milliseconds, where every pair took seconds).
bool CrossesItself(const std::vector<Spot>& ring, Earth earth, bool rhumb, const EarthEllipsoid& e) {
  const RingEdges edges(ring, earth, rhumb, e);
  const std::size_t n = edges.Size();
  const std::size_t axis = edges.WidestAxis();
  struct Span {
    std::array<long double, 2> range;
    std::size_t edge;
  };
  std::vector<Span> spans;
  spans.reserve(n);
  for (std::size_t i = 0; i < n; ++i) spans.push_back({edges.Span(i, axis), i});
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.range[0] < b.range[0]; });
  std::vector<Span> open;
  for (const Span& s : spans) {
    std::erase_if(open, [&](const Span& o) { return o.range[1] < s.range[0]; });
    for (const Span& o : open) {
      const bool follow = edges.Next(o.edge) == s.edge || edges.Next(s.edge) == o.edge;
      if (!follow && edges.Meet(o.edge, s.edge)) return true;
    }
    open.push_back(s);
  }
  return false;
}

// The sphere's area (steradians) inside the ring, the smaller part, by the
// triangles from a point c to each edge (Van Oosterom and Strackee):
// tan(E / 2) = c . (p x q) / (1 + c . p + p . q + q . c). Unlike the
// triangles to a pole, none is undefined when an edge passes a pole or spans
// 180 degrees of longitude ((80, 0), (80, 180), (70, 90) gave 6.22 sr
// instead of 0.062); c is kept far from every point's antipode, where its
// triangle would be.
long double SphereSteradians(const std::vector<Spot>& ring) {
  std::vector<Vec> v;
  Vec sum = {0.0L, 0.0L, 0.0L};
  for (const Spot& s : ring) {
    v.push_back(VecOf(s));
    for (std::size_t k = 0; k < 3; ++k) sum[k] += v.back()[k];
  }
  const Vec candidates[] = {sum, {0.36L, 0.48L, 0.8L}, {-0.8L, 0.36L, -0.48L}, {0.48L, -0.8L, -0.36L}};
  Vec c = {0.0L, 0.0L, 1.0L};
  long double best = -1.0L;
  for (const Vec& candidate : candidates) {
    if (Norm(candidate) < 1e-9L) continue;
    const Vec u = Scaled(candidate, 1.0L / Norm(candidate));
    long double nearest = 4.0L;
    for (const Vec& p : v) nearest = std::min(nearest, Norm({u[0] + p[0], u[1] + p[1], u[2] + p[2]}));
    if (nearest > best) {
      best = nearest;
      c = u;
    }
  }
  long double excess = 0.0L;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Vec &p = v[i], &q = v[(i + 1) % v.size()];
    excess += 2.0L * std::atan2(Dot(c, Cross(p, q)), 1.0L + Dot(c, p) + Dot(p, q) + Dot(q, c));
  }
  const long double steradians = std::fabs(std::remainder(excess, 4.0L * Pi));
  return std::min(steradians, 4.0L * Pi - steradians);
}

}  // namespace

RingArea AreaOf(Earth earth, Track edges, const std::vector<Spot>& points, const EarthEllipsoid& e,
                long double sphereRadiusM) {
  RingArea r;
  std::vector<Spot> ring;
  std::vector<long double> typedLonDeg;  // the longitudes as given, of the points kept
  for (const Spot& s : points) {
    if (BeyondPole(s) || !std::isfinite(s.lonDeg)) {
      r.failure = Outcome::LatitudeBeyond90;
      return r;
    }
    const Spot n = Normal(s.latDeg, s.lonDeg);
    if (ring.empty() || n.latDeg != ring.back().latDeg || n.lonDeg != ring.back().lonDeg) {
      ring.push_back(n);
      typedLonDeg.push_back(s.lonDeg);
    }
  }
  while (ring.size() > 1 && ring.front().latDeg == ring.back().latDeg && ring.front().lonDeg == ring.back().lonDeg) {
    ring.pop_back();
    typedLonDeg.pop_back();
  }
  // A pole is one point whatever longitude it is typed with: a ring of
  // (90, 0), (90, 90), (90, 180) is one point and bounds nothing.
  const auto same = [](const Spot& p, const Spot& q) {
    return p.latDeg == q.latDeg && (p.lonDeg == q.lonDeg || std::fabs(p.latDeg) == 90.0L);
  };
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < ring.size() && distinct < 3; ++i)
    if (std::none_of(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(i),
                     [&](const Spot& q) { return same(q, ring[i]); }))
      ++distinct;
  if (distinct < 3) {
    r.failure = Outcome::TooFewPoints;
    return r;
  }
  if (earth == Earth::Sphere && edges == Track::Rhumb) {
    r.failure = Outcome::Unavailable;
    return r;
  }
  if (earth == Earth::Ellipsoid) {
    // Each point unrolled from the one before: an edge from 0 to 180 runs
    // east, to -180 west, as typed (folded first, (0, 180) would have been
    // (0, -180), and a rhumb ring over half the equator went round the earth).
    std::vector<long double> flat;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      flat.push_back(ring[i].latDeg);
      flat.push_back(i == 0 ? ring[0].lonDeg : flat[2 * i - 1] + LongitudeTurnDeg(typedLonDeg[i], typedLonDeg[i - 1]));
    }
    const ExactArea area = ExactPolygonArea(flat.data(), ring.size(), edges == Track::Rhumb, e);
    // On an ellipsoid of 1e200 m the area overflows inside GeographicLib,
    // which raises no fault and gives no number.
    if (!std::isfinite(area.areaM2) || !std::isfinite(area.perimeterM)) {
      r.failure = Outcome::NoAnswer;
      return r;
    }
    r.areaM2 = area.areaM2;
    r.perimeterM = area.perimeterM;
  } else {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const long double angle = Angle(ring[i], ring[(i + 1) % ring.size()]);
      // The sphere has no one great circle through antipodal points ((0, 180) to (0, 0) gave pi sr).
      if (Pi - angle < 1e-12L) {
        r.failure = Outcome::AntipodalPoints;
        return r;
      }
      r.perimeterM += angle * sphereRadiusM;
    }
    r.areaM2 = SphereSteradians(ring) * sphereRadiusM * sphereRadiusM;
  }
  // A ring whose edges cross (a bow tie) bounds no one part: its signed
  // area is the difference of its loops', given, with the note.
  if (CrossesItself(ring, earth, edges == Track::Rhumb, e)) r.note = NavNote::RingCrossesItself;
  return r;
}

}  // namespace brenvik
