// The KX panel's files: the settings file's tables, the project keys and the
// configuration file for its memory card.
#include "devices/kxpanel/GensaLorvinKXFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

constexpr const char* kS = "Device0";

TGensaLorvinKX KXDefaults() {
  TGensaLorvinKX r;
  SetDefaults(r, "trombix");
  return r;
}

// Values go in field order: type, code, access, info, gate, parameter, group. Entry(3) is type 2
// with code "0A0B0C0D0E3", access 1, info 3, gate 63, parameter 0x103 and group 3. Entry(1) alone
// has the password type, so lists built from 1 upwards hold both kinds.
TPristupKX Entry(int32_t n) {
  return {n == 1 ? kKXPasswordType : 2,
          "0A0B0C0D0E" + std::to_string(n),
          1,
          n,
          60 + n,
          0x100 + n,
          n % 4};
}

// Cuts the text at each CR LF and leaves the line ends out; an empty line stays in the result as
// an empty string, so positions in the vector are line numbers from zero. Text after the last CR
// LF fails the check and is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // EXPECT lets the function go on, since ASSERT works only in functions that return void.
    // Without this break, npos + 2 would wrap round to 1 and the loop would read the text again
    // from its second character.
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// --- settings file

TEST(GensaLorvinKXSettings, ASavedShorterListLeavesNoOldEntries) {
  IniFile ini;
  KXSettingsTables t;
  // Five entries of seven keys each give the 35 keys checked after the first save.
  for (int32_t n = 1; n <= 5; ++n) t.Pristupy.push_back(Entry(n));
  SaveKXSettingsTables(ini, t);
  EXPECT_EQ(ini.ReadSection("Pristupy").size(), 35u);
  // The second save goes into the same ini object, so the keys of entries 3 to 5 are still there
  // unless saving removes them. Two entries leave 14 keys. The file puts Pristup before Kod, the
  // other way round from the record's fields.
  t.Pristupy.resize(2);
  SaveKXSettingsTables(ini, t);
  EXPECT_EQ(ini.ReadSection("Pristupy"),
            (std::vector<std::string>{"TypKodu 1", "Pristup 1", "Kod 1", "Info 1", "Brana 1",
                                      "Param 1", "Skupina 1", "TypKodu 2", "Pristup 2", "Kod 2",
                                      "Info 2", "Brana 2", "Param 2", "Skupina 2"}));
  KXSettingsTables back;
  // The list starts with a foreign entry, which shows that loading replaces the list and does not
  // append to it.
  back.Pristupy = {Entry(9)};
  // Going through ToString and FromString tests the text form too, not just the keys held in
  // memory.
  LoadKXSettingsTables(IniFile::FromString(ini.ToString()), back);
  EXPECT_EQ(back.Pristupy, t.Pristupy);
}

TEST(GensaLorvinKXSettings, OpeningReadsTheTablesAsWritten) {
  // An older file with five entries and its own button map and actions.
  const IniFile ini = IniFile::FromString(
      "[Klavesnice]\r\nTlacitka=0A0B0C\r\n"
      "[Akce2]\r\nID=4\r\nAction=3\r\nParams=01FFx\r\n"
      "[Pristupy]\r\n"
      "TypKodu 1=37\r\nPristup 1=3\r\nKod 1=123456\r\nInfo 1=1\r\nBrana 1=2\r\nParam 1=2576\r\n"
      "Skupina 1=5\r\n"
      "TypKodu 2=2\r\nKod 2=0A\r\n"
      "TypKodu 3=0\r\nKod 3=FF\r\n");
  KXSettingsTables t;
  // The map is filled with values the file does not contain, so an entry left alone can be told
  // from one that was read: entry 4 keeps 255 - 4 = 251.
  for (size_t n = 0; n < t.Tlacitka.size(); ++n) t.Tlacitka[n] = uint8_t(255 - n);
  // Nonzero values prove that a missing [Akce1] section overwrites the row with zeros and does not
  // leave it as it was.
  t.Akce[0] = {9, 9, 9, 9, 9, 9, 9, 9};
  LoadKXSettingsTables(ini, t);
  // Six digits change entries 1 to 3 only.
  EXPECT_EQ(t.Tlacitka[0], 255);
  // The first pair of digits belongs to entry 1, not 0: 0A, 0B and 0C go to entries 1, 2 and 3,
  // and entry 0 is never in the text.
  EXPECT_EQ(t.Tlacitka[1], 0x0A);
  EXPECT_EQ(t.Tlacitka[3], 0x0C);
  EXPECT_EQ(t.Tlacitka[4], 251);
  // Actions without keys read as zero; a short or bad parameter text gives 0.
  EXPECT_EQ(t.Akce[0], TActionRow{});
  // Sections count from 1, so [Akce2] fills row 1. ID and Action come first, then the six
  // parameters from pairs of hex digits: 01 gives 1, FF gives 255, and the lone x and the missing
  // rest give 0.
  EXPECT_EQ(t.Akce[1], (TActionRow{4, 3, 1, 255, 0, 0, 0, 0}));
  ASSERT_EQ(t.Pristupy.size(), 2u);  // a type 0 ends the list
  // Param is written in decimal, 2576 being 0x0A10. The code of a type 37 entry stays the text
  // that was typed.
  EXPECT_EQ(t.Pristupy[0], (TPristupKX{37, "123456", 3, 1, 2, 0x0A10, 5}));
  // Only the type and the code were written for this entry; the numbers without keys read as 0.
  EXPECT_EQ(t.Pristupy[1], (TPristupKX{2, "0A", 0, 0, 0, 0, 0}));

  // A bad pair ends the map; a file without entries leaves the list.
  KXSettingsTables u;
  u.Pristupy = {Entry(3)};
  for (size_t n = 0; n < u.Tlacitka.size(); ++n) u.Tlacitka[n] = uint8_t(n);
  LoadKXSettingsTables(IniFile::FromString("[Klavesnice]\r\nTlacitka=0102zz0404\r\n"), u);
  EXPECT_EQ(u.Tlacitka[1], 1);
  EXPECT_EQ(u.Tlacitka[2], 2);
  EXPECT_EQ(u.Tlacitka[4], 4);
  EXPECT_EQ(u.Pristupy, std::vector<TPristupKX>{Entry(3)});
}

// --- project keys

class GensaLorvinKXProject : public ::testing::Test {
 protected:
  // The default password lives in the device list, which all tests of the process share. It is set
  // after the reset, which would otherwise wipe it, and TearDown resets again so that no later
  // test sees it.
  void SetUp() override {
    ResetDeviceList();
    DeviceList().DefaultPassword = "nastaveni";
  }
  void TearDown() override { ResetDeviceList(); }
  // Puts the keys under the section that kS names and loads one record from them. The id starts at
  // -1, so a caller that passes idOut can see whether loading set it.
  TGensaLorvinKX Load(const std::string& body, int32_t* idOut = nullptr) {
    const IniFile ini = IniFile::FromString("[Device0]\r\n" + body);
    TGensaLorvinKX r;
    int32_t id = -1;
    LoadFromProjectIni(id, r, ini, kS);
    if (idOut) *idOut = id;
    return r;
  }
};

TEST_F(GensaLorvinKXProject, MissingKeysGiveANewEntrysValues) {
  int32_t id = 0;
  const TGensaLorvinKX r = Load("ID=61\r\n", &id);
  EXPECT_EQ(id, 61);
  TGensaLorvinKX expected = KXDefaults();
  expected.Kamera = 61;  // the panel's own ID
  // The password for a missing key comes from the device list and not from the one given to
  // SetDefaults, so "trombix" has to be replaced here.
  expected.HesloCfg = "nastaveni";
  EXPECT_EQ(r, expected);
  // The panel's ID stands in for Kamera only when the key is missing; a written 0 is kept. For the
  // light limit, text that is no number falls back to 20, while a negative number is accepted.
  EXPECT_EQ(Load("ID=61\r\nKamera=0\r\n").Kamera, 0);
  EXPECT_EQ(Load("ID=61\r\nMinSvetloPrisvitu=x\r\n").MinSvetloPrisvitu, 20.0);
  EXPECT_EQ(Load("ID=61\r\nMinSvetloPrisvitu=-2.5\r\n").MinSvetloPrisvitu, -2.5);
}

TEST_F(GensaLorvinKXProject, ButtonMapFromTwentyDigits) {
  // Twenty digits are ten pairs for entries 1 to 10. Unlike the settings file, where a short text
  // leaves the other entries alone, here the rest become 0.
  const TGensaLorvinKX r = Load("Tlacitka=0102030405060708090A\r\n");
  for (int n = 0; n <= 10; ++n) EXPECT_EQ(r.Tlacitka[size_t(n)], n);
  for (int n = 11; n < 256; ++n) EXPECT_EQ(r.Tlacitka[size_t(n)], 0) << n;
  // An empty value is not a map of zeros: it gives the map in which each button stands for itself.
  const TGensaLorvinKX empty = Load("Tlacitka=\r\n");
  for (int n = 0; n < 256; ++n) EXPECT_EQ(empty.Tlacitka[size_t(n)], n);
}

TEST_F(GensaLorvinKXProject, AccessListEndsAtTheFirstMissingOrNegativeType) {
  std::string twenty;
  // Project keys count from 0 and carry the number in the middle, as in Pristup0TypKodu. The codes
  // run from 00 to 09 twice, so entry 19 has code 09.
  for (int i = 0; i < 20; ++i)
    twenty += "Pristup" + std::to_string(i) + "TypKodu=2\r\nPristup" + std::to_string(i) + "Kod=0" +
              std::to_string(i % 10) + "\r\n";
  const TGensaLorvinKX r = Load(twenty);
  ASSERT_EQ(r.Pristupy.size(), 20u);
  EXPECT_EQ(r.Pristupy[19].Kod, "09");
  struct Case {
    const char* body;
    // A type 0 is an entry here, though it ends the list in the settings file. Reading stops at
    // the first type that is negative, missing or empty, and entries after such a gap are not
    // looked for.
    size_t count;
  } cases[] = {
      {"Pristup0TypKodu=0\r\n", 1},
      {"Pristup0TypKodu=-1\r\nPristup1TypKodu=2\r\n", 0},
      {"Pristup1TypKodu=2\r\n", 0},
      {"Pristup0TypKodu=2\r\nPristup1TypKodu=\r\nPristup2TypKodu=2\r\n", 1},
  };
  for (const Case& c : cases) {
    const TGensaLorvinKX k = Load(c.body);
    EXPECT_EQ(k.Pristupy.size(), c.count) << c.body;
  }
  const TGensaLorvinKX zero = Load("Pristup0TypKodu=0\r\nPristup0Skupina=4\r\n");
  ASSERT_EQ(zero.Pristupy.size(), 1u);
  EXPECT_EQ(zero.Pristupy[0], (TPristupKX{0, "", 0, 0, 0, 0, 4}));
}

TEST_F(GensaLorvinKXProject, KeysInTheTablesOrder) {
  TGensaLorvinKX r = KXDefaults();
  r.Pristupy = {Entry(1)};
  IniFile ini;
  SaveToProjectIni(60, r, ini, kS);
  const std::vector<std::string> keys = ini.ReadSection(kS);
  // The sum follows the order of the keys: the ID, 48 whole numbers, the light limit, four more
  // numbers, three texts, four gates of five keys, the two maps, and seven keys for the one access
  // entry. That makes 86.
  ASSERT_EQ(keys.size(), 1u + 48 + 1 + 4 + 3 + 20 + 2 + 7);
  EXPECT_EQ(keys[0], "ID");
  EXPECT_EQ(keys[1], "Jazyk");
  EXPECT_EQ(keys[48], "HlasitostMelodie");
  // The tail starts after the ID and the 48 numbers, at 1 + 48 = 49. The keys of a gate are in
  // another order here than in the configuration file, where Prikaz comes before Parametr.
  const std::vector<std::string> tail(keys.begin() + 49, keys.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"MinSvetloPrisvitu",
                                            "OpenAkce",
                                            "HlasitostMelodieLinky",
                                            "BitConfig1",
                                            "BitConfig2",
                                            "HesloCfg",
                                            "Popis",
                                            "TextHavarie",
                                            "DefinovanaBrana0ID",
                                            "DefinovanaBrana0Parametr",
                                            "DefinovanaBrana0Prikaz",
                                            "DefinovanaBrana0Sepnout",
                                            "DefinovanaBrana0Tlacitko",
                                            "DefinovanaBrana1ID",
                                            "DefinovanaBrana1Parametr",
                                            "DefinovanaBrana1Prikaz",
                                            "DefinovanaBrana1Sepnout",
                                            "DefinovanaBrana1Tlacitko",
                                            "DefinovanaBrana2ID",
                                            "DefinovanaBrana2Parametr",
                                            "DefinovanaBrana2Prikaz",
                                            "DefinovanaBrana2Sepnout",
                                            "DefinovanaBrana2Tlacitko",
                                            "DefinovanaBrana3ID",
                                            "DefinovanaBrana3Parametr",
                                            "DefinovanaBrana3Prikaz",
                                            "DefinovanaBrana3Sepnout",
                                            "DefinovanaBrana3Tlacitko",
                                            "Akce",
                                            "Tlacitka",
                                            "Pristup0TypKodu",
                                            "Pristup0Kod",
                                            "Pristup0Info",
                                            "Pristup0Brana",
                                            "Pristup0Param",
                                            "Pristup0Skupina",
                                            "Pristup0TypPristupu"}));
  // Two hex digits per button for entries 1 to 255 make 510; entry 0 is not stored. The actions
  // are eight rows of eight values, 8 * 8 * 2 = 128 digits.
  EXPECT_EQ(ini.ReadString(kS, "Tlacitka", "").size(), 510u);
  EXPECT_EQ(ini.ReadString(kS, "Akce", "").size(), 128u);
}

// Random records come back whole from a saved and reopened project.
TEST_F(GensaLorvinKXProject, EveryFieldComesBack) {
  // The fixed seed gives the same records on each run with the same library, so a failing round
  // can be repeated.
  std::mt19937 rng(6502);
  // Both bounds are included, so any(0, 1) gives either value and any(1, 254) can give 254.
  const auto any = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  // Makes a text of 0 to max bytes. The characters include those with a meaning in ini files, such
  // as the equals sign, semicolon, hash, quote and brackets, and blanks that may land at either
  // end, where a careless reader would trim them.
  const auto text = [&](size_t max) {
    static const std::string kChars = "abcXYZ019 =;#\"[]čřž";
    std::string s;
    for (size_t n = size_t(any(0, int32_t(max))); n > 0; --n) s += kChars[size_t(any(0, 19))];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    TGensaLorvinKX r;
    const int32_t id = any(1, 254);
    for (const KXImageField& f : kKXImageFields) r.*f.field = any(INT32_MIN, INT32_MAX);
    // Dividing by seven gives fractions that do not end, and the value is rounded to float before
    // it is stored as double. The comparison below is exact, so the written text has to carry all
    // of that precision.
    r.MinSvetloPrisvitu = double(float(any(-100000, 100000)) / 7.0f);
    r.HesloCfg = text(16);
    r.Popis = text(32);
    r.TextHavarie = text(24);
    // The third value runs from -5 to 300, past a byte on both sides, so a gate's numbers cannot
    // be cut to one byte on the way.
    for (TDefinovanaBrana& g : r.DefinovanaBrana)
      g = {any(0, 255), any(0, 255), any(-5, 300), any(0, 255), any(0, 1)};
    // Action values stay within 0 to 255 because the project text has just two hex digits for
    // each.
    for (TActionRow& a : r.Akce)
      for (int32_t& v : a) v = any(0, 255);
    // Starts at 1 because the saved text has no digits for entry 0; a random value there could not
    // come back.
    for (size_t n = 1; n < r.Tlacitka.size(); ++n) r.Tlacitka[n] = uint8_t(any(0, 255));
    // Types start at 0 since a negative one would end the list when it is read. Zero does not end
    // it in a project, and i can be 0 as well, which covers the empty list.
    for (int32_t i = any(0, 20); i > 0; --i)
      r.Pristupy.push_back({any(0, 255), text(12), any(0, 6), any(0, 255), any(0, 255),
                            any(0, 0xFFFF), any(0, 255)});
    IniFile ini;
    SaveToProjectIni(id, r, ini, kS);
    TGensaLorvinKX back;
    int32_t backId = 0;
    LoadFromProjectIni(backId, back, IniFile::FromString(ini.ToString()), kS);
    ASSERT_EQ(backId, id);
    ASSERT_EQ(back, r) << "round " << round << "\n" << ini.ToString();
  }
}

// --- the configuration file

TEST(GensaLorvinKXCfg, ANewEntryExportsItsDefaultsInOrder) {
  // Without a date the text has no clock lines. The count is 1 ID, 48 numbers, 3 single values, 20
  // options, 3 texts, 20 gate lines, 8 actions and 255 buttons, 358 in all. The fixed positions
  // below depend on these group sizes.
  const std::vector<std::string> lines = Lines(GensardCfgText(KXDefaults(), 60, std::nullopt));
  ASSERT_EQ(lines.size(), 358u);
  EXPECT_EQ(lines[0], "DevID=60");
  EXPECT_EQ(lines[1], "Jazyk=0");
  // Kamera is exported as the record has it: 33 from the defaults, although the panel's ID is 60.
  // The ID takes its place only when a project lacks the key.
  EXPECT_EQ(lines[9], "Kamera=33");
  EXPECT_EQ(lines[48], "HlasitostMelodie=60");
  EXPECT_EQ(lines[49], "HlasitostMelodieLinky=180");
  // The number is written in exponent form with a leading blank and three exponent digits, so 20
  // becomes 2.0 times ten to the power +001.
  EXPECT_EQ(lines[50], "MinSvetloPrisvitu= 2.0000000000000000E+001");
  EXPECT_EQ(lines[51], "OpenAkce=0");
  const std::vector<std::string> options(lines.begin() + 52, lines.begin() + 72);
  EXPECT_EQ(options, (std::vector<std::string>{"VypinatKameru=0",
                                               "VypinatPrisvit=0",
                                               "PresmerujCallAs=0",
                                               "PrepocitatKlavesnici=0",
                                               "PristupDeaktivujeAlarm=0",
                                               "I2CCipJeGlobalni=0",
                                               "RealneVyzvaneni=0",
                                               "CX2070xAEC=1",
                                               "BlizkeAEC=1",
                                               "VzdaleneAEC=1",
                                               "EkvalizerMikrofonu=0",
                                               "EkvalizerReproduktoru=0",
                                               "PouzitPristupSD=1",
                                               "PovolitKonfiguraciSD=1",
                                               "UkladaniPristupu=1",
                                               "UkladatCisloKarty=0",
                                               "UkladatIDKarty=1",
                                               "UkladatJmenoKarty=1",
                                               "ZmenaOteviraniCipy=0",
                                               "SetreniEnergie=1"}));
  EXPECT_EQ(lines[72], "HesloCfg=trombix");
  EXPECT_EQ(lines[73], "Popis=Gensa Lorvin KX");
  EXPECT_EQ(lines[74], "TextHavarie=Havárie");
  // Gates count from 1 in this file, but from 0 in the project keys. Each takes five lines from 75
  // on, so the fourth line of gate 4 is 75 + 3 * 5 + 3 = 93.
  EXPECT_EQ(lines[75], "DefinovanaBrana1.ID=0");
  EXPECT_EQ(lines[76], "DefinovanaBrana1.Prikaz=0");
  EXPECT_EQ(lines[77], "DefinovanaBrana1.Parametr=0");
  EXPECT_EQ(lines[78], "DefinovanaBrana1.Tlacitko=0");
  EXPECT_EQ(lines[79], "DefinovanaBrana1.Sepnout=0");
  EXPECT_EQ(lines[93], "DefinovanaBrana4.Tlacitko=3");
  EXPECT_EQ(lines[95], "Akce0=0000000000000000");
  EXPECT_EQ(lines[102], "Akce7=0000000000000000");
  EXPECT_EQ(lines[103], "Tlacitko1=1");
  EXPECT_EQ(lines.back(), "Tlacitko255=255");
}

TEST(GensaLorvinKXCfg, ValuesAccessEntriesAndClock) {
  TGensaLorvinKX r = KXDefaults();
  r.Akce[0] = {1, 3, 0, 0, 0, 0, 0, 16};
  // A line break inside a text would start a new line in the file, and this one would pass for a
  // second HesloCfg. A CR LF pair turns into one blank, and so does a single CR or LF.
  r.Popis = "A\r\nHesloCfg=x";
  r.TextHavarie = "a\nb\rc";
  // The parameter is split into bytes: the low one of 0x0A10 is ParamBrany 16, the high one
  // ParamKarty 10. A password is written as the hex codes of its characters, so "5" becomes 35,
  // while the other code is copied unchanged.
  r.Pristupy = {{2, "0A0B0C0D", 1, 7, 20, 0x0A10, 3}, {kKXPasswordType, "5", 3, 0, 0, 0, 0}};
  const std::vector<std::string> lines =
      Lines(GensardCfgText(r, 61, PanelDateTime{2026, 12, 17, 5, 7, 30}));
  // Two access entries of eight lines each follow the buttons, and the six clock lines come last.
  ASSERT_EQ(lines.size(), 358u + 16 + 6);
  EXPECT_EQ(lines[73], "Popis=A HesloCfg=x");
  EXPECT_EQ(lines[74], "TextHavarie=a b c");
  EXPECT_EQ(lines[95], "Akce0=0103000000000010");
  const std::vector<std::string> access(lines.begin() + 358, lines.begin() + 374);
  EXPECT_EQ(access,
            (std::vector<std::string>{
                "Pristup0.Typ=2", "Pristup0.Kod=0A0B0C0D", "Pristup0.Pristup=1", "Pristup0.Info=7",
                "Pristup0.IDBrany=20", "Pristup0.ParamBrany=16", "Pristup0.ParamKarty=10",
                "Pristup0.Skupina=3", "Pristup1.Typ=37", "Pristup1.Kod=35", "Pristup1.Pristup=3",
                "Pristup1.Info=0", "Pristup1.IDBrany=0", "Pristup1.ParamBrany=0",
                "Pristup1.ParamKarty=0", "Pristup1.Skupina=0"}));
  // The clock is written without leading zeros. The 30 passed in as the last value does not
  // appear: Sekunda is 0.
  const std::vector<std::string> clock(lines.end() - 6, lines.end());
  EXPECT_EQ(clock, (std::vector<std::string>{"Rok=2026", "Mesic=12", "Den=17", "Hodina=5",
                                             "Minuta=7", "Sekunda=0"}));
}

}  // namespace
}  // namespace vemo
