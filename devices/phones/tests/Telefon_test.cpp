// The phone record's defaults and project keys, the type-9 image, the checks
// of the phone form's Změnit, its settings file and the tune grid texts.
#include "devices/phones/Telefon.h"

#include <gtest/gtest.h>

#include <string>

#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/phones/PhoneFormCommands.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

using testing::FakeProgress;
using testing::FakeUi;

// The ports and the device list are global, so the fixture sets them up and clears them around
// each test. Entry 0 is a phone with ID 12 and entry 1 a type-31 device with ID 20; a phone that a
// test adds itself therefore gets index 2.
class TelefonTest : public ::testing::Test {
 protected:
  FakeUi ui;
  FakeProgress progress;
  sim::VirtualClock clock;

  void SetUp() override {
    SetPorts({&ui, &progress, &clock});
    ResetDeviceList();
    // This must be set before the entries are added, because TelefonDefaults copies the default
    // password into HesloCfg. The project loader falls back on it too when the key is missing.
    DeviceList().DefaultPassword = "tovarni";
    AddEntry(kTelefonType, 12);
    AddEntry(31, 20);  // a power supply: its ID counts too
  }
  // The ports point at members of this fixture, so they are taken back before those members are
  // destroyed.
  void TearDown() override {
    ResetDeviceList();
    SetPorts({});
  }
  // Gives entries of other types a TTelefon as well, so Rec works on any index the tests use. IDs
  // are not checked here for duplicates.
  void AddEntry(int32_t typ, int32_t id) {
    TZarizeni e;
    e.Typ = typ;
    e.ID = id;
    e.Parametry = MakeRecord(TelefonDefaults(typ));
    Devices().push_back(std::move(e));
  }
  // The index must name an existing entry that holds a phone record; neither is checked.
  static TTelefon& Rec(size_t i) { return *Devices()[i].Record<TTelefon>(); }

  // Saves entry 0's keys and loads them into a fresh entry.
  TTelefon SaveAndLoad(const std::string& extra = "") {
    // The keys pass through the ini text rather than staying in one IniFile object, so a round
    // trip also covers how values are written and parsed. The extra text lands at the end, in the
    // section written last unless it opens its own.
    IniFile ini;
    SaveTelefonProject(Devices()[0], ini, "Device0");
    return Load(ini.ToString() + extra, "Device0");
  }
  // Starts from an empty record, not from TelefonDefaults, so what comes back was set by the
  // loader: either read from the text or its own default for a missing key.
  static TTelefon Load(const std::string& text, const std::string& section) {
    const IniFile ini = IniFile::FromString(text);
    TZarizeni e;
    e.Typ = kTelefonType;
    e.Parametry = MakeRecord<TTelefon>();
    LoadTelefonProject(e, ini, section);
    return *e.Record<TTelefon>();
  }
};

TEST_F(TelefonTest, NewPhonesTakeTheDefaultsWithRandomDigits) {
  const TTelefon r = TelefonDefaults(kTelefonType);
  EXPECT_EQ(r.Popis, "Telefon");
  EXPECT_EQ(r.TL, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 255, 250, 250}));
  EXPECT_EQ(r.HesloCfg, "tovarni");
  EXPECT_EQ(r.CasDoVolby, 20);
  EXPECT_EQ(r.Presmerovani, 255);
  // A tune is a row of byte pairs, a divider and then a length in hundredths. Byte 0 is thus the
  // first note's divider and byte 7 the fourth note's length, 0.50.
  EXPECT_EQ(r.MelodieDveri[0], 200);
  EXPECT_EQ(r.MelodieDveri[7], 50);
  EXPECT_EQ(r.MelodieTelefonu[14], 0);
  // Password digits are stored as the numbers 0 to 9, while the alarm code below is stored as
  // characters, '0' to '5'.
  for (uint8_t d : r.Heslo) EXPECT_LE(d, 9);
  for (uint8_t c : r.KodAlarmu) {
    EXPECT_GE(c, '0');
    EXPECT_LE(c, '5');
  }
  EXPECT_EQ(TelefonDefaults(kBastraLorvinType).Popis, "Bastra Lorvin");
  EXPECT_EQ(TelefonDefaults(kCorselLorvinType).Popis, "Corsel Lorvin");
  // Over many draws every digit shows up.
  std::array<int, 10> seen{};
  // 200 records of 6 digits give 1200 draws, about 120 for each digit if they are even, so a digit
  // missing by chance is out of the question in practice. The loop's reference to Heslo keeps the
  // temporary record alive while it runs.
  for (int i = 0; i < 200; ++i)
    for (uint8_t d : TelefonDefaults(kTelefonType).Heslo) ++seen[d];
  for (int n : seen) EXPECT_GT(n, 0);
}

// Each password byte becomes two characters in the key: 255, which stands for a non-digit, is
// written as "--", and the others as a two-digit number. Six bytes give twelve characters, so
// positions survive even with a gap in the middle.
TEST_F(TelefonTest, PasswordWithANonDigitSavesMinusesAndLoadsBack) {
  Rec(0).Heslo = {1, 2, 255, 4, 5, 6};
  IniFile ini;
  SaveTelefonProject(Devices()[0], ini, "Device0");
  EXPECT_EQ(ini.ReadString("Device0", "Heslo", ""), "0102--040506");
  EXPECT_EQ(SaveAndLoad().Heslo, (std::array<uint8_t, 6>{1, 2, 255, 4, 5, 6}));
  // Comparing the whole record catches a field that is saved under one key and loaded from
  // another, not just the password.
  EXPECT_EQ(SaveAndLoad(), Rec(0));
}

// Both phones are saved into one ini. If the numbers went to a section common to both, the second
// save would overwrite the first and both loads would give 200, 30 and 40.
TEST_F(TelefonTest, TwoPhonesKeepTheirOwnVirtualNumbers) {
  AddEntry(kTelefonType, 13);
  Rec(0).VirtualniCislo = 100;
  Rec(0).MinVirtualniCislo = 10;
  Rec(0).MaxVirtualniCislo = 20;
  Rec(2).VirtualniCislo = 200;
  Rec(2).MinVirtualniCislo = 30;
  Rec(2).MaxVirtualniCislo = 40;
  IniFile ini;
  SaveTelefonProject(Devices()[0], ini, "Device0");
  SaveTelefonProject(Devices()[2], ini, "Device2");
  const std::string text = ini.ToString();
  const TTelefon a = Load(text, "Device0"), b = Load(text, "Device2");
  EXPECT_EQ(std::make_tuple(a.VirtualniCislo, a.MinVirtualniCislo, a.MaxVirtualniCislo),
            std::make_tuple(100, 10, 20));
  EXPECT_EQ(std::make_tuple(b.VirtualniCislo, b.MinVirtualniCislo, b.MaxVirtualniCislo),
            std::make_tuple(200, 30, 40));
}

// The loader's defaults are not those of a new phone: TL ends in 6, 7, 8 here but in 255, 250, 250
// there. The default minimum of 999 also lies above the default maximum of 998, so code that uses
// a loaded pair can't count on their order.
TEST_F(TelefonTest, MissingKeysLoadTheirDefaults) {
  const TTelefon r = Load("[Device0]\nTyp=9\n", "Device0");
  EXPECT_EQ(r.MinVirtualniCislo, 999);
  EXPECT_EQ(r.MaxVirtualniCislo, 998);
  EXPECT_EQ(r.PocetPresmerovani, 5);
  EXPECT_EQ(r.DobaVyzvaneni, 20);
  EXPECT_EQ(r.HlasitostHovoru, 30);
  // A missing password loads as six non-digits, the same value a "--" pair gives, and not as
  // zeros, which would be a valid 000000.
  EXPECT_EQ(r.Heslo, (std::array<uint8_t, 6>{255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(r.TL, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(r.MelodieDveri, TuneBytes{});
  EXPECT_EQ(r.HesloCfg, "tovarni");
  EXPECT_EQ(r.MaxTeplota, 60);
  // An unreadable integer counts as missing.
  EXPECT_EQ(Load("[D]\nPocetPresmerovani=x\n", "D").PocetPresmerovani, 5);
}

// The virtual numbers are looked up in steps: the entry's own section, then the shared [Telefon]
// section, and only then the fixed default. MaxVirtualniCislo stands in both sections, as 50 and
// as 9, to show which one is preferred.
TEST_F(TelefonTest, OldFilesGiveTheVirtualNumbersOfTheSharedSection) {
  const std::string text =
      "[Telefon]\nVirtualniCislo=7\nMinVirtualniCislo=1\nMaxVirtualniCislo=9\n"
      "[Device0]\nTyp=9\nMaxVirtualniCislo=50\n";
  const TTelefon r = Load(text, "Device0");
  EXPECT_EQ(r.VirtualniCislo, 7);
  EXPECT_EQ(r.MinVirtualniCislo, 1);
  EXPECT_EQ(r.MaxVirtualniCislo, 50);  // the entry's own key wins
}

TEST_F(TelefonTest, ShortTunesAndBadAlarmPairsLoadZeros) {
  const TTelefon r = Load("[D]\nMelodieDveri=0102030405\nKodAlarmu=3AZZ\nHeslo=0102\n", "D");
  // The braces zero the whole tune first, so the comparison also checks that the 27 bytes after
  // the five given ones are 0.
  TuneBytes tune{};
  tune[0] = 1, tune[1] = 2, tune[2] = 3, tune[3] = 4, tune[4] = 5;
  EXPECT_EQ(r.MelodieDveri, tune);
  // "3A" is hexadecimal, 58. "ZZ" is no number and gives 0, and so do the two pairs the text
  // lacks.
  EXPECT_EQ(r.KodAlarmu, (std::array<uint8_t, 4>{58, 0, 0, 0}));
  // The password differs from the tune and the alarm code: its missing pairs become 255, because 0
  // would be a real digit.
  EXPECT_EQ(r.Heslo, (std::array<uint8_t, 6>{1, 2, 255, 255, 255, 255}));
}

TEST_F(TelefonTest, ImageFollowsTheTableAndDecodesBack) {
  TTelefon r = TelefonDefaults(kTelefonType);
  // 0x1C8 is 456. The multi-byte values have unlike halves, so a swapped byte order would show:
  // the image holds the low byte 0xC8 at 155 and the high byte 0x01 at 156.
  r.CisloVsem = 0x1C8;
  r.VirtualniCislo = 0x1234;
  r.MinVirtualniCislo = 0xFFFF;
  r.MaxVirtualniCislo = 2;
  r.Config = 0x1F;
  r.Heslo = {1, 2, 3, 4, 5, 6};
  // This is the last byte of the last tune. The tunes take 32 bytes each from 16 on, so it must
  // land at 112 + 31 = 143; a tune of the wrong size would move it.
  r.MelodieID[31] = 0xEE;
  // The ID is passed in separately because it belongs to the list entry and not to the record; it
  // becomes byte 0.
  const TelefonImage img = EncodeTelefon(r, 15);
  EXPECT_EQ(img[0], 15);
  EXPECT_EQ(img[1], 50);
  EXPECT_EQ(img[2], 30);
  EXPECT_EQ(img[3], 255);
  EXPECT_EQ(img[6], 0x1F);
  EXPECT_EQ(img[8], 1);
  EXPECT_EQ(img[13], 6);
  EXPECT_EQ(img[16], 150);  // the phone-call tune comes first
  // The second tune starts at 16 + 32 = 48, and 200 is the first divider of the door tune.
  EXPECT_EQ(img[48], 200);
  EXPECT_EQ(img[143], 0xEE);
  EXPECT_EQ(img[149], 255);
  EXPECT_EQ(img[153], 20);
  EXPECT_EQ(img[155], 0xC8);
  EXPECT_EQ(img[156], 0x01);
  EXPECT_EQ(img[184], 0x34);
  EXPECT_EQ(img[185], 0x12);
  EXPECT_EQ(img[186], 0xFF);
  // The maximum is 2, so its high byte must be written as an explicit 0 behind the low byte at
  // 188.
  EXPECT_EQ(img[189], 0);
  // These bytes belong to no field and must still be 0, so that equal records give equal images.
  for (size_t i : {7, 14, 15, 160, 183, 190, 199}) EXPECT_EQ(img[i], 0) << i;
  // Decoding fills the image's fields and leaves the others.
  TTelefon back;
  // The image has no place for these two, so they are filled beforehand to prove that decoding
  // does not reset them.
  back.Priorita = 77;
  back.Popis = "Byt 3";
  DecodeTelefon(img.data(), back);
  EXPECT_EQ(back.Priorita, 77);
  EXPECT_EQ(back.Popis, "Byt 3");
  EXPECT_EQ(back.CisloVsem, 0x1C8);
  // Two 0xFF bytes decode to 65535. Reading them as a signed 16-bit number would give -1.
  EXPECT_EQ(back.MinVirtualniCislo, 0xFFFF);
  EXPECT_EQ(back.MelodieID, r.MelodieID);
  EXPECT_EQ(back.TL, r.TL);
}

// Each test starts from form texts that pass all the checks and changes only what it is about.
// ValidateTelefonFields writes its result into the record and ID handed to it, so the list entry
// stays as it was.
class TelefonZmenitTest : public TelefonTest {
 protected:
  TelefonFields f;
  void SetUp() override {
    TelefonTest::SetUp();
    f = TelefonToFields(Rec(0), 12);
    // The entry's own password is random; a fixed one of six digits keeps the tests repeatable and
    // raises no question.
    f.Heslo = "123456";
  }
  // The 0 is the index of the entry being edited. It lets the ID check skip that entry, whose own
  // number would otherwise clash with itself.
  bool Validate(TTelefon& r, int32_t& id) { return ValidateTelefonFields(f, 0, r, id); }
  // The message a refused field shows; empty when accepted.
  std::string Refusal() {
    TTelefon r = Rec(0);
    int32_t id = 0;
    // Old messages have to go, or a refusal without a message would return the text of an earlier
    // one.
    ui.messages.clear();
    const bool ok = Validate(r, id);
    if (ok) return "";
    // A refusal that says nothing gets a text of its own, since an empty string means accepted.
    return ui.messages.empty() ? "(no message)" : ui.messages.back().text;
  }
};

TEST_F(TelefonZmenitTest, TimeToDialIsTenthsWithHalvesToEven) {
  // The text is turned into tenths: 0.25 is 2.5 tenths and goes to the even 2, while 0.35 is 3.5
  // tenths and goes to the even 4. 0.1 and 25 are the ends of the range.
  const struct {
    const char* text;
    int32_t stored;
  } ok[] = {{"0.25", 2}, {"0.35", 4}, {"25", 250}, {"0.1", 1}, {"2.0", 20}};
  for (const auto& c : ok) {
    f.CasDoVolby = c.text;
    TTelefon r = Rec(0);
    int32_t id = 0;
    ASSERT_TRUE(Validate(r, id)) << c.text;
    EXPECT_EQ(r.CasDoVolby, c.stored) << c.text;
  }
  // 0.05 is refused by the range and not rounded into it, and a decimal comma is not taken for a
  // point.
  for (const char* bad : {"0,5", "0.05", "25.1", "", "x"}) {
    f.CasDoVolby = bad;
    EXPECT_EQ(Refusal(), "Chybně zadaný čas do volby (0.1-25)") << bad;
  }
}

TEST_F(TelefonZmenitTest, ButtonsTakeNumbersVAndZ) {
  // Only the capital letters count, and an empty text is refused rather than read as 0.
  for (const char* bad : {"v", "300", "-1", "z", ""}) {
    f.TLNum[2] = bad;
    EXPECT_EQ(Refusal(), "Neplatné číslo tlačítka (0-255,V,Z)") << bad;
  }
  // "V" and "0" both store 0, and "Z" and "255" both store 255, so the record can't tell which was
  // typed. That is why the typed "0" of the second button comes back as "V" below.
  f.TLNum = {"V", "0", "Z", "255", "17", "1"};
  TTelefon r = Rec(0);
  int32_t id = 0;
  ASSERT_TRUE(Validate(r, id));
  EXPECT_EQ(r.TL[0], 0);
  EXPECT_EQ(r.TL[1], 0);
  EXPECT_EQ(r.TL[2], 255);
  EXPECT_EQ(r.TL[4], 17);
  EXPECT_EQ(TelefonToFields(r, 12).TLNum[1], "V");
}

TEST_F(TelefonZmenitTest, FieldsAreCheckedInTheFormsOrder) {
  // A pointer to member lets a row name the text it spoils, and the values mostly sit just past a
  // limit, such as 256 or 65536. ID 20 is in range but taken by the type-31 entry: IDs must differ
  // across device types.
  const struct {
    std::string TelefonFields::*field;
    const char* value;
    const char* message;
  } cases[] = {
      {&TelefonFields::ID, "255", "Chybně zadané ID (1-254)"},
      {&TelefonFields::ID, "0", "Chybně zadané ID (1-254)"},
      {&TelefonFields::Presmerovani, "256", "Chybně zadané přesměrování (0-255)"},
      {&TelefonFields::Zakmit, "0", "Chybně zadaný čas zákmitů (1-255)"},
      {&TelefonFields::Hovor, "0", "Chybně zadaná maximální délka hovoru (1-255)"},
      {&TelefonFields::Varovani, "", "Chybně zadaná doba varování (1-255)"},
      {&TelefonFields::Vyzvaneni, "256", "Chybně zadaná doba vyzvánění (1-255)"},
      {&TelefonFields::Heslo, "12345", "Heslo musí mít přesně 6 znaků"},
      {&TelefonFields::ID, "20", "Zařízení s tímto číslem již existuje"},
      {&TelefonFields::IDMelodie, "256", "Chybně zadané číslo ID Melodie (0-255)"},
      {&TelefonFields::CisloVsem, "1000", "Chybně zadané číslo pro volání všem (0-999)"},
      {&TelefonFields::PevneGensa, "-1", "Chybně zadané přidělené gensa (0-255)"},
      {&TelefonFields::Group, "256", "Chybně zadaná skupina (0-255)"},
      {&TelefonFields::NextCall, "256", "Chybně zadané současné volání (0-255)"},
      {&TelefonFields::VirtualNumber, "65536", "Chybně zadané virtuální číslo (0-65535)"},
      {&TelefonFields::VirtualMin, "-1", "Chybně zadané minimální virtuální číslo (0-65535)"},
      {&TelefonFields::VirtualMax, "x", "Chybně zadané maximální virtuální číslo (0-65535)"},
  };
  const TelefonFields good = f;
  for (const auto& c : cases) {
    f = good;
    // One field is spoiled in an otherwise good form, so the message can only come from that
    // field.
    f.*c.field = c.value;
    EXPECT_EQ(Refusal(), c.message) << c.value;
  }
  // The first refused field wins: a bad forwarding is reported before a bad password.
  f = good;
  f.Presmerovani = "x";
  f.Heslo = "1";
  EXPECT_EQ(Refusal(), "Chybně zadané přesměrování (0-255)");
  f = good;
  EXPECT_EQ(Refusal(), "");
  // The entry's own ID is no clash.
  f.ID = "12";
  EXPECT_EQ(Refusal(), "");
}

TEST_F(TelefonZmenitTest, APasswordWithANonDigitAsks) {
  f.Heslo = "12-456";
  // After a No the validation fails and the question itself is the last message, so Refusal
  // returns its text.
  ui.answers = {mbNo};
  EXPECT_EQ(Refusal(), "Chcete povolit neplatné heslo?");
  ui.answers = {mbYes};
  TTelefon r = Rec(0);
  int32_t id = 0;
  ASSERT_TRUE(Validate(r, id));
  EXPECT_EQ(r.Heslo, (std::array<uint8_t, 6>{1, 2, 255, 4, 5, 6}));
  // The record keeps only 255 for a non-digit, so the form shows "-" whatever character was typed.
  EXPECT_EQ(TelefonToFields(r, 12).Heslo, "12-456");
  // Six characters, one of them accented: asked about, not refused for its length.
  f.Heslo = "12č456";
  ui.answers = {mbYes};
  // The accented letter takes two bytes in UTF-8, so the text has seven bytes but six characters.
  // Counting bytes would refuse it; it also has to give a single 255, or the digits after it would
  // shift.
  ASSERT_TRUE(Validate(r, id));
  EXPECT_EQ(r.Heslo, (std::array<uint8_t, 6>{1, 2, 255, 4, 5, 6}));
}

TEST_F(TelefonZmenitTest, StoringRebuildsConfigAndKeepsTheOtherTypesFields) {
  Rec(0).Config = 0xE0;
  Rec(0).Priorita = 3;
  // The fields are taken with ID 15 though the entry has 12. As 15 is free, the validation accepts
  // it and returns it as the new ID.
  f = TelefonToFields(Rec(0), 15);
  f.Heslo = "000000";
  f.SystemOrla = true;
  f.PocetCislic = 0;  // below the spin edit's limit
  f.MelodieZvonku[0] = 99;
  TTelefon r = Rec(0);
  int32_t id = 0;
  ASSERT_TRUE(Validate(r, id));
  EXPECT_EQ(id, 15);
  // Config is built anew from the boxes: SystemOrla alone is 16. Keeping the old 0xE0 would have
  // given 240.
  EXPECT_EQ(r.Config, 16);
  // This form has no field for Priorita, so the value survives only because the validation starts
  // from the record it is given.
  EXPECT_EQ(r.Priorita, 3);
  EXPECT_EQ(r.PocetCislic, 1);
  EXPECT_EQ(r.MelodieZvonku[0], 99);
  // A zero digit count from a device shows as 1.
  r.PocetCislic = 0;
  EXPECT_EQ(TelefonToFields(r, 15).PocetCislic, 1);
}

// The settings file the project fixture's phone gives (both builds compare
// against it): read into empty fields and written again unchanged.
TEST_F(TelefonTest, TheSameFilesSettingsReadAndWriteBackUnchanged) {
  const std::string file = testing::FileBytes(testing::SameFilesDir() + "/Telefon.telefon");
  ASSERT_FALSE(file.empty());
  const IniFile ini = IniFile::FromString(file);
  TelefonFields f;
  f.ID = ini.ReadString("Telefon", "ID", "");  // opening a file leaves the ID
  LoadTelefonSettings(ini, f);
  IniFile again;
  SaveTelefonSettings(again, f);
  // The comparison is on the whole text, so the order of sections and keys and the way numbers are
  // written count as well as the values.
  EXPECT_EQ(again.ToString(), file);
}

TEST_F(TelefonTest, SettingsFileRoundTripsAndOpenKeepsOrDefaultsAsItSays) {
  TelefonFields f = TelefonToFields(Rec(0), 12);
  f.Heslo = "12-456";
  f.SystemVemo = true;
  f.TLNum[0] = "V";
  f.Zamek = 7;
  IniFile ini;
  SaveTelefonSettings(ini, f);
  // 64 characters are the 32 bytes of a tune at two hex digits each.
  EXPECT_EQ(ini.ReadString("Melodie", "Dvere", "").size(), 64u);
  EXPECT_FALSE(ini.ValueExists("Telefon", "CasDoVolby"));
  // The target starts from an empty record and another ID, so fields that match afterwards must
  // have come from the file.
  TelefonFields back = TelefonToFields(TTelefon{}, 99);
  back.CasDoVolby = "3.0";
  const IniFile saved = IniFile::FromString(ini.ToString());
  LoadTelefonSettings(saved, back);
  EXPECT_EQ(back.ID, "99");  // Otevřít leaves the ID
  EXPECT_EQ(back.CasDoVolby, "3.0");
  // The ID and CasDoVolby are not loaded from the file, so they are copied by hand and the
  // comparison then covers everything else.
  back.ID = f.ID;
  back.CasDoVolby = f.CasDoVolby;
  EXPECT_EQ(back, f);

  // Missing keys: texts emptied, booleans false, some kept, some defaulted.
  TelefonFields g = f;
  g.VirtualMin = "5";
  // The two tunes fail in different ways. "0102" is too short and is ignored as a whole, unlike in
  // a project, where a short tune is padded with zeros. The 64 Zs have the right length, so they
  // are converted pair by pair and each pair gives 0.
  const IniFile partial = IniFile::FromString(
      "[Telefon]\nMaxVirtualniCislo=77\n[Melodie]\nDvere=0102\nID=" + std::string(64, 'Z') + "\n");
  LoadTelefonSettings(partial, g);
  EXPECT_EQ(g.Heslo, "");
  EXPECT_EQ(g.Vyzvaneni, "");
  EXPECT_FALSE(g.SystemVemo);
  EXPECT_EQ(g.VirtualMax, "77");
  EXPECT_EQ(g.VirtualMin, "5");
  EXPECT_EQ(g.Group, f.Group);
  EXPECT_EQ(g.IDMelodie, "0");
  EXPECT_EQ(g.MelodieDveri, f.MelodieDveri);  // too short to replace it
  EXPECT_EQ(g.MelodieID, TuneBytes{});        // bad pairs give 0
  // The button held "V" before the load; a missing key replaces it with the button's own position,
  // counted from 1.
  EXPECT_EQ(g.TLNum[0], "1");
  EXPECT_EQ(g.TLNum[5], "6");
  EXPECT_EQ(g.Zamek, 7);  // the spin edit's value
}

TEST(TuneColumns, LengthsRoundHalvesToEvenAndBadTextGivesZero) {
  TuneBytes tune{};
  tune[0] = 150, tune[1] = 10, tune[2] = 0, tune[3] = 50;
  const TuneColumns c = TuneToColumns(tune.data());
  EXPECT_EQ(c[0].length, "0.10");
  EXPECT_EQ(c[0].divider, "150");
  EXPECT_EQ(c[0].name, DividerToNoteName(150));
  EXPECT_EQ(c[1].length, "0.50");
  // Only the changed cells of this copy differ, so the other notes show what plain text gives
  // back.
  TuneColumns edited = c;
  edited[0].length = "0.125";
  edited[1].length = "0.375";
  edited[2].length = "abc";
  edited[2].divider = "x";
  edited[3].divider = "300";
  TuneBytes back = tune;
  ColumnsToTune(edited, back.data());
  // 0.125 is 12.5 hundredths and goes to the even 12; 0.375 is 37.5 and goes to the even 38.
  EXPECT_EQ(back[1], 12);
  EXPECT_EQ(back[3], 38);
  EXPECT_EQ(back[4], 0);
  EXPECT_EQ(back[5], 0);
  // A divider is not held to the range: 300 keeps only its low byte, 44.
  EXPECT_EQ(back[6], 300 & 0xFF);

  // Lengths round on the typed decimal digits, not on the nearest double.
  const std::pair<const char*, uint8_t> ties[] = {{"0.545", 54}, {"0.555", 56}, {"1.005", 100},
                                                  {"0.285", 28}, {"2.555", 0},  {"0.5451", 55}};
  for (const auto& [text, length] : ties) {
    edited[0].length = text;
    ColumnsToTune(edited, back.data());
    EXPECT_EQ(back[1], length) << text;
  }
}

TEST(FormKind, TabHelpPagesBlankTheCharactersAFileNameCannotHold) {
  DeviceFormKind kind;
  kind.helpFolder = "Telefon";
  EXPECT_EQ(TabHelpPage(kind, "Skupiny"), "Telefon\\Skupiny.html");
  EXPECT_EQ(TabHelpPage(kind, "A/B?C*D!E\\F"), "Telefon\\A B C D E F.html");
}

}  // namespace
}  // namespace vemo
