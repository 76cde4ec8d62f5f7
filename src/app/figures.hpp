// How the window's added tabs write figures: lengths in the first tab's
// unit, numbers with the window's decimal separator, times as navigators
// read them, positions in degrees, minutes and seconds.
#pragma once

#include <QString>
#include <QStringList>

#include <cmath>
#include <string_view>

#include "angles/deg_min_sec.hpp"
#include "angles/fixed_text.hpp"
#include "geodesy/spot.hpp"
#include "geodesy/units.hpp"

namespace brenvik {

// Returns the UTF-8 text of the core as a QString.
inline QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct Figures {
  Unit unit;
  char separator;

  QString Fixed(long double value, int decimals) const {
    return QString::fromStdString(FormatFixedNoMinusZero(value, decimals, separator));
  }
  QString Length(long double metres) const { return Fixed(metres / MetresPerUnit(unit), 3); }
  QString Area(long double squareMetres) const {
    const long double unitM = MetresPerUnit(unit);
    return Fixed(squareMetres / unitM / unitM, 3);
  }
  // A bearing or course: "53.327°", never "360.000°".
  QString Bearing(long double deg) const {
    return QString::fromStdString(FormatBearing(deg, 3, separator)) + QStringLiteral("\u00B0");
  }
  QString Hours(long double seconds) const { return Fixed(seconds / 3600.0L, 3); }
  // As navigators read a time: "0:51", "27:05"; none for a time no clock
  // shows (a speed of a hair's breadth an hour).
  static QString HoursMinutes(long double seconds) {
    const long double minutes = std::round(seconds / 60.0L);
    if (!(minutes < 1e15L)) return {};
    const auto whole = static_cast<long long>(minutes);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
  }
  // Degrees, minutes and whole seconds of each, and both in decimal degrees.
  QStringList Position(Spot p) const {
    return {Utf8(FormatDegMinSecText(p.latDeg, 0, 'N', 'S')), Utf8(FormatDegMinSecText(p.lonDeg, 0, 'E', 'W')),
            Decimal(p)};
  }
  QString Decimal(Spot p) const { return Fixed(p.latDeg, 6) + QStringLiteral(", ") + Fixed(p.lonDeg, 6); }
  // To the hundredth of a second: whole seconds would show 59.6 as "60".
  static QString Latitude(long double deg) { return Utf8(FormatDegMinSecText(deg, 2, 'N', 'S')); }
  static QString Longitude(long double deg) { return Utf8(FormatDegMinSecText(deg, 2, 'E', 'W')); }
};

}  // namespace brenvik
