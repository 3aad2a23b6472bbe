/*
 * Checks ParseRegFile and FormatRegFile on literal texts. The first text is a CRLF export with the
 * newer header; the second is a REGEDIT4 text with merges and deletions. The last test formats a
 * key list, compares it with an expected text, then parses and formats it again. Find matches
 * value names exactly, so the lookups also check which spelling the parser kept.
 */
#include "platform/reg_file.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Exact-case linear search; returns null when no value has that name.
const RegFileValue* Find(const RegFileKey& key, const std::string& name) {
  for (const RegFileValue& v : key.values) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

TEST(RegFileTest, ParsesTheExportFormat) {
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; a comment\r\n"
      "\"Orphan\"=\"before any key\"\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary]\r\n"
      "\"Program\"=\"C:\\\\Programme\\\\Valdo\\\\\"\r\n"
      "\"Part\"=dword:0000002a\r\n"
      "\"Max\"=dword:FFFFFFFF\r\n"
      "\"Quote \\\"q\\\"\"=\"say \\\"hi\\\"\"\r\n"
      "@=\"default\"\r\n"
      "\"Bin\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "\"Expand\"=hex(2):41,00,00,00\r\n"
      "this line means nothing\r\n"
      "\"Empty\"=\"\"\r\n";
  std::vector<RegFileKey> keys = ParseRegFile(text);
  // The value before any key and the meaningless line are dropped, and the header line is not a
  // section. That leaves exactly one key with eight values.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].path, "HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary");
  ASSERT_EQ(keys[0].values.size(), 8u);

  struct Expected {
    std::string name;
    RegistryType type;
    std::string text;
    uint32_t dword;
  };
  // "Bin" checks that a continued hex line is joined without its backslash and leading blanks.
  // "Max" checks the largest eight-digit dword. "Expand" checks that another type is kept as raw
  // kOther text. "Program" checks that escaped backslashes collapse, including one just before the
  // closing quote.
  const Expected expected[] = {
      {"Program", RegistryType::kText, "C:\\Programme\\Valdo\\", 0},
      {"Part", RegistryType::kDword, "", 42},
      {"Max", RegistryType::kDword, "", 0xFFFFFFFFu},
      {"Quote \"q\"", RegistryType::kText, "say \"hi\"", 0},
      {"", RegistryType::kText, "default", 0},
      {"Bin", RegistryType::kOther, "hex:01,02,03,04", 0},
      {"Expand", RegistryType::kOther, "hex(2):41,00,00,00", 0},
      {"Empty", RegistryType::kText, "", 0},
  };
  for (const Expected& e : expected) {
    const RegFileValue* v = Find(keys[0], e.name);
    ASSERT_NE(v, nullptr) << e.name;
    EXPECT_EQ(v->value.type, e.type) << e.name;
    EXPECT_EQ(v->value.text, e.text) << e.name;
    EXPECT_EQ(v->value.dword, e.dword) << e.name;
  }
}

TEST(RegFileTest, AppliesDeletionsAndMergesRepeatedKeys) {
  const std::string text =
      "REGEDIT4\n"
      "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n\"y\"=\"2\"\n"
      "[HKEY_LOCAL_MACHINE\\A\\B]\n\"z\"=\"3\"\n"
      "[HKEY_LOCAL_MACHINE\\AB]\n"
      "[hkey_local_machine\\a]\n\"X\"=\"one\"\n\"y\"=-\n"
      "[-HKEY_LOCAL_MACHINE\\A\\B]\n"
      "\"w\"=\"after a deleted key: dropped\"\n"
      "[HKEY_LOCAL_MACHINE\\C]\n\"bad\"=dword:xyz\n\"open\"=\"no end\n";
  std::vector<RegFileKey> keys = ParseRegFile(text);
  // Three keys survive: A merged with its lower-case repeat, AB, and C. A\B is removed by the
  // [-...] header, and the value after that header has no current key.
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].path, "HKEY_LOCAL_MACHINE\\A");
  ASSERT_EQ(keys[0].values.size(), 1u);
  EXPECT_EQ(keys[0].values[0].name, "x");  // first spelling kept
  // "X" assigns over "x" ignoring case, and "y" is removed by =-, so one value is left.
  EXPECT_EQ(keys[0].values[0].value.text, "one");
  EXPECT_EQ(keys[1].path, "HKEY_LOCAL_MACHINE\\AB");  // not below the deleted A\B
  EXPECT_EQ(keys[2].path, "HKEY_LOCAL_MACHINE\\C");
  ASSERT_EQ(keys[2].values.size(), 1u);
  // "xyz" is not hex, so the value stays kOther text. The quoted value that never closes is
  // dropped, which keeps the count at one.
  EXPECT_EQ(keys[2].values[0].value.type, RegistryType::kOther);
  EXPECT_EQ(keys[2].values[0].value.text, "dword:xyz");
}

TEST(RegFileTest, FormatsWithEscapesAndReadsBack) {
  std::vector<RegFileKey> keys = {
      {"HKEY_LOCAL_MACHINE\\Software\\Zarnik",
       {{"Path", {RegistryType::kText, "C:\\Valdo\\", 0}},
        {"Say \"x\"", {RegistryType::kText, "\"quoted\"", 0}},
        {"Release", {RegistryType::kDword, "", 49}},
        {"", {RegistryType::kText, "std", 0}},
        {"Bin", {RegistryType::kOther, "hex:00,ff", 0}}}},
      {"HKEY_LOCAL_MACHINE\\Software\\Empty", {}},
  };
  const std::string expected =
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Zarnik]\n"
      "\"Path\"=\"C:\\\\Valdo\\\\\"\n"
      "\"Say \\\"x\\\"\"=\"\\\"quoted\\\"\"\n"
      "\"Release\"=dword:00000031\n"
      "@=\"std\"\n"
      "\"Bin\"=hex:00,ff\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Empty]\n";
  std::string text = FormatRegFile(keys);
  EXPECT_EQ(text, expected);
  // Parsing the formatted text and formatting it again must give the same text. Escaped quotes and
  // backslashes, the "@" default value and raw kOther data must all survive that round trip.
  EXPECT_EQ(FormatRegFile(ParseRegFile(text)), text);
}

}  // namespace
}  // namespace platform
