// brenvik for Python: the calculator's routines on numpy arrays. Arguments
// broadcast as numpy broadcasts them; every element is computed in long
// double by the core and comes out as float64, with a status of its own;
// the GIL is released while computing, and the elements are shared by
// threads (the results do not depend on how many).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "angles/angle_range.hpp"
#include "angles/angle_reading.hpp"
#include "angles/angle_text.hpp"
#include "angles/code_page.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/radians.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/position.hpp"
#include "geodesy/route.hpp"
#include "numeric/fp_fault.hpp"
#include "numeric/parallel_for.hpp"
#include "version.hpp"

namespace py = pybind11;

namespace {

using brenvik::InverseMethod;
using brenvik::NavMode;
using brenvik::Outcome;
using brenvik::Unit;

// The status of one element; brenvik.STATUS names them.
enum Status : std::int8_t {
  Ok = 0,
  NoConvergence = 1,
  InvalidInput = 2,
  FloatingPointFault = 3,
  LatitudeBeyond90 = 4,
  NoAnswer = 5,  // the question has none: courses that do not cross, coincident points, ...
  Warning = 6,   // answered, with a caveat: courses that cross behind both starts, a ring that crosses itself, ...
};

const std::vector<std::pair<int, const char*>> StatusNames = {
    {Ok, "ok"},
    {NoConvergence, "no convergence"},
    {InvalidInput, "invalid input"},
    {FloatingPointFault, "floating-point fault"},
    {LatitudeBeyond90, "latitude beyond 90\u00B0"},
    {NoAnswer, "no answer"},
    {Warning, "warning"},
};

Status StatusOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ok: return Ok;
    case Outcome::NoConvergence: return NoConvergence;
    case Outcome::LatitudeBeyond90: return LatitudeBeyond90;
    case Outcome::InvalidOperation:
    case Outcome::DivisionByZero:
    case Outcome::Overflow:
    case Outcome::NoAnswer: return FloatingPointFault;
    case Outcome::RouteTooLong: return InvalidInput;
  }
  return FloatingPointFault;
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
T Choice(const std::vector<std::pair<const char*, T>>& choices, const std::string& given, const char* what) {
  std::string names;
  for (const auto& [name, value] : choices) {
    if (given == name) return value;
    names += (names.empty() ? "" : ", ") + std::string("\"") + name + "\"";
  }
  throw py::value_error("unknown " + std::string(what) + " \"" + given + "\"; choose one of " + names);
}

const std::vector<std::pair<const char*, InverseMethod>> InverseMethods = {
    {"vincenty", InverseMethod::Vincenty},   {"sphere", InverseMethod::Sphere},
    {"flattened", InverseMethod::Flattened}, {"rhumb", InverseMethod::Rhumb},
    {"exact", InverseMethod::Exact},         {"exact-rhumb", InverseMethod::ExactRhumb}};
const std::vector<std::pair<const char*, NavMode>> DirectMethods = {{"vincenty", NavMode::GreatCircle},
                                                                    {"rhumb", NavMode::RhumbLine},
                                                                    {"exact", NavMode::ExactGeodesic},
                                                                    {"exact-rhumb", NavMode::ExactRhumb}};
const std::vector<std::pair<const char*, Unit>> Units = {
    {"m", Unit::Metres}, {"km", Unit::Kilometres}, {"mi", Unit::Miles}, {"nm", Unit::NauticalMiles}};

unsigned Jobs(const py::object& jobs) {
  if (jobs.is_none()) return 0;
  const int n = jobs.cast<int>();
  if (n < 1) throw py::value_error("jobs must be 1 or more, or None for every core");
  return static_cast<unsigned>(n);
}

using Doubles = py::array_t<double, py::array::c_style>;

// The arguments broadcast against each other, as contiguous float64 arrays.
std::vector<Doubles> Broadcast(const std::vector<py::object>& args) {
  const py::module_ numpy = py::module_::import("numpy");
  py::list converted;
  for (const py::object& arg : args) converted.append(numpy.attr("asarray")(arg, "float64"));
  py::tuple broadcast;
  try {
    broadcast = numpy.attr("broadcast_arrays")(*converted);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ValueError)) throw;
    throw py::value_error("the arguments' shapes do not broadcast together: " + std::string(e.what()));
  }
  std::vector<Doubles> arrays;
  // Copied only where broadcasting made a view that is not contiguous; 0-d stays 0-d.
  for (const py::handle a : broadcast)
    arrays.push_back(
        numpy.attr("array")(a, "float64", py::arg("copy") = false, py::arg("order") = "C").cast<Doubles>());
  return arrays;
}

std::vector<py::ssize_t> ShapeOf(const py::array& a) { return {a.shape(), a.shape() + a.ndim()}; }

bool BadLatitude(double lat) { return std::fabs(lat) > 90.0; }

// A named result type (collections.namedtuple), picklable as brenvik.NAME.
py::object ResultType(py::module_& m, const char* name, const std::vector<const char*>& fields, const char* doc) {
  py::list names;
  for (const char* field : fields) names.append(field);
  py::object type = py::module_::import("collections").attr("namedtuple")(name, names);
  type.attr("__module__") = "brenvik";
  type.attr("__doc__") = doc;
  m.attr(name) = type;
  return type;
}

// Broadcasts `args`, and answers each element with `answer(in, out)` (the
// element's inputs, its `outputs` outputs, NaN at first), which returns its
// status; the GIL released, on `threads` threads. Returns the outputs and
// the statuses as `type`.
template <typename Answer>
py::object Elementwise(const py::object& type, const std::vector<py::object>& args, std::size_t outputs,
                       unsigned threads, Answer&& answer) {
  const std::vector<Doubles> in = Broadcast(args);
  const std::vector<py::ssize_t> shape = ShapeOf(in[0]);
  std::vector<Doubles> out;
  out.reserve(outputs);
  for (std::size_t k = 0; k < outputs; ++k) out.emplace_back(shape);
  py::array_t<std::int8_t> status(shape);
  std::vector<const double*> inData;
  inData.reserve(in.size());
  for (const Doubles& a : in) inData.push_back(a.data());
  std::vector<double*> outData;
  outData.reserve(out.size());
  for (Doubles& a : out) outData.push_back(a.mutable_data());
  std::int8_t* st = status.mutable_data();
  const auto n = static_cast<std::size_t>(in[0].size());
  {
    py::gil_scoped_release release;
    brenvik::ParallelFor(n, threads, [&](std::size_t begin, std::size_t end) {
      std::vector<long double> x(inData.size());
      std::vector<double> y(outputs);
      for (std::size_t i = begin; i < end; ++i) {
        bool finite = true;
        for (std::size_t k = 0; k < inData.size(); ++k) {
          x[k] = inData[k][i];
          finite = finite && std::isfinite(inData[k][i]);
        }
        std::fill(y.begin(), y.end(), NaN);
        st[i] = finite ? answer(x, y) : InvalidInput;
        if (st[i] != Ok && st[i] != Warning) std::fill(y.begin(), y.end(), NaN);  // a warning keeps its answer
        for (std::size_t k = 0; k < outputs; ++k) outData[k][i] = y[k];
      }
    });
  }
  py::list items;
  for (Doubles& a : out) items.append(a);
  items.append(status);
  return type(*items);
}

py::object InverseResult, DirectResult, ParseResult;

py::object Inverse(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                   const std::string& method, const std::string& unit, bool windowFactors, const py::object& jobs) {
  const InverseMethod m = Choice(InverseMethods, method, "method");
  const Unit u = Choice(Units, unit, "unit");
  const brenvik::InverseStyle style{windowFactors ? brenvik::UnitFactors::Window : brenvik::UnitFactors::Exact};
  return Elementwise(InverseResult, {lat1, lon1, lat2, lon2}, 4, Jobs(jobs),
                     [&](const std::vector<long double>& x, std::vector<double>& y) -> Status {
                       if (BadLatitude(static_cast<double>(x[0])) || BadLatitude(static_cast<double>(x[2])))
                         return LatitudeBeyond90;
                       const brenvik::InverseAnswer r = brenvik::SolveInverse(m, x[0], x[1], x[2], x[3], u, style);
                       y[0] = static_cast<double>(r.distance);
                       if (r.hasBearings) {
                         y[1] = static_cast<double>(r.initialBearingDeg);
                         y[2] = static_cast<double>(r.finalBearingDeg);
                         y[3] = static_cast<double>(r.reverseBearingDeg);
                       }
                       return StatusOf(r.outcome);
                     });
}

py::object Direct(const py::object& lat, const py::object& lon, const py::object& bearing, const py::object& distance,
                  const std::string& method, const std::string& unit, int steps, const py::object& jobs) {
  const NavMode mode = Choice(DirectMethods, method, "method");
  const Unit u = Choice(Units, unit, "unit");
  const unsigned threads = Jobs(jobs);
  if (steps < 0 || steps > 1000000) throw py::value_error("steps must be 0 (the end point alone) to 1000000");
  const std::vector<Doubles> in = Broadcast({lat, lon, bearing, distance});
  std::vector<py::ssize_t> shape = ShapeOf(in[0]);
  const auto points = static_cast<std::size_t>(steps > 0 ? steps + 1 : 1);
  if (steps > 0) shape.push_back(static_cast<py::ssize_t>(points));
  Doubles outLat(shape), outLon(shape), outFinal(shape), outBack(shape);
  py::array_t<std::int8_t> status(shape);
  const std::size_t n = static_cast<std::size_t>(in[0].size());
  const double *a = in[0].data(), *b = in[1].data(), *c = in[2].data(), *d = in[3].data();
  double *la = outLat.mutable_data(), *lo = outLon.mutable_data(), *fi = outFinal.mutable_data(),
         *ba = outBack.mutable_data();
  std::int8_t* st = status.mutable_data();
  {
    py::gil_scoped_release release;
    brenvik::ParallelFor(n, threads, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        const std::size_t at = i * points;
        const auto put = [&](std::size_t k, const brenvik::RouteStep* step, std::int8_t s) {
          st[at + k] = s;
          la[at + k] = lo[at + k] = fi[at + k] = ba[at + k] = NaN;
          if (step == nullptr || s != Ok) return;
          const brenvik::LatLonDeg p =
              brenvik::NormalizedPosition(brenvik::ToDegrees(step->lat), brenvik::ToDegrees(step->lon));
          la[at + k] = static_cast<double>(p.lat);
          lo[at + k] = static_cast<double>(p.lon);
          fi[at + k] = static_cast<double>(brenvik::BearingDeg(brenvik::ToDegrees(step->finalBearing)));
          ba[at + k] = static_cast<double>(brenvik::BearingDeg(brenvik::ToDegrees(step->backAzimuth)));
        };
        std::int8_t refused = Ok;
        if (!std::isfinite(a[i]) || !std::isfinite(b[i]) || !std::isfinite(c[i]) || !std::isfinite(d[i]) ||
            !(d[i] > 0.0))
          refused = InvalidInput;
        else if (BadLatitude(a[i]))
          refused = LatitudeBeyond90;
        const brenvik::RoutePlan plan = refused == Ok
                                            ? brenvik::PlanRoute(a[i], b[i], c[i], d[i], u, brenvik::CheckedRoutes)
                                            : brenvik::RoutePlan{};
        if (refused == Ok && plan.outcome != Outcome::Ok) refused = StatusOf(plan.outcome);
        if (refused != Ok) {
          for (std::size_t k = 0; k < points; ++k) put(k, nullptr, refused);
          continue;
        }
        brenvik::RouteStepper stepper(plan.start, plan.distanceM, steps > 0 ? steps : 1, mode);
        std::size_t k = 0;
        if (steps > 0) {
          const brenvik::RouteStep start = stepper.StartPoint();
          put(k++, &start, StatusOf(start.outcome));
        }
        while (!stepper.Done()) {
          const brenvik::RouteStep step = stepper.Next();
          put(k++, &step, StatusOf(step.outcome));
        }
      }
    });
  }
  return DirectResult(outLat, outLon, outFinal, outBack, status);
}

// One text, as UTF-8 (the str's own cached UTF-8, without a copy by Python).
std::string Utf8Of(py::handle item) {
  if (!PyUnicode_Check(item.ptr())) throw py::value_error("parse takes str, or a sequence or array of str");
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
  if (text == nullptr) throw py::error_already_set();
  return {text, static_cast<std::size_t>(size)};
}

// The texts of a str, a list or tuple of str, or an array of str, in order.
std::vector<std::string> Texts(const py::object& texts, std::vector<py::ssize_t>& shape) {
  if (py::isinstance<py::str>(texts)) return {Utf8Of(texts)};
  std::vector<std::string> out;
  if (PyList_Check(texts.ptr()) || PyTuple_Check(texts.ptr())) {
    const py::sequence items = texts;
    shape = {static_cast<py::ssize_t>(items.size())};
    out.reserve(items.size());
    for (const py::handle item : items) out.push_back(Utf8Of(item));
    return out;
  }
  const py::array a = py::module_::import("numpy").attr("asarray")(texts, "object");
  shape = ShapeOf(a);
  out.reserve(static_cast<std::size_t>(a.size()));
  for (const py::handle item : a.attr("ravel")()) out.push_back(Utf8Of(item));
  return out;
}

py::object Parse(const py::object& texts, const py::object& axisName, const py::object& jobs) {
  std::optional<brenvik::Axis> axis;
  if (!axisName.is_none()) {
    axis = Choice<brenvik::Axis>(
        {{"lat", brenvik::Axis::Latitude}, {"lon", brenvik::Axis::Longitude}, {"bearing", brenvik::Axis::Bearing}},
        axisName.cast<std::string>(), "axis");
  }
  const unsigned threads = Jobs(jobs);
  std::vector<py::ssize_t> shape;
  const std::vector<std::string> in = Texts(texts, shape);
  Doubles degrees(shape);
  py::array_t<std::int8_t> status(shape);
  double* deg = degrees.mutable_data();
  std::int8_t* st = status.mutable_data();
  {
    py::gil_scoped_release release;
    brenvik::ParallelFor(in.size(), threads, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        deg[i] = NaN;
        st[i] = InvalidInput;
        // UTF-8 to the window's code page, as brenvik-cli reads a field.
        std::optional<std::string> converted;
        if (!brenvik::IsAscii(in[i]) && !(converted = brenvik::Utf8ToCp1252(in[i]))) continue;
        const brenvik::AngleParse parsed = brenvik::ParseAngleText(converted ? *converted : in[i]);
        if (parsed.fault != brenvik::FpFault::None) st[i] = FloatingPointFault;
        if (!parsed.ok) continue;
        if (axis && brenvik::IsDoubtfulReading(parsed, *axis)) {
          if (*axis == brenvik::Axis::Latitude && std::fabs(parsed.degrees) > 90.0L) st[i] = LatitudeBeyond90;
          continue;
        }
        deg[i] = static_cast<double>(parsed.degrees);
        st[i] = Ok;
      }
    });
  }
  if (py::isinstance<py::str>(texts)) return ParseResult(degrees.attr("item")(0), status.attr("item")(0));
  return ParseResult(degrees, status);
}

py::object FormatDms(const py::object& degrees, int precision, const py::object& hemisphere) {
  if (precision < 0 || precision > 9) throw py::value_error("precision must be 0 to 9 decimals of the seconds");
  char positive = '\0', negative = '\0';
  if (!hemisphere.is_none()) {
    const auto letters = Choice<std::pair<char, char>>({{"lat", {'N', 'S'}}, {"lon", {'E', 'W'}}},
                                                       hemisphere.cast<std::string>(), "hemisphere");
    positive = letters.first;
    negative = letters.second;
  }
  const bool scalar = py::isinstance<py::float_>(degrees) || py::isinstance<py::int_>(degrees);
  const Doubles in = Broadcast({degrees})[0];
  py::list out;
  for (py::ssize_t i = 0; i < in.size(); ++i) {
    const double value = in.data()[i];
    if (!std::isfinite(value) || std::fabs(value) > 1e15) {
      out.append(py::none());
      continue;
    }
    const std::string single = brenvik::FormatDegMinSecText(value, precision, positive, negative);
    out.append(single);
  }
  if (scalar) return out[0];
  return py::module_::import("numpy").attr("array")(out, "object").attr("reshape")(ShapeOf(in));
}

Status StatusOf(brenvik::NavFailure failure) {
  using brenvik::NavFailure;
  switch (failure) {
    case NavFailure::None: return Ok;
    case NavFailure::LatitudeBeyond90: return LatitudeBeyond90;
    case NavFailure::NotConverged: return NoConvergence;
    case NavFailure::BadSpeed:
    case NavFailure::TrackTooLong: return InvalidInput;
    default: return NoAnswer;
  }
}

const std::vector<std::pair<const char*, std::pair<brenvik::Earth, brenvik::Track>>> NavMethods = {
    {"exact", {brenvik::Earth::Ellipsoid, brenvik::Track::GreatCircle}},
    {"sphere", {brenvik::Earth::Sphere, brenvik::Track::GreatCircle}},
    {"rhumb", {brenvik::Earth::Ellipsoid, brenvik::Track::Rhumb}}};

py::object PointResult, OffTrackResult, CrossingResult, VertexResult, ApproachResult, AreaResult;

py::object Midpoint(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                    const py::object& fraction, const std::string& method, const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  return Elementwise(
      PointResult, {lat1, lon1, lat2, lon2, fraction}, 3, Jobs(jobs),
      [&, earth = earth, track = track](const std::vector<long double>& x, std::vector<double>& y) {
        const brenvik::PointOnLine p = brenvik::PointAtFraction(earth, track, {x[0], x[1]}, {x[2], x[3]}, x[4]);
        y = {static_cast<double>(p.point.latDeg), static_cast<double>(p.point.lonDeg),
             static_cast<double>(p.bearingDeg)};
        return StatusOf(p.failure);
      });
}

py::object CrossTrack(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                      const py::object& lat, const py::object& lon, const std::string& method, const std::string& unit,
                      const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  if (track == brenvik::Track::Rhumb) throw py::value_error("cross_track: method \"exact\" or \"sphere\"");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise(OffTrackResult, {lat1, lon1, lat2, lon2, lat, lon}, 4, Jobs(jobs),
                     [&, earth = earth](const std::vector<long double>& x, std::vector<double>& y) {
                       const brenvik::OffTrack t = brenvik::OffTrackOf(earth, {x[0], x[1]}, {x[2], x[3]}, {x[4], x[5]});
                       y = {static_cast<double>(t.crossTrackM / unitM), static_cast<double>(t.alongTrackM / unitM),
                            static_cast<double>(t.closest.latDeg), static_cast<double>(t.closest.lonDeg)};
                       return StatusOf(t.failure);
                     });
}

py::object Intersect(const py::object& lat1, const py::object& lon1, const py::object& bearing1, const py::object& lat2,
                     const py::object& lon2, const py::object& bearing2, const std::string& method,
                     const std::string& unit, bool segments, const py::object& jobs) {
  if (segments)
    throw py::value_error(
        "intersect with segments=True takes the segments' ends: lat1, lon1, lat2, lon2, lat3, "
        "lon3, lat4, lon4");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise(
      CrossingResult, {lat1, lon1, bearing1, lat2, lon2, bearing2}, 4, Jobs(jobs),
      [&, earth = earth, track = track](const std::vector<long double>& x, std::vector<double>& y) {
        const brenvik::Crossing c = brenvik::CrossingOf(earth, track, {x[0], x[1]}, x[2], {x[3], x[4]}, x[5]);
        y = {static_cast<double>(c.point.latDeg), static_cast<double>(c.point.lonDeg),
             static_cast<double>(c.distanceFromAM / unitM), static_cast<double>(c.distanceFromBM / unitM)};
        return c.failure == brenvik::NavFailure::None && c.note != brenvik::NavNote::None ? Warning
                                                                                          : StatusOf(c.failure);
      });
}

py::object IntersectSegments(const py::object& lat1, const py::object& lon1, const py::object& lat2,
                             const py::object& lon2, const py::object& lat3, const py::object& lon3,
                             const py::object& lat4, const py::object& lon4, bool segments, const std::string& method,
                             const std::string& unit, const py::object& jobs) {
  if (!segments)
    throw py::value_error(
        "intersect of eight arguments is of two segments: pass segments=True (two courses are "
        "lat1, lon1, bearing1, lat2, lon2, bearing2)");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise(
      CrossingResult, {lat1, lon1, lat2, lon2, lat3, lon3, lat4, lon4}, 4, Jobs(jobs),
      [&, earth = earth, track = track](const std::vector<long double>& x, std::vector<double>& y) {
        const brenvik::Crossing c =
            brenvik::SegmentsCrossing(earth, track, {x[0], x[1]}, {x[2], x[3]}, {x[4], x[5]}, {x[6], x[7]});
        y = {static_cast<double>(c.point.latDeg), static_cast<double>(c.point.lonDeg),
             static_cast<double>(c.distanceFromAM / unitM), static_cast<double>(c.distanceFromBM / unitM)};
        return StatusOf(c.failure);
      });
}

py::object VertexOfLine(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                        const std::string& method, const std::string& unit, const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  if (track == brenvik::Track::Rhumb) throw py::value_error("vertex: method \"exact\" or \"sphere\"");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise(VertexResult, {lat1, lon1, lat2, lon2}, 3, Jobs(jobs),
                     [&, earth = earth](const std::vector<long double>& x, std::vector<double>& y) {
                       const brenvik::Vertex v = brenvik::VertexOf(earth, {x[0], x[1]}, {x[2], x[3]});
                       y = {static_cast<double>(v.northern.latDeg), static_cast<double>(v.northern.lonDeg),
                            static_cast<double>(v.northernFromAM / unitM)};
                       return StatusOf(v.failure);
                     });
}

// The rings of `ids`, `lat` and `lon` (1-d, of one length): each run of one id
// is a ring, as brenvik-cli's area reads its records. One answer a ring.
py::object Area(const py::object& ids, const py::object& lat, const py::object& lon, const std::string& method,
                const std::string& unit, const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  const unsigned threads = Jobs(jobs);
  const py::module_ numpy = py::module_::import("numpy");
  const py::array id = numpy.attr("asarray")(ids);
  const std::vector<Doubles> points = Broadcast({lat, lon});
  if (id.ndim() != 1 || points[0].ndim() != 1 || points[0].size() != id.size())
    throw py::value_error("area takes ids, lat and lon of one length, one point each");
  const auto n = static_cast<std::size_t>(id.size());
  // Where each ring begins: where the id differs from the one before.
  std::vector<std::size_t> starts;
  if (n > 0) {
    starts.push_back(0);
    const py::array differs = numpy.attr("asarray")(
        numpy.attr("not_equal")(id[py::slice(1, py::ssize_t(n), 1)], id[py::slice(0, py::ssize_t(n) - 1, 1)]), "bool");
    const auto* d = static_cast<const bool*>(differs.data());
    for (std::size_t i = 0; i + 1 < n; ++i)
      if (d[i]) starts.push_back(i + 1);
  }
  starts.push_back(n);
  const std::size_t rings = starts.size() - 1;
  Doubles area(static_cast<py::ssize_t>(rings)), perimeter(static_cast<py::ssize_t>(rings));
  py::array_t<std::int64_t> vertices(static_cast<py::ssize_t>(rings));
  py::array_t<std::int8_t> status(static_cast<py::ssize_t>(rings));
  const double *la = points[0].data(), *lo = points[1].data();
  double *ar = area.mutable_data(), *pe = perimeter.mutable_data();
  std::int64_t* ve = vertices.mutable_data();
  std::int8_t* st = status.mutable_data();
  {
    py::gil_scoped_release release;
    brenvik::ParallelFor(rings, threads, [&, earth = earth, track = track](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        std::vector<brenvik::Spot> ring;
        bool finite = true;
        for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) {
          finite = finite && std::isfinite(la[i]) && std::isfinite(lo[i]);
          ring.push_back({la[i], lo[i]});
        }
        ve[k] = static_cast<std::int64_t>(ring.size());
        ar[k] = pe[k] = NaN;
        const brenvik::RingArea a = finite ? brenvik::AreaOf(earth, track, ring) : brenvik::RingArea{};
        st[k] = !finite ? InvalidInput : StatusOf(a.failure);
        if (st[k] != Ok) continue;
        if (a.note != brenvik::NavNote::None) st[k] = Warning;
        ar[k] = static_cast<double>(a.areaM2);
        pe[k] = static_cast<double>(a.perimeterM / unitM);
      }
    });
  }
  py::list firsts;
  for (std::size_t k = 0; k < rings; ++k) firsts.append(id[py::int_(starts[k])]);
  return AreaResult(numpy.attr("array")(firsts, id.attr("dtype")), area, perimeter, vertices, status);
}

py::object Approach(const py::object& lat1, const py::object& lon1, const py::object& course1, const py::object& speed1,
                    const py::object& lat2, const py::object& lon2, const py::object& course2, const py::object& speed2,
                    const std::string& method, const std::string& unit, const std::string& speedUnit,
                    const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  const long double perSecond =
      brenvik::MetresPerSecond(Choice<brenvik::SpeedUnit>({{"kn", brenvik::SpeedUnit::Knots},
                                                           {"kmh", brenvik::SpeedUnit::KilometresPerHour},
                                                           {"mph", brenvik::SpeedUnit::MilesPerHour}},
                                                          speedUnit, "speed unit"));
  return Elementwise(ApproachResult, {lat1, lon1, course1, speed1, lat2, lon2, course2, speed2}, 7, Jobs(jobs),
                     [&, earth = earth, track = track](const std::vector<long double>& x, std::vector<double>& y) {
                       const brenvik::Approach a =
                           brenvik::ClosestApproach(earth, track, {{x[0], x[1]}, x[2], x[3] * perSecond},
                                                    {{x[4], x[5]}, x[6], x[7] * perSecond});
                       y = {static_cast<double>(a.timeS / 3600.0L), static_cast<double>(a.distanceM / unitM),
                            static_cast<double>(a.first.latDeg),    static_cast<double>(a.first.lonDeg),
                            static_cast<double>(a.second.latDeg),   static_cast<double>(a.second.lonDeg),
                            static_cast<double>(a.bearingDeg)};
                       const Status status = StatusOf(a.failure);
                       return status == Ok && a.note != brenvik::NavNote::None ? Warning : status;
                     });
}

}  // namespace

PYBIND11_MODULE(brenvik, m) {
  m.doc() =
      "brenvik: distances, bearings and end points on the earth's surface, on numpy arrays.\n\n"
      "Every function takes the LATITUDE FIRST, then the longitude (pyproj's Geod.inv takes the\n"
      "longitude first). Angles are decimal degrees, north and east positive. Arguments broadcast\n"
      "as numpy broadcasts them; results are float64 arrays with a status per element\n"
      "(brenvik.STATUS names the codes); an element that fails has NaN in its other outputs.";
  m.attr("__version__") = brenvik::Version;
  py::dict names;
  for (const auto& [code, name] : StatusNames) names[py::int_(code)] = name;
  m.attr("STATUS") = names;
  m.attr("OK") = static_cast<int>(Ok);
  m.attr("NO_CONVERGENCE") = static_cast<int>(NoConvergence);
  m.attr("INVALID_INPUT") = static_cast<int>(InvalidInput);
  m.attr("FLOATING_POINT_FAULT") = static_cast<int>(FloatingPointFault);
  m.attr("LATITUDE_BEYOND_90") = static_cast<int>(LatitudeBeyond90);
  m.attr("NO_ANSWER") = static_cast<int>(NoAnswer);
  m.attr("WARNING") = static_cast<int>(Warning);
  m.attr("METHODS") = py::make_tuple("vincenty", "sphere", "flattened", "rhumb", "exact", "exact-rhumb");
  m.attr("UNITS") = py::make_tuple("m", "km", "mi", "nm");

  InverseResult =
      ResultType(m, "InverseResult", {"distance", "initial_bearing", "final_bearing", "reverse_bearing", "status"},
                 "inverse's answer: arrays of the arguments' broadcast shape.");
  DirectResult = ResultType(m, "DirectResult", {"lat", "lon", "final_bearing", "back_azimuth", "status"},
                            "direct's answer: arrays of the arguments' broadcast shape (and steps + 1 more).");
  ParseResult = ResultType(m, "ParseResult", {"degrees", "status"}, "parse's answer.");
  PointResult = ResultType(m, "PointResult", {"lat", "lon", "bearing", "status"}, "midpoint's answer.");
  OffTrackResult =
      ResultType(m, "OffTrackResult", {"cross_track", "along_track", "closest_lat", "closest_lon", "status"},
                 "cross_track's answer.");
  CrossingResult =
      ResultType(m, "CrossingResult", {"lat", "lon", "distance1", "distance2", "status"}, "intersect's answer.");
  VertexResult = ResultType(m, "VertexResult", {"lat", "lon", "along", "status"}, "vertex's answer.");
  AreaResult = ResultType(m, "AreaResult", {"id", "area", "perimeter", "vertices", "status"},
                          "area's answer: one element a ring.");
  ApproachResult =
      ResultType(m, "ApproachResult", {"time_h", "distance", "lat1", "lon1", "lat2", "lon2", "bearing", "status"},
                 "closest_approach's answer.");

  m.def("inverse", &Inverse, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"),
        py::arg("method") = "exact", py::arg("unit") = "m", py::arg("window_factors") = false,
        py::arg("jobs") = py::none(),
        R"(inverse(lat1, lon1, lat2, lon2, method="exact", unit="m", window_factors=False, jobs=None)

Distance and bearings from point 1 to point 2. LATITUDE FIRST: lat1, lon1,
lat2, lon2, decimal degrees (north and east positive), array-likes that
broadcast together (a scalar start against an array of ends works).

method: "vincenty" (Vincenty's inverse formulae on the ellipsoid), "sphere"
  (great circle on a sphere), "flattened" (the flattening-corrected great
  circle), "rhumb" (the rhumb line on the sphere), "exact" (GeographicLib's
  geodesic on the ellipsoid, the default), "exact-rhumb" (the rhumb line on
  the ellipsoid).
unit: "m", "km", "mi" (1609.344 m) or "nm" (1852 m).
window_factors: convert with the calculator window's own factors of each
  method instead of exactly, as brenvik-cli's --window-factors does.
jobs: threads to use (None: every core); the results do not depend on it.

Returns InverseResult(distance, initial_bearing, final_bearing,
reverse_bearing, status): float64 arrays of the broadcast shape, bearings
in degrees in [0, 360) (NaN for "sphere" and "flattened", which give none),
status int8 codes (brenvik.STATUS). An element whose status is not OK
(NaN or infinite input, a latitude beyond 90, no convergence of Vincenty's
iteration, a floating-point fault) has NaN in the other outputs.
Longitudes are folded into one turn. Raises ValueError for an unknown
method or unit, or shapes that do not broadcast.)");

  m.def("direct", &Direct, py::arg("lat"), py::arg("lon"), py::arg("bearing"), py::arg("distance"),
        py::arg("method") = "exact", py::arg("unit") = "m", py::arg("steps") = 0, py::arg("jobs") = py::none(),
        R"(direct(lat, lon, bearing, distance, method="exact", unit="m", steps=0, jobs=None)

The end point from a start, an initial bearing and a distance. LATITUDE
FIRST: lat, lon (decimal degrees), bearing (degrees clockwise from north),
distance (in unit, greater than 0, at most 1e9 m): array-likes that
broadcast together.

method: "vincenty" (Vincenty's direct formulae), "rhumb" (the rhumb line on
  the sphere), "exact" (GeographicLib's geodesic, the default),
  "exact-rhumb" (the rhumb line on the ellipsoid).
unit: "m", "km", "mi" or "nm".
steps: 0 for the end point alone; N for the start and N evenly spaced
  points along the way, as the calculator's route: every output then has one
  more axis of length N + 1 (index 0 the start, N the end).
jobs: threads to use (None: every core).

Returns DirectResult(lat, lon, final_bearing, back_azimuth, status):
latitudes and longitudes (in [-180, 180)) of the points, the direction of
travel there and back towards the start (degrees in [0, 360)), and int8
status codes (brenvik.STATUS); NaN where the status is not OK.)");

  m.def("parse", &Parse, py::arg("texts"), py::arg("axis") = py::none(), py::arg("jobs") = py::none(),
        R"(parse(texts, axis=None, jobs=None)

Reads coordinate texts as the calculator's window reads them: decimal
degrees ("-33.5", "74.625") or degrees, minutes and seconds ("40:40:11N",
"73 56 38 W", "47, 14, 24.5", "40°30'15\"") with a hemisphere letter or a
sign at either end. texts: a str, or a sequence or array of str (UTF-8).

axis: None reads every text the window reads; "lat", "lon" or "bearing"
  also refuses what the text most likely does not mean in that place (a
  latitude beyond 90, minutes or seconds of 60 or more or negative, numbers
  after the third, the other axis's hemisphere letter, a control
  character), as brenvik-cli does without --lenient.

Returns ParseResult(degrees, status): signed decimal degrees (float64; a
float for one str) and int8 status codes (brenvik.STATUS: INVALID_INPUT for
a text that does not read, LATITUDE_BEYOND_90 for such a latitude).)");

  m.def("format_dms", &FormatDms, py::arg("degrees"), py::arg("precision") = 0, py::arg("hemisphere") = py::none(),
        R"(format_dms(degrees, precision=0, hemisphere=None)

Writes decimal degrees as degrees, minutes and seconds in the window's
notation ("47° 22´ 24´´"), with precision decimals of the seconds (0 to 9).
hemisphere: None keeps the sign ("-73° 56´ 38´´"); "lat" writes N or S and
"lon" E or W after the unsigned angle. parse reads every such text back.

Returns a str for one number, else an object array of str of the same
shape; None where the number is NaN, infinite or beyond 1e15.)");

  m.def("midpoint", &Midpoint, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"),
        py::arg("fraction") = 0.5, py::arg("method") = "exact", py::arg("jobs") = py::none(),
        R"(midpoint(lat1, lon1, lat2, lon2, fraction=0.5, method="exact", jobs=None)

The point at `fraction` of the line from point 1 to point 2 (0.5: the
midpoint; below 0 or above 1 the line extended). LATITUDE FIRST; fraction
broadcasts with the points as they do with each other (one line at many
fractions, or many lines each at its own).
method: "exact" (the geodesic on the ellipsoid), "sphere" (the great circle
of the calculator's sphere) or "rhumb" (the rhumb line on the ellipsoid).
Returns PointResult(lat, lon, bearing, status): the point and the direction
of travel there (degrees in [0, 360)); NO_ANSWER for antipodal points on
the sphere, and for a rhumb line extended past a pole.)");

  m.def("cross_track", &CrossTrack, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"), py::arg("lat"),
        py::arg("lon"), py::arg("method") = "exact", py::arg("unit") = "m", py::arg("jobs") = py::none(),
        R"(cross_track(lat1, lon1, lat2, lon2, lat, lon, method="exact", unit="m", jobs=None)

How far the point (lat, lon) is off the track from point 1 to point 2.
LATITUDE FIRST. method: "exact" or "sphere". Returns OffTrackResult(
cross_track (right of the track positive), along_track (from point 1 to the
foot of the perpendicular, negative behind it), closest_lat, closest_lon
(the segment's nearest point), status); NO_ANSWER for a track of no length
or between antipodal points.)");

  // The reasons in the core's own words (pybind11 keeps a copy of the text).
  const std::string intersectDoc =
      R"(intersect(lat1, lon1, bearing1, lat2, lon2, bearing2, method="exact", unit="m", jobs=None)

Where the course from point 1 with bearing1 crosses the course from point 2
with bearing2. LATITUDE FIRST. method: "exact", "sphere" or "rhumb". Returns
CrossingResult(lat, lon, distance1, distance2, status): the crossing and the
distance to it along each course (negative behind its start). Of the two
crossings of great circles, the one ahead of both courses when there is one,
else the nearer; of rhumb lines, the one with the least summed distance.
Statuses, with brenvik-cli's reasons:
  WARNING    ")" +
      std::string(brenvik::NavNoteText(brenvik::NavNote::CrossBehind)) + R"(" (given, with its figures)
  NO_ANSWER  ")" +
      std::string(brenvik::NavFailureText(brenvik::NavFailure::DoNotCross)) + R"(",
             ")" +
      std::string(brenvik::NavFailureText(brenvik::NavFailure::CrossingAtAPole)) + R"(",
             ")" +
      std::string(brenvik::NavFailureText(brenvik::NavFailure::CrossingTooFar)) + R"(")";
  m.def("intersect", &Intersect, py::arg("lat1"), py::arg("lon1"), py::arg("bearing1"), py::arg("lat2"),
        py::arg("lon2"), py::arg("bearing2"), py::arg("method") = "exact", py::arg("unit") = "m",
        py::arg("segments") = false, py::arg("jobs") = py::none(), intersectDoc.c_str());

  m.def("intersect", &IntersectSegments, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"),
        py::arg("lat3"), py::arg("lon3"), py::arg("lat4"), py::arg("lon4"), py::arg("segments") = false,
        py::arg("method") = "exact", py::arg("unit") = "m", py::arg("jobs") = py::none(),
        R"(intersect(lat1, lon1, lat2, lon2, lat3, lon3, lat4, lon4, segments=True, method="exact", unit="m",
          jobs=None)

Where the segment from point 1 to point 2 crosses the segment from point 3
to point 4 (each line by its ends), as brenvik-cli's intersect --segments.
LATITUDE FIRST. method: "exact", "sphere" or "rhumb". Returns
CrossingResult(lat, lon, distance1, distance2, status): the crossing and
the distance to it from point 1 and from point 3; NO_ANSWER for segments
that miss each other or overlap.)");

  m.def("vertex", &VertexOfLine, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"),
        py::arg("method") = "exact", py::arg("unit") = "m", py::arg("jobs") = py::none(),
        R"(vertex(lat1, lon1, lat2, lon2, method="exact", unit="m", jobs=None)

The northern vertex of the whole great circle (the ellipsoid's geodesic,
continued round the earth) through point 1 and point 2: its northernmost
point, where it runs due east or west. LATITUDE FIRST. method: "exact" or
"sphere". Returns VertexResult(lat, lon, along, status): the vertex and its
distance along the line from point 1 (in unit; negative behind point 1; of
the geodesic's vertices, which recur each turn, the one within half a turn
of point 1). The southern vertex is its antipode on the sphere. NO_ANSWER
for coincident points and for a line along the equator.)");

  m.def("area", &Area, py::arg("ids"), py::arg("lat"), py::arg("lon"), py::arg("method") = "exact",
        py::arg("unit") = "m", py::arg("jobs") = py::none(),
        R"(area(ids, lat, lon, method="exact", unit="m", jobs=None)

The area and perimeter of rings, as brenvik-cli's area reads its records:
ids, lat, lon are 1-d sequences of one length, a point each (LATITUDE
FIRST), and each run of one id in a row is a ring, closed from its last
point back to its first. Either way round, a ring gives the area of the
smaller part of the earth it bounds. method: "exact" (geodesic edges on the
ellipsoid), "sphere" (great circles of the calculator's sphere) or "rhumb"
(rhumb-line edges on the ellipsoid).

Returns AreaResult(id, area, perimeter, vertices, status), one element a
ring: its id, its area in square metres (whatever the unit), its perimeter
in unit, its number of points, and its status: WARNING for a ring whose
edges cross (its area, given, is the difference of its loops'), NO_ANSWER
for one of fewer than three distinct points or, on the sphere, an edge
between antipodal points, INVALID_INPUT for a NaN or infinite point.)");

  m.def("closest_approach", &Approach, py::arg("lat1"), py::arg("lon1"), py::arg("course1"), py::arg("speed1"),
        py::arg("lat2"), py::arg("lon2"), py::arg("course2"), py::arg("speed2"), py::arg("method") = "exact",
        py::arg("unit") = "m", py::arg("speed_unit") = "kn", py::arg("jobs") = py::none(),
        R"(closest_approach(lat1, lon1, course1, speed1, lat2, lon2, course2, speed2, method="exact", unit="m",
                 speed_unit="kn", jobs=None)

The closest approach of two movers within the next 72 hours, each a
position (LATITUDE FIRST), a course (degrees) and a speed (speed_unit: "kn",
"kmh" or "mph"). method: "exact" (great circles of the ellipsoid), "sphere"
or "rhumb" (constant courses on the ellipsoid). Returns ApproachResult(
time_h, distance, lat1, lon1, lat2, lon2, bearing, status): when, how
close, where each is then, and the true bearing from 1 to 2 then (degrees,
[0, 360)); every local minimum of the distance is found and the least
given, the earliest of equal ones. WARNING, with the answer, when the
closest is at the end of the 72 h and the movers still close, or when a
rhumb line reaches a pole (the time looked at ends there); NO_ANSWER when
neither moves; INVALID_INPUT for a negative speed, or one whose track over
72 h is longer than 1,000,000 km.)");
}
