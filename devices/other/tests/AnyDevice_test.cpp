// The generic device's description file and its parameter values.
#include "devices/other/AnyDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/DevTypes.h"
#include "mainwindow/XmlAttr.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Wraps the parameters in an EEPROM of 64 bytes. The returned node is only a handle into the
// document held by `d`, so `d` has to outlive it.
pugi::xml_node Eeprom(DeviceDescription& d, const std::string& params) {
  EXPECT_EQ(LoadDeviceDescriptionText("<D><EEPROM size=\"64\">" + params + "</EEPROM></D>", d),
            DeviceDescription::Ok);
  return d.Child("EEPROM");
}

// Decodes a copy, because DecodeParameters writes the given ID into the image's DevID parameters.
// Passing the image's own first byte as the ID keeps a one-byte ID at address 0 as it is; an empty
// image has no such byte, hence the 0.
TGrid Rows(const pugi::xml_node& memory, const TPamet& image, bool hexId = false) {
  TGrid grid;
  TPamet copy = image;
  DecodeParameters(memory, &grid, copy, "EEPROM", "", nullptr, copy.empty() ? 0 : copy[0], hexId);
  return grid;
}

// Types `text` into the grid row of the single parameter `elem`; the error
// text, empty when it was stored.
std::string Typed(const std::string& elem, const std::string& text, TPamet& image) {
  DeviceDescription d;
  const pugi::xml_node memory = Eeprom(d, elem);
  // The row comes from a separate image of zeros, so the caller's image receives nothing but the
  // bytes stored by EncodeParameters. Its final length therefore shows how far the parameter
  // reaches.
  TGrid grid = Rows(memory, TPamet(64, 0));
  EXPECT_EQ(grid.size(), 1u) << elem;
  if (grid.empty()) return "no row";
  grid[0].Hodnota = text;
  TValueError err;
  if (EncodeParameters(memory, &grid, image, "EEPROM", "", nullptr, &err)) return "";
  EXPECT_EQ(err.Row, 0);
  return err.Text;
}

// Returns "no row" when the element did not yield exactly one parameter, so a description mistake
// in a case shows up as a failed comparison instead of a read past the grid.
std::string Shown(const std::string& elem, const TPamet& image, bool hexId = false) {
  DeviceDescription d;
  const TGrid grid = Rows(Eeprom(d, elem), image, hexId);
  return grid.size() == 1 ? grid[0].Hodnota : "no row";
}

// The prefixes $, x and 0X mean hexadecimal, & octal and % binary: &37 is 3 * 8 + 7 = 31, %11111
// is 31 too. Leading blanks and tabs are accepted, a trailing blank is not, and "1F" fails for
// want of a prefix. $FFFFFFFF fills all 32 bits and so reads as -1.
TEST(AnyDeviceDescription, IntegerTextsFollowTheRunTimeRules) {
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {{" +31", true, 31}, {"$1F", true, 31},    {"x1F", true, 31},      {"0X1F", true, 31},
               {"&37", true, 31},  {"%11111", true, 31}, {"\t-5", true, -5},     {"31 ", false, 0},
               {"1F", false, 0},   {"", false, 0},       {"$FFFFFFFF", true, -1}};
  // The value is compared only for accepted texts; what a refused text leaves in `v` is not fixed
  // here.
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(AnyDeviceDescription, ElementRulesDecideWhatIsAParameter) {
  DeviceDescription d;
  ASSERT_EQ(
      LoadDeviceDescriptionFile(testing::SourceDir() + "/devices/other/tests/data/Rules.xml", d),
      DeviceDescription::Ok);
  const pugi::xml_node eeprom = d.Child("EEPROM");
  std::vector<std::string> names;
  for (const TParameter& p : ReadParameters(eeprom)) names.push_back(p.Name);
  // Only the first EEPROM counts; length 0, past 65535, no name or address and
  // a bad length are no parameters.
  EXPECT_EQ(names, (std::vector<std::string>{"Okraj", "Maly", "Velky", "Plovak", "Bit", "Heslo",
                                             "Heslo2", "Adresa"}));

  const TMemoryInfo e = ReadMemoryInfo(eeprom, MemoryKind::EEPROM);
  EXPECT_TRUE(e.Present);
  EXPECT_EQ(e.Size, 32);
  EXPECT_EQ(e.WriteResult, 255);  // kept as one byte
  EXPECT_EQ(e.BlockSize, 8);      // below 1: the default
  // A memory without a usable size is not present, yet its addressing and block size are still
  // read. The transfer settings therefore do not depend on the size being valid.
  const TMemoryInfo f = ReadMemoryInfo(d.Child("FLASH"), MemoryKind::FLASH);
  EXPECT_FALSE(f.Present);  // negative size
  EXPECT_TRUE(f.Addressing32());
  EXPECT_EQ(f.BlockSize, 64);
  // An element that does not exist gives the defaults of the requested kind: blocks of 16 for the
  // FLASH, against 8 for the EEPROM above.
  EXPECT_EQ(ReadMemoryInfo(pugi::xml_node(), MemoryKind::FLASH).BlockSize, 16);

  std::string name;
  int32_t address = 0;
  FindAccessParameter(eeprom, name, address);
  EXPECT_EQ(name, "Heslo2");
  EXPECT_EQ(address, 12);
  EXPECT_EQ(FindDevIdParameter(eeprom, name), 16);
  EXPECT_EQ(name, "Adresa");

  // Lower-case "bigendian" is another attribute; "float" shows "?" and stores nothing.
  TPamet image;
  FillDefaults(eeprom, image);
  // The image is as long as its farthest parameter reaches, here up to the limit of 65535, and not
  // as long as the memory's stated size of 32.
  ASSERT_EQ(image.size(), 65535u);
  EXPECT_EQ(Bytes(image.begin() + 2, image.begin() + 8), (Bytes{2, 1, 1, 2, 0, 0x04}));
  TGrid grid = Rows(eeprom, image);
  ASSERT_EQ(grid.size(), 8u);
  EXPECT_EQ(grid[3].Typ, "float");
  EXPECT_EQ(grid[3].Hodnota, "?");
  // Row 3 is Plovak, the "float" parameter. Typing into it is accepted without an error, but the
  // image must come out the same.
  grid[3].Hodnota = "2.5";
  TPamet again = image;
  EXPECT_TRUE(EncodeParameters(eeprom, &grid, again, "EEPROM", "", nullptr));
  EXPECT_EQ(again, image);
}

// Asking for a memory that is not described gives an empty node, and both ReadMemoryInfo and
// ReadParameters must take it: not present, no parameters. A FLASH without an addressing attribute
// is not 32-bit.
TEST(AnyDeviceDescription, OnlyFlashMeansNoEeprom) {
  DeviceDescription d;
  ASSERT_EQ(
      LoadDeviceDescriptionText("<X><FLASH size='16'><byte name='A' address='0'/></FLASH></X>", d),
      DeviceDescription::Ok);
  EXPECT_FALSE(ReadMemoryInfo(d.Child("EEPROM"), MemoryKind::EEPROM).Present);
  EXPECT_TRUE(ReadMemoryInfo(d.Child("FLASH"), MemoryKind::FLASH).Present);
  EXPECT_FALSE(ReadMemoryInfo(d.Child("FLASH"), MemoryKind::FLASH).Addressing32());
  EXPECT_TRUE(ReadParameters(d.Child("EEPROM")).empty());
}

// Upper and lower case are equal, but the whole text has to match: "YES " fails because of its
// trailing blank. "true" is not among the accepted words, and a null pointer counts as no flag.
TEST(AnyDeviceDescription, FlagsAcceptOnlyTheirWords) {
  for (const char* yes : {"1", "on", "Yes", "y", "ON"}) EXPECT_TRUE(IsXmlFlag(yes)) << yes;
  for (const char* no : {"", "0", "true", "YES ", "2"}) EXPECT_FALSE(IsXmlFlag(no)) << no;
  EXPECT_FALSE(IsXmlFlag(nullptr));
}

// Nothing of a description may be kept between operations: the same type number gives a new result
// each time its file is rewritten.
TEST(AnyDeviceDescription, EveryOperationReadsTheFileAnew) {
  testing::WorkingFolder dir;
  dir.Write("MessageDecoder/DevTypes.xml",
            "<DevTypes><Value Value=\"80\" Name=\"Testovací modul\" "
            "ShortName=\"TestModul\"/></DevTypes>");
  ASSERT_EQ(LoadDevTypes(dir.Path().string()), "");
  EXPECT_EQ(DeviceDescriptionXml(80), "TestModul.xml");
  // A type without an entry in DevTypes.xml is named after its number in four hexadecimal digits:
  // 200 is 0xC8, so 00C8.xml.
  EXPECT_EQ(DeviceDescriptionXml(200), "00C8.xml");

  // Both outputs start with values that cannot be results, to show that they are reset even when
  // the search fails. Failure is -1, since 0 is a valid address. The memory number is 1 for the
  // EEPROM, 2 for the FLASH and 0 for none.
  std::string name = "x";
  int32_t memory = 9;
  EXPECT_EQ(FindDevIdParameter(80, name, memory), -1);  // no file yet
  EXPECT_EQ(name, "");
  EXPECT_EQ(memory, 0);
  DeviceDescription d;
  EXPECT_EQ(LoadDeviceDescription(80, d), DeviceDescription::Missing);

  dir.Write("TestModul.xml",
            "<T><EEPROM size='8'><byte name='Adr' address='0' DevID=''/></EEPROM></T>");
  // An empty DevID attribute is enough to mark the parameter; its value does not matter.
  EXPECT_EQ(FindDevIdParameter(80, name, memory), 0);
  EXPECT_EQ(name, "Adr");
  EXPECT_EQ(memory, 1);

  dir.Write("TestModul.xml",
            "<T><FLASH size='8'><byte name='Cislo' address='5' DevID=''/></FLASH></T>");
  EXPECT_EQ(FindDevIdParameter(80, name, memory), 5);
  EXPECT_EQ(name, "Cislo");
  EXPECT_EQ(memory, 2);

  // The EEPROM element is never closed. A file that cannot be parsed is told apart from one that
  // is missing, and its error text names the file. FindDevIdParameter answers -1 in both cases and
  // passes the text on only through its optional last argument.
  dir.Write("TestModul.xml", "<T><EEPROM size='8'></T>");
  EXPECT_EQ(LoadDeviceDescription(80, d), DeviceDescription::Invalid);
  EXPECT_NE(d.Error.find("TestModul.xml"), std::string::npos) << d.Error;
  EXPECT_FALSE(d.Root);
  std::string error;
  EXPECT_EQ(FindDevIdParameter(80, name, memory, &error), -1);
  EXPECT_EQ(error, d.Error);
  ResetHardware();
}

// Five elements give four commands: the unknown Foo is dropped, the others keep their order. An
// Authorize with a type out of range stays in the script with type 0, so a bad attribute does not
// remove the command.
TEST(AnyDeviceDescription, ScriptsKeepTheirKnownCommands) {
  DeviceDescription d;
  ASSERT_EQ(LoadDeviceDescriptionText("<X><BEFORE_READ><Message>FF 01</Message><Foo>1</Foo>"
                                      "<Authorize type='300'/><Authorize type='2'>x</Authorize>"
                                      "<Delay>100</Delay></BEFORE_READ></X>",
                                      d),
            DeviceDescription::Ok);
  const TScript s = ReadScript(d.Child("BEFORE_READ"));
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].Name, "Message");
  EXPECT_EQ(s[0].Argument, "FF 01");
  EXPECT_EQ(s[1].Type, 0);  // out of range
  EXPECT_EQ(s[2].Type, 2);
  EXPECT_EQ(s[2].Argument, "x");
  EXPECT_EQ(s[3].Name, "Delay");
}

// Controls without x and y are placed at a cursor that starts at 20, 20 and moves down by 40 for
// each control. The Button at 300, 10 has no text and so only moves the cursor; the following
// controls then lie at y 10, 50, 90 and 130. X stays put because the step of 10 is refused.
TEST(AnyDeviceDescription, ServisLayoutResolvesTheCursor) {
  DeviceDescription d;
  ASSERT_EQ(LoadDeviceDescriptionText("<X><SERVIS w='3000' h='300'>"
                                      "<positions stepx='10' stepy='40' w='100'/>"
                                      "<Button text='A'><Message>01</Message></Button>"
                                      "<Button text='B' h='5'/>"
                                      "<Button x='300' y='10'/>"  // no text: moves the cursor only
                                      "<HexCommand text='H' length='200' value='0A'/>"
                                      "<MBit text='M' b='3' group='A'/>"
                                      "<Bit text='L' b='2' color='255' group='G'/>"
                                      "<Commands group='G'><Delay>5</Delay></Commands>"
                                      "<DebugWindow w='150' anchors='rb' FontSize='70'/>"
                                      "<Unknown text='U'/>"
                                      "</SERVIS></X>",
                                      d),
            DeviceDescription::Ok);
  const TServisLayout l = ReadServisLayout(d.Child("SERVIS"));
  EXPECT_EQ(l.W, 200);  // 3000 is out of range
  EXPECT_EQ(l.H, 300);
  // Two buttons, the HexCommand, the MBit, the Bit and the DebugWindow. The positions element, the
  // button without text, the Commands and the unknown element are no controls.
  ASSERT_EQ(l.Controls.size(), 6u);
  const auto at = [&](size_t i) {
    const TServisControl& c = l.Controls[i];
    return std::vector<int32_t>{c.X, c.Y, c.W, c.H};
  };
  // stepx 10 lies below its range: the default 0.
  EXPECT_EQ(at(0), (std::vector<int32_t>{20, 20, 100, 40}));
  EXPECT_EQ(l.Controls[0].Commands.size(), 1u);
  EXPECT_EQ(at(1), (std::vector<int32_t>{20, 60, 100, 40}));  // h 5 below 10
  EXPECT_EQ(at(2), (std::vector<int32_t>{300, 10, 100, 40}));
  EXPECT_EQ(l.Controls[2].Kind, ServisControlKind::HexCommand);
  // The length of 200 is out of range, so the default of 1 applies.
  EXPECT_EQ(l.Controls[2].Length, 1);
  EXPECT_EQ(l.Controls[2].Value, "0A");
  // Numbers the HexCommand itself and is not the position in Controls, where this one is third.
  EXPECT_EQ(l.Controls[2].HexIndex, 1);
  EXPECT_EQ(at(3), (std::vector<int32_t>{300, 50, 100, 40}));
  EXPECT_EQ(l.Controls[3].Bit, 3);
  EXPECT_EQ(l.Controls[3].Group, "A");
  EXPECT_EQ(l.Controls[4].Color, 255);
  EXPECT_EQ(at(5), (std::vector<int32_t>{300, 130, 150, 40}));
  EXPECT_EQ(l.Controls[5].Kind, ServisControlKind::DebugWindow);
  EXPECT_EQ(l.Controls[5].Anchors, "rb");
  EXPECT_EQ(l.Controls[5].FontSize, 0);
  // Commands becomes a group and not a control. Its name G is the one the Bit above refers to,
  // which ties the delay to that control.
  ASSERT_EQ(l.Groups.size(), 1u);
  EXPECT_EQ(l.Groups[0].Group, "G");
}

// Signed integers are stored with an offset of half the range: for a byte value + 128, so -1
// becomes 127 and 5 becomes 133; for a long 2147483647 becomes four times 255. Numbers and hex
// data lie low byte first unless BigEndian is set: 258 is 2, 1 by default and 1, 2 with it.
TEST(AnyDeviceValues, TypedValuesAreStoredInTheirLayout) {
  // Values left out take the filler, or 0 without one: "1,2" in an int of length 3 ends in two
  // zero bytes. A "double" takes four bytes, so 12.5 is 41 48 00 00, and is shown with three
  // decimals. Text lengths count bytes, not characters: "čx" needs three of its four.
  const struct {
    const char* elem;
    const char* typed;
    Bytes stored;  // from address 0
    const char* shown;
  } cases[] = {
      {"<byte name='A' address='0' signed='1'/>", "-1", {127}, "-1"},
      {"<byte name='A' address='0' length='3' signed='1' unused='-1'/>",
       "5",
       {133, 127, 127},
       "5,-1,-1"},
      {"<int name='A' address='0' BigEndian='1'/>", "258", {1, 2}, "258"},
      {"<int name='A' address='0'/>", "258", {2, 1}, "258"},
      {"<int name='A' address='0' length='3'/>", "1,2", {1, 0, 2, 0, 0, 0}, "1,2,0"},
      {"<int name='A' address='0' length='2'/>", "1,2,,", {1, 0, 2, 0}, "1,2"},
      {"<long name='A' address='0' signed='1'/>", "2147483647", {255, 255, 255, 255}, "2147483647"},
      {"<long name='A' address='0' BigEndian='1'/>",
       "4294967294",
       {255, 255, 255, 254},
       "4294967294"},
      {"<hex name='A' address='0' length='4'/>", "01020304", {4, 3, 2, 1}, "01020304"},
      {"<hex name='A' address='0' length='2' BigEndian='1'/>", "1 23", {1, 0x23}, "0123"},
      {"<hex name='A' address='0' length='3' BigEndian='1' unused='EE'/>",
       "ab",
       {0xAB, 0xEE, 0xEE},
       "ABEEEE"},
      {"<number name='A' address='0' length='4'/>", "1-2", {1, 2, 0, 0}, "1200"},
      {"<double name='A' address='0'/>", "0.1", {0xCD, 0xCC, 0xCC, 0x3D}, "0.100"},
      {"<double name='A' address='0' BigEndian='1'/>", "12.5", {0x41, 0x48, 0, 0}, "12.500"},
      {"<double name='A' address='0' length='2' unused='1.5'/>",
       "-2",
       {0, 0, 0, 0xC0, 0, 0, 0xC0, 0x3F},
       "-2.000,1.500"},
      {"<text name='A' address='0' length='4' unused='32'/>", "AB", {'A', 'B', ' ', ' '}, "AB  "},
      {"<text name='A' address='0' length='4'/>", "čx", {0xC4, 0x8D, 'x', 0}, "čx"},
      {"<bit name='A' address='0' b='7'/>", "1", {0x80}, "1"},
      {"<byte name='ID' address='0'/>", "0x0A", {10}, "10"},
  };
  // Each case runs both ways, from the typed text to bytes and back to the shown text. The two
  // texts may differ, since the shown one is normalised: "1 23" comes back as "0123" and "1-2" as
  // "1200".
  for (const auto& c : cases) {
    // The image starts empty, so the comparison also proves that storing extends it exactly to the
    // end of the parameter and no further.
    TPamet image;
    EXPECT_EQ(Typed(c.elem, c.typed, image), "") << c.elem;
    EXPECT_EQ(image, c.stored) << c.elem;
    EXPECT_EQ(Shown(c.elem, image), c.shown) << c.elem;
  }
}

// With unused='no' there is no filler, so input that is too short is refused instead of being
// completed. The limits in a message come from min and max where given, otherwise from the type;
// for single digits a max of 20 is shown as 9.
TEST(AnyDeviceValues, TypedValuesAreCheckedWithTheirMessages) {
  // The comma separates values even in a double, so "1,5" is two values and exceeds the length of
  // 1. With max='0.25' the same text gives the range message instead, because the first value, 1,
  // is checked before the surplus one is noticed.
  const struct {
    const char* elem;
    const char* typed;
    const char* error;
  } cases[] = {
      {"<int name='A' address='0' length='3' unused='no'/>", "1,2", "Nedostatek parametrů (3)"},
      {"<int name='A' address='0' length='3'/>", "1,2,3,4",
       "Zadáno více parametrů než očekáváno (3)"},
      {"<long name='A' address='0' signed='1'/>", "2147483648",
       "Očekávám celé číslo -2147483648 - 2147483647"},
      {"<byte name='A' address='0' min='1' max='$10'/>", "0", "Očekávám celé číslo 1 - 16"},
      {"<byte name='A' address='0'/>", "1.5", "Očekávám celé číslo 0 - 255"},
      {"<hex name='A' address='0' length='4'/>", "XY", "Toto nejsou hex data"},
      {"<hex name='A' address='0' length='4'/>", "", "Žádná data"},
      {"<hex name='A' address='0' length='2' unused='no'/>", "01", "Nedostatek dat (2)"},
      {"<hex name='A' address='0' length='2'/>", "010203", "Zadáno více dat než je povoleno (2)"},
      {"<hex name='A' address='0' length='2' min='1' max='FE'/>", "FF", "Očekávám hex 01 - FE"},
      {"<double name='A' address='0' min='0' max='10'/>", "11",
       "Očekávám reálné číslo větší než 0 menší než 10"},
      {"<double name='A' address='0' max='0.25'/>", "1,5", "Očekávám reálné číslo menší než 0.25"},
      {"<double name='A' address='0'/>", "1,5", "Zadáno více parametrů než očekáváno (1)"},
      {"<double name='A' address='0'/>", "x", "Očekávám reálné číslo"},
      {"<bit name='A' address='0'/>", "2", "Očekávám celé číslo 0 - 1"},
      {"<char name='A' address='0' length='4' unused='no'/>", "AB", "Nedostatek znaků (4)"},
      {"<text name='A' address='0' length='4'/>", "ABCDE", "Zadáno více dat než je povoleno (4)"},
      {"<text name='A' address='0' length='4' min='65'/>", "A@", "Očekávám celé číslo 65 - 255"},
      {"<number name='A' address='0' length='2' unused='no'/>", "1", "Nedostatek znaků (2)"},
      {"<number name='A' address='0' length='2'/>", "123", "Zadáno více dat než je povoleno (2)"},
      {"<number name='A' address='0' length='2' min='1' max='20'/>", "07",
       "Očekávám číslici 1 - 9"},
  };
  for (const auto& c : cases) {
    TPamet image;
    EXPECT_EQ(Typed(c.elem, c.typed, image), c.error) << c.elem << " " << c.typed;
    EXPECT_TRUE(image.empty()) << c.elem;  // nothing of the bad value is stored
  }
}

// Parameters are stored in the order of the description until one fails. A is stored as 7, B
// refuses 300, and C is not reached although its 9 is valid, so the image holds a single byte. A
// caller that must not keep a partial result has to work on a copy.
TEST(AnyDeviceValues, FirstErrorEndsTheCallAndKeepsWhatWasStored) {
  DeviceDescription d;
  const pugi::xml_node memory = Eeprom(d,
                                       "<byte name='A' address='0'/><byte name='B' address='1'/>"
                                       "<byte name='C' address='2'/>");
  TGrid grid = Rows(memory, TPamet(3, 0));
  grid[0].Hodnota = "7";
  grid[1].Hodnota = "300";
  grid[2].Hodnota = "9";
  grid.insert(grid.begin(), TGridRow{"A", "byte", "x", "1", "EEPROM"});  // other address: no match
  TPamet image;
  TValueError err;
  EXPECT_FALSE(EncodeParameters(memory, &grid, image, "EEPROM", "", nullptr, &err));
  // The row is an index into the grid as passed in, including rows that match no parameter. The
  // extra row in front moves B from 1 to 2.
  EXPECT_EQ(err.Row, 2);
  EXPECT_EQ(err.Text, "Očekávám celé číslo 0 - 255");
  EXPECT_EQ(image, (Bytes{7}));

  // A parameter without a row keeps its bytes.
  grid.erase(grid.begin() + 2);
  // With B's row gone its old byte 2 stays between the new 7 and 9. The extra row for A at address
  // 1 must not touch that byte either, since a row counts only when its address matches too.
  image = {1, 2, 3};
  EXPECT_TRUE(EncodeParameters(memory, &grid, image, "EEPROM", "", nullptr, &err));
  EXPECT_EQ(image, (Bytes{7, 2, 9}));
}

// A text ends at the first zero byte, while a char shows its full length with the zero inside. A
// number ends at the first byte that is no digit, so 1, 2, 10, 3 shows as "12".
TEST(AnyDeviceValues, DecodedTextsFollowTheStoredBytes) {
  const Bytes text = {0x41, 0x42, 0x43, 0, 0x44, 0x45, 0x46, 0x47};
  EXPECT_EQ(Shown("<text name='A' address='0' length='8'/>", text), "ABC");
  EXPECT_EQ(Shown("<char name='A' address='0' length='8'/>", text), std::string("ABC\0DEFG", 8));
  EXPECT_EQ(Shown("<byte name='A' address='0' signed='1'/>", {0}), "-128");
  // The bytes 0, 0x80 are 0x8000 = 32768 with the low byte first; less the offset of 32768 this is
  // 0. In the same way a signed byte of 0 shows as -128.
  EXPECT_EQ(Shown("<int name='A' address='0' signed='1'/>", {0, 0x80}), "0");
  EXPECT_EQ(Shown("<long name='A' address='0' signed='1'/>", {0, 0, 0, 0}), "-2147483648");
  EXPECT_EQ(Shown("<number name='A' address='0' length='4'/>", {1, 2, 10, 3}), "12");
  // 0xFD is 11111101 in binary: bit 1, counted from 0, is the only one clear.
  EXPECT_EQ(Shown("<bit name='A' address='0' b='1'/>", {0xFD}), "0");
  EXPECT_EQ(Shown("<int name='A' address='1'/>", {0, 1}), "?");  // image too short
  EXPECT_EQ(Shown("<hex name='A' address='0' length='2' BigEndian='Y'/>", {0xAB, 0x01}), "AB01");

  // Hexadecimal display of the ID: only for "ID" at address 0, length 1.
  EXPECT_EQ(Shown("<byte name='ID' address='0'/>", {10}, true), "0x0A");
  EXPECT_EQ(Shown("<byte name='ID' address='0'/>", {10}, false), "10");
  EXPECT_EQ(Shown("<int name='ID' address='0' BigEndian='1'/>", {1, 2}, true), "0x0102");
  EXPECT_EQ(Shown("<long name='ID' address='0'/>", {0xFF, 0, 0, 0x80}, true), "0x800000FF");
  EXPECT_EQ(Shown("<byte name='ID' address='1'/>", {0, 10}, true), "10");
  EXPECT_EQ(Shown("<byte name='ID' address='0' length='2'/>", {10, 11}, true), "10,11");
  // 127 less the offset of 128 is -1, and the sign goes in front of the hexadecimal digits.
  EXPECT_EQ(Shown("<byte name='ID' address='0' signed='1'/>", {127}, true), "-0x01");
  for (const char* elem :
       {"<byte name='ID' address='0'/>", "<byte name='ID' address='0' signed='1'/>",
        "<long name='ID' address='0' signed='1'/>"}) {
    // What the hexadecimal display shows has to be accepted when typed back, or an untouched ID
    // field could not be saved. A signed byte of 10, for example, is -118, shown as -0x76 and
    // stored as 10 again.
    for (const Bytes& b : {Bytes{10, 0, 0, 0}, Bytes{127, 0, 0, 0}, Bytes{255, 255, 255, 255}}) {
      TPamet image;
      // Takes only as many bytes as the parameter holds, four for a long and one for a byte,
      // because the stored image will have just that length.
      const Bytes start(b.begin(),
                        b.begin() + (std::string(elem).find("long") != std::string::npos ? 4 : 1));
      EXPECT_EQ(Typed(elem, Shown(elem, start, true), image), "") << elem;
      EXPECT_EQ(image, start) << elem;
    }
  }
}

// Decoding also writes: the ID 105 goes into the image at addresses 0 and 3, and the rows show the
// new value. Mimo at address 9 lies outside the four bytes, so it is shown as "?" and the image
// does not grow to hold it.
TEST(AnyDeviceValues, IdGoesIntoEveryDevIdParameterOfTheMemory) {
  DeviceDescription d;
  const pugi::xml_node memory = Eeprom(d,
                                       "<byte name='ID' address='0' DevID='1'/>"
                                       "<byte name='Kopie' address='3' DevID=''/>"
                                       "<byte name='Mimo' address='9' DevID=''/>");
  TPamet image = {1, 2, 3, 4};
  TGrid grid;
  DecodeParameters(memory, &grid, image, "EEPROM", "", nullptr, 105, false);
  EXPECT_EQ(image, (Bytes{105, 2, 3, 105}));
  ASSERT_EQ(grid.size(), 3u);
  EXPECT_EQ(grid[1].Hodnota, "105");
  EXPECT_EQ(grid[2].Hodnota, "?");
  EXPECT_EQ(grid[2].Adresa, "9");
  EXPECT_EQ(grid[2].Memory, "EEPROM");
  // A row is found by name, address and memory together; one that differs in the memory alone
  // gives -1.
  EXPECT_EQ(FindGridRow(grid, "Kopie", 3, "EEPROM"), 1);
  EXPECT_EQ(FindGridRow(grid, "Kopie", 3, "FLASH"), -1);
}

// Without a grid the values come from the section of the ini file, and the limits and formats that
// typed input must meet are not enforced. A project file with a bad value therefore still loads,
// and the call returns true.
TEST(AnyDeviceValues, ProjectKeysLoadWithoutChecks) {
  DeviceDescription d;
  const pugi::xml_node memory = Eeprom(d,
                                       "<byte name='A' address='0' max='5'/>"
                                       "<hex name='K' address='1' length='2' unused='AA'/>"
                                       "<int name='B' address='3' length='2'/>"
                                       "<text name='T' address='7' length='2'/>");
  EXPECT_EQ(ParameterKey("EEPROM", 12, "Popis"), "EEPROM@12:Popis");
  IniFile ini = IniFile::FromString(
      "[Zarizeni 1]\r\nEEPROM@0:A=300\r\nEEPROM@1:K=ZZ\r\nEEPROM@3:B=7,x,9\r\nEEPROM@7:T=abc\r\n");
  TPamet image;
  // B takes two values from "7,x,9": 7 and, for the x, 0; the third is dropped. T keeps the first
  // two characters of "abc". A becomes 300 - 256 = 44 in spite of its max of 5.
  EXPECT_TRUE(EncodeParameters(memory, nullptr, image, "EEPROM", "Zarizeni 1", &ini));
  // 300 keeps its low bits; "ZZ" takes the filler and the rest still loads.
  EXPECT_EQ(image, (Bytes{44, 0xAA, 0xAA, 7, 0, 0, 0, 'a', 'b'}));

  IniFile out;
  // The reverse direction: without a grid the decoded texts go into section S under the same keys,
  // so K appears with the filler it was loaded with.
  DecodeParameters(memory, nullptr, image, "EEPROM", "S", &out, 0, false);
  EXPECT_EQ(out.ReadString("S", "EEPROM@1:K", ""), "AAAA");
  EXPECT_EQ(out.ReadString("S", "EEPROM@3:B", ""), "7,0");
  // A missing key is an empty text: the filler, in every type.
  TPamet empty;
  EXPECT_TRUE(EncodeParameters(memory, nullptr, empty, "EEPROM", "none", &ini));
  // Nine bytes in all: one for A, two of filler for K, four for the two ints of B and two for T. A
  // section that does not exist thus still gives an image of full length.
  EXPECT_EQ(empty, (Bytes{0, 0xAA, 0xAA, 0, 0, 0, 0, 0, 0}));
}

// Only parameters named Popis count, so Jiny is passed over although it starts at the same address
// as the first one. The second Popis, from address 2 with the filler 67, which is 'C', is the one
// that gives the text.
TEST(AnyDeviceValues, DescriptionTextStopsAtEndMarks) {
  DeviceDescription d;
  const pugi::xml_node memory = Eeprom(d,
                                       "<text name='Popis' address='0' length='4'/>"
                                       "<text name='Jiny' address='0' length='8'/>"
                                       "<text name='Popis' address='2' length='8' unused='67'/>");
  std::string text = "old";
  ExtractDescriptionText(text, memory, {'A', 'B', 'X', 'Y', 0xFF, 'Z'}, 64);
  EXPECT_EQ(text, "XY");  // the last Popis wins, erased memory ends it
  ExtractDescriptionText(text, memory, {'A', 'B', 'X', 'C', 'Z'}, 64);
  EXPECT_EQ(text, "X");  // the filler ends it
  ExtractDescriptionText(text, memory, {'A', 'B', 'X', 'Y', 'Z'}, 4);
  EXPECT_EQ(text, "XY");  // the memory's size ends it
  // The image ends before address 2. The text must then be cleared, not left at the "XY" of the
  // previous call.
  ExtractDescriptionText(text, memory, {'A'}, 64);
  EXPECT_EQ(text, "");
}

// A blank ends the current byte, so "1 23" gives 1 and 0x23, and a digit left over at the end
// makes a byte of its own: "ff0a5" ends in 5. Any other character is skipped without ending the
// byte, which is why "1G2" is 0x12.
TEST(AnyDeviceValues, HexTextReader) {
  EXPECT_EQ(HexDigitsToBytes("1 23"), (Bytes{1, 0x23}));
  EXPECT_EQ(HexDigitsToBytes("ff0a5"), (Bytes{0xFF, 0x0A, 5}));
  EXPECT_EQ(HexDigitsToBytes("  A  b  "), (Bytes{0xA, 0xB}));
  EXPECT_EQ(HexDigitsToBytes("1G2"), (Bytes{0x12}));  // other characters skipped
  EXPECT_TRUE(HexDigitsToBytes("").empty());
  // The empty text passes as hex, so a caller that needs data has to check for emptiness
  // separately. The prefix in "0x1" is refused because x is no hex digit.
  EXPECT_TRUE(IsHexText(""));
  EXPECT_TRUE(IsHexText(" aF 09"));
  EXPECT_FALSE(IsHexText("0x1"));
  EXPECT_FALSE(IsHexText("1,2"));
}

TEST(AnyDeviceValues, DeliveredTestModuleRoundTrips) {
  DeviceDescription d;
  ASSERT_EQ(LoadDeviceDescriptionFile(testing::SourceDir() + "/data/TestModul.xml", d),
            DeviceDescription::Ok);
  const pugi::xml_node eeprom = d.Child("EEPROM");
  const TMemoryInfo info = ReadMemoryInfo(eeprom, MemoryKind::EEPROM);
  EXPECT_EQ(info.Size, 64);
  TPamet image;
  FillDefaults(eeprom, image);
  // The image ends with the last parameter, six bytes short of the memory's 64; FillDefaults does
  // not pad it to the full size.
  EXPECT_EQ(image.size(), 58u);
  TGrid grid;
  DecodeParameters(eeprom, &grid, image, "EEPROM", "", nullptr, 105, false);
  std::vector<std::string> shown;
  for (const TGridRow& r : grid) shown.push_back(r.Popis + "=" + r.Hodnota);
  // These are the defaults of the delivered file as a user sees them, except the ID, which is the
  // 105 passed to DecodeParameters. A change to that file has to be repeated here.
  EXPECT_EQ(shown, (std::vector<std::string>{"ID=105", "Popis=Testovací modul", "Režim=-1",
                                             "Časy=300,600", "Čítač=0", "Teplota=21.500",
                                             "Kód=ABCD", "Klíč=01020304", "Telefon=12300000",
                                             "Relé=1", "LED=0", "Úrovně=1,2,3", "Heslo="}));
  std::string text;
  ExtractDescriptionText(text, eeprom, image, info.Size);
  EXPECT_EQ(text, "Testovací modul");
  std::string name;
  int32_t address = 0;
  FindAccessParameter(eeprom, name, address);
  EXPECT_EQ(name, "Heslo");
  EXPECT_EQ(address, 50);

  // Encoding into zeros of the same length must rebuild the image from the shown texts alone.
  // Bytes that no parameter covers would stay 0 here, so they have to be 0 in the image as well.
  TPamet again(image.size(), 0);
  EXPECT_TRUE(EncodeParameters(eeprom, &grid, again, "EEPROM", "", nullptr));
  EXPECT_EQ(again, image);
  ASSERT_TRUE(d.Child("SERVIS"));
  EXPECT_EQ(ReadServisLayout(d.Child("SERVIS")).Controls.size(), 4u);
}

// A working folder where type 80 is described by `xml` (none when empty).
class AnyDeviceRecordTest : public ::testing::Test {
 protected:
  testing::WorkingFolder dir;
  // DeviceDescriptionXml gets only the type number, so the loaded types live outside the fixture.
  // They must be in place before a test uses type 80, or its description would be looked for under
  // another file name.
  void SetUp() override {
    dir.Write("MessageDecoder/DevTypes.xml",
              "<DevTypes><Value Value=\"80\" Name=\"Testovací modul\" "
              "ShortName=\"TestModul\"/></DevTypes>");
    ASSERT_EQ(LoadDevTypes(dir.Path().string()), "");
  }
  // The device types are shared between tests, so they are reset after each one.
  void TearDown() override { ResetHardware(); }
  // Each call replaces the previous description and takes effect with the next operation, since
  // the file is read anew every time.
  void Describe(const std::string& xml) { dir.Write("TestModul.xml", xml); }
};

// SetDefaults has to replace the whole record, not just the fields the description mentions. The
// same record is reused throughout, so anything left from an earlier description would show.
TEST_F(AnyDeviceRecordTest, DefaultsComeFromTheDescription) {
  TAnyDevice r;
  // Old contents that must disappear when there is no description.
  r.Eeprom = {1, 2};
  SetDefaults(80, r);  // no file yet
  EXPECT_EQ(r.EepromSize, 0);
  EXPECT_TRUE(r.Eeprom.empty());
  EXPECT_EQ(r.EepromWriteResult, 7);
  EXPECT_EQ(r.FlashBlockSize, 16);
  EXPECT_EQ(r.EepromBlockSize, 8);
  EXPECT_EQ(r.FlashAddressing, 16);

  Describe("<T><EEPROM size='64'><byte name='A' address='0'>5</byte></EEPROM></T>");
  SetDefaults(80, r);
  EXPECT_EQ(r.EepromSize, 64);
  // SetDefaults pads the image to the memory's size: the only parameter ends at byte 1, yet all 64
  // bytes are there.
  Bytes expected(64, 0);
  expected[0] = 5;
  EXPECT_EQ(r.Eeprom, expected);
  EXPECT_EQ(r.FlashSize, 0);
  EXPECT_TRUE(r.Flash.empty());

  // Transfer settings apply even where a memory has no usable size.
  Describe("<T><EEPROM size='x' write_result='9'><BlockSize>4</BlockSize></EEPROM>"
           "<FLASH size='32' write_result='14' addressing='32'><BlockSize>32</BlockSize>"
           "<byte name='ID' address='3' DevID='1'/></FLASH></T>");
  SetDefaults(80, r);
  EXPECT_EQ(r.EepromSize, 0);
  EXPECT_TRUE(r.Eeprom.empty());
  EXPECT_EQ(r.EepromWriteResult, 9);
  EXPECT_EQ(r.EepromBlockSize, 4);
  EXPECT_EQ(r.FlashSize, 32);
  // Padded to 32 as well, though its only parameter lies at address 3.
  EXPECT_EQ(r.Flash.size(), 32u);
  EXPECT_EQ(r.FlashWriteResult, 14);
  EXPECT_EQ(r.FlashBlockSize, 32);
  EXPECT_EQ(r.FlashAddressing, 32);
  EXPECT_EQ(r.DevIdInFlash, 1);

  // The FLASH settings of the previous description, size 32, result 14 and the ID in the FLASH,
  // must fall back to the defaults.
  Describe("<T><EEPROM size='8'>");  // not well-formed: as without a file
  SetDefaults(80, r);
  EXPECT_EQ(r.FlashSize, 0);
  EXPECT_EQ(r.DevIdInFlash, 0);
  EXPECT_EQ(r.FlashWriteResult, 7);
}

// The EEPROM's Popis comes first and the FLASH is used only when it gives an empty text. A first
// byte of 0 or of 255, as in erased memory, counts as empty even though 'e' still follows it.
TEST_F(AnyDeviceRecordTest, DescriptionTextFallsBackToTheFlash) {
  Describe("<T><EEPROM size='8'><text name='Popis' address='1' length='4'/></EEPROM>"
           "<FLASH size='8'><text name='Popis' address='0' length='4'/></FLASH></T>");
  TAnyDevice r;
  SetDefaults(80, r);
  r.Flash = {'F', 'l', 0, 0, 0, 0, 0, 0};
  r.Eeprom = {9, 'E', 'e', 0, 0, 0, 0, 0};
  EXPECT_EQ(DecodeDescription(80, r), "Ee");
  for (uint8_t empty : {uint8_t(0), uint8_t(255)}) {
    r.Eeprom[1] = empty;
    EXPECT_EQ(DecodeDescription(80, r), "Fl") << int(empty);
  }
  Describe("");
  EXPECT_EQ(DecodeDescription(80, r), "");
}

// One parameter of each type is saved to a project section and loaded into a fresh record. What no
// parameter covers, and what its text does not show, cannot survive the trip.
TEST_F(AnyDeviceRecordTest, ProjectKeysGiveTheSameBytesBack) {
  Describe("<T><EEPROM size='40' write_result='9'>"
           "<byte name='ID' address='0' DevID='1'/>"
           "<int name='I' address='1' length='2' BigEndian='1'/>"
           "<long name='L' address='5' signed='1'/>"
           "<hex name='H' address='9' length='3'/>"
           "<number name='N' address='12' length='4'/>"
           "<bit name='B' address='16' b='2'/>"
           "<text name='Popis' address='17' length='6'/>"
           "<double name='D' address='24'/>"
           "</EEPROM><FLASH size='4'><byte name='F' address='1' length='2'/></FLASH></T>");
  TAnyDevice r;
  SetDefaults(80, r);
  // The bytes follow the description: the ID, two ints, the long from 5, hex from 9, digits from
  // 12, the bit at 16 and the text from 17 to 22. Byte 23 lies in the gap before the double at 24.
  const Bytes eeprom = {33, 0x12, 0x34, 0x56, 0x78, 0xFE, 0xFF, 0xFF, 0xFF, 0xAB, 0xCD, 0xEF,
                        1,  2,    3,    4,    0x04, 'V',  'c',  'h',  0,    0,    0,    0xEE};
  std::copy(eeprom.begin(), eeprom.end(), r.Eeprom.begin());
  r.Eeprom[23] = 0xEE;  // no parameter covers it
  const float d = 21.123456f;  // a "double" is stored in four bytes
  // Copying the float's own bytes fits the description only where the machine stores the low byte
  // first, which is the default layout of a parameter without BigEndian.
  std::memcpy(&r.Eeprom[24], &d, sizeof d);
  r.Flash = {0x77, 5, 6, 0x88};
  IniFile ini;
  // The ID 42 is saved in place of the record's 33. It goes into the section only, so saving under
  // another ID does not alter the record in memory.
  SaveToProjectIni(80, ini, r, "Device3", 42);
  EXPECT_EQ(r.Eeprom[0], 33);  // the record is left as it was
  EXPECT_EQ(ini.ReadString("Device3", "EEPROM@0:ID", ""), "42");
  EXPECT_EQ(ini.ReadString("Device3", "EEPROM@17:Popis", ""), "Vch");
  EXPECT_EQ(ini.ReadString("Device3", "FLASH@1:F", ""), "5,6");
  const std::vector<std::string> keys = ini.ReadSection("Device3");
  // Eight EEPROM parameters and one of the FLASH. The section lists the EEPROM first, each memory
  // in the order of its description.
  ASSERT_EQ(keys.size(), 9u);
  EXPECT_EQ(keys.front(), "EEPROM@0:ID");
  EXPECT_EQ(keys.back(), "FLASH@1:F");

  TAnyDevice back;
  LoadFromProjectIni(80, ini, back, "Device3");
  EXPECT_EQ(back.EepromSize, 40);
  EXPECT_EQ(back.EepromWriteResult, 9);
  ASSERT_EQ(back.Eeprom.size(), 40u);
  // The expected differences from the saved record: the ID is the 42 given when saving, the
  // uncovered byte 23 is back at 0, and the double has lost what lies beyond three decimals,
  // 21.123456 becoming 21.123.
  Bytes want = r.Eeprom;
  want[0] = 42;
  want[23] = 0;
  const float rounded = 21.123f;
  std::memcpy(&want[24], &rounded, sizeof rounded);
  EXPECT_EQ(back.Eeprom, want);
  // Bytes 0 and 3 held 0x77 and 0x88 but belong to no parameter, so they load as 0.
  EXPECT_EQ(back.Flash, (Bytes{0, 5, 6, 0}));

  // A key that is no hex costs only its own parameter.
  ini.WriteString("Device3", "EEPROM@9:H", "xyz");
  // Loads into the record used before, where bytes 9 to 11 still hold the old hex data. Zeros
  // there show that the record is rebuilt from the defaults, while N at 12 and Popis at 17 load as
  // usual.
  LoadFromProjectIni(80, ini, back, "Device3");
  EXPECT_EQ(back.Eeprom[9], 0);
  EXPECT_EQ(back.Eeprom[11], 0);
  EXPECT_EQ(back.Eeprom[12], 1);
  EXPECT_EQ(back.Eeprom[17], 'V');

  // Without a description nothing is written and the record stays empty.
  Describe("");
  IniFile none;
  SaveToProjectIni(80, none, r, "Device3", 42);
  EXPECT_TRUE(none.ReadSection("Device3").empty());
  // The section still has its keys, but without a description they cannot be placed; the filled
  // record must be emptied rather than keep the previous contents.
  LoadFromProjectIni(80, ini, back, "Device3");
  EXPECT_EQ(back.EepromSize, 0);
  EXPECT_TRUE(back.Eeprom.empty());
}

}  // namespace
}  // namespace vemo
