/*
 * Answers a fixed list of navigation questions, each in a group box with its inputs, a line on how
 * they were read and a table with a row per method. Designs describes the questions as data and
 * AddSection turns a description into widgets. An edit or a call of Show leads to Refresh, which
 * takes each section through the same steps: Read the inputs, make the Rows, let the answer
 * function fill them, then Fit the table. Numbers pass by position, so a design's inputs, its
 * answer function and its columns must agree in order.
 */
#include "app/navigation_tab.hpp"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "angles/deg_min_sec.hpp"
#include "angles/field_reading.hpp"
#include "angles/fixed_text.hpp"
#include "app/cp1252.hpp"
#include "app/elided_label.hpp"
#include "app/figures.hpp"
#include "app/shell.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/route.hpp"
#include "geodesy/units.hpp"

namespace brenvik {
namespace {

// A box holds a latitude, a longitude, a bearing or a plain number (any sign).
using Kind = FieldKind;

// The label also names the input in the reading line and in error messages. The first text of a
// plain number is written with a point, which AddSection changes to the current decimal separator.
struct InputBox {
  const char* label;
  const char* objectName;
  const char* text;  // at first
  Kind kind;
};

// The object name is repeated as the accessible description, so it can be read through the
// accessibility interface too.
void Name(QWidget* widget, const QString& objectName, const QString& accessibleName) {
  widget->setObjectName(objectName);
  widget->setAccessibleName(accessibleName);
  widget->setAccessibleDescription(objectName);
}

// The rows of every table: the sphere's great circle, the ellipsoid's
// geodesic and (where the question has one) its rhumb line.
struct Method {
  const char* name;
  Earth earth;
  Track track;
};
// The order matters: a section with n methods uses the first n entries, and the index is also the
// table row. The rhumb line stands last so that a section of two methods leaves it out.
constexpr Method Methods[] = {{"Great circle (sphere)", Earth::Sphere, Track::GreatCircle},
                              {"Geodesic (ellipsoid)", Earth::Ellipsoid, Track::GreatCircle},
                              {"Rhumb line (ellipsoid)", Earth::Ellipsoid, Track::Rhumb}};

// The header of a table's last column when it holds the answers' notes.
constexpr QLatin1StringView NoteHeader("Note");

// A table of answers as wide as its columns where the tab has room, and
// narrower where it has not: its notes (the last column, "Note") then wrap
// in the room the figures leave, and where even that is too little it
// scrolls sideways on its own (with its scroll bar under its rows). So no
// table makes the tab wider than the window, which cut the tab's note, its
// reading lines and its inputs at the window's edge at 120 and 144 dpi, and
// a note is read whole ("the shortest way is not un" at 96 dpi).
class AnswerTable : public QTableWidget {
 public:
  AnswerTable(int columns, QWidget* parent) : QTableWidget(0, columns, parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No vertical bar is needed because Arrange fixes the height to hold all the rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  // Takes the size of the columns and rows as they now are.
  void Fit() {
    // Wrapping goes off before the columns are measured, so that each width is that of the text on
    // one line. Call this after the headers and cells are filled, since both count in the widths.
    setWordWrap(false);
    resizeColumnsToContents();
    const int last = columnCount() - 1;
    // A last column with another header holds figures, and those are never wrapped; the table
    // scrolls instead.
    notes_ = last > 0 && horizontalHeaderItem(last) != nullptr && horizontalHeaderItem(last)->text() == NoteHeader;
    noteWidth_ = columnWidth(last);
    // The frame counts on both sides: with a frame of 1 and columns of 150, 100 and 90 pixels the
    // whole width is 342. The row header is hidden by AddSection and so is not added.
    wholeWidth_ = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c) wholeWidth_ += columnWidth(c);
    // This can shrink the table and so call Arrange through resizeEvent, which is why both widths
    // are stored first.
    setMaximumWidth(wholeWidth_);
    Arrange();
    updateGeometry();
  }

  QSize sizeHint() const override { return {wholeWidth_, height()}; }
  QSize minimumSizeHint() const override {
    // The first column (the method's name) and a little of the next.
    const int least = std::min(wholeWidth_, 2 * frameWidth() + columnWidth(0) + 4 * fontMetrics().averageCharWidth());
    return {least, height()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTableWidget::resizeEvent(event);
    // Arrange changes the height itself, which brings another resize event; reacting to the width
    // alone keeps the two from calling each other in turn.
    if (event->size().width() != event->oldSize().width()) Arrange();
  }

 private:
  // Wraps the notes in the room the width leaves them, or lets the table
  // scroll, and takes the height of its rows (and of its scroll bar).
  void Arrange() {
    const int last = columnCount() - 1;
    // The width left for the notes after the frame and the other columns. A table 400 wide, of
    // whole width 520 with notes of 200, leaves 400 - 320 = 80. With characters of 6 pixels the
    // least room is 72, so the notes wrap; at a width of 380 the room is 60 and the table scrolls
    // instead.
    const int room = width() - (wholeWidth_ - noteWidth_);
    const bool wrap = notes_ && width() < wholeWidth_ && room >= 12 * fontMetrics().averageCharWidth();
    if (wrap != wordWrap() || (wrap && columnWidth(last) != room) || (!wrap && columnWidth(last) != noteWidth_)) {
      setWordWrap(wrap);
      // The column takes its width before the rows are measured, because the number of lines in a
      // wrapped note depends on it.
      setColumnWidth(last, wrap ? room : noteWidth_);
      // Rows of one line keep their usual height; a wrapped note's row grows.
      const int usual = verticalHeader()->defaultSectionSize();
      if (wrap) resizeRowsToContents();
      for (int r = 0; r < rowCount(); ++r) setRowHeight(r, wrap ? std::max(rowHeight(r), usual) : usual);
    }
    // For example a header of 24, a frame of 1 and three rows of 30 make 24 + 2 + 90 = 116; a
    // scroll bar of 14 below them makes it 130.
    int rows = horizontalHeader()->height() + 2 * frameWidth();
    for (int r = 0; r < rowCount(); ++r) rows += rowHeight(r);
    const bool scrolls = !wrap && width() < wholeWidth_;
    const int height = rows + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
    // The minimum height is compared as well, since a table may happen to have the right height
    // without being fixed to it yet.
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
  }

  bool notes_ = false;  // the last column holds notes, which may wrap
  int noteWidth_ = 0;   // the notes' column, each note on one line
  int wholeWidth_ = 0;  // every column, each cell on one line
};

}  // namespace

// One question: its inputs, how they were read, and a table of answers, a
// row for each method.
struct NavigationSection {
  QGroupBox* box = nullptr;
  // Runs parallel to boxes: entry i of both is the same input. The widgets belong to their Qt
  // parents, not to this struct.
  std::vector<QLineEdit*> edits;
  std::vector<InputBox> boxes;
  QPlainTextEdit* ring = nullptr;  // the area's points, a line each
  ElidedLabel* reading = nullptr;
  AnswerTable* table = nullptr;
  QStringList columns;  // the answers' headers; "{unit}" and "{area}" stand for the first tab's unit
  int methods = 0;      // rows: the first of Methods
  // Called by Refresh once the rows exist, with the values in the order of boxes.
  void (*answer)(NavigationSection&, const std::vector<long double>&, const Figures&) = nullptr;

  // Reads every input; on the first that does not read, says which in the
  // reading line and returns nothing.
  std::optional<std::vector<long double>> Read(char decimalSeparator) {
    // A section without boxes, such as the ring of points, gives an empty list rather than
    // nothing, so its answer function still runs.
    std::vector<long double> values;
    QStringList read;
    for (std::size_t i = 0; i < edits.size(); ++i) {
      const QString label = QString::fromLatin1(boxes[i].label);
      const Kind kind = boxes[i].kind;
      const FieldRead field = ReadBox(edits[i]->text(), kind, decimalSeparator);
      if (!field.ok) {
        reading->SetWholeText(label + QStringLiteral(": ") + Utf8(field.message) +
                              (kind == Kind::Number ? QString() : QStringLiteral(".")));
        return std::nullopt;
      }
      values.push_back(*field.value);
      // A plain number goes to the answer but not to the reading line, which shows angles only.
      if (kind == Kind::Number) continue;
      const AngleReading r = DescribeField(field);
      QString line = label + QStringLiteral(" ") + Utf8(r.degrees);
      for (const std::string& warning : r.warnings) line += QStringLiteral(" (warning: ") + Utf8(warning) + ')';
      read << line;
    }
    // The ring's own line is written by AnswerArea, which is where its points are read.
    if (ring == nullptr) reading->SetWholeText(QStringLiteral("Read as: ") + read.join(QStringLiteral("; ")));
    return values;
  }

  // Names the columns, with the unit of figures: "From A (Miles)", "Area (square miles)".
  void Headers(Unit unit) {
    const QString name = Utf8(std::string(InfoOf(unit).name));
    QStringList headers{QStringLiteral("Method")};
    // Each header is a copy because replace works in place; the stored text keeps its placeholders
    // for the next change of unit.
    for (QString header : columns)
      headers << header.replace(QStringLiteral("{unit}"), name)
                     .replace(QStringLiteral("{area}"), QStringLiteral("square ") + name.toLower());
    table->setHorizontalHeaderLabels(headers);
  }

  // Empties the table into `count` rows, each named by its method.
  void Rows(int count) {
    // Fail joins cells across a row. Without this a method that failed last time would still hide
    // its figures under the joined cell when it succeeds.
    table->clearSpans();
    table->setRowCount(count);
    for (int r = 0; r < count; ++r) {
      // Fresh items replace the old ones, so no text of the previous answer stays in a cell that
      // the new answer leaves alone.
      for (int c = 0; c < table->columnCount(); ++c) table->setItem(r, c, new QTableWidgetItem());
      table->item(r, 0)->setText(QString::fromLatin1(Methods[r].name));
    }
  }
  // Fills from column 1, as column 0 holds the method's name; the list may have at most one cell
  // fewer than the table has columns. The table owns the new items and deletes those they replace.
  void Put(int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(row, c + 1, item);
    }
  }
  // The same, and the answer's note (a caveat: "the ring crosses itself") in
  // the last column, beside its figures.
  void Put(int row, const QStringList& cells, NavNote note) {
    Put(row, cells);
    table->setItem(row, table->columnCount() - 1, new QTableWidgetItem(Utf8(std::string(NavNoteText(note)))));
  }
  // A method without an answer: its reason across the answer's columns.
  void Fail(int row, Outcome failure) { Fail(row, Utf8(std::string(OutcomeText(failure)))); }
  void Fail(int row, const QString& reason) {
    // In a table of five columns this joins columns 1 to 4 and leaves the method's name readable.
    // Rows undoes it before the next answer.
    table->setSpan(row, 1, 1, table->columnCount() - 1);
    table->setItem(row, 1, new QTableWidgetItem(reason));
  }
};

using Values = std::vector<long double>;

// The tab's questions, in their order.
struct SectionDesign {
  // Used as the group box's object name and, with "Reading" or "Table" added, as those of its
  // reading line and table.
  const char* id;
  const char* title;
  // Their order fixes the indexes the answer function uses: moving an input here means changing
  // the v[...] there.
  std::vector<InputBox> boxes;
  // Without the "Method" column, which Headers puts first.
  QStringList columns;
  int methods;
  void (*answer)(NavigationSection&, const Values&, const Figures&);
  bool ring = false;  // its points typed a line each
};

namespace {

// Values are point 1, point 2 and the fraction of the way between them. A failing method gets its
// reason in its own row and the loop goes on, so the other methods still answer; the functions
// below do the same unless noted.
void AnswerAlong(NavigationSection& s, const Values& v, const Figures& f) {
  for (int m = 0; m < s.methods; ++m) {
    const PointOnLine p = PointAtFraction(Methods[m].earth, Methods[m].track, {v[0], v[1]}, {v[2], v[3]}, v[4]);
    if (p.failure != Outcome::Ok) {
      s.Fail(m, p.failure);
      continue;
    }
    s.Put(m, f.Position(p.point) + QStringList{f.Bearing(p.bearingDeg)}, p.note);
  }
}

// Values 0 to 2 are the position and bearing of A, 3 to 5 those of B.
void AnswerCrossing(NavigationSection& s, const Values& v, const Figures& f) {
  for (int m = 0; m < s.methods; ++m) {
    const Crossing x = CrossingOf(Methods[m].earth, Methods[m].track, {v[0], v[1]}, v[2], {v[3], v[4]}, v[5]);
    if (x.failure != Outcome::Ok) {
      // The reason is made from the whole result and the decimal separator, not from the outcome
      // alone as in the other answers.
      s.Fail(m, Utf8(CrossingReason(x, 6, f.separator)));
      continue;
    }
    s.Put(m, f.Position(x.point) + QStringList{f.Length(x.distanceFromAM), f.Length(x.distanceFromBM)}, x.note);
  }
}

// Values are the track's two ends and then the point. The calculation takes no kind of track,
// hence the two methods of this section.
void AnswerOffTrack(NavigationSection& s, const Values& v, const Figures& f) {
  for (int m = 0; m < s.methods; ++m) {
    const OffTrack t = OffTrackOf(Methods[m].earth, {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]});
    if (t.failure != Outcome::Ok) {
      s.Fail(m, t.failure);
      continue;
    }
    // Only the first two texts of the position are used, since this table has columns for the
    // closest latitude and longitude and none for decimal degrees.
    const QStringList at = f.Position(t.closest);
    s.Put(m, {f.Length(t.crossTrackM), f.Length(t.alongTrackM), at[0], at[1]}, t.note);
  }
}

void AnswerVertex(NavigationSection& s, const Values& v, const Figures& f) {
  for (int m = 0; m < s.methods; ++m) {
    const Vertex top = VertexOf(Methods[m].earth, {v[0], v[1]}, {v[2], v[3]});
    if (top.failure != Outcome::Ok) {
      s.Fail(m, top.failure);
      continue;
    }
    // The design of this section has no "Note" column, so the form of Put without a note is the
    // one to use; the other would overwrite the last figure.
    s.Put(m, f.Position(top.northern) + QStringList{f.Length(top.northernFromAM)});
  }
}

// The parallel and the meridian are separate questions that can fail separately. A reason
// therefore goes into the cell it concerns, and Fail, which would cover the whole row, is not
// used.
void AnswerMeets(NavigationSection& s, const Values& v, const Figures&) {
  const auto why = [](Outcome failure) { return Utf8(std::string(OutcomeText(failure))); };
  for (int m = 0; m < s.methods; ++m) {
    const ParallelCrossings p = CrossingsOfParallel(Methods[m].earth, {v[0], v[1]}, {v[2], v[3]}, v[4]);
    const MeridianCrossing mc = CrossingOfMeridian(Methods[m].earth, {v[0], v[1]}, {v[2], v[3]}, v[5]);
    QStringList cells;
    // With two crossings both cells are filled; with one the second stays blank; on a failure the
    // first holds the reason and the second is blank. So the row keeps its three cells and the
    // meridian stays in the last column.
    for (int k = 0; k < 2; ++k) {
      if (p.failure != Outcome::Ok)
        cells << (k == 0 ? why(p.failure) : QString());
      else
        cells << (k < p.count ? Utf8(FormatDegMinSecText(p.lonDeg[k], 0, 'E', 'W')) : QString());
    }
    cells << (mc.failure == Outcome::Ok ? Utf8(FormatDegMinSecText(mc.latDeg, 0, 'N', 'S')) : why(mc.failure));
    s.Put(m, cells);
  }
}

void AnswerApproach(NavigationSection& s, const Values& v, const Figures& f) {
  // Speeds are typed in knots but handed over in metres per second. The time comes back in
  // seconds: 3060 s is shown as 3060 / 3600 = 0.85 hours and as 0:51.
  constexpr long double Knot = MetresPerSecond(SpeedUnit::Knots);
  for (int m = 0; m < s.methods; ++m) {
    // Each vessel is a position, a course in degrees and a speed: values 0 to 3 for the first, 4
    // to 7 for the second.
    const Approach a = ClosestApproach(Methods[m].earth, Methods[m].track, {{v[0], v[1]}, v[2], v[3] * Knot},
                                       {{v[4], v[5]}, v[6], v[7] * Knot});
    if (a.failure != Outcome::Ok) {
      s.Fail(m, a.failure);
      continue;
    }
    // As navigators read it: "CPA 0.4 nm, TCPA 0:51".
    s.Put(m,
          {f.Fixed(a.timeS / 3600.0L, 3), Figures::HoursMinutes(a.timeS), f.Length(a.distanceM),
           a.hasBearing ? f.Bearing(a.bearingDeg) : QString(), f.Decimal(a.first), f.Decimal(a.second)},
          a.note);
  }
}

// Takes its input from the ring's text instead of the values, which are empty here, and writes the
// reading line that Read leaves out.
void AnswerArea(NavigationSection& s, const Values&, const Figures& f) {
  std::vector<Spot> ring;
  int line = 0;
  for (const QString& text : s.ring->toPlainText().split(QLatin1Char('\n'))) {
    ++line;
    if (text.trimmed().isEmpty()) continue;
    // A comma separates only when white space follows, which leaves decimal commas whole: "47,5,
    // 5,9" gives "47,5" and "5,9". A semicolon or a tab separates by itself.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[;\t]|,\\s+")));
    // value() gives an empty string for a part that is not there, so a line with one part can be
    // read without going out of range; the count of parts then rejects it.
    const FieldRead lat = ReadBox(parts.value(0), FieldKind::Latitude, f.separator);
    const FieldRead lon = ReadBox(parts.value(1), FieldKind::Longitude, f.separator);
    if (parts.size() != 2 || !lat.ok || !lon.ok) {
      s.reading->SetWholeText(QStringLiteral("Line %1 is not \"latitude, longitude\".").arg(line));
      // Refresh has already made the rows, so they are removed here; otherwise the table would
      // show methods without answers.
      s.Rows(0);
      return;
    }
    ring.push_back({*lat.value, *lon.value});
  }
  s.reading->SetWholeText(QStringLiteral("Read as: %1 points").arg(ring.size()));
  for (int m = 0; m < s.methods; ++m) {
    // The ring is passed on however few points it has; if no area comes of it, the outcome's text
    // fills the row.
    const RingArea a = AreaOf(Methods[m].earth, Methods[m].track, ring);
    if (a.failure != Outcome::Ok) {
      s.Fail(m, a.failure);
      continue;
    }
    s.Put(m, {f.Area(a.areaM2), f.Length(a.perimeterM)}, a.note);
  }
}

// Built on the first call and kept, so the reference stays valid. To add a question, give as many
// columns as its answer puts cells, plus one for a note if it puts one. Use three methods only if
// its calculation takes a track, as the rhumb line needs; the designs with two call functions that
// take none.
const std::vector<SectionDesign>& Designs() {
  const QStringList place = {QStringLiteral("Latitude"), QStringLiteral("Longitude"),
                             QStringLiteral("Decimal degrees")};
  // Fit knows a column of notes by this very text, so a note under another header would not wrap.
  const QString note = NoteHeader;
  static const std::vector<SectionDesign> designs = {
      {"NavAlong",
       "A point along the way",
       {{"Latitude #1", "NavAlongLat1", "40:40:11N", Kind::Latitude},
        {"Longitude #1", "NavAlongLon1", "73:56:38W", Kind::Longitude},
        {"Latitude #2", "NavAlongLat2", "47:22:00N", Kind::Latitude},
        {"Longitude #2", "NavAlongLon2", "8:32 :00E", Kind::Longitude},
        {"Fraction (0.5: midpoint)", "NavAlongFraction", "0.5", Kind::Number}},
       place + QStringList{QStringLiteral("Bearing there (\u00B0 true)"), note},
       3,
       AnswerAlong},
      {"NavCross",
       "Where two courses cross",
       {{"Latitude A", "NavCrossLatA", "51:53:07N", Kind::Latitude},
        {"Longitude A", "NavCrossLonA", "0:15:16E", Kind::Longitude},
        {"Bearing A", "NavCrossBearingA", "108.55", Kind::Bearing},
        {"Latitude B", "NavCrossLatB", "49:00:12N", Kind::Latitude},
        {"Longitude B", "NavCrossLonB", "2:34:25E", Kind::Longitude},
        {"Bearing B", "NavCrossBearingB", "32.44", Kind::Bearing}},
       place + QStringList{QStringLiteral("From A ({unit})"), QStringLiteral("From B ({unit})"), note},
       3,
       AnswerCrossing},
      {"NavOff",
       "How far off the track from 1 to 2",
       {{"Latitude #1", "NavOffLat1", "40:40:11N", Kind::Latitude},
        {"Longitude #1", "NavOffLon1", "73:56:38W", Kind::Longitude},
        {"Latitude #2", "NavOffLat2", "47:22:00N", Kind::Latitude},
        {"Longitude #2", "NavOffLon2", "8:32 :00E", Kind::Longitude},
        {"Latitude of the point", "NavOffLat", "51:30:00N", Kind::Latitude},
        {"Longitude of the point", "NavOffLon", "30:00:00W", Kind::Longitude}},
       {QStringLiteral("Off track, right + ({unit})"), QStringLiteral("Along track ({unit})"),
        QStringLiteral("Closest latitude"), QStringLiteral("Closest longitude"), note},
       2,
       AnswerOffTrack},
      {"NavVertex",
       "The northern vertex of the great circle through 1 and 2 (the one within half a turn of 1)",
       {{"Latitude #1", "NavVertexLat1", "40:40:11N", Kind::Latitude},
        {"Longitude #1", "NavVertexLon1", "73:56:38W", Kind::Longitude},
        {"Latitude #2", "NavVertexLat2", "47:22:00N", Kind::Latitude},
        {"Longitude #2", "NavVertexLon2", "8:32 :00E", Kind::Longitude}},
       place + QStringList{QStringLiteral("Along from 1 ({unit})")},
       2,
       AnswerVertex},
      {"NavMeets",
       "Where the great circle through 1 and 2 crosses a parallel and a meridian",
       {{"Latitude #1", "NavMeetsLat1", "40:40:11N", Kind::Latitude},
        {"Longitude #1", "NavMeetsLon1", "73:56:38W", Kind::Longitude},
        {"Latitude #2", "NavMeetsLat2", "47:22:00N", Kind::Latitude},
        {"Longitude #2", "NavMeetsLon2", "8:32 :00E", Kind::Longitude},
        {"Parallel", "NavMeetsParallel", "45N", Kind::Latitude},
        {"Meridian", "NavMeetsMeridian", "30W", Kind::Longitude}},
       {QStringLiteral("Parallel, western crossing"), QStringLiteral("Parallel, eastern crossing"),
        QStringLiteral("Meridian, on the way from 1")},
       2,
       AnswerMeets},
      {"NavCpa",
       "Closest approach of two vessels in the next 72 hours",
       {{"Latitude 1", "NavCpaLat1", "50:00:00N", Kind::Latitude},
        {"Longitude 1", "NavCpaLon1", "5:00:00W", Kind::Longitude},
        {"Course 1", "NavCpaCourse1", "45", Kind::Bearing},
        {"Speed 1 (knots)", "NavCpaSpeed1", "15", Kind::Number},
        {"Latitude 2", "NavCpaLat2", "50:30:00N", Kind::Latitude},
        {"Longitude 2", "NavCpaLon2", "4:00:00W", Kind::Longitude},
        {"Course 2", "NavCpaCourse2", "200", Kind::Bearing},
        {"Speed 2 (knots)", "NavCpaSpeed2", "20", Kind::Number}},
       {QStringLiteral("TCPA (h)"), QStringLiteral("TCPA (h:mm)"), QStringLiteral("CPA range ({unit})"),
        QStringLiteral("Bearing 1 to 2 (\u00B0 true)"), QStringLiteral("Vessel 1 then (decimal degrees)"),
        QStringLiteral("Vessel 2 then (decimal degrees)"), note},
       3,
       AnswerApproach},
      {"NavArea",
       "Area inside a ring of points (one \"latitude, longitude\" a line)",
       {},
       {QStringLiteral("Area ({area})"), QStringLiteral("Perimeter ({unit})"), note},
       3,
       AnswerArea,
       true},
  };
  return designs;
}

}  // namespace

// Only names the tab. The widgets are made by the first call of Show, which brings the unit and
// the decimal separator they need.
NavigationTab::NavigationTab(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
  Name(this, QStringLiteral("TabSheet4"), QStringLiteral("Navigation"));
}

// Defined here because deleting the sections needs the complete NavigationSection, which is
// declared in this file.
NavigationTab::~NavigationTab() = default;

void NavigationTab::Build() {
  // Show calls this each time; sections that exist mean the widgets do too, and making them again
  // would double the page.
  if (!sections_.empty()) return;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  Name(scroll, QStringLiteral("NavigationScroll"), QStringLiteral("Navigation answers"));
  // The page follows the width of the view, which is what makes the tables wrap or scroll when the
  // window narrows.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* page = new QWidget(scroll);
  auto* layout = new QVBoxLayout(page);
  scroll->setWidget(page);

  auto* note = new QLabel(QStringLiteral("Positions in the window's forms (40:40:11N, -73.9, ...); distances in the "
                                         "first tab's unit; speeds in knots. The sphere is the first tab's (60 "
                                         "nautical miles of 1.1515 miles a degree), the ellipsoid Vincenty's."),
                          page);
  Name(note, QStringLiteral("NavigationNote"), note->text());
  note->setWordWrap(true);
  layout->addWidget(note);
  for (const SectionDesign& design : Designs()) layout->addWidget(AddSection(design, page));
  // Takes up the spare height, so the sections keep together at the top.
  layout->addStretch(1);
}

QGroupBox* NavigationTab::AddSection(const SectionDesign& design, QWidget* page) {
  sections_.push_back(std::make_unique<NavigationSection>());
  // Stays valid while more sections are added: the vector may move its owning pointers, but not
  // the sections they point to.
  NavigationSection* s = sections_.back().get();
  s->boxes = design.boxes;
  s->columns = design.columns;
  s->methods = design.methods;
  s->answer = design.answer;
  s->box = new QGroupBox(QString::fromLatin1(design.title), page);
  Name(s->box, QString::fromLatin1(design.id), QString::fromLatin1(design.title));
  auto* grid = new QGridLayout(s->box);
  // Label and box take two columns, so four inputs fill a row: the fourth brings column to 8, and
  // the fifth starts at column 0 of the next row.
  int column = 0, row = 0;
  if (design.ring) {
    s->ring =
        new QPlainTextEdit(QStringLiteral("47:48N, 5:54E\n47:30N, 10:30E\n45:48N, 10:24E\n45:54N, 6:48E"), s->box);
    Name(s->ring, QStringLiteral("NavAreaRing"), QStringLiteral("Points of the ring"));
    s->ring->setFixedHeight(s->ring->fontMetrics().lineSpacing() * 5);
    grid->addWidget(s->ring, 0, 0, 1, 8);
    connect(s->ring, &QPlainTextEdit::textChanged, this, &NavigationTab::Refresh);
  }
  for (const InputBox& input : s->boxes) {
    auto* label = new QLabel(QString::fromLatin1(input.label), s->box);
    QString text = QString::fromLatin1(input.text);
    if (input.kind == Kind::Number) text.replace(QLatin1Char('.'), QLatin1Char(decimalSeparator_));
    auto* edit = new QLineEdit(text, s->box);
    Name(edit, QString::fromLatin1(input.objectName), QString::fromLatin1(input.label));
    label->setBuddy(edit);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    s->edits.push_back(edit);
    column += 2;
    if (column >= 8) {
      column = 0;
      ++row;
    }
    // Connected after the box has its first text, so building the page starts no Refresh. A later
    // edit answers all the sections again, not just this one.
    connect(edit, &QLineEdit::textChanged, this, &NavigationTab::Refresh);
  }
  s->reading = new ElidedLabel(s->box);
  Name(s->reading, QString::fromLatin1(design.id) + QStringLiteral("Reading"),
       QStringLiteral("How the input was read"));
  // Below the last row used. Six inputs end in row 1, so the reading line is in row 2 and the
  // table in row 3; the ring takes row 0, and its line and table rows 1 and 2.
  grid->addWidget(s->reading, row + 1, 0, 1, 8);
  // One more than the design lists, for the method's name.
  s->table = new AnswerTable(static_cast<int>(s->columns.size()) + 1, s->box);
  Name(s->table, QString::fromLatin1(design.id) + QStringLiteral("Table"), QString::fromLatin1(design.title));
  s->Headers(unit_);
  s->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  s->table->verticalHeader()->setVisible(false);
  s->table->setWordWrap(false);
  s->table->horizontalHeader()->setStretchLastSection(false);  // each table is as wide as its columns
  auto* copy = new QAction(QStringLiteral("Copy all answers"), s->table);
  copy->setShortcut(QKeySequence::Copy);
  // The shortcut works only while this table has the focus. The tables share the same keys, which
  // would be ambiguous in a wider context, and the input boxes keep their own copying.
  copy->setShortcutContext(Qt::WidgetShortcut);
  // Whichever table it is started from, the copy holds the answers of all the sections.
  connect(copy, &QAction::triggered, this, [this] { shell_.CopyText(TablesText()); });
  s->table->addAction(copy);
  s->table->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Aligned left, the table keeps its own width instead of being stretched over the eight columns.
  grid->addWidget(s->table, row + 2, 0, 1, 8, Qt::AlignLeft);
  return s->box;
}

void NavigationTab::Show(Unit unit, char decimalSeparator) {
  // Figures typed in the old notation are written in the new one.
  if (decimalSeparator != decimalSeparator_) {
    // Runs before decimalSeparator_ is replaced, as it needs the old one to find what to change:
    // "0.5" becomes "0,5". On the first call there are no sections and nothing to do.
    for (const auto& s : sections_) {
      for (std::size_t i = 0; i < s->edits.size(); ++i) {
        if (s->boxes[i].kind != Kind::Number) continue;
        // Without this each setText would start a Refresh that still reads with the old separator,
        // while some boxes already hold the new one.
        const QSignalBlocker quiet(s->edits[i]);
        s->edits[i]->setText(
            s->edits[i]->text().replace(QLatin1Char(decimalSeparator_), QLatin1Char(decimalSeparator)));
      }
    }
  }
  unit_ = unit;
  decimalSeparator_ = decimalSeparator;
  // The unit and separator are set before this because AddSection uses both for its headers and
  // first texts.
  Build();
  // Headers come before Refresh, since Fit measures them together with the cells.
  for (const auto& s : sections_) s->Headers(unit_);
  Refresh();
}

void NavigationTab::Refresh() {
  for (const auto& s : sections_) {
    const auto values = s->Read(decimalSeparator_);
    // Input that cannot be read empties the table, so no old answer stands beside the message in
    // the reading line. The other sections are still answered.
    s->Rows(values ? s->methods : 0);
    if (values) s->answer(*s, *values, Figures{unit_, decimalSeparator_});
    // Fitted even when empty, so that the table shrinks to its header.
    s->table->Fit();
  }
}

// Gives tab-separated text: for each section its title, the headers, a line per row and an empty
// line. It relies on Headers having given every column a header item.
QString NavigationTab::TablesText() const {
  QStringList lines;
  for (const auto& s : sections_) {
    lines << s->box->title();
    QStringList header;
    for (int c = 0; c < s->table->columnCount(); ++c) header << s->table->horizontalHeaderItem(c)->text();
    lines << header.join(QLatin1Char('\t'));
    for (int r = 0; r < s->table->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < s->table->columnCount(); ++c) {
        // A failed row has its reason in column 1 and the empty items from Rows under the joined
        // cell, so its line has as many tabs as the others.
        const QTableWidgetItem* item = s->table->item(r, c);
        cells << (item != nullptr ? item->text() : QString());
      }
      lines << cells.join(QLatin1Char('\t'));
    }
    lines << QString();
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace brenvik
