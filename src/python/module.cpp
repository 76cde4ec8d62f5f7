// brenvik for Python: the calculator's routines on numpy arrays, the
// compiled part (brenvik._brenvik) of the package brenvik, whose Python
// functions give the signatures, the result types and pandas' Series.
// Arguments broadcast as numpy broadcasts them (a scalar against an array
// is read in place, not copied); every element is computed in long double
// by the core and comes out as float64, with a status of its own; the GIL
// is released while computing, the elements are shared by threads in
// blocks (the results do not depend on how many), and Ctrl-C is looked for
// between blocks.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cfloat>
#include <chrono>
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
#include "formats/waypoints.hpp"
#include "geodesy/ellipsoids.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/names.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/passage.hpp"
#include "geodesy/position.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/route.hpp"
#include "geodesy/vincenty.hpp"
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

// A rhumb line that meets a pole has no answer, whichever routine met it:
// the core's own reason for it.
constexpr Status PoleStatus = NoAnswer;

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
T Choice(const std::vector<std::pair<std::string_view, T>>& choices, const std::string& given, const char* what) {
  std::string names;
  for (const auto& [name, value] : choices) {
    if (given == name) return value;
    names += (names.empty() ? "" : ", ") + std::string("\"") + std::string(name) + "\"";
  }
  throw py::value_error("unknown " + std::string(what) + " \"" + given + "\"; choose one of " + names);
}

// The speed units by their words.
std::vector<std::pair<std::string_view, brenvik::SpeedUnit>> SpeedUnitChoices() {
  std::vector<std::pair<std::string_view, brenvik::SpeedUnit>> choices;
  for (const brenvik::SpeedUnitInfo& s : brenvik::SpeedUnits) choices.emplace_back(s.word, s.unit);
  return choices;
}

// The choices of a table of the core's words.
template <typename T, std::size_t N>
std::vector<std::pair<std::string_view, T>> ChoicesOf(const brenvik::Named<T> (&table)[N]) {
  std::vector<std::pair<std::string_view, T>> choices;
  for (const brenvik::Named<T>& n : table) choices.emplace_back(n.word, n.value);
  return choices;
}

const std::vector<std::pair<std::string_view, InverseMethod>> InverseMethods = ChoicesOf(brenvik::InverseMethodWords);
const std::vector<std::pair<std::string_view, NavMode>> DirectMethods = ChoicesOf(brenvik::DirectMethodWords);
const std::vector<std::pair<std::string_view, Unit>> Units = ChoicesOf(brenvik::UnitWords);

// A whole number argument (an int, not a bool nor a float) in [low, high].
long WholeArgument(const py::object& value, const char* name, long low, long high, const char* none) {
  const std::string range = std::string(name) + " must be an int from " + std::to_string(low) + " to " +
                            std::to_string(high) + (none != nullptr ? std::string(", or None for ") + none : "");
  if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr()))
    throw py::type_error(range + "; got " + py::repr(value).cast<std::string>());
  const long long n = PyLong_AsLongLong(value.ptr());
  if (n == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::value_error(range);
  }
  if (n < low || n > high) throw py::value_error(range + "; got " + std::to_string(n));
  return static_cast<long>(n);
}

constexpr long MostJobs = 1024;

unsigned Jobs(const py::object& jobs) {
  if (jobs.is_none()) return 0;
  return static_cast<unsigned>(WholeArgument(jobs, "jobs", 1, MostJobs, "every core"));
}

// The figure of the earth asked for: `ellipsoid` a name or "a,f" (as
// ReadEllipsoid reads them) or a pair (a, f), None for each method's own;
// `sphereRadius` metres, None for each method's own.
brenvik::EarthFigure FigureOf(const py::object& ellipsoid, const py::object& sphereRadius) {
  brenvik::EarthFigure figure;
  if (py::isinstance<py::str>(ellipsoid)) {
    std::string error;
    figure.ellipsoid = brenvik::ReadEllipsoid(ellipsoid.cast<std::string>(), &error);
    if (!figure.ellipsoid) throw py::value_error(error);
  } else if (!ellipsoid.is_none()) {
    const auto bad = [] { return py::type_error("ellipsoid is a name (\"wgs84\", ...) or a pair (a, f), or None"); };
    if (!py::isinstance<py::sequence>(ellipsoid) || py::len(ellipsoid) != 2) throw bad();
    const py::sequence pair = ellipsoid;
    long double a = 0, f = 0;
    try {
      a = pair[0].cast<double>();
      f = pair[1].cast<double>();
    } catch (const py::cast_error&) {
      throw bad();
    }
    std::string error;
    if (!brenvik::UsableEllipsoid(a, f, &error)) throw py::value_error(error);
    figure.ellipsoid = brenvik::EllipsoidOf(a, f);
  }
  if (!sphereRadius.is_none()) {
    double r = NaN;
    try {
      r = sphereRadius.cast<double>();
    } catch (const py::cast_error&) {
      throw py::type_error("sphere_radius is a number of metres, or None");
    }
    if (!brenvik::UsableSphereRadius(r)) throw py::value_error("sphere_radius must be a number of metres above 0");
    figure.sphereRadiusM = r;
  }
  return figure;
}

// The navigation answers are on the program's ellipsoid and sphere alone.
void ProgramFigureOnly(const brenvik::EarthFigure& figure, const char* function) {
  if ((figure.ellipsoid && !(*figure.ellipsoid == brenvik::ProgramEllipsoid)) || figure.sphereRadiusM)
    throw py::value_error(std::string(function) +
                          " is computed on the program's own ellipsoid and sphere only: pass ellipsoid=None "
                          "and sphere_radius=None");
}

using Doubles = py::array_t<double, py::array::c_style>;

std::vector<py::ssize_t> ShapeOf(const py::array& a) { return {a.shape(), a.shape() + a.ndim()}; }

// One argument as read by the loop: element i is data[i * stride], stride
// 0 for an argument of one element (broadcast without a copy), else 1.
struct Input {
  py::array keep;
  const double* data = nullptr;
  std::size_t stride = 0;
  double operator[](std::size_t i) const { return data[i * stride]; }
};

struct Inputs {
  std::vector<py::ssize_t> shape;
  std::vector<Input> args;
  std::size_t size = 0;
};

// The arguments as float64, broadcast against each other: one of a single
// element is read in place for every element, one of the full shape in
// C order as it is; only another broadcast (a row against a column) is
// copied to the full shape.
Inputs Broadcast(const std::vector<py::object>& args) {
  const py::module_ numpy = py::module_::import("numpy");
  std::vector<py::array> arrays;
  py::list shapes;
  for (const py::object& arg : args) {
    arrays.push_back(numpy.attr("asarray")(arg, "float64"));
    shapes.append(arrays.back().attr("shape"));
  }
  Inputs in;
  try {
    in.shape = numpy.attr("broadcast_shapes")(*shapes).cast<std::vector<py::ssize_t>>();
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ValueError)) throw;
    throw py::value_error("the arguments' shapes do not broadcast together: " + std::string(e.what()));
  }
  in.size = 1;
  for (const py::ssize_t n : in.shape) in.size *= static_cast<std::size_t>(n);
  for (py::array& a : arrays) {
    Input input;
    if (a.size() == 1) {
      input.keep = numpy.attr("ascontiguousarray")(a);
      input.stride = 0;
    } else if (ShapeOf(a) == in.shape && (a.flags() & py::array::c_style) != 0) {
      input.keep = a;
      input.stride = 1;
    } else {
      input.keep = numpy.attr("ascontiguousarray")(numpy.attr("broadcast_to")(a, in.shape));
      input.stride = 1;
    }
    input.data = static_cast<const double*>(input.keep.data());
    in.args.push_back(input);
  }
  return in;
}

bool BadLatitude(double lat) { return std::fabs(lat) > 90.0; }

// Elements a block: some milliseconds of work at most, so that Ctrl-C is
// seen within a fraction of a second; many times the cost of a look at the
// signals.
constexpr std::size_t BlockElements = 4096;

// Runs `work(begin, end)` over [0, count) on `threads` threads, the GIL
// released; raises KeyboardInterrupt (or whatever a signal handler raised)
// when a signal stops it, once every thread is done.
template <typename Work>
void RunBlocks(std::size_t count, unsigned threads, std::size_t block, Work&& work) {
  bool finished = true;
  {
    py::gil_scoped_release release;
    finished = brenvik::ParallelBlocks(count, threads, block, work, [] {
      py::gil_scoped_acquire gil;
      return PyErr_CheckSignals() == 0;
    });
  }
  if (!finished) throw py::error_already_set();
}

// Answers each element of the broadcast `args` with `answer(in, out)` (the
// element's inputs, its `outputs` outputs, NaN at first), which returns its
// status. Returns the outputs and the statuses, a tuple of arrays.
template <typename Answer>
py::tuple Elementwise(const std::vector<py::object>& args, std::size_t outputs, unsigned threads, Answer&& answer) {
  const Inputs in = Broadcast(args);
  std::vector<Doubles> out;
  out.reserve(outputs);
  for (std::size_t k = 0; k < outputs; ++k) out.emplace_back(in.shape);
  py::array_t<std::int8_t> status(in.shape);
  std::vector<double*> outData;
  outData.reserve(out.size());
  for (Doubles& a : out) outData.push_back(a.mutable_data());
  std::int8_t* st = status.mutable_data();
  RunBlocks(in.size, threads, BlockElements, [&](std::size_t begin, std::size_t end) {
    std::vector<long double> x(in.args.size());
    std::vector<double> y(outputs);
    for (std::size_t i = begin; i < end; ++i) {
      bool finite = true;
      for (std::size_t k = 0; k < in.args.size(); ++k) {
        const double v = in.args[k][i];
        x[k] = v;
        finite = finite && std::isfinite(v);
      }
      std::fill(y.begin(), y.end(), NaN);
      st[i] = finite ? answer(x, y) : InvalidInput;
      if (st[i] != Ok && st[i] != Warning) std::fill(y.begin(), y.end(), NaN);  // a warning keeps its answer
      for (std::size_t k = 0; k < outputs; ++k) outData[k][i] = y[k];
    }
  });
  py::list items;
  for (Doubles& a : out) items.append(a);
  items.append(status);
  return py::tuple(items);
}

py::tuple Inverse(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                  const std::string& method, const std::string& unit, bool windowFactors, const py::object& ellipsoid,
                  const py::object& sphereRadius, const py::object& jobs) {
  const InverseMethod m = Choice(InverseMethods, method, "method");
  const Unit u = Choice(Units, unit, "unit");
  const brenvik::EarthFigure figure = FigureOf(ellipsoid, sphereRadius);
  const brenvik::InverseStyle style{windowFactors ? brenvik::UnitFactors::Window : brenvik::UnitFactors::Exact};
  return Elementwise({lat1, lon1, lat2, lon2}, 4, Jobs(jobs),
                     [&](const std::vector<long double>& x, std::vector<double>& y) -> Status {
                       if (BadLatitude(static_cast<double>(x[0])) || BadLatitude(static_cast<double>(x[2])))
                         return LatitudeBeyond90;
                       const brenvik::InverseAnswer r =
                           brenvik::SolveInverse(m, x[0], x[1], x[2], x[3], u, style, figure);
                       if (r.meetsPole) return PoleStatus;
                       y[0] = static_cast<double>(r.distance);
                       if (r.hasBearings) {
                         y[1] = static_cast<double>(r.initialBearingDeg);
                         y[2] = static_cast<double>(r.finalBearingDeg);
                         y[3] = static_cast<double>(r.reverseBearingDeg);
                       }
                       return StatusOf(r.outcome);
                     });
}

// The longest distance that direct takes: a million kilometres, 25,000 times
// round the earth (brenvik-cli's limit too).
constexpr long double LongestDirectM = brenvik::CheckedRoutes.longestM;

struct DirectEnd {
  double lat = NaN, lon = NaN, finalBearing = NaN, backAzimuth = NaN;
  Status status = Ok;
};

// The point `distanceM` metres (negative: backwards, 0: the start) along the
// line that leaves (latDeg, lonDeg) with `bearingDeg`, by `mode`. The final
// bearing is the line's direction at the point, the way the line runs from
// the start (so, for a negative distance, towards the start), the back
// azimuth the opposite one, as pyproj's Geod.fwd gives them.
DirectEnd DirectOne(NavMode mode, long double latDeg, long double lonDeg, long double bearingDeg, long double distanceM,
                    const brenvik::EarthFigure& figure) {
  DirectEnd r;
  long double lat = latDeg, lon = lonDeg, finalDeg = bearingDeg;
  if (distanceM != 0.0L) {
    const brenvik::EarthEllipsoid& e = figure.ellipsoid ? *figure.ellipsoid : brenvik::ProgramEllipsoid;
    if (mode == NavMode::ExactGeodesic || mode == NavMode::ExactRhumb) {
      const brenvik::ExactEnd end = mode == NavMode::ExactGeodesic
                                        ? brenvik::ExactGeodesicEnd(latDeg, lonDeg, bearingDeg, distanceM, e, false)
                                        : brenvik::ExactRhumbEnd(latDeg, lonDeg, bearingDeg, distanceM, e, false);
      // GeographicLib ends a rhumb line that would pass a pole at the pole,
      // where its longitude means nothing.
      if (mode == NavMode::ExactRhumb && !(std::fabs(end.latDeg) < 90.0L && std::isfinite(end.lonDeg))) {
        r.status = PoleStatus;
        return r;
      }
      lat = end.latDeg;
      lon = end.lonDeg;
      finalDeg = end.finalAzimuthDeg;
    } else if (mode == NavMode::RhumbLine) {
      const long double radiusM = figure.sphereRadiusM.value_or(brenvik::EarthRadiusKm * 1000.0L);
      const long double bearing = brenvik::ToRadians(bearingDeg);
      const long double phi1 = brenvik::ToRadians(latDeg);
      // The latitude of a rhumb line grows with the distance run north or south.
      if (std::fabs(phi1 + distanceM * std::cos(bearing) / radiusM) >= brenvik::Pi / 2.0L) {
        r.status = PoleStatus;
        return r;
      }
      const auto [end, fault] = brenvik::CheckFpFaults(
          [&] { return brenvik::RhumbDestination(phi1, brenvik::ToRadians(lonDeg), bearing, distanceM, radiusM); });
      if (fault != brenvik::FpFault::None) {
        r.status = FloatingPointFault;
        return r;
      }
      lat = brenvik::ToDegrees(end.lat);
      lon = brenvik::ToDegrees(end.lon);
    } else {
      // Vincenty's direct formulae run forwards: backwards is forwards on the
      // opposite bearing, whose end's back azimuth is the line's direction there.
      const bool backwards = distanceM < 0.0L;
      const auto [end, fault] = brenvik::CheckFpFaults([&] {
        return brenvik::VincentyDirect(brenvik::ToRadians(latDeg), brenvik::ToRadians(lonDeg),
                                       brenvik::ToRadians(bearingDeg + (backwards ? 180.0L : 0.0L)),
                                       std::fabs(distanceM), e);
      });
      if (fault != brenvik::FpFault::None) {
        r.status = FloatingPointFault;
        return r;
      }
      if (!end) {
        r.status = NoConvergence;
        return r;
      }
      lat = brenvik::ToDegrees(end->lat2);
      lon = brenvik::ToDegrees(end->lon2);
      finalDeg = brenvik::ToDegrees(end->backAzimuth) + (backwards ? 0.0L : 180.0L);
    }
  }
  if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(finalDeg)) {
    r.status = FloatingPointFault;
    return r;
  }
  // Most ends come folded already (the exact ones always): folding them
  // again would cost a tenth of the time of a geodesic.
  const bool folded = lat >= -90.0L && lat <= 90.0L && lon >= -180.0L && lon < 180.0L;
  const brenvik::Spot p = folded ? brenvik::Spot{lat, lon} : brenvik::NormalizedPosition(lat, lon);
  r.lat = static_cast<double>(p.latDeg);
  r.lon = static_cast<double>(p.lonDeg);
  // GeographicLib's azimuths are in [-180, 180]: a half turn either way is exact.
  const long double final0To360 =
      finalDeg < 0.0L && finalDeg >= -180.0L ? finalDeg + 360.0L : brenvik::BearingDeg(finalDeg);
  r.finalBearing = static_cast<double>(final0To360 >= 360.0L ? 0.0L : final0To360);
  r.backAzimuth = static_cast<double>(final0To360 >= 180.0L ? final0To360 - 180.0L : final0To360 + 180.0L);
  return r;
}

py::tuple Direct(const py::object& lat, const py::object& lon, const py::object& bearing, const py::object& distance,
                 const std::string& method, const std::string& unit, const py::object& stepsArg,
                 const py::object& ellipsoid, const py::object& sphereRadius, const py::object& jobs) {
  const NavMode mode = Choice(DirectMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  const unsigned threads = Jobs(jobs);
  const long steps = WholeArgument(stepsArg, "steps", 0, brenvik::MaxRouteSteps, nullptr);
  const brenvik::EarthFigure figure = FigureOf(ellipsoid, sphereRadius);
  const Inputs in = Broadcast({lat, lon, bearing, distance});
  std::vector<py::ssize_t> shape = in.shape;
  const auto points = static_cast<std::size_t>(steps > 0 ? steps + 1 : 1);
  if (steps > 0) shape.push_back(static_cast<py::ssize_t>(points));
  Doubles outLat(shape), outLon(shape), outFinal(shape), outBack(shape);
  py::array_t<std::int8_t> status(shape);
  double *la = outLat.mutable_data(), *lo = outLon.mutable_data(), *fi = outFinal.mutable_data(),
         *ba = outBack.mutable_data();
  std::int8_t* st = status.mutable_data();
  const Input &a = in.args[0], &b = in.args[1], &c = in.args[2], &d = in.args[3];
  const std::size_t block = std::max<std::size_t>(1, BlockElements / points);
  RunBlocks(in.size, threads, block, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      Status refused = Ok;
      const long double metres = static_cast<long double>(d[i]) * unitM;
      if (!std::isfinite(a[i]) || !std::isfinite(b[i]) || !std::isfinite(c[i]) || !std::isfinite(d[i]) ||
          !(std::fabs(metres) <= LongestDirectM))
        refused = InvalidInput;
      else if (BadLatitude(a[i]))
        refused = LatitudeBeyond90;
      const long double bearingDeg = std::isfinite(c[i]) ? brenvik::BearingDeg(c[i]) : 0.0L;
      for (std::size_t k = 0; k < points; ++k) {
        const std::size_t at = i * points + k;
        const long double along =
            steps > 0 ? metres * static_cast<long double>(k) / static_cast<long double>(steps) : metres;
        const DirectEnd e = refused == Ok ? DirectOne(mode, a[i], b[i], bearingDeg, along, figure) : DirectEnd{};
        st[at] = refused != Ok ? refused : e.status;
        const bool answered = st[at] == Ok;
        la[at] = answered ? e.lat : NaN;
        lo[at] = answered ? e.lon : NaN;
        fi[at] = answered ? e.finalBearing : NaN;
        ba[at] = answered ? e.backAzimuth : NaN;
      }
    }
  });
  return py::make_tuple(outLat, outLon, outFinal, outBack, status);
}

// The texts of a str, a list or tuple, or an array, in order: the UTF-8 of
// each str (the str's own cached UTF-8), nothing for anything else (None,
// NaN, what read_csv gives for an empty cell) and for a str that has no
// UTF-8 (a lone surrogate).
std::vector<std::optional<std::string>> Texts(const py::object& texts, std::vector<py::ssize_t>& shape) {
  const auto utf8 = [](py::handle item) -> std::optional<std::string> {
    if (!PyUnicode_Check(item.ptr())) return std::nullopt;
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
    if (text == nullptr) {
      PyErr_Clear();
      return std::nullopt;
    }
    return std::string(text, static_cast<std::size_t>(size));
  };
  if (py::isinstance<py::str>(texts)) return {utf8(texts)};
  std::vector<std::optional<std::string>> out;
  if (PyList_Check(texts.ptr()) || PyTuple_Check(texts.ptr())) {
    const py::sequence items = texts;
    shape = {static_cast<py::ssize_t>(items.size())};
    out.reserve(items.size());
    for (const py::handle item : items) out.push_back(utf8(item));
    return out;
  }
  const py::array a = py::module_::import("numpy").attr("asarray")(texts, "object");
  shape = ShapeOf(a);
  out.reserve(static_cast<std::size_t>(a.size()));
  for (const py::handle item : a.attr("ravel")()) out.push_back(utf8(item));
  return out;
}

py::tuple Parse(const py::object& texts, const py::object& axisName, const py::object& jobs) {
  std::optional<brenvik::Axis> axis;
  if (!axisName.is_none()) {
    axis = Choice<brenvik::Axis>(
        {{"lat", brenvik::Axis::Latitude}, {"lon", brenvik::Axis::Longitude}, {"bearing", brenvik::Axis::Bearing}},
        axisName.cast<std::string>(), "axis");
  }
  const unsigned threads = Jobs(jobs);
  std::vector<py::ssize_t> shape;
  const std::vector<std::optional<std::string>> in = Texts(texts, shape);
  Doubles degrees(shape);
  py::array_t<std::int8_t> status(shape);
  double* deg = degrees.mutable_data();
  std::int8_t* st = status.mutable_data();
  RunBlocks(in.size(), threads, BlockElements, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      deg[i] = NaN;
      st[i] = InvalidInput;
      if (!in[i]) continue;
      // UTF-8 to the window's code page, as brenvik-cli reads a field.
      std::optional<std::string> converted;
      if (!brenvik::IsAscii(*in[i]) && !(converted = brenvik::Utf8ToCp1252(*in[i]))) continue;
      const brenvik::AngleParse parsed = brenvik::ParseAngleText(converted ? *converted : *in[i]);
      // "1e400" reads in long double, and would be an infinity in float64.
      if (parsed.fault != brenvik::FpFault::None || (parsed.ok && !(std::fabs(parsed.degrees) <= DBL_MAX))) {
        st[i] = FloatingPointFault;
        continue;
      }
      if (!parsed.ok) continue;
      if (axis && brenvik::IsDoubtfulReading(parsed, *axis)) {
        if (*axis == brenvik::Axis::Latitude && std::fabs(parsed.degrees) > 90.0L) st[i] = LatitudeBeyond90;
        continue;
      }
      deg[i] = static_cast<double>(parsed.degrees);
      st[i] = Ok;
    }
  });
  if (py::isinstance<py::str>(texts)) return py::make_tuple(degrees.attr("item")(0), status.attr("item")(0));
  return py::make_tuple(degrees, status);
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
  const Inputs in = Broadcast({degrees});
  py::list out;
  for (std::size_t i = 0; i < in.size; ++i) {
    const double value = in.args[0][i];
    if (!std::isfinite(value) || std::fabs(value) > 1e15) {
      out.append(py::none());
      continue;
    }
    out.append(brenvik::FormatDmsRounded(value, precision, positive, negative));
  }
  if (scalar) return out[0];
  return py::module_::import("numpy").attr("array")(out, "object").attr("reshape")(in.shape);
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

const std::vector<std::pair<std::string_view, std::pair<brenvik::Earth, brenvik::Track>>> NavMethods = {
    {"exact", {brenvik::Earth::Ellipsoid, brenvik::Track::GreatCircle}},
    {"sphere", {brenvik::Earth::Sphere, brenvik::Track::GreatCircle}},
    {"rhumb", {brenvik::Earth::Ellipsoid, brenvik::Track::Rhumb}}};

py::tuple Midpoint(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                   const py::object& fraction, const std::string& method, const py::object& ellipsoid,
                   const py::object& sphereRadius, const py::object& jobs) {
  // The sphere's point at a fraction of its great circle does not depend on its radius.
  const brenvik::EarthEllipsoid e = FigureOf(ellipsoid, sphereRadius).ellipsoid.value_or(brenvik::ProgramEllipsoid);
  const auto [earth, track] = Choice(NavMethods, method, "method");
  return Elementwise(
      {lat1, lon1, lat2, lon2, fraction}, 3, Jobs(jobs),
      [&, earth = earth, track = track](const std::vector<long double>& x, std::vector<double>& y) {
        const brenvik::PointOnLine p = brenvik::PointAtFraction(earth, track, {x[0], x[1]}, {x[2], x[3]}, x[4], e);
        y = {static_cast<double>(p.point.latDeg), static_cast<double>(p.point.lonDeg),
             static_cast<double>(p.bearingDeg)};
        return StatusOf(p.failure);
      });
}

py::tuple CrossTrack(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                     const py::object& lat, const py::object& lon, const std::string& method, const std::string& unit,
                     const py::object& ellipsoid, const py::object& sphereRadius, const py::object& jobs) {
  const brenvik::EarthFigure figure = FigureOf(ellipsoid, sphereRadius);
  const auto [earth, track] = Choice(NavMethods, method, "method");
  if (track == brenvik::Track::Rhumb) throw py::value_error("cross_track: method \"exact\" or \"sphere\"");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise(
      {lat1, lon1, lat2, lon2, lat, lon}, 4, Jobs(jobs),
      [&, earth = earth](const std::vector<long double>& x, std::vector<double>& y) {
        const brenvik::OffTrack t = brenvik::OffTrackOf(earth, {x[0], x[1]}, {x[2], x[3]}, {x[4], x[5]}, figure);
        y = {static_cast<double>(t.crossTrackM / unitM), static_cast<double>(t.alongTrackM / unitM),
             static_cast<double>(t.closest.latDeg), static_cast<double>(t.closest.lonDeg)};
        return StatusOf(t.failure);
      });
}

py::tuple Intersect(const py::object& lat1, const py::object& lon1, const py::object& bearing1, const py::object& lat2,
                    const py::object& lon2, const py::object& bearing2, const std::string& method,
                    const std::string& unit, bool segments, const py::object& ellipsoid, const py::object& sphereRadius,
                    const py::object& jobs) {
  ProgramFigureOnly(FigureOf(ellipsoid, sphereRadius), "intersect");
  if (segments)
    throw py::value_error(
        "intersect with segments=True takes the segments' ends: lat1, lon1, lat2, lon2, lat3, "
        "lon3, lat4, lon4");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise(
      {lat1, lon1, bearing1, lat2, lon2, bearing2}, 4, Jobs(jobs),
      [&, earth = earth, track = track](const std::vector<long double>& x, std::vector<double>& y) {
        const brenvik::Crossing c = brenvik::CrossingOf(earth, track, {x[0], x[1]}, x[2], {x[3], x[4]}, x[5]);
        y = {static_cast<double>(c.point.latDeg), static_cast<double>(c.point.lonDeg),
             static_cast<double>(c.distanceFromAM / unitM), static_cast<double>(c.distanceFromBM / unitM)};
        return c.failure == brenvik::NavFailure::None && c.note != brenvik::NavNote::None ? Warning
                                                                                          : StatusOf(c.failure);
      });
}

py::tuple IntersectSegments(const py::object& lat1, const py::object& lon1, const py::object& lat2,
                            const py::object& lon2, const py::object& lat3, const py::object& lon3,
                            const py::object& lat4, const py::object& lon4, bool segments, const std::string& method,
                            const std::string& unit, const py::object& ellipsoid, const py::object& sphereRadius,
                            const py::object& jobs) {
  ProgramFigureOnly(FigureOf(ellipsoid, sphereRadius), "intersect");
  if (!segments)
    throw py::value_error(
        "intersect of eight arguments is of two segments: pass segments=True (two courses are "
        "lat1, lon1, bearing1, lat2, lon2, bearing2)");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise(
      {lat1, lon1, lat2, lon2, lat3, lon3, lat4, lon4}, 4, Jobs(jobs),
      [&, earth = earth, track = track](const std::vector<long double>& x, std::vector<double>& y) {
        const brenvik::Crossing c =
            brenvik::SegmentsCrossing(earth, track, {x[0], x[1]}, {x[2], x[3]}, {x[4], x[5]}, {x[6], x[7]});
        y = {static_cast<double>(c.point.latDeg), static_cast<double>(c.point.lonDeg),
             static_cast<double>(c.distanceFromAM / unitM), static_cast<double>(c.distanceFromBM / unitM)};
        return StatusOf(c.failure);
      });
}

py::tuple VertexOfLine(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                       const std::string& method, const std::string& unit, const py::object& ellipsoid,
                       const py::object& sphereRadius, const py::object& jobs) {
  ProgramFigureOnly(FigureOf(ellipsoid, sphereRadius), "vertex");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  if (track == brenvik::Track::Rhumb) throw py::value_error("vertex: method \"exact\" or \"sphere\"");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise({lat1, lon1, lat2, lon2}, 3, Jobs(jobs),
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
                const std::string& unit, const py::object& ellipsoid, const py::object& sphereRadius,
                const py::object& jobs) {
  ProgramFigureOnly(FigureOf(ellipsoid, sphereRadius), "area");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  const unsigned threads = Jobs(jobs);
  const py::module_ numpy = py::module_::import("numpy");
  const py::array id = numpy.attr("asarray")(ids);
  const Inputs points = Broadcast({lat, lon});
  if (id.ndim() != 1 || points.shape.size() != 1 || points.size != static_cast<std::size_t>(id.size()))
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
  const Input &la = points.args[0], &lo = points.args[1];
  double *ar = area.mutable_data(), *pe = perimeter.mutable_data();
  std::int64_t* ve = vertices.mutable_data();
  std::int8_t* st = status.mutable_data();
  // A block of rings: one long ring takes time, and Ctrl-C is looked for between blocks.
  RunBlocks(rings, threads, 64, [&, earth = earth, track = track](std::size_t begin, std::size_t end) {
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
  py::list firsts;
  for (std::size_t k = 0; k < rings; ++k) firsts.append(id[py::int_(starts[k])]);
  return py::make_tuple(numpy.attr("array")(firsts, id.attr("dtype")), area, perimeter, vertices, status);
}

py::tuple Approach(const py::object& lat1, const py::object& lon1, const py::object& course1, const py::object& speed1,
                   const py::object& lat2, const py::object& lon2, const py::object& course2, const py::object& speed2,
                   const std::string& method, const std::string& unit, const std::string& speedUnit,
                   const py::object& ellipsoid, const py::object& sphereRadius, const py::object& jobs) {
  ProgramFigureOnly(FigureOf(ellipsoid, sphereRadius), "closest_approach");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  const long double perSecond = brenvik::MetresPerSecond(Choice(SpeedUnitChoices(), speedUnit, "speed unit"));
  return Elementwise({lat1, lon1, course1, speed1, lat2, lon2, course2, speed2}, 7, Jobs(jobs),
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

// The signed area (anticlockwise positive) and perimeter (metres) of one
// ring of geodesic or rhumb-line edges on the ellipsoid, as pyproj's
// Geod.polygon_area_perimeter gives them.
py::tuple PolygonArea(const py::object& lat, const py::object& lon, bool rhumb, const py::object& ellipsoid) {
  const brenvik::EarthFigure figure = FigureOf(ellipsoid, py::none());
  const Inputs points = Broadcast({lat, lon});
  if (points.shape.size() > 1) throw py::value_error("polygon_area_perimeter takes 1-d sequences of one length");
  std::vector<long double> latLon;
  latLon.reserve(2 * points.size);
  for (std::size_t i = 0; i < points.size; ++i) {
    if (!std::isfinite(points.args[0][i]) || !std::isfinite(points.args[1][i]) || BadLatitude(points.args[0][i]))
      return py::make_tuple(NaN, NaN, static_cast<int>(InvalidInput));
    latLon.push_back(points.args[0][i]);
    latLon.push_back(points.args[1][i]);
  }
  const brenvik::ExactArea a = brenvik::ExactPolygonArea(latLon.data(), points.size, rhumb,
                                                         figure.ellipsoid.value_or(brenvik::ProgramEllipsoid));
  return py::make_tuple(static_cast<double>(a.signedAreaM2), static_cast<double>(a.perimeterM), static_cast<int>(Ok));
}

// A course in [0, 360) as float64: one a hair below 360 would round up to 360.
double CourseOut(long double deg) {
  const auto d = static_cast<double>(deg);
  return d >= 360.0 ? 0.0 : d;
}

// A longitude in [-180, 180) as float64: one a hair below 180 would round up to 180.
double LongitudeOut(long double deg) {
  const auto d = static_cast<double>(deg);
  return d >= 180.0 ? -180.0 : d;
}

constexpr brenvik::PassageMethod PassageMethods[] = {brenvik::PassageMethod::Geodesic, brenvik::PassageMethod::Rhumb,
                                                     brenvik::PassageMethod::Sphere};

// The status of a passage's leg: a note (a repeated waypoint, antipodal
// ends) answers it with a warning; the reason of a leg that failed.
Status StatusOfLeg(const brenvik::PassageLeg& leg) {
  switch (leg.failure) {
    case brenvik::PassageFailure::None: return leg.note == brenvik::PassageNote::None ? Ok : Warning;
    case brenvik::PassageFailure::LatitudeBeyond90: return LatitudeBeyond90;
    case brenvik::PassageFailure::NotANumber: return InvalidInput;
    default: return NoAnswer;
  }
}

// The legs of the passage through the waypoints (lat, lon, names: 1-d, one
// length; a name may be empty), as a dict of columns; speed in m/s and the
// departure in seconds since 1970 UTC, or None. Options that cannot be
// planned with raise ValueError with the core's reason.
py::dict PlanLegs(const py::object& lat, const py::object& lon, const std::vector<std::string>& names,
                  const std::string& method, const std::optional<double>& limitLatDeg,
                  const std::optional<double>& splitLongitudeDeg, const std::optional<double>& splitDistance,
                  const std::optional<double>& speed, const std::string& speedUnit,
                  const std::optional<long long>& departS, const std::string& unit) {
  brenvik::PassageOptions options;
  std::vector<std::pair<std::string_view, brenvik::PassageMethod>> methods;
  for (const brenvik::PassageMethod pm : PassageMethods) methods.emplace_back(brenvik::PassageMethodWord(pm), pm);
  options.method = Choice(methods, method, "method");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  if (limitLatDeg) options.limitLatDeg = *limitLatDeg;
  if (splitLongitudeDeg && splitDistance) throw py::value_error("give split_longitude or split_distance, not both");
  if (splitLongitudeDeg) options.split = {brenvik::SplitKind::Meridians, *splitLongitudeDeg, 0.0L};
  if (splitDistance)
    options.split = {brenvik::SplitKind::Distance, 0.0L, static_cast<long double>(*splitDistance) * unitM};
  if (speed) {
    options.speedMps = static_cast<long double>(*speed) *
                       brenvik::MetresPerSecond(Choice(SpeedUnitChoices(), speedUnit, "speed unit"));
  }
  if (departS) {
    if (!speed) throw py::value_error("depart needs a speed");
    options.departUtc = std::chrono::sys_seconds{std::chrono::seconds{*departS}};
  }
  if (const brenvik::PassageFailure f = brenvik::CheckPassageOptions(options); f != brenvik::PassageFailure::None)
    throw py::value_error(std::string(brenvik::PassageFailureText(f)));

  const Inputs points = Broadcast({lat, lon});
  if (points.shape.size() != 1 || (!names.empty() && names.size() != points.size))
    throw py::value_error("lat, lon and names are 1-d sequences of one length");
  std::vector<brenvik::Waypoint> waypoints(points.size);
  for (std::size_t i = 0; i < points.size; ++i)
    waypoints[i] = {names.empty() ? std::string() : names[i], points.args[0][i], points.args[1][i]};
  // One waypoint at a time (the same legs as PlanPassage), so that Ctrl-C
  // is seen between blocks of a long passage.
  brenvik::PassagePlanner planner(options);
  brenvik::Passage passage;
  bool finished = true;
  {
    py::gil_scoped_release release;
    for (std::size_t i = 0; i < waypoints.size() && finished; ++i) {
      planner.Add(waypoints[i], passage.legs);
      if ((i + 1) % BlockElements == 0) {
        py::gil_scoped_acquire gil;
        finished = PyErr_CheckSignals() == 0;
      }
    }
  }
  if (!finished) throw py::error_already_set();
  passage.totals = planner.Totals();
  const auto n = static_cast<py::ssize_t>(passage.legs.size());
  Doubles lat1(n), lon1(n), lat2(n), lon2(n), distance(n), initial(n), final(n), hours(n);
  py::array_t<std::int64_t> eta(n), course(n), part(n);
  py::array_t<std::int8_t> status(n);
  py::list from, to, track, reason;
  constexpr std::int64_t NotATime = std::numeric_limits<std::int64_t>::min();  // numpy's NaT
  for (py::ssize_t i = 0; i < n; ++i) {
    const brenvik::PassageLeg& leg = passage.legs[static_cast<std::size_t>(i)];
    const bool answered = leg.failure == brenvik::PassageFailure::None;
    const auto shown = [answered](long double v) { return answered ? static_cast<double>(v) : NaN; };
    course.mutable_at(i) = static_cast<std::int64_t>(leg.course);
    part.mutable_at(i) = leg.part;
    from.append(leg.fromName);
    to.append(leg.toName);
    lat1.mutable_at(i) = static_cast<double>(leg.from.latDeg);
    lon1.mutable_at(i) = LongitudeOut(leg.from.lonDeg);
    lat2.mutable_at(i) = static_cast<double>(leg.to.latDeg);
    lon2.mutable_at(i) = LongitudeOut(leg.to.lonDeg);
    track.append(answered ? py::object(py::str(std::string(brenvik::LegTrackName(leg.track)))) : py::none());
    distance.mutable_at(i) = shown(leg.distanceM / unitM);
    initial.mutable_at(i) = answered && leg.hasCourse ? CourseOut(leg.initialCourseDeg) : NaN;
    final.mutable_at(i) = answered && leg.hasCourse ? CourseOut(leg.finalCourseDeg) : NaN;
    hours.mutable_at(i) = answered && leg.durationS ? static_cast<double>(*leg.durationS / 3600.0L) : NaN;
    eta.mutable_at(i) = NotATime;
    if (options.departUtc && leg.arrivalS && brenvik::FormatUtcTime(*options.departUtc, *leg.arrivalS))
      eta.mutable_at(i) = (options.departUtc->time_since_epoch().count() + std::llround(*leg.arrivalS));
    status.mutable_at(i) = StatusOfLeg(leg);
    reason.append(std::string(brenvik::LegStatusText(leg)));
  }
  py::dict legs;
  legs["course"] = course;
  legs["part"] = part;
  legs["from"] = from;
  legs["to"] = to;
  legs["lat1"] = lat1;
  legs["lon1"] = lon1;
  legs["lat2"] = lat2;
  legs["lon2"] = lon2;
  legs["track"] = track;
  legs["distance"] = distance;
  legs["initial_course"] = initial;
  legs["final_course"] = final;
  legs["hours"] = hours;
  legs["eta"] = eta;
  legs["status"] = status;
  legs["reason"] = reason;
  const brenvik::PassageTotals& t = passage.totals;
  py::dict totals;
  totals["legs"] = t.legs;
  totals["failed_legs"] = t.failedLegs;
  totals["distance"] = static_cast<double>(t.distanceM / unitM);
  totals["hours"] = t.durationS ? py::object(py::float_(static_cast<double>(*t.durationS / 3600.0L))) : py::none();
  totals["great_circle"] = static_cast<double>(t.greatCircleM / unitM);
  totals["rhumb_line"] = static_cast<double>(t.rhumbM / unitM);
  legs["totals"] = totals;
  return legs;
}

// The waypoints of a GPX file (ReadGpxWaypointsFile): names, latitudes,
// longitudes and the warnings; raises ValueError with the reader's error.
py::tuple ReadGpx(const std::string& path) {
  brenvik::WaypointsRead read;
  {
    py::gil_scoped_release release;
    read = brenvik::ReadGpxWaypointsFile(path);
  }
  if (!read.error.empty()) throw py::value_error(read.error);
  const auto n = static_cast<py::ssize_t>(read.waypoints.size());
  Doubles lat(n), lon(n);
  py::list names;
  for (py::ssize_t i = 0; i < n; ++i) {
    const brenvik::Waypoint& w = read.waypoints[static_cast<std::size_t>(i)];
    names.append(w.name);
    lat.mutable_at(i) = static_cast<double>(w.latDeg);
    lon.mutable_at(i) = static_cast<double>(w.lonDeg);
  }
  return py::make_tuple(names, lat, lon, read.warnings);
}

}  // namespace

// The compiled functions, under the names of brenvik's Python functions,
// which give their documentation, defaults and result types.
PYBIND11_MODULE(_brenvik, m) {
  m.doc() = "The compiled part of brenvik: use the functions of brenvik itself.";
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
  py::list methods, units;
  for (const auto& [word, method] : InverseMethods) methods.append(std::string(word));
  for (const auto& [word, unit] : Units) units.append(std::string(word));
  m.attr("METHODS") = py::tuple(methods);
  m.attr("UNITS") = py::tuple(units);
  m.attr("MOST_JOBS") = MostJobs;
  py::dict ellipsoids;
  for (const brenvik::NamedEllipsoid& e : brenvik::NamedEllipsoids())
    ellipsoids[e.name] =
        py::make_tuple(static_cast<double>(e.ellipsoid.majorAxisM), static_cast<double>(e.ellipsoid.flattening));
  m.attr("ELLIPSOIDS") = ellipsoids;
  // The core's reasons, for the documentation and brenvik.reason.
  py::dict reasons;
  reasons["pole"] = std::string(brenvik::NavFailureText(brenvik::NavFailure::BeyondAPole));
  reasons["cross_behind"] = std::string(brenvik::NavNoteText(brenvik::NavNote::CrossBehind));
  reasons["do_not_cross"] = std::string(brenvik::NavFailureText(brenvik::NavFailure::DoNotCross));
  reasons["crossing_at_a_pole"] = std::string(brenvik::NavFailureText(brenvik::NavFailure::CrossingAtAPole));
  reasons["crossing_too_far"] = std::string(brenvik::NavFailureText(brenvik::NavFailure::CrossingTooFar));
  reasons["no_convergence"] = std::string(brenvik::OutcomeText(Outcome::NoConvergence));
  reasons["latitude_beyond_90"] = std::string(brenvik::OutcomeText(Outcome::LatitudeBeyond90));
  m.attr("REASONS") = reasons;

  m.def("inverse", &Inverse, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"), py::arg("method"),
        py::arg("unit"), py::arg("window_factors"), py::arg("ellipsoid"), py::arg("sphere_radius"), py::arg("jobs"));
  m.def("direct", &Direct, py::arg("lat"), py::arg("lon"), py::arg("bearing"), py::arg("distance"), py::arg("method"),
        py::arg("unit"), py::arg("steps"), py::arg("ellipsoid"), py::arg("sphere_radius"), py::arg("jobs"));
  m.def("parse", &Parse, py::arg("texts"), py::arg("axis"), py::arg("jobs"));
  m.def("format_dms", &FormatDms, py::arg("degrees"), py::arg("precision"), py::arg("hemisphere"));
  m.def("midpoint", &Midpoint, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"), py::arg("fraction"),
        py::arg("method"), py::arg("ellipsoid"), py::arg("sphere_radius"), py::arg("jobs"));
  m.def("cross_track", &CrossTrack, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"), py::arg("lat"),
        py::arg("lon"), py::arg("method"), py::arg("unit"), py::arg("ellipsoid"), py::arg("sphere_radius"),
        py::arg("jobs"));
  m.def("intersect_courses", &Intersect, py::arg("lat1"), py::arg("lon1"), py::arg("bearing1"), py::arg("lat2"),
        py::arg("lon2"), py::arg("bearing2"), py::arg("method"), py::arg("unit"), py::arg("segments"),
        py::arg("ellipsoid"), py::arg("sphere_radius"), py::arg("jobs"));
  m.def("intersect_segments", &IntersectSegments, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"),
        py::arg("lat3"), py::arg("lon3"), py::arg("lat4"), py::arg("lon4"), py::arg("segments"), py::arg("method"),
        py::arg("unit"), py::arg("ellipsoid"), py::arg("sphere_radius"), py::arg("jobs"));
  m.def("vertex", &VertexOfLine, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"), py::arg("lon2"), py::arg("method"),
        py::arg("unit"), py::arg("ellipsoid"), py::arg("sphere_radius"), py::arg("jobs"));
  m.def("area", &Area, py::arg("ids"), py::arg("lat"), py::arg("lon"), py::arg("method"), py::arg("unit"),
        py::arg("ellipsoid"), py::arg("sphere_radius"), py::arg("jobs"));
  m.def("closest_approach", &Approach, py::arg("lat1"), py::arg("lon1"), py::arg("course1"), py::arg("speed1"),
        py::arg("lat2"), py::arg("lon2"), py::arg("course2"), py::arg("speed2"), py::arg("method"), py::arg("unit"),
        py::arg("speed_unit"), py::arg("ellipsoid"), py::arg("sphere_radius"), py::arg("jobs"));
  m.def("passage", &PlanLegs, py::arg("lat"), py::arg("lon"), py::arg("names"), py::arg("method"), py::arg("limit_lat"),
        py::arg("split_longitude"), py::arg("split_distance"), py::arg("speed"), py::arg("speed_unit"),
        py::arg("depart"), py::arg("unit"));
  m.def("read_gpx", &ReadGpx, py::arg("path"));
  py::list passageMethods;
  for (const brenvik::PassageMethod pm : PassageMethods)
    passageMethods.append(std::string(brenvik::PassageMethodWord(pm)));
  m.attr("PASSAGE_METHODS") = py::tuple(passageMethods);
  m.def("parse_utc_time", [](const std::string& text) -> std::optional<long long> {
    const auto t = brenvik::ParseUtcTime(text);
    if (!t) return std::nullopt;
    return t->time_since_epoch().count();
  });
  m.attr("UTC_TIME_ERROR") = brenvik::UtcTimeError;
  m.attr("TOO_FEW_WAYPOINTS") = brenvik::TooFewWaypoints;
  m.def("polygon_area", &PolygonArea, py::arg("lat"), py::arg("lon"), py::arg("rhumb"), py::arg("ellipsoid"));
}
