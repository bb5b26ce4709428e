// The Gensa ZR record and images, the form's checks, the settings file and
// the project keys.
#include "devices/panels/GensaZR.h"

#include <gtest/gtest.h>

#include <vector>

#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// Adds one erased record behind the encoded flash. The decoder must take its 0xFF bytes for the
// end of the access list, or the round trip would gain an entry.
TDevMemory Image(const TGensa7Y& r) {
  TDevMemory m = EncodeGensaZR(r);
  m.Flash.resize(m.Flash.size() + kPanelCodeRecord, 0xFF);  // the erased rest
  return m;
}

TEST(GensaZRTest, EepromLayout) {
  TGensa7Y r = GensaZRDefaults("trombix");
  r.JasPodsvetleni = 99;
  r.MinVirtualniCislo = 0x1234;
  r.MaxVirtualniCislo = 0xFFFE;
  r.ZruseniVolani = 21;
  r.Priorita = 22;
  r.CisloVolaniJako = 30;
  r.Popis = "Vchod";
  const TDevMemory m = EncodeGensaZR(r);
  ASSERT_EQ(m.Eeprom.size(), 64u);
  EXPECT_EQ(m.Eeprom[0], 0);
  EXPECT_EQ(m.Eeprom[1], 30);   // Zamek
  EXPECT_EQ(m.Eeprom[5], 7);    // ZvukZamku
  EXPECT_EQ(m.Eeprom[6], 100);  // CasHesla
  EXPECT_EQ(m.Eeprom[14], 0x20);
  EXPECT_EQ(m.Eeprom[19], 99);
  EXPECT_EQ(m.Eeprom[20], 1);
  EXPECT_EQ(m.Eeprom[21], 21);
  EXPECT_EQ(m.Eeprom[22], 22);
  // The virtual numbers are stored low byte first: 0x1234 at 24 as 34 12, and 0xFFFE at 26 as FE
  // FF.
  EXPECT_EQ((std::vector<uint8_t>(m.Eeprom.begin() + 23, m.Eeprom.begin() + 28)),
            (std::vector<uint8_t>{0, 0x34, 0x12, 0xFE, 0xFF}));
  EXPECT_EQ(m.Eeprom[30], 30);
  EXPECT_EQ(m.Eeprom[31], 0);
  // The texts are 16-byte fields, the description at 32 and the password at 48. The explicit
  // lengths keep the closing zero in the compared strings, which a plain literal would drop.
  EXPECT_EQ(std::string(m.Eeprom.begin() + 32, m.Eeprom.begin() + 38), std::string("Vchod\0", 6));
  EXPECT_EQ(std::string(m.Eeprom.begin() + 48, m.Eeprom.begin() + 56), std::string("trombix\0", 8));
  // The 320 bytes are the key map of 256 entries, where key 200 holds 200 by default, and 8 action
  // rows of 8 bytes. Access records are appended behind them.
  ASSERT_EQ(m.Flash.size(), 320u);
  EXPECT_EQ(m.Flash[200], 200);

  TGensa7Y back;
  EXPECT_EQ(DecodeGensaZR(Image(r), back), "Vchod");
  EXPECT_EQ(back, r);
}

TEST(GensaZRTest, TextsJoinNonZeroBytesAndErasedPasswordIsEmpty) {
  TDevMemory m = EncodeGensaZR(GensaZRDefaults(""));
  // Wipes both texts to the erased state. The description comes back as 16 raw 0xFF characters,
  // while an erased password counts as empty.
  std::fill(m.Eeprom.begin() + 32, m.Eeprom.end(), 0xFF);
  TGensa7Y r;
  EXPECT_EQ(DecodeGensaZR(m, r), std::string(16, '\xFF'));
  EXPECT_EQ(r.HesloCfg, "");
  // A zero inside the password is skipped and does not end it, so ab, 0, cd reads as abcd. Filling
  // the field with zeros first keeps the 0xFF bytes from above out of the result.
  const uint8_t split[] = {'a', 'b', 0, 'c', 'd'};
  std::fill(m.Eeprom.begin() + 48, m.Eeprom.end(), 0);
  std::copy(std::begin(split), std::end(split), m.Eeprom.begin() + 48);
  DecodeGensaZR(m, r);
  EXPECT_EQ(r.HesloCfg, "abcd");

  // A description of 24 characters keeps 16 on the panel.
  TGensa7Y longer = GensaZRDefaults("x");
  longer.Popis = "123456789012345678901234";
  // The description must be cut to its 16 bytes, since a longer one would run into the password at
  // 48.
  EXPECT_EQ(DecodeGensaZR(EncodeGensaZR(longer), r), "1234567890123456");
}

TEST(GensaZRTest, ActionsAndAccessRecordsInFlash) {
  TGensa7Y r = GensaZRDefaults("");
  // A row's values can be wider in the record than on the panel: 0x1FF is stored as its low byte
  // 0xFF and does not survive the round trip.
  r.Akce[0] = {5, 3, 1, 2, 3, 4, 5, 0x1FF};
  r.Akce[7] = {9, 4, 0, 0, 0, 0, 0, 6};
  // Sixteen records of 16 bytes behind the first 320 make the 576 bytes checked below.
  for (int i = 0; i < 16; ++i) r.Pristupy.push_back({std::to_string(100000 + i), 2, 1, 3, 0x1AB});
  const TDevMemory m = EncodeGensaZR(r);
  ASSERT_EQ(m.Flash.size(), 576u);
  EXPECT_EQ((std::vector<uint8_t>(m.Flash.begin() + 256, m.Flash.begin() + 264)),
            (std::vector<uint8_t>{5, 3, 1, 2, 3, 4, 5, 0xFF}));
  // Within an access record the code comes first and the type stands at offset 10. Offset 13 keeps
  // just the low byte of 0x1AB, which is why the entry reads back with 0xAB.
  EXPECT_EQ(m.Flash[320 + 10], 2);
  EXPECT_EQ(m.Flash[320 + 13], 0xAB);
  TGensa7Y back;
  // No erased record follows the sixteen here, so the list must also end where the image does.
  DecodeGensaZR(m, back);
  EXPECT_EQ(back.Akce[7], (TActionRow{9, 4, 0, 0, 0, 0, 0, 6}));
  EXPECT_EQ(back.Akce[0][7], 0xFF);
  ASSERT_EQ(back.Pristupy.size(), 16u);
  EXPECT_EQ(back.Pristupy[15], (TPristupRD{"100015", 2, 1, 3, 0xAB}));

  // 320 bytes, or an erased first record: no entries.
  TDevMemory empty = EncodeGensaZR(GensaZRDefaults(""));
  DecodeGensaZR(empty, back);
  EXPECT_TRUE(back.Pristupy.empty());
  empty.Flash.resize(336, 0xFF);
  DecodeGensaZR(empty, back);
  EXPECT_TRUE(back.Pristupy.empty());
}

// The form's checks report through the global ports, so the fixture puts a recording FakeUi there
// and restores the earlier ports afterwards.
class GensaZRFieldsTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  Ports saved_;
  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, nullptr, nullptr});
  }
  void TearDown() override { SetPorts(saved_); }
};

TEST_F(GensaZRFieldsTest, ChecksWithTheirMessages) {
  struct Case {
    const char* what;
    void (*edit)(GensaZRFields&);
    const char* message;  // empty: accepted
  };
  // Rounding decides the cases on the edge: a lock time of 0.06 would round to 0.1 but is refused
  // as typed, while a password time of 25.54 rounds to 25.5 and passes, and a cancel time of 0.04
  // rounds to 0.0 and fails.
  const Case cases[] = {
      {"lock 0.1", [](GensaZRFields& f) { f.Zamek = "0.1"; }, ""},
      {"lock 0.05", [](GensaZRFields& f) { f.Zamek = "0.05"; },
       "Chybně zadaná doba otevření zámku (1-25)"},
      // Dial and lock times are checked as typed, before rounding.
      {"lock 0.06", [](GensaZRFields& f) { f.Zamek = "0.06"; },
       "Chybně zadaná doba otevření zámku (1-25)"},
      {"lock 25.04", [](GensaZRFields& f) { f.Zamek = "25.04"; },
       "Chybně zadaná doba otevření zámku (1-25)"},
      {"lock 25", [](GensaZRFields& f) { f.Zamek = "25"; }, ""},
      {"dial 0.06", [](GensaZRFields& f) { f.CasDoVolby = "0.06"; },
       "Chybně zadaný čas do volby (0.1-25)"},
      {"dial 25.04", [](GensaZRFields& f) { f.CasDoVolby = "25.04"; },
       "Chybně zadaný čas do volby (0.1-25)"},
      {"dial 0.1", [](GensaZRFields& f) { f.CasDoVolby = "0.1"; }, ""},
      {"dial 25.0", [](GensaZRFields& f) { f.CasDoVolby = "25.0"; }, ""},
      // The others after rounding.
      {"password 25.54", [](GensaZRFields& f) { f.CasHesla = "25.54"; }, ""},
      {"password 25.5", [](GensaZRFields& f) { f.CasHesla = "25.5"; }, ""},
      {"password 25.6", [](GensaZRFields& f) { f.CasHesla = "25.6"; },
       "Chybně zadaný čas hesla (0-25.5)"},
      {"cancel 0.04", [](GensaZRFields& f) { f.ZruseniVolani = "0.04"; },
       "Chybně zadaný čas zrušení volání (0.1-25.5)"},
      {"cancel 25.5", [](GensaZRFields& f) { f.ZruseniVolani = "25.5"; }, ""},
      {"proximity 15/15",
       [](GensaZRFields& f) {
         // Equal times are the edge case: the off time has to be smaller than the on time.
         f.PriblizeniOn = "15";
         f.PriblizeniOff = "15";
       },
       "Čas vypnutí přiblížení je větší nebo roven času zapnutí přiblížení"},
      {"address 21", [](GensaZRFields& f) { f.AdresaTlacitek = "21"; },
       "Chybně zadaná adresa I2C tlačítek (02h-FEh), pouze sudá čísla"},
      {"FE with 0",
       [](GensaZRFields& f) {
         // With no buttons nothing is added to the address, so even the highest one passes.
         f.AdresaTlacitek = "FE";
         f.PocetTlacitek = "0";
       },
       ""},
      {"F0 with 7",
       [](GensaZRFields& f) {
         // A button counts for two addresses and the total may reach 254: from F0, which is 240, 7
         // buttons need 14 and fit, while 8 need 16 and do not.
         f.AdresaTlacitek = "F0";
         f.PocetTlacitek = "7";
       },
       ""},
      {"F0 with 8",
       [](GensaZRFields& f) {
         f.AdresaTlacitek = "F0";
         f.PocetTlacitek = "8";
       },
       "Chybně zadaný počet tlačítek (0-128), Počet*2<254-Adresa"},
      {"group 256", [](GensaZRFields& f) { f.Skupina = "256"; },
       "Chybně zadaná doba skupina (0-255)"},
      {"virtual 65536", [](GensaZRFields& f) { f.MaxVirtual = "65536"; },
       "Chybně zadané maximální virtuální číslo (0-65535)"},
      {"brightness 129", [](GensaZRFields& f) { f.JasPodsvetleni = "129"; },
       "Chybně zadaný jas podsvětlení (1-128)"},
      {"Vemo x", [](GensaZRFields& f) { f.VemoDevice = "x"; },
       "Chybně zadané zařízení Vemo (0-255), 0 = nepoužito"},
      // The first failing field is the one reported.
      {"ringing 0 before group 256",
       [](GensaZRFields& f) {
         f.Vyzvaneni = "0";
         f.Skupina = "256";
       },
       "Chybně zadaná doba vyzvánění (1-255)"},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    GensaZRFields f = GensaZRToFields(GensaZRDefaults("pw"));
    c.edit(f);
    const TGensa7Y before = GensaZRDefaults("pw");
    // Starts equal to before, so a check that stored some fields and then failed on a later one
    // would show in the comparison.
    TGensa7Y r = before;
    const bool ok = ValidateGensaZRFields(f, r);
    if (*c.message) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.what;
      EXPECT_EQ(r, before) << c.what << ": nothing stored";
    } else {
      EXPECT_TRUE(ok) << c.what << (ui.messages.empty() ? "" : ": " + ui.Texts()[0]);
    }
  }
}

TEST_F(GensaZRFieldsTest, AcceptedFieldsAreStored) {
  GensaZRFields f = GensaZRToFields(GensaZRDefaults("pw"));
  // Times are held in tenths and shown with one decimal, and the address is shown in hexadecimal:
  // 30 becomes 3.0 and 0x20 becomes 20. On the way back, 0.1 is stored as 1.
  EXPECT_EQ(f.Zamek, "3.0");
  EXPECT_EQ(f.CasHesla, "10.0");
  EXPECT_EQ(f.AdresaTlacitek, "20");
  f.Zamek = "0.1";
  f.Vyzvaneni = "45";
  f.PresmerujJako = true;
  f.ZrusitHovor = false;
  f.PrepocitatKlavesnici = true;
  f.Popis = "Dvůr";
  f.HesloCfg = "nove";
  f.ZvukZamku = 12;
  TGensa7Y r = GensaZRDefaults("pw");
  ASSERT_TRUE(ValidateGensaZRFields(f, r));
  EXPECT_EQ(r.Zamek, 1);
  EXPECT_EQ(r.DobaVyzvaneni, 45);
  // The options are rebuilt from the check boxes, so the cleared ZrusitHovor must leave no bit
  // behind.
  EXPECT_EQ(r.Volby, kZRPresmerovaniJako | kZRPrepocitatKlavesnici);
  EXPECT_EQ(r.Popis, "Dvůr");
  EXPECT_EQ(r.HesloCfg, "nove");
  EXPECT_EQ(r.ZvukZamku, 12);
}

TEST(GensaZRSettingsTest, SavedFileReopensAndKeysAreWhereTheyBelong) {
  GensaZRFields f = GensaZRToFields(GensaZRDefaults("tajne"));
  f.CasDoVolby = "4.5";
  f.ZruseniVolani = "9.9";
  f.PresmerujJako = true;
  GensaZRTables t;
  IdentityKeyMap(t.Klavesnice);
  t.Klavesnice[7] = 70;
  t.Akce[2] = {3, 4, 0x1A, 0x2B, 0, 0, 0, 9};
  t.Pristupy = {{"123456", 2, 1, 3, 0x155}, {"0A1B2C3D4E", 1, 0, 0, 0}};
  IniFile ini = IniFile::FromString("");
  SaveGensaZRSettings(ini, f, t);
  // The accented and the plain section are two different ones: the dial time belongs under the
  // accented name, the key map under the plain one.
  EXPECT_EQ(ini.ReadString("Klávesnice", "CasDoVolby", ""), "4.5");
  EXPECT_FALSE(ini.ValueExists("Klavesnice", "CasDoVolby"));
  EXPECT_EQ(ini.ReadString("Volani", "HesloCfg", ""), "tajne");
  EXPECT_EQ(ini.ReadString("Volani", "PresmerovaniJako", ""), "1");
  // Sections count from 1, so Akce[2] is Akce3. Params holds the last six of the row's eight
  // values at two hex digits each; the leading 3 and 4 are not in it.
  EXPECT_EQ(ini.ReadString("Akce3", "Params", ""), "1A2B00000009");
  // 510 digits are 255 keys at two digits each: key 0 is not in the string, and the first pair
  // belongs to key 1.
  EXPECT_EQ(ini.ReadString("Klavesnice", "Tlacitka", "").size(), 510u);
  EXPECT_EQ(ini.ReadString("Pristupy", "Code 1", ""), "123456");

  IniFile again = IniFile::FromString(ini.ToString());
  GensaZRFields g = GensaZRToFields(GensaZRDefaults(""));
  // The cancel time is not saved, so loading must leave this 1.0 alone and cannot bring back the
  // 9.9.
  g.ZruseniVolani = "1.0";
  GensaZRTables u;
  LoadGensaZRSettings(again, g, u);
  GensaZRFields expected = f;
  expected.ZruseniVolani = "1.0";  // not in the file
  EXPECT_EQ(g, expected);
  EXPECT_EQ(u.Klavesnice, t.Klavesnice);
  EXPECT_EQ(u.Akce, t.Akce);
  // The file keeps the last value of an entry in full, 0x155, where the flash image holds just a
  // low byte.
  EXPECT_EQ(u.Pristupy, t.Pristupy);

  // Two entries saved over a file of five leave two.
  t.Pristupy.resize(1);
  t.Pristupy.push_back({"777", 2, 0, 0, 0});
  IniFile five =
      IniFile::FromString("[Pristupy]\r\nTyp 1=2\r\nTyp 2=2\r\nTyp 3=2\r\nTyp 4=2\r\nTyp 5=2\r\n");
  // Saving has to get rid of the old entries 3 to 5, or their Typ keys could be read back as part
  // of the list.
  SaveGensaZRSettings(five, f, t);
  GensaZRTables w;
  LoadGensaZRSettings(IniFile::FromString(five.ToString()), g, w);
  EXPECT_EQ(w.Pristupy.size(), 2u);
}

TEST(GensaZRSettingsTest, OpeningKeepsWhatTheFileLacks) {
  GensaZRFields f = GensaZRToFields(GensaZRDefaults(""));
  GensaZRTables t;
  IdentityKeyMap(t.Klavesnice);
  t.Pristupy.assign(5, TPristupRD{"1", 2, 0, 0, 0});
  // The dial time under the plain section name is not the form's.
  LoadGensaZRSettings(IniFile::FromString("[Klavesnice]\r\nCasDoVolby=9.9\r\nTlacitka=0A0B\r\n"
                                          "[Akce1]\r\nParams=1A2B\r\n"),
                      f, t);
  EXPECT_EQ(f.CasDoVolby, "3.0");
  EXPECT_EQ(t.Akce[0], (TActionRow{0, 0, 0x1A, 0x2B, 0, 0, 0, 0}));
  // The string is shorter than the map: 0A and 0B fill keys 1 and 2, and key 3 keeps the value it
  // had.
  EXPECT_EQ(t.Klavesnice[1], 0x0A);
  EXPECT_EQ(t.Klavesnice[2], 0x0B);
  EXPECT_EQ(t.Klavesnice[3], 3);
  EXPECT_EQ(t.Pristupy.size(), 5u) << "no Pristupy section: the list stays";

  // With the section present the list is replaced, not extended: five entries become three. Entry
  // 4 with type 0 and entry 5 without a code do not get in.
  LoadGensaZRSettings(IniFile::FromString("[Pristupy]\r\nTyp 1=1\r\nCode 1=0102030405\r\n"
                                          "Typ 2=2\r\nCode 2=1234\r\nTyp 3=6\r\nCode 3=7\r\n"
                                          "Typ 4=0\r\nTyp 5=2\r\n"),
                      f, t);
  ASSERT_EQ(t.Pristupy.size(), 3u);
  EXPECT_EQ(t.Pristupy[2], (TPristupRD{"7", 6, 0, 0, 0}));
}

// The device list, the family registry and the ports are shared by the whole process, so the tests
// reset them before and after. The family is registered in SetUp because the entries added or read
// later get their TGensa7Y record through it.
class GensaZRProjectTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  void SetUp() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SetPorts({&ui, nullptr, nullptr});
    DeviceList().DefaultPassword = "trombix";
    RegisterDeviceFamily(MakeGensaZRFamily());
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SetPorts({});
  }
  TZarizeni Loaded(const std::string& section) {
    // Type 29 selects the Gensa ZR family. Keys passed in section join Device0, as long as they
    // bring no section header of their own.
    IniFile ini =
        IniFile::FromString("[Device0]\r\nTyp=29\r\nM_Popis=Vrata\r\nID=55\r\n" + section);
    return ReadProjectEntry(ini, "Device0");
  }
};

TEST_F(GensaZRProjectTest, NewEntryAndMissingKeys) {
  AddDevice(55, kGensaZRType);
  // A new entry takes the default password set in SetUp, while one read from a file must not, as
  // the last check here shows.
  EXPECT_EQ(*Devices()[0].Record<TGensa7Y>(), GensaZRDefaults("trombix"));

  const TZarizeni e = Loaded("");
  const TGensa7Y& r = *e.Record<TGensa7Y>();
  EXPECT_EQ(r.MinVirtualniCislo, 65535);
  EXPECT_EQ(r.MinVolaniJako, 255);
  EXPECT_EQ(r.DobaVarovani, 3);
  EXPECT_EQ(r.CisloVolaniJako, 0) << "older files";
  EXPECT_TRUE(r.Pristupy.empty());
  // A missing key map is filled so that keys stand for themselves, checked at both ends of the
  // range.
  EXPECT_EQ(r.Klavesnice[0], 0);
  EXPECT_EQ(r.Klavesnice[255], 255);
  EXPECT_EQ(r.Popis, "Vrata");
  EXPECT_EQ(r.HesloCfg, "") << "the frame holds no password";
}

TEST_F(GensaZRProjectTest, ReopenedEntryKeepsItsRecord) {
  AddDevice(55, kGensaZRType);
  TZarizeni& e = Devices()[0];
  e.Popis = "Branka";
  TGensa7Y& r = *e.Record<TGensa7Y>();
  // The description is held by the entry and by its record, and reading fills the record's from
  // the entry's M_Popis key. Both need the same text here, or the final comparison would fail.
  r.Popis = "Branka";
  r.HesloCfg = "1234";
  r.CisloVolaniJako = 17;
  r.DobaVarovani = 9;
  r.Akce[1] = {2, 3, 4, 5, 6, 7, 8, 9};
  r.Klavesnice[9] = 90;
  r.Pristupy = {{"0A1B2C3D4E", 1, 0, 5, 7}, {"55", 0, 0, 0, 0}};
  IniFile ini = IniFile::FromString("");
  WriteProjectEntry(ini, "Device0", e);
  // The key has this spelling in the file; changing it would lose the value from projects already
  // saved.
  EXPECT_EQ(ini.ReadString("Device0", "DobaVarobani", ""), "9");
  // 8 rows of 8 values at two hex digits each: the project keeps whole rows, unlike Params in the
  // settings file.
  EXPECT_EQ(ini.ReadString("Device0", "Akce", "").size(), 128u);
  IniFile again = IniFile::FromString(ini.ToString());
  const TZarizeni back = ReadProjectEntry(again, "Device0");
  EXPECT_EQ(*back.Record<TGensa7Y>(), r);
}

}  // namespace
}  // namespace vemo
