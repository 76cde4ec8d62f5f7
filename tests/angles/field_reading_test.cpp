/*
 * Checks how the text of one input field is read under two rules, a lenient one for the window and
 * a strict one for batches, and how the result is put into words. The Rows table gives the
 * expected result of both rules for each text; one test compares whole readings with it, another
 * ties each reason to the start of its message. Fixed cases then pin the reasons, the overflow
 * outcome, and the naming and cutting of messages. The last two tests use random texts to check
 * what must hold between the two rules, between the two encodings, and between ReadField and the
 * quick ReadPlainField. The tests share constants only, so they can run in any order.
 */
#include "angles/field_reading.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "angles/code_page.hpp"

namespace brenvik {
namespace {

using K = FieldKind;
constexpr auto Window = NumberReading::Window;
constexpr auto Strict = NumberReading::Strict;

// What a reading gives: whether the value stands, what the text reads as,
// whether it is doubtful, and the message.
struct Expected {
  // Whether the reading accepts the value. It can be false while a value is present, so neither of
  // the two stands for the other.
  bool ok;
  // Empty for a refusal. A strict doubt still carries the number, the same one that its message
  // shows after "reads".
  std::optional<long double> value;
  bool doubtful;
  std::string message;
};

// A value that stands has an empty message; the tests below rely on that to tell it from a doubt.
Expected Stands(long double value) { return {true, value, false, ""}; }
Expected Refused(std::string message) { return {false, std::nullopt, false, std::move(message)}; }
// Doubtful: stands in the window's reading, refused in the strict one.
Expected DoubtWindow(long double value, std::string message) { return {true, value, true, std::move(message)}; }
// Differs from the window's doubt in `ok` alone: the value, the doubt and the words are the same
// under both rules.
Expected DoubtStrict(long double value, std::string message) { return {false, value, true, std::move(message)}; }

// The start of the message for a bad degrees field; rows append the text as the message quotes it.
// These strings must stay above Rows, since objects at namespace scope in one file are initialized
// in the order of their definition and Rows copies from them.
const std::string Invalid = "Invalid character in degrees field in string ";
const std::string NotUtf8 = "not valid UTF-8 text";
// Doubts can be joined: 1e400 as a latitude gives this warning, then a comma and the one about the
// exponent, then what it reads as.
const std::string Beyond = "beyond \u00B190\u00B0, past a pole";

// One text with its settings and the result expected from each rule. The two results differ where
// the strict rule refuses what the window takes, such as a lone point in a number box, or where
// the two rules word a refusal differently, as for a distance.
struct Row {
  const char* name;
  std::string text;
  FieldKind kind;
  // The decimal separator. With a point, the comma is free to part the fields of an angle, so
  // "47,5" as a latitude reads 47 + 5/60, about 47.083. With a comma the same latitude is refused,
  // while a plain number "47,5" reads 47.5.
  char separator;
  // How the bytes of the text are to be understood. A lone 0xA0 before a number is a no-break
  // space in the code page and is trimmed, but it is malformed as UTF-8 and the field is refused.
  TextCode code;
  Expected window, strict;
};

// Each row read both ways; the texts are UTF-8 unless the row says Cp1252.
const Row Rows[] = {
    // Empty, a lone point, a lone sign.
    {"empty latitude", "", K::Latitude, '.', TextCode::Utf8, Refused(Invalid), Refused(Invalid)},
    {"empty number", "", K::Number, '.', TextCode::Utf8, Refused(NumberError), Refused(NumberError)},
    {"empty distance", "", K::Distance, '.', TextCode::Utf8, Refused(DistanceError), Refused(StrictDistanceError)},
    {"empty speed", "", K::Speed, '.', TextCode::Utf8, Refused(SpeedError), Refused(SpeedError)},
    {"lone point latitude, a missing value", ".", K::Latitude, '.', TextCode::Utf8,
     DoubtWindow(0.0L, "a number without a digit (reads 0.000000\u00B0 N)"),
     DoubtStrict(0.0L, "a number without a digit (reads 0.000000\u00B0 N)")},
    {"lone point bearing", ".", K::Bearing, ',', TextCode::Utf8,
     DoubtWindow(0.0L, "a number without a digit (reads 0,000000\u00B0)"),
     DoubtStrict(0.0L, "a number without a digit (reads 0,000000\u00B0)")},
    {"lone point number", ".", K::Number, '.', TextCode::Utf8, Stands(0.0L), Refused(NumberError)},
    {"lone point speed", ".", K::Speed, '.', TextCode::Utf8, Stands(0.0L), Refused(SpeedError)},
    {"lone point distance, no length", ".", K::Distance, '.', TextCode::Utf8, Refused(DistanceError),
     Refused(StrictDistanceError)},
    {"lone minus longitude", "-", K::Longitude, '.', TextCode::Utf8, Refused(Invalid + "-"), Refused(Invalid + "-")},
    {"lone plus bearing", "+", K::Bearing, '.', TextCode::Utf8, Refused(Invalid + "+"), Refused(Invalid + "+")},
    {"lone minus number", "-", K::Number, '.', TextCode::Utf8, Refused(NumberError), Refused(NumberError)},
    // Beyond the range of a double, within a long double's.
    {"1e400 latitude, past a pole", "1e400", K::Latitude, '.', TextCode::Utf8,
     DoubtWindow(1e400L, Beyond + ", a number with an exponent (reads 1.000000e+400\u00B0 N)"),
     DoubtStrict(1e400L, Beyond + ", a number with an exponent (reads 1.000000e+400\u00B0 N)")},
    {"1e400 longitude, the exponent no doubt", "1e400", K::Longitude, '.', TextCode::Utf8, Stands(1e400L),
     Stands(1e400L)},
    {"1e400 distance", "1e400", K::Distance, '.', TextCode::Utf8, Stands(1e400L), Stands(1e400L)},
    {"1e5000 latitude, beyond long double", "1e5000", K::Latitude, '.', TextCode::Utf8, Refused(Invalid + "1e5000"),
     Refused(Invalid + "1e5000")},
    {"1e5000 speed", "1e5000", K::Speed, '.', TextCode::Utf8, Refused(SpeedError), Refused(SpeedError)},
    {"fields adding up beyond the range: a fault", "1.18e4932:1e4932", K::Bearing, '.', TextCode::Utf8,
     Refused("Floating point overflow"), Refused("Floating point overflow")},
    // Minus zero.
    {"-0 latitude", "-0", K::Latitude, '.', TextCode::Utf8, Stands(-0.0L), Stands(-0.0L)},
    {"-0 speed, not below 0", "-0", K::Speed, '.', TextCode::Utf8, Stands(-0.0L), Stands(-0.0L)},
    {"-0 distance, no length", "-0", K::Distance, '.', TextCode::Utf8, Refused(DistanceError),
     Refused(StrictDistanceError)},
    {"negative speed", "-1", K::Speed, '.', TextCode::Utf8, Refused(SpeedError), Refused(SpeedError)},
    {"negative number", "-1.5", K::Number, '.', TextCode::Utf8, Stands(-1.5L), Stands(-1.5L)},
    {"1e-400 distance: greater than 0, no length a route has", "1e-400", K::Distance, '.', TextCode::Utf8,
     Stands(1e-400L), Refused(StrictDistanceError)},
    // A hair past the pole, which six decimals would show as 90.
    {"90.0000001 latitude", "90.0000001", K::Latitude, '.', TextCode::Utf8,
     DoubtWindow(90.0000001L, Beyond + " (reads 90.0000001\u00B0 N)"),
     DoubtStrict(90.0000001L, Beyond + " (reads 90.0000001\u00B0 N)")},
    {"90 latitude, the pole itself", "90", K::Latitude, '.', TextCode::Utf8, Stands(90.0L), Stands(90.0L)},
    {"90.0000001 longitude", "90.0000001", K::Longitude, '.', TextCode::Utf8, Stands(90.0000001L), Stands(90.0000001L)},
    // A hemisphere letter after the minutes.
    {"45 30 N latitude", "45 30 N", K::Latitude, '.', TextCode::Utf8, Stands(45.5L), Stands(45.5L)},
    {"45 30 N latitude with a decimal comma", "45 30 N", K::Latitude, ',', TextCode::Utf8, Stands(45.5L),
     Stands(45.5L)},
    {"45 30 N longitude", "45 30 N", K::Longitude, '.', TextCode::Utf8,
     DoubtWindow(45.5L, "the latitude letter N in a longitude (reads 45.500000\u00B0 E)"),
     DoubtStrict(45.5L, "the latitude letter N in a longitude (reads 45.500000\u00B0 E)")},
    {"45 30 N bearing", "45 30 N", K::Bearing, '.', TextCode::Utf8,
     DoubtWindow(45.5L, "the hemisphere letter N in a bearing (reads 45.500000\u00B0)"),
     DoubtStrict(45.5L, "the hemisphere letter N in a bearing (reads 45.500000\u00B0)")},
    {"45 30 N number", "45 30 N", K::Number, '.', TextCode::Utf8, Refused(NumberError), Refused(NumberError)},
    // Control characters: trimmed off an end in the window, refused by a batch.
    {"control character before a latitude",
     "\x01"
     "45",
     K::Latitude, '.', TextCode::Utf8, DoubtWindow(45.0L, "a control character at an end (reads 45.000000\u00B0 N)"),
     DoubtStrict(45.0L, "a control character at an end (reads 45.000000\u00B0 N)")},
    {"control character after a number", "45\x1b", K::Number, '.', TextCode::Utf8, Stands(45.0L), Refused(NumberError)},
    {"control character after a distance", "45\r", K::Distance, '.', TextCode::Utf8, Stands(45.0L),
     Refused(StrictDistanceError)},
    {"tab at the ends, a blank", "\t45\t", K::Speed, '.', TextCode::Utf8, Stands(45.0L), Stands(45.0L)},
    {"control character inside a latitude",
     "4\x01"
     "5",
     K::Latitude, '.', TextCode::Utf8,
     Refused(Invalid + "4\x01"
                       "5"),
     Refused(Invalid + "4\x01"
                       "5")},
    // Bytes that are no UTF-8, and the same bytes as the window's code page.
    {"non-UTF-8 byte in a latitude",
     "4\xFF"
     "5",
     K::Latitude, '.', TextCode::Utf8, Refused(NotUtf8), Refused(NotUtf8)},
    {"non-UTF-8 byte in a distance",
     "4\xFF"
     "5",
     K::Distance, '.', TextCode::Utf8, Refused(DistanceError), Refused(StrictDistanceError)},
    {"a lone no-break space byte before a number, no UTF-8",
     "\xA0"
     "5",
     K::Number, '.', TextCode::Utf8, Refused(NumberError), Refused(NumberError)},
    {"the same byte in the code page, a no-break space",
     "\xA0"
     "5",
     K::Number, '.', TextCode::Cp1252, Stands(5.0L), Stands(5.0L)},
    {"a no-break space after a number in UTF-8", "5\u00A0", K::Number, '.', TextCode::Utf8, Stands(5.0L), Stands(5.0L)},
    {"code page byte quoted in UTF-8",
     "4\xFF"
     "5",
     K::Latitude, '.', TextCode::Cp1252, Refused(Invalid + "4\u00FF5"), Refused(Invalid + "4\u00FF5")},
    {"degree and minute signs in UTF-8", "40\u00B030\u00B4", K::Latitude, '.', TextCode::Utf8, Stands(40.5L),
     Stands(40.5L)},
    {"degree and minute signs in the code page",
     "40\xB0"
     "30\xB4",
     K::Latitude, '.', TextCode::Cp1252, Stands(40.5L), Stands(40.5L)},
    {"a character outside the code page reads as ?", "4\u26035", K::Latitude, '.', TextCode::Utf8,
     Refused(Invalid + "4?5"), Refused(Invalid + "4?5")},
    // The decimal separator: a comma is a number's point only in plain numbers.
    {"47,5 latitude with a decimal point: degrees and minutes", "47,5", K::Latitude, '.', TextCode::Utf8,
     Stands(47.0L + 5.0L / 60.0L), Stands(47.0L + 5.0L / 60.0L)},
    {"47,5 latitude with a decimal comma", "47,5", K::Latitude, ',', TextCode::Utf8, Refused(Invalid + "47,5"),
     Refused(Invalid + "47,5")},
    {"47,5 number with a decimal comma", "47,5", K::Number, ',', TextCode::Utf8, Stands(47.5L), Stands(47.5L)},
    {"47.5 number with a decimal comma, no grouping", "47.5", K::Number, ',', TextCode::Utf8, Refused(NumberError),
     Refused(NumberError)},
    {"47,5 distance with a decimal point", "47,5", K::Distance, '.', TextCode::Utf8, Refused(DistanceError),
     Refused(StrictDistanceError)},
};

// Compares one reading with the expected one. The outcome and the reason are not compared here;
// the tests further down cover them.
void ExpectRead(const FieldRead& read, const Expected& expected) {
  EXPECT_EQ(read.ok, expected.ok);
  EXPECT_EQ(read.doubtful, expected.doubtful);
  EXPECT_EQ(read.message, expected.message);
  // Stops before the values are dereferenced when only one side has one. An ASSERT in a helper
  // leaves the helper only, so the calling loop goes on with its next row.
  ASSERT_EQ(read.value.has_value(), expected.value.has_value());
  if (!expected.value) return;
  EXPECT_EQ(*read.value, *expected.value);
  // -0 equals 0 in the comparison above, so the sign is checked apart: "-0" must read as minus
  // zero in a latitude and in a speed.
  EXPECT_EQ(std::signbit(*read.value), std::signbit(*expected.value));
}

TEST(ReadField, ReadsEachKindByTheWindowsRuleAndTheStrictOne) {
  for (const Row& row : Rows) {
    SCOPED_TRACE(row.name);
    {
      // The braces end this trace before the strict reading starts, so a failure names the one
      // rule it belongs to.
      SCOPED_TRACE("window");
      ExpectRead(ReadField(row.text, row.kind, row.separator, Window, row.code), row.window);
    }
    {
      SCOPED_TRACE("strict");
      ExpectRead(ReadField(row.text, row.kind, row.separator, Strict, row.code), row.strict);
    }
  }
}

// The reason is the message's start: the refusal's words without the text
// quoted, the first warning of a doubt; none for a value without doubt.
TEST(ReadField, TheReasonIsTheStartOfTheMessage) {
  for (const Row& row : Rows) {
    SCOPED_TRACE(row.name);
    for (const NumberReading reading : {Window, Strict}) {
      const FieldRead read = ReadField(row.text, row.kind, row.separator, reading, row.code);
      // Two cases have no reason: a reading with nothing to say, and a floating-point fault, which
      // has a message but is told by its outcome.
      if (read.message.empty() || read.outcome != Outcome::Ok) {
        EXPECT_EQ(read.reason, FieldReason::None);
        continue;
      }
      ASSERT_NE(read.reason, FieldReason::None) << read.message;
      // A search backwards from position 0 can match only at the very start, so a result of 0
      // means the message begins with the reason's words.
      EXPECT_EQ(read.message.rfind(FieldReasonText(read.reason), 0), 0u) << read.message;
    }
  }
}

// Every reason, from the text that first gives it.
TEST(ReadField, EachReasonOfItsText) {
  const struct {
    const char* text;
    FieldKind kind;
    FieldReason reason;
  } rows[] = {
      {"4x:40:11N", K::Latitude, FieldReason::BadDegrees},
      {"40:4x:11N", K::Latitude, FieldReason::BadMinutes},
      {"40:40:1x N", K::Latitude, FieldReason::BadSeconds},
      {"\xFF", K::Longitude, FieldReason::NotUtf8},
      {"abc", K::Number, FieldReason::BadNumber},
      {"-5", K::Speed, FieldReason::BadSpeed},
      {"95 70", K::Latitude, FieldReason::BeyondPole},  // before its minutes of 70
      {"40 70", K::Latitude, FieldReason::MinutesOf60},
      {"40 30 60", K::Latitude, FieldReason::SecondsOf60},
      {"40:-30", K::Longitude, FieldReason::NegativeMinutes},
      {"40:30:-1", K::Longitude, FieldReason::NegativeSeconds},
      {"40E", K::Latitude, FieldReason::EastInLatitude},
      {"W40", K::Latitude, FieldReason::WestInLatitude},
      {"40 N", K::Longitude, FieldReason::NorthInLongitude},
      {"40s", K::Longitude, FieldReason::SouthInLongitude},
      {"40N", K::Bearing, FieldReason::NorthInBearing},
      {"40S", K::Bearing, FieldReason::SouthInBearing},
      {"40E", K::Bearing, FieldReason::EastInBearing},
      {"40W", K::Bearing, FieldReason::WestInBearing},
      {"1 2 3 4", K::Bearing, FieldReason::NumbersDropped},
      {"45\x01", K::Longitude, FieldReason::ControlCharacter},
      {".", K::Latitude, FieldReason::NoDigit},
      {"1e4932", K::Bearing, FieldReason::None},             // an exponent is no doubt
      {"1.18e4932:1e4932", K::Latitude, FieldReason::None},  // a fault: the outcome says it
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    // One rule is enough for these rows. Only a distance is refused with a different reason under
    // each rule, which is why it is read both ways after the loop.
    EXPECT_EQ(ReadField(row.text, row.kind, '.', Strict).reason, row.reason);
  }
  EXPECT_EQ(ReadField("", K::Distance, '.', Window).reason, FieldReason::BadDistance);
  EXPECT_EQ(ReadField("", K::Distance, '.', Strict).reason, FieldReason::BadStrictDistance);
}

TEST(ReadField, AFaultIsAnOutcomeNotAFormatError) {
  for (const NumberReading reading : {Window, Strict}) {
    // Each number fits a long double by itself, but their sum does not: 1.18e4932 + 1e4932/60 is
    // about 1.197e4932, past the largest value of about 1.190e4932.
    const FieldRead read = ReadField("1.18e4932:1e4932", K::Latitude, '.', reading);
    EXPECT_EQ(read.outcome, Outcome::Overflow);
    // A fault is named with the same "Format error in" prefix as a bad text, although its outcome
    // is not that of one.
    EXPECT_EQ(NamedFieldMessage(read, "lat1"), "Format error in lat1: Floating point overflow");
  }
  // A huge number within the range is no fault: as a latitude it is past the pole, which makes it
  // doubtful and leaves the outcome Ok.
  EXPECT_EQ(ReadField("1e4932", K::Latitude).outcome, Outcome::Ok);
}

// The prefix depends on the kind of result: a refused text gets "Format error in" and the box's
// name, a doubt gets the name alone under either rule, a refused distance keeps its message as it
// is, and a value without doubt gives an empty text.
TEST(NamedFieldMessage, NamesTheBoxAsARecordsStatusSaysIt) {
  const struct {
    const char* name;
    FieldRead read;
    std::string message;
  } rows[] = {
      {"format error", ReadField("40:4x:11N", K::Latitude),
       "Format error in Latitude #1: Invalid character in minutes "
       "field in string 40:4x:11N"},
      {"not UTF-8", ReadField("4\xFF", K::Longitude), "Format error in Latitude #1: not valid UTF-8 text"},
      {"a speed", ReadField("fast", K::Speed), "Format error in Latitude #1: a speed is a number, 0 or more"},
      {"a distance names its box itself", ReadField("-5", K::Distance), DistanceError},
      {"doubtful, read leniently", ReadField("95", K::Latitude),
       "Latitude #1: " + Beyond + " (reads 95.000000\u00B0 N)"},
      {"doubtful, refused", ReadField("95", K::Latitude, '.', Strict),
       "Latitude #1: " + Beyond + " (reads 95.000000\u00B0 N)"},
      {"nothing to say", ReadField("40:40:11N", K::Latitude), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NamedFieldMessage(row.read, "Latitude #1"), row.message);
  }
}

// A status quotes a long text by its first 160 characters: a cut in the
// middle of a character would leave a status that is not UTF-8.
TEST(NamedFieldMessage, CutsALongQuoteAfter160Characters) {
  const std::string head = "Format error in lat: " + Invalid;
  // The limit counts the reading's own message and not the prefix with the box's name. The fixed
  // words take 45 characters, which leaves 115 for the quoted text.
  const std::size_t quoted = 160 - Invalid.size();
  // Characters of one, two and three bytes in UTF-8. A limit counted in bytes would pass with the
  // first and fail with the others: 115 euro signs take 345 bytes.
  for (const std::string& character : {std::string("x"), std::string("\u00E9"), std::string("\u20AC")}) {
    SCOPED_TRACE(character);
    std::string text;
    for (int i = 0; i < 400; ++i) text += character;
    const std::string message = NamedFieldMessage(ReadField(text, K::Latitude), "lat");
    std::string expected = head;
    for (std::size_t i = 0; i < quoted; ++i) expected += character;
    EXPECT_EQ(message, expected + "...");
    // ValidUtf8 changes only malformed text, so getting the same text back shows that the cut fell
    // between two characters.
    EXPECT_EQ(ValidUtf8(message), message);
  }
  // 114 digits and an "x" make 115 quoted characters, so the message is exactly at the limit and
  // gets no dots. The "x" is what makes the degrees field invalid.
  const std::string whole = std::string(quoted - 1, '7') + "x";
  EXPECT_EQ(NamedFieldMessage(ReadField(whole, K::Latitude), "lat"), head + whole)
      << "a message of 160 characters is whole";
}

TEST(ParseDistanceText, IsTheReadersDistance) {
  EXPECT_EQ(ParseDistanceText("12,5", ','), 12.5L);
  // The text is taken as code page bytes, since the same lone byte is refused when read as UTF-8.
  // The literal is split because a hex escape runs on over every hex digit that follows, and the 3
  // would become part of it.
  EXPECT_EQ(ParseDistanceText("\xA0"
                              "3"),
            3.0L);  // the code page's no-break space
  // A distance must be greater than 0, so a well-formed zero gives no value.
  EXPECT_EQ(ParseDistanceText("0"), std::nullopt);
}

// Random texts of the characters that matter to the parser, read every way:
// the rules that tie the readings together hold for each.
TEST(ReadField, ReadingsAgreeOnRandomTexts) {
  // Pieces rather than single characters, so that valid fields, huge and tiny exponents and whole
  // multi-byte characters turn up often. The lone bytes 0xFF and 0xB0 make a text malformed as
  // UTF-8.
  const std::string pieces[] = {"0",
                                "1",
                                "5",
                                "9",
                                "45",
                                "90",
                                "180",
                                ".",
                                ",",
                                "-",
                                "+",
                                "e",
                                "E",
                                "N",
                                "s",
                                "W",
                                "e",
                                " ",
                                ":",
                                ";",
                                "\t",
                                "\x01",
                                "\r",
                                "'",
                                "\"",
                                "x",
                                "\xFF",
                                "\xC2\xB0",
                                "\xC2\xB4",
                                "\xC2\xA0",
                                "\xE2\x82\xAC",
                                "\xB0",
                                "1e4932",
                                "1e-9",
                                "1e-400"};
  // The fixed seed brings the same texts back on each run with the same library, so a failure can
  // be repeated.
  std::mt19937 random(20261226);
  // Both ends of these ranges are included: hence the size less one, and a length of 0, which
  // tries the empty text too.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(0, 6);
  const FieldKind kinds[] = {K::Latitude, K::Longitude, K::Bearing, K::Number, K::Distance, K::Speed};
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (std::size_t i = length(random); i > 0; --i) text += pieces[piece(random)];
    for (const FieldKind kind : kinds) {
      for (const char separator : {'.', ','}) {
        SCOPED_TRACE(testing::Message() << "text \"" << text << "\" kind " << static_cast<int>(kind) << " separator "
                                        << separator);
        const FieldRead window = ReadField(text, kind, separator, Window);
        const FieldRead strict = ReadField(text, kind, separator, Strict);
        for (const FieldRead* read : {&window, &strict}) {
          // Every refusal and every doubt says why; a value that stands says nothing more.
          EXPECT_EQ(read->message.empty(), read->ok && !read->doubtful);
          if (read->ok) {
            ASSERT_TRUE(read->value.has_value());
          }
          if (read->value) {
            // A sum that runs past the range must end in a fault or a refusal, not in an infinite
            // value.
            EXPECT_TRUE(std::isfinite(*read->value));
          }
          if (read->outcome != Outcome::Ok) {
            EXPECT_FALSE(read->value.has_value());
          }
          // The quoted text may hold malformed bytes, yet the message must be valid UTF-8 as a
          // whole.
          EXPECT_EQ(ValidUtf8(read->message), read->message);
        }
        // What a batch takes, the window takes as the same value.
        if (strict.ok) {
          // The rule holds in one direction only: the window may take more than a batch does, as
          // with a lone point in a number box.
          ASSERT_TRUE(window.ok);
          EXPECT_EQ(*strict.value, *window.value);
        }
        // Leniently an angle stands whenever it reads; it is refused strictly only for a doubt.
        if (kind == K::Latitude || kind == K::Longitude || kind == K::Bearing) {
          EXPECT_EQ(window.ok, window.value.has_value());
          EXPECT_EQ(strict.value.has_value(), window.value.has_value());
          EXPECT_EQ(strict.ok, window.ok && !window.doubtful);
        }
        // A UTF-8 text reads as its bytes in the code page do.
        if (const auto converted = Utf8ToCp1252(text)) {
          const FieldRead bytes = ReadField(*converted, kind, separator, Strict, TextCode::Cp1252);
          EXPECT_EQ(bytes.ok, strict.ok);
          EXPECT_EQ(bytes.value, strict.value);
          EXPECT_EQ(bytes.message, strict.message);
        } else {
          // Malformed UTF-8 leaves no value under either rule, not even a doubtful one.
          EXPECT_FALSE(window.value.has_value());
          EXPECT_FALSE(strict.value.has_value());
        }
      }
    }
  }
}

// The quick road of plain decimals gives ReadField's value to the bit, or
// nothing, whatever the text; and it takes every plain decimal that stands
// without doubt (else it would be no road at all). Texts of signs, digits,
// points, blanks, exponents, letters and control bytes, half of them plain
// decimals of up to 22 digits (past the 19 of the quick conversion), with
// latitudes past a pole, zeros of both signs and distances near the
// shortest among them.
TEST(ReadPlainField, IsReadFieldsValueToTheBitOrNothing) {
  // Digits are repeated to make them far more likely than the rest, so that many of the random
  // texts come close to a number.
  static const char Alphabet[] = "0123456789012345678901234567890123456789..--+ e\tN:\x01\xB0";
  // These come first in the loop, ahead of the random texts. They sit on both sides of a limit:
  // the pole and just past it, distances of 1e-9 and slightly less, and numbers of 19 and of 20
  // digits.
  const std::string edges[] = {"0",
                               "-0",
                               "-0.0",
                               "90",
                               "-90",
                               "90.0",
                               "90.000000001",
                               "-90.0000001",
                               "180",
                               "359.999999999",
                               "0.000000001",
                               "0.0000000009",
                               "1e-9",
                               ".5",
                               "-.5",
                               "5.",
                               "-5.",
                               ".",
                               "-",
                               "-.",
                               "1.2.3",
                               "--5",
                               "+5",
                               " 5",
                               "5 ",
                               "1234567890123456789",
                               "12345678901234567890",
                               "0.1234567890123456789"};
  std::mt19937_64 random(20261226);
  const auto plainText = [&] {
    const int digits = 1 + static_cast<int>(random() % 22);
    // A position below `digits` puts the point before that digit, one equal to it puts the point
    // at the end, and the two above it give no point. With 3 digits, 0 to 2 fall before a digit, 3
    // is the end, and 4 and 5 mean none.
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 3));
    std::string text = random() % 3 == 0 ? "-" : random() % 9 == 0 ? "+" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      // Mostly small whole parts, as coordinates have.
      text += static_cast<char>('0' + (d == 0 && random() % 2 == 0 ? random() % 2 : random() % 10));
    }
    if (point == digits) text += '.';
    return text;
  };
  // Whether the text is [+-]?[0-9.]+ with one point at most and 1 to 19 digits.
  const auto plain = [](const std::string& text) {
    std::size_t digits = 0, points = 0;
    // Skips one leading sign only; a second one, as in "--5", is then neither digit nor point and
    // makes the text not plain.
    for (std::size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0; i < text.size(); ++i) {
      if (text[i] >= '0' && text[i] <= '9')
        ++digits;
      else if (text[i] == '.')
        ++points;
      else
        return false;
    }
    // At least one digit is needed, which leaves out the empty text, a lone sign and a lone point.
    // Nineteen digits always fit 64 unsigned bits, while twenty may not.
    return digits >= 1 && digits <= 19 && points <= 1;
  };
  const FieldKind kinds[] = {K::Latitude, K::Longitude, K::Bearing, K::Number, K::Distance, K::Speed};
  int taken = 0;
  // The number of edge texts is added to the count, so 40000 generated ones remain, taken in turn
  // from plainText and from the alphabet.
  for (int n = 0; n < 40000 + static_cast<int>(std::size(edges)); ++n) {
    std::string text;
    if (n < static_cast<int>(std::size(edges))) {
      text = edges[n];
    } else if (n % 2 == 0) {
      text = plainText();
    } else {
      // Up to 15 characters, possibly none. The size less one keeps the literal's closing NUL out
      // of the draw.
      for (std::size_t c = random() % 16; c > 0; --c) text += Alphabet[random() % (sizeof Alphabet - 1)];
    }
    for (const FieldKind kind : kinds) {
      for (const NumberReading reading : {Window, Strict}) {
        SCOPED_TRACE(testing::Message() << "text \"" << text << "\" kind " << static_cast<int>(kind) << " reading "
                                        << static_cast<int>(reading));
        const std::optional<long double> quick = ReadPlainField(text, kind, reading);
        const FieldRead full = ReadField(text, kind, '.', reading);
        // A doubtful value does not count even where the window accepts it, because the quick road
        // returns a bare number and has no way to pass on the warning. So "90.000000001" must give
        // nothing as a latitude, but its value as a bearing.
        const bool stands = full.ok && !full.doubtful;
        if (quick) {
          // Checked before the value is used: the quick road may not take a text that the full
          // reading refuses or doubts.
          ASSERT_TRUE(stands);
          // The same bits: a -0 stays -0.
          ASSERT_EQ(*quick, *full.value);
          ASSERT_EQ(std::signbit(*quick), std::signbit(*full.value));
          ++taken;
        } else {
          // Nothing is the right answer for a text that does not stand or is not plain. " 5"
          // stands but is not plain, so the quick road is free to take it or leave it.
          ASSERT_FALSE(stands && plain(text));
        }
      }
    }
  }
  // Each text is tried 12 times, six kinds by two rules, so the 20000 or so plain texts give up to
  // 240000 tries. The floor makes the test fail if the quick road returns nothing too often to be
  // of use.
  EXPECT_GT(taken, 100000);
}

}  // namespace
}  // namespace brenvik
