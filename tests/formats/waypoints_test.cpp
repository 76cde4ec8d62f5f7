// Waypoints in and passages out: GPX as plotters and GPS units write it
// (and what a hostile file holds), CSV and TSV read as the window reads
// coordinates, and the GPX route, CSV and GeoJSON written, read back, held
// to the GPX 1.1 schema and read by gpsbabel.
#include "formats/waypoints.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.hpp"

namespace brenvik {
namespace {

constexpr char Head[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char Gpx11[] = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"plotter\">";

std::string Document(const std::string& body) { return std::string(Head) + Gpx11 + body + "</gpx>"; }

std::string Describe(const std::vector<Waypoint>& waypoints) {
  std::ostringstream text;
  // An unnamed point begins with a bare "@". The stream's default of six significant digits
  // applies, so this tells points apart but does not measure precision; ExpectSamePoints does
  // that.
  for (const Waypoint& w : waypoints)
    text << w.name << "@" << static_cast<double>(w.latDeg) << "," << static_cast<double>(w.lonDeg) << ";";
  return text.str();
}

// One source is chosen for the whole file: a route that has points, else the loose waypoints, else
// the first track. The sources are not mixed, as the rows with several of them show.
TEST(GpxWaypoints, RouteElseWaypointsElseTrack) {
  struct Row {
    const char* name;
    std::string document;
    const char* expected;  // Describe of what is read
  };
  const std::string wpts = "<wpt lat=\"1\" lon=\"2\"><name>W1</name></wpt><wpt lat=\"3\" lon=\"4\"/>";
  // The names test three things at once: spaces around " Lizard " are trimmed, &amp; is decoded,
  // and the route's own name "Passage" does not become the name of a point.
  const std::string route =
      "<rte><name>Passage</name><rtept lat=\"50.5\" lon=\"-5.25\"><ele>0</ele><name> Lizard </name></rtept>"
      "<rtept lat=\"-33.9\" lon=\"18.4\"><name>Cape &amp; Town</name></rtept></rte>";
  // The two segments are joined in order, so the first track gives 10,20 and then 11,21. The point
  // at 0,0 belongs to a second track and must not appear.
  const std::string track =
      "<trk><name>T</name><trkseg><trkpt lat=\"10\" lon=\"20\"><time>2026-01-01T00:00:00Z</time></trkpt></trkseg>"
      "<trkseg><trkpt lat=\"11\" lon=\"21\"><name>end</name></trkpt></trkseg></trk>"
      "<trk><trkseg><trkpt lat=\"0\" lon=\"0\"/></trkseg></trk>";
  const Row rows[] = {
      {"a route beside waypoints and a track", Document(wpts + route + track),
       "Lizard@50.5,-5.25;Cape & Town@-33.9,18.4;"},
      {"waypoints beside a track", Document(wpts + track), "W1@1,2;@3,4;"},
      {"a track's segments in turn, the first track only", Document(track), "@10,20;end@11,21;"},
      {"an empty route passed over", Document("<rte><name>none</name></rte>" + route),
       "Lizard@50.5,-5.25;Cape & Town@-33.9,18.4;"},
      {"GPX 1.0",
       std::string(Head) + "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\">" + route + "</gpx>",
       "Lizard@50.5,-5.25;Cape & Town@-33.9,18.4;"},
      {"names in CDATA and UTF-8",
       Document("<wpt lat=\"60\" lon=\"5\"><name><![CDATA[Bergen <N>]]></name></wpt>"
                "<wpt lat=\"59\" lon=\"10.7\"><name>Tønsberg</name></wpt>"),
       "Bergen <N>@60,5;Tønsberg@59,10.7;"},
      {"points inside extensions are not the route's",
       Document("<rte><rtept lat=\"1\" lon=\"1\"><extensions><rtept lat=\"9\" lon=\"9\"/></extensions></rtept></rte>"),
       "@1,1;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WaypointsRead read = ReadGpxWaypoints(row.document);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(Describe(read.waypoints), row.expected);
  }
}

TEST(GpxWaypoints, RefusesWhatIsNotPlainGpx) {
  const test::ScratchFile secret(".txt");
  // The file really exists, so an entity that was resolved would bring this text into a waypoint's
  // name, where the callback below looks for it.
  secret.Write("SECRET-CONTENT");
  struct Row {
    const char* name;
    std::string document;
    const char* error;  // the start of the error
  };
  // Expanded, the name would be 10 × 8 × 9 = 720 characters. The size does not matter to the test,
  // because the declaration itself is refused.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>" +
      std::string(Gpx11) + "<wpt lat=\"1\" lon=\"2\"><name>&c;</name></wpt></gpx>";
  const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY x SYSTEM \"file://" +
                               secret.Path().string() + "\">]>" + Gpx11 +
                               "<wpt lat=\"1\" lon=\"2\"><name>&x;</name></wpt></gpx>";
  const Row rows[] = {
      {"entities that multiply", laughs, "a GPX file has no document type declaration"},
      {"an external entity", external, "a GPX file has no document type declaration"},
      {"a network DTD",
       std::string(Head) + "<!DOCTYPE gpx SYSTEM \"http://example.invalid/gpx.dtd\">" + Gpx11 + "</gpx>",
       "a GPX file has no document type declaration"},
      {"another document", std::string(Head) + "<kml><Placemark/></kml>", "not a GPX file: the document is <kml>"},
      {"not closed", std::string(Head) + Gpx11 + "<wpt lat=\"1\" lon=\"2\">", "not a well-formed GPX file: line "},
      {"CSV given as GPX", "lat,lon\n50,-5\n", "not a well-formed GPX file: line 1: "},
      {"nothing", "", "not a GPX file: it holds no document"},
      {"a point without its latitude", Document("<rte><rtept lon=\"2\"/></rte>"),
       "GPX line 2: a rtept without a lat in degrees"},
      {"a latitude that is no number", Document("<wpt lat=\"50N\" lon=\"2\"/>"),
       "GPX line 2: a wpt without a lat in degrees (\"50N\")"},
      // Read as 0 once, the point landed at 0° N: a missing value in some statistics programs.
      {"a lone point for a latitude", Document("<wpt lat=\".\" lon=\"2\"/>"),
       "GPX line 2: a wpt without a lat in degrees (\".\")"},
      {"no points", Document("<metadata><name>x</name></metadata>"),
       "the GPX file holds no route, waypoint or track points"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int handed = 0;
    // The callback takes each point as it is handed out, so a reader that passed on points before
    // finding the fault would be caught by the count, even if it returned the right error.
    const std::string error = StreamGpxWaypoints(row.document, [&](Waypoint&& w) {
      ++handed;
      EXPECT_EQ(w.name.find("SECRET"), std::string::npos);
    });
    // rfind with position 0 can match only at the start, so this asks whether the error begins
    // with the expected text.
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    EXPECT_EQ(handed, 0);  // checked whole before any point is handed out
    // The same document through the collecting reader: a failure must leave no partial list
    // behind.
    EXPECT_TRUE(ReadGpxWaypoints(row.document).waypoints.empty());
  }
  EXPECT_EQ(ReadGpxWaypointsFile("/nonexistent/route.gpx").error, "the GPX file could not be opened");
}

TEST(GpxWaypoints, AHugeFileStreamedFromDisk) {
  const test::ScratchFile file(".gpx");
  {
    // The block closes the stream before the file is read; otherwise the last buffered points
    // might not be on disk yet.
    std::ofstream out(file.Path(), std::ios::binary);
    out << Head << Gpx11 << "<rte>";
    // Latitudes run from -89.5 to 89.5 and longitudes from -179.5 to 179.5. Halves are exact in
    // binary and print in full, so the longitude can be compared with == below.
    for (int i = 0; i < 200000; ++i)
      out << "<rtept lat=\"" << (i % 180) - 89.5 << "\" lon=\"" << (i % 360) - 179.5 << "\"><name>P" << i
          << "</name></rtept>\n";
    out << "</rte></gpx>";
  }
  std::size_t count = 0;
  bool inOrder = true;
  // Nothing is collected: each point is checked as it arrives, against a name and longitude worked
  // out from the running count. Point 725, for example, must be P725 at 725 % 360 - 179.5 =
  // -174.5. One flag stands for all the points, so a fault does not print 200000 messages.
  const std::string error = StreamGpxWaypointsFile(file.Path().string(), [&](Waypoint&& w) {
    inOrder = inOrder && w.name == "P" + std::to_string(count) &&
              w.lonDeg == static_cast<long double>(static_cast<int>(count % 360) - 179.5);
    ++count;
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(count, 200000u);
  EXPECT_TRUE(inOrder);
}

TEST(DelimitedWaypoints, LinesReadAsTheWindowReadsCoordinates) {
  struct Row {
    const char* name;
    std::string text;
    char delimiter;
    HeaderRule header;
    const char* expected;
  };
  // Worked values: 49:57.5N is 49 + 57.5/60 = 49.9583, 18 25 E is 18 + 25/60 = 18.4167, and
  // 5:19:27E is 5 + 19/60 + 27/3600 = 5.32417. The blank line in the second row is skipped, and
  // the comma in "Cape, Town" is kept by its quotes. With a header the columns are found by name,
  // whatever their order, and an unknown one such as notes is ignored.
  const Row rows[] = {
      {"lat,lon", "50.5,-5.25\n-33.9,18.4\n", ',', HeaderRule::Absent, "@50.5,-5.25;@-33.9,18.4;"},
      {"name,lat,lon with degrees and minutes", "Lizard,49:57.5N,5:12W\r\n\r\n\"Cape, Town\",33 54 S,18 25 E\r\n", ',',
       HeaderRule::Absent, "Lizard@49.9583,-5.2;Cape, Town@-33.9,18.4167;"},
      {"a header in another order", "lon,Name,Latitude,notes\n-5.25,Lizard,50.5,light\n", ',', HeaderRule::Present,
       "Lizard@50.5,-5.25;"},
      {"a guessed header", "\xEF\xBB\xBFname,lat,lng\nA,1,2\n", ',', HeaderRule::Guess, "A@1,2;"},
      {"a guess that finds none", "1,2\n3,4", ',', HeaderRule::Guess, "@1,2;@3,4;"},
      {"TSV from a spreadsheet", "Bergen\t60:23:33N\t5:19:27E\nTønsberg\t59.27\t10.41\n", '\t', HeaderRule::Absent,
       "Bergen@60.3925,5.32417;Tønsberg@59.27,10.41;"},
      {"quotes doubled", "\"say \"\"hi\"\"\",1,2\n", ',', HeaderRule::Absent, "say \"hi\"@1,2;"},
      {"a degree sign in UTF-8", "40\u00B030'N,73\u00B056'W\n", ',', HeaderRule::Absent, "@40.5,-73.9333;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WaypointsRead read = ReadDelimitedWaypoints(row.text, row.delimiter, row.header);
    EXPECT_EQ(read.error, "");
    std::ostringstream text;
    // Six significant digits, which the expected strings are rounded to: 5.3241666 is compared as
    // 5.32417.
    text.precision(6);
    for (const Waypoint& w : read.waypoints)
      text << w.name << "@" << static_cast<double>(w.latDeg) << "," << static_cast<double>(w.lonDeg) << ";";
    EXPECT_EQ(text.str(), row.expected);
  }
}

TEST(DelimitedWaypoints, RefusedWithTheParsersMessagesAndLineNumbers) {
  struct Row {
    const char* name;
    std::string text;
    HeaderRule header;
    std::string error;
  };
  const Row rows[] = {
      {"a bad minutes field", "50,1\n40:4x:11N,2\n", HeaderRule::Absent,
       "line 2: Format error in lat: Invalid character in minutes field in string 40:4x:11N"},
      {"a header's own column name", "name,Latitude,Longitude\nA,1,x\n", HeaderRule::Present,
       "line 2: Format error in Longitude: "},
      {"too many fields", "1,2,3,4\n", HeaderRule::Absent,
       "line 1: a line holds lat and lon, or name, lat and lon, not 4 fields"},
      {"a header without lon", "name,lat\nA,1\n", HeaderRule::Present, "line 1: the header names no lon column"},
      {"a short line under a header", "name,lat,lon\nA,1\n", HeaderRule::Present,
       "line 2: the line has 2 fields, fewer than the header's columns"},
      {"a quote left open", "\"A,1,2\n", HeaderRule::Absent, "line 1: a quoted field is not closed"},
      {"GPX given as CSV", std::string(Head) + Gpx11 + "</gpx>", HeaderRule::Guess, "line 1: "},
      {"not UTF-8", "1,\xFF\n", HeaderRule::Absent, "line 1: Format error in lon: not valid UTF-8 text"},
      {"a long field, quoted by its start as a record's status quotes it", "1," + std::string(1000, 'x') + "\n",
       HeaderRule::Absent,
       "line 1: Format error in lon: Invalid character in degrees field in string " + std::string(115, 'x') + "..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WaypointsRead read = ReadDelimitedWaypoints(row.text, ',', row.header);
    EXPECT_EQ(read.error.rfind(row.error, 0), 0u) << read.error;
    // The first row has a good line before the bad one, so this also shows that points already
    // read are dropped on an error.
    EXPECT_TRUE(read.waypoints.empty());
  }
  // Read, and told: a latitude beyond 90° (the passage refuses its legs).
  const WaypointsRead doubtful = ReadDelimitedWaypoints("95,10\n", ',', HeaderRule::Absent);
  // A warning is not an error: the point is kept and error stays empty. The size is asserted
  // before warnings[0] is used.
  EXPECT_EQ(doubtful.error, "");
  ASSERT_EQ(doubtful.warnings.size(), 1u);
  EXPECT_EQ(doubtful.warnings[0].rfind("line 1: lat: ", 0), 0u) << doubtful.warnings[0];
}

// Validates `gpx` against the GPX 1.1 schema with xmllint.
void ExpectValidGpx(const std::string& gpx) {
  const test::ScratchFile file(".gpx");
  file.Write(gpx);
  const std::string command = std::string("xmllint --noout --schema '") + BRENVIK_TEST_DATA + "/gpx-1.1.xsd' '" +
                              file.Path().string() + "' 2>&1";
  // At most the first 2000 characters are printed, which keeps a failing long route from flooding
  // the log; a shorter text is printed whole.
  EXPECT_EQ(std::system(command.c_str()), 0) << gpx.substr(0, 2000);
}

// Points that are hard to write and read back: two without a name, both poles, longitudes on
// either side of 180°, a name with a comma, quotes and markup, and one outside ASCII.
// 179.999999999 needs nine decimals; with fewer it would round to 180. The list is built on first
// use and shared by the tests, so a test that changes it takes a copy.
const std::vector<Waypoint>& Awkward() {
  static const std::vector<Waypoint> waypoints = {
      {"Lizard", 49.958333333L, -5.2L},
      {"", 90, 0},
      {"Cape, \"Town\" & <co>", -33.9L, 18.4L},
      {"Dateline", -12.5L, 179.999999999L},
      {"west of it", 12.5L, -180},
      {"", -90, 45},
      {"Tønsberg", 59.27L, 10.41L},
  };
  return waypoints;
}

void ExpectSamePoints(const std::vector<Waypoint>& read, const std::vector<Waypoint>& written, long double tolerance) {
  // A failed ASSERT leaves this helper but not the test that called it; it is there to keep the
  // loop from indexing past the end of the shorter list.
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    // An unnamed point gets a name from its index when it is written, as WP001 for the second of
    // Awkward(), so the expected name goes through PointName too.
    EXPECT_EQ(read[i].name, PointName(written[i].name, i));
    EXPECT_LE(std::fabs(read[i].latDeg - written[i].latDeg), tolerance);
    // At a pole every longitude is the same place, so there only the latitude has to match.
    if (std::fabs(written[i].latDeg) < 90) {
      // The difference is folded to within 180°, so -180 written and 180 read count as equal
      // instead of 360 apart.
      EXPECT_LE(std::fabs(std::remainder(read[i].lonDeg - written[i].lonDeg, 360.0L)), tolerance);
    }
  }
}

TEST(WaypointsOut, GpxRouteValidAndReadBack) {
  const std::string gpx = WaypointsGpx(Awkward(), "Passage & more", "Brenvik", 1766736000);
  ExpectValidGpx(gpx);
  EXPECT_NE(gpx.find("<rte>"), std::string::npos);
  EXPECT_NE(gpx.find("<name>WP001</name>"), std::string::npos);
  const WaypointsRead read = ReadGpxWaypoints(gpx);
  EXPECT_EQ(read.error, "");
  // 1e-9° of latitude is about 0.1 mm on the ground.
  ExpectSamePoints(read.waypoints, Awkward(), 1e-9L);
}

TEST(WaypointsOut, CsvAndTsvReadBack) {
  for (const char delimiter : {',', '\t'}) {
    SCOPED_TRACE(delimiter == ',' ? "csv" : "tsv");
    std::vector<Waypoint> named = Awkward();
    // The points are named before they are written, so the names in the text are known.
    // ExpectSamePoints then applies PointName again, which relies on it leaving a name that is not
    // empty as it is.
    for (std::size_t i = 0; i < named.size(); ++i) named[i].name = PointName(named[i].name, i);
    // With Guess the reader has to recognise the header that the writer produced; were it taken
    // for data, the read would fail or give one point too many.
    const WaypointsRead read = ReadDelimitedWaypoints(WaypointsCsv(named, delimiter), delimiter, HeaderRule::Guess);
    EXPECT_EQ(read.error, "");
    ExpectSamePoints(read.waypoints, named, 1e-9L);
  }
}

TEST(WaypointsOut, GpsbabelReadsThePassageRoute) {
  PassageOptions options;
  options.split = {SplitKind::Meridians, 10, 0};
  options.limitLatDeg = 60;
  const Passage passage = PlanPassage({{"Lizard", 49.96L, -5.2L}, {"Halifax", 44.6L, -63.5L}}, options);
  const std::vector<Waypoint> points = PassagePoints(passage);
  // Two waypoints went in, so more than six points shows that the split really added some and that
  // the file tests more than its ends.
  ASSERT_GT(points.size(), 6u);
  const std::string gpx = PassageGpx(passage, "Lizard to Halifax", "Brenvik", 1766736000);
  ExpectValidGpx(gpx);
  ExpectSamePoints(ReadGpxWaypoints(gpx).waypoints, points, 1e-9L);

  const test::ScratchFile in(".gpx"), out(".gpx");
  in.Write(gpx);
  const std::string command =
      "gpsbabel -r -i gpx -f '" + in.Path().string() + "' -o gpx,gpxver=1.1 -F '" + out.Path().string() + "' 2>&1";
  // Asserted, because without the output file the checks below would only report an empty
  // document.
  ASSERT_EQ(std::system(command.c_str()), 0) << "gpsbabel is part of the test packages (scripts/deps.sh test)";
  std::ifstream file(out.Path(), std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as the declaration
  // of a function.
  const std::string again((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const WaypointsRead read = ReadGpxWaypoints(again);
  EXPECT_EQ(read.error, "");
  // The points have now been through two writers and two readers, and names, order and positions
  // must still agree with the plan.
  ExpectSamePoints(read.waypoints, points, 1e-9L);
}

// A composite route exported as GPX and read back with the default track
// turned its parallel into the great circle over it (and a split's rhumb
// legs into great circles): the route's <desc> says how to plan it again,
// and planned so it is the passage that was exported.
TEST(WaypointsOut, RouteFileSaysHowToPlanItAgain) {
  PassageOptions limited, split, rhumb, both;
  limited.limitLatDeg = 50.5L;
  split.split = {SplitKind::Meridians, 10, 0};
  rhumb.method = PassageMethod::Rhumb;
  // Copied after the split is set and before a limit is added, so `both` has the two options and
  // `split` stays without a limit.
  both = split;
  both.limitLatDeg = 50.5L;
  PassageOptions byRhumb;
  byRhumb.method = PassageMethod::Rhumb;
  const struct {
    const char* name;
    PassageOptions planned, again;
    // The part of the hint that must be present; null means that the file carries no <desc> at
    // all.
    const char* says;
  } rows[] = {
      {"great circles: no hint", PassageOptions{}, PassageOptions{}, nullptr},
      {"under a limit: the same limit", limited, limited, "--limit-lat 50.5)"},
      {"split: the rhumb-line track", split, byRhumb, "--method rhumb"},
      {"rhumb lines: the rhumb-line track", rhumb, byRhumb, "--method rhumb"},
      {"split under a limit: the rhumb-line track", both, byRhumb, "--method rhumb"},
  };
  // Both ends lie south of 50.5°, but the great circle between them rises above it, so the limit
  // makes one leg along the parallel, as counted below.
  const std::vector<Waypoint> waypoints = {{"Lizard", 49.96L, -5.2L}, {"Race", 46.65L, -53.07L}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Passage planned = PlanPassage(waypoints, row.planned);
    // The hint is worked out from the options alone, and PassageGpx writes it as the <desc>.
    const std::string hint = RouteReadBackHint(row.planned);
    const std::string gpx = PassageGpx(planned, "Route", "Brenvik", 1766736000, hint);
    ExpectValidGpx(gpx);
    EXPECT_EQ(gpx.find("<desc>") != std::string::npos, row.says != nullptr);
    if (row.says != nullptr) {
      EXPECT_NE(hint.find(row.says), std::string::npos) << hint;
    }
    const WaypointsRead read = ReadGpxWaypoints(gpx);
    ASSERT_EQ(read.error, "");
    const Passage again = PlanPassage(read.waypoints, row.again);
    EXPECT_EQ(again.totals.failedLegs, 0u);
    // A millimetre over the whole passage: the positions in the file are rounded, so the two
    // totals cannot be expected to be identical.
    EXPECT_NEAR(static_cast<double>(again.totals.distanceM), static_cast<double>(planned.totals.distanceM), 1e-3);
    if (row.again.limitLatDeg) {
      // The parallel again.
      const auto parallels = [](const Passage& p) {
        return std::count_if(p.legs.begin(), p.legs.end(),
                             [](const PassageLeg& l) { return l.track == LegTrack::Parallel; });
      };
      EXPECT_EQ(parallels(again), 1);
      EXPECT_EQ(parallels(planned), 1);
    } else {
      // Leg for leg (a parallel is the rhumb line along it).
      ASSERT_EQ(again.legs.size(), planned.legs.size());
      for (std::size_t i = 0; i < again.legs.size(); ++i)
        EXPECT_NEAR(static_cast<double>(again.legs[i].distanceM), static_cast<double>(planned.legs[i].distanceM), 1e-3)
            << i;
    }
    // Read back with the default track, each of these is another passage.
    if (row.says != nullptr) {
      // Shows that the hint is needed: planned with default options, the same points give a total
      // that differs by more than a metre.
      EXPECT_GT(std::fabs(PlanPassage(read.waypoints, {}).totals.distanceM - planned.totals.distanceM), 1.0L);
    }
  }
}

// A passage exported as a GPX route and planned again as its <desc> says
// gives its legs again, leg for leg (names aside): before, each tangent
// point read back a hair off the limit gave a great circle of no length
// there (or a tangent worked on the far side), and a float64 waypoint, as
// the Python module hands them in, more of them.
TEST(WaypointsOut, PassagePlannedAgainFromItsRouteFileGivesItsLegs) {
  PassageOptions limited, split, both, sphereLimited, byRhumb, manyDecimals;
  limited.limitLatDeg = 50.5L;
  manyDecimals.limitLatDeg = 71.123456789L;
  split.split = {SplitKind::Meridians, 10, 0};
  both = split;
  both.limitLatDeg = 50.5L;
  sphereLimited.method = PassageMethod::Sphere;
  sphereLimited.limitLatDeg = -48.25L;
  byRhumb.method = PassageMethod::Rhumb;
  // The first two waypoints are off the limit of 50.5° and the last two exactly on it, so legs
  // that rise to the limit, run along it and start on it all occur. The southern list below ends
  // on its limit in the same way.
  const std::vector<Waypoint> north = {
      {"Lizard", 49.96L, -5.2L}, {"Race", 46.65L, -53.07L}, {"", 50.5L, -60.0L}, {"", 50.5L, -75.0L}};
  const std::vector<Waypoint> south = {{"", -33.9L, 18.4L}, {"", -43.5L, 147.3L}, {"", -48.25L, 170.0L}};
  const struct {
    const char* name;
    std::vector<Waypoint> waypoints;
    PassageOptions planned, again;
    bool asFloat64;
  } rows[] = {
      {"under a limit, on it and off it", north, limited, limited, false},
      {"under a limit, read as float64", north, limited, limited, true},
      {"under a limit of nine decimals",
       {{"", 60, -20}, {"", 60, 100}, {"", 71.123456789L, 150}},
       manyDecimals,
       manyDecimals,
       false},
      {"split", north, split, byRhumb, false},
      {"split under a limit", north, both, byRhumb, false},
      {"on the sphere under a southern limit", south, sphereLimited, sphereLimited, false},
      {"on the sphere under a southern limit, read as float64", south, sphereLimited, sphereLimited, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Passage planned = PlanPassage(row.waypoints, row.planned);
    ASSERT_EQ(planned.totals.failedLegs, 0u);
    const std::string gpx = PassageGpx(planned, "Route", "Brenvik", 1766736000, RouteReadBackHint(row.planned));
    WaypointsRead read = ReadGpxWaypoints(gpx);
    ASSERT_EQ(read.error, "");
    // Rounding to double moves a value such as -5.2 by less than 1e-14°, enough to put a point
    // computed to lie on the limit slightly to one side of it.
    if (row.asFloat64)
      for (Waypoint& w : read.waypoints) {
        w.latDeg = static_cast<double>(w.latDeg);
        w.lonDeg = static_cast<double>(w.lonDeg);
      }
    // A copy, since the row is const and its limit is about to be replaced by the one read from
    // the file.
    PassageOptions options = row.again;
    if (options.limitLatDeg) {
      // The limit as the <desc> gives it.
      const std::size_t at = gpx.find("--limit-lat ");
      // Must stop here if the text is missing: npos + 12 would wrap round and read from the wrong
      // place.
      ASSERT_NE(at, std::string::npos);
      // 12 is the length of "--limit-lat " with its space, so the number starts there; strtold
      // stops at the first character that is not part of it.
      options.limitLatDeg = std::strtold(gpx.c_str() + at + 12, nullptr);
      EXPECT_NEAR(static_cast<double>(*options.limitLatDeg), static_cast<double>(*row.again.limitLatDeg), 1e-9);
    }
    const Passage again = PlanPassage(read.waypoints, options);
    EXPECT_EQ(again.totals.failedLegs, 0u);
    EXPECT_EQ(again.legs.size(), planned.legs.size());
    // The loop below needs equal sizes, but an ASSERT would end the test; going on to the next row
    // lets the other cases still report.
    if (again.legs.size() != planned.legs.size()) continue;
    for (std::size_t i = 0; i < again.legs.size(); ++i) {
      SCOPED_TRACE(i);
      const PassageLeg &was = planned.legs[i], &is = again.legs[i];
      // Read back by the rhumb-line track, a parallel is the rhumb line along it.
      const LegTrack wasTrack =
          options.method == PassageMethod::Rhumb && was.track == LegTrack::Parallel ? LegTrack::Rhumb : was.track;
      EXPECT_EQ(is.track, wasTrack);
      EXPECT_TRUE(is.hasCourse);
      EXPECT_NEAR(static_cast<double>(is.distanceM), static_cast<double>(was.distanceM), 1e-3);
      EXPECT_NEAR(static_cast<double>(is.to.latDeg), static_cast<double>(was.to.latDeg), 1e-9);
      // Folded as in ExpectSamePoints, so that 180 and -180 count as the same meridian.
      EXPECT_NEAR(static_cast<double>(std::remainder(is.to.lonDeg - was.to.lonDeg, 360.0L)), 0.0, 1e-9);
    }
  }
}

// A passage written a course at a time, as brenvik-cli streams a million
// waypoints, is the document that the whole passage gives: GPX byte for
// byte (a failed leg's waypoint beyond a pole left out alike), GeoJSON the
// same features when the legs come in one piece.
TEST(WaypointsOut, StreamedPassageIsTheWholeOne) {
  PassageOptions options;
  options.split = {SplitKind::Meridians, 10, 0};
  // Covers a leg between identical points and, through the latitude of 91°, a leg to and a leg
  // from a waypoint that cannot be reached.
  const std::vector<Waypoint> waypoints = {
      {"Lizard", 49.96L, -5.2L}, {"", 44.6L, -63.5L}, {"", 44.6L, -63.5L}, {"", 91, 0}, {"Far", -44.6L, 116.5L}};
  const Passage whole = PlanPassage(waypoints, options);
  PassagePlanner planner(options);
  PassageStreamWriter gpx(PassageStreamWriter::Kind::Gpx, options.method, "Route", "Brenvik", 1766736000,
                          RouteReadBackHint(options));
  PassageStreamWriter geojson(PassageStreamWriter::Kind::GeoJson, options.method, "", "", 0);
  std::string gpxText, geojsonText;
  std::vector<PassageLeg> legs, all;
  for (const Waypoint& w : waypoints) {
    // Emptied for every waypoint so that gpx.Add gets just the legs that this one completed; `all`
    // keeps the full list for the GeoJSON writer.
    legs.clear();
    planner.Add(w, legs);
    gpx.Add(legs);
    // Take is called after each Add and its pieces joined, so the text is gathered the way a
    // caller that does not hold the whole document would write it out.
    gpxText += gpx.Take();
    all.insert(all.end(), legs.begin(), legs.end());
  }
  gpx.Finish();
  // Finish still adds to the text, so one more Take must follow it, or the end of the document
  // would be lacking.
  gpxText += gpx.Take();
  geojson.Add(all);
  geojson.Finish();
  geojsonText = geojson.Take();
  EXPECT_EQ(gpxText, PassageGpx(whole, "Route", "Brenvik", 1766736000, RouteReadBackHint(options)));
  EXPECT_NE(gpxText.find("<desc>" + RouteReadBackHint(options) + "</desc>"), std::string::npos);
  EXPECT_EQ(geojsonText, PassageGeoJson(whole, options.method));
  ExpectValidGpx(gpxText);
}

TEST(WaypointsOut, GeoJsonLegsAlongTheirTrack) {
  PassageOptions options;
  options.limitLatDeg = 52;
  const Passage passage =
      PlanPassage({{"Kamchatka", 50, 165}, {"Kodiak", 50, -145}, {"", 91, 0}, {"", 40, -140}}, options);
  // The first pair crosses above 52°, so it becomes three legs: up to the limit, along it and down
  // again. The waypoint at 91° adds two failed legs, one to it and one from it, which makes five.
  ASSERT_EQ(passage.legs.size(), 5u);
  const std::string json = PassageGeoJson(passage, options.method);
  // JSON has no literal for these values. The search covers the whole text, names included, so a
  // waypoint name containing "inf" or "nan" would also fail here.
  for (const char* bad : {"nan", "inf", "NaN", "Infinity"}) EXPECT_EQ(json.find(bad), std::string::npos) << bad;
  EXPECT_NE(json.find("\"track\":\"parallel\""), std::string::npos) << json.substr(0, 600);
  EXPECT_NE(json.find("MultiLineString"), std::string::npos);  // across 180°
  // Every drawn point of the limited legs within the limit, by Python's own JSON reader.
  const test::ScratchFile file(".geojson");
  file.Write(json);
  // The script is in double quotes for the shell, so it uses single quotes inside. `parts` wraps a
  // simple line in a list so that both geometry types can be walked alike, p[1] is the latitude
  // because GeoJSON puts longitude first, and more than 50 points shows that the legs are drawn
  // along their track and not just from end to end. The two null geometries are the failed legs.
  const std::string check =
      "/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); f=d['features']; "
      "parts=lambda g: g['coordinates'] if g['type']=='MultiLineString' else [g['coordinates']]; "
      "pts=[p for x in f[:3] for part in parts(x['geometry']) for p in part]; "
      "assert len(f)==5+5, len(f); assert len(pts)>50, len(pts); "
      "assert max(p[1] for p in pts)<=52+1e-9, max(p[1] for p in pts); "
      "assert sum(1 for x in f if x['geometry'] is None)==2\" '" +
      file.Path().string() + "' 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(WaypointFormats, WordsAndFileNames) {
  // Words and file extensions are matched whatever their case, as GPX here and .Csv below show.
  EXPECT_EQ(WaypointFormatOfWord("GPX"), WaypointFormat::Gpx);
  EXPECT_EQ(WaypointFormatOfWord("tsv"), WaypointFormat::Tsv);
  EXPECT_FALSE(WaypointFormatOfWord("kml"));
  EXPECT_EQ(WaypointFormatOfFileName("/home/me/route.Csv"), WaypointFormat::Csv);
  // A .txt file is taken as tab-separated.
  EXPECT_EQ(WaypointFormatOfFileName("pasted.txt"), WaypointFormat::Tsv);
  // The extension decides, so a bare name gives no format, and the empty result leaves the choice
  // to the caller.
  EXPECT_FALSE(WaypointFormatOfFileName("route"));
}

}  // namespace
}  // namespace brenvik
