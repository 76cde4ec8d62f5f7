/*
 * Turns the user's text or a pair of figures into an EarthEllipsoid and decides which figures are
 * acceptable. ReadEllipsoid tries the text as a name first, folded to the table's spelling, and
 * only then as an "a,f" pair whose halves go through Number and UsableEllipsoid before EllipsoidOf
 * derives the minor axis. Failures come back as an empty optional or false, with the reason
 * written only if the caller passed an error string.
 */
#include "geodesy/ellipsoids.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace brenvik {
namespace {

std::string Folded(std::string_view text) {
  std::string out;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // signed char holds for non-ASCII bytes.
  for (const char c : text)
    if (c != '-' && c != '_' && c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<long double> Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  const std::string s(text);
  char* end = nullptr;
  const long double value = std::strtold(s.c_str(), &end);
  // The whole string must be consumed, so "6378137m" is refused; the finiteness test refuses
  // "nan", "inf" and values that overflow.
  if (end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

// Checks nothing itself: untrusted figures must pass UsableEllipsoid first, as ReadEllipsoid does.
EarthEllipsoid EllipsoidOf(long double majorAxisM, long double flattening) {
  return {majorAxisM, flattening, majorAxisM * (1.0L - flattening)};
}

const std::vector<NamedEllipsoid>& NamedEllipsoids() {
  // Built once, on the first call, so references into it stay valid. The order matters:
  // ReadEllipsoid finds International 1924 by its index, 4.
  static const std::vector<NamedEllipsoid> named = {
      {"brenvik", ProgramEllipsoid},
      {"wgs84", EllipsoidOf(6378137.0L, 1.0L / 298.257223563L)},
      {"grs80", EllipsoidOf(6378137.0L, 1.0L / 298.257222101L)},
      {"clarke1866", EllipsoidOf(6378206.4L, (6378206.4L - 6356583.8L) / 6378206.4L)},
      {"intl1924", EllipsoidOf(6378388.0L, 1.0L / 297.0L)},
      {"bessel1841", EllipsoidOf(6377397.155L, 1.0L / 299.1528128L)},
      {"airy1830", EllipsoidOf(6377563.396L, 1.0L / 299.3249646L)},
  };
  return named;
}

bool UsableEllipsoid(long double majorAxisM, long double flattening, std::string* error) {
  const char* why = nullptr;
  // Both tests are written as negated acceptances so that NaN, which fails every comparison, is
  // refused too.
  if (!(std::isfinite(majorAxisM) && majorAxisM > 0.0L))
    why = "the semi-major axis must be a number of metres above 0";
  else if (!(flattening >= 0.0L && flattening < 1.0L))
    why = "the flattening must be at least 0 and below 1 (prolate ellipsoids are not taken)";
  if (why != nullptr && error != nullptr) *error = why;
  return why == nullptr;
}

bool UsableSphereRadius(long double radiusM) { return std::isfinite(radiusM) && radiusM > 0.0L; }

std::optional<EarthEllipsoid> ReadEllipsoid(std::string_view text, std::string* error) {
  const std::string folded = Folded(text);
  if (folded == "international1924" || folded == "international") return NamedEllipsoids()[4].ellipsoid;
  for (const NamedEllipsoid& e : NamedEllipsoids())
    if (folded == e.name) return e.ellipsoid;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    if (error != nullptr) {
      *error = "unknown ellipsoid \"" + std::string(text) + "\"; choose one of";
      for (const NamedEllipsoid& e : NamedEllipsoids()) *error += std::string(" ") + e.name;
      *error += ", or give a,f";
    }
    return std::nullopt;
  }
  // For "6378388,1/297" the comma is at 7, a is 6378388 and f is 1/297, which gives b of about
  // 6356911.946 m.
  const auto a = Number(text.substr(0, comma));
  std::string_view flattening = text.substr(comma + 1);
  while (!flattening.empty() && flattening.front() == ' ') flattening.remove_prefix(1);
  std::optional<long double> f;
  if (flattening.starts_with("1/")) {
    // A reciprocal of 1 or less leaves f empty, which avoids dividing by zero and ends in the
    // two-numbers message below.
    if (const auto rf = Number(flattening.substr(2)); rf && *rf > 1.0L) f = 1.0L / *rf;
  } else {
    f = Number(flattening);
  }
  if (!a || !f) {
    if (error != nullptr) *error = "an ellipsoid a,f is two numbers: metres, and the flattening or 1/rf";
    return std::nullopt;
  }
  if (!UsableEllipsoid(*a, *f, error)) return std::nullopt;
  return EllipsoidOf(*a, *f);
}

}  // namespace brenvik
