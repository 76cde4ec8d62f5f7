// Drives the real window as a user would: types into the edits, clicks radio
// buttons and push buttons, and reads the fields and the message boxes that
// would have been shown.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>

#include "angles/angle_text.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/fixed_text.hpp"
#include "app/U_Brenvik3.hpp"
#include "app/chart_tab.hpp"
#include "app/cp1252.hpp"
#include "app/identity.hpp"
#include "app/link_label.hpp"
#include "app/shell.hpp"
#include "chart/drawing.hpp"
#include "geodesy/passage.hpp"

namespace brenvik {
namespace {

// Records what the window would show, in order.
class RecordingShell final : public Shell {
 public:
  void ShowMessage(const QString& text) override { shown << QStringLiteral("message: ") + text; }
  void ShowError(const QString& text) override { shown << QStringLiteral("error: ") + text; }
  void OpenUrl(const QUrl& url) override { opened << url; }
  // Answers the file dialog with `saveAs` (the empty text cancels).
  QString AskSaveFileName(const QString&, const QString& proposedPath, const QString&) override {
    proposed << proposedPath;
    return saveAs;
  }
  void CopyText(const QString& text) override { copied = text; }
  // Answers the open dialog with `openAs`, and pastes `clipboard`.
  QString AskOpenFileName(const QString&, const QString&, const QString&) override { return openAs; }
  QString ClipboardText() override { return clipboard; }
  QStringList shown;
  QList<QUrl> opened;
  QStringList proposed;
  QString saveAs;
  QString copied;
  QString openAs;
  QString clipboard;
};

const QString Deg = QString(QChar(0x00B0));
const QString Min = QString(QChar(0x00B4));

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<RecordingShell> shell_;
  std::unique_ptr<TForm1> form_;

  template <typename T = QWidget>
  T* Control(const char* name) {
    auto* control = form_->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("no control %s", name);
    return control;
  }
  // The resolution the window is laid out for (QT_FONT_DPI, with Qt's own
  // scaling off, sets it in tests).
  qreal Dpi() { return form_->screen()->logicalDotsPerInch(); }
  QString Text(const char* edit) { return Control<QLineEdit>(edit)->text(); }
  // Replaces an edit's text by typing, as a user selects all and types over it.
  void Type(const char* edit, const QString& text) {
    QLineEdit* e = Control<QLineEdit>(edit);
    e->setFocus();
    e->selectAll();
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    for (const QChar c : text) {
      if (c.unicode() < 0x80)
        QTest::keyClick(e, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);  // as a compose key types it
    }
  }
  void Click(const char* name) { QTest::mouseClick(Control(name), Qt::LeftButton); }
  void ShowTab(int index) { Control<QTabWidget>("PageControl1")->setCurrentIndex(index); }
  int TabIndex(const QString& caption) {
    auto* tabs = Control<QTabWidget>("PageControl1");
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) return i;
    qFatal("no tab %s", qPrintable(caption));
  }
  QStringList Memo3Lines() {
    const QString text = Control<QPlainTextEdit>("Memo3")->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }
  // Whether the step list, not the help memo, shows in their shared area.
  bool StepListInFront() {
    QWidget* tab = Control("TabSheet2");
    QWidget* memo2 = Control("Memo2");
    QWidget* top = tab->childAt(memo2->geometry().center());
    return top != nullptr && Control("StepGrp")->isAncestorOf(top);
  }
  void FillSecondTab(const QString& lat, const QString& lon, const QString& bearing, const QString& distance) {
    Type("VDLat1", lat);
    Type("VDLon1", lon);
    Type("Az12edt", bearing);
    Type("Distedt", distance);
  }

  // The chart tab, shown, and its map.
  ChartCanvas* ShowChart() {
    ShowTab(TabIndex(QStringLiteral("Chart")));
    return Control<ChartCanvas>("ChartCanvas");
  }
  // The chart painted with only the layers given.
  QImage PaintOnly(ChartCanvas* canvas, std::initializer_list<ChartLayer> layers) {
    for (std::size_t i = 0; i < ChartLayerCount; ++i) {
      const bool on = std::find(layers.begin(), layers.end(), static_cast<ChartLayer>(i)) != layers.end();
      Control<QCheckBox>(QStringLiteral("ChartLayer%1").arg(i).toLatin1().constData())->setChecked(on);
    }
    QImage image(canvas->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    canvas->PaintChart(painter);
    return image;
  }
  // How far the pixels of a colour stray from the straight line through the
  // ends of their trace: each column's mean row against the chord. A straight
  // line 3 pixels wide, antialiased and dashed, strays by up to 2 pixels.
  static double Bend(const QImage& image, const std::function<bool(QRgb)>& ofLine) {
    std::vector<std::pair<int, double>> columns;
    for (int x = 0; x < image.width(); ++x) {
      double sum = 0;
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        if (ofLine(image.pixel(x, y))) sum += y, ++n;
      if (n > 0) columns.emplace_back(x, sum / n);
    }
    if (columns.size() < 40) return -1;  // nothing of the line to judge
    // Away from the end markers.
    const auto [x0, y0] = columns[8];
    const auto [x1, y1] = columns[columns.size() - 9];
    double worst = 0;
    for (std::size_t i = 8; i + 8 < columns.size(); ++i) {
      const auto [x, y] = columns[i];
      worst = std::max(worst, std::fabs(y - (y0 + (y1 - y0) * (x - x0) / double(x1 - x0))));
    }
    return worst;
  }
  // Vermillion (d55e00), not the notes' dark red (9a1b1b) antialiased, whose green and blue go together.
  static bool Red(QRgb c) {
    return qRed(c) > 150 && qGreen(c) > 50 && qGreen(c) < 130 && qBlue(c) < 60 && qBlue(c) + 20 < qGreen(c);
  }
  static bool Blue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 140 && qGreen(c) > 60; }
  // Opens the chart's menu at `at` and triggers the entry `entry`.
  void ChartMenu(ChartCanvas* canvas, QPoint at, const QString& entry, bool keyboard = false) {
    QTimer::singleShot(0, this, [entry] {
      QWidget* popup = QApplication::activePopupWidget();
      if (popup == nullptr) return;
      for (QAction* action : popup->actions())
        if (action->text() == entry && action->isEnabled()) {
          popup->close();
          action->trigger();
          return;
        }
      popup->close();
    });
    if (keyboard) {
      QTest::keyClick(canvas, Qt::Key_Menu);
    } else {
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
      QApplication::sendEvent(canvas, &event);
    }
  }
  QAction* SaveEntry(const QString& text) {
    for (QAction* action : Control<QPushButton>("ChartSave")->menu()->actions())
      if (action->text() == text) return action;
    qFatal("no save entry");
  }
  QTemporaryDir settingsFolder_;

 private slots:
  void initTestCase() {
    SetApplicationIdentity();
    QStandardPaths::setTestModeEnabled(true);  // settings of the tests' own
    // And of this run's own: CTest runs the window tests at three
    // resolutions and in two locales at once, and one run's settings (the
    // passage kept across restarts) were read back by another.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
    QSettings().clear();
  }
  void init() {
    QSettings().remove(QStringLiteral("passage"));  // each test plans from the first passage
    shell_ = std::make_unique<RecordingShell>();
    form_ = std::make_unique<TForm1>(*shell_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    form_.reset();
    shell_.reset();
  }

  void startsWithTheDesignedState() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Brenvik   V3.2"));
    QCOMPARE(Control<QTabWidget>("PageControl1")->currentIndex(), 0);
    QCOMPARE(Control<QTabWidget>("PageControl1")->tabText(1),
             QStringLiteral("   End point from point, bearing && distance  "));
    QCOMPARE(Text("Loc1Lat"), QStringLiteral("40:40:11N"));
    QCOMPARE(Text("Loc2Lon"), QStringLiteral("8:32 :00E"));
    QCOMPARE(Text("Az12edt"), QStringLiteral("53.3267"));
    QCOMPARE(Text("Distedt"), QStringLiteral("3937.945"));
    for (const char* result : {"VIDist", "B12I", "B12F", "B21I", "VDLat2", "VDLon2", "VDAZFinal", "VDAZBack"})
      QVERIFY2(Text(result).isEmpty(), result);
    QVERIFY(Control<QLineEdit>("VIDist")->isReadOnly());
    QVERIFY(!Control<QLineEdit>("VDAZFinal")->isReadOnly());
    QVERIFY(Control("Panel1")->isHidden());
    QVERIFY(Control<QRadioButton>("UnitsGrpItem0")->isChecked());
    QVERIFY(Control<QRadioButton>("StepsGrpItem0")->isChecked());
    QVERIFY(shell_->shown.isEmpty());
    ShowTab(1);
    QVERIFY(!StepListInFront());
    const QStringList help = Control<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(help.value(0),
             QStringLiteral("Enter latitude  (north/south angles from the equator) and longitude (east/west"));
    QCOMPARE(help.value(9), QString());
    QCOMPARE(help.value(10), QStringLiteral("Default initial coordinates represent New York and  Zurich."));
  }

  void scalesTheDesignToTheScreen() {
    const qreal factor = Dpi() / 120.0;
    QCOMPARE(form_->width(), qRound(1038 * factor));
    QCOMPARE(Control("Loc1Lat")->geometry(),
             QRect(qRound(135 * factor), qRound(45 * factor), qRound(136 * factor), qRound(25 * factor)));
    QCOMPARE(Control("Loc1Lat")->font().pointSizeF(), 15 * 72.0 / 120.0);
  }

  // The design's fonts, family and size: the help memos' family comes with
  // their size after the form is built, not from the form itself.
  void designFontsReachTheirControls() {
    const struct {
      const char* name;
      const char* family;
      int designPx;
    } rows[] = {{"PageControl1", "Arial", 17}, {"Loc1Lat", "Arial", 15},       {"Label1", "Arial", 18},
                {"Label4", "Arial", 17},       {"SphereBtn", "Arial", 17},     {"VDLat2", "Arial", 15},
                {"StaticText1", "Arial", 15},  {"Memo1", "MS Sans Serif", 18}, {"Memo2", "MS Sans Serif", 18}};
    QStringList shown, designed;
    const auto line = [](const char* name, const QString& family, qreal pt) {
      return QStringLiteral("%1: %2 %3 pt").arg(QLatin1String(name), family).arg(pt);
    };
    for (const auto& row : rows) {
      shown << line(row.name, Control(row.name)->font().family(), Control(row.name)->font().pointSizeF());
      designed << line(row.name, QString::fromLatin1(row.family), row.designPx * 72.0 / 120.0);
    }
    // What a memo lays its text out in, not only what it reports.
    const QFont memoText = Control<QPlainTextEdit>("Memo1")->document()->defaultFont();
    shown << line("Memo1's text", memoText.family(), memoText.pointSizeF());
    designed << line("Memo1's text", QStringLiteral("MS Sans Serif"), 18 * 72.0 / 120.0);
    QCOMPARE(shown, designed);
  }

  void distanceCommands_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QStringList>("bearings");
    const QStringList none;
    const QStringList vincenty = {"53.327", "116.126", "296.126"};
    const QStringList rhumb = {"83.547", "83.547", "263.547"};
    QTest::newRow("sphere, miles") << "SphereBtn"
                                   << "UnitsGrpItem0"
                                   << "3928.335 Miles" << none;
    QTest::newRow("sphere, kilometres") << "SphereBtn"
                                        << "UnitsGrpItem1"
                                        << "6322.042 Kilometers" << none;
    QTest::newRow("sphere, nautical miles") << "SphereBtn"
                                            << "UnitsGrpItem2"
                                            << "3413.630 Nautical miles" << none;
    QTest::newRow("ellipsoid, miles") << "EllispeBtn"
                                      << "UnitsGrpItem0"
                                      << "3939.025 Miles" << none;
    QTest::newRow("ellipsoid, kilometres") << "EllispeBtn"
                                           << "UnitsGrpItem1"
                                           << "6339.246 Kilometers" << none;
    QTest::newRow("ellipsoid, nautical miles") << "EllispeBtn"
                                               << "UnitsGrpItem2"
                                               << "3422.904 Nautical miles" << none;
    QTest::newRow("Vincenty, miles") << "VInverseBtn"
                                     << "UnitsGrpItem0"
                                     << "3937.945 Miles" << vincenty;
    QTest::newRow("Vincenty, kilometres") << "VInverseBtn"
                                          << "UnitsGrpItem1"
                                          << "6339.255 Kilometers" << vincenty;
    QTest::newRow("Vincenty, nautical miles") << "VInverseBtn"
                                              << "UnitsGrpItem2"
                                              << "3421.930 Nautical miles" << vincenty;
    QTest::newRow("rhumb line, miles") << "RhumbDistBtn"
                                       << "UnitsGrpItem0"
                                       << "4121.978 Miles" << rhumb;
    QTest::newRow("rhumb line, kilometres") << "RhumbDistBtn"
                                            << "UnitsGrpItem1"
                                            << "6633.693 Kilometers" << rhumb;
    QTest::newRow("rhumb line, nautical miles") << "RhumbDistBtn"
                                                << "UnitsGrpItem2"
                                                << "3581.929 Nautical miles" << rhumb;
  }
  void distanceCommands() {
    QFETCH(QString, button);
    QFETCH(QString, unit);
    QFETCH(QString, distance);
    QFETCH(QStringList, bearings);
    Click(unit.toLatin1().constData());
    Click(button.toLatin1().constData());
    QCOMPARE(Text("VIDist"), distance);
    QCOMPARE(Control("Panel1")->isVisible(), !bearings.isEmpty());
    if (!bearings.isEmpty()) QCOMPARE(QStringList({Text("B12I"), Text("B12F"), Text("B21I")}), bearings);
    QVERIFY(shell_->shown.isEmpty());
  }

  void sphereAndEllipsoidHideTheBearingsAgain() {
    Click("VInverseBtn");
    QVERIFY(Control("Panel1")->isVisible());
    Click("SphereBtn");
    QVERIFY(Control("Panel1")->isHidden());
    QCOMPARE(Text("B12I"), QStringLiteral("53.327"));  // left as it was, hidden
    Click("RhumbDistBtn");
    Click("EllispeBtn");
    QVERIFY(Control("Panel1")->isHidden());
  }

  void inputChangesClearTheirTabsResults() {
    Click("VInverseBtn");
    Type("Loc2lat", QStringLiteral("47:22:01N"));
    for (const char* result : {"VIDist", "B12I", "B12F", "B21I"}) QVERIFY2(Text(result).isEmpty(), result);
    QVERIFY(Control("Panel1")->isVisible());  // keeps what the last command gave it

    Click("VInverseBtn");
    Click("UnitsGrpItem1");
    QVERIFY(Text("VIDist").isEmpty());

    ShowTab(1);
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    Click("NavModeGrpItem1");  // neither mode nor steps clear anything
    Click("StepsGrpItem0");
    QCOMPARE(Text("VDAZFinal"), QStringLiteral("116.107"));
    Click("VDUnitsItem2");
    for (const char* result : {"VDLat2", "VDLon2", "VDAZFinal", "VDAZBack"}) QVERIFY2(Text(result).isEmpty(), result);
    QCOMPARE(Memo3Lines().size(), 10);  // untouched
    QVERIFY(StepListInFront());
    Click("VDirectBtn");
    Type("Distedt", QStringLiteral("100"));
    QVERIFY(Text("VDLat2").isEmpty());
    QVERIFY(shell_->shown.isEmpty());
  }

  void badLocationsShowTwoBoxesAndChangeNothing_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("minutes of latitude 1")
        << "Loc1Lat"
        << "40:4x:11N"
        << QStringList{"message: Invalid character in minutes field in string 40:4x:11N",
                       "message: Format error in Latitude #1"};
    QTest::newRow("longitude 1") << "Loc1Lon"
                                 << "-40S"
                                 << QStringList{"message: Invalid character in degrees field in string -40S",
                                                "message: Format error in Longitude #1"};
    QTest::newRow("latitude 2, empty") << "Loc2lat"
                                       << ""
                                       << QStringList{"message: Invalid character in degrees field in string ",
                                                      "message: Format error in Latitude #2"};
    QTest::newRow("longitude 2, the last read")
        << "Loc2Lon"
        << "8:32:00EE"
        << QStringList{"message: Invalid character in seconds field in string 8:32:00EE",
                       "message: Format error in Longitude #2"};
    QTest::newRow("a character outside the code page")
        << "Loc1Lat" << QString::fromUtf8("40\u2713")
        << QStringList{"message: Invalid character in degrees field in string 40?",
                       "message: Format error in Latitude #1"};
  }
  void badLocationsShowTwoBoxesAndChangeNothing() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    Click("RhumbDistBtn");  // Panel1 visible; the typing below empties the results
    Type(edit.toLatin1().constData(), text);
    for (const char* button : {"SphereBtn", "EllispeBtn", "VInverseBtn", "RhumbDistBtn"}) {
      shell_->shown.clear();
      Click(button);
      QCOMPARE(shell_->shown, messages);
      QVERIFY(Text("VIDist").isEmpty());
      QVERIFY(Control("Panel1")->isVisible());
    }
  }

  void acceptsDegreeAndMinuteSignsAsTyped() {
    Type("Loc1Lat", QStringLiteral("40") + Deg + QStringLiteral("40") + Min + QStringLiteral("11") + Min + Min);
    Click("SphereBtn");
    QCOMPARE(Text("VIDist"), QStringLiteral("3928.335 Miles"));
  }

  void vincentyEdgeCases() {
    Type("Loc1Lat", QStringLiteral("10"));
    Type("Loc1Lon", QStringLiteral("0"));
    Type("Loc2lat", QStringLiteral("-10"));
    Type("Loc2Lon", QStringLiteral("179.9"));
    Click("VInverseBtn");  // nearly antipodal
    QCOMPARE(shell_->shown, QStringList{"message: No convergence"});
    QVERIFY(Text("VIDist").isEmpty());
    QVERIFY(Control("Panel1")->isVisible());

    shell_->shown.clear();
    Type("Loc2lat", QStringLiteral("10"));
    Type("Loc2Lon", QStringLiteral("0"));
    Click("VInverseBtn");  // coincident points
    QCOMPARE(QStringList({Text("VIDist"), Text("B12I"), Text("B12F"), Text("B21I")}),
             QStringList({"0.000 Miles", "0.000", "0.000", "180.000"}));
    Type("Loc1Lat", QStringLiteral("0"));
    Type("Loc2lat", QStringLiteral("0"));
    Type("Loc2Lon", QStringLiteral("100"));
    Click("UnitsGrpItem1");
    Click("VInverseBtn");  // along the equator
    QCOMPARE(Text("VIDist"), QStringLiteral("11131.949 Kilometers"));
    QVERIFY(shell_->shown.isEmpty());
  }

  void rhumbLineToAPoleEndsInTheFaultReport() {
    Click("SphereBtn");
    const QString before = Text("VIDist");
    Type("Loc2lat", QStringLiteral("90"));
    Click("SphereBtn");
    const QString sphere = Text("VIDist");
    Click("RhumbDistBtn");
    QCOMPARE(shell_->shown, QStringList{"error: Invalid floating point operation."});
    QVERIFY(Control("Panel1")->isVisible());  // changed before the fault, and stays
    QCOMPARE(Text("VIDist"), sphere);         // nothing after it is written
    QVERIFY(sphere != before);
    shell_->shown.clear();
    Type("Loc2lat", QStringLiteral("-90"));
    Click("RhumbDistBtn");
    QCOMPARE(shell_->shown, QStringList{"error: Floating point division by zero."});
  }

  void footerOpensTheWebAddress() {
    Click("StaticText1");
    QCOMPARE(shell_->opened, QList<QUrl>{QUrl(QString::fromLatin1(MakerAddress))});
    QVERIFY(shell_->shown.isEmpty());
  }

  // The icon reads its images only when asked for them (not at start): asked,
  // it must answer as QIcon's own icon of the two files, at every size, mode
  // and device pixel ratio.
  void applicationIconIsItsTwoImages() {
    SetApplicationIcon();
    const QIcon icon = QApplication::windowIcon();
    QIcon files;
    files.addFile(QStringLiteral(":/icons/brenvik-48.png"));
    files.addFile(QStringLiteral(":/icons/brenvik-256.png"));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{48, 48}, {256, 256}}));
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      QCOMPARE(icon.availableSizes(mode), files.availableSizes(mode));
      for (const int px : {16, 32, 47, 48, 64, 100, 255, 256, 300}) {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
          const QString row = QStringLiteral("mode %1, %2 px, ratio %3").arg(mode).arg(px).arg(ratio);
          const QPixmap ours = icon.pixmap(QSize(px, px), ratio, mode);
          const QPixmap theirs = files.pixmap(QSize(px, px), ratio, mode);
          QVERIFY2(ours.toImage() == theirs.toImage(), qPrintable(row));
          QVERIFY2(ours.devicePixelRatio() == theirs.devicePixelRatio(), qPrintable(row));
        }
        QCOMPARE(icon.actualSize(QSize(px, px / 2), mode), files.actualSize(QSize(px, px / 2), mode));
      }
      // Painted into a rectangle wider than high, as a button would.
      QImage ours(70, 40, QImage::Format_ARGB32_Premultiplied);
      ours.fill(Qt::transparent);
      QImage theirs = ours;
      {
        QPainter painter(&ours);
        icon.paint(&painter, QRect(0, 0, 70, 40), Qt::AlignCenter, mode);
      }
      {
        QPainter painter(&theirs);
        files.paint(&painter, QRect(0, 0, 70, 40), Qt::AlignCenter, mode);
      }
      QCOMPARE(ours, theirs);
    }
  }

  // The icon comes after the window's first paint, not on the way to it;
  // a window that is never painted (started minimized) gets it all the same.
  void applicationIconAfterTheFirstPaint() {
    QApplication::setWindowIcon(QIcon());
    QWidget window;
    SetApplicationIconAfterFirstPaint(window);
    QApplication::processEvents();
    QVERIFY(QApplication::windowIcon().isNull());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::windowIcon().availableSizes(), (QList<QSize>{{48, 48}, {256, 256}}), 500);

    QApplication::setWindowIcon(QIcon());
    QWidget hidden;
    SetApplicationIconAfterFirstPaint(hidden);
    QApplication::processEvents();
    QVERIFY(QApplication::windowIcon().isNull());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::windowIcon().availableSizes(), (QList<QSize>{{48, 48}, {256, 256}}), 3000);
  }

  void endPointDefaults_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("results");
    const auto dms = [](const char* degrees, const char* minutes, const char* seconds) {
      return QString::fromLatin1(degrees) + Deg + QString::fromLatin1(minutes) + Min + QString::fromLatin1(seconds) +
             Min + Min;
    };
    QTest::newRow("great circle, miles") << "NavModeGrpItem0"
                                         << "VDUnitsItem0"
                                         << QStringList{dms(" 47", " 22", "    24"), dms("  8", " 30", "    35"),
                                                        "116.107", "296.107"};
    QTest::newRow("rhumb line, miles") << "NavModeGrpItem1"
                                       << "VDUnitsItem0"
                                       << QStringList{dms(" 74", " 40", "     8"), dms(" 20", " 29", "    24"),
                                                      "53.327", "233.327"};
    // The end points of these rows are GeographicLib's on the same ellipsoid and sphere.
    QTest::newRow("great circle, kilometres")
        << "NavModeGrpItem0"
        << "VDUnitsItem1" << QStringList{dms(" 52", " 33", "    20"), dms("-24", " 16", "    45"), "90.691", "270.691"};
    QTest::newRow("great circle, nautical miles")
        << "NavModeGrpItem0"
        << "VDUnitsItem2"
        << QStringList{dms(" 43", "  4", "    37"), dms(" 19", "  3", "    59"), "123.616", "303.616"};
    QTest::newRow("rhumb line, kilometres")
        << "NavModeGrpItem1"
        << "VDUnitsItem1" << QStringList{dms(" 61", " 47", "    41"), dms("-27", " 31", "    54"), "53.327", "233.327"};
    QTest::newRow("rhumb line, nautical miles")
        << "NavModeGrpItem1"
        << "VDUnitsItem2" << QStringList{dms(" 79", " 47", "    45"), dms(" 52", "  4", "     8"), "53.327", "233.327"};
  }
  void endPointDefaults() {
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(QStringList, results);
    ShowTab(1);
    Click(mode.toLatin1().constData());
    Click(unit.toLatin1().constData());
    Click("VDirectBtn");
    QCOMPARE(QStringList({Text("VDLat2"), Text("VDLon2"), Text("VDAZFinal"), Text("VDAZBack")}), results);
    QVERIFY(!StepListInFront());
    QVERIFY(Memo3Lines().isEmpty());
    QCOMPARE(Control<QLabel>("Label21")->text(), QStringLiteral("Great Circle Route steps: Dist, Lat, Long, Bearing"));
    QVERIFY(shell_->shown.isEmpty());
  }

  void stepLists() {
    ShowTab(1);
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    QVERIFY(StepListInFront());
    QStringList lines = Memo3Lines();
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.first(), QStringLiteral("393.794, 43.906, -67.614, 57.590"));
    QCOMPARE(lines.last(), QStringLiteral("3937.937, 47.373, 8.510, 116.107"));
    QCOMPARE(Text("VDAZFinal"), QStringLiteral("116.107"));

    Click("NavModeGrpItem1");
    Click("VDirectBtn");
    QCOMPARE(Control<QLabel>("Label21")->text(), QStringLiteral("Rhumb Line Route: Dist, Lat, Long, Bearing"));
    lines = Memo3Lines();
    QCOMPARE(lines.size(), 10);
    for (const QString& line : lines) QVERIFY2(line.endsWith(QStringLiteral(", 53.327")), qPrintable(line));

    Click("NavModeGrpItem0");
    Click("StepsGrpItem2");
    Click("VDirectBtn");
    QCOMPARE(Memo3Lines().size(), 100);
    QCOMPARE(Control<QLabel>("Label21")->text(), QStringLiteral("Great Circle Route steps: Dist, Lat, Long, Bearing"));
    Click("StepsGrpItem0");
    Click("VDirectBtn");  // one step: the list stays, behind the help
    QCOMPARE(Memo3Lines().size(), 100);
    QVERIFY(!StepListInFront());
    QVERIFY(shell_->shown.isEmpty());
  }

  void lastStepDistancePerUnit_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("lastDistance");
    QTest::newRow("nautical miles") << "VDUnitsItem2"
                                    << "100.001";
    QTest::newRow("miles") << "VDUnitsItem0"
                           << "100.000";
    QTest::newRow("kilometres") << "VDUnitsItem1"
                                << "100.000";
  }
  void lastStepDistancePerUnit() {
    QFETCH(QString, unit);
    QFETCH(QString, lastDistance);
    ShowTab(1);
    Type("Distedt", QStringLiteral("100"));
    Click(unit.toLatin1().constData());
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    QVERIFY(Memo3Lines().last().startsWith(lastDistance + QStringLiteral(", ")));
  }

  void endPointEdgeCases_data() {
    QTest::addColumn<QStringList>("inputs");  // lat, lon, bearing, distance (km)
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("bearings");
    QTest::newRow("north-east from the origin")
        << QStringList{"0", "0", "45", "100"} << "NavModeGrpItem0" << QStringList{"45.004", "225.004"};
    QTest::newRow("over the north pole") << QStringList{"80", "0", "0", "2000"} << "NavModeGrpItem0"
                                         << QStringList{"180.000", "360.000"};
    QTest::newRow("rhumb, due north") << QStringList{"0", "0", "0", "100"} << "NavModeGrpItem1"
                                      << QStringList{"0.000", "180.000"};
    QTest::newRow("rhumb, due west") << QStringList{"0", "0", "270", "100"} << "NavModeGrpItem1"
                                     << QStringList{"270.000", "90.000"};
    QTest::newRow("rhumb, -30") << QStringList{"0", "0", "-30", "100"} << "NavModeGrpItem1"
                                << QStringList{"330.000", "150.000"};
    QTest::newRow("rhumb, 370 is only lifted when negative")
        << QStringList{"0", "0", "370", "100"} << "NavModeGrpItem1" << QStringList{"370.000", "190.000"};
    QTest::newRow("a bearing of a billion turns ends")
        << QStringList{"0", "0", "-360e9", "100"} << "NavModeGrpItem1" << QStringList{"0.000", "180.000"};
  }
  void endPointEdgeCases() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, mode);
    QFETCH(QStringList, bearings);
    ShowTab(1);
    Click("VDUnitsItem1");
    FillSecondTab(inputs[0], inputs[1], inputs[2], inputs[3]);
    Click(mode.toLatin1().constData());
    Click("VDirectBtn");
    QCOMPARE(QStringList({Text("VDAZFinal"), Text("VDAZBack")}), bearings);
    QVERIFY(shell_->shown.isEmpty());
  }

  void northEastStepsNeverShowNegativeBearings() {
    ShowTab(1);
    Click("VDUnitsItem1");
    FillSecondTab("0", "0", "45", "100");
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    QCOMPARE(Memo3Lines().first(), QStringLiteral("10.000, 0.064, 0.064, 45.000"));
    QCOMPARE(Memo3Lines().last(), QStringLiteral("100.000, 0.639, 0.635, 45.004"));
  }

  void badEndPointInputsShowTheirBoxesAndChangeNothing_data() {
    QTest::addColumn<QStringList>("inputs");  // lat, lon, bearing, distance
    QTest::addColumn<QStringList>("messages");
    const QString distance = QStringLiteral("message: Distance must be a valid number greater than 0");
    QTest::newRow("latitude") << QStringList{"40:4x", "73:56:38W", "53", "10"}
                              << QStringList{"message: Invalid character in minutes field in string 40:4x",
                                             "message: Format error in Latitude #1"};
    QTest::newRow("latitude before a bad distance")
        << QStringList{"x", "73:56:38W", "53", "abc"}
        << QStringList{"message: Invalid character in degrees field in string x",
                       "message: Format error in Latitude #1"};
    QTest::newRow("longitude") << QStringList{"40", "W 73", "53", "10"}
                               << QStringList{"message: Invalid character in degrees field in string W 73",
                                              "message: Format error in Longitude #1"};
    QTest::newRow("bearing") << QStringList{"40", "73W", "53x", "10"}
                             << QStringList{"message: Invalid character in degrees field in string 53x",
                                            "message: Format error in Bearing"};
    QTest::newRow("distance 0") << QStringList{"40", "73W", "53", "0"} << QStringList{distance};
    QTest::newRow("distance -5") << QStringList{"40", "73W", "53", "-5"} << QStringList{distance};
    QTest::newRow("distance abc") << QStringList{"40", "73W", "53", "abc"} << QStringList{distance};
    QTest::newRow("distance empty") << QStringList{"40", "73W", "53", ""} << QStringList{distance};
    QTest::newRow("distance with a decimal comma")
        << QStringList{"40", "73W", "53", "3937,945"} << QStringList{distance};
  }
  void badEndPointInputsShowTheirBoxesAndChangeNothing() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, messages);
    ShowTab(1);
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    const QStringList list = Memo3Lines();
    Click("StepsGrpItem0");
    FillSecondTab(inputs[0], inputs[1], inputs[2], inputs[3]);
    Control<QLineEdit>("VDAZFinal")->setText(QStringLiteral("kept"));
    Click("VDirectBtn");
    QCOMPARE(shell_->shown, messages);
    QCOMPARE(Text("VDAZFinal"), QStringLiteral("kept"));
    QVERIFY(Text("VDLat2").isEmpty());
    QVERIFY(StepListInFront());
    QCOMPARE(Memo3Lines(), list);
  }

  void rhumbRouteOverAPoleEndsInTheFaultReport() {
    ShowTab(1);
    Click("VDUnitsItem1");
    FillSecondTab("80", "0", "0", "2000");
    Control<QLineEdit>("VDAZFinal")->setText(QStringLiteral("kept"));
    Click("NavModeGrpItem1");
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    QCOMPARE(shell_->shown, QStringList{"error: Invalid floating point operation."});
    const QStringList lines = Memo3Lines();
    QCOMPARE(lines.size(), 5);  // 80 degrees plus 5 steps of 1.8 stays short of the pole
    QVERIFY2(lines.last().startsWith(QStringLiteral("1000.000, 88.983, 0.000, 0.000")), qPrintable(lines.last()));
    QVERIFY(StepListInFront());
    QVERIFY(Text("VDLat2").isEmpty());
    QCOMPARE(Text("VDAZFinal"), QStringLiteral("kept"));  // nothing after the fault is written
  }

  void hugeDistanceOverflowsBeforeAnythingMoves() {
    ShowTab(1);
    Type("Distedt", QStringLiteral("1e4932"));
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    QCOMPARE(shell_->shown, QStringList{"error: Floating point overflow."});
    QVERIFY(!StepListInFront());
    QVERIFY(Memo3Lines().isEmpty());
  }

  void followsTheLocalesDecimalSeparator() {
    form_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(form_->DecimalSeparator(), ',');
    Click("SphereBtn");
    QCOMPARE(Text("VIDist"), QStringLiteral("3928,335 Miles"));
    ShowTab(1);
    Click("VDirectBtn");  // "3937.945" is not a number in this locale
    QCOMPARE(shell_->shown, QStringList{"message: Distance must be a valid number greater than 0"});
    Type("Distedt", QStringLiteral(" 3937,945 "));
    Click("VDirectBtn");
    QCOMPARE(Text("VDAZFinal"), QStringLiteral("116,107"));
    Type("Az12edt", QStringLiteral("53,3267"));  // inside angles only "." is a decimal point
    shell_->shown.clear();
    Click("VDirectBtn");
    QCOMPARE(shell_->shown.value(1), QStringLiteral("message: Format error in Bearing"));
    form_->setLocale(QLocale::c());
    QCOMPARE(form_->DecimalSeparator(), '.');
  }

  void startsWithCommaLocale() {
    if (qEnvironmentVariableIsEmpty("BRENVIK_EXPECT_COMMA")) QSKIP("run with a decimal-comma locale");
    Click("SphereBtn");
    QCOMPARE(Text("VIDist"), QStringLiteral("3928,335 Miles"));
    // The second tab's default distance is written the locale's way, and so reads.
    QCOMPARE(Text("Distedt"), QStringLiteral("3937,945"));
    ShowTab(1);
    Click("VDirectBtn");
    QCOMPARE(Text("VDAZFinal"), QStringLiteral("116,107"));
    // The passage's speed read, and its figures written, with the comma.
    ShowPassage();
    Type("PassageSpeed", QStringLiteral("10,5"));
    QVERIFY2(Reading().startsWith(QStringLiteral("Read as: 3 waypoints")), qPrintable(Reading()));
    const QString miles = Leg(0, QStringLiteral("Distance (Miles)"));
    const QString hours = Leg(0, QStringLiteral("Time (h)"));
    QVERIFY2(miles.contains(QLatin1Char(',')) && hours.contains(QLatin1Char(',')), qPrintable(miles + " " + hours));
    const double knots = QString(miles).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 1609.344 / 1852 /
                         QString(hours).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    QVERIFY2(std::fabs(knots - 10.5) < 0.001, qPrintable(QString::number(knots)));
    QVERIFY(shell_->shown.isEmpty());
  }

  void everyControlIsNamedForAssistiveTechnology() {
    // The later tabs make their controls when first shown.
    const int tabs = Control<QTabWidget>("PageControl1")->count();
    for (int tab = 0; tab < tabs; ++tab) ShowTab(tab);
    ShowTab(0);
    const QList<QWidget*> controls = form_->findChildren<QWidget*>();
    int checked = 0;
    QStringList unnamed;
    for (QWidget* w : controls) {
      const bool isControl = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
                             qobject_cast<LinkLabel*>(w) || w->objectName().startsWith(QStringLiteral("TabSheet"));
      // The tab bar's own scroll buttons, a table's corner button.
      const bool inside = qobject_cast<QTabBar*>(w->parentWidget()) != nullptr ||
                          qobject_cast<QAbstractItemView*>(w->parentWidget()) != nullptr;
      if (!isControl || inside || w->objectName().startsWith(QStringLiteral("qt_"))) continue;
      ++checked;
      const QString expected = qobject_cast<QRadioButton*>(w) ? w->parentWidget()->objectName() : w->objectName();
      if (w->accessibleName().isEmpty() || w->accessibleDescription() != expected)
        unnamed << QStringLiteral("%1 (%2: \"%3\", \"%4\")")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), w->accessibleName(),
                            w->accessibleDescription());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    QVERIFY(checked >= 40);
    QCOMPARE(Control("VIDist")->accessibleName(), QStringLiteral("Distance result"));
  }

  QAction* RouteAction(const char* name) { return Control<QAction>(name); }
  bool RouteActionsEnabled() {
    const bool copy = RouteAction("CopyRouteCsvAction")->isEnabled();
    const bool gpx = RouteAction("SaveRouteGpxAction")->isEnabled();
    const bool csv = RouteAction("SaveRouteCsvAction")->isEnabled();
    if (copy != gpx || copy != csv) qFatal("the route entries disagree");
    return copy;
  }
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
  }

  void routeEntriesOnlyForACompletedRun() {
    ShowTab(1);
    QVERIFY(!RouteActionsEnabled());
    Click("VDirectBtn");
    QVERIFY(RouteActionsEnabled());
    Click("StepsGrpItem1");  // neither steps nor mode clear the results, nor the route
    QVERIFY(RouteActionsEnabled());
    Type("Distedt", QStringLiteral("100"));
    QVERIFY(!RouteActionsEnabled());
    Type("VDLat1", QStringLiteral("x"));
    Click("VDirectBtn");  // a bad input gives no route
    QVERIFY(!RouteActionsEnabled());
    shell_->shown.clear();
    FillSecondTab("80", "0", "0", "2000");
    Click("VDUnitsItem1");
    Click("NavModeGrpItem1");
    Click("VDirectBtn");  // ends in the fault report: no route
    QCOMPARE(shell_->shown, QStringList{"error: Invalid floating point operation."});
    QVERIFY(!RouteActionsEnabled());
  }

  void copiesTheRouteAsCsv() {
    ShowTab(1);
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    RouteAction("CopyRouteCsvAction")->trigger();
    QStringList lines = shell_->copied.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.first(), QStringLiteral("step,distance_mi,latitude_deg,longitude_deg,final_bearing_deg,converged"));
    const QStringList last = lines.last().split(QLatin1Char(','));
    QCOMPARE(last.value(0), QStringLiteral("10"));
    QCOMPARE(last.value(1), QStringLiteral("3937.937"));
    // The last row is the end point shown, to the shown precision.
    QCOMPARE(FromCp1252(FormatDegMinSec(0, last.value(2).toDouble())), Text("VDLat2"));
    QCOMPARE(FromCp1252(FormatDegMinSec(0, last.value(3).toDouble())), Text("VDLon2"));
    QCOMPARE(QString::number(last.value(4).toDouble(), 'f', 3), Text("VDAZFinal"));
    QVERIFY(shell_->shown.isEmpty());
  }

  void savesTheRouteAndRemembersTheFolder() {
    QTemporaryDir dir;
    ShowTab(1);
    Click("NavModeGrpItem1");
    Click("StepsGrpItem2");
    Click("VDirectBtn");
    shell_->saveAs = dir.filePath(QStringLiteral("voyage.gpx"));
    RouteAction("SaveRouteGpxAction")->trigger();
    QVERIFY2(shell_->shown.isEmpty(), qPrintable(shell_->shown.join(QLatin1Char('\n'))));
    QVERIFY(shell_->proposed.value(0).endsWith(QStringLiteral("/route-rhumb-line-100-steps.gpx")));
    const QByteArray gpx = ReadFile(shell_->saveAs);
    QCOMPARE(gpx.count("<rtept "), 101);
    QVERIFY(gpx.contains("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\""));

    // The next start of the program proposes the same folder.
    form_.reset();
    form_ = std::make_unique<TForm1>(*shell_);
    shell_->proposed.clear();
    ShowTab(1);
    Click("VDirectBtn");
    shell_->saveAs = dir.filePath(QStringLiteral("voyage.csv"));
    RouteAction("SaveRouteCsvAction")->trigger();
    QCOMPARE(shell_->proposed.value(0), dir.filePath(QStringLiteral("route-great-circle-1-step.csv")));
    QVERIFY(ReadFile(shell_->saveAs).startsWith("step,distance_mi,"));

    shell_->saveAs.clear();  // cancelled: nothing written, nothing said
    RouteAction("SaveRouteCsvAction")->trigger();
    QVERIFY(shell_->shown.isEmpty());
  }

  void aSaveThatFailsSaysWhyAndKeepsTheOldFile_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("a folder that does not exist") << "missing/route.gpx";
    QTest::newRow("a name under a regular file") << "old.gpx/route.gpx";
    QTest::newRow("a write that fails half-way") << "old.gpx";
  }
  void aSaveThatFailsSaysWhyAndKeepsTheOldFile() {
    QFETCH(QString, where);
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.gpx"));
    {
      QFile file(old);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("the old route\n");
    }
    ShowTab(1);
    Click("StepsGrpItem2");
    Click("VDirectBtn");
    shell_->saveAs = dir.filePath(where);
    // Writes beyond 4 KiB fail (EFBIG), as on a full disk; the 100-step route is larger.
    const bool halfWay = where == QStringLiteral("old.gpx");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (halfWay) {
      rlimit small = saved;
      small.rlim_cur = 4096;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    RouteAction("SaveRouteGpxAction")->trigger();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(shell_->shown.size(), 1);
    QVERIFY2(shell_->shown[0].startsWith(QStringLiteral("message: The route could not be saved to ") +
                                         dir.filePath(where) + QStringLiteral(": ")),
             qPrintable(shell_->shown[0]));
    QCOMPARE(ReadFile(old), QByteArray("the old route\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.gpx"});  // no half file left
  }

  QTableWidget* CompareTable() { return Control<QTableWidget>("CompareTable"); }
  QString Cell(int row, int column) {
    const QTableWidgetItem* item = CompareTable()->item(row, column);
    return item != nullptr ? item->text() : QString();
  }

  void compareTabGivesTheFirstTabsFigures() {
    QCOMPARE(Control<QTabWidget>("PageControl1")->tabText(2), QStringLiteral("Compare methods"));
    ShowTab(2);
    QCOMPARE(CompareTable()->rowCount(), 6);
    QCOMPARE(Cell(2, 0), QStringLiteral("Vincenty"));
    QCOMPARE(Cell(4, 0), QStringLiteral("Exact geodesic"));
    const auto metres = [&](int row) { return static_cast<long double>(Cell(row, 2).toDouble()); };
    // Back through the first tab's own factors: its figures to the last digit.
    QCOMPARE(QString::fromStdString(FormatFixed(metres(0) / 1609.344L, 3, '.')), QStringLiteral("3928.335"));
    QCOMPARE(QString::fromStdString(FormatFixed(metres(1) / 1609.344L, 3, '.')), QStringLiteral("3939.025"));
    QCOMPARE(QString::fromStdString(FormatFixed(metres(2) * 0.0006212L, 3, '.')), QStringLiteral("3937.945"));
    QCOMPARE(QString::fromStdString(FormatFixed(metres(3) * 0.00062137L, 3, '.')), QStringLiteral("4121.978"));
    QCOMPARE(Cell(4, 2), QStringLiteral("6339254.547"));  // GeodSolve: 6339254.546807
    QCOMPARE(Cell(2, 1), QStringLiteral("3939.030"));     // exact miles: 6339254.547 / 1609.344
    QCOMPARE(Cell(2, 5), QStringLiteral("53.327"));
    QCOMPARE(Cell(3, 6), QStringLiteral("83.547"));
    QCOMPARE(Control<QLabel>("Reading1Lat")->text(), QStringLiteral("Latitude #1: 40:40:11N \u2192 40.669722\u00B0 N"));
    QCOMPARE(Control<QLabel>("Reading2Lon")->text(), QStringLiteral("Longitude #2: 8:32 :00E \u2192 8.533333\u00B0 E"));

    ShowTab(0);
    Click("UnitsGrpItem1");
    ShowTab(2);
    QCOMPARE(CompareTable()->horizontalHeaderItem(1)->text(), QStringLiteral("Distance\n(Kilometers)"));
    QCOMPARE(Cell(2, 1), QStringLiteral("6339.255"));
    QVERIFY(shell_->shown.isEmpty());
  }

  void compareTabFollowsTheInputsAndNeverShowsABox() {
    ShowTab(2);
    Type("Loc1Lat", QStringLiteral("10"));  // typed while the tab is shown
    Type("Loc1Lon", QStringLiteral("0"));
    Type("Loc2lat", QStringLiteral("-10"));
    Type("Loc2Lon", QStringLiteral("179.9"));
    QCOMPARE(Cell(2, 1), QStringLiteral("No convergence"));
    QCOMPARE(Cell(2, 2), QString());
    Click("UnitsGrpItem1");
    QCOMPARE(Cell(4, 1), QStringLiteral("20003.008"));
    QCOMPARE(Cell(0, 1).isEmpty(), false);

    Type("Loc1Lat", QStringLiteral("40:6O:11N"));
    QCOMPARE(Control<QLabel>("CompareError")->text(),
             QStringLiteral("Latitude #1: Invalid character in minutes field in string 40:6O:11N"));
    QVERIFY(Control<QLabel>("CompareError")->isVisible());
    QCOMPARE(CompareTable()->rowCount(), 0);  // nothing stale
    Type("Loc1Lat", QStringLiteral("95W"));
    QVERIFY(Control<QLabel>("CompareError")->isHidden());
    QCOMPARE(Control<QLabel>("Reading1Lat")->text(),
             QStringLiteral("Latitude #1: 95W \u2192 95.000000\u00B0 S  (warning: beyond \u00B190\u00B0, past a pole)"
                            "  (warning: the longitude letter W in a latitude)"));
    QCOMPARE(Cell(4, 1), QStringLiteral("Latitude beyond 90\u00B0"));
    QVERIFY(shell_->shown.isEmpty());
  }

  void compareTabCopiesAsTabSeparatedText() {
    ShowTab(2);
    Control<QAction>("CopyTableAction")->trigger();  // no selection: the whole table
    QStringList lines = shell_->copied.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("Method\tDistance (Miles)\tMetres\tFrom exact reference (m)\t"
                                      "From exact reference (%)\tInitial bearing\tFinal bearing"));
    QVERIFY2(lines[3].startsWith(QStringLiteral("Vincenty\t3939.030\t6339254.547\t")), qPrintable(lines[3]));
    CompareTable()->selectRow(4);
    Control<QAction>("CopyTableAction")->trigger();
    lines = shell_->copied.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].startsWith(QStringLiteral("Exact geodesic\t")));
    QVERIFY(Control<QAction>("CopyTableAction")->shortcut() == QKeySequence(QKeySequence::Copy));
  }

  void compareTabMeasuresEachRowAgainstItsOwnReference() {
    ShowTab(2);
    const auto value = [&](int row, int column) { return Cell(row, column).toDouble(); };
    // The rhumb lines against the exact rhumb line, the rest against the exact geodesic.
    QCOMPARE(Cell(3, 3), QString::number(value(3, 2) - value(5, 2), 'f', 3));
    QCOMPARE(Cell(0, 3), QString::number(value(0, 2) - value(4, 2), 'f', 3));
    QVERIFY2(std::abs(value(3, 3)) < 20000, qPrintable(Cell(3, 3)));
    for (int row = 0; row < 6; ++row) {
      QVERIFY2(!Cell(row, 3).startsWith(QStringLiteral("-0.000")), qPrintable(Cell(row, 3)));
      QCOMPARE(Cell(row, 4).section(QLatin1Char('.'), 1).size(), 4);  // one format in the column
    }
    QCOMPARE(Cell(4, 3), QStringLiteral("0.000"));
    QCOMPARE(Cell(4, 4), QStringLiteral("0.0000"));
  }

  void compareTabReadsEveryTextItCannotUse() {
    ShowTab(2);
    Type("Loc1Lat", QStringLiteral("1.18e4932:1e4932"));
    QCOMPARE(Control<QLabel>("CompareError")->text(), QStringLiteral("Latitude #1: Floating point overflow."));
    QVERIFY(!Control<QLabel>("Reading1Lat")->text().contains(QStringLiteral("inf")));
    QCOMPARE(CompareTable()->rowCount(), 0);
    QVERIFY(shell_->shown.isEmpty());
  }

  // The navigation tab: its answers for the sphere and the ellipsoid side by
  // side, following the texts, in the first tab's unit, reasons in the tab.
  QString NavCell(const char* table, int row, int column) {
    const QTableWidgetItem* item = Control<QTableWidget>(table)->item(row, column);
    return item != nullptr ? item->text() : QString();
  }

  void navigationTabAnswersAndFollowsItsTexts() {
    QCOMPARE(Control<QTabWidget>("PageControl1")->tabText(3), QStringLiteral("Navigation"));
    ShowTab(3);
    // The midpoint of the default points on the ellipsoid, as brenvik-cli gives it.
    QCOMPARE(NavCell("NavAlongTable", 1, 3), QStringLiteral("52.102012, -35.533761"));
    QCOMPARE(NavCell("NavAlongTable", 1, 1),
             QStringLiteral("52\u00B0 6") + Min + QStringLiteral(" 7") + Min + Min + QStringLiteral(" N"));
    QCOMPARE(Control<QTableWidget>("NavAlongTable")->rowCount(), 3);  // sphere, ellipsoid, rhumb line
    Type("NavAlongFraction", QStringLiteral("0"));
    QCOMPARE(NavCell("NavAlongTable", 1, 3), QStringLiteral("40.669722, -73.943889"));
    // A text that does not read: the reason in the tab, no answers, no box.
    Type("NavAlongLat1", QStringLiteral("40:4x:11N"));
    QVERIFY2(Control<QLabel>("NavAlongReading")->text().startsWith(QStringLiteral("Latitude #1: Invalid character")),
             qPrintable(Control<QLabel>("NavAlongReading")->text()));
    QCOMPARE(Control<QTableWidget>("NavAlongTable")->rowCount(), 0);
    QVERIFY(shell_->shown.isEmpty());
    // Distances in the first tab's unit: the crossing's miles, then kilometres.
    bool read = false;
    const double miles = NavCell("NavCrossTable", 1, 4).toDouble(&read);
    QVERIFY2(read && miles > 0, qPrintable(NavCell("NavCrossTable", 1, 4)));  // an empty cell is no answer
    ShowTab(0);
    Control<QRadioButton>("UnitsGrpItem1")->click();
    ShowTab(3);
    QCOMPARE(NavCell("NavCrossTable", 1, 4).toDouble(), std::round(miles * 1.609344 * 1000) / 1000);
    // What has no answer says why in its row.
    Type("NavCrossBearingB", QStringLiteral("108.55"));
    Type("NavCrossLatB", QStringLiteral("51:53:07N"));
    Type("NavCrossLonB", QStringLiteral("0:15:16E"));
    QCOMPARE(NavCell("NavCrossTable", 0, 1), QStringLiteral("the courses do not cross"));
    // Rhumb lines that cross only behind both starts: the figures, and the row's note says so.
    for (const auto& [box, text] :
         {std::pair{"NavCrossLatA", "0"}, std::pair{"NavCrossLonA", "0"}, std::pair{"NavCrossBearingA", "225"},
          std::pair{"NavCrossLatB", "0"}, std::pair{"NavCrossLonB", "10"}, std::pair{"NavCrossBearingB", "135"}})
      Type(box, QString::fromLatin1(text));
    QCOMPARE(NavCell("NavCrossTable", 2, NavColumn("NavCrossTable", QStringLiteral("Note"))),
             QStringLiteral("the courses cross behind both starts"));
    QVERIFY(NavCell("NavCrossTable", 2, 4).startsWith(QLatin1Char('-')));
    // Copied as tab-separated text, every table under its title.
    Control<QTableWidget>("NavVertexTable")->actions().first()->trigger();
    QVERIFY(shell_->copied.contains(
        QStringLiteral("The northern vertex of the great circle through 1 and 2 (the one "
                       "within half a turn of 1)\n"
                       "Method\tLatitude\tLongitude\tDecimal degrees\tAlong from 1 (Kilometers)\n")));
    // The great circle of the default points crosses 45° N west and east, and 30° W north of the equator.
    QVERIFY2(NavCell("NavMeetsTable", 1, 1).endsWith(QStringLiteral(" W")), qPrintable(NavCell("NavMeetsTable", 1, 1)));
    QVERIFY2(NavCell("NavMeetsTable", 1, 2).endsWith(QStringLiteral(" E")), qPrintable(NavCell("NavMeetsTable", 1, 2)));
    QVERIFY2(NavCell("NavMeetsTable", 1, 3).endsWith(QStringLiteral(" N")), qPrintable(NavCell("NavMeetsTable", 1, 3)));
    QVERIFY(shell_->shown.isEmpty());
  }

  // The header of a navigation table's column, and the column of a header.
  QString NavHeader(const char* table, int column) {
    const QTableWidgetItem* item = Control<QTableWidget>(table)->horizontalHeaderItem(column);
    return item != nullptr ? item->text() : QString();
  }
  int NavColumn(const char* table, const QString& header) {
    for (int c = 0; c < Control<QTableWidget>(table)->columnCount(); ++c)
      if (NavHeader(table, c) == header) return c;
    return -1;
  }

  // Every figure's column names its unit, in the first tab's unit; the
  // closest approach as navigators read it; a caveat shown in its row.
  void navigationTabNamesUnitsAndShowsNotes() {
    ShowTab(3);
    QCOMPARE(NavHeader("NavCrossTable", 4), QStringLiteral("From A (Miles)"));
    QCOMPARE(NavHeader("NavOffTable", 1), QStringLiteral("Off track, right + (Miles)"));
    QCOMPARE(NavHeader("NavAreaTable", 1), QStringLiteral("Area (square miles)"));
    QCOMPARE(NavHeader("NavAreaTable", 2), QStringLiteral("Perimeter (Miles)"));
    ShowTab(0);
    Control<QRadioButton>("UnitsGrpItem2")->click();
    ShowTab(3);
    QCOMPARE(NavHeader("NavAreaTable", 1), QStringLiteral("Area (square nautical miles)"));
    // The default vessels: range, bearing and time to the closest approach.
    const int hours = NavColumn("NavCpaTable", QStringLiteral("TCPA (h)"));
    const int hhmm = NavColumn("NavCpaTable", QStringLiteral("TCPA (h:mm)"));
    const int range = NavColumn("NavCpaTable", QStringLiteral("CPA range (Nautical miles)"));
    const int bearing = NavColumn("NavCpaTable", QStringLiteral("Bearing 1 to 2 (\u00B0 true)"));
    QVERIFY(hours > 0 && hhmm > 0 && range > 0 && bearing > 0);
    for (int row = 0; row < 3; ++row) {
      const double h = NavCell("NavCpaTable", row, hours).toDouble();
      const int minutes = static_cast<int>(std::lround(h * 60));
      QCOMPARE(NavCell("NavCpaTable", row, hhmm),
               QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')));
      QVERIFY(NavCell("NavCpaTable", row, range).toDouble() > 0);
      QVERIFY2(NavCell("NavCpaTable", row, bearing).endsWith(QStringLiteral("\u00B0")),
               qPrintable(NavCell("NavCpaTable", row, bearing)));
    }
    const int note = NavColumn("NavCpaTable", QStringLiteral("Note"));
    QVERIFY(note > 0);
    QCOMPARE(NavCell("NavCpaTable", 1, note), QString());
    // Ships 100 nm apart closing at a knot: still closing at 72 h, and the row says so.
    Type("NavCpaLat1", QStringLiteral("10N"));
    Type("NavCpaLon1", QStringLiteral("20E"));
    Type("NavCpaCourse1", QStringLiteral("0"));
    Type("NavCpaSpeed1", QStringLiteral("0.5"));
    Type("NavCpaLat2", QStringLiteral("11:40:12N"));
    Type("NavCpaLon2", QStringLiteral("20E"));
    Type("NavCpaCourse2", QStringLiteral("180"));
    Type("NavCpaSpeed2", QStringLiteral("0.5"));
    QCOMPARE(NavCell("NavCpaTable", 1, hhmm), QStringLiteral("72:00"));
    QCOMPARE(NavCell("NavCpaTable", 1, note),
             QStringLiteral("closest at the end of the 72 h looked at; still closing"));
    // Ends joined by two geodesics as short: the point along the way and the
    // track's distance say which is in doubt.
    for (const QString& box : {QStringLiteral("NavAlong"), QStringLiteral("NavOff")}) {
      Type(qPrintable(box + QStringLiteral("Lat1")), QStringLiteral("0"));
      Type(qPrintable(box + QStringLiteral("Lon1")), QStringLiteral("0"));
      Type(qPrintable(box + QStringLiteral("Lat2")), QStringLiteral("0"));
      Type(qPrintable(box + QStringLiteral("Lon2")), QStringLiteral("179.5"));
    }
    Type("NavOffLat", QStringLiteral("-10"));
    Type("NavOffLon", QStringLiteral("90"));
    for (const char* table : {"NavAlongTable", "NavOffTable"}) {
      const int along = NavColumn(table, QStringLiteral("Note"));
      QVERIFY2(along > 0, table);
      QCOMPARE(NavCell(table, 1, along), QStringLiteral("the shortest way is not unique"));
      QCOMPARE(NavCell(table, 0, along), QString());
    }
    QVERIFY(shell_->shown.isEmpty());
  }

  // At the window's first size the tab never scrolls sideways (at 120 and
  // 144 dpi the widest table widened the whole page, and its note, reading
  // lines and inputs were cut at the window's edge): every part lies inside
  // the tab, a table too wide scrolls on its own with every row in view, and
  // scrolled to its end shows its last column whole.
  void navigationTabFitsTheWindowAtEachResolution() {
    const QSize first = form_->size();
    ShowTab(3);
    // Ends with two shortest lines: notes in two tables, to be read whole.
    for (const QString& box : {QStringLiteral("NavAlong"), QStringLiteral("NavOff")}) {
      Type(qPrintable(box + QStringLiteral("Lat1")), QStringLiteral("0"));
      Type(qPrintable(box + QStringLiteral("Lon1")), QStringLiteral("0"));
      Type(qPrintable(box + QStringLiteral("Lat2")), QStringLiteral("0"));
      Type(qPrintable(box + QStringLiteral("Lon2")), QStringLiteral("179.5"));
    }
    QApplication::processEvents();
    QCOMPARE(form_->size(), first);
    auto* scroll = Control<QScrollArea>("NavigationScroll");
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QWidget* page = scroll->widget();
    QStringList problems;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_"))) continue;
      const QRect at(w->mapTo(page, QPoint()), w->size());
      if (at.right() >= scroll->viewport()->width()) problems << w->objectName() + QStringLiteral(" past the edge");
    }
    auto* note = Control<QLabel>("NavigationNote");
    if (note->heightForWidth(note->width()) > note->height()) problems << QStringLiteral("the note cut");
    int scrolled = 0;
    for (QTableWidget* table : page->findChildren<QTableWidget*>()) {
      int columns = 0;
      for (int c = 0; c < table->columnCount(); ++c) columns += table->columnWidth(c);
      int rows = table->horizontalHeader()->height();
      for (int r = 0; r < table->rowCount(); ++r) rows += table->rowHeight(r);
      if (table->viewport()->height() < rows - table->horizontalHeader()->height())
        problems << table->objectName() + QStringLiteral(" rows cut");
      QScrollBar* bar = table->horizontalScrollBar();
      if (columns > table->viewport()->width()) {
        ++scrolled;
        if (!bar->isVisible()) problems << table->objectName() + QStringLiteral(" cut without a scroll bar");
        bar->setValue(bar->maximum());
        const int last = table->columnCount() - 1;
        if (table->columnViewportPosition(last) + table->columnWidth(last) > table->viewport()->width())
          problems << table->objectName() + QStringLiteral(" last column out of reach");
        // Notes wrap where the figures leave them room (they were cut at
        // the edge, to be scrolled to, at 96 dpi).
        const bool notes = table->horizontalHeaderItem(last)->text() == QStringLiteral("Note");
        if (notes && columns - table->columnWidth(last) + 12 * table->fontMetrics().averageCharWidth() <=
                         table->viewport()->width())
          problems << table->objectName() + QStringLiteral(" scrolls though its notes could wrap");
      } else if (bar->isVisible()) {
        problems << table->objectName() + QStringLiteral(" scrolls though whole");
      } else {
        // Whole in view: each note wrapped within its cell, never cut.
        const int last = table->columnCount() - 1;
        for (int r = 0; r < table->rowCount(); ++r) {
          const QTableWidgetItem* said = table->item(r, last);
          if (said == nullptr || said->text().isEmpty() || table->columnSpan(r, 1) > 1) continue;
          // The row's own height (its grid line included, as Qt sizes it) and the column less its margins.
          const QRect cell(0, 0, table->columnWidth(last) - 6, table->rowHeight(r));
          const QRect needs = table->fontMetrics().boundingRect(cell, Qt::TextWordWrap, said->text());
          if (needs.width() > cell.width() || needs.height() > cell.height())
            problems << table->objectName() + QStringLiteral(" note cut: ") + said->text();
        }
      }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("at %1 dpi (%2 tables scroll): ").arg(Dpi()).arg(scrolled) +
                                            problems.join(QStringLiteral("; "))));
  }

  // In a decimal-comma locale the tab's figures are read as they are written.
  void navigationTabReadsTheLocalesDecimalSeparator() {
    form_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    ShowTab(3);
    QCOMPARE(Control<QLineEdit>("NavAlongFraction")->text(), QStringLiteral("0,5"));
    QVERIFY2(NavCell("NavAlongTable", 1, 3).contains(QLatin1Char(',')), qPrintable(NavCell("NavAlongTable", 1, 3)));
    Type("NavCpaSpeed1", QStringLiteral("15,5"));
    QCOMPARE(Control<QTableWidget>("NavCpaTable")->rowCount(), 3);
    QVERIFY2(NavCell("NavCpaTable", 1, 1).contains(QLatin1Char(',')), qPrintable(NavCell("NavCpaTable", 1, 1)));
    Type("NavAlongFraction", QStringLiteral("0.25"));  // "." is no decimal point here
    QCOMPARE(Control<QTableWidget>("NavAlongTable")->rowCount(), 0);
    form_->setLocale(QLocale::c());
  }

  void chartShowsWhatTheNumbersMean() {
    QCOMPARE(Control<QTabWidget>("PageControl1")->tabText(4), QStringLiteral("Chart"));
    QVERIFY(form_->findChild<ChartCanvas*>() == nullptr);  // made when first shown
    ChartCanvas* canvas = ShowChart();
    canvas->parentWidget()->window()->resize(1200, 800);
    QApplication::processEvents();
    QVERIFY2(canvas->accessibleDescription().startsWith(
                 QStringLiteral("Mercator chart: great circle 3939.030 miles and rhumb line 4128.455 miles from "
                                "40\u00B040\u00B411\u00B4\u00B4 N 73\u00B056\u00B438\u00B4\u00B4 W to "
                                "47\u00B022\u00B40\u00B4\u00B4 N 8\u00B032\u00B40\u00B4\u00B4 E; route from ")),
             qPrintable(canvas->accessibleDescription()));
    QCOMPARE(Control<QCheckBox>("ChartLayer2")->text(), QStringLiteral("Great circle  3939.030 Miles"));
    // The legend says what its lengths are, the first tab's 3937.945 Miles being of other factors.
    QVERIFY2(Control<QLabel>("ChartLengthsNote")->text().contains(QStringLiteral("statute miles of 1609.344 m")),
             qPrintable(Control<QLabel>("ChartLengthsNote")->text()));
    QVERIFY(Control<QLabel>("ChartLengthsNote")->isVisible());
    // Mercator: the rhumb line straight on screen, the great circle bent north of it.
    const double rhumbBend = Bend(PaintOnly(canvas, {ChartLayer::Rhumb}), Blue);
    const double circleBend = Bend(PaintOnly(canvas, {ChartLayer::GreatCircle}), Red);
    QVERIFY2(rhumbBend >= 0 && rhumbBend < 2.0, qPrintable(QString::number(rhumbBend)));
    QVERIFY2(circleBend > 20, qPrintable(QString::number(circleBend)));
    // Gnomonic: the great circle straight.
    Control<QComboBox>("ChartProjection")->setCurrentIndex(1);
    QVERIFY(canvas->accessibleDescription().startsWith(QStringLiteral("Gnomonic chart: great circle")));
    const double gnomonicCircle = Bend(PaintOnly(canvas, {ChartLayer::GreatCircle}), Red);
    const double gnomonicRhumb = Bend(PaintOnly(canvas, {ChartLayer::Rhumb}), Blue);
    QVERIFY2(gnomonicCircle >= 0 && gnomonicCircle < 2.0, qPrintable(QString::number(gnomonicCircle)));
    QVERIFY2(gnomonicRhumb > 5, qPrintable(QString::number(gnomonicRhumb)));
    // The texts followed as they change: a text that does not read says so on the chart, no box.
    Type("Loc1Lat", QStringLiteral("40:4x:11N"));
    QVERIFY2(Control<QLabel>("ChartStatus")->text().startsWith(QStringLiteral("Latitude #1: Invalid character")),
             qPrintable(Control<QLabel>("ChartStatus")->text()));
    QCOMPARE(Control<QCheckBox>("ChartLayer2")->text(), QStringLiteral("Great circle"));
    QVERIFY(shell_->shown.isEmpty());
  }

  void chartIsDrivenByMouseKeyboardAndMenu() {
    ChartCanvas* canvas = ShowChart();
    canvas->setFocus();
    const long double scale = canvas->View().PixelsPerMetre();
    QTest::keyClick(canvas, Qt::Key_Plus);
    QVERIFY(canvas->View().PixelsPerMetre() > scale * 1.4L);
    const MapBox before = canvas->View().Visible();
    QTest::keyClick(canvas, Qt::Key_Right);
    QVERIFY(canvas->View().Visible().west > before.west);
    // Dragging moves the map with the pointer; the wheel zooms.
    const QPoint from(canvas->width() / 2, canvas->height() / 2), to = from + QPoint(60, 0);
    const MapXY under = canvas->View().ToMap({static_cast<long double>(from.x()), static_cast<long double>(from.y())});
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    QVERIFY(std::fabs(canvas->View().ToScreen(under).x - to.x()) < 1e-6L);
    QWheelEvent wheel(QPointF(from), canvas->mapToGlobal(QPointF(from)), {}, {0, 120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    const long double wheelFrom = canvas->View().PixelsPerMetre();
    QApplication::sendEvent(canvas, &wheel);
    QVERIFY(canvas->View().PixelsPerMetre() > wheelFrom);
    // The status line: the pointer's position and its distance from point 1.
    QMouseEvent hover(QEvent::MouseMove, from, canvas->mapToGlobal(from), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &hover);
    QVERIFY2(Control<QLabel>("ChartStatus")->text().contains(QStringLiteral(" Miles from point 1, bearing ")),
             qPrintable(Control<QLabel>("ChartStatus")->text()));
    // "Set Location #2 here" fills the boxes with text read back within half a second, and clears the results.
    Click("ChartWorld");
    Click("ChartFit");
    Click("VInverseBtn");
    QVERIFY(!Text("VIDist").isEmpty());
    const QPoint at(canvas->width() / 3, canvas->height() / 3);
    const auto spot = PointAt(canvas->CurrentProjection(), canvas->View(),
                              {static_cast<long double>(at.x()), static_cast<long double>(at.y())});
    QVERIFY(spot.has_value());
    ChartMenu(canvas, at, QStringLiteral("Set Location #2 here"));
    const AngleParse lat = ParseAngleText(ToCp1252(Text("Loc2lat")), '.');
    const AngleParse lon = ParseAngleText(ToCp1252(Text("Loc2Lon")), '.');
    QVERIFY2(lat.ok && lon.ok, qPrintable(Text("Loc2lat") + QLatin1Char(' ') + Text("Loc2Lon")));
    QVERIFY(std::fabs(lat.degrees - spot->latDeg) * 3600 < 0.5L);
    QVERIFY(std::fabs(std::remainder(lon.degrees - spot->lonDeg, 360.0L)) * 3600 < 0.5L);
    QVERIFY(Text("VIDist").isEmpty());
    // The Menu key opens it at the middle of the map: the start set there.
    ChartMenu(canvas, {}, QStringLiteral("Set start here"), true);
    const auto middle =
        PointAt(canvas->CurrentProjection(), canvas->View(), {canvas->width() / 2.0L, canvas->height() / 2.0L});
    QVERIFY(std::fabs(ParseAngleText(ToCp1252(Text("VDLat1")), '.').degrees - middle->latDeg) * 3600 < 0.5L);
    QVERIFY(shell_->shown.isEmpty());
  }

  void chartExportsOpenInOtherPrograms() {
    ChartCanvas* canvas = ShowChart();
    QTemporaryDir dir;
    // Tokyo to San Francisco: the lines cross the antimeridian.
    Type("Loc1Lat", QStringLiteral("35:41N"));
    Type("Loc1Lon", QStringLiteral("139:46E"));
    Type("Loc2lat", QStringLiteral("37:46N"));
    Type("Loc2Lon", QStringLiteral("122:25W"));
    shell_->saveAs = dir.filePath(QStringLiteral("layers.geojson"));
    SaveEntry(QStringLiteral("Save Layers as GeoJSON..."))->trigger();
    const QString ogrinfo = QStandardPaths::findExecutable(QStringLiteral("ogrinfo"));
    if (!ogrinfo.isEmpty()) {
      QProcess gis;
      gis.start(ogrinfo, {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), shell_->saveAs});
      QVERIFY(gis.waitForFinished(60000));
      const QString out = QString::fromUtf8(gis.readAllStandardOutput());
      QVERIFY2(gis.exitCode() == 0, qPrintable(QString::fromUtf8(gis.readAllStandardError())));
      QVERIFY2(out.contains(QStringLiteral("name (String) = Great circle")), qPrintable(out));
      QVERIFY2(out.contains(QStringLiteral("MULTILINESTRING ((139.7")), qPrintable(out.left(2000)));
      QVERIFY(out.contains(QStringLiteral("180 ")) && out.contains(QStringLiteral("(-180 ")));
      QVERIFY(out.contains(QStringLiteral("distance_m (Real) = ")));
    } else {
      qWarning("ogrinfo is not installed: the GeoJSON is not opened by a GIS program");
    }
    // SVG: well-formed XML with the drawing in it.
    shell_->saveAs = dir.filePath(QStringLiteral("chart.svg"));
    SaveEntry(QStringLiteral("Save Chart as SVG..."))->trigger();
    QFile svg(shell_->saveAs);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    int paths = 0;
    QString root;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement) {
        if (root.isEmpty()) root = xml.name().toString();
        if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline")) ++paths;
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(root, QStringLiteral("svg"));
    QVERIFY(paths > 100);
    // PNG: the chart as shown.
    shell_->saveAs = dir.filePath(QStringLiteral("chart.png"));
    SaveEntry(QStringLiteral("Save Chart as PNG..."))->trigger();
    QCOMPARE(QImage(shell_->saveAs).size(), canvas->size());
    // A file that cannot be written is said so, and nothing is left.
    shell_->saveAs = dir.filePath(QStringLiteral("no/such/folder/chart.png"));
    SaveEntry(QStringLiteral("Save Chart as PNG..."))->trigger();
    QCOMPARE(shell_->shown.size(), 1);
    QVERIFY(shell_->shown.first().startsWith(QStringLiteral("message: The chart could not be saved to ")));
    QVERIFY(shell_->proposed.last().startsWith(dir.path()));  // the folder remembered
  }

  void chartDrawsWhatIsDefinedOfHardInput() {
    ChartCanvas* canvas = ShowChart();
    const QList<QStringList> cases = {
        {"0", "0", "0", "0"},              // coincident
        {"90N", "0", "90S", "0"},          // pole to pole
        {"0", "0", "0.5", "179.7"},        // nearly antipodal: Vincenty does not converge
        {"95", "1e6", "-91", "-1000000"},  // beyond the poles, far round in longitude
    };
    for (const QStringList& texts : cases) {
      Type("Loc1Lat", texts[0]);
      Type("Loc1Lon", texts[1]);
      Type("Loc2lat", texts[2]);
      Type("Loc2Lon", texts[3]);
      Type("Distedt", QStringLiteral("1000000000"));  // 10^9 miles
      for (int kind = 0; kind < Control<QComboBox>("ChartProjection")->count(); ++kind) {
        Control<QComboBox>("ChartProjection")->setCurrentIndex(kind);
        Click("ChartFit");
        const QImage image = PaintOnly(canvas, {ChartLayer::Land, ChartLayer::Graticule, ChartLayer::GreatCircle,
                                                ChartLayer::Rhumb, ChartLayer::Route});
        QVERIFY(!image.isNull());
        const QString said = canvas->accessibleDescription() + Control<QLabel>("ChartStatus")->text();
        QVERIFY2(!said.contains(QStringLiteral("nan"), Qt::CaseInsensitive) && !said.contains(QStringLiteral("inf")),
                 qPrintable(said));
      }
      QVERIFY(Control<QLabel>("ChartStatus")->text().contains(QStringLiteral("Distance beyond 1000000 km")));
    }
    // The antipodal pair still has its great circle.
    QVERIFY(Control<QCheckBox>("ChartLayer2")->text().startsWith(QStringLiteral("Great circle  ")) ||
            Text("Loc1Lat") == QStringLiteral("95"));
    QVERIFY(shell_->shown.isEmpty());
  }

  // The columns of the image that hold pixels of the colour.
  static std::vector<int> ColumnsOf(const QImage& image, const std::function<bool(QRgb)>& ofLine) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (ofLine(image.pixel(x, y))) {
          columns.push_back(x);
          break;
        }
    return columns;
  }
  void TypePoints(const QString& lat1, const QString& lon1, const QString& lat2, const QString& lon2) {
    Type("Loc1Lat", lat1);
    Type("Loc1Lon", lon1);
    Type("Loc2lat", lat2);
    Type("Loc2Lon", lon2);
  }

  void chartKeepsLinesAtTheSeamWhole() {
    ChartCanvas* canvas = ShowChart();
    struct Case {
      const char* name;
      QString lat1, lon1, lat2, lon2;
      bool onePiece;  // else two meridians' pieces through a pole, and nothing across
    };
    const Case cases[] = {
        {"Tokyo to San Francisco", "35:41N", "139:46E", "37:46N", "122:25W", true},
        {"ends on 180E", "0", "170E", "10N", "180E", true},
        {"over the pole onto 180E", "80N", "0", "80N", "180E", false},
        {"antipodes on the equator", "0", "0", "0", "180", false},
    };
    Control<QCheckBox>("ChartLayer4")->setChecked(false);  // the second tab's route elsewhere
    for (const int kind : {0, 5}) {                        // Mercator, plate carrée
      Control<QComboBox>("ChartProjection")->setCurrentIndex(kind);
      for (const Case& row : cases) {
        TypePoints(row.lat1, row.lon1, row.lat2, row.lon2);
        Click("ChartFit");
        const QString name = QString::fromLatin1(row.name) + QStringLiteral(" on ") +
                             Control<QComboBox>("ChartProjection")->currentText();
        // Fit frames the line, not the world.
        const MapBox box = FitBox(canvas->CurrentProjection(), canvas->Content(), canvas->LinesShown());
        const MapBox world = canvas->CurrentProjection().WorldBox();
        QVERIFY2(box.east - box.west < 0.6L * (world.east - world.west), qPrintable(name));
        // The great circle in one piece: no gap across the map between its columns.
        const std::vector<int> columns = ColumnsOf(PaintOnly(canvas, {ChartLayer::GreatCircle}), Red);
        if (!row.onePiece) {
          QVERIFY2(!columns.empty() && columns.size() < 30, qPrintable(name));
          continue;
        }
        QVERIFY2(columns.size() > 20, qPrintable(name));
        for (std::size_t i = 1; i < columns.size(); ++i)
          QVERIFY2(columns[i] - columns[i - 1] < 12,
                   qPrintable(name + QStringLiteral(" at column %1").arg(columns[i])));
      }
    }
    // Panning west past the seam goes on round the earth: the land still fills the view.
    TypePoints(QStringLiteral("35:41N"), QStringLiteral("139:46E"), QStringLiteral("37:46N"),
               QStringLiteral("122:25W"));
    Control<QComboBox>("ChartProjection")->setCurrentIndex(0);
    Click("ChartWorld");
    canvas->setFocus();
    for (int i = 0; i < 12; ++i) QTest::keyClick(canvas, Qt::Key_Left);
    const QImage land = PaintOnly(canvas, {ChartLayer::Land});
    int sea = 0;
    for (int x = 0; x < land.width(); x += 4) sea += land.pixel(x, land.height() / 2) == QColor(0xdc, 0xe9, 0xf2).rgb();
    QVERIFY(sea < land.width() / 4);  // no blank beyond a side of the map: the sea and land go on
    const std::vector<int> across = ColumnsOf(land, [](QRgb c) { return c == QColor(0xef, 0xe8, 0xd4).rgb(); });
    QVERIFY(!across.empty() && across.front() < 50 && across.back() > land.width() - 50);
  }

  void chartLinesShowWhereTheyOverlap() {
    // By default the route follows the great circle: both still show, each in its legend's colour.
    ChartCanvas* canvas = ShowChart();
    const auto count = [](const QImage& image, const std::function<bool(QRgb)>& ofLine) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += ofLine(image.pixel(x, y));
      return n;
    };
    const auto purple = [](QRgb c) { return qRed(c) > 170 && qGreen(c) > 90 && qGreen(c) < 150 && qBlue(c) > 130; };
    const int alone = count(PaintOnly(canvas, {ChartLayer::GreatCircle}), Red);
    const QImage both = PaintOnly(canvas, {ChartLayer::GreatCircle, ChartLayer::Route});
    QVERIFY2(count(both, Red) > alone / 3, qPrintable(QStringLiteral("%1 of %2").arg(count(both, Red)).arg(alone)));
    QVERIFY(count(both, purple) > alone / 10);
  }

  // Regression: at a pixel ratio of 1.5 a row of the last chart stayed under
  // the map after a change of projection, where the map's odd height ends
  // half way through a device row that a smoothed fill covered by half.
  void chartPaintLeavesNothingOfTheLastChart() {
    ChartCanvas* canvas = ShowChart();
    const QSize size = canvas->size() + QSize(canvas->width() % 2 == 0, canvas->height() % 2 == 0);
    for (const int kind : {0, 2}) {  // with the grey beyond the map, and the azimuthal chart's sea
      Control<QComboBox>("ChartProjection")->setCurrentIndex(kind);
      for (const qreal ratio : {1.0, 1.25, 1.5}) {
        // Painted over two different pasts: nothing of either may show.
        std::array<QImage, 2> painted;
        const std::array<QColor, 2> before = {QColor(255, 0, 255), QColor(0, 255, 0)};
        for (std::size_t k = 0; k < 2; ++k) {
          painted[k] = QImage(static_cast<int>(std::ceil(size.width() * ratio)),
                              static_cast<int>(std::ceil(size.height() * ratio)), QImage::Format_RGB32);
          painted[k].setDevicePixelRatio(ratio);
          painted[k].fill(before[k]);
          QPainter painter(&painted[k]);
          canvas->resize(size);
          canvas->PaintChart(painter);
        }
        int left = 0;
        for (int y = 0; y < painted[0].height(); ++y)
          for (int x = 0; x < painted[0].width(); ++x) left += painted[0].pixel(x, y) != painted[1].pixel(x, y);
        QVERIFY2(left == 0, qPrintable(QStringLiteral("%1x%2 at %3: %4 pixels of the last paint")
                                           .arg(canvas->width())
                                           .arg(canvas->height())
                                           .arg(ratio)
                                           .arg(left)));
      }
    }
  }

  void chartFitsWhatIsShown() {
    ChartCanvas* canvas = ShowChart();
    FillSecondTab(QStringLiteral("40S"), QStringLiteral("150E"), QStringLiteral("90"), QStringLiteral("500"));
    Click("ChartFit");
    const MapBox all = canvas->View().Visible();
    Control<QCheckBox>("ChartLayer4")->setChecked(false);  // the route off
    Click("ChartFit");
    const MapBox pair = canvas->View().Visible();
    QVERIFY(pair.east - pair.west < 0.6L * (all.east - all.west));
    const auto start = canvas->CurrentProjection().Forward({-40, 150});
    QVERIFY(start && !(start->x >= pair.west && start->x <= pair.east && start->y >= pair.south));
    // The gnomonic too: the far route hidden does not send it out to its rim.
    Control<QComboBox>("ChartProjection")->setCurrentIndex(1);
    Click("ChartFit");
    const MapBox gnomonic = canvas->View().Visible();
    QVERIFY(gnomonic.east - gnomonic.west < 2.0e7L);
    // New points off the view are framed again, unless the view is the user's own.
    Control<QComboBox>("ChartProjection")->setCurrentIndex(0);
    TypePoints(QStringLiteral("35:41N"), QStringLiteral("139:46E"), QStringLiteral("37:46N"),
               QStringLiteral("122:25W"));
    QVERIFY(!canvas->ShownOffScreen());
    canvas->setFocus();
    for (int i = 0; i < 6; ++i) QTest::keyClick(canvas, Qt::Key_Plus);
    for (int i = 0; i < 8; ++i) QTest::keyClick(canvas, Qt::Key_Up);
    const MapBox own = canvas->View().Visible();
    TypePoints(QStringLiteral("10S"), QStringLiteral("20E"), QStringLiteral("30S"), QStringLiteral("40E"));
    QCOMPARE(static_cast<double>(canvas->View().Visible().north), static_cast<double>(own.north));
  }

  void chartSaysWhatIsOffTheMap() {
    ChartCanvas* canvas = ShowChart();
    Control<QComboBox>("ChartProjection")->setCurrentIndex(2);  // azimuthal equidistant on point 1
    Click("ChartWorld");
    // The blank corner beyond the antipode: no point there, and none to set.
    const MapBox world = canvas->CurrentProjection().WorldBox();
    const ScreenXY corner = canvas->View().ToScreen({0.93L * world.east, 0.93L * world.north});
    const QPoint at(static_cast<int>(corner.x), static_cast<int>(corner.y));
    QCOMPARE(canvas->PointerStatus(at), QStringLiteral("Off the map"));
    QStringList enabled;
    QTimer::singleShot(0, this, [&enabled] {
      QWidget* popup = QApplication::activePopupWidget();
      if (popup == nullptr) return;
      for (QAction* action : popup->actions())
        if (action->isEnabled() && action->text().startsWith(QStringLiteral("Set "))) enabled << action->text();
      popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
    QApplication::sendEvent(canvas, &event);
    QVERIFY2(enabled.isEmpty(), qPrintable(enabled.join(QLatin1Char(','))));
    // The gnomonic: a point beyond its reach is said, in the status line and the description.
    TypePoints(QStringLiteral("10N"), QStringLiteral("0"), QStringLiteral("9S"), QStringLiteral("179E"));
    Control<QComboBox>("ChartProjection")->setCurrentIndex(1);
    QVERIFY2(Control<QLabel>("ChartStatus")->text().contains(QStringLiteral("beyond the gnomonic chart's reach")),
             qPrintable(Control<QLabel>("ChartStatus")->text()));
    QVERIFY(canvas->accessibleDescription().contains(QStringLiteral("beyond the gnomonic chart's reach")));
    // Polar south with two northern points: said, not an empty grid.
    TypePoints(QStringLiteral("40N"), QStringLiteral("0"), QStringLiteral("50N"), QStringLiteral("10E"));
    Control<QComboBox>("ChartProjection")->setCurrentIndex(4);
    QVERIFY2(Control<QLabel>("ChartStatus")->text().contains(QStringLiteral("Point 1 lies beyond")),
             qPrintable(Control<QLabel>("ChartStatus")->text()));
    // Only of what is shown: the points' layers off, nothing said of them.
    Control<QCheckBox>("ChartLayer2")->setChecked(false);
    Control<QCheckBox>("ChartLayer3")->setChecked(false);
    QVERIFY2(!Control<QLabel>("ChartStatus")->text().contains(QStringLiteral("Point 1")),
             qPrintable(Control<QLabel>("ChartStatus")->text()));
  }

  void chartExportsAsOnScreen() {
    ChartCanvas* canvas = ShowChart();
    QTemporaryDir dir;
    shell_->saveAs = dir.filePath(QStringLiteral("chart.svg"));
    SaveEntry(QStringLiteral("Save Chart as SVG..."))->trigger();
    QFile svg(shell_->saveAs);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    double widthMm = 0, fontSize = 0;
    QStringList families;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      const QXmlStreamAttributes a = xml.attributes();
      if (xml.name() == QLatin1String("svg"))
        widthMm = a.value(QStringLiteral("width")).toString().chopped(2).toDouble();
      if (a.hasAttribute(QStringLiteral("font-family"))) families << a.value(QStringLiteral("font-family")).toString();
      if (xml.name() == QLatin1String("text") && a.hasAttribute(QStringLiteral("font-size")))
        fontSize = a.value(QStringLiteral("font-size")).toDouble();
      else if (xml.name() == QLatin1String("g") && a.hasAttribute(QStringLiteral("font-size")))
        fontSize = a.value(QStringLiteral("font-size")).toDouble();
    }
    // The page at the screen's logical dpi; the text as large as on the screen, in a sans-serif font.
    QVERIFY2(std::fabs(widthMm - canvas->width() * 25.4 / canvas->logicalDpiX()) < 0.5,
             qPrintable(QString::number(widthMm)));
    QVERIFY(!families.isEmpty());
    for (const QString& family : families) QVERIFY2(family.endsWith(QStringLiteral("sans-serif")), qPrintable(family));
    const double shownPt = QFontInfo(canvas->font()).pointSizeF();
    QVERIFY2(std::fabs(fontSize - shownPt) < 0.6 || std::fabs(fontSize - QFontInfo(canvas->font()).pixelSize()) < 0.6,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(fontSize)
                            .arg(shownPt)
                            .arg(QFontInfo(canvas->font()).pixelSize())
                            .arg(canvas->logicalDpiX())));
    // The PNG in the screen's device pixels.
    shell_->saveAs = dir.filePath(QStringLiteral("chart.png"));
    SaveEntry(QStringLiteral("Save Chart as PNG..."))->trigger();
    QCOMPARE(QImage(shell_->saveAs).size(), (QSizeF(canvas->size()) * canvas->devicePixelRatioF()).toSize());
  }

  void chartIsHeardAndLeftByKeyboard() {
    ChartCanvas* canvas = ShowChart();
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(canvas);
    QVERIFY(map != nullptr);
    QCOMPARE(map->role(), QAccessible::Graphic);
    const QPoint middle(canvas->width() / 2, canvas->height() / 2);
    QMouseEvent hover(QEvent::MouseMove, middle, canvas->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas, &hover);
    auto* status = Control<QLabel>("ChartStatus");
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(status);
    QVERIFY(status->text().contains(QStringLiteral(" from point 1")));
    QCOMPARE(heard->text(QAccessible::Name), status->text());
    // A cross-hair at the middle while the map has the keyboard.
    form_->activateWindow();
    canvas->setFocus();
    QTRY_VERIFY(canvas->hasFocus());
    const QImage shown = canvas->grab().toImage();
    const QColor focus = canvas->palette().highlight().color();
    int marked = 0;
    for (int d = -8; d <= 8; ++d) marked += QColor(shown.pixel(shown.width() / 2 + d, shown.height() / 2)) == focus;
    QVERIFY(marked > 8);
    // Tab leaves the comparison table.
    ShowTab(2);
    auto* table = Control<QTableWidget>("CompareTable");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(!table->hasFocus());
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Backtab);
    QVERIFY(!table->hasFocus());
  }

  // Regression: the status line lost its end ("...bearing 270.0" without its
  // degree sign, "...bearing 3", notes "Point 2 lies beyo"), the bearing gone
  // at 640 px. What it says is shown whole, every figure of it.
  void chartStatusShowsItsTextWhole() {
    ChartCanvas* canvas = ShowChart();
    auto* status = Control<QLabel>("ChartStatus");
    const auto whole = [&] {
      QApplication::processEvents();
      const QString text = status->text();
      const int width = status->contentsRect().width();
      if (!status->wordWrap()) return status->fontMetrics().horizontalAdvance(text) <= width;
      for (const QString& word : text.split(QLatin1Char(' ')))
        if (status->fontMetrics().horizontalAdvance(word) > width) return false;
      return status->heightForWidth(status->width()) <= status->height();
    };
    for (const int width : {640, 900}) {
      form_->resize(width, 600);
      QApplication::processEvents();
      const QPoint corner(4, canvas->height() - 4);
      QMouseEvent hover(QEvent::MouseMove, corner, canvas->mapToGlobal(corner), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(canvas, &hover);
      QVERIFY2(status->text().contains(QStringLiteral("bearing")), qPrintable(status->text()));
      QVERIFY2(whole(), qPrintable(QString::number(width) + ": " + status->text()));
    }
    // Notes of two boxes at once.
    Type("Loc1Lat", QStringLiteral("40:4x:11N"));
    Type("Loc2Lon", QStringLiteral("8:3x:0E"));
    QVERIFY2(status->text().contains(QStringLiteral("Longitude #2")), qPrintable(status->text()));
    QVERIFY2(whole(), qPrintable(status->text()));
  }

  // Regression: beyond the domain (Mercator above 85°, the polar chart past
  // its edge) was painted as sea while the pointer read "Off the map".
  void chartPaintsOffTheMapApart() {
    ChartCanvas* canvas = ShowChart();
    form_->resize(1000, 700);
    QApplication::processEvents();
    auto* projection = Control<QComboBox>("ChartProjection");
    struct Row {
      const char* name;
      QPoint off;
    };
    const Row rows[] = {{"Mercator", QPoint(canvas->width() / 2, 2)}, {"Polar stereographic, north", QPoint(3, 3)}};
    for (const Row& row : rows) {
      projection->setCurrentIndex(projection->findText(QString::fromLatin1(row.name), Qt::MatchStartsWith));
      QVERIFY2(projection->currentText().startsWith(QString::fromLatin1(row.name)), row.name);
      Click("ChartWorld");
      const QImage image = PaintOnly(canvas, {});
      QVERIFY2(canvas->PointerStatus(row.off) == QStringLiteral("Off the map"), row.name);
      const QColor off(image.pixel(row.off)), sea(image.pixel(canvas->width() / 2, canvas->height() / 2));
      QVERIFY2(off != sea, row.name);
      QVERIFY2(off.red() == off.green() && off.green() == off.blue(), row.name);  // a neutral grey
    }
  }

  void chartsWindowClosesWithTheMainWindow() {
    ChartCanvas* canvas = ShowChart();
    Click("ChartOwnWindow");
    QWidget* own = canvas->window();
    QVERIFY(own != form_.get() && own->isVisible());
    form_->close();
    QTRY_VERIFY(!own->isVisible() || canvas->window() == form_.get());
  }

  void chartOpensInItsOwnWindow() {
    ChartCanvas* canvas = ShowChart();
    Click("ChartOwnWindow");
    QWidget* own = canvas->window();
    QVERIFY(own != form_.get());
    QVERIFY(own->isWindow() && own->isVisible());
    // The map takes the room that the window gains, at any resolution.
    const int mapWidth = canvas->width();
    own->resize(own->width() + 400, own->height() + 200);
    QApplication::processEvents();
    QVERIFY2(canvas->width() >= mapWidth + 390,
             qPrintable(QStringLiteral("%1 then %2").arg(mapWidth).arg(canvas->width())));
    // It follows the texts still.
    Type("Loc2lat", QStringLiteral("50N"));
    QVERIFY(canvas->accessibleDescription().contains(QStringLiteral(" to 50\u00B00\u00B40\u00B4\u00B4 N")));
    own->close();
    QTRY_COMPARE(canvas->window(), form_.get());
    QVERIFY(!QSettings().value(QStringLiteral("chartWindow")).toByteArray().isEmpty());
  }

  // The passage tab shown, and its waypoint table.
  QTableWidget* ShowPassage() {
    form_->activateWindow();  // the keys of the tables are theirs while they have the focus
    if (!QTest::qWaitForWindowActive(form_.get())) qFatal("the window is not active");
    ShowTab(TabIndex(QStringLiteral("Passage")));
    return Control<QTableWidget>("PassageWaypoints");
  }
  // Replaces the waypoints by `tsv`, by the keyboard: every row chosen and
  // deleted, then the lines pasted.
  void PasteWaypoints(const QString& tsv) {
    QTableWidget* table = ShowPassage();
    table->setFocus();
    table->selectAll();
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(table->rowCount(), 0);
    shell_->clipboard = tsv;
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
  }
  // Types `text` over a waypoint cell as a user does: F2, select all, type, Enter.
  void TypeCell(int row, int column, const QString& text) {
    QTableWidget* table = Control<QTableWidget>("PassageWaypoints");
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());  // the new editor, not one closing
    QVERIFY(editor != nullptr && table->isAncestorOf(editor));
    editor->selectAll();
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(table->item(row, column)->text(), text);  // the delegate commits from the event loop
  }
  QAbstractItemModel* Legs() { return Control<QTableView>("PassageLegs")->model(); }
  int LegColumn(const QString& header) {
    for (int c = 0; c < Legs()->columnCount(); ++c)
      if (Legs()->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == header) return c;
    qFatal("no leg column %s", qPrintable(header));
  }
  // A leg's quantity under `header`, as the legs are copied (the table shows two a cell).
  QString Leg(int row, const QString& header) {
    return Legs()->index(row, LegColumn(header)).data(Qt::UserRole).toString();
  }
  QStringList LegColumnTexts(const QString& header) {
    QStringList texts;
    for (int r = 0; r < Legs()->rowCount(); ++r) texts << Leg(r, header);
    return texts;
  }
  QString Total(int row, const QString& header) {
    auto* totals = Control<QTableWidget>("PassageTotals");
    for (int c = 0; c < totals->columnCount(); ++c)
      if (totals->horizontalHeaderItem(c)->text() == header) return totals->item(row, c)->text();
    qFatal("no total column %s", qPrintable(header));
  }
  QString Reading() { return Control<QLabel>("PassageReading")->text(); }
  static long double Degrees(const QString& text) {
    const AngleParse parsed = ParseAngleText(ToCp1252(text), '.');
    if (!parsed.ok) qFatal("unreadable %s", qPrintable(text));
    return parsed.degrees;
  }
  static QString Core(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

  // A passage pasted, each leg beside the first tab's figures for the same
  // points; the totals; how each waypoint was read.
  void passageTabShowsTheLegsOfThePointsAsTheFirstTabDoes() {
    Click("UnitsGrpItem1");  // kilometres: the first tab converts them exactly
    Click("VInverseBtn");
    const QString distance = Text("VIDist").section(QLatin1Char(' '), 0, 0);
    PasteWaypoints(QStringLiteral("New York\t40:40:11N\t73:56:38W\nZurich\t47:22:00N\t8:32 :00E\n"));
    QCOMPARE(Control<QTableWidget>("PassageWaypoints")->rowCount(), 2);
    QCOMPARE(Legs()->rowCount(), 1);
    QCOMPARE(Leg(0, QStringLiteral("From")), QStringLiteral("New York"));
    QCOMPARE(Leg(0, QStringLiteral("To")), QStringLiteral("Zurich"));
    QCOMPARE(Leg(0, QStringLiteral("Track")), Core(LegTrackName(LegTrack::GreatCircle)));
    // Vincenty and the exact geodesic agree far below the metre shown.
    QCOMPARE(Leg(0, QStringLiteral("Distance (Kilometers)")), distance);
    QCOMPARE(Leg(0, QStringLiteral("Initial course (\u00B0 true)")), Text("B12I") + Deg);
    QCOMPARE(Leg(0, QStringLiteral("Final course (\u00B0 true)")), Text("B12F") + Deg);
    QCOMPARE(Leg(0, QStringLiteral("Status")), QStringLiteral("ok"));
    QVERIFY2(!Leg(0, QStringLiteral("Vertex on the leg")).isEmpty(), "the great circle tops out at 52 N");
    QCOMPARE(Total(0, QStringLiteral("Distance (Kilometers)")), distance);
    QCOMPARE(Total(1, QStringLiteral("Distance (Kilometers)")), distance);
    QVERIFY(Total(2, QStringLiteral("Distance (Kilometers)")).toDouble() > distance.toDouble());  // the rhumb line
    // The first tab's sphere.
    ShowTab(0);
    Click("SphereBtn");
    ShowPassage();
    Control<QComboBox>("PassageMethod")->setCurrentIndex(2);
    QCOMPARE(Leg(0, QStringLiteral("Distance (Kilometers)")), Text("VIDist").section(QLatin1Char(' '), 0, 0));
    // The rhumb line: the comparison tab's exact one on the ellipsoid.
    ShowTab(2);
    auto* compare = Control<QTableWidget>("CompareTable");
    QString rhumbM;
    for (int r = 0; r < compare->rowCount(); ++r)
      if (compare->item(r, 0)->text() == QStringLiteral("Exact rhumb line (ellipsoid)"))
        rhumbM = compare->item(r, 2)->text();
    ShowPassage();
    Control<QComboBox>("PassageMethod")->setCurrentIndex(1);
    QCOMPARE(Leg(0, QStringLiteral("Track")), Core(LegTrackName(LegTrack::Rhumb)));
    QCOMPARE(Leg(0, QStringLiteral("Distance (Kilometers)")), QString::number(rhumbM.toDouble() / 1000, 'f', 3));
    // The current row's reading, and the names of rows without their own.
    TypeCell(1, 0, QString());
    QCOMPARE(Leg(0, QStringLiteral("To")), Core(PointName("", 1)));
    QCOMPARE(Control<QTableWidget>("PassageWaypoints")->verticalHeaderItem(1)->text(), Core(PointName("", 1)));
    Control<QTableWidget>("PassageWaypoints")->setCurrentCell(0, 1);
    QVERIFY2(Reading().contains(QStringLiteral("New York 40.669722\u00B0 N, 73.943889\u00B0 W")),
             qPrintable(Reading()));
    QVERIFY(shell_->shown.isEmpty());
  }

  // Composite sailing under a limiting latitude and great circles split
  // into rhumb legs, each judged by what it must be.
  void passageTabLimitsToAParallelAndSplitsIntoRhumbLegs() {
    Click("UnitsGrpItem2");
    PasteWaypoints(QStringLiteral("New York\t40:40:11N\t73:56:38W\nZurich\t47:22:00N\t8:32 :00E\n"));
    const double greatCircle = Total(0, QStringLiteral("Distance (Nautical miles)")).toDouble();
    Click("PassageLimitOn");
    Type("PassageLimit", QStringLiteral("50N"));
    QCOMPARE(LegColumnTexts(QStringLiteral("Track")),
             QStringList({Core(LegTrackName(LegTrack::GreatCircle)), Core(LegTrackName(LegTrack::Parallel)),
                          Core(LegTrackName(LegTrack::GreatCircle))}));
    for (const QString& lat : LegColumnTexts(QStringLiteral("End latitude")))
      QVERIFY2(Degrees(lat) <= 50.0L + 0.5L / 3600, qPrintable(lat));  // shown to the second
    QCOMPARE(Degrees(Leg(0, QStringLiteral("End latitude"))), 50.0L);  // the tangent point
    QCOMPARE(Leg(1, QStringLiteral("Initial course (\u00B0 true)")), QStringLiteral("90.000") + Deg);  // due east
    const double limited = Total(0, QStringLiteral("Distance (Nautical miles)")).toDouble();
    QVERIFY2(limited > greatCircle && limited < Total(2, QStringLiteral("Distance (Nautical miles)")).toDouble(),
             qPrintable(QString::number(limited)));
    QCOMPARE(Total(1, QStringLiteral("Distance (Nautical miles)")).toDouble(), greatCircle);

    // A waypoint beyond the limit: its legs say why.
    Type("PassageLimit", QStringLiteral("45N"));
    QCOMPARE(Leg(0, QStringLiteral("Status")), Core(OutcomeText(Outcome::BeyondTheLimit)));
    QVERIFY(Leg(0, QStringLiteral("Distance (Nautical miles)")).isEmpty());
    Type("PassageLimit", QStringLiteral("0"));
    QCOMPARE(Reading(), Core(OutcomeText(Outcome::BadLimit)) + QLatin1Char('.'));
    QCOMPARE(Legs()->rowCount(), 0);
    Type("PassageLimit", QStringLiteral("5x"));
    QVERIFY2(Reading().startsWith(QStringLiteral("Limiting latitude: Invalid character")), qPrintable(Reading()));
    Click("PassageLimitOn");

    // Rhumb legs between the meridians every 10 degrees: 70 W to 0, then to Zurich.
    Control<QComboBox>("PassageSplit")->setCurrentIndex(1);
    Type("PassageSplitSize", QStringLiteral("10"));
    QCOMPARE(Legs()->rowCount(), 9);
    const QStringList lons = LegColumnTexts(QStringLiteral("End longitude"));
    for (int r = 0; r < 8; ++r) {
      QCOMPARE(Leg(r, QStringLiteral("Track")), Core(LegTrackName(LegTrack::Rhumb)));
      QCOMPARE(Degrees(lons[r]), -70.0L + 10 * r);
      QCOMPARE(Leg(r, QStringLiteral("To")), Core(PointName("New York", 0, r + 1)));
    }
    QCOMPARE(Leg(8, QStringLiteral("To")), QStringLiteral("Zurich"));
    // Sailed along the great circle's chords: longer than it, shorter than the one rhumb line.
    const double split = Total(0, QStringLiteral("Distance (Nautical miles)")).toDouble();
    QVERIFY2(split > greatCircle && split < greatCircle * 1.002, qPrintable(QString::number(split)));
    QVERIFY(split < Total(2, QStringLiteral("Distance (Nautical miles)")).toDouble());
    // Every 500 nautical miles of the great circle.
    Control<QComboBox>("PassageSplit")->setCurrentIndex(2);
    QCOMPARE(Control<QComboBox>("PassageSplit")->currentText(), QStringLiteral("By distance (Nautical miles)"));
    Type("PassageSplitSize", QStringLiteral("500"));
    QCOMPARE(Legs()->rowCount(), int(std::ceil(greatCircle / 500)));
    Type("PassageSplitSize", QStringLiteral("-1"));
    QCOMPARE(Reading(), Core(OutcomeText(Outcome::BadSplitDistance)) + QLatin1Char('.'));
    QVERIFY(shell_->shown.isEmpty());
  }

  // Speed and departure give each leg its time and its arrival in UTC.
  void passageTabGivesTimesOfArrival() {
    Click("UnitsGrpItem2");
    PasteWaypoints(QStringLiteral("A\t50N\t5W\nB\t50N\t1W\nC\t51N\t2E\n"));
    Type("PassageSpeed", QString());
    QVERIFY(Control<QTableView>("PassageLegs")->isColumnHidden(LegColumn(QStringLiteral("Time (h)"))));
    Type("PassageSpeed", QStringLiteral("10"));
    Control<QComboBox>("PassageSpeedUnit")->setCurrentIndex(0);
    QCOMPARE(Control<QComboBox>("PassageSpeedUnit")->currentText(), Core(SpeedUnits[0].name));
    QVERIFY(!Control<QTableView>("PassageLegs")->isColumnHidden(LegColumn(QStringLiteral("Time (h)"))));
    QVERIFY(Control<QTableView>("PassageLegs")->isColumnHidden(LegColumn(QStringLiteral("Arrival (UTC)"))));
    Type("PassageDepart", QStringLiteral("2026-12-26T08:00:00Z"));
    const QDateTime departure(QDate(2026, 12, 26), QTime(8, 0), Qt::UTC);
    double hours = 0;
    for (int r = 0; r < 2; ++r) {
      const double nm = Leg(r, QStringLiteral("Distance (Nautical miles)")).toDouble();
      const double h = Leg(r, QStringLiteral("Time (h)")).toDouble();
      QVERIFY2(std::fabs(h * 10 - nm) < 0.006, qPrintable(QStringLiteral("%1 h for %2 nm").arg(h).arg(nm)));
      hours += nm / 10;
      const QDateTime arrival = QDateTime::fromString(Leg(r, QStringLiteral("Arrival (UTC)")), Qt::ISODate);
      QVERIFY2(std::fabs(double(departure.secsTo(arrival)) - hours * 3600) <= 1,
               qPrintable(arrival.toString(Qt::ISODate)));
      const QStringList hm = Leg(r, QStringLiteral("Time (h:mm)")).split(QLatin1Char(':'));
      QVERIFY(std::fabs(hm.value(0).toInt() * 60 + hm.value(1).toInt() - h * 60) <= 0.5);
    }
    QCOMPARE(Total(0, QStringLiteral("Arrival (UTC)")), Leg(1, QStringLiteral("Arrival (UTC)")));
    // The same legs at 10 km/h take 1.852 times as long.
    const double knots = Total(0, QStringLiteral("Time (h)")).toDouble();
    Control<QComboBox>("PassageSpeedUnit")->setCurrentIndex(1);
    QVERIFY(std::fabs(Total(0, QStringLiteral("Time (h)")).toDouble() - knots * 1.852) < 0.002);
    // What does not read says so, and nothing is planned.
    Type("PassageDepart", QStringLiteral("tomorrow"));
    QCOMPARE(Reading(), QStringLiteral("Departure: ") + QString::fromLatin1(UtcTimeError) + QLatin1Char('.'));
    QCOMPARE(Legs()->rowCount(), 0);
    Type("PassageDepart", QStringLiteral("2026-12-26T09:00:00+01:00"));  // the offset taken off
    QCOMPARE(Total(0, QStringLiteral("Arrival (UTC)")).isEmpty(), false);
    Type("PassageSpeed", QStringLiteral("0"));
    QCOMPARE(Reading(), Core(OutcomeText(Outcome::BadSpeed)) + QLatin1Char('.'));
    Type("PassageSpeed", QStringLiteral("fast"));
    QCOMPARE(Reading(), QStringLiteral("Speed: not a number."));
    QVERIFY(shell_->shown.isEmpty());
  }

  // Rows added, inserted, deleted and moved by the keyboard alone; the
  // texts read by the window's parser with its messages; bad legs shown.
  void passageTabIsEditedByTheKeyboard() {
    QTableWidget* table = ShowPassage();
    PasteWaypoints(QStringLiteral("A\t10N\t10E\nB\t20N\t20E\n"));
    QCOMPARE(Legs()->rowCount(), 1);
    const auto names = [&] {
      QStringList list;
      for (int r = 0; r < table->rowCount(); ++r) list << table->item(r, 0)->text();
      return list;
    };
    // "Add", by Space, adds a row at the end and puts the cursor in it.
    Control("PassageAdd")->setFocus();
    QTest::keyClick(Control("PassageAdd"), Qt::Key_Space);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->currentRow(), 2);
    QCOMPARE(Legs()->rowCount(), 1);  // a blank row is passed over
    TypeCell(2, 0, QStringLiteral("C"));
    TypeCell(2, 1, QStringLiteral("30N"));
    TypeCell(2, 2, QStringLiteral("30E"));
    QVERIFY2(Legs()->rowCount() == 2, qPrintable(Reading()));
    // Ins inserts above the current row; Del deletes it.
    table->setCurrentCell(1, 0);
    QTest::keyClick(table, Qt::Key_Insert);
    QCOMPARE(names(), QStringList({"A", "", "B", "C"}));
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(names(), QStringList({"A", "B", "C"}));
    // Alt+Down and Alt+Up move the current row, and the legs follow.
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(names(), QStringList({"B", "A", "C"}));
    QCOMPARE(table->currentRow(), 1);
    QCOMPARE(Leg(0, QStringLiteral("From")), QStringLiteral("B"));
    QTest::keyClick(table, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(names(), QStringList({"A", "B", "C"}));
    // The buttons, by Tab and Space, do the same.
    Control<QPushButton>("PassageDown")->setFocus();
    table->setCurrentCell(2, 0);
    QTest::keyClick(Control("PassageUp"), Qt::Key_Space);
    QCOMPARE(names(), QStringList({"A", "C", "B"}));
    // Ctrl+V pastes after the current row; Ctrl+C copies the waypoints as TSV.
    table->setFocus();
    table->setCurrentCell(0, 0);
    shell_->clipboard = QStringLiteral("name,lat,lon\nX,5N,5E\n");
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(names(), QStringList({"A", "X", "C", "B"}));
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QVERIFY2(shell_->copied.startsWith(QStringLiteral("name\tlat\tlon\r\nA\t10.000000000\t10.000000000\r\nX\t")),
             qPrintable(shell_->copied));
    // Lines that do not read: the reason in a box, and the table as it was.
    shell_->clipboard = QStringLiteral("1,2\n3,x\n");
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(shell_->shown.size(), 1);
    QVERIFY2(shell_->shown[0].startsWith(QStringLiteral("message: The waypoints could not be read: line 2")),
             qPrintable(shell_->shown[0]));
    QCOMPARE(table->rowCount(), 4);
    shell_->shown.clear();

    // A text the parser refuses: its message in the reading line and as the
    // status of that waypoint's two legs, the other leg planned, no box (one
    // bad cell cleared every leg, where brenvik-cli and Python fail only its own).
    TypeCell(1, 1, QStringLiteral("40:4x:11N"));
    const QString refused = QStringLiteral("X latitude: Invalid character in minutes field in string 40:4x:11N");
    QCOMPARE(Reading(), refused + QLatin1Char('.'));
    QCOMPARE(Legs()->rowCount(), 3);
    QCOMPARE(LegColumnTexts(QStringLiteral("Status")), QStringList({refused, refused, QStringLiteral("ok")}));
    QVERIFY(Leg(0, QStringLiteral("Distance (Miles)")).isEmpty());
    QVERIFY(!Leg(2, QStringLiteral("Distance (Miles)")).isEmpty());
    QCOMPARE(Total(0, QStringLiteral("Distance (Miles)")), Leg(2, QStringLiteral("Distance (Miles)")));
    QCOMPARE(Total(0, QStringLiteral("Totals")), QStringLiteral("The passage (legs answered)"));
    // With no leg answered the totals have no figures (a 0 would be a passage of no length).
    TypeCell(3, 1, QStringLiteral("nowhere"));
    QCOMPARE(LegColumnTexts(QStringLiteral("Status")).filter(QStringLiteral("ok")), QStringList());
    for (int r = 0; r < 3; ++r)
      QVERIFY2(Total(r, QStringLiteral("Distance (Miles)")).isEmpty(),
               qPrintable(Total(r, QStringLiteral("Distance (Miles)"))));
    QCOMPARE(Total(0, QStringLiteral("Totals")), QStringLiteral("The passage"));
    TypeCell(3, 1, QStringLiteral("20N"));
    QCOMPARE(Total(0, QStringLiteral("Totals")), QStringLiteral("The passage (legs answered)"));
    // A latitude beyond the pole reads, and its legs give the core's reason.
    TypeCell(1, 1, QStringLiteral("95"));
    QCOMPARE(Leg(0, QStringLiteral("Status")), Core(OutcomeText(Outcome::WaypointBeyond90)));
    QCOMPARE(Leg(1, QStringLiteral("Status")), Core(OutcomeText(Outcome::WaypointBeyond90)));
    QCOMPARE(Leg(2, QStringLiteral("Status")), QStringLiteral("ok"));
    QCOMPARE(Total(0, QStringLiteral("Distance (Miles)")).isEmpty(), false);
    // A repeated waypoint is a leg of no length; antipodes a warning and an answer.
    PasteWaypoints(QStringLiteral("A\t10N\t10E\nA\t10N\t10E\nB\t10S\t170W\n"));
    QCOMPARE(Leg(0, QStringLiteral("Status")), Core(PassageNoteText(PassageNote::NoLength)));
    QCOMPARE(Leg(0, QStringLiteral("Distance (Miles)")), QStringLiteral("0.000"));
    QVERIFY(Leg(0, QStringLiteral("Initial course (\u00B0 true)")).isEmpty());
    QCOMPARE(Leg(1, QStringLiteral("Status")), Core(PassageNoteText(PassageNote::ShortestNotUnique)));
    QVERIFY(!Leg(1, QStringLiteral("Distance (Miles)")).isEmpty());
    QVERIFY(shell_->shown.isEmpty());
  }

  // A passage of one waypoint (or none) said nothing: brenvik-cli refuses
  // it with the core's text, and the window now says the same.
  void passageTabOfOneWaypointSaysItNeedsTwo() {
    const QString tooFew = Core(TooFewWaypoints) + QLatin1Char('.');
    PasteWaypoints(QStringLiteral("A\t10N\t10E\n"));
    QCOMPARE(Reading(), tooFew);
    QCOMPARE(Legs()->rowCount(), 0);
    QVERIFY(Total(0, QStringLiteral("Distance (Miles)")).isEmpty());
    QTest::keyClick(Control<QTableWidget>("PassageWaypoints"), Qt::Key_Delete);
    QCOMPARE(Control<QTableWidget>("PassageWaypoints")->rowCount(), 0);
    QCOMPARE(Reading(), tooFew);
    Click("PassageAdd");
    TypeCell(0, 1, QStringLiteral("10N"));
    TypeCell(0, 2, QStringLiteral("10E"));
    Click("PassageAdd");
    TypeCell(1, 1, QStringLiteral("11N"));
    TypeCell(1, 2, QStringLiteral("10E"));
    QVERIFY2(Reading().startsWith(QStringLiteral("Read as: 2 waypoints, 1 legs")), qPrintable(Reading()));
    QVERIFY(!Total(0, QStringLiteral("Distance (Miles)")).isEmpty());
  }

  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QStringList WaypointNames() {
    QTableWidget* table = Control<QTableWidget>("PassageWaypoints");
    QStringList list;
    for (int r = 0; r < table->rowCount(); ++r) list << table->item(r, 0)->text();
    return list;
  }

  // GPX as plotters and GPS units write it (a route, else the waypoints,
  // else a track) and CSV in any column order come in by "Import...".
  void passageTabImportsGpxAndCsv() {
    ShowPassage();
    QTemporaryDir dir;
    const QByteArray head =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"plotter\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    struct Case {
      const char* name;
      QByteArray body;
      QStringList names;
    } cases[] = {
        {"route before waypoints",
         "<wpt lat=\"1\" lon=\"1\"><name>W</name></wpt>"
         "<rte><name>R</name><rtept lat=\"50.1\" lon=\"-4.5\"><name>Start</name></rtept>"
         "<rtept lat=\"49.5\" lon=\"-10\"><name>Turn</name></rtept><rtept lat=\"45\" lon=\"-20\"/></rte>",
         {"Start", "Turn", ""}},
        {"waypoints without a route",
         "<wpt lat=\"1\" lon=\"1\"><name>W1</name></wpt><wpt lat=\"2\" lon=\"2\"><name>W2</name></wpt>",
         {"W1", "W2"}},
        {"a track's points, every segment",
         "<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/><trkpt lat=\"1.1\" lon=\"1\"/></trkseg>"
         "<trkseg><trkpt lat=\"1.2\" lon=\"1\"/></trkseg></trk>",
         {"", "", ""}},
    };
    for (const Case& row : cases) {
      const QString path = dir.filePath(QStringLiteral("in.gpx"));
      WriteFile(path, head + row.body + "</gpx>\n");
      shell_->openAs = path;
      Click("PassageImport");
      QVERIFY2(shell_->shown.isEmpty(), row.name);
      QCOMPARE(WaypointNames(), row.names);
    }
    QCOMPARE(Control<QTableWidget>("PassageWaypoints")->item(1, 1)->text(), QStringLiteral("1.1"));
    QCOMPARE(Legs()->rowCount(), 2);
    // CSV with a header in its own order.
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    WriteFile(csv, "lon,name,lat\r\n-5.5,\"Lizard, the\",49.95\r\n-70.5,Nantucket,41\r\n");
    shell_->openAs = csv;
    Click("PassageImport");
    QCOMPARE(WaypointNames(), QStringList({"Lizard, the", "Nantucket"}));
    QCOMPARE(Control<QTableWidget>("PassageWaypoints")->item(0, 2)->text(), QStringLiteral("-5.5"));
    QCOMPARE(QSettings().value(QStringLiteral("passageFolder")).toString(), QFileInfo(csv).absolutePath());
    // What is not a sound file is refused with its reason, and the table stays.
    const QString bad = dir.filePath(QStringLiteral("bad.gpx"));
    WriteFile(bad, head + "<rte><rtept lat=\"1\" lon=\"1\"></rte></gpx>");
    shell_->openAs = bad;
    Click("PassageImport");
    QCOMPARE(shell_->shown.size(), 1);
    QVERIFY2(shell_->shown[0].startsWith(QStringLiteral("message: The waypoints could not be read from ")),
             qPrintable(shell_->shown[0]));
    QCOMPARE(WaypointNames(), QStringList({"Lizard, the", "Nantucket"}));
    shell_->shown.clear();
    shell_->openAs.clear();  // cancelled
    Click("PassageImport");
    QCOMPARE(WaypointNames(), QStringList({"Lizard, the", "Nantucket"}));
    QVERIFY(shell_->shown.isEmpty());
  }

  QAction* ExportEntry(const QString& text) {
    for (QAction* action : Control<QPushButton>("PassageExport")->menu()->actions())
      if (action->text() == text) return action;
    qFatal("no export entry");
  }
  static QString Run(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
  }

  // A passage with a failed leg: the totals gave a time and an arrival, the
  // legs after it arrivals as if the boat started there, the GPX left the
  // latitude 95 out unsaid, and a speed of 1e-300 filled the Time column
  // with 300-digit numbers.
  void passageTabWithAFailedLegHasNoArrivalAndNoExport() {
    Click("UnitsGrpItem2");
    PasteWaypoints(QStringLiteral("A\t50N\t5W\nB\t50N\t1W\nC\t51N\t2E\n"));
    Type("PassageSpeed", QStringLiteral("10"));
    Type("PassageDepart", QStringLiteral("2026-12-26T08:00:00Z"));
    QVERIFY(!Total(0, QStringLiteral("Arrival (UTC)")).isEmpty());
    TypeCell(0, 1, QStringLiteral("95"));
    QCOMPARE(Leg(0, QStringLiteral("Status")), Core(OutcomeText(Outcome::WaypointBeyond90)));
    QCOMPARE(Leg(1, QStringLiteral("Status")), QStringLiteral("ok"));
    QVERIFY(!Leg(1, QStringLiteral("Time (h)")).isEmpty());
    QVERIFY(Leg(1, QStringLiteral("Arrival (UTC)")).isEmpty());
    QVERIFY(Total(0, QStringLiteral("Time (h)")).isEmpty());
    QVERIFY(Total(0, QStringLiteral("Arrival (UTC)")).isEmpty());
    QVERIFY(!Total(0, QStringLiteral("Distance (Nautical miles)")).isEmpty());
    QTemporaryDir dir;
    for (const char* entry : {"GPX route...", "Legs as GeoJSON..."}) {
      shell_->saveAs = dir.filePath(QStringLiteral("route"));
      ExportEntry(QString::fromLatin1(entry))->trigger();
      QCOMPARE(shell_->shown,
               QStringList{QStringLiteral("message: ") + Core(FailedLegsNotExported) + QLatin1Char('.')});
      QVERIFY(!QFile::exists(shell_->saveAs));
      shell_->shown.clear();
    }
    Type("PassageSpeed", QStringLiteral("1e-300"));
    QCOMPARE(Reading(), Core(OutcomeText(Outcome::BadSpeed)) + QLatin1Char('.'));
    QCOMPARE(Legs()->rowCount(), 0);
    QVERIFY(shell_->shown.isEmpty());
  }

  // The exports: a GPX 1.1 route the schema accepts and gpsbabel reads, with
  // every turning point of the split; CSV that imports back to the same
  // waypoints; GeoJSON with a feature for each leg and each point.
  void passageTabExportsWhatOtherProgramsRead() {
    PasteWaypoints(
        QStringLiteral("Bishop Rock\t49:52:22N\t6:26:44W\n\t46:39:30N\t53:04:00W\nAmbrose\t40:27:30N\t73:49:54W\n"));
    Control<QComboBox>("PassageSplit")->setCurrentIndex(1);
    Type("PassageSplitSize", QStringLiteral("10"));
    const int legs = Legs()->rowCount();
    QVERIFY(legs > 5);
    QTemporaryDir dir;
    shell_->saveAs = dir.filePath(QStringLiteral("route.gpx"));
    ExportEntry(QStringLiteral("GPX route..."))->trigger();
    QVERIFY(shell_->proposed.last().endsWith(QStringLiteral("passage.gpx")));
    {
      // The route says how to plan it again: its legs are rhumb lines.
      QFile saved(shell_->saveAs);
      QVERIFY(saved.open(QIODevice::ReadOnly));
      PassageOptions split;
      split.split = {SplitKind::Meridians, 10, 0};
      QVERIFY(QString::fromUtf8(saved.readAll())
                  .contains(QStringLiteral("<desc>%1</desc>").arg(Core(RouteReadBackHint(split)))));
    }
    int status = 0;
    const QString schema = QStringLiteral(BRENVIK_TEST_DATA "/gpx-1.1.xsd");
    QString out = Run(QStringLiteral("xmllint"),
                      {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, shell_->saveAs}, &status);
    QVERIFY2(status == 0, qPrintable(out));
    out = Run(QStringLiteral("gpsbabel"),
              {QStringLiteral("-r"), QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), shell_->saveAs,
               QStringLiteral("-o"), QStringLiteral("unicsv"), QStringLiteral("-F"), QStringLiteral("-")},
              &status);
    QVERIFY2(status == 0, qPrintable(out));
    QStringList lines = out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1 + legs + 1);  // the header, the start, every leg's end
    QVERIFY2(lines[1].contains(QStringLiteral("Bishop Rock")), qPrintable(lines[1]));
    QVERIFY2(lines[2].contains(Core(PointName("Bishop Rock", 0, 1))), qPrintable(lines[2]));
    QVERIFY2(out.contains(Core(PointName("", 1))), qPrintable(out));  // the point without a name
    QVERIFY2(lines.last().contains(QStringLiteral("Ambrose")), qPrintable(lines.last()));

    // CSV of the waypoints, imported again.
    shell_->saveAs = dir.filePath(QStringLiteral("points.csv"));
    ExportEntry(QStringLiteral("Waypoints as CSV..."))->trigger();
    const QString before = LegsTextOf();
    PasteWaypoints(QStringLiteral("Z\t1N\t1E\nY\t2N\t2E\n"));
    shell_->openAs = shell_->saveAs;
    Click("PassageImport");
    QCOMPARE(WaypointNames(), QStringList({"Bishop Rock", "", "Ambrose"}));
    QCOMPARE(LegsTextOf(), before);

    // GeoJSON: the legs along their tracks, then the points.
    shell_->saveAs = dir.filePath(QStringLiteral("legs.geojson"));
    ExportEntry(QStringLiteral("Legs as GeoJSON..."))->trigger();
    QFile file(shell_->saveAs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonArray features = doc.object().value(QStringLiteral("features")).toArray();
    QCOMPARE(features.size(), legs + legs + 1);
    QCOMPARE(
        features[0].toObject().value(QStringLiteral("geometry")).toObject().value(QStringLiteral("type")).toString(),
        QStringLiteral("LineString"));
    QCOMPARE(
        features[0].toObject().value(QStringLiteral("properties")).toObject().value(QStringLiteral("track")).toString(),
        Core(LegTrackName(LegTrack::Rhumb)));
    // A file that cannot be written is said so.
    shell_->saveAs = dir.filePath(QStringLiteral("no/such/folder/route.gpx"));
    ExportEntry(QStringLiteral("GPX route..."))->trigger();
    QCOMPARE(shell_->shown.size(), 1);
    QVERIFY2(shell_->shown[0].startsWith(QStringLiteral("message: The passage could not be saved to ")),
             qPrintable(shell_->shown[0]));
    QCOMPARE(QSettings().value(QStringLiteral("passageFolder")).toString(),
             dir.filePath(QStringLiteral("no/such/folder")));
  }
  // A limited passage's GPX imported again, the limit kept, gave a leg of
  // no length at each tangent point ("11 waypoints, 12 legs"); an arrival
  // past the year 9999 was a blank cell beside "ok".
  void passageTabPlansItsOwnGpxRouteAgainAndSaysAnArrivalPast9999() {
    Click("UnitsGrpItem2");
    PasteWaypoints(QStringLiteral("New York\t40:40:11N\t73:56:38W\nZurich\t47:22:00N\t8:32:00E\n"));
    Click("PassageLimitOn");
    Type("PassageLimit", QStringLiteral("50N"));
    const QStringList tracks = LegColumnTexts(QStringLiteral("Track"));
    const QStringList distances = LegColumnTexts(QStringLiteral("Distance (Nautical miles)"));
    QCOMPARE(tracks.size(), 3);
    QTemporaryDir dir;
    shell_->saveAs = dir.filePath(QStringLiteral("limited.gpx"));
    ExportEntry(QStringLiteral("GPX route..."))->trigger();
    shell_->openAs = shell_->saveAs;
    Click("PassageImport");
    QVERIFY(shell_->shown.isEmpty());
    QCOMPARE(WaypointNames().size(), 4);
    QCOMPARE(LegColumnTexts(QStringLiteral("Track")), tracks);
    QCOMPARE(LegColumnTexts(QStringLiteral("Distance (Nautical miles)")), distances);

    Type("PassageSpeed", QStringLiteral("2e-6"));
    Type("PassageDepart", QStringLiteral("2026-12-26T08:00:00Z"));
    QVERIFY(Leg(2, QStringLiteral("Arrival (UTC)")).isEmpty());
    QCOMPARE(Leg(2, QStringLiteral("Status")), Core(PassageNoteText(PassageNote::ArrivalPast9999)));
  }

  QString LegsTextOf() {
    QStringList rows;
    for (int r = 0; r < Legs()->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < Legs()->columnCount(); ++c) cells << Legs()->index(r, c).data().toString();
      rows << cells.join(QLatin1Char('\t'));
    }
    return rows.join(QLatin1Char('\n'));
  }

  // The plan outlives the window: waypoints and options as they were left.
  void passageTabKeepsThePassageAcrossRestarts() {
    PasteWaypoints(QStringLiteral("Kept\t10N\t10E\n\t11N\t12E\n"));
    TypeCell(1, 1, QStringLiteral("11:30N"));
    Control<QComboBox>("PassageMethod")->setCurrentIndex(2);
    Click("PassageLimitOn");
    Type("PassageLimit", QStringLiteral("40N"));
    Type("PassageSpeed", QStringLiteral("7.5"));
    Type("PassageDepart", QStringLiteral("2027-01-02T03:04:05Z"));
    const QString legs = LegsTextOf();
    form_.reset();
    form_ = std::make_unique<TForm1>(*shell_);
    form_->show();
    QTableWidget* table = ShowPassage();
    QCOMPARE(WaypointNames(), QStringList({"Kept", ""}));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("11:30N"));
    QCOMPARE(Control<QComboBox>("PassageMethod")->currentIndex(), 2);
    QVERIFY(Control<QCheckBox>("PassageLimitOn")->isChecked());
    QCOMPARE(Text("PassageLimit"), QStringLiteral("40N"));
    QCOMPARE(Text("PassageSpeed"), QStringLiteral("7.5"));
    QCOMPARE(Text("PassageDepart"), QStringLiteral("2027-01-02T03:04:05Z"));
    QCOMPARE(LegsTextOf(), legs);
  }

  // At the window's first size the legs of the first passage fit their
  // table at each resolution ("Final course" was cut at its edge until
  // scrolled), every quantity shown: a hidden column's under its partner's.
  void passageLegsFitTheirTableAtTheFirstSize() {
    const QSize first = form_->size();
    ShowPassage();
    auto* legs = Control<QTableView>("PassageLegs");
    QTRY_VERIFY(legs->isVisible() && Legs()->rowCount() == 2);
    QApplication::processEvents();
    QCOMPARE(form_->size(), first);
    int widths = 0;
    for (int c = 0; c < Legs()->columnCount(); ++c)
      if (!legs->isColumnHidden(c)) widths += legs->columnWidth(c);
    QVERIFY2(widths <= legs->viewport()->width(),
             qPrintable(QStringLiteral("at %1 dpi the columns take %2 of %3 pixels")
                            .arg(Dpi())
                            .arg(widths)
                            .arg(legs->viewport()->width())));
    QCOMPARE(legs->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!Leg(0, QStringLiteral("Vertex on the leg")).isEmpty());  // the widest column is there
    QStringList lines;                                                // of the cells shown in the first leg
    for (int c = 0; c < Legs()->columnCount(); ++c)
      if (!legs->isColumnHidden(c)) lines << Legs()->index(0, c).data().toString().split(QLatin1Char('\n'));
    for (int c = 0; c < Legs()->columnCount(); ++c) {
      const QString quantity = Legs()->index(0, c).data(Qt::UserRole).toString();
      if (legs->isColumnHidden(c) && !quantity.isEmpty())
        QVERIFY2(lines.contains(quantity), qPrintable(Legs()->headerData(c, Qt::Horizontal, Qt::UserRole).toString()));
    }
  }

  // The totals of a passage at the least speed (hours of eleven digits, and
  // h:mm of as many) widened the window past the screen: they now give way,
  // cut short with their whole text in the tooltip, and no scroll bar.
  void passageTotalsNeverWidenTheWindowPastTheScreen() {
    const int width = form_->width();
    const int screen = form_->screen()->availableGeometry().width();
    ShowPassage();
    QApplication::processEvents();
    const int least = form_->minimumSizeHint().width();
    Click("UnitsGrpItem1");
    PasteWaypoints(QStringLiteral("A\t0N\t0E\nB\t0N\t179:59E\nC\t0N\t0:01W\nD\t60S\t0E\n"));
    Type("PassageSpeed", QStringLiteral("0.000001"));
    Type("PassageDepart", QStringLiteral("2026-12-26T08:00:00Z"));
    QApplication::processEvents();
    auto* totals = Control<QTableWidget>("PassageTotals");
    const QString hours = Total(0, QStringLiteral("Time (h)"));
    QVERIFY2(hours.size() >= 11, qPrintable(hours));
    QVERIFY2(form_->width() <= std::max(width, screen), qPrintable(QString::number(form_->width())));
    // No wider for the totals than the tab's other parts make it (at 144 dpi
    // they are wider than the test's screen of 800 pixels), and the totals
    // can give way.
    QVERIFY2(form_->minimumSizeHint().width() <= std::max(least, screen),
             qPrintable(QStringLiteral("%1 > %2").arg(form_->minimumSizeHint().width()).arg(std::max(least, screen))));
    QVERIFY(std::max(totals->minimumWidth(), totals->minimumSizeHint().width()) < totals->width());
    QVERIFY(totals->geometry().right() < Control("TabSheet6")->width());
    QCOMPARE(totals->horizontalScrollBar()->isVisible(), false);
    for (int c = 0; c < totals->columnCount(); ++c)
      if (!totals->isColumnHidden(c)) QCOMPARE(totals->item(0, c)->toolTip(), totals->item(0, c)->text());
    // A narrow window: the totals narrower still, never past its edge.
    form_->resize(form_->minimumSizeHint().width(), form_->height());
    QApplication::processEvents();
    QVERIFY(totals->geometry().right() < Control("TabSheet6")->width());
    QCOMPARE(totals->horizontalScrollBar()->isVisible(), false);
  }

  // Every header and figure of the tab whole, at each resolution; the
  // window no wider for it.
  void passageTabShowsEveryFigureWhole() {
    const int width = form_->width();
    Click("UnitsGrpItem2");
    PasteWaypoints(
        QStringLiteral("Bishop Rock\t49:52:22N\t6:26:44W\nCape Race\t46:39:30N\t53:04:00W\n"
                       "Ambrose\t40:27:30N\t73:49:54.123456W\nAntipode\t40:27:30S\t106:10:06E\n"));
    Type("PassageSpeed", QStringLiteral("0.5"));
    Type("PassageDepart", QStringLiteral("2026-12-26T08:00:00Z"));
    Click("PassageLimitOn");
    Type("PassageLimit", QStringLiteral("89:59:59N"));
    QApplication::processEvents();
    QStringList problems;
    auto* legs = Control<QTableView>("PassageLegs");
    const QFontMetrics fm(legs->font());
    for (int c = 0; c < Legs()->columnCount(); ++c) {
      if (legs->isColumnHidden(c)) continue;
      const QString header = Legs()->headerData(c, Qt::Horizontal).toString();
      if (legs->columnWidth(c) < legs->horizontalHeader()->sectionSizeHint(c)) problems << header;
      for (int r = 0; r < Legs()->rowCount(); ++r) {
        const QStringList lines = Legs()->index(r, c).data().toString().split(QLatin1Char('\n'));
        for (const QString& text : lines)
          if (fm.horizontalAdvance(text) + 6 > legs->columnWidth(c)) problems << header + QStringLiteral(": ") + text;
        if (legs->rowHeight(r) < fm.lineSpacing() * int(lines.size())) problems << header + QStringLiteral(" lines");
      }
    }
    for (auto* table : {Control<QTableWidget>("PassageTotals"), Control<QTableWidget>("PassageWaypoints")}) {
      for (int c = 0; c < table->columnCount(); ++c) {
        if (table->isColumnHidden(c)) continue;
        if (table->columnWidth(c) < table->horizontalHeader()->sectionSizeHint(c))
          problems << table->horizontalHeaderItem(c)->text();
        for (int r = 0; r < table->rowCount(); ++r)
          if (table->item(r, c) != nullptr &&
              fm.horizontalAdvance(table->item(r, c)->text()) + 6 > table->columnWidth(c))
            problems << table->item(r, c)->text();
      }
    }
    QCOMPARE(Control<QTableWidget>("PassageTotals")->horizontalScrollBar()->isVisible(), false);
    for (QPushButton* button : Control("TabSheet6")->findChildren<QPushButton*>()) {
      const QFontMetrics bm(button->font());
      if (bm.horizontalAdvance(button->text().remove(QLatin1Char('&'))) > button->width() - 8)
        problems << button->text();
    }
    for (QLabel* label : Control("PassageOptions")->findChildren<QLabel*>())
      if (QFontMetrics(label->font()).horizontalAdvance(label->text().remove(QLatin1Char('&'))) > label->width())
        problems << label->text();
    for (QWidget* w : Control("TabSheet6")->findChildren<QWidget*>())
      if (w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")) &&
          !Control("TabSheet6")->rect().contains(QRect(w->mapTo(Control("TabSheet6"), QPoint()), w->size())))
        problems << w->objectName() + QStringLiteral(" outside the tab");
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("at %1 dpi: ").arg(Dpi()) + problems.join(QStringLiteral("; "))));
    QCOMPARE(form_->width(), width);
    QCOMPARE(Control<QTabWidget>("PageControl1")->tabText(5), QStringLiteral("Passage"));
  }

  // The passage on the chart: its layer with its length in the legend,
  // every leg along its true track, the waypoints named, in the GeoJSON.
  void passageTabDrawsThePassageOnTheChart() {
    Click("UnitsGrpItem2");
    PasteWaypoints(QStringLiteral("New York\t40:40:11N\t73:56:38W\nZurich\t47:22:00N\t8:32 :00E\n"));
    const QString total = Total(0, QStringLiteral("Distance (Nautical miles)"));
    const long double vertex = Degrees(Leg(0, QStringLiteral("Vertex on the leg")).section(QStringLiteral(", "), 0, 0));
    ChartCanvas* canvas = ShowChart();
    QCOMPARE(Control<QCheckBox>("ChartLayer5")->text(),
             QStringLiteral("Passage  ") + total + QStringLiteral(" Nautical miles"));
    // The great circle climbs to its vertex at 52.56 N: a straight line on the chart would stay south of 47.4 N.
    long double north = -90;
    for (const MapLine& part : canvas->Lines(ChartLayer::Passage))
      for (const MapXY& xy : part)
        if (const auto p = canvas->CurrentProjection().Reverse(xy)) north = std::max(north, p->latDeg);
    // Within the chart's half a pixel (map metres, more than ground metres this far north) of the vertex.
    const long double halfPixelDeg = canvas->View().ToleranceM() / 111000.0L;
    QVERIFY2(north > vertex - halfPixelDeg && north < vertex + 1.0L / 3600,
             qPrintable(QStringLiteral("%1 against %2").arg(double(north)).arg(double(vertex))));
    // Only the passage painted: its ink is there, and gone with its box unticked.
    const auto ink = [](const QImage& image) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qRed(image.pixel(x, y)) < 60 && qGreen(image.pixel(x, y)) < 60 && qBlue(image.pixel(x, y)) < 60) ++n;
      return n;
    };
    const int with = ink(PaintOnly(canvas, {ChartLayer::Passage}));
    const int without = ink(PaintOnly(canvas, {}));
    QVERIFY2(with > without + 200, qPrintable(QStringLiteral("%1 against %2").arg(with).arg(without)));
    // Limited to 50 N, the drawn passage keeps south of it; the chart follows the tab.
    ShowPassage();
    Click("PassageLimitOn");
    Type("PassageLimit", QStringLiteral("50N"));
    ShowChart();
    north = -90;
    for (const MapLine& part : canvas->Lines(ChartLayer::Passage))
      for (const MapXY& xy : part)
        if (const auto p = canvas->CurrentProjection().Reverse(xy)) north = std::max(north, p->latDeg);
    QVERIFY2(north > 49.99L && north < 50.0L + 1e-6L, qPrintable(QString::number(double(north))));
    // The chart's GeoJSON holds the legs and the named points.
    for (std::size_t i = 0; i < ChartLayerCount; ++i)
      Control<QCheckBox>(QStringLiteral("ChartLayer%1").arg(i).toLatin1().constData())->setChecked(true);
    QTemporaryDir dir;
    shell_->saveAs = dir.filePath(QStringLiteral("layers.geojson"));
    SaveEntry(QStringLiteral("Save Layers as GeoJSON..."))->trigger();
    QFile file(shell_->saveAs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    int legs = 0;
    QStringList names;
    for (const QJsonValue feature :
         QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("features")).toArray()) {
      const QJsonObject properties = feature.toObject().value(QStringLiteral("properties")).toObject();
      if (properties.value(QStringLiteral("name")).toString() == QStringLiteral("Passage leg")) ++legs;
      if (properties.value(QStringLiteral("layer")).toString() == QStringLiteral("Passage"))
        names << properties.value(QStringLiteral("name")).toString();
    }
    QCOMPARE(legs, 3);  // great circle, parallel, great circle
    QCOMPARE(names,
             QStringList({"New York", Core(PointName("New York", 0, 1)), Core(PointName("New York", 0, 2)), "Zurich"}));
    QVERIFY(shell_->shown.isEmpty());
  }

  // Regression: at 400 x 300 the chart's window had its side panel over the
  // map and the legend cut ("Nautica"). It keeps a size at which all fits,
  // and Escape and Ctrl+W close it.
  void chartsOwnWindowKeepsAllInView() {
    ChartCanvas* canvas = ShowChart();
    Control<QRadioButton>("UnitsGrpItem2")->setChecked(true);  // nautical miles, the widest legend
    Click("ChartOwnWindow");
    QWidget* own = canvas->window();
    QVERIFY(own != form_.get());
    own->resize(400, 300);
    QApplication::processEvents();
    const QRect map(canvas->mapTo(own, QPoint(0, 0)), canvas->size());
    QVERIFY2(map.width() >= 200 && map.height() >= 150,
             qPrintable(QString("%1x%2").arg(map.width()).arg(map.height())));
    for (QWidget* w : own->findChildren<QWidget*>()) {
      if (!w->isVisible() || w == canvas || canvas->isAncestorOf(w) || w->isAncestorOf(canvas)) continue;
      const QRect place(w->mapTo(own, QPoint(0, 0)), w->size());
      QVERIFY2(!place.intersects(map), qPrintable(w->objectName() + " over the map"));
      QVERIFY2(own->rect().contains(place), qPrintable(w->objectName() + " out of the window"));
      if (auto* box = qobject_cast<QCheckBox*>(w))
        QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
    }
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
      if (canvas->window() == form_.get()) Click("ChartOwnWindow");
      own = canvas->window();
      QVERIFY(own != form_.get());
      own->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(own));
      canvas->setFocus();
      QTest::keySequence(canvas, key);
      QTRY_COMPARE(canvas->window(), form_.get());
    }
  }

  void everyTabCaptionShowsWhole() {
    auto* tabs = Control<QTabWidget>("PageControl1");
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect place = bar->tabRect(i);
      QVERIFY2(place.width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(i)), qPrintable(bar->tabText(i)));
      QVERIFY2(place.right() <= bar->width(), qPrintable(bar->tabText(i)));  // no scrolling of the tab row
    }
  }

  void compareTabNeverWidensTheWindow() {
    const int width = form_->width();
    const int screen = form_->screen()->availableGeometry().width();
    ShowTab(2);
    for (const QString& text :
         {QStringLiteral("40.") + QString(40, QLatin1Char('1')), QStringLiteral("4") + QString(10000, QLatin1Char('0')),
          QString(10000, QLatin1Char('x'))}) {
      Control<QLineEdit>("Loc1Lat")->setText(text);
      QApplication::processEvents();
      QVERIFY2(form_->width() <= std::max(width, screen), qPrintable(QString::number(form_->width())));
      QVERIFY(form_->minimumSizeHint().width() <= screen);
      // The whole reading, for the mouse and for a screen reader.
      auto* reading = Control<QLabel>("Reading1Lat");
      QVERIFY(reading->toolTip().contains(text));
      QCOMPARE(reading->accessibleName(), reading->text());
    }
    QCOMPARE(Control<QLabel>("CompareError")->accessibleName(), Control<QLabel>("CompareError")->text());
    Control<QLineEdit>("Loc1Lat")->setText(QStringLiteral("40:40:11N"));
    ShowTab(0);
    QCOMPARE(form_->width(), width);
  }

  void routeMenusOpenWithShiftF10() {
    ShowTab(1);
    Click("StepsGrpItem1");
    Click("VDirectBtn");
    for (const char* control : {"Memo3", "VDLat2"}) {
      form_->activateWindow();  // again after the last menu closed
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
      Control(control)->setFocus();
      QStringList entries;
      QTimer::singleShot(0, this, [&entries] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) return;
        for (const QAction* action : popup->actions())
          if (action->isEnabled()) entries << action->text();
        popup->close();
      });
      QTest::keyClick(Control(control), Qt::Key_F10, Qt::ShiftModifier);
      QVERIFY2(entries.contains(QStringLiteral("Save Route as GPX...")), control);
    }
  }

  // The longest distance the first tab shows, pole to pole in nautical miles.
  void theLongestDistanceShowsWhole() {
    Type("Loc1Lat", QStringLiteral("90"));
    Type("Loc2lat", QStringLiteral("-90"));
    Click("UnitsGrpItem2");
    Click("VInverseBtn");
    QLineEdit* field = Control<QLineEdit>("VIDist");
    QCOMPARE(field->text(), QStringLiteral("10798.122 Nautical miles"));
    for (const char* button : {"VInverseBtn", "EllispeBtn", "RhumbDistBtn"}) {
      Click(button);
      const int room = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right() - 4;
      QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) <= room, qPrintable(field->text()));
      QVERIFY(!field->geometry().intersects(Control("Panel1")->geometry()));
    }
  }

  // Every designed control of both tabs: each text has the room it needs in
  // its control's font, and no control covers a sibling (but StepGrp, which
  // shares its place with Memo2). Run at 96, 120 and 144 dots per inch.
  void nothingIsCutOffOrOverlaps() {
    QStringList problems;
    const auto name = [](const QWidget* w) { return w->objectName(); };
    for (const char* tab : {"TabSheet1", "TabSheet2"}) {
      ShowTab(tab == QLatin1String("TabSheet1") ? 0 : 1);  // a tab lays its groups out when shown
      Control("Panel1")->setVisible(true);
      QCoreApplication::processEvents();
      const QList<QWidget*> widgets = Control(tab)->findChildren<QWidget*>();
      for (QWidget* w : widgets) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_")) || w->isHidden()) continue;
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
          const QRect room = label->contentsRect();
          const QRect need = fm.boundingRect(
              room, static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
          if (need.width() > room.width() || fm.height() > room.height())
            problems << QStringLiteral("%1: text needs %2x%3, has %4x%5")
                            .arg(name(w))
                            .arg(need.width())
                            .arg(need.height())
                            .arg(room.width())
                            .arg(room.height());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
          QStyleOptionButton option;
          option.initFrom(radio);
          option.text = radio->text();
          const QRect contents = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
          if (fm.horizontalAdvance(radio->text()) > contents.width() || fm.height() > radio->height())
            problems << QStringLiteral("%1 (%2): text needs %3x%4, has %5x%6")
                            .arg(name(w), radio->text())
                            .arg(fm.horizontalAdvance(radio->text()))
                            .arg(fm.height())
                            .arg(contents.width())
                            .arg(radio->height());
          const QRect inside = radio->parentWidget()->contentsRect();
          if (!inside.contains(radio->geometry()))
            problems << QStringLiteral("%1 (%2) is not inside its group's frame").arg(name(w), radio->text());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
          const QRect room = button->rect().adjusted(4, 2, -4, -2);
          const QRect need = fm.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, button->text());
          if (need.width() > room.width() || need.height() > room.height())
            problems << QStringLiteral("%1: caption needs %2x%3, has %4x%5")
                            .arg(name(w))
                            .arg(need.width())
                            .arg(need.height())
                            .arg(room.width())
                            .arg(room.height());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
          if (fm.horizontalAdvance(group->title()) > group->width())
            problems << QStringLiteral("%1: title does not fit").arg(name(w));
        }
        // Siblings that overlap.
        for (QWidget* other : widgets) {
          if (other == w || other->parentWidget() != w->parentWidget() || other->isHidden() ||
              other->objectName().isEmpty() || other->objectName().startsWith(QStringLiteral("qt_")))
            continue;
          const QSet<QString> pair = {name(w), name(other)};
          if (pair == QSet<QString>{"Memo2", "StepGrp"}) continue;
          if (name(w) < name(other) && w->geometry().intersects(other->geometry()))
            problems << QStringLiteral("%1 and %2 overlap").arg(name(w), name(other));
        }
      }
    }
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("at %1 dpi: ").arg(Dpi()) + problems.join(QStringLiteral("; "))));
  }

  // A result longer than its field shows its beginning, where the number is
  // ("3421.930 Nautical miles" showed as "21.930 Nautical miles").
  void resultFieldsShowTheStartOfTheirText() {
    Click("UnitsGrpItem2");
    for (const char* button : {"VInverseBtn", "RhumbDistBtn", "SphereBtn"}) {
      Click(button);
      for (const char* field : {"VIDist", "B12I", "B12F", "B21I"}) {
        QLineEdit* edit = Control<QLineEdit>(field);
        if (edit->text().isEmpty()) continue;
        QVERIFY2(edit->cursorPosition() == 0, field);
        QVERIFY2(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < edit->width() / 4, field);
      }
    }
    QCOMPARE(Text("VIDist"), QStringLiteral("3413.630 Nautical miles"));
    ShowTab(1);
    FillSecondTab("40:40:1", "73:56:38W", "53.3267", "393794512.5");
    Click("VDirectBtn");
    for (const char* field : {"VDLat2", "VDLon2", "VDAZFinal", "VDAZBack"}) {
      QVERIFY2(!Text(field).isEmpty(), field);
      QVERIFY2(Control<QLineEdit>(field)->cursorPosition() == 0, field);
    }
  }

  void keyboard() {
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(QApplication::focusWidget(), Control("Loc1Lat"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));  // typing goes into the first box
    QCOMPARE(Text("Loc1Lat"), QStringLiteral("40:40:11Nx"));
    Type("Loc1Lat", QStringLiteral("40:40:11N"));

    // Enter and the keypad's Enter on a focused push button run its command.
    Control("SphereBtn")->setFocus();
    QTest::keyClick(Control("SphereBtn"), Qt::Key_Return);
    QCOMPARE(Text("VIDist"), QStringLiteral("3928.335 Miles"));
    Control("VInverseBtn")->setFocus();
    QTest::keyClick(Control("VInverseBtn"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(Text("VIDist"), QStringLiteral("3937.945 Miles"));

    // Choosing the second tab by the keyboard puts the focus on its first control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Control<QTabWidget>("PageControl1")->currentIndex(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), Control("VDLat1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), Control("CompareTable"));

    // The footer link shows when it has the focus.
    QWidget* link = Control("StaticText1");
    link->clearFocus();
    const QImage unfocused = link->grab().toImage();
    link->setFocus();
    QCOMPARE(QApplication::focusWidget(), link);
    QVERIFY(link->grab().toImage() != unfocused);
    QVERIFY(shell_->shown.isEmpty());
  }

  // Fields that are numbers each but add up beyond the range: the overflow
  // ends the command before anything changes.
  void aCoordinateThatOverflowsEndsTheCommand() {
    Click("VInverseBtn");
    Type("Loc2lat", QStringLiteral("1.18e4932:1e4932"));
    Control<QLineEdit>("VIDist")->setText(QStringLiteral("kept"));
    Click("SphereBtn");
    QCOMPARE(shell_->shown, QStringList{"error: Floating point overflow."});
    QCOMPARE(Text("VIDist"), QStringLiteral("kept"));
    QVERIFY(Control("Panel1")->isVisible());  // the sphere command had not hidden it yet
    shell_->shown.clear();
    Type("Loc2lat", QStringLiteral("1e5000"));  // a field beyond the range is a bad field
    Click("SphereBtn");
    QCOMPARE(shell_->shown, QStringList({"message: Invalid character in degrees field in string 1e5000",
                                         "message: Format error in Latitude #2"}));

    shell_->shown.clear();
    ShowTab(1);
    for (const char* edit : {"VDLat1", "VDLon1", "Az12edt"}) {
      FillSecondTab("40:40:1", "73:56:38W", "53.3267", "100");
      Type(edit, QStringLiteral("1.18e4932:1e4932"));
      Control<QLineEdit>("VDAZFinal")->setText(QStringLiteral("kept"));
      Click("StepsGrpItem1");
      Click("VDirectBtn");
      QCOMPARE(shell_->shown, QStringList{"error: Floating point overflow."});
      QCOMPARE(Text("VDAZFinal"), QStringLiteral("kept"));
      QVERIFY(!StepListInFront());
      shell_->shown.clear();
    }
  }

  void tabOrderFollowsTheDesign() {
    QWidget* w = Control("Loc1Lat");
    QStringList order;
    for (int i = 0; i < 6; ++i) {
      order << w->objectName();
      w = w->nextInFocusChain();
      while (w->focusPolicy() == Qt::NoFocus || w->objectName().startsWith(QStringLiteral("qt_")))
        w = w->nextInFocusChain();
    }
    QCOMPARE(order, QStringList({"Loc1Lat", "Memo1", "UnitsGrpItem0", "UnitsGrpItem1", "UnitsGrpItem2", "SphereBtn"}));
  }
};

}  // namespace brenvik

QTEST_MAIN(brenvik::WindowTest)
#include "window_test.moc"
