/*
 * Loads device-type folders with LoadDevTypes and checks what lands in two shared places:
 * Hw().DevTypes for the types, and DevTypeTable() for the highest index and the extended codes
 * with their names. Small test folders show the parsing rules and the results of a missing or
 * broken file, and one test checks the table the program ships with. The XmlAttrTest cases build
 * their XML in memory and need neither the folders nor the fixture.
 */
#include "mainwindow/DevTypes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/TestPaths.h"
#include "mainwindow/XmlAttr.h"

namespace vemo {
namespace {

std::string Data() {
  return testing::SourceDir() + "/mainwindow/tests/data/devtypes/";
}

class DevTypesTest : public ::testing::Test {
 protected:
  // Both tables outlive a single test, so they are emptied before and after each one; otherwise
  // entries loaded by one test would still be there for the next.
  void SetUp() override {
    ResetHardware();
    ResetDevTypeTable();
  }
  void TearDown() override {
    ResetDevTypeTable();
    ResetHardware();
  }
};

struct Expected {
  int32_t value;
  const char* name;
  const char* shortName;
};

TEST_F(DevTypesTest, TableKeepsValidValueElementsInFileOrder) {
  EXPECT_EQ(LoadDevTypes(Data() + "rules"), "");
  // Code 12 after 255 shows that nothing is sorted, and the second 31 that repeated codes are
  // kept. A type without a short name gets an empty one.
  const Expected expected[] = {
      {1, "První", "Prvni"},  // "x1" is no type code: skipped
      {31, "Zdroj", "Zdroj"},   {31, "Zdroj duplicitní", "Zdroj2"},
      {255, "Bez zkratky", ""}, {12, "Dveře & zámek", ""},
  };
  const std::vector<TDevType>& table = Hw().DevTypes;
  // Must stop the test on a mismatch, because the loop indexes expected by the table's size.
  ASSERT_EQ(table.size(), std::size(expected));
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Value, expected[i].value) << i;
    EXPECT_EQ(table[i].Name, expected[i].name) << i;
    EXPECT_EQ(table[i].ShortName, expected[i].shortName) << i;
  }
  // DevTypeHigh is the last index, not the count: 4 for five entries, and -1 for an empty table.
  EXPECT_EQ(DevTypeTable().DevTypeHigh, 4);
}

TEST_F(DevTypesTest, LookupsTakeTheFirstOfRepeatedCodes) {
  LoadDevTypes(Data() + "rules");
  EXPECT_EQ(DeviceTypeName(31, true), "Zdroj");
  std::string shortName;
  GetDeviceTypeShortName(shortName, 31, true);
  EXPECT_EQ(shortName, "Zdroj");
}

TEST_F(DevTypesTest, ExtendedLinesFollowTheWordRules) {
  LoadDevTypes(Data() + "rules");
  // 1FF=X, ==1A==Open, empty line, 1A=Stav dveří, (G1 and " 1B" skipped), 1C, 1D=a=b, 2E
  EXPECT_EQ(DevTypeTable().ExtCodes,
            (std::vector<uint8_t>{0xFF, 0x1A, 0x00, 0x1A, 0x1C, 0x1D, 0x2E}));
  // Names pair with the codes above by index. Leading "=" signs are passed over, so "==1A==Open"
  // gives 1A and "Open"; only the second word is the name, so "1D=a=b" gives "a". Of 1FF the low
  // byte FF remains, and the empty line still takes a place, with code 0.
  EXPECT_EQ(DevTypeTable().ExtNames,
            (std::vector<std::string>{"X", "Open", "", "Stav dveří", "", "a", "Posledni"}));
  EXPECT_EQ(DevTypeTable().DevTypeHigh, 4);
}

TEST_F(DevTypesTest, MissingXmlLeavesEverythingEmptyWithoutError) {
  EXPECT_EQ(LoadDevTypes(Data() + "noxml"), "");
  EXPECT_TRUE(Hw().DevTypes.empty());
  EXPECT_EQ(DevTypeTable().DevTypeHigh, -1);
  EXPECT_TRUE(DevTypeTable().ExtCodes.empty());  // Extended.txt is not read either
  // A code that is not in the table is named by its four hexadecimal digits: 31 is 001F.
  EXPECT_EQ(DeviceTypeName(31, true), "001F");
}

TEST_F(DevTypesTest, BrokenXmlGivesOneErrorAndAnEmptyTable) {
  const std::string error = LoadDevTypes(Data() + "broken");
  // rfind with start 0 can match only at the beginning, so this tests the prefix and leaves the
  // reported position open.
  EXPECT_EQ(error.rfind("Soubor " + Data() +
                            "broken/MessageDecoder/DevTypes.xml"
                            " není platný XML dokument (chyba na pozici ",
                        0),
            0u)
      << error;
  EXPECT_TRUE(Hw().DevTypes.empty());
  EXPECT_EQ(DevTypeTable().DevTypeHigh, -1);
  EXPECT_TRUE(DevTypeTable().ExtCodes.empty());
}

TEST_F(DevTypesTest, ReloadStartsFromAnEmptyTable) {
  LoadDevTypes(Data() + "rules");
  LoadDevTypes(Data() + "rules");
  // The same counts as after one load; appending would give 10 and 14.
  EXPECT_EQ(Hw().DevTypes.size(), 5u);
  EXPECT_EQ(DevTypeTable().ExtCodes.size(), 7u);
}

// The shipped table: the add-device dialog skips the first entry, short names
// name description files, names name firmware files.
TEST_F(DevTypesTest, ShippedTableIsUsable) {
  ASSERT_EQ(LoadDevTypes(testing::SourceDir() + "/data"), "");
  const std::vector<TDevType>& table = Hw().DevTypes;
  ASSERT_GT(table.size(), 1u);
  std::set<int32_t> codes;
  std::set<std::string> shortNames;
  for (size_t i = 1; i < table.size(); ++i) {
    const TDevType& t = table[i];
    // insert reports false for a code already present. The lookups return the first match, so a
    // repeated code would hide the later entry.
    EXPECT_TRUE(codes.insert(t.Value).second) << "code " << t.Value << " twice";
    ASSERT_FALSE(t.ShortName.empty()) << t.Value;
    EXPECT_TRUE(shortNames.insert(t.ShortName).second) << t.ShortName;
    // unsigned char matters here: isalnum is undefined for negative values other than EOF.
    for (unsigned char c : t.ShortName) {
      EXPECT_TRUE(std::isalnum(c) || c == '_' || c == '-') << t.ShortName;
    }
    for (unsigned char c : t.Name) {
      // These characters and the control codes are not allowed in Windows file names. As unsigned
      // values the UTF-8 bytes of Czech letters are above 0x20 and pass.
      EXPECT_TRUE(std::string("/\\:*?\"<>|").find(static_cast<char>(c)) == std::string::npos &&
                  c >= 0x20)
          << t.Name;
    }
  }
  // every type with a form of its own, and the forwarding types
  for (int32_t code : {3,  5,  6,  7,  8,  9,  10, 15, 18, 19, 26, 28, 29, 31, 32, 33, 34, 41, 45,
                       51, 52, 54, 55, 56, 57, 58, 59, 60, 61, 62, 65, 67, 68, 69, 70, 71, 72}) {
    // The set lacks the entry at index 0, so a later entry has to supply each code.
    EXPECT_TRUE(codes.count(code)) << code;
  }
}

struct IntAttrCase {
  const char* text;  // nullptr: no attribute
  int32_t def, min, max, expected;
};

TEST(XmlAttrTest, IntAttributeUsesTheIntegerTextsAndTheRange) {
  // A leading blank is accepted, a trailing one is not; "$", "0x" and "x" mark hexadecimal. The
  // "10" case returns a default that itself lies outside 20..2000. "$FFFFFFFF" wraps to -1 in 32
  // bits and so falls within -10..10.
  const IntAttrCase cases[] = {
      {"12", 0, 0, 255, 12},        {" 12", 0, 0, 255, 12},        {"$FF", 0, 0, 255, 255},
      {"0x20", 16, 0, 255, 32},     {"x1", 0, 0, 255, 1},          {"256", 0, 0, 255, 0},
      {"-1", 0, 0, 255, 0},         {"12 ", 0, 0, 255, 0},         {"abc", 7, 0, 255, 7},
      {"", 7, 0, 255, 7},           {nullptr, 200, 50, 2048, 200}, {"10", 0, 20, 2000, 0},
      {"3000", 200, 50, 2048, 200}, {"$FFFFFFFF", 5, -10, 10, -1},
  };
  for (const IntAttrCase& c : cases) {
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("E");
    // An empty text still creates the attribute, which keeps the "" case apart from the missing
    // one.
    if (c.text != nullptr) e.append_attribute("a") = c.text;
    EXPECT_EQ(GetXmlIntAttr(e, "a", c.def, c.min, c.max), c.expected)
        << (c.text ? c.text : "(missing)");
  }
}

TEST(XmlAttrTest, TextAttributeIsEmptyWhenMissingAndCaseSensitive) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<E Name=\"Zvonek &quot;A&quot;\" name=\"x\"/>"));
  std::string s = "old";
  GetXmlTextAttr(s, doc.child("E"), "Name");
  EXPECT_EQ(s, "Zvonek \"A\"");
  // s still holds the previous text here, so the empty result shows that a missing attribute
  // clears it.
  GetXmlTextAttr(s, doc.child("E"), "NAME");
  EXPECT_EQ(s, "");
}

}  // namespace
}  // namespace vemo
