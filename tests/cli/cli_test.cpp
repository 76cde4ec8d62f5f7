// brenvik-cli as a user runs it: command lines with their input, their
// output and their exit status.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "geodesy/passage.hpp"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brenvik-cli-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs brenvik-cli with `args` (shell words) and `input` on standard input;
  // with `fileSizeLimit`, under that "ulimit -f".
  Result Run(const std::string& args, const std::string& input = "", int fileSizeLimit = 0) {
    WriteAll(dir_ / "stdin", input);
    std::string program = std::string("exec '") + BRENVIK_CLI + "' " + args;
    if (fileSizeLimit > 0) program = "ulimit -f " + std::to_string(fileSizeLimit) + "; " + program;
    const std::string command = "(" + program + ") <'" + (dir_ / "stdin").string() + "' >'" +
                                (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(dir_ / "stdout");
    r.err = ReadAll(dir_ / "stderr");
    return r;
  }
  fs::path dir_;
};

// The field of a CSV output row at `index` (no quoted fields before it).
std::string Field(const std::string& row, std::size_t index) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < index; ++i) from = row.find(',', from) + 1;
  return row.substr(from, row.find_first_of(",\n", from) - from);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const char* const Defaults = "40:40:11N 73:56:38W 47:22:00N '8:32 :00E'";

TEST_F(Cli, TheFirstTabsFiguresWithItsFactors) {
  struct Row {
    const char* method;
    const char* unit;
    const char* distance;
  };
  const Row rows[] = {
      {"sphere", "mi", "3928.335"},    {"sphere", "km", "6322.042"},    {"sphere", "nm", "3413.630"},
      {"flattened", "mi", "3939.025"}, {"flattened", "km", "6339.246"}, {"flattened", "nm", "3422.904"},
      {"vincenty", "mi", "3937.945"},  {"vincenty", "km", "6339.255"},  {"vincenty", "nm", "3421.930"},
      {"rhumb", "mi", "4121.978"},     {"rhumb", "km", "6633.693"},     {"rhumb", "nm", "3581.929"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.method) + " " + row.unit);
    const Result r =
        Run(std::string("inverse --window-factors --unit ") + row.unit + " --method " + row.method + " " + Defaults);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, 4), row.distance) << r.out;
  }
  const Result r = Run(std::string("inverse --unit mi --window-factors --precision 3 ") + Defaults);
  EXPECT_EQ(r.out, "40:40:11N,73:56:38W,47:22:00N,8:32 :00E,3937.945,53.327,116.126,296.126,ok\n");
}

TEST_F(Cli, ExactUnitsAndTheExactMethods) {
  struct Row {
    const char* args;
    const char* distance;
    const char* initial;
  };
  const Row rows[] = {
      {"--unit mi", "3939.030", "53.326727192"},  // 6339254.547 m / 1609.344
      {"--unit nm", "3422.924", "53.326727192"},  // / 1852
      {"", "6339254.546841", "53.326727192"},     // metres, six decimals
      {"--method exact --unit km", "6339.255", "53.326727192"},
      {"--method exact-rhumb --unit km", "6644.105", "83.569592570"},  // RhumbSolve: 6644104.578 m, 83.5695925697
      {"--method sphere --unit km", "6322.042", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    const Result r = Run(std::string("inverse ") + row.args + " " + Defaults);
    EXPECT_EQ(Field(r.out, 4), row.distance) << r.out;
    EXPECT_EQ(Field(r.out, 5), row.initial) << r.out;
  }
  // Nearly antipodal: Vincenty gives no answer, the exact geodesic does (GeodSolve: 20003008.421 m).
  EXPECT_EQ(Run("inverse 10 0 -10 179.9").out, "10,0,-10,179.9,,,,,No convergence\n");
  EXPECT_EQ(Field(Run("inverse --method exact --unit km 10 0 -10 179.9").out, 4), "20003.008");
}

TEST_F(Cli, FilesOfRecordsKeepEveryRecordInItsPlace) {
  const std::string input =
      "name1,name2,name3,name4\r\n"
      "40:40:11N,73:56:38W,47:22:00N,8:32 :00E\r\n"
      "# a comment stays\n"
      "\n"
      "\"47, 14, 24.5\",8,40:6O:11N,3\n"
      "1,2,3\n"
      "\"40 30\",\"8 30 E\",\"47 22\",\"8 32 E\"\n"
      "\"unclosed,1,2,3\n"
      "40\xC2\xB0"
      "30\xC2\xB4"
      "15\xC2\xB4\xC2\xB4,0,0,0\n"
      "40\xFF,0,0,0\n"
      "40\u2713,0,0,0\n"
      "0,0,0,1\n";
  const Result r = Run("inverse --header --unit km --precision 3 --jobs 3", input);
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> want = {
      "name1,name2,name3,name4,distance_km,initial_bearing_deg,final_bearing_deg,reverse_bearing_deg,status",
      "40:40:11N,73:56:38W,47:22:00N,8:32 :00E,6339.255,53.327,116.126,296.126,ok",
      "# a comment stays",
      "",
      "\"47, 14, 24.5\",8,40:6O:11N,3,,,,,Format error in Latitude #2: Invalid character in minutes field in string "
      "40:6O:11N",
      "1,2,3,,,,,\"Expected 4 fields, found 3\"",
      "40 30,8 30 E,47 22,8 32 E,762.967,0.190,0.213,180.213,ok",  // GeodSolve: 762966.884 m, 0.1895, 0.2127
      "\"\"\"unclosed,1,2,3\",,,,,\"A quoted field is not closed, or has text after its closing quote\"",
      "40\u00B030\u00B415\u00B4\u00B4,0,0,0,4485.511,180.000,180.000,0.000,ok",  // GeodSolve: 4485511.436 m
      "40\uFFFD,0,0,0,,,,,Format error in Latitude #1: not valid UTF-8 text",
      "40\u2713,0,0,0,,,,,Format error in Latitude #1: Invalid character in degrees field in string 40?",
      "0,0,0,1,111.319,90.000,90.000,270.000,ok",
  };
  EXPECT_EQ(Lines(r.out), want);
  EXPECT_EQ(r.err, "brenvik-cli: 9 records read, 5 failed; at lines 5, 6, 8, 10, 11\n");

  // Tab-separated in and out, and --strict stops at the first failure.
  const Result tsv =
      Run("inverse --input-format tsv --format tsv --precision 3 --unit km", "0\t0\t0\t1\n47, 14, 24.5\t8\t47\t8\n");
  EXPECT_EQ(tsv.out,
            "0\t0\t0\t1\t111.319\t90.000\t90.000\t270.000\tok\n"
            "47, 14, 24.5\t8\t47\t8\t26.697\t180.000\t180.000\t0.000\tok\n");  // GeodSolve: 26697.005 m
  const Result strict = Run("inverse --strict --precision 1", "0,0,0,1\nx,0,0,0\n0,0,0,2\n");
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(Lines(strict.out).size(), 2u);
}

TEST_F(Cli, LinesOfAnyLengthNulBytesAndWindowsLineEnds) {
  const std::string longField(3 << 20, '7');  // a field of 3 MiB
  std::string input = "0,0,0,1\r\n";
  input += longField + ",0,0,0\n";
  input += std::string(
               "40\0"
               "30",
               5) +
           ",0,0,0\n";
  input += "0,0,0,2";  // no line end at the end of the file
  const Result r = Run("inverse --unit km --precision 3 --quiet", input);
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "0,0,0,1,111.319,90.000,90.000,270.000,ok");
  // A record too long to be coordinates is refused, and only its start echoed.
  EXPECT_EQ(lines[1], std::string(64, '7') + "...,,,,,\"Record longer than 65536 bytes, not read\"");
  const std::string withNul(
      "40\0"
      "30",
      5);
  EXPECT_EQ(
      lines[2],
      withNul + ",0,0,0,,,,,Format error in Latitude #1: Invalid character in degrees field in string " + withNul);
  EXPECT_EQ(lines[3], "0,0,0,2,222.639,90.000,90.000,270.000,ok");
}

TEST_F(Cli, RoutesAndTheirSteps) {
  // The second tab's defaults in ten steps, with its step list's factors.
  Result r = Run("direct --window-factors --unit mi --steps 10 --precision 3 40:40:1 73:56:38W 53.3267 3937.945");
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "40:40:1,73:56:38W,53.3267,3937.945,0,0.000,40.667,-73.944,53.327,233.327,ok");
  EXPECT_EQ(lines[1], "40:40:1,73:56:38W,53.3267,3937.945,1,393.794,43.906,-67.614,57.590,237.590,ok");
  EXPECT_EQ(lines[10], "40:40:1,73:56:38W,53.3267,3937.945,10,3937.937,47.373,8.510,116.107,296.107,ok");

  // A rhumb line over the pole: the steps before the fault stand, the rest say why.
  r = Run("direct --method rhumb --unit km --steps 10 --precision 3 80 0 0 2000");
  EXPECT_EQ(r.status, 1);
  lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[5], "80,0,0,2000,5,1000.000,88.983,0.000,0.000,180.000,ok");
  EXPECT_EQ(lines[6], "80,0,0,2000,6,,,,,,the rhumb line meets a pole");
  EXPECT_EQ(lines[10], "80,0,0,2000,10,,,,,,the rhumb line meets a pole");

  r = Run("direct --steps 3 40 0 10 -5");
  EXPECT_EQ(Lines(r.out).size(), 4u);
  EXPECT_EQ(Field(Lines(r.out)[3], 10),
            "Distance must be a valid number greater than 0 (at least 1e-9; digits without control characters)");

  r = Run("direct --method exact --unit km --precision 6 0 0 90 1000");
  EXPECT_EQ(r.out, "0,0,90,1000,1,1000.000000,0.000000,8.983153,90.000000,270.000000,ok\n");

  r = Run("direct --format gpx --steps 100 --method rhumb 40:40:1 73:56:38W 53.3267 3937945");
  EXPECT_EQ(r.status, 0);
  WriteAll(dir_ / "route.gpx", r.out);
  const std::string validate = std::string("xmllint --noout --schema '") + BRENVIK_TEST_DATA + "/gpx-1.1.xsd' '" +
                               (dir_ / "route.gpx").string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(validate.c_str()), 0) << r.out.substr(0, 1000);
}

// Every GPX file is valid, whatever its records hold, and a route with
// points left out says so before its points.
TEST_F(Cli, GpxFilesAreValidAndSayWhatIsMissing) {
  const Result r = Run("direct --format gpx --steps 10 --method rhumb --unit km",
                       std::string("0,0,45\x01\x1b,100\n4\x01x,0,45,100\n40\xFF,0,45,100\n80,0,10,2000\n") +
                           std::string("1,2\0,3,4\n", 9));
  EXPECT_EQ(r.status, 1);
  WriteAll(dir_ / "routes.gpx", r.out);
  const std::string validate = std::string("xmllint --noout --schema '") + BRENVIK_TEST_DATA + "/gpx-1.1.xsd' '" +
                               (dir_ / "routes.gpx").string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(validate.c_str()), 0) << r.out.substr(0, 2000);
  // A point whose longitude rounds to 180 is written as -180: the schema wants [-180, 180).
  const Result far = Run("direct --format gpx --steps 4 --method exact --unit km 0 0 0 230000");
  WriteAll(dir_ / "far.gpx", far.out);
  const std::string validateFar = std::string("xmllint --noout --schema '") + BRENVIK_TEST_DATA + "/gpx-1.1.xsd' '" +
                                  (dir_ / "far.gpx").string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(validateFar.c_str()), 0) << far.out;
  EXPECT_NE(r.out.find("<desc>Incomplete: 5 of 11 points left out, from step 6: the rhumb line meets a "
                       "pole</desc>"),
            std::string::npos)
      << r.out;
}

// Texts the window reads leniently are refused in a batch, with the reason,
// unless --lenient asks for the window's reading (answered, with a warning).
TEST_F(Cli, DoubtfulTextsAreRefusedUnlessLenient) {
  struct Row {
    const char* record;
    const char* reason;
  };
  const Row rows[] = {
      {"+4230,0,0,1", "Latitude #1: beyond \u00B190\u00B0, past a pole (reads 4230.000000\u00B0 N)"},
      {"0,0,-95,1", "Latitude #2: beyond \u00B190\u00B0, past a pole (reads 95.000000\u00B0 S)"},
      {"40:75,0,0,1", "Latitude #1: minutes of 60 or more (reads 41.250000\u00B0 N)"},
      {"40:30:60,0,0,1", "Latitude #1: seconds of 60 or more (reads 40.516667\u00B0 N)"},
      {"40:-30,0,0,1", "Latitude #1: negative minutes (reads 39.500000\u00B0 N)"},
      {"40 30 15 20,0,0,1", "Latitude #1: numbers after the third, not read (reads 40.504167\u00B0 N)"},
      {"40E,0,0,1", "Latitude #1: the longitude letter E in a latitude (reads 40.000000\u00B0 N)"},
      {"0,10N,0,1", "Longitude #1: the latitude letter N in a longitude (reads 10.000000\u00B0 E)"},
      {"40\x01,0,0,1", "Latitude #1: a control character at an end (reads 40.000000\u00B0 N)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.record);
    Result r = Run("inverse --unit km", std::string(row.record) + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(std::string("Doubtful ") + row.reason + "; --lenient reads it so"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(",,,,"), std::string::npos) << r.out;  // not answered
    r = Run("inverse --unit km --lenient", std::string(row.record) + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(std::string("warning: ") + row.reason), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(",,,,"), std::string::npos) << r.out;  // answered
  }
  // An exponent is worth a word in the window, not a refusal; a bearing has no hemisphere.
  EXPECT_EQ(Run("inverse --unit km 1e1 0 0 1").out,
            "1e1,0,0,1,1111.387,174.222272459,174.309764811,354.309764811,ok\n");
  EXPECT_NE(Run("direct 0 0 45N 100").out.find("Doubtful Bearing: the hemisphere letter N in a bearing"),
            std::string::npos);
}

// A record of more fields than four is refused with the count, unless the
// header's names or --columns say where the inputs are; the other fields
// pass through in their places. The header is the first line that is
// neither blank nor a comment, and a byte-order mark is no part of it.
TEST_F(Cli, InputColumnsByNameOrNumber) {
  Result r = Run("inverse --unit km", "1,40.7,-74,51.5,-0.12\n40,-74,45,1,5\n");
  EXPECT_EQ(r.status, 1);
  for (const std::string& line : Lines(r.out))
    EXPECT_NE(line.find(",,,,,\"Expected 4 fields, found 5; --columns, or a --header naming lat1, lon1, lat2, lon2, "
                        "says which to read\""),
              std::string::npos)
        << line;

  const char* answer = "5586.501,51.241602133,108.363006697,288.363006697,ok";
  r = Run("inverse --unit km --header",
          "\xEF\xBB\xBF# exported\n\nid,LAT2, lon2 ,name,lat1,lon1\n1,51.5,-0.12,x,40.7,-74\n2,51.5\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, std::string("# exported\n\nid,LAT2,\" lon2 \",name,lat1,lon1,distance_km,initial_bearing_deg,"
                               "final_bearing_deg,reverse_bearing_deg,status\n1,51.5,-0.12,x,40.7,-74,") +
                       answer + "\n2,51.5,,,,,\"Expected at least 6 fields, found 2\"\n");

  r = Run("inverse --unit km --columns 2,3,4,5",
          "\xEF\xBB\xBF"
          "1,40.7,-74,51.5,-0.12\n");
  EXPECT_EQ(r.out, std::string("1,40.7,-74,51.5,-0.12,") + answer + "\n");
  r = Run("direct --unit km --header", "distance,bearing,lon,lat\n100,90,0,0\n");
  EXPECT_EQ(Lines(r.out).at(1), "100,90,0,0,1,100.000,0.000000000,0.898315284,90.000000000,270.000000000,ok");
  // A header that does not name every input once leaves records of four fields as they were.
  r = Run("inverse --unit km --header", "lat1,lat1,lat2,lon2\n40.7,-74,51.5,-0.12\n");
  EXPECT_EQ(Lines(r.out).at(1), std::string("40.7,-74,51.5,-0.12,") + answer);
  EXPECT_EQ(Run("inverse --columns 1,2,3 0 0 0 1").status, 2);
  EXPECT_EQ(Run("inverse --columns 1,2,3,4 0 0 0 1").status, 2);
  EXPECT_EQ(Run("inverse --columns 0,1,2,3 0 0 0 1").status, 2);
}

// Figures a user can mean, from any magnitude: the same folding of
// longitudes and the same limit on a route's length for every method,
// bearings in [0, 360), and a rhumb line that meets a pole says so.
TEST_F(Cli, AbsurdMagnitudesGetMeantFiguresOrOneReason) {
  for (const char* method : {"vincenty", "rhumb", "exact", "exact-rhumb"}) {
    SCOPED_TRACE(method);
    const std::string m = std::string(" --method ") + method;
    EXPECT_EQ(Run("direct" + m + " 0 0 45 1e4000").out, "0,0,45,1e4000,1,,,,,,Distance beyond 1000000 km\n");
    // A bearing of 361 is one of 1, to the last digit.
    const auto answer = [&](const char* bearing) {
      const std::string row = Run("direct" + m + " --unit km 0 0 " + bearing + " 100").out;
      return row.substr(row.find(",100,"));
    };
    EXPECT_EQ(answer("361"), answer("1"));
    EXPECT_EQ(answer("-1"), answer("359"));
  }
  for (const char* method : {"vincenty", "sphere", "flattened", "rhumb", "exact", "exact-rhumb"}) {
    SCOPED_TRACE(method);
    const std::string m = std::string(" --unit km --method ") + method;
    const std::string folded = Field(Run("inverse" + m + " 0 -80 0 0").out, 4);
    EXPECT_EQ(Field(Run("inverse" + m + " 0 1e3 0 0").out, 4), folded);
    EXPECT_EQ(Field(Run("inverse" + m + " 0 1e308 0 0").out, 8).substr(0, 2), "ok");
  }
  EXPECT_EQ(Run("inverse --method rhumb 40 0 90 0").out, "40,0,90,0,,,,,the rhumb line meets a pole\n");
  const std::vector<std::string> route = Lines(Run("direct --method rhumb --unit km --steps 10 80 0 10 2000").out);
  EXPECT_EQ(route.at(5).substr(route.at(5).size() - 3), ",ok");
  EXPECT_EQ(route.at(6), "80,0,10,2000,6,,,,,,the rhumb line meets a pole");
  // From exactly a pole due north was "75.543,-180,...,ok" (latitude 104 folded
  // back over the pole), due south "meets a pole": every bearing has met it.
  for (const char* start : {"90 0 0", "90 0 45", "90 0 180", "-90 0 0", "-90 10 270"}) {
    SCOPED_TRACE(start);
    const std::string row = Run(std::string("direct --method rhumb --unit mi ") + start + " 1000").out;
    EXPECT_NE(row.find(",,,,,the rhumb line meets a pole\n"), std::string::npos) << row;
  }
}

// The navigation subcommands: their columns, one call of the core each, the
// reasons of what has no answer, and the same conventions as inverse.
TEST_F(Cli, NavigationSubcommands) {
  struct Row {
    const char* args;
    const char* out;
  };
  const Row rows[] = {
      {"midpoint --unit km 0 0 0 90", "0,0,0,90,0.000000000,45.000000000,90.000000000,ok\n"},
      {"midpoint --method sphere --fraction 0.25 0 0 0 40", "0,0,0,40,0.000000000,10.000000000,90.000000000,ok\n"},
      {"intersect --unit km --method sphere 0 0 45 0 10 315",
       "0,0,45,0,10,315,4.981069394,5.000000000,784.245,784.245,ok\n"},  // tan(lat) = tan 45° sin 5°
      {"intersect --segments --unit km 0 0 1 1 5 5 6 4", "0,0,1,1,5,5,6,4,,,,,the segments do not meet\n"},
      {"intersect --method rhumb 0 0 90 1 0 90", "0,0,90,1,0,90,,,,,the courses do not cross\n"},
      // Diverging from the equator: the crossing ahead, beyond the far side, not the one behind.
      {"intersect --unit km --method sphere 0 0 0 0 1 10",
       "0,0,0,0,1,10,5.652583269,-180.000000000,19385.616,19375.887,ok\n"},
      {"intersect --unit km --method rhumb 0 0 225 0 10 135",
       "0,0,225,0,10,135,5.027148481,5.000000000,-786.144,-786.144,warning: the courses cross behind both starts\n"},
      {"intersect --lenient --unit km --method rhumb 0 0 225 0 10 135E",  // the reading's warning, then the note
       "0,0,225,0,10,135E,5.027148481,5.000000000,-786.144,-786.144,warning: bearing2: the hemisphere letter E in a "
       "bearing (reads 135.000000\u00B0); the courses cross behind both starts\n"},
      {"intersect --method rhumb 10 0 45 11 1 45.0000001",
       "10,0,45,11,1,45.0000001,,,,,the rhumb lines would meet only at a pole\n"},
      {"intersect --method rhumb 12.434698 -84.293979 84.566066 38.480928 -86.714769 265.125257",
       "12.434698,-84.293979,84.566066,38.480928,-86.714769,265.125257,,,,,"
       "the rhumb lines cross more than a turn of the earth away\n"},
      // The segments meet on the far crossing of their great circles.
      {"intersect --segments --unit km 0 0 0 170 60 -20 -10 160",
       "0,0,0,170,60,-20,-10,160,0.000000000,160.000000000,17811.119,13349.859,ok\n"},
      {"intersect --segments --precision 3 0 0 0 10 0 5 0 15",
       "0,0,0,10,0,5,0,15,,,,,\"the segments overlap from (0.000, 5.000) to (0.000, 10.000)\"\n"},
      {"midpoint --method sphere 90 0 0 90", "90,0,0,90,45.000000000,90.000000000,180.000000000,ok\n"},
      // Antipodes: the south pole was as good a midpoint, and nothing said so.
      {"midpoint 0 0 0 180",
       "0,0,0,180,90.000000000,0.000000000,0.000000000,warning: the shortest way is not unique\n"},
      // Two geodesics as short between the ends: a point off one is nearer the other.
      {"cross-track --unit km 0 0 0 179.5 -10 90",
       "0,0,0,179.5,-10,90,4883.092,10028.517,34.122116364,90.162851257,warning: the shortest way is not unique\n"},
      {"midpoint --method rhumb 80 0 -80 180",
       "80,0,-80,180,0.000000000,90.000000000,147.116755034,warning: the shortest way is not unique\n"},
      // Meridians heading north: they meet at the North Pole and nowhere else.
      {"intersect --method rhumb 0 0 0 0 10 0", "0,0,0,0,10,0,,,,,the rhumb lines would meet only at a pole\n"},
      // Identical movers: no bearing at no distance (it was 180.000).
      {"cpa 0 0 90 10 0 0 90 10",
       "0,0,90,10,0,0,90,10,0.000000,0.000000,0.000000000,0.000000000,0.000000000,0.000000000,,ok\n"},
      {"cross-track --unit km --method sphere 0 0 0 10 1 5",
       "0,0,0,10,1,5,-111.190,555.948,0.000000000,5.000000000,ok\n"},  // 1° off, 5° along
      {"cross-track 1 2 1 2 3 4", "1,2,1,2,3,4,,,,,the points coincide\n"},
      {"vertex --method sphere --unit km 0 0 10 90", "0,0,10,90,10.000000000,90.000000000,10007.062,ok\n"},
      {"vertex --method sphere --unit km 0 0 -10 90",  // behind point 1
       "0,0,-10,90,10.000000000,-90.000000000,-10007.062,ok\n"},
      {"cpa --unit nm --method sphere --precision 6 0 0 90 10 0 1 270 10",  // 60.0378 nm closed at 20 knots
       "0,0,90,10,0,1,270,10,3.001878,0.000000,0.000000,0.500000,0.000000,0.500000,90.000000,ok\n"},
      // The bearing from 1 to 2 at the closest, after the old columns.
      {"cpa --unit nm --method sphere --precision 3 0 0 90 10 1 1 0 0",
       "0,0,90,10,1,1,0,0,6.003757,60.038,0.000,1.000,1.000,1.000,0.000,ok\n"},
      {"cpa 0 0 0 0 1 1 0 0", "0,0,0,0,1,1,0,0,,,,,,,,neither mover moves\n"},
      {"cpa 0 0 0 -3 1 1 0 0", "0,0,0,-3,1,1,0,0,,,,,,,,\"Format error in speed1: a speed is a number, 0 or more\"\n"},
      // A caveat is a warning; a rhumb line to the pole gives no NaN.
      {"cpa --unit nm --precision 1 10 20 0 0.5 11.67 20 180 0.5",
       "10,20,0,0.5,11.67,20,180,0.5,72.000000,27.7,10.6,20.0,11.1,20.0,0.0,"
       "warning: closest at the end of the 72 h looked at; still closing\n"},
      {"cpa --unit nm --precision 1 --method rhumb 89.9 0 0 20 89.9 180 0 20",
       "89.9,0,0,20,89.9,180,0,20,0.301550,0.0,90.0,0.0,90.0,-180.0,,"
       "\"warning: a rhumb line reaches a pole, where the time looked at ends\"\n"},
      {"cpa 0 0 0 1e400 0 1 0 500",
       "0,0,0,1e400,0,1,0,500,,,,,,,,the track over the time looked at is longer than 1000000 km\n"},
      {"midpoint 95 0 0 1",
       "95,0,0,1,,,,\"Doubtful lat1: beyond \u00B190\u00B0, past a pole (reads 95.000000\u00B0 N); "
       "--lenient reads it so\"\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    EXPECT_EQ(Run(row.args).out, row.out);
  }
  // Headers name the columns, with the unit; JSON keys the same.
  EXPECT_EQ(Lines(Run("cross-track --unit km --header 0 0 0 10 1 5").out).at(0),
            "lat1,lon1,lat2,lon2,lat,lon,cross_track_km,along_track_km,closest_latitude_deg,closest_longitude_deg,"
            "status");
  EXPECT_NE(Run("cpa --format json --unit nm 0 0 90 10 0 1 270 10").out.find("\"distance_nm\":0.000"),
            std::string::npos);
  // Rhumb lines that reach a pole within 72 h: every value a number.
  const std::string pole = Run("cpa --format json --method rhumb 0 0 0 500 0 1 0 500").out;
  EXPECT_EQ(pole.find("nan"), std::string::npos) << pole;
  EXPECT_NE(pole.find("\"bearing_deg\":"), std::string::npos) << pole;
  EXPECT_EQ(Run("midpoint 1 2 3").status, 2);
  EXPECT_EQ(Run("cross-track --method rhumb 1 2 3 4 5 6").status, 2);  // no rhumb-line answer
  // The sphere's answers ignored an ellipsoid given with them: refused,
  // in the same words by every command; with exact it is taken.
  const char* withSphere[] = {"midpoint 0 0 1 1", "intersect 0 0 0 0 10 0",   "cross-track 0 0 0 10 1 5",
                              "vertex 0 0 10 90", "cpa 0 0 90 10 0 1 270 10", "area"};
  for (const char* command : withSphere) {
    SCOPED_TRACE(command);
    const Result r = Run(std::string(command) + " --method sphere --ellipsoid clarke1866", "1,0,0\n1,0,1\n1,1,0\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--ellipsoid: the sphere method takes no ellipsoid"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run("midpoint --method exact --ellipsoid clarke1866 0 0 1 1").status, 0);
  // An ellipsoid the navigation answers do not hold for is refused by every
  // command, exact and rhumb alike (on one of a = 1000 m cross-track put the
  // closest point 553 km along an earth 6.3 km round, "ok"); inverse and
  // direct take it.
  for (const char* ellipsoid : {"1000,0.0033", "1e9,0.0033", "6378137,0.1"}) {
    for (const char* method : {"exact", "rhumb"}) {
      for (const char* command : withSphere) {
        const std::string c(command);
        if ((c.starts_with("cross-track") || c.starts_with("vertex")) && std::string(method) == "rhumb") continue;
        SCOPED_TRACE(std::string(command) + " " + method + " " + ellipsoid);
        const Result r =
            Run(std::string(command) + " --method " + method + " --ellipsoid " + ellipsoid, "1,0,0\n1,0,1\n1,1,0\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("--ellipsoid: " + std::string(brenvik::NavigationEllipsoidRange)), std::string::npos)
            << r.err;
      }
    }
    EXPECT_EQ(Run(std::string("inverse --method exact 0 0 1 1 --ellipsoid ") + ellipsoid).status, 0);
    EXPECT_EQ(Run(std::string("direct --method exact 0 0 45 1000 --ellipsoid ") + ellipsoid).status, 0);
  }
  EXPECT_EQ(Run("cross-track --ellipsoid 1e6,0.02 0 0 0 10 1 5").status, 0);
  EXPECT_EQ(Run("cross-track --ellipsoid 1e8,0 0 0 0 10 1 5").status, 0);
  // A sphere's radius goes with the sphere alone: beside exact or rhumb it
  // would be ignored unseen.
  for (const char* command : withSphere) {
    SCOPED_TRACE(command);
    const Result r = Run(std::string(command) + " --sphere-radius 1000000", "1,0,0\n1,0,1\n1,1,0\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--sphere-radius: the exact and rhumb methods are on the ellipsoid and take no sphere radius"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Run(std::string(command) + " --method sphere --sphere-radius 1000000", "1,0,0\n1,0,1\n1,1,0\n").status,
              0);
  }
  // A radius that is no number of metres above 0 is refused in the program's
  // words ("nan" was taken for no radius, and answered on the first tab's
  // sphere, "ok").
  for (const char* radius : {"nan", "0", "-1", "inf", "1e5000", "6371km"}) {
    SCOPED_TRACE(radius);
    for (const char* command : {"cpa --method sphere 50 -5 45 15 50.5 -4 200 20", "inverse --method sphere 0 0 1 1"}) {
      const Result r = Run(std::string(command) + " --sphere-radius " + radius);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(std::string("--sphere-radius: ") + radius + " is not a number of metres above 0"),
                std::string::npos)
          << r.err;
    }
  }
  // A quarter of a great circle from its node on a sphere of 1000 km, and
  // the area of the octant from the pole to the equator.
  EXPECT_EQ(Run("vertex --method sphere --sphere-radius 1000000 --precision 6 0 0 10 90").out,
            "0,0,10,90,10.000000,90.000000," + brenvik::FormatFixed(brenvik::Pi / 2.0L * 1e6L, 6, '.') + ",ok\n");
  EXPECT_EQ(Run("area --method sphere --sphere-radius 1000000 --precision 3", "1,90,0\n1,0,0\n1,0,90\n").out,
            "1," + brenvik::FormatFixed(brenvik::Pi / 2.0L * 1e12L, 3, '.') + "," +
                brenvik::FormatFixed(3.0L * brenvik::Pi / 2.0L * 1e6L, 3, '.') + ",3,ok\n");
}

// Polygons of consecutive records of one id, against GeographicLib's
// Planimeter on the same ellipsoid; either way round, the same area.
TEST_F(Cli, AreaOfPolygonsAgainstPlanimeter) {
  const std::string ring = "47.8 5.9\n47.5 10.5\n45.8 10.4\n45.9 6.8\n";
  WriteAll(dir_ / "ring.txt", ring);
  const std::string planimeter = "Planimeter -e 6378137 0.0033528107031880554 --input-file '" +
                                 (dir_ / "ring.txt").string() + "' > '" + (dir_ / "p.txt").string() + "'";
  ASSERT_EQ(std::system(planimeter.c_str()), 0);
  std::istringstream reference(ReadAll(dir_ / "p.txt"));
  int vertices = 0;
  double perimeter = 0, area = 0;
  reference >> vertices >> perimeter >> area;
  const Result r = Run("area --unit m --precision 1",
                       "ch,47.8,5.9\nch,47.5,10.5\nch,45.8,10.4\nch,45.9,6.8\n"
                       "hc,45.9,6.8\nhc,45.8,10.4\nhc,47.5,10.5\nhc,47.8,5.9\n"
                       "two,1,1\ntwo,2,2\n");
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : {lines[0], lines[1]}) {
    EXPECT_NEAR(std::stod(Field(line, 1)) / std::fabs(area), 1.0, 1e-9) << line;
    EXPECT_NEAR(std::stod(Field(line, 2)), perimeter, 0.1) << line;
    EXPECT_EQ(Field(line, 3), "4");
  }
  EXPECT_EQ(lines[2], "two,,,2,a ring needs three distinct points");
  EXPECT_NE(r.err.find("3 records read, 1 failed; at line 10"), std::string::npos) << r.err;
}

// The ellipsoid's vertex of lines nearly along a meridian, which gave "No
// convergence" where the sphere answered.
TEST_F(Cli, VertexNearAMeridian) {
  for (const char* line : {"5.6037 -0.1870 51.5072 -0.1276", "-33.9249 18.4241 59.3293 18.0686", "-20 0 50 1e-9",
                           "-20 0 50 0.2", "89.9 0 89.9 90"}) {
    SCOPED_TRACE(line);
    const Result r = Run(std::string("vertex --unit km ") + line);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Field(r.out, 7), "ok") << r.out;
  }
}

// The area's row: the polygon's first record without its latitude and
// longitude, under a header of the same columns; a ring that crosses
// itself warned of; no polygon from the command line.
TEST_F(Cli, AreaRowsMatchTheirHeader) {
  const Result r = Run("area --header --method sphere --precision 0",
                       "owner,lat,id,lon\nme,0,x,0\nme,1,x,1\nme,0,x,1\nme,1,x,0\nyou,0,y,0\nyou,0,y,1\nyou,1,y,1\n");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "owner,id,area_m2,perimeter_m,vertices,status");
  EXPECT_EQ(lines[1], "me,x,0,536863,4,warning: the ring crosses itself");  // the bow tie's loops cancel
  EXPECT_EQ(lines[2], "you,y,6181874849,379621,3,ok");                      // by L'Huilier
  EXPECT_EQ(Lines(Run("area --header a 0 0").out).size(), 0u);
  const Result given = Run("area a 0 0");
  EXPECT_EQ(given.status, 2);
  EXPECT_NE(given.err.find("area takes no values on the command line"), std::string::npos) << given.err;
}

// GeoJSON, read by a GIS program: one FeatureCollection, a record's line
// cut at the antimeridian, a route and its steps, a failed record without
// geometry.
TEST_F(Cli, GeoJsonThatOgrinfoReads) {
  Result r = Run("inverse --format geojson --quiet",
                 "40:40:11N,73:56:38W,47:22:00N,8:32 :00E\n-33.9,151.2,21.3,-157.9\nx,0,0,0\n");
  EXPECT_EQ(r.status, 1);
  WriteAll(dir_ / "lines.geojson", r.out);
  r = Run("direct --format geojson --steps 4 --unit km --method exact 0 170 90 3000");
  EXPECT_EQ(r.status, 0);
  WriteAll(dir_ / "route.geojson", r.out);
  const auto ogrinfo = [&](const std::string& file) {
    const std::string command =
        "ogrinfo -ro -al '" + (dir_ / file).string() + "' > '" + (dir_ / "info.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadAll(dir_ / "info.txt");
  };
  std::string info = ogrinfo("lines.geojson");
  EXPECT_NE(info.find("Feature Count: 3"), std::string::npos) << info.substr(0, 500);
  EXPECT_NE(info.find("MULTILINESTRING ((151.2 -33.9,"), std::string::npos);
  EXPECT_NE(info.find("status (String) = Format error in Latitude #1"), std::string::npos);
  info = ogrinfo("route.geojson");
  EXPECT_NE(info.find("Feature Count: 6"), std::string::npos) << info.substr(0, 500);  // the route and 5 points
  EXPECT_NE(info.find("POINT (-163.050541476 0"), std::string::npos);
}

// The [lon, lat] pairs of the first feature's geometry.
std::vector<std::pair<double, double>> FirstLineOf(const std::string& geojson) {
  std::vector<std::pair<double, double>> points;
  const std::size_t from = geojson.find("\"coordinates\":"), to = geojson.find("\"properties\"", from);
  std::string text = geojson.substr(from, to - from);
  for (std::size_t at = text.find("[", 0); at != std::string::npos; at = text.find("[", at + 1)) {
    if (text[at + 1] == '[') continue;
    double lon = 0, lat = 0;
    if (std::sscanf(text.c_str() + at, "[%lf,%lf]", &lon, &lat) == 2) points.emplace_back(lon, lat);
  }
  return points;
}

// The distance in metres from a point to the nearest straight segment in
// longitude and latitude (as a GIS draws them), measured at the point.
double MetresFromPolyline(double lat, double lon, const std::vector<std::pair<double, double>>& line) {
  const double kx = std::cos(lat * M_PI / 180) * 111320.0, ky = 110950.0;
  double best = INFINITY;
  for (std::size_t k = 1; k < line.size(); ++k) {
    const double ax = std::remainder(line[k - 1].first - lon, 360.0) * kx, ay = (line[k - 1].second - lat) * ky;
    const double bx = ax + std::remainder(line[k].first - line[k - 1].first, 360.0) * kx;
    const double by = (line[k].second - lat) * ky;
    if (std::fabs(line[k].first - line[k - 1].first) > 180) continue;  // the cut at the antimeridian
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
  }
  return best;
}

// A route's GeoJSON is the route itself: within 100 m of the true geodesic
// everywhere, across the antimeridian and over a pole, and a few hundred
// points for a long line.
TEST_F(Cli, DirectGeoJsonFollowsTheTrueGeodesic) {
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  struct Case {
    const char* name;
    double lat, lon, bearing, km;
    int steps;
  };
  const Case cases[] = {{"across the antimeridian", 35, 150, 60, 8000, 4},
                        {"over the pole", 80, 0, 0, 1609.344, 1},
                        {"half round the earth", -10, -20, 100, 19000, 2}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    for (const char* method : {"exact", "vincenty"}) {
      const Result r = Run(std::string("direct --format geojson --unit km --method ") + method + " --steps " +
                           std::to_string(row.steps) + " " + std::to_string(row.lat) + " " + std::to_string(row.lon) +
                           " " + std::to_string(row.bearing) + " " + std::to_string(row.km));
      ASSERT_EQ(r.status, 0) << r.err;
      const auto line = FirstLineOf(r.out);
      ASSERT_GE(line.size(), 2u);
      EXPECT_LT(line.size(), 1500u);
      const GeographicLib::GeodesicLine truth = wgs84.Line(row.lat, row.lon, row.bearing);
      double worst = 0;
      for (int i = 0; i <= 3000; ++i) {
        double lat = 0, lon = 0;
        truth.Position(row.km * 1000.0 * i / 3000, lat, lon);
        if (std::fabs(lat) > 89.5) continue;  // at the pole every longitude is the point
        worst = std::max(worst, MetresFromPolyline(lat, lon, line));
      }
      EXPECT_LT(worst, 100.0) << method;
    }
  }
  // The tolerance is the user's: coarser, fewer points.
  const Result fine = Run("inverse --format geojson --method exact 10 20 -30 150");
  const Result coarse = Run("inverse --format geojson --method exact --tolerance 2000 10 20 -30 150");
  EXPECT_LT(FirstLineOf(fine.out).size(), 600u);
  EXPECT_LT(FirstLineOf(coarse.out).size(), FirstLineOf(fine.out).size() / 2);
  EXPECT_NE(Run("inverse --format geojson --tolerance 0 0 0 1 1").status, 0);
}

// Regression: at --tolerance 0.001 the line stopped at the bound of points,
// its chords 864 m off and its cut at 180 1.49 km off, with status ok. Each
// record's line now keeps its tolerance, its cut on the line itself, or is
// refused with its reason; a tolerance that is no number is refused as 0 is.
TEST_F(Cli, GeoJsonLinesKeepTheirToleranceOrAreRefused) {
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  struct Case {
    const char* name;
    double lat1, lon1, lat2, lon2;
    bool crosses180;
  };
  const Case cases[] = {{"Tokyo to San Francisco", 35.68, 139.69, 37.77, -122.42, true},
                        {"near the antipode", 0, 0, 0.5, 179.5, false}};
  for (const Case& row : cases) {
    for (const char* tolerance : {"0.001", "0.01", "0.1", "5"}) {
      SCOPED_TRACE(std::string(row.name) + " at " + tolerance);
      const std::string points = std::to_string(row.lat1) + " " + std::to_string(row.lon1) + " " +
                                 std::to_string(row.lat2) + " " + std::to_string(row.lon2);
      const Result r =
          Run(std::string("inverse --method exact --format geojson --tolerance ") + tolerance + " " + points);
      const double toleranceM = std::stod(tolerance);
      if (r.out.find("\"geometry\":null") != std::string::npos) {
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.out.find("give a larger --tolerance"), std::string::npos) << r.out.substr(0, 300);
        EXPECT_LE(toleranceM, 0.01);  // a metre's tolerance or so must fit
        continue;
      }
      ASSERT_EQ(r.status, 0) << r.err;
      const auto line = FirstLineOf(r.out);
      const GeographicLib::GeodesicLine truth = wgs84.InverseLine(row.lat1, row.lon1, row.lat2, row.lon2);
      double worst = 0;
      constexpr int Samples = 3000;
      for (int i = 0; i <= Samples; ++i) {
        double lat = 0, lon = 0;
        truth.Position(truth.Distance() * i / Samples, lat, lon);
        worst = std::max(worst, MetresFromPolyline(lat, lon, line));
      }
      EXPECT_LT(worst, 1.05 * toleranceM);
      if (!row.crosses180) continue;
      // The cut at 180: where the geodesic itself crosses it.
      const auto at180 = std::find_if(line.begin(), line.end(), [](const auto& p) { return p.first == 180.0; });
      ASSERT_NE(at180, line.end());
      double lo = 0, hi = truth.Distance();
      for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        double lat = 0, lon = 0, unused = 0;
        truth.GenPosition(false, mid, GeographicLib::GeodesicLine::LONGITUDE | GeographicLib::GeodesicLine::LONG_UNROLL,
                          lat, lon, unused, unused, unused, unused, unused, unused);
        (lon < 180 ? lo : hi) = mid;
      }
      double lat = 0, lon = 0;
      truth.Position(lo, lat, lon);
      EXPECT_LT(std::fabs(at180->second - lat) * 110950.0, std::max(toleranceM, 0.01));
    }
  }
  for (const char* tolerance : {"nan", "-nan", "inf", "0", "-5", "1e30"}) {
    SCOPED_TRACE(tolerance);
    const Result r = Run(std::string("inverse --format geojson --tolerance ") + tolerance + " 0 0 1 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.find("geometry"), std::string::npos);
  }
}

// On a terminal that shows the rows, no progress bar shares their lines;
// with the rows going elsewhere, the bar is drawn on the terminal.
TEST_F(Cli, TheProgressBarKeepsOffTheRows) {
  std::string input;
  for (int i = 0; i < 300000; ++i) input += "10,20,30," + std::to_string(i % 170) + "\n";  // a second's work or so
  WriteAll(dir_ / "many.csv", input);
  const auto onTerminal = [&](const std::string& redirect) {
    // `script` runs the program on a pseudo-terminal, as a user's shell does.
    const std::string command = "script -qec \"'" + std::string(BRENVIK_CLI) + "' inverse --jobs 1 --input '" +
                                (dir_ / "many.csv").string() + "'" + redirect + "\" /dev/null > '" +
                                (dir_ / "terminal.txt").string() + "' 2>&1";
    std::system(command.c_str());
    return ReadAll(dir_ / "terminal.txt");
  };
  EXPECT_EQ(onTerminal("").find("records/s"), std::string::npos);
  EXPECT_EQ(onTerminal(" --output /dev/stdout").find("records/s"), std::string::npos);
  EXPECT_NE(onTerminal(" > '" + (dir_ / "rows.csv").string() + "'").find("records/s"), std::string::npos);
}

TEST_F(Cli, JsonLines) {
  const Result r = Run("inverse --format json --unit km --precision 3", "0,0,0,1\nx,0,0,0\n");
  EXPECT_EQ(r.out,
            "{\"input\":[\"0\",\"0\",\"0\",\"1\"],\"distance_km\":111.319,\"initial_bearing_deg\":90.000,"
            "\"final_bearing_deg\":90.000,\"reverse_bearing_deg\":270.000,\"status\":\"ok\"}\n"
            "{\"input\":[\"x\",\"0\",\"0\",\"0\"],\"distance_km\":null,\"initial_bearing_deg\":null,"
            "\"final_bearing_deg\":null,\"reverse_bearing_deg\":null,\"status\":\"Format error in Latitude #1: "
            "Invalid character in degrees field in string x\"}\n");
}

// A line of a lone carriage return before the line end is a record, not a
// blank line: answered in every format, and counted as failed.
TEST_F(Cli, ALoneCarriageReturnIsARecordInEveryFormat) {
  for (const char* format : {"csv", "json"}) {
    const Result r = Run(std::string("inverse --unit km --format ") + format, "0,0,0,1\n\r\r\n");
    EXPECT_EQ(r.status, 1) << format;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << format;
    EXPECT_NE(lines[1].find("Expected 4 fields, found 1"), std::string::npos) << format;
    EXPECT_NE(r.err.find("2 records read, 1 failed; at line 2"), std::string::npos) << format;
  }
}

TEST_F(Cli, ExitStatuses) {
  struct Row {
    const char* args;
    int status;
    const char* errorHas;
  };
  const Row rows[] = {
      {"inverse 0 0 0 1", 0, ""},
      {"inverse x 0 0 1", 1, ""},
      {"inverse --unit furlong 0 0 0 1", 2, "--unit"},
      {"inverse 0 0 0", 2, "--help"},
      {"direct --steps 0 0 0 0 1", 2, "--steps"},
      {"inverse --format gpx 0 0 0 1", 2, "--format"},
      {"", 2, "--help"},
      {"--help", 0, ""},
      {"--version", 0, ""},
      {"inverse --input /no/such/file", 3, "/no/such/file"},
      {"inverse --output /no/such/folder/out.csv 0 0 0 1", 3, "/no/such/folder/out.csv"},
      {"inverse 0 0 0 1 >/dev/full", 3, "No space left on device"},
      {"--help >/dev/full", 3, "No space left on device"},
      {"inverse --help >/dev/full", 3, "No space left on device"},
      {"--version >/dev/full", 3, "No space left on device"},
      {"inverse --methd exact 0 0 0 1", 2, "unknown option --methd"},
      {"inverse --method=exact --bogus=1 0 0 0 1", 2, "unknown option --bogus"},
      {"bogus 0 0 0 1", 2, "unknown subcommand bogus"},
      {"inverse --unit km -- -1 0 0 1", 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    const Result r = Run(row.args);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.errorHas), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run("--version").out, "brenvik-cli " BRENVIK_VERSION "\n");  // the build's one version
}

TEST_F(Cli, OutputFilesAreWholeOrMissing) {
  const fs::path out = dir_ / "answers.csv";
  Result r = Run("inverse --output '" + out.string() + "' --quiet", "0,0,0,1\n0,0,0,2\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Lines(ReadAll(out)).size(), 2u);
  EXPECT_TRUE(r.out.empty());
  // Writing fails half-way (a file size limit, as a full disk): the old file stays, and no part of the new one.
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "0,0,0,1\n";
  const std::string before = ReadAll(out);
  r = Run("inverse --output '" + out.string() + "' --quiet --jobs 2", many, 64);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("File too large; nothing was kept"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(out), before);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir_))
    files += entry.path().filename().string().rfind("answers", 0) == 0;
  EXPECT_EQ(files, 1u);
}

// A write that fails part way names the last input line whose row reached
// the output whole, so that a run can resume after it.
TEST_F(Cli, AFailedWriteNamesTheLastLineWrittenWhole) {
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "0,0,0," + std::to_string(i % 90) + "\n";
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(jobs);
    const Result r = Run(std::string("inverse --quiet --jobs ") + jobs, many, 64);
    EXPECT_EQ(r.status, 3);
    const std::size_t whole = static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n'));
    EXPECT_GT(whole, 0u);
    EXPECT_NE(
        r.err.find("the last input line whose answer reached the output whole is " + std::to_string(whole) + "\n"),
        std::string::npos)
        << r.err;
  }
}

// Devices, FIFOs and symbolic links are written through, never replaced.
TEST_F(Cli, OutputTargetsThatAreNotRegularFiles) {
  const fs::path null = dir_ / "null", full = dir_ / "full";
  if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 ||
      ::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
    GTEST_SKIP() << "making device nodes needs root";
  Result r = Run("inverse 0 0 0 1 --output '" + null.string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_character_file(null));
  r = Run("inverse 0 0 0 1 --output '" + full.string() + "'");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("No space left on device; the last input line whose answer reached the output whole is 0"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::is_character_file(full));

  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  r = Run("inverse --unit km 0 0 0 1 --output '" + fifo.string() + "' & cat '" + fifo.string() + "'; wait $!");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0,0,0,1,111.319,90.000000000,90.000000000,270.000000000,ok\n");
  EXPECT_TRUE(fs::is_fifo(fifo));

  const fs::path real = dir_ / "real.csv", link = dir_ / "link.csv", dangling = dir_ / "dangling.csv";
  WriteAll(real, "old\n");
  fs::create_symlink("real.csv", link);
  fs::create_symlink("made.csv", dangling);
  EXPECT_EQ(Run("inverse --unit km 0 0 0 1 --output '" + link.string() + "'").status, 0);
  EXPECT_EQ(Run("inverse --unit km 0 0 0 1 --output '" + dangling.string() + "'").status, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadAll(real), "0,0,0,1,111.319,90.000000000,90.000000000,270.000000000,ok\n");
  EXPECT_EQ(ReadAll(dir_ / "made.csv"), ReadAll(real));
}

// A run ended by a signal leaves no part of its output behind. (Started
// without a shell, which would have the program ignore SIGINT.)
TEST_F(Cli, InterruptedRunsLeaveNothing) {
  const fs::path out = dir_ / "out" / "answers.csv", routes = dir_ / "routes.csv";
  fs::create_directories(out.parent_path());
  std::string text;  // a minute's work, or more
  for (int i = 0; i < 500; ++i) text += "0,0,45,10000\n";
  WriteAll(routes, text);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl(BRENVIK_CLI, BRENVIK_CLI, "direct", "--steps", "1000000", "--jobs", "1", "--quiet", "--input",
              routes.c_str(), "--output", out.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::usleep(300000);
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(fs::is_empty(out.parent_path()));
  }
}

// Long routes are shared by the threads in pieces of steps: the same rows,
// records and failures as on one thread, a fault carried to the route's end.
TEST_F(Cli, LongRoutesInPiecesAreTheRoutesOfOneThread) {
  const std::string input = "80,0,10,2000\n0,0,45,100\n# a comment\nx,0,45,100\n80,0,10,2000\n";
  const std::string args = " --method rhumb --unit km --steps 10000 --input '" + (dir_ / "routes.csv").string() + "'";
  WriteAll(dir_ / "routes.csv", input);
  const Result one = Run("direct --jobs 1" + args), eight = Run("direct --jobs 8" + args);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(eight.status, 1);
  EXPECT_EQ(one.out, eight.out);
  EXPECT_NE(eight.err.find("4 records read, 3 failed; at lines 1, 4, 5"), std::string::npos) << eight.err;
  const std::vector<std::string> lines = Lines(eight.out);
  ASSERT_EQ(lines.size(), 4u * 10001u + 1u);
  EXPECT_EQ(lines[10000], "80,0,10,2000,10000,,,,,,the rhumb line meets a pole");
  EXPECT_EQ(lines[20002], "# a comment");
  std::size_t pole = 0;
  for (const std::string& line : lines) pole += line.find("meets a pole") != std::string::npos;
  EXPECT_EQ(pole % 2, 0u);
  EXPECT_GT(pole, 2u * 4096u);  // the fault goes on across pieces

  // --strict stops after the whole of the first failing route.
  EXPECT_EQ(Lines(Run("direct --jobs 8 --strict" + args).out).size(), 10001u);
}

TEST_F(Cli, SameAnswersOnOneThreadAndOnEight) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  std::string input;
  char line[160];
  for (int i = 0; i < 100000; ++i) {
    if (i % 997 == 0) {
      input += "bad,0,0,0\n";
      continue;
    }
    std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f,%.6f\n", lat(random), lon(random), lat(random), lon(random));
    input += line;
  }
  const Result one = Run("inverse --jobs 1 --quiet", input);
  const Result eight = Run("inverse --jobs 8 --quiet", input);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(Lines(one.out).size(), 100000u);
  EXPECT_TRUE(one.out == eight.out);
}

// A target that names one of the program's own open descriptors is written
// through that descriptor as the shell opened it: appended to a log, into a
// pipe, into a process substitution.
TEST_F(Cli, TargetsThatNameTheProgramsOwnDescriptors) {
  const std::string row = "0,0,0,1,111.319,90.000000000,90.000000000,270.000000000,ok\n";
  const std::string cli = std::string("'") + BRENVIK_CLI + "' inverse --unit km 0 0 0 1 --output ";
  const fs::path log = dir_ / "log.txt", got = dir_ / "got.txt";
  struct Row {
    const char* name;
    std::string command;  // for bash; what it leaves in the log
    std::string log;
  };
  const Row rows[] = {
      {"/dev/stdout appended to", cli + "/dev/stdout >> '" + log.string() + "'", "old\n" + row},
      {"/dev/fd/1 appended to", cli + "/dev/fd/1 >> '" + log.string() + "'", "old\n" + row},
      {"/proc/self/fd/1 appended to", cli + "/proc/self/fd/1 >> '" + log.string() + "'", "old\n" + row},
      {"/dev/stderr appended to", cli + "/dev/stderr 2>> '" + log.string() + "'", "old\n" + row},
      {"/dev/fd/3 opened to append", cli + "/dev/fd/3 3>> '" + log.string() + "'", "old\n" + row},
      {"/dev/stdout into a pipe", cli + "/dev/stdout | cat >> '" + log.string() + "'", "old\n" + row},
      {"/dev/stdout written where the shell put it", cli + "/dev/stdout > '" + log.string() + "'", row},
      {"a process substitution", cli + ">(cat >> '" + log.string() + "'); sleep 0.2", "old\n" + row},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriteAll(log, "old\n");
    WriteAll(dir_ / "script.sh", r.command + "\necho $? > '" + got.string() + "'\n");
    std::system(("bash '" + (dir_ / "script.sh").string() + "' </dev/null").c_str());
    // The process substitution's cat may finish after bash.
    for (int i = 0; i < 100 && ReadAll(log) != r.log; ++i) ::usleep(20000);
    EXPECT_EQ(ReadAll(got), "0\n");
    EXPECT_EQ(ReadAll(log), r.log);
  }
  // A pipeline's status is its last command's: the program's own, in a pipe.
  WriteAll(dir_ / "script.sh", cli + "/dev/stdout | cat > /dev/null; echo ${PIPESTATUS[0]} > '" + got.string() + "'\n");
  std::system(("bash '" + (dir_ / "script.sh").string() + "' </dev/null").c_str());
  EXPECT_EQ(ReadAll(got), "0\n");
}

// A run that fails before it has an answer to write leaves the old file as
// it was; a file replaced keeps its mode, owner and group.
TEST_F(Cli, FailedRunsKeepTheOldFileAndNewFilesTheOldRights) {
  const fs::path out = dir_ / "answers.csv", folder = dir_ / "folder";
  fs::create_directories(folder);
  struct Row {
    const char* name;
    std::string args;
  };
  const Row rows[] = {
      {"the input a folder", "--input '" + folder.string() + "'"},
      {"the input missing", "--input '" + (dir_ / "missing.csv").string() + "'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteAll(out, "old answers\n");
    const Result r = Run("inverse --quiet " + row.args + " --output '" + out.string() + "'");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(ReadAll(out), "old answers\n");
  }
  WriteAll(out, "old answers\n");
  ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(out.c_str(), 1234, 5678), 0);
  }
  EXPECT_EQ(Run("inverse --quiet 0 0 0 1 --output '" + out.string() + "'").status, 0);
  struct stat info {};
  ASSERT_EQ(::stat(out.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
  }
  EXPECT_NE(ReadAll(out).find(",ok\n"), std::string::npos);
}

// Texts that hold no number are refused as the doubtful coordinates are:
// a lone point (a missing value in some statistics programs), a sign and a
// point, a control character in a distance or a speed, a distance that is
// no length.
TEST_F(Cli, TextsWithoutANumberAreRefused) {
  struct Row {
    const char* args;
    std::string record;
    const char* reason;
  };
  const Row rows[] = {
      {"inverse", ".,0,0,1", "Doubtful Latitude #1: a number without a digit"},
      {"inverse", "0,+.,0,1", "Doubtful Longitude #1: a number without a digit"},
      {"inverse", "0,0,.e5,1", "Doubtful Latitude #2: a number without a digit"},
      {"inverse", "0,0,40:+.:5,1", "Doubtful Latitude #2: a number without a digit"},
      {"direct", "0,0,.,100", "Doubtful Bearing: a number without a digit"},
      {"direct", "0,0,45,1\x01", "Distance must be"},
      {"direct",
       "0,0,45,\x01"
       "100",
       "Distance must be"},
      {"direct", "0,0,45,1e-400", "Distance must be"},
      {"cpa", "0,0,0,.,1,1,0,1", "Format error in speed1"},
      {"cpa", "0,0,0,1\x01,1,1,0,1", "Format error in speed1"},
      {"cpa", "0,0,0,1,1,1,0,-", "Format error in speed2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.record);
    const Result r = Run(std::string(row.args) + " --quiet", row.record + "\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(row.reason), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(",ok"), std::string::npos) << r.out;
  }
  // The window's reading, asked for, reads a lone point as 0 with a warning.
  EXPECT_NE(Run("inverse --lenient --quiet", ".,0,0,1\n").out.find(",warning: Latitude #1: a number without a digit"),
            std::string::npos);
  EXPECT_EQ(Run("direct --unit km 0 0 45 1e-9").status, 0);
}

// A distance or a speed is UTF-8 text, as a coordinate is: the byte 0xA0
// alone, no UTF-8, was trimmed as a no-break space and "\xA0" "5" read 5;
// the no-break space itself (U+00A0) is a blank at an end.
TEST_F(Cli, NumberFieldsAreUtf8AsCoordinatesAre) {
  const struct {
    const char* args;
    std::string record;
    const char* refusal;  // nothing: read
  } rows[] = {
      {"direct",
       "0,0,45,\xA0"
       "5",
       "Distance must be"},
      {"direct --lenient", "0,0,45,5\xA0", "Distance must be"},
      {"cpa",
       "0,0,0,\xA0"
       "1,1,1,0,1",
       "Format error in speed1: a speed is a number, 0 or more"},
      {"direct", "0,0,45,5\u00A0", nullptr},
      {"cpa",
       "0,0,0,\u00A0"
       "1,1,1,0,1",
       nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.record);
    const Result r = Run(std::string(row.args) + " --quiet", row.record + "\n");
    if (row.refusal != nullptr) {
      EXPECT_NE(r.out.find(row.refusal), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.find("must be"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Format error"), std::string::npos) << r.out;
    }
  }
}

// From a pipe or a terminal each line is answered as it comes, before the
// input ends.
TEST_F(Cli, LinesFromAPipeAreAnsweredAsTheyCome) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      ::execl(BRENVIK_CLI, BRENVIK_CLI, "inverse", "--quiet", "--unit", "km", "--jobs", jobs,
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    std::string answers;
    const auto answer = [&](const std::string& line) {
      EXPECT_EQ(::write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
      answers.clear();
      while (answers.find('\n') == std::string::npos) {
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) break;  // no answer in 5 s: the line is held back
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        answers.append(buffer, static_cast<std::size_t>(n));
      }
      return answers;
    };
    EXPECT_EQ(answer("0,0,0,1\n"), "0,0,0,1,111.319,90.000000000,90.000000000,270.000000000,ok\n");
    EXPECT_EQ(answer("0,0,0,2\n"), "0,0,0,2,222.639,90.000000000,90.000000000,270.000000000,ok\n");
    ::close(in[1]);
    char rest[64];
    EXPECT_EQ(::read(out[0], rest, sizeof rest), 0);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// Options that take names take only the names, not the numbers behind them.
TEST_F(Cli, OptionsTakeOnlyTheirNames) {
  for (const char* args : {"inverse --unit 1 0 0 0 1", "inverse --method 0 0 0 0 1", "inverse --format 1 0 0 0 1",
                           "inverse --input-format 1 0 0 0 1", "direct --method 2 0 0 0 1",
                           "cpa --speed-unit 0 0 0 0 1 1 1 0 1", "midpoint --method 1 0 0 0 1"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args).status, 2);
  }
  EXPECT_EQ(Run("inverse --unit km 0 0 0 1").status, 0);
}

// Every longitude printed is in [-180, 180), in every format, however close
// below 180 the value lies.
TEST_F(Cli, LongitudesThatRoundTo180ReadMinus180) {
  struct Row {
    const char* args;
    std::size_t field;  // of the CSV row
  };
  const Row rows[] = {
      {"midpoint 0 179.9999999999 0 179.9999999999", 5},
      {"midpoint --method rhumb 0 179.9999999999 0 179.9999999999", 5},
      {"midpoint --method sphere 0 179.9999999999 0 179.9999999999", 5},
      {"cross-track 0 170 0 179.9999999999 0 179.9999999999", 9},
      {"direct 0 179.9999999999 90 0.00001", 7},
      {"direct --method rhumb 0 179.9999999999 90 0.00001", 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    const Result csv = Run(std::string(row.args) + " --quiet");
    EXPECT_EQ(Field(csv.out, row.field), "-180.000000000") << csv.out;
    std::string tsv = Run(std::string(row.args) + " --quiet --format tsv").out;
    std::replace(tsv.begin(), tsv.end(), '\t', ',');
    EXPECT_EQ(Field(tsv, row.field), "-180.000000000") << tsv;
    const Result json = Run(std::string(row.args) + " --quiet --format json");
    EXPECT_EQ(json.out.find("longitude_deg\":180."), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("longitude_deg\":-180.000000000"), std::string::npos) << json.out;
  }
  const Result gpx = Run("direct --format gpx --steps 2 0 179.9999999999 90 0.00001");
  EXPECT_EQ(gpx.out.find("lon=\"180.000000000\""), std::string::npos) << gpx.out;
  EXPECT_NE(gpx.out.find("lon=\"-180.000000000\""), std::string::npos) << gpx.out;
}

// The rhumb line from pole to pole is the meridian; one that runs over a
// pole says so, by every method.
TEST_F(Cli, RhumbLinesAndThePoles) {
  // The sphere's half meridian, pi times 6378135 m.
  EXPECT_EQ(Run("inverse --method rhumb 90 0 -90 0").out,
            "90,0,-90,0,20037502.059604,180.000000000,180.000000000,0.000000000,ok\n");
  EXPECT_EQ(Run("inverse --method rhumb -90 10 90 20").out,
            "-90,10,90,20,20037502.059604,0.000000000,0.000000000,180.000000000,ok\n");
  struct Row {
    const char* args;
  };
  const Row rows[] = {
      {"direct --method exact-rhumb 80 0 0 2000000"},
      {"direct --method exact-rhumb 0 0 0 10002000"},
      {"direct --method rhumb 80 0 0 2000000"},
      {"direct --method rhumb 90 0 180 20003931"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    const Result r = Run(row.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(",the rhumb line meets a pole\n"), std::string::npos) << r.out;
  }
}

// Passages. The rows of a CSV output split into their fields (no field of
// these tests is quoted).
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Lines(text)) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    rows.push_back(fields);
  }
  return rows;
}

long double Number(const std::string& field) { return std::strtold(field.c_str(), nullptr); }

// Whether `a` and `b` differ by at most `tolerance`, in long double.
::testing::AssertionResult Close(long double a, long double b, long double tolerance) {
  if (std::fabs(a - b) <= tolerance) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "%.12Lg and %.12Lg differ by %.3Lg, more than %.3Lg", a, b, std::fabs(a - b),
                tolerance);
  return ::testing::AssertionFailure() << text;
}

// A passage with every kind of leg: a named and unnamed waypoint, a
// repeated one, antipodes, a course over the antimeridian, one that the
// great circle would carry north of 55°.
const brenvik::Waypoint PassagePoints[] = {{"Lizard", 49.96L, -5.2L},       {"", 46.65L, -53.07L},
                                           {"", 46.65L, -53.07L},           {"Antipode", -46.65L, 126.93L},
                                           {"Chatham", -44.0L, -176.5L},    {"", 35.0L, 140.0L},
                                           {"Dutch Harbor", 53.9L, -166.5L}};

// Returns the waypoints above as a CSV with the header "id,Lon,Name,lat":
// the columns named in an order of their own, and one passed over.
std::string PassageCsv() {
  std::string csv = "id,Lon,Name,lat\n";
  int id = 0;
  for (const brenvik::Waypoint& w : PassagePoints) {
    char line[160];
    std::snprintf(line, sizeof line, "%d,%.2Lf,%s,%.2Lf\n", ++id, w.lonDeg, w.name.c_str(), w.latDeg);
    csv += line;
  }
  return csv;
}

// The command line's legs are the core's: the names, the tracks, the
// statuses and every figure, whatever the options, in the columns the
// options call for, the inputs named by the header in any order.
// After a failed leg the eta column was filled as if the boat started anew.
TEST_F(Cli, PassageGivesNoEtaAfterAFailedLeg) {
  const Result r = Run("passage --lenient --unit nm --speed 10 --depart 2026-12-26T08:00:00Z",
                       "A,50,-5\nB,95,-20\nC,40,-70\nD,40.5,-73.8\n");
  EXPECT_EQ(r.status, 1) << r.err;
  std::vector<std::string> rows;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 4u) << r.out;
  EXPECT_NE(rows[3].find(",17.711,,ok"), std::string::npos) << rows[3];
  EXPECT_EQ(r.err.find(" h;"), std::string::npos) << r.err;
}

// A leg past the year 9999 had an empty eta with "ok" beside it.
TEST_F(Cli, PassageSaysAnArrivalPastTheYear9999) {
  const Result r = Run("passage --speed 2e-6 --depart 2026-12-26T08:00Z --format json", "0,0\n0,20\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(std::string("\"eta\":null,\"status\":\"") +
                       std::string(brenvik::PassageNoteText(brenvik::PassageNote::ArrivalPast9999)) + "\""),
            std::string::npos)
      << r.out;
}

// Planned again from its own GPX with the limit its <desc> names, a limited
// passage gave a great circle of no length at each tangent point.
TEST_F(Cli, PassagePlannedAgainFromItsGpxGivesItsLegs) {
  const char* waypoints = "49.96,-5.2\n46.65,-53.07\n50.5,-60\n50.5,-75\n";
  const fs::path file = dir_ / "limited.gpx";
  const Result gpx = Run("passage --limit-lat 50.5 --format gpx --output '" + file.string() + "'", waypoints);
  ASSERT_EQ(gpx.status, 0) << gpx.err;
  const auto figures = [](const std::string& csv) {
    // Each leg's row without its two names.
    std::vector<std::string> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) rows.push_back(line.substr(line.find(',', line.find(',') + 1)));
    return rows;
  };
  const Result planned = Run("passage --limit-lat 50.5 --precision 3", waypoints);
  const Result again = Run("passage --limit-lat 50.5 --precision 3 --input '" + file.string() + "'", "");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(figures(again.out), figures(planned.out)) << again.out;
}

// A GPX of a passage with a failed leg was written keeping the waypoint
// beyond the limit (and GeoJSON leaving it out).
TEST_F(Cli, PassageRouteFileWithAFailedLegIsRefused) {
  for (const char* format : {"gpx", "geojson"}) {
    SCOPED_TRACE(format);
    const fs::path file = dir_ / (std::string("route.") + format);
    WriteAll(file, "old");
    const Result r =
        Run(std::string("passage --limit-lat -30 --format ") + format + " --output '" + file.string() + "'",
            "A,40,10\nB,-40,10\nC,-20,30\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(brenvik::FailedLegsNotExported), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(file), "old");
    const Result toStdout = Run(std::string("passage --limit-lat -30 --format ") + format, "A,40,10\nB,-40,10\n");
    EXPECT_EQ(toStdout.status, 1);
    EXPECT_EQ(toStdout.out, "");
  }
}

// --speed 1e-300 printed hours of 300 digits, an empty eta and "ok".
TEST_F(Cli, PassageRefusesASpeedBelowTheFloor) {
  const Result r = Run("passage --speed 1e-300 --depart 2026-12-26T08:00:00Z", "A,50,-5\nB,51,-6\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(brenvik::OutcomeText(brenvik::Outcome::BadSpeed)), std::string::npos) << r.err;
  // One waypoint or none gave a header, "0 legs" and exit status 0.
  for (const char* input : {"", "A,50,-5\n"}) {
    const Result few = Run("passage", input);
    EXPECT_EQ(few.status, 2);
    EXPECT_EQ(few.out, "");
    EXPECT_NE(few.err.find(brenvik::TooFewWaypoints), std::string::npos) << few.err;
  }
  const Result split = Run("passage --split-distance 0", "A,50,-5\nB,51,-6\n");
  EXPECT_EQ(split.status, 2);
  EXPECT_NE(split.err.find(brenvik::OutcomeText(brenvik::Outcome::BadSplitDistance)), std::string::npos) << split.err;
}

TEST_F(Cli, PassageLegsAreTheCoresInTheirColumns) {
  using namespace brenvik;
  const auto depart = ParseUtcTime("2026-12-26T08:00:00Z");
  ASSERT_TRUE(depart);
  struct Row {
    const char* name;
    const char* args;
    PassageOptions options;
    long double metresPerUnit;
    const char* header;
  };
  PassageOptions rhumb, sphereSplit, limited, timed;
  rhumb.method = PassageMethod::Rhumb;
  sphereSplit.method = PassageMethod::Sphere;
  sphereSplit.split = {SplitKind::Meridians, 10, 0};
  limited.limitLatDeg = 55;
  limited.split = {SplitKind::Distance, 0, 300 * 1852.0L};
  timed.limitLatDeg = 55;
  timed.speedMps = 12 * 1000.0L / 3600;
  timed.departUtc = depart;
  const std::string columns = "from,to,lat1_deg,lon1_deg,lat2_deg,lon2_deg,track,";
  const Row rows[] = {
      {"exact, metres", "", {}, 1, "distance_m,initial_course_deg,final_course_deg,status"},
      {"rhumb lines, km", "--method rhumb --unit km", rhumb, 1000,
       "distance_km,initial_course_deg,final_course_deg,status"},
      {"sphere split at meridians", "--method sphere --split-longitude 10 --unit mi", sphereSplit, 1609.344L,
       "distance_mi,initial_course_deg,final_course_deg,status"},
      {"limited and split by distance", "--limit-lat 55 --split-distance 300 --unit nm", limited, 1852,
       "distance_nm,initial_course_deg,final_course_deg,status"},
      {"speed and departure", "--limit-lat 55 --speed 12 --speed-unit kmh --depart 2026-12-26T09:00:00+01:00", timed, 1,
       "distance_m,initial_course_deg,final_course_deg,hours,eta,status"},
  };
  const Passage plain = PlanPassage({std::begin(PassagePoints), std::end(PassagePoints)}, {});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result r = Run(std::string("passage --header --quiet ") + row.args, PassageCsv());
    EXPECT_EQ(r.status, 0) << r.err;
    const Passage passage = PlanPassage({std::begin(PassagePoints), std::end(PassagePoints)}, row.options);
    const std::vector<std::vector<std::string>> out = CsvRows(r.out);
    ASSERT_EQ(out.size(), passage.legs.size() + 1) << r.out;
    EXPECT_GT(passage.legs.size(), 5u);
    EXPECT_EQ(Lines(r.out)[0], columns + row.header);
    const bool timedRow = row.options.speedMps.has_value();
    for (std::size_t i = 0; i < passage.legs.size(); ++i) {
      const PassageLeg& leg = passage.legs[i];
      const std::vector<std::string>& f = out[i + 1];
      SCOPED_TRACE(Lines(r.out)[i + 1]);
      ASSERT_EQ(f.size(), timedRow ? 13u : 11u);
      EXPECT_EQ(f[0], leg.fromName);
      EXPECT_EQ(f[1], leg.toName);
      EXPECT_TRUE(Close(Number(f[2]), leg.from.latDeg, 1e-9L));
      EXPECT_TRUE(Close(Number(f[3]), leg.from.lonDeg, 1e-9L));
      EXPECT_TRUE(Close(Number(f[4]), leg.to.latDeg, 1e-9L));
      EXPECT_TRUE(Close(Number(f[5]), leg.to.lonDeg, 1e-9L));
      EXPECT_EQ(f[6], LegTrackName(leg.track));
      EXPECT_TRUE(Close(Number(f[7]) * row.metresPerUnit, leg.distanceM,
                        row.metresPerUnit == 1 ? 1e-6L : 1e-3L * row.metresPerUnit));
      if (leg.hasCourse) {
        // A course a hair under 360° is written 0.
        EXPECT_TRUE(Close(std::remainder(Number(f[8]) - leg.initialCourseDeg, 360.0L), 0, 1e-9L));
        EXPECT_TRUE(Close(std::remainder(Number(f[9]) - leg.finalCourseDeg, 360.0L), 0, 1e-9L));
      } else {
        EXPECT_EQ(f[8] + f[9], "");
      }
      if (timedRow) {
        EXPECT_TRUE(Close(Number(f[10]), *leg.durationS / 3600, 1e-3L));
        EXPECT_EQ(f[11], FormatUtcTime(*depart, *leg.arrivalS).value());
      }
      EXPECT_EQ(f.back(), LegStatusText(leg));
    }
    // The split and the limit give more legs than the courses.
    if (row.options.split.kind != SplitKind::None) {
      EXPECT_GT(passage.legs.size(), 2 * plain.legs.size());
    }
  }
}

// The exact legs against GeodSolve and RhumbSolve, GeographicLib's own tools (on the
// program's ellipsoid, a = 6378137 m, b = 6356752.314 m), on random
// waypoints over the whole globe.
TEST_F(Cli, PassageExactLegsAgreeWithGeodSolveAndRhumbSolve) {
  std::mt19937_64 random(26);
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180);
  std::string input, pairs;
  double previous[2] = {0, 0};
  for (int i = 0; i < 200; ++i) {
    const double p[2] = {lat(random), lon(random)};
    char line[96];
    std::snprintf(line, sizeof line, "%.9f,%.9f\n", p[0], p[1]);
    input += line;
    std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f\n", previous[0], previous[1], p[0], p[1]);
    if (i > 0) pairs += line;
    previous[0] = p[0], previous[1] = p[1];
  }
  WriteAll(dir_ / "pairs.txt", pairs);
  // Each tool's "azi1 azi2 s12" line against a leg's courses and distance;
  // a rhumb line's one course is both.
  const char* const tools[][2] = {{"", "GeodSolve"}, {"--method rhumb", "RhumbSolve"}};
  for (const auto& [args, tool] : tools) {
    SCOPED_TRACE(tool);
    const Result r = Run(std::string("passage --quiet ") + args, input);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string command = std::string(tool) + " -i -e 6378137 0.0033528107031880554 -p 9 --input-file '" +
                                (dir_ / "pairs.txt").string() + "' > '" + (dir_ / "geod.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::string> geod = Lines(ReadAll(dir_ / "geod.txt"));
    const std::vector<std::vector<std::string>> rows = CsvRows(r.out);
    ASSERT_EQ(rows.size(), 200u);
    ASSERT_EQ(geod.size(), 199u);
    const bool rhumb = std::string(tool) == "RhumbSolve";
    for (std::size_t i = 0; i < geod.size(); ++i) {
      SCOPED_TRACE(geod[i]);
      double azi1 = 0, azi2 = 0, s12 = 0;
      if (rhumb) {
        ASSERT_EQ(std::sscanf(geod[i].c_str(), "%lf %lf", &azi1, &s12), 2);
        azi2 = azi1;
      } else {
        ASSERT_EQ(std::sscanf(geod[i].c_str(), "%lf %lf %lf", &azi1, &azi2, &s12), 3);
      }
      EXPECT_EQ(rows[i + 1][6], rhumb ? "rhumb line" : "great circle");
      EXPECT_TRUE(Close(Number(rows[i + 1][7]), s12, 1e-5L));
      EXPECT_TRUE(Close(std::remainder(Number(rows[i + 1][8]) - azi1, 360.0L), 0, 1e-8L));
      EXPECT_TRUE(Close(std::remainder(Number(rows[i + 1][9]) - azi2, 360.0L), 0, 1e-8L));
    }
  }
}

// The limit and the split by their properties: no point beyond the limit,
// the parallel sailed at it, the great circle's rhumb legs ending on the
// chosen meridians, the legs joined end to end, and a split by distance
// giving a leg for every stretch of that length.
TEST_F(Cli, PassageLimitAndSplitByTheirProperties) {
  const std::string input = "Lizard,49.96,-5.2\nCape Race,46.65,-53.07\n";
  Result r = Run("passage --quiet --limit-lat 50 --split-longitude 5", input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::vector<std::string>> legs = CsvRows(r.out);
  ASSERT_EQ(legs.size(), 9u) << r.out;  // to the parallel, along it, and 6 rhumb legs to Cape Race
  int parallels = 0;
  for (std::size_t i = 1; i < legs.size(); ++i) {
    const std::vector<std::string>& f = legs[i];
    SCOPED_TRACE(Lines(r.out)[i]);
    EXPECT_LE(Number(f[2]), 50 + 1e-9L);
    EXPECT_LE(Number(f[4]), 50 + 1e-9L);
    if (i + 1 < legs.size()) {
      EXPECT_EQ(f[1], legs[i + 1][0]);
      EXPECT_EQ(f[4], legs[i + 1][2]);
      EXPECT_EQ(f[5], legs[i + 1][3]);
    }
    if (f[6] == "parallel") {
      ++parallels;
      EXPECT_EQ(f[2], "50.000000000");
      EXPECT_EQ(f[4], "50.000000000");
      EXPECT_EQ(f[8], "270.000000000");
      continue;
    }
    EXPECT_EQ(f[6], "rhumb line");
    // A rhumb leg ends at a meridian of the split, at a tangent point (on
    // the parallel) or at the destination.
    const long double lon = Number(f[5]);
    const bool onMeridian = std::fabs(std::remainder(lon, 5.0L)) < 1e-9L;
    EXPECT_TRUE(onMeridian || f[4] == "50.000000000" || f[1] == "Cape Race");
  }
  EXPECT_EQ(parallels, 1);
  EXPECT_EQ(legs.back()[1], "Cape Race");

  r = Run("passage --quiet --unit nm", input);
  const long double greatCircleNm = Number(CsvRows(r.out)[1][7]);
  r = Run("passage --quiet --unit nm --split-distance 100", input);
  const std::vector<std::vector<std::string>> split = CsvRows(r.out);
  EXPECT_EQ(split.size() - 1, static_cast<std::size_t>(std::ceil(greatCircleNm / 100)));
  long double sum = 0;
  for (std::size_t i = 1; i < split.size(); ++i) sum += Number(split[i][7]);
  // Rhumb lines between points of a great circle are a little longer than it.
  EXPECT_GT(sum, greatCircleNm);
  EXPECT_LT(sum, greatCircleNm * 1.001L);
}

// A GPX route out that the GPX 1.1 schema accepts and gpsbabel reads; read
// back (from a file, from standard input, and as gpsbabel writes it again)
// it is the same passage. With a split and a limit it holds every turning
// point, so that its rhumb legs are the legs planned.
TEST_F(Cli, PassageGpxRouteRoundTrip) {
  const std::string csv = PassageCsv();
  const Result plain = Run("passage --header --quiet", csv);
  const auto gpxOf = [&](const std::string& args, const std::string& file) {
    const Result r = Run("passage --header --quiet --format gpx " + args, csv);
    EXPECT_EQ(r.status, 0) << r.err;
    WriteAll(dir_ / file, r.out);
    const std::string validate = std::string("xmllint --noout --schema '") + BRENVIK_TEST_DATA + "/gpx-1.1.xsd' '" +
                                 (dir_ / file).string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(validate.c_str()), 0) << r.out.substr(0, 1000);
    return r.out;
  };
  gpxOf("", "plain.gpx");
  EXPECT_EQ(Run("passage --quiet --input '" + (dir_ / "plain.gpx").string() + "'").out, plain.out);
  EXPECT_EQ(Run("passage --quiet --input-format gpx", ReadAll(dir_ / "plain.gpx")).out, plain.out);
  const std::string babel = "gpsbabel -r -i gpx -f '" + (dir_ / "plain.gpx").string() + "' -o gpx,gpxver=1.1 -F '" +
                            (dir_ / "babel.gpx").string() + "' 2>&1";
  ASSERT_EQ(std::system(babel.c_str()), 0) << "gpsbabel is part of the test packages";
  EXPECT_EQ(Run("passage --quiet --input '" + (dir_ / "babel.gpx").string() + "'").out, plain.out);

  const std::string gpx = gpxOf("--limit-lat 55 --split-longitude 10", "split.gpx");
  EXPECT_NE(gpx.find("<name>Lizard.1</name>"), std::string::npos);
  const std::vector<std::vector<std::string>> legs =
      CsvRows(Run("passage --header --quiet --limit-lat 55 --split-longitude 10", csv).out);
  const Result again = Run("passage --quiet --method rhumb --input '" + (dir_ / "split.gpx").string() + "'");
  const std::vector<std::vector<std::string>> sailed = CsvRows(again.out);
  ASSERT_EQ(sailed.size(), legs.size()) << again.out;
  for (std::size_t i = 1; i < legs.size(); ++i) {
    SCOPED_TRACE(Lines(again.out)[i]);
    for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(sailed[i][f], legs[i][f]);
    if (legs[i][6] == "great circle") continue;  // the antipodes' leg, not split, and the repeated waypoint
    EXPECT_TRUE(Close(Number(sailed[i][7]), Number(legs[i][7]), 1e-4L));
    // The course again from the points' nine decimals.
    EXPECT_TRUE(Close(Number(sailed[i][8]), Number(legs[i][8]), 1e-7L));
  }
}

// JSON lines that a JSON reader takes: the columns as keys, a course not
// had null, the eta a text.
TEST_F(Cli, PassageJsonLinesParse) {
  const Result r =
      Run("passage --quiet --format json --unit km --speed 10 --depart '2026-12-26 08:00'", "A,0,0\nB,0,1\nB,0,1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  WriteAll(dir_ / "legs.json", r.out);
  const std::string check =
      "/usr/bin/python3 -c \"import json,sys; rows=[json.loads(l) for l in open(sys.argv[1])]; "
      "assert len(rows)==2, rows; "
      "keys=['from','to','lat1_deg','lon1_deg','lat2_deg','lon2_deg','track','distance_km','initial_course_deg',"
      "'final_course_deg','hours','eta','status']; assert all(list(x)==keys for x in rows), rows; "
      "a,b=rows; assert (a['from'],a['to'],a['track'],a['status'])==('A','B','great circle','ok'), a; "
      "assert abs(a['distance_km']-111.319)<1e-3 and a['initial_course_deg']==90, a; "
      "assert abs(a['hours']-111.319/18.52)<1e-3 and a['eta']=='2026-12-26T14:00:39Z', a; "
      "assert b['initial_course_deg'] is None and b['final_course_deg'] is None and b['distance_km']==0, b; "
      "assert b['status']=='the waypoints coincide: the leg has no length', b\" '" +
      (dir_ / "legs.json").string() + "' 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << r.out;
}

// GeoJSON that ogrinfo reads: a feature a leg (cut at the antimeridian, a
// failed leg without geometry) and one a turning point.
TEST_F(Cli, PassageGeoJsonThatOgrinfoReads) {
  // (A failed leg would refuse the route file: PassageRouteFileWithAFailedLegIsRefused.)
  const Result r =
      Run("passage --quiet --format geojson --limit-lat 52", "Kamchatka,50,165\nKodiak,50,-145\n40,-140\n");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* bad : {"nan", "inf", "NaN"}) EXPECT_EQ(r.out.find(bad), std::string::npos) << bad;
  WriteAll(dir_ / "passage.geojson", r.out);
  const std::string command =
      "ogrinfo -ro -al '" + (dir_ / "passage.geojson").string() + "' > '" + (dir_ / "info.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string info = ReadAll(dir_ / "info.txt");
  // Three legs of the limited course and one more; the points: the limit's two, and three waypoints.
  EXPECT_NE(info.find("Feature Count: 9"), std::string::npos) << info.substr(0, 800);
  EXPECT_NE(info.find("MULTILINESTRING ((165 50,"), std::string::npos) << info.substr(0, 2000);
  EXPECT_NE(info.find("track (String) = parallel"), std::string::npos);
  EXPECT_NE(info.find("status (String) = ok"), std::string::npos);
  EXPECT_NE(info.find("name (String) = Kodiak"), std::string::npos);
}

// A file that is not what --input-format (or its extension) says, and an
// option that cannot be planned with, are refused with the reason and exit
// status 2; a file given to --output is kept as it was. A leg that fails
// is answered in its row, exit status 1.
TEST_F(Cli, PassageRefusesWhatIsNotWaypoints) {
  const std::string gpx =
      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
      "<rte><rtept lat=\"10\" lon=\"20\"/><rtept lat=\"11\" lon=\"21\"/></rte></gpx>\n";
  struct Row {
    const char* name;
    const char* args;
    std::string input;
    int status;
    const char* message;
  };
  const Row rows[] = {
      {"CSV read as GPX", "--input-format gpx", "10,20\n11,21\n", 2, "standard input is not GPX: not a well-formed"},
      {"CSV named .gpx", "--input IN.gpx", "10,20\n11,21\n", 2, "IN.gpx is not GPX"},
      {"GPX read as CSV", "--input-format csv", gpx, 2, "is not CSV waypoints: line 1: "},
      {"GPX read as TSV", "--input IN.tsv", gpx, 2, "is not TSV waypoints: line 1: "},
      {"GPX with a document type", "--input-format gpx",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"b\">]>" + gpx, 2,
       "a GPX file has no document type declaration"},
      {"GPX cut short", "--input-format gpx", gpx.substr(0, gpx.size() - 20), 2, "not a well-formed GPX file"},
      {"XML that is not GPX", "--input-format gpx", "<kml><Placemark/></kml>", 2, "not a GPX file"},
      {"four fields", "", "10,20\n1,2,3,4\n", 2, "line 2: a line holds lat and lon, or name, lat and lon"},
      {"a header without lon", "--header", "name,lat\nA,1\n", 2, "the header names no lon column"},
      {"a doubtful latitude", "", "95,0\n10,10\n", 2, "line 1: lat: beyond"},
      {"a limit of 0", "--limit-lat 0", "10,20\n11,21\n", 2, "--limit-lat: the limiting latitude must lie"},
      {"a split of no size", "--split-longitude 0", "10,20\n11,21\n", 2, "--split-longitude: the split must be"},
      {"two splits", "--split-longitude 5 --split-distance 10", "10,20\n11,21\n", 2, "excludes"},
      {"a departure without a speed", "--depart 2026-12-26T08:00Z", "10,20\n11,21\n", 2, "--depart needs a --speed"},
      {"a departure that is no time", "--speed 5 --depart tomorrow", "10,20\n11,21\n", 2, "a time is ISO 8601 in UTC"},
      {"a waypoint beyond the limit", "--limit-lat 10.5", "10,20\n11,21\n", 1, "1 failed"},
      {"a latitude beyond 90, leniently", "--lenient", "95,0\n10,10\n", 1, "1 failed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string args = std::string("passage ") + row.args + " --output '" + (dir_ / "out.csv").string() + "'";
    const std::size_t in = args.find("IN.");
    if (in != std::string::npos) {
      const std::string name = args.substr(in, 6);
      WriteAll(dir_ / name, row.input);
      args.replace(in, 6, "'" + (dir_ / name).string() + "'");
    }
    WriteAll(dir_ / "out.csv", "kept\n");
    const Result r = Run(args, row.input);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    if (row.status == 2) {
      EXPECT_EQ(ReadAll(dir_ / "out.csv"), "kept\n");
    } else {
      EXPECT_EQ(Lines(ReadAll(dir_ / "out.csv")).size(), 2u);
    }
  }
}

// A million waypoints stream: the peak memory of a long passage is that of
// a short one, in rows and as a GPX route.
TEST_F(Cli, PassageStreamsInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed blocks in quarantine: the peak is not the program's.
  GTEST_SKIP() << "peak memory under AddressSanitizer is the sanitizer's";
#endif
  // A walk of short steps round the globe, so that even the GeoJSON's
  // drawn legs stay short.
  std::string many;
  char line[64];
  for (int i = 0; i < 100000; ++i) {
    std::snprintf(line, sizeof line, "%.4f,%.4f\n", 60 * std::sin(i * 1e-4), std::remainder(i * 0.01, 360.0));
    many += line;
  }
  WriteAll(dir_ / "many.csv", many);
  WriteAll(dir_ / "few.csv", many.substr(0, many.find('\n', 30000) + 1));
  // Peak resident memory (KiB) of one run, by Python's resource module.
  const auto peakKiB = [&](const std::string& args, const char* input) {
    const std::string command =
        "/usr/bin/python3 -c \"import resource,subprocess,sys; "
        "subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,check=True); "
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\" '" +
        std::string(BRENVIK_CLI) + "' passage --quiet " + args + " --input '" + (dir_ / input).string() + "' > '" +
        (dir_ / "peak.txt").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return std::atol(ReadAll(dir_ / "peak.txt").c_str());
  };
  for (const char* args : {"", "--format gpx --split-distance 0.3 --unit km", "--format geojson"}) {
    SCOPED_TRACE(args);
    const long few = peakKiB(args, "few.csv"), all = peakKiB(args, "many.csv");
    EXPECT_GT(few, 0);
    EXPECT_LT(all, few + 2048) << few;
  }
  // The whole of the long passage is there.
  EXPECT_EQ(Lines(Run("passage --quiet --input '" + (dir_ / "many.csv").string() + "'").out).size(), 100000u);
}

}  // namespace
