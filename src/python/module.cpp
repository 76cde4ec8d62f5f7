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

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "angles/angle_range.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/field_reading.hpp"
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

// The status of an outcome of the core, by its kind: a limit passed is
// input the module does not take. "No convergence" and a point beyond a
// pole have codes of their own.
constexpr Status StatusOf(Outcome outcome) {
  if (outcome == Outcome::NoConvergence) return NoConvergence;
  if (outcome == Outcome::LatitudeBeyond90 || outcome == Outcome::WaypointBeyond90) return LatitudeBeyond90;
  switch (brenvik::KindOf(outcome)) {
    case brenvik::OutcomeKind::Answered: return Ok;
    case brenvik::OutcomeKind::RefusedInput:
    case brenvik::OutcomeKind::Limit: return InvalidInput;
    case brenvik::OutcomeKind::NoAnswer: return NoAnswer;
    case brenvik::OutcomeKind::FpFault: return FloatingPointFault;
  }
  return FloatingPointFault;
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Why an element has the status it has, as a code of one table of the
// core's texts (brenvik.REASON_TEXTS, each text once): "ok", an outcome's
// ("No convergence", "Floating point overflow"), a navigation answer's
// failure or note ("the courses do not cross", "the ring crosses itself"),
// a field reader's ("Invalid character in minutes field", "beyond ±90°,
// past a pole"), or that an input is no number.
struct Reasons {
  std::vector<std::string> texts;
  std::uint8_t outcome[std::size(brenvik::Outcomes)] = {};
  std::uint8_t note[std::size(brenvik::NavNotes)] = {};
  std::uint8_t field[std::size(brenvik::FieldReasons)] = {};
  std::uint8_t notANumber = 0;

  Reasons() {
    for (std::size_t k = 0; k < std::size(outcome); ++k)
      outcome[k] = Code(brenvik::OutcomeText(static_cast<Outcome>(k)));
    note[0] = outcome[0];
    for (std::size_t k = 1; k < std::size(note); ++k)
      note[k] = Code(brenvik::NavNoteText(static_cast<brenvik::NavNote>(k)));
    for (std::size_t k = 0; k < std::size(field); ++k)
      field[k] = Code(brenvik::FieldReasonText(static_cast<brenvik::FieldReason>(k)));
    notANumber = outcome[static_cast<int>(Outcome::NotANumber)];
  }
  std::uint8_t Code(std::string_view text) {
    for (std::size_t k = 0; k < texts.size(); ++k)
      if (texts[k] == text) return static_cast<std::uint8_t>(k);
    texts.emplace_back(text);
    return static_cast<std::uint8_t>(texts.size() - 1);
  }
};
const Reasons TheReasons;
const std::uint8_t NotANumberReason = TheReasons.notANumber;

// An element's status and the code of its reason.
struct Said {
  Status status = Ok;
  std::uint8_t reason = 0;
};

Said SaidOf(Outcome outcome) { return {StatusOf(outcome), TheReasons.outcome[static_cast<int>(outcome)]}; }

// A rhumb line that meets a pole, whichever routine met it.
Said PoleSaid() { return SaidOf(Outcome::RhumbMeetsPole); }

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

// The head of a refusal of `argument` ("ellipsoid", "sphere_radius") given
// to `function`: "midpoint: sphere_radius: ", the reason to follow.
std::string RefusalOf(const char* function, const char* argument) {
  return std::string(function) + ": " + argument + ": ";
}

// The figure of the earth asked for: `ellipsoid` a name or "a,f" (as
// ReadEllipsoid reads them) or a pair (a, f), None for each method's own;
// `sphereRadius` metres, None for each method's own. Either refused is
// refused after `function`'s name and the argument's, as the navigation
// answers' refusals are.
brenvik::EarthFigure FigureOf(const py::object& ellipsoid, const py::object& sphereRadius, const char* function) {
  brenvik::EarthFigure figure;
  const std::string ellipsoidRefused = RefusalOf(function, "ellipsoid");
  if (py::isinstance<py::str>(ellipsoid)) {
    std::string error;
    figure.ellipsoid = brenvik::ReadEllipsoid(ellipsoid.cast<std::string>(), &error);
    if (!figure.ellipsoid) throw py::value_error(ellipsoidRefused + error);
  } else if (!ellipsoid.is_none()) {
    const auto bad = [&] {
      return py::type_error(ellipsoidRefused + "a name (\"wgs84\", ...) or a pair (a, f), or None");
    };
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
    if (!brenvik::UsableEllipsoid(a, f, &error)) throw py::value_error(ellipsoidRefused + error);
    figure.ellipsoid = brenvik::EllipsoidOf(a, f);
  }
  if (!sphereRadius.is_none()) {
    double r = NaN;
    try {
      r = sphereRadius.cast<double>();
    } catch (const py::cast_error&) {
      throw py::type_error(RefusalOf(function, "sphere_radius") + "a number of metres, or None");
    }
    if (!brenvik::UsableSphereRadius(r))
      throw py::value_error(RefusalOf(function, "sphere_radius") + py::repr(sphereRadius).cast<std::string>() +
                            " is not " + std::string(brenvik::SphereRadiusRule));
    figure.sphereRadiusM = r;
  }
  return figure;
}

// The figure asked for a navigation answer on `earth`; raises ValueError
// for an ellipsoid given with the sphere and for a sphere's radius given
// with a method of the ellipsoid, either of which would go unused, and for
// a sphere or an ellipsoid out of the range the answers hold for.
brenvik::EarthFigure CheckedNavFigure(brenvik::Earth earth, const py::object& ellipsoid, const py::object& sphereRadius,
                                      const char* function) {
  const brenvik::EarthFigure figure = FigureOf(ellipsoid, sphereRadius, function);
  if (const brenvik::FigureRefusal refused = brenvik::RefusedFigure(earth, figure);
      refused.part != brenvik::FigureRefusal::None)
    throw py::value_error(
        RefusalOf(function, refused.part == brenvik::FigureRefusal::Ellipsoid ? "ellipsoid" : "sphere_radius") +
        std::string(refused.reason));
  return figure;
}

// A navigation answer's figure as the core takes it: the ellipsoid (the
// program's by default) and the sphere's radius (the first tab's by default).
struct NavFigure {
  brenvik::EarthEllipsoid ellipsoid;
  long double sphereRadiusM;
};
NavFigure NavFigureOf(brenvik::Earth earth, const py::object& ellipsoid, const py::object& sphereRadius,
                      const char* function) {
  const brenvik::EarthFigure figure = CheckedNavFigure(earth, ellipsoid, sphereRadius, function);
  return {figure.ellipsoid.value_or(brenvik::ProgramEllipsoid), brenvik::NavigationSphereRadiusOf(figure)};
}

using Doubles = py::array_t<double, py::array::c_style>;

std::vector<py::ssize_t> ShapeOf(const py::array& a) { return {a.shape(), a.shape() + a.ndim()}; }

// One argument as read by the loop: element i of the broadcast shape (in C
// order) is data[i * stride] for an argument of one element (stride 0) or
// of the full shape in C order (stride 1); any other (a row against a
// column, a transposed or sliced array) is read in place by its own
// strides, the broadcast axes' 0.
struct Input {
  py::array keep;
  const double* data = nullptr;
  std::size_t stride = 0;
  std::vector<std::size_t> extents;   // of the broadcast shape, for an argument read by strides; else empty
  std::vector<std::ptrdiff_t> steps;  // its strides, in elements, 0 along the axes it is broadcast on
  double operator[](std::size_t i) const { return extents.empty() ? data[i * stride] : Strided(i); }
  double Strided(std::size_t i) const {
    std::ptrdiff_t at = 0;
    for (std::size_t d = extents.size(); d-- > 0;) {
      at += static_cast<std::ptrdiff_t>(i % extents[d]) * steps[d];
      i /= extents[d];
    }
    return data[at];
  }
};

// An Input as the loop reads it, copied into each block's locals: a store
// of a status (a char, which may alias anything) would otherwise make the
// loop load every argument's pointer and stride again for each element.
struct InputView {
  const double* data = nullptr;
  std::size_t stride = 0;
  const Input* strided = nullptr;  // an argument read by its own strides
  double operator[](std::size_t i) const { return strided == nullptr ? data[i * stride] : strided->Strided(i); }
};

InputView ViewOf(const Input& input) { return {input.data, input.stride, input.extents.empty() ? nullptr : &input}; }

struct Inputs {
  std::vector<py::ssize_t> shape;
  std::vector<Input> args;
  std::size_t size = 0;
};

// The arguments as float64, broadcast against each other without a copy to
// the broadcast shape (an argument of another type is converted once, at
// its own size).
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
      // A view of the broadcast shape: the axes broadcast on have stride 0.
      py::array view = numpy.attr("broadcast_to")(a, in.shape);
      bool whole = true;  // strides of whole elements (a field of a record array need not have them)
      for (py::ssize_t d = 0; d < view.ndim(); ++d) whole = whole && view.strides(d) % py::ssize_t(sizeof(double)) == 0;
      if (!whole) view = numpy.attr("ascontiguousarray")(view);
      input.keep = view;
      input.stride = 1;
      if (whole)
        for (py::ssize_t d = 0; d < view.ndim(); ++d) {
          input.extents.push_back(static_cast<std::size_t>(view.shape(d)));
          input.steps.push_back(static_cast<std::ptrdiff_t>(view.strides(d) / py::ssize_t(sizeof(double))));
        }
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

// A run that always stands: for answers that read no flags.
struct NoRun {
  bool Stands() const { return true; }
};

// Answers each element of the broadcast `args` with `answer(run, x, y)`
// (the element's inputs, an array of `Value`, and its `Outputs` outputs,
// NaN at first), which returns its status and reason; each block
// is one run, made by `newRun()`, and a block whose run does not stand
// (InverseRun) is answered again, element by element, by `again(x, y)`.
// Returns the outputs, the statuses and the reasons' codes (REASON_TEXTS),
// a tuple of arrays.
template <std::size_t Outputs, typename Value, std::size_t Args, typename NewRun, typename Answer, typename Again>
py::tuple ElementwiseInRuns(const py::object (&args)[Args], unsigned threads, NewRun&& newRun, Answer&& answer,
                            Again&& again) {
  const Inputs in = Broadcast({std::begin(args), std::end(args)});
  std::vector<Doubles> out;
  out.reserve(Outputs);
  for (std::size_t k = 0; k < Outputs; ++k) out.emplace_back(in.shape);
  py::array_t<std::int8_t> status(in.shape);
  py::array_t<std::uint8_t> reason(in.shape);
  std::array<double*, Outputs> outs{};
  for (std::size_t k = 0; k < Outputs; ++k) outs[k] = out[k].mutable_data();
  std::array<InputView, Args> ins{};
  for (std::size_t k = 0; k < Args; ++k) ins[k] = ViewOf(in.args[k]);
  std::int8_t* const statuses = status.mutable_data();
  std::uint8_t* const reasons = reason.mutable_data();
  RunBlocks(in.size, threads, BlockElements, [&](std::size_t begin, std::size_t end) {
    const std::array<InputView, Args> view = ins;
    const std::array<double*, Outputs> outData = outs;
    std::int8_t* const st = statuses;
    std::uint8_t* const re = reasons;
    const auto pass = [&](auto&& solve) {
      std::array<Value, Args> x{};
      std::array<double, Outputs> y{};
      for (std::size_t i = begin; i < end; ++i) {
        bool finite = true;
        for (std::size_t k = 0; k < Args; ++k) {
          const double v = view[k][i];
          x[k] = v;
          finite = finite && std::isfinite(v);
        }
        y.fill(NaN);
        Said said = finite ? solve(x, y) : Said{InvalidInput, NotANumberReason};
        // A figure beyond float64 (a distance on a sphere of 1e308 m) overflows
        // where it is narrowed: a fault, never an infinity with its answer.
        if ((said.status == Ok || said.status == Warning) &&
            std::any_of(y.begin(), y.end(), [](double v) { return std::isinf(v); }))
          said = SaidOf(Outcome::Overflow);
        st[i] = said.status;
        re[i] = said.reason;
        const bool answered = said.status == Ok || said.status == Warning;  // a warning keeps its answer
        for (std::size_t k = 0; k < Outputs; ++k) outData[k][i] = answered ? y[k] : NaN;
      }
    };
    const auto run = newRun();
    pass([&](const auto& x, auto& y) { return answer(run, x, y); });
    if (!run.Stands()) pass(again);
  });
  py::list items;
  for (Doubles& a : out) items.append(a);
  items.append(status);
  items.append(reason);
  return py::tuple(items);
}

// Answers each element of the broadcast `args` with `answer(x, y)`, as
// ElementwiseInRuns does, the inputs in long double, in runs that always
// stand.
template <std::size_t Outputs, std::size_t Args, typename Answer>
py::tuple Elementwise(const py::object (&args)[Args], unsigned threads, Answer&& answer) {
  return ElementwiseInRuns<Outputs, long double>(
      args, threads, [] { return NoRun{}; }, [&](NoRun, const auto& x, auto& y) { return answer(x, y); }, answer);
}

py::tuple Inverse(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                  const std::string& method, const std::string& unit, bool windowFactors, const py::object& ellipsoid,
                  const py::object& sphereRadius, const py::object& jobs) {
  const InverseMethod m = Choice(InverseMethods, method, "method");
  const Unit u = Choice(Units, unit, "unit");
  const brenvik::EarthFigure figure = FigureOf(ellipsoid, sphereRadius, "inverse");
  const brenvik::InverseStyle style{windowFactors ? brenvik::UnitFactors::Window : brenvik::UnitFactors::Exact};
  // Each line's answer presented: `solve(lat1, lon1, lat2, lon2)` gives it
  // (an InverseAnswer or its InverseFigures).
  const auto present = [](const auto& x, auto& y, auto&& solve) -> Said {
    if (BadLatitude(x[0]) || BadLatitude(x[2])) return SaidOf(Outcome::LatitudeBeyond90);
    const auto r = solve(x[0], x[1], x[2], x[3]);
    y[0] = static_cast<double>(r.distance);
    if (r.hasBearings) {
      y[1] = static_cast<double>(r.initialBearingDeg);
      y[2] = static_cast<double>(r.finalBearingDeg);
      y[3] = static_cast<double>(r.reverseBearingDeg);
    }
    return SaidOf(brenvik::PoleOutcome(r.outcome, r.meetsPole));
  };
  return ElementwiseInRuns<4, double>(
      {lat1, lon1, lat2, lon2}, Jobs(jobs), [&] { return brenvik::InverseRun(m, u, style, figure); },
      [&](const brenvik::InverseRun& run, const auto& x, auto& y) {
        return present(x, y, [&](auto... line) { return run.Figures(line...); });
      },
      [&](const auto& x, auto& y) {
        return present(x, y, [&](auto... line) { return brenvik::SolveInverse(m, line..., u, style, figure); });
      });
}

// The longest distance that direct takes: a million kilometres, 25,000 times
// round the earth (brenvik-cli's limit too).
constexpr long double LongestDirectM = brenvik::CheckedRoutes.longestM;

struct DirectEnd {
  double lat = NaN, lon = NaN, finalBearing = NaN, backAzimuth = NaN;
  Said said;
};

// The point `distanceM` metres (negative: backwards, 0: the start) along the
// line that leaves (latDeg, lonDeg) with `bearingDeg`, by `mode`. The final
// bearing is the line's direction at the point, the way the line runs from
// the start (so, for a negative distance, towards the start), the back
// azimuth the opposite one, as pyproj's Geod.fwd gives them.
// Inlined in both of Direct's loops: a call would pass its long doubles
// through 80-bit memory.
[[gnu::always_inline]] inline DirectEnd DirectOne(NavMode mode, long double latDeg, long double lonDeg,
                                                  long double bearingDeg, long double distanceM,
                                                  const brenvik::EarthFigure& figure) {
  DirectEnd r;
  long double lat = latDeg, lon = lonDeg, finalDeg = bearingDeg;
  if (distanceM != 0.0L) {
    const brenvik::EarthEllipsoid& e = figure.ellipsoid ? *figure.ellipsoid : brenvik::ProgramEllipsoid;
    if (mode == NavMode::ExactGeodesic || mode == NavMode::ExactRhumb) {
      // Direct's loop keeps the flags for the whole block.
      const auto d = [](long double x) { return static_cast<double>(x); };
      const brenvik::ExactEnd end = mode == NavMode::ExactGeodesic
                                        ? brenvik::ExactEnd(brenvik::ExactGeodesicEndInRun(
                                              d(latDeg), d(lonDeg), d(bearingDeg), d(distanceM), e, false))
                                        : brenvik::ExactRhumbEndInRun(latDeg, lonDeg, bearingDeg, distanceM, e, false);
      // GeographicLib ends a rhumb line that would pass a pole at the pole,
      // where its longitude means nothing.
      if (mode == NavMode::ExactRhumb && !(std::fabs(end.latDeg) < 90.0L && std::isfinite(end.lonDeg))) {
        r.said = PoleSaid();
        return r;
      }
      lat = end.latDeg;
      lon = end.lonDeg;
      finalDeg = end.finalAzimuthDeg;
    } else if (mode == NavMode::RhumbLine) {
      const long double radiusM = figure.sphereRadiusM.value_or(brenvik::EarthRadiusKm * 1000.0L);
      const long double bearing = brenvik::ToRadians(bearingDeg);
      const long double phi1 = brenvik::ToRadians(latDeg);
      if (brenvik::RhumbMeetsAPole(phi1, bearing, distanceM, radiusM)) {
        r.said = PoleSaid();
        return r;
      }
      const auto [end, fault] = brenvik::CheckFpFaults(
          [&] { return brenvik::RhumbDestination(phi1, brenvik::ToRadians(lonDeg), bearing, distanceM, radiusM); });
      if (fault != brenvik::FpFault::None) {
        r.said = SaidOf(brenvik::OutcomeOf(fault));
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
        r.said = SaidOf(brenvik::OutcomeOf(fault));
        return r;
      }
      if (!end) {
        r.said = SaidOf(Outcome::NoConvergence);
        return r;
      }
      lat = brenvik::ToDegrees(end->lat2);
      lon = brenvik::ToDegrees(end->lon2);
      finalDeg = brenvik::ToDegrees(end->backAzimuth) + (backwards ? 0.0L : 180.0L);
    }
  }
  // No fault was raised on the way here: a result that is no number is no answer.
  if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(finalDeg)) {
    r.said = SaidOf(Outcome::NoAnswer);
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
  const brenvik::EarthFigure figure = FigureOf(ellipsoid, sphereRadius, "direct");
  const Inputs in = Broadcast({lat, lon, bearing, distance});
  std::vector<py::ssize_t> shape = in.shape;
  const auto points = static_cast<std::size_t>(steps > 0 ? steps + 1 : 1);
  if (steps > 0) shape.push_back(static_cast<py::ssize_t>(points));
  Doubles outLat(shape), outLon(shape), outFinal(shape), outBack(shape);
  py::array_t<std::int8_t> status(shape);
  py::array_t<std::uint8_t> reason(shape);
  double* const lats = outLat.mutable_data();
  double* const lons = outLon.mutable_data();
  double* const finals = outFinal.mutable_data();
  double* const backs = outBack.mutable_data();
  std::int8_t* const statuses = status.mutable_data();
  std::uint8_t* const reasons = reason.mutable_data();
  const InputView latIn = ViewOf(in.args[0]), lonIn = ViewOf(in.args[1]), courseIn = ViewOf(in.args[2]),
                  runIn = ViewOf(in.args[3]);
  const std::size_t block = std::max<std::size_t>(1, BlockElements / points);
  RunBlocks(in.size, threads, block, [&](std::size_t begin, std::size_t end) {
    // The block's own copies (see InputView).
    const InputView a = latIn, b = lonIn, c = courseIn, d = runIn;
    double *const la = lats, *const lo = lons, *const fi = finals, *const ba = backs;
    std::int8_t* const st = statuses;
    std::uint8_t* const re = reasons;
    const long double toMetres = unitM;
    const std::size_t count = points;
    const long stepCount = steps;
    // The exact references leave the flags as they found them: kept once
    // for the block rather than once for each of its lines.
    std::optional<brenvik::KeepFpFlags> keep;
    if (mode == NavMode::ExactGeodesic || mode == NavMode::ExactRhumb) keep.emplace();
    const auto put = [&](std::size_t at, const Said& said, const DirectEnd& e) {
      st[at] = said.status;
      re[at] = said.reason;
      const bool answered = said.status == Ok;
      la[at] = answered ? e.lat : NaN;
      lo[at] = answered ? e.lon : NaN;
      fi[at] = answered ? e.finalBearing : NaN;
      ba[at] = answered ? e.backAzimuth : NaN;
    };
    // Why an element is refused before it is computed, if it is.
    const auto refusal = [](double latDeg, double lonDeg, double course, double run,
                            long double metres) -> std::optional<Said> {
      if (!std::isfinite(latDeg) || !std::isfinite(lonDeg) || !std::isfinite(course) || !std::isfinite(run))
        return Said{InvalidInput, NotANumberReason};
      if (!(std::fabs(metres) <= LongestDirectM))
        return Said{InvalidInput, TheReasons.outcome[static_cast<int>(Outcome::RouteTooLong)]};
      if (BadLatitude(latDeg)) return SaidOf(Outcome::LatitudeBeyond90);
      return std::nullopt;
    };
    if (count == 1) {
      // One point a line: nothing in long double outlives the line's
      // geodesic, which would cost its every such figure a round trip
      // through 80-bit memory.
      for (std::size_t i = begin; i < end; ++i) {
        const double latDeg = a[i], lonDeg = b[i], course = c[i], run = d[i];
        const long double metres = static_cast<long double>(run) * toMetres;
        const std::optional<Said> refused = refusal(latDeg, lonDeg, course, run, metres);
        if (refused) {
          put(i, *refused, DirectEnd{});
          continue;
        }
        const DirectEnd e = DirectOne(mode, latDeg, lonDeg, brenvik::BearingDeg(course), metres, figure);
        put(i, e.said, e);
      }
      return;
    }
    for (std::size_t i = begin; i < end; ++i) {
      const double latDeg = a[i], lonDeg = b[i], course = c[i], run = d[i];
      const long double metres = static_cast<long double>(run) * toMetres;
      const std::optional<Said> refused = refusal(latDeg, lonDeg, course, run, metres);
      const long double bearingDeg = std::isfinite(course) ? brenvik::BearingDeg(course) : 0.0L;
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = i * count + k;
        const long double along =
            stepCount > 0 ? metres * static_cast<long double>(k) / static_cast<long double>(stepCount) : metres;
        const DirectEnd e = refused ? DirectEnd{} : DirectOne(mode, latDeg, lonDeg, bearingDeg, along, figure);
        put(at, refused ? *refused : e.said, e);
      }
    }
  });
  return py::make_tuple(outLat, outLon, outFinal, outBack, status, reason);
}

// An element of parse's texts: the UTF-8 of a str, or why it has none.
struct Text {
  std::optional<std::string> utf8;
  brenvik::FieldReason none = brenvik::FieldReason::None;  // NotText, or NotUtf8 for a str that has no UTF-8
};

// The texts of a str, a list or tuple, or an array, in order: the UTF-8 of
// each str (the str's own cached UTF-8), nothing for anything else (None,
// NaN, what read_csv gives for an empty cell) and for a str that has no
// UTF-8 (a lone surrogate).
std::vector<Text> Texts(const py::object& texts, std::vector<py::ssize_t>& shape) {
  const auto utf8 = [](py::handle item) -> Text {
    if (!PyUnicode_Check(item.ptr())) return {std::nullopt, brenvik::FieldReason::NotText};
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
    if (text == nullptr) {
      PyErr_Clear();
      return {std::nullopt, brenvik::FieldReason::NotUtf8};
    }
    return {std::string(text, static_cast<std::size_t>(size))};
  };
  if (py::isinstance<py::str>(texts)) return {utf8(texts)};
  std::vector<Text> out;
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
  // Without an axis every text that reads stands, doubtful or not: any
  // angle reads as a bearing does leniently, the kind deciding only what is
  // doubtful. With one, a doubtful text is refused, as brenvik-cli refuses it.
  brenvik::FieldKind kind = brenvik::FieldKind::Bearing;
  brenvik::NumberReading reading = brenvik::NumberReading::Window;
  if (!axisName.is_none()) {
    kind = Choice<brenvik::FieldKind>({{"lat", brenvik::FieldKind::Latitude},
                                       {"lon", brenvik::FieldKind::Longitude},
                                       {"bearing", brenvik::FieldKind::Bearing}},
                                      axisName.cast<std::string>(), "axis");
    reading = brenvik::NumberReading::Strict;
  }
  const unsigned threads = Jobs(jobs);
  std::vector<py::ssize_t> shape;
  const std::vector<Text> in = Texts(texts, shape);
  Doubles degrees(shape);
  py::array_t<std::int8_t> status(shape);
  py::array_t<std::uint8_t> reason(shape);
  double* deg = degrees.mutable_data();
  std::int8_t* st = status.mutable_data();
  std::uint8_t* re = reason.mutable_data();
  RunBlocks(in.size(), threads, BlockElements, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      deg[i] = NaN;
      const auto said = [&](Said s) {
        st[i] = s.status;
        re[i] = s.reason;
      };
      if (!in[i].utf8) {
        said({InvalidInput, TheReasons.field[static_cast<int>(in[i].none)]});
        continue;
      }
      // Most texts of a column are plain decimals: their value, without the
      // full reader's work, when it stands as ReadField would read it.
      if (const std::optional<long double> plain = brenvik::ReadPlainField(*in[i].utf8, kind, reading)) {
        deg[i] = static_cast<double>(*plain);
        said(SaidOf(Outcome::Ok));
        continue;
      }
      const brenvik::FieldRead read = brenvik::ReadField(*in[i].utf8, kind, '.', reading);
      // "1e400" reads in long double, and would be an infinity in float64.
      if (read.outcome != brenvik::Outcome::Ok || (read.value && !(std::fabs(*read.value) <= DBL_MAX))) {
        said(SaidOf(read.outcome != brenvik::Outcome::Ok ? read.outcome : Outcome::Overflow));
        continue;
      }
      if (!read.ok) {
        const bool beyond = read.value && kind == brenvik::FieldKind::Latitude && std::fabs(*read.value) > 90.0L;
        said({beyond ? LatitudeBeyond90 : InvalidInput, TheReasons.field[static_cast<int>(read.reason)]});
        continue;
      }
      deg[i] = static_cast<double>(*read.value);
      said(SaidOf(Outcome::Ok));
    }
  });
  if (py::isinstance<py::str>(texts))
    return py::make_tuple(degrees.attr("item")(0), status.attr("item")(0), reason.attr("item")(0));
  return py::make_tuple(degrees, status, reason);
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

// A navigation answer's status and reason: its failure's, else its note's
// (answered, with a warning), else "ok".
Said SaidOf(Outcome failure, brenvik::NavNote note) {
  if (failure != Outcome::Ok) return SaidOf(failure);
  if (note != brenvik::NavNote::None) return {Warning, TheReasons.note[static_cast<int>(note)]};
  return {};
}

const std::vector<std::pair<std::string_view, std::pair<brenvik::Earth, brenvik::Track>>> NavMethods = {
    {"exact", {brenvik::Earth::Ellipsoid, brenvik::Track::GreatCircle}},
    {"sphere", {brenvik::Earth::Sphere, brenvik::Track::GreatCircle}},
    {"rhumb", {brenvik::Earth::Ellipsoid, brenvik::Track::Rhumb}}};

py::tuple Midpoint(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                   const py::object& fraction, const std::string& method, const py::object& ellipsoid,
                   const py::object& sphereRadius, const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const NavFigure figure = NavFigureOf(earth, ellipsoid, sphereRadius, "midpoint");
  return Elementwise<
      3>({lat1, lon1, lat2, lon2, fraction}, Jobs(jobs), [&, earth = earth, track = track](const auto& x, auto& y) {
    const brenvik::PointOnLine p = brenvik::PointAtFraction(earth, track, {x[0], x[1]}, {x[2], x[3]}, x[4],
                                                            figure.ellipsoid, figure.sphereRadiusM);
    y = {static_cast<double>(p.point.latDeg), static_cast<double>(p.point.lonDeg), static_cast<double>(p.bearingDeg)};
    return SaidOf(p.failure, p.note);
  });
}

py::tuple CrossTrack(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                     const py::object& lat, const py::object& lon, const std::string& method, const std::string& unit,
                     const py::object& ellipsoid, const py::object& sphereRadius, const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const brenvik::EarthFigure figure = CheckedNavFigure(earth, ellipsoid, sphereRadius, "cross_track");
  if (track == brenvik::Track::Rhumb) throw py::value_error("cross_track: method \"exact\" or \"sphere\"");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise<4>({lat1, lon1, lat2, lon2, lat, lon}, Jobs(jobs), [&, earth = earth](const auto& x, auto& y) {
    const brenvik::OffTrack t = brenvik::OffTrackOf(earth, {x[0], x[1]}, {x[2], x[3]}, {x[4], x[5]}, figure);
    y = {static_cast<double>(t.crossTrackM / unitM), static_cast<double>(t.alongTrackM / unitM),
         static_cast<double>(t.closest.latDeg), static_cast<double>(t.closest.lonDeg)};
    return SaidOf(t.failure, t.note);
  });
}

py::tuple Intersect(const py::object& lat1, const py::object& lon1, const py::object& bearing1, const py::object& lat2,
                    const py::object& lon2, const py::object& bearing2, const std::string& method,
                    const std::string& unit, bool segments, const py::object& ellipsoid, const py::object& sphereRadius,
                    const py::object& jobs) {
  if (segments)
    throw py::value_error(
        "intersect with segments=True takes the segments' ends: lat1, lon1, lat2, lon2, lat3, "
        "lon3, lat4, lon4");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const NavFigure figure = NavFigureOf(earth, ellipsoid, sphereRadius, "intersect");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise<4>(
      {lat1, lon1, bearing1, lat2, lon2, bearing2}, Jobs(jobs),
      [&, earth = earth, track = track](const auto& x, auto& y) {
        const brenvik::Crossing c = brenvik::CrossingOf(earth, track, {x[0], x[1]}, x[2], {x[3], x[4]}, x[5],
                                                        figure.ellipsoid, figure.sphereRadiusM);
        y = {static_cast<double>(c.point.latDeg), static_cast<double>(c.point.lonDeg),
             static_cast<double>(c.distanceFromAM / unitM), static_cast<double>(c.distanceFromBM / unitM)};
        return SaidOf(c.failure, c.note);
      });
}

py::tuple IntersectSegments(const py::object& lat1, const py::object& lon1, const py::object& lat2,
                            const py::object& lon2, const py::object& lat3, const py::object& lon3,
                            const py::object& lat4, const py::object& lon4, bool segments, const std::string& method,
                            const std::string& unit, const py::object& ellipsoid, const py::object& sphereRadius,
                            const py::object& jobs) {
  if (!segments)
    throw py::value_error(
        "intersect of eight arguments is of two segments: pass segments=True (two courses are "
        "lat1, lon1, bearing1, lat2, lon2, bearing2)");
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const NavFigure figure = NavFigureOf(earth, ellipsoid, sphereRadius, "intersect");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise<4>(
      {lat1, lon1, lat2, lon2, lat3, lon3, lat4, lon4}, Jobs(jobs),
      [&, earth = earth, track = track](const auto& x, auto& y) {
        const brenvik::Crossing c = brenvik::SegmentsCrossing(earth, track, {x[0], x[1]}, {x[2], x[3]}, {x[4], x[5]},
                                                              {x[6], x[7]}, figure.ellipsoid, figure.sphereRadiusM);
        y = {static_cast<double>(c.point.latDeg), static_cast<double>(c.point.lonDeg),
             static_cast<double>(c.distanceFromAM / unitM), static_cast<double>(c.distanceFromBM / unitM)};
        return SaidOf(c.failure);
      });
}

py::tuple VertexOfLine(const py::object& lat1, const py::object& lon1, const py::object& lat2, const py::object& lon2,
                       const std::string& method, const std::string& unit, const py::object& ellipsoid,
                       const py::object& sphereRadius, const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const NavFigure figure = NavFigureOf(earth, ellipsoid, sphereRadius, "vertex");
  if (track == brenvik::Track::Rhumb) throw py::value_error("vertex: method \"exact\" or \"sphere\"");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  return Elementwise<3>({lat1, lon1, lat2, lon2}, Jobs(jobs), [&, earth = earth](const auto& x, auto& y) {
    const brenvik::Vertex v =
        brenvik::VertexOf(earth, {x[0], x[1]}, {x[2], x[3]}, figure.ellipsoid, figure.sphereRadiusM);
    y = {static_cast<double>(v.northern.latDeg), static_cast<double>(v.northern.lonDeg),
         static_cast<double>(v.northernFromAM / unitM)};
    return SaidOf(v.failure);
  });
}

// The rings of `ids`, `lat` and `lon` (1-d, of one length): each run of one id
// is a ring, as brenvik-cli's area reads its records. One answer a ring.
py::object Area(const py::object& ids, const py::object& lat, const py::object& lon, const std::string& method,
                const std::string& unit, const py::object& ellipsoid, const py::object& sphereRadius,
                const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const NavFigure figure = NavFigureOf(earth, ellipsoid, sphereRadius, "area");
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
  py::array_t<std::uint8_t> reason(static_cast<py::ssize_t>(rings));
  std::uint8_t* re = reason.mutable_data();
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
      const brenvik::RingArea a =
          finite ? brenvik::AreaOf(earth, track, ring, figure.ellipsoid, figure.sphereRadiusM) : brenvik::RingArea{};
      const Said said = finite ? SaidOf(a.failure, a.note) : Said{InvalidInput, NotANumberReason};
      st[k] = said.status;
      re[k] = said.reason;
      if (said.status != Ok && said.status != Warning) continue;
      ar[k] = static_cast<double>(a.areaM2);
      pe[k] = static_cast<double>(a.perimeterM / unitM);
      // An area beyond float64 overflows where it is narrowed; on an
      // ellipsoid of 1e300 m the polygon's area is no number, and no fault.
      if (!std::isfinite(ar[k]) || !std::isfinite(pe[k])) {
        const Said none = SaidOf(std::isnan(ar[k]) || std::isnan(pe[k]) ? Outcome::NoAnswer : Outcome::Overflow);
        st[k] = none.status;
        re[k] = none.reason;
        ar[k] = pe[k] = NaN;
      }
    }
  });
  py::list firsts;
  for (std::size_t k = 0; k < rings; ++k) firsts.append(id[py::int_(starts[k])]);
  return py::make_tuple(numpy.attr("array")(firsts, id.attr("dtype")), area, perimeter, vertices, status, reason);
}

py::tuple Approach(const py::object& lat1, const py::object& lon1, const py::object& course1, const py::object& speed1,
                   const py::object& lat2, const py::object& lon2, const py::object& course2, const py::object& speed2,
                   const std::string& method, const std::string& unit, const std::string& speedUnit,
                   const py::object& ellipsoid, const py::object& sphereRadius, const py::object& jobs) {
  const auto [earth, track] = Choice(NavMethods, method, "method");
  const NavFigure figure = NavFigureOf(earth, ellipsoid, sphereRadius, "closest_approach");
  const long double unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  const long double perSecond = brenvik::MetresPerSecond(Choice(SpeedUnitChoices(), speedUnit, "speed unit"));
  return Elementwise<7>({lat1, lon1, course1, speed1, lat2, lon2, course2, speed2}, Jobs(jobs),
                        [&, earth = earth, track = track](const auto& x, auto& y) {
                          const brenvik::Approach a =
                              brenvik::ClosestApproach(earth, track, {{x[0], x[1]}, x[2], x[3] * perSecond},
                                                       {{x[4], x[5]}, x[6], x[7] * perSecond}, 72.0L * 3600.0L,
                                                       figure.ellipsoid, figure.sphereRadiusM);
                          y = {static_cast<double>(a.timeS / 3600.0L),
                               static_cast<double>(a.distanceM / unitM),
                               static_cast<double>(a.first.latDeg),
                               static_cast<double>(a.first.lonDeg),
                               static_cast<double>(a.second.latDeg),
                               static_cast<double>(a.second.lonDeg),
                               a.hasBearing ? static_cast<double>(a.bearingDeg) : NaN};
                          return SaidOf(a.failure, a.note);
                        });
}

// The signed area (anticlockwise positive) and perimeter (metres) of one
// ring of geodesic or rhumb-line edges on the ellipsoid, as pyproj's
// Geod.polygon_area_perimeter gives them.
py::tuple PolygonArea(const py::object& lat, const py::object& lon, bool rhumb, const py::object& ellipsoid) {
  const brenvik::EarthFigure figure = FigureOf(ellipsoid, py::none(), "polygon_area_perimeter");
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
  const Status status = StatusOf(leg.failure);
  return status == Ok && leg.note != brenvik::PassageNote::None ? Warning : status;
}

// A passage's options as Python gives them, and the metres of its unit of distance.
struct PassageRequest {
  brenvik::PassageOptions options;
  long double unitM = 1.0L;
};

// Reads the options of a passage (PlanLegs's arguments of the same names);
// raises ValueError for a word it does not know, for both splits at once,
// for a departure without a speed and for options that cannot be planned
// with (with the core's reason).
PassageRequest PassageRequestOf(const std::string& method, const std::optional<double>& limitLatDeg,
                                const std::optional<double>& splitLongitudeDeg,
                                const std::optional<double>& splitDistance, const std::optional<double>& speed,
                                const std::string& speedUnit, const std::optional<long long>& departS,
                                const std::string& unit) {
  PassageRequest request;
  brenvik::PassageOptions& options = request.options;
  std::vector<std::pair<std::string_view, brenvik::PassageMethod>> methods;
  for (const brenvik::PassageMethod pm : PassageMethods) methods.emplace_back(brenvik::PassageMethodWord(pm), pm);
  options.method = Choice(methods, method, "method");
  request.unitM = brenvik::MetresPerUnit(Choice(Units, unit, "unit"));
  if (limitLatDeg) options.limitLatDeg = *limitLatDeg;
  if (splitLongitudeDeg && splitDistance) throw py::value_error("give split_longitude or split_distance, not both");
  if (splitLongitudeDeg) options.split = {brenvik::SplitKind::Meridians, *splitLongitudeDeg, 0.0L};
  if (splitDistance)
    options.split = {brenvik::SplitKind::Distance, 0.0L, static_cast<long double>(*splitDistance) * request.unitM};
  if (speed) {
    options.speedMps = static_cast<long double>(*speed) *
                       brenvik::MetresPerSecond(Choice(SpeedUnitChoices(), speedUnit, "speed unit"));
  }
  if (departS) {
    if (!speed) throw py::value_error("depart needs a speed");
    options.departUtc = std::chrono::sys_seconds{std::chrono::seconds{*departS}};
  }
  if (const brenvik::Outcome f = brenvik::CheckPassageOptions(options); f != brenvik::Outcome::Ok)
    throw py::value_error(std::string(brenvik::OutcomeText(f)));
  return request;
}

// Returns the waypoints of lat and lon (1-d, one length) and names (none,
// or one each; a name may be empty); raises ValueError for other shapes.
std::vector<brenvik::Waypoint> PassageWaypointsOf(const py::object& lat, const py::object& lon,
                                                  const std::vector<std::string>& names) {
  const Inputs points = Broadcast({lat, lon});
  if (points.shape.size() != 1 || (!names.empty() && names.size() != points.size))
    throw py::value_error("lat, lon and names are 1-d sequences of one length");
  std::vector<brenvik::Waypoint> waypoints(points.size);
  for (std::size_t i = 0; i < points.size; ++i)
    waypoints[i] = {names.empty() ? std::string() : names[i], points.args[0][i], points.args[1][i]};
  return waypoints;
}

// Plans the passage through `waypoints` without the interpreter lock;
// raises KeyboardInterrupt (error_already_set) when Ctrl-C is pressed.
brenvik::Passage PlanWithoutLock(const brenvik::PassageOptions& options,
                                 const std::vector<brenvik::Waypoint>& waypoints) {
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
  return passage;
}

// Returns the legs of `passage` as a dict of columns (distances in units
// of `unitM` metres, times of arrival in seconds since 1970 UTC or NaT);
// a leg that failed has NaN figures and no track.
py::dict LegColumnsOf(const brenvik::Passage& passage, const brenvik::PassageOptions& options, long double unitM) {
  const auto n = static_cast<py::ssize_t>(passage.legs.size());
  Doubles lat1(n), lon1(n), lat2(n), lon2(n), distance(n), initial(n), final(n), hours(n);
  py::array_t<std::int64_t> eta(n), course(n), part(n);
  py::array_t<std::int8_t> status(n);
  py::list from, to, track, reason;
  constexpr std::int64_t NotATime = std::numeric_limits<std::int64_t>::min();  // numpy's NaT
  for (py::ssize_t i = 0; i < n; ++i) {
    const brenvik::PassageLeg& leg = passage.legs[static_cast<std::size_t>(i)];
    const bool answered = leg.failure == brenvik::Outcome::Ok;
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
  return legs;
}

// Returns a passage's totals as a dict (distances in units of `unitM`
// metres, hours None without a speed).
py::dict TotalsOf(const brenvik::PassageTotals& t, long double unitM) {
  py::dict totals;
  totals["legs"] = t.legs;
  totals["failed_legs"] = t.failedLegs;
  totals["distance"] = static_cast<double>(t.distanceM / unitM);
  totals["hours"] = t.durationS ? py::object(py::float_(static_cast<double>(*t.durationS / 3600.0L))) : py::none();
  totals["great_circle"] = static_cast<double>(t.greatCircleM / unitM);
  totals["rhumb_line"] = static_cast<double>(t.rhumbM / unitM);
  return totals;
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
  const PassageRequest request =
      PassageRequestOf(method, limitLatDeg, splitLongitudeDeg, splitDistance, speed, speedUnit, departS, unit);
  const brenvik::Passage passage = PlanWithoutLock(request.options, PassageWaypointsOf(lat, lon, names));
  py::dict legs = LegColumnsOf(passage, request.options, request.unitM);
  legs["totals"] = TotalsOf(passage.totals, request.unitM);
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
  // The core's reasons, for the documentation and brenvik.reason: every
  // outcome that is no plain answer, by its word, with the status it gives
  // (OUTCOMES), and every note of an answer given with a warning.
  py::dict reasons;
  py::list outcomes;
  for (const brenvik::OutcomeInfo& info : brenvik::Outcomes) {
    if (info.kind == brenvik::OutcomeKind::Answered) continue;
    reasons[py::str(std::string(info.word))] = std::string(info.text);
    outcomes.append(py::make_tuple(std::string(info.word), static_cast<int>(StatusOf(info.outcome))));
  }
  for (const brenvik::NavNoteInfo& info : brenvik::NavNotes)
    if (info.note != brenvik::NavNote::None) reasons[py::str(std::string(info.word))] = std::string(info.text);
  for (const brenvik::FieldReasonInfo& info : brenvik::FieldReasons)
    if (info.reason != brenvik::FieldReason::None) reasons[py::str(std::string(info.word))] = std::string(info.text);
  m.attr("REASONS") = reasons;
  py::list reasonTexts;
  for (const std::string& text : TheReasons.texts) reasonTexts.append(text);
  m.attr("REASON_TEXTS") = py::tuple(reasonTexts);
  m.attr("OUTCOMES") = py::tuple(outcomes);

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
