// The settings file "*.gensa" of both two-wire
// panel forms and their project keys.
#include <gtest/gtest.h>

#include <vector>

#include "devices/panels/GensaBix.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

using Heslo = std::array<uint8_t, 5>;

// --- settings files

GensaBixSettings SettingsOf(int32_t typ) {
  // The fields and both tables take the defaults of the type, while the access list starts empty.
  const TGensaBix r = GensaBixDefaults(typ);
  return {GensaBixToFields(r), r.Tlacitka, r.VyzvaneniBytu, {}};
}

// The settings come in by value: keys found in the text overwrite them, absent keys leave them,
// and the caller's own copy does not change.
GensaBixSettings Load(int32_t typ, const std::string& text, GensaBixSettings s) {
  LoadGensaBixSettings(typ, IniFile::FromString(text), s);
  return s;
}

TEST(GensaBixSettingsTest, WrittenInTheFilesOrderAndReadBack) {
  GensaBixSettings s = SettingsOf(kGensaBixDiruType);
  s.Fields.CasHesla = "2.5";
  s.Fields.ZvukZamku = 12;
  s.Fields.HesloEINK = "12-45";
  s.Fields.Oznamovat = "9";
  s.Fields.PrepocitatKlavesnici = true;
  // Changing the last element checks the end of the table as well as its start.
  s.Tlacitka[255] = 0xAB;
  s.Pristupy = {{"0A1B2C3D4E", 1, 2, 3, 4}, {"1234", 2, 0, 0, 0}};
  IniFile ini;
  SaveGensaBixSettings(kGensaBixDiruType, ini, s);
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"Volani", "Vstup", "Hardware", "Klavesnice", "Pristupy"}));
  EXPECT_EQ(ini.ReadSection("Vstup"),
            (std::vector<std::string>{"Zamek", "CasHesla", "ZvukZamku", "HesloEINK", "Oznamovat"}));
  EXPECT_EQ(ini.ReadSection("Volani").back(), "VyzvaneniBytu");
  EXPECT_EQ(ini.ReadString("Vstup", "CasHesla", ""), "2.5");
  EXPECT_EQ(ini.ReadString("Pristupy", "Code 2", ""), "1234");
  const std::string buttons = ini.ReadString("Klavesnice", "Tlacitka", "");
  // 255 elements of two digits make 510. Element 0 is not written, so the text opens with elements
  // 1 and 2.
  ASSERT_EQ(buttons.size(), 510u);
  EXPECT_EQ(buttons.substr(0, 4), "0102");
  EXPECT_EQ(buttons.substr(508), "AB");

  GensaBixSettings back = SettingsOf(kGensaBixDiruType);
  // With the table cleared, its values can come only from the file. Element 0 is not in the file
  // and stays 0, which is also its default, so the whole structures still compare equal.
  back.Tlacitka.fill(0);
  LoadGensaBixSettings(kGensaBixDiruType, ini, back);
  EXPECT_EQ(back, s) << "lock sound 12 and password time 2.5 both survive";

  // A type-6 file has none of the three type-51 keys.
  IniFile six;
  SaveGensaBixSettings(kGensaBixType, six, s);
  EXPECT_FALSE(six.ValueExists("Vstup", "HesloEINK"));
  EXPECT_FALSE(six.ValueExists("Volani", "PrepocitatKlavesnici"));
  GensaBixSettings open = SettingsOf(kGensaBixDiruType);
  // This and the next value differ from the "12-45" and "9" in s, so a load that touched them
  // would show.
  open.Fields.HesloEINK = "99999";
  open.Fields.Oznamovat = "7";
  open.Fields.PrepocitatKlavesnici = true;
  LoadGensaBixSettings(kGensaBixDiruType, six, open);
  EXPECT_EQ(open.Fields.HesloEINK, "99999");
  EXPECT_EQ(open.Fields.Oznamovat, "7");
  EXPECT_TRUE(open.Fields.PrepocitatKlavesnici);
  EXPECT_EQ(open.Fields.ZvukZamku, 12);
}

TEST(GensaBixSettingsTest, TablesEndAtTheirFirstPairThatIsNotHex) {
  GensaBixSettings s = SettingsOf(kGensaBixType);
  const GensaBixSettings before = s;
  // Pairs fill a table from element 1 on. In "07080G09" the pairs 07 and 08 are taken, 0G stops
  // the reading, and the good pair 09 behind it is not used.
  s = Load(kGensaBixType, "[Klavesnice]\nTlacitka=0A0B\n[Volani]\nVyzvaneniBytu=07080G09\n", s);
  EXPECT_EQ(s.Tlacitka[1], 0x0A);
  EXPECT_EQ(s.Tlacitka[2], 0x0B);
  EXPECT_EQ(s.VyzvaneniBytu[1], 7);
  EXPECT_EQ(s.VyzvaneniBytu[2], 8);
  // Putting the four changed elements back must give the original again, which checks all the
  // other elements and fields in one comparison.
  GensaBixSettings rest = s;
  rest.Tlacitka[1] = before.Tlacitka[1];
  rest.Tlacitka[2] = before.Tlacitka[2];
  rest.VyzvaneniBytu[1] = before.VyzvaneniBytu[1];
  rest.VyzvaneniBytu[2] = before.VyzvaneniBytu[2];
  EXPECT_EQ(rest, before) << "the other elements keep their values";
  // More than 510 digits: the rest is not read.
  s = Load(kGensaBixType, "[Klavesnice]\nTlacitka=" + std::string(510, '1') + "22\n", before);
  // The 510 ones fill elements 1 to 255 with 0x11. The extra pair 22 would be number 256; it must
  // neither replace element 255 nor wrap round to element 0.
  EXPECT_EQ(s.Tlacitka[255], 0x11);
  EXPECT_EQ(s.Tlacitka[0], 0);
}

TEST(GensaBixSettingsTest, AccessEntriesReplaceTheListOnlyWhenThereAreSome) {
  GensaBixSettings s = SettingsOf(kGensaBixType);
  s.Pristupy = {{"A", 1, 0, 0, 0}, {"B", 1, 0, 0, 0}, {"C", 1, 0, 0, 0}};
  const GensaBixSettings three = s;
  // One entry in the file replaces all three, and the infos it does not name become 0.
  EXPECT_EQ(Load(kGensaBixType, "[Pristupy]\nTyp 1=2\nCode 1=4321\nInfo 1=5\n", s).Pristupy,
            (std::vector<TPristupRD>{{"4321", 2, 5, 0, 0}}));
  // The list ends at the first number without a usable type, so the -1 of entry 1 hides the good
  // entry 2. With nothing read, the old list stays.
  EXPECT_EQ(Load(kGensaBixType, "[Pristupy]\nTyp 1=-1\nCode 1=4321\nTyp 2=2\n", s).Pristupy,
            three.Pristupy);
  EXPECT_EQ(Load(kGensaBixType, "[Pristupy]\nTyp 1=x\n", s).Pristupy, three.Pristupy);

  // Two entries saved over a file with five leave two.
  IniFile ini = IniFile::FromString(
      "[Pristupy]\nTyp 1=1\nTyp 2=1\nTyp 3=1\nTyp 4=1\nTyp 5=1\nCode 5=old\n[Jine]\nA=1\n");
  s.Pristupy.resize(2);
  SaveGensaBixSettings(kGensaBixType, ini, s);
  // If the old numbered keys stayed in the file, the next load would go on past the two saved
  // entries and bring back deleted ones.
  EXPECT_FALSE(ini.ValueExists("Pristupy", "Typ 3"));
  EXPECT_FALSE(ini.ValueExists("Pristupy", "Code 5"));
  EXPECT_EQ(ini.ReadString("Jine", "A", ""), "1") << "other sections stay";
  // Loading over three entries shows that the two from the file replace the list and are not added
  // to it.
  GensaBixSettings back = three;
  LoadGensaBixSettings(kGensaBixType, ini, back);
  EXPECT_EQ(back.Pristupy, s.Pristupy);
}

TEST(GensaBixSettingsTest, OlderFilesKeepTheLockSoundUnderCasHesla) {
  GensaBixSettings s = SettingsOf(kGensaBixDiruType);
  s.Fields.ZvukZamku = 3;
  // Without a ZvukZamku key the one value goes to both fields, as the number 12 and as the text
  // "12". With both keys present each field takes its own, as the round trip with 12 and "2.5"
  // shows.
  s = Load(kGensaBixDiruType, "[Vstup]\nCasHesla=12\n", s);
  EXPECT_EQ(s.Fields.ZvukZamku, 12);
  EXPECT_EQ(s.Fields.CasHesla, "12");
  // A missing key leaves both as they were.
  const GensaBixSettings before = s;
  EXPECT_EQ(Load(kGensaBixDiruType, "[Vstup]\nZamek=1.0\n", s).Fields.CasHesla,
            before.Fields.CasHesla);
  EXPECT_EQ(Load(kGensaBixDiruType, "[Vstup]\nZamek=1.0\n", s).Fields.ZvukZamku, 12);
}

// --- project keys

TZarizeni Entry(int32_t typ) {
  // MakeRecord is not told the type, so the defaults that differ between the two types have to
  // come from the load.
  TZarizeni e;
  e.Typ = typ;
  e.ID = 54;
  e.Parametry = MakeRecord<TGensaBix>();
  return e;
}

// Returns a copy, because the entry that owns the record ends with this function.
TGensaBix LoadProject(int32_t typ, const std::string& text) {
  TZarizeni e = Entry(typ);
  LoadGensaBixProject(e, IniFile::FromString(text), "Device0");
  return *e.Record<TGensaBix>();
}

TEST(GensaBixProjectTest, SavedEntriesReopenEqual) {
  for (int32_t typ : {kGensaBixType, kGensaBixDiruType}) {
    TZarizeni e = Entry(typ);
    TGensaBix& r = *e.Record<TGensaBix>();
    r = GensaBixDefaults(typ);
    r.CasHesla = 25;
    r.ZvukZamku = 12;
    r.Oznamovat = 200;
    // 0xFF stands for an erased digit and is written as "-", so these five bytes become "12-45" in
    // the file.
    r.HesloEINK = {'1', '2', 0xFF, '4', '5'};
    // An info of 300 does not fit in a byte, so the project file has to keep more than the low
    // eight bits.
    r.Pristupy = {{"0A1B2C3D4E", 1, 2, 3, 300}, {"10203", 6, 0, 0, 0}};
    // The defaults of this element and the next are 9 and 255 % 8 = 7, so a table that was not
    // saved would be noticed.
    r.Tlacitka[9] = 0;
    r.VyzvaneniBytu[255] = 23;
    IniFile ini;
    SaveGensaBixProject(e, ini, "Device0");
    EXPECT_EQ(ini.ReadString("Device0", "HesloEINK", ""), "12-45");
    EXPECT_EQ(ini.ReadInteger("Device0", "CasHesla", 0), 25);
    EXPECT_EQ(ini.ReadInteger("Device0", "ZvukZamku", 0), 12);
    TZarizeni back = Entry(typ);
    LoadGensaBixProject(back, ini, "Device0");
    EXPECT_EQ(*back.Record<TGensaBix>(), r) << typ;
  }
}

TEST(GensaBixProjectTest, DefaultsOfMissingKeys) {
  // The section holds just an ID, so the values checked here are defaults. The type decides the
  // two volumes: 4 and 2 against 27 and 22.
  const TGensaBix six = LoadProject(kGensaBixType, "[Device0]\nID=1\n");
  const TGensaBix diru = LoadProject(kGensaBixDiruType, "[Device0]\nID=54\n");
  EXPECT_EQ(six.HlasitostReproduktoru, 4);
  EXPECT_EQ(six.HlasitostInfo, 2);
  EXPECT_EQ(diru.HlasitostReproduktoru, 27);
  EXPECT_EQ(diru.HlasitostInfo, 22);
  EXPECT_TRUE(diru.Pristupy.empty());
  EXPECT_EQ(diru.CasHesla, 10);
  EXPECT_EQ(diru.ZvukZamku, 7);
  EXPECT_EQ(diru.Zamek, 3);
  EXPECT_EQ(diru.PocetI2CTlacitek, 1);
  EXPECT_EQ(diru.DobaPodsvetleni, 10);
  EXPECT_EQ(diru.Volby, 1);
  EXPECT_EQ(diru.HesloEINK, (Heslo{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  for (size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(diru.Tlacitka[i], uint8_t(i));
    // The pattern 0 to 7 repeats through the table, so element 9 holds 1.
    EXPECT_EQ(diru.VyzvaneniBytu[i], uint8_t(i % 8));
  }
  // Project keys count from 0, not from 1 as in the settings files. The list stops at the first
  // gap: with no PristupTyp1, entry 2 is not read.
  EXPECT_EQ(LoadProject(kGensaBixType, "[Device0]\nPristupTyp0=1\nPristupTyp2=1\n").Pristupy,
            (std::vector<TPristupRD>{{"", 1, 0, 0, 0}}));
  // An older file: the lock sound under CasHesla, which the password time reads too.
  const TGensaBix old = LoadProject(kGensaBixDiruType, "[Device0]\nCasHesla=12\n");
  EXPECT_EQ(old.ZvukZamku, 12);
  EXPECT_EQ(old.CasHesla, 12);
  // Only digits stay digits; "-", other characters and missing ones are erased bytes.
  EXPECT_EQ(LoadProject(kGensaBixDiruType, "[Device0]\nHesloEINK=1-x4\n").HesloEINK,
            (Heslo{'1', 0xFF, 0xFF, '4', 0xFF}));
}

}  // namespace
}  // namespace vemo
