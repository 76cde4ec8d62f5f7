// brenvik-cli's fields: the RFC 4180 record reader and writer, and TSV.
#include "cli/records.hpp"

#include "cli/columns.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "angles/code_page.hpp"

namespace brenvik::cli {
namespace {

using Fields = std::vector<std::string>;

TEST(Records, SplitFields) {
  struct Row {
    const char* name;
    FieldFormat format;
    std::string line;
    std::optional<Fields> fields;
  } rows[] = {
      {"plain", FieldFormat::Csv, "40.7,-74,51.5,-0.12", Fields{"40.7", "-74", "51.5", "-0.12"}},
      {"a quoted comma", FieldFormat::Csv, "\"47, 14, 24.5\",8", Fields{"47, 14, 24.5", "8"}},
      {"doubled quotes", FieldFormat::Csv, "\"a \"\"b\"\" c\",d", Fields{"a \"b\" c", "d"}},
      {"an empty quoted field", FieldFormat::Csv, "\"\",x", Fields{"", "x"}},
      {"a comma at the end", FieldFormat::Csv, "a,", Fields{"a", ""}},
      {"empty fields between", FieldFormat::Csv, ",,", Fields{"", "", ""}},
      {"blanks stay", FieldFormat::Csv, " a , b ", Fields{" a ", " b "}},
      {"a quote inside an unquoted field stays", FieldFormat::Csv, "40\"30,x", Fields{"40\"30", "x"}},
      {"a quote not closed", FieldFormat::Csv, "\"40,30", std::nullopt},
      {"text after the closing quote", FieldFormat::Csv, "\"40\"N,30", std::nullopt},
      {"TSV splits at every tab", FieldFormat::Tsv, "a\t\"b,c\"\t", Fields{"a", "\"b,c\"", ""}},
  };
  Fields kept = {"a field of the record before, longer than the others", "b", "c", "d", "e", "f", "g", "h", "i"};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SplitFields(row.line, row.format), row.fields);
    // Split over the fields of the record before, as each thread does.
    const bool split = SplitFieldsInto(row.line, row.format, kept);
    EXPECT_EQ(split, row.fields.has_value());
    if (split) {
      EXPECT_EQ(kept, *row.fields);
    }
  }
}

TEST(Records, WrittenFieldsReadBackTheSame) {
  const Fields fields = {"plain", "a, b", "say \"hi\"", " blank ends ", "", "line\nbreak", "40\u00B030'"};
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    AppendField(line, fields[i], FieldFormat::Csv);
  }
  Fields back = fields;
  back[5] = "line\nbreak";
  EXPECT_EQ(SplitFields(line, FieldFormat::Csv), back);
  std::string tsv;
  AppendField(tsv, "a\tb\nc", FieldFormat::Tsv);
  EXPECT_EQ(tsv, "a b c");
}

TEST(Records, JsonStrings) {
  std::string out;
  AppendJsonString(out, "a\"b\\c\n\x01");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u0001\"");
}

// A number the row has not got is JSON's null: a "nan" or "inf" that no
// JSON reader takes never goes out, in CSV it is an empty field.
TEST(Records, JsonRowsHoldNumbersOrNull) {
  Options o;
  o.command = Command::Inverse;
  const std::vector<std::string> fields = {"0", "0", "1", "1"};
  for (const OutputFormat format : {OutputFormat::Json, OutputFormat::Csv}) {
    std::string out;
    o.outputFormat = format;
    RowWriter(o, fields, out).Row({"nan", "-inf", "", "1.5e3"}, Status());
    EXPECT_EQ(out, format == OutputFormat::Json ? "{\"input\":[\"0\",\"0\",\"1\",\"1\"],\"distance_m\":null,"
                                                  "\"initial_bearing_deg\":null,\"final_bearing_deg\":null,"
                                                  "\"reverse_bearing_deg\":1.5e3,\"status\":\"ok\"}\n"
                                                : "0,0,1,1,,,,1.5e3,ok\n");
  }
}

// A row echoes each field as AppendField writes it (the field made valid
// UTF-8 first where it is not ASCII): the quick road for fields that need
// neither quotes nor blanks, held to that on the cases of each rule and on
// random fields of the bytes that matter.
TEST(Records, RowsEchoFieldsAsAppendFieldWritesThem) {
  const auto expected = [](const std::vector<std::string>& fields, FieldFormat f) {
    const char sep = f == FieldFormat::Tsv ? '\t' : ',';
    std::string line;
    for (const std::string& field : fields) {
      AppendField(line, IsAscii(field) ? field : ValidUtf8(field), f);
      line += sep;
    }
    return line + std::string(4, sep) + "ok\n";  // four results not had, then the status
  };
  Options o;
  o.command = Command::Inverse;
  const std::vector<std::vector<std::string>> cases = {
      {"40.7", "-74", "51.5", "-0.12"},
      {"a,b", "say \"hi\"", " lead", "trail ", " "},
      {"tab\there", "cr\r", "lf\n", ""},
      {"40\xC2\xB0", "\xB0", "\x7F", "\x01"},
  };
  std::mt19937 random(7);
  const std::string bytes = "a0 ,\"\t\r\n\x7F\x80\xC2\xB0\xFF.-";
  std::vector<std::vector<std::string>> all = cases;
  for (int i = 0; i < 2000; ++i) {
    std::vector<std::string> fields(4);
    for (std::string& field : fields)
      for (auto n = random() % 6; n > 0; --n) field += bytes[random() % bytes.size()];
    all.push_back(fields);
  }
  // Longer fields, read eight bytes a step: mostly digits, one byte that
  // matters somewhere in some of them (in the overlap of the last two steps too).
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> fields(4);
    for (std::string& field : fields) {
      field = std::string(8 + random() % 17, '7');
      if (random() % 2 == 0) field[random() % field.size()] = bytes[random() % bytes.size()];
    }
    all.push_back(fields);
  }
  for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Tsv}) {
    o.outputFormat = format;
    const FieldFormat f = format == OutputFormat::Tsv ? FieldFormat::Tsv : FieldFormat::Csv;
    for (const auto& fields : all) {
      std::string out;
      RowWriter(o, fields, out).Row({"", "", "", ""}, Status());
      ASSERT_EQ(out, expected(fields, f));
    }
  }
}

// A row echoes the line its fields were split from as the fields
// themselves would be echoed: the quick road that copies the line whole,
// held to the fields' echo on random lines of the bytes that matter to
// either format (quotes, blanks at the ends of fields, tabs, line breaks,
// bytes beyond ASCII, in the overlap of the last two words too), read and
// written in either format.
TEST(Records, RowsEchoTheLineAsTheirFields) {
  std::mt19937 random(17);
  const std::string bytes = "7777777777.-,,\t\t \"\r\n\x01#!\x7F\x80\xC2\xB0\xFF";
  for (int i = 0; i < 30000; ++i) {
    std::string line;
    for (auto n = 1 + random() % 70; n > 0; --n) line += random() % 4 == 0 ? bytes[random() % bytes.size()] : '5';
    for (const FieldFormat in : {FieldFormat::Csv, FieldFormat::Tsv}) {
      const auto fields = SplitFields(line, in);
      if (!fields) continue;
      for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Tsv}) {
        Options o;
        o.command = Command::Inverse;
        o.inputFields = in;
        o.outputFormat = format;
        std::string byFields, byLine;
        RowWriter(o, *fields, byFields).Row({"1.5", "", "2", ""}, Status());
        RowWriter(o, *fields, byLine, line).Row({"1.5", "", "2", ""}, Status());
        ASSERT_EQ(byLine, byFields) << ::testing::PrintToString(line);
      }
    }
  }
}

// A value goes into a CSV row exactly when it is a JSON number (a quick
// road takes the core's plain figures): held to IsJsonNumber on random
// texts of the characters that numbers have.
TEST(Records, RowsHoldTheValuesThatAreNumbers) {
  Options o;
  o.command = Command::Inverse;
  const std::vector<std::string> fields = {"0", "0", "1", "1"};
  std::mt19937 random(11);
  const std::string chars = "-0019.e+";
  const std::string digits = "0123456789";
  for (int i = 0; i < 60000; ++i) {
    std::string value;
    for (auto n = random() % 7; n > 0; --n) value += chars[random() % chars.size()];
    // And figures of 8 to 24 bytes, read eight bytes a step: digits with a
    // sign, points, zeros or other bytes in some places.
    if (i % 2 == 1) {
      value.clear();
      for (auto n = 8 + random() % 17; n > 0; --n) value += digits[random() % digits.size()];
      for (auto n = random() % 3; n > 0; --n) value[random() % value.size()] = chars[random() % chars.size()];
      if (random() % 4 == 0) value[random() % value.size()] = "a\x80 /:"[random() % 5];
    }
    std::string out;
    RowWriter(o, fields, out).Row({value, "", "", ""}, Status());
    ASSERT_EQ(out, "0,0,1,1," + (IsJsonNumber(value) ? value : std::string()) + ",,,,ok\n") << value;
  }
}

}  // namespace
}  // namespace brenvik::cli
