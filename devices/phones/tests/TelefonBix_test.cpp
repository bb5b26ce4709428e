// The two-wire handsets' record: defaults per type, project keys and the
// password text, both images, the bell tunes and the checks of Změnit.
#include "devices/phones/TelefonBix.h"

#include <gtest/gtest.h>

#include <string>

#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

using testing::FakeProgress;
using testing::FakeUi;

using Heslo = std::array<uint8_t, 8>;

class TelefonBixTest : public ::testing::Test {
 protected:
  FakeUi ui;
  FakeProgress progress;
  sim::VirtualClock clock;

  void SetUp() override {
    SetPorts({&ui, &progress, &clock});
    // The device list is shared by the whole program, so it is reset before and after each test.
    // The default password set here is what the load puts in when a project has no HesloCfg key.
    ResetDeviceList();
    DeviceList().DefaultPassword = "tovarni";
  }
  void TearDown() override {
    ResetDeviceList();
    SetPorts({});
  }
  // Loads into a fresh record, so what a test sees comes from the section or from the load's own
  // defaults.
  static TTelefonBix Load(const std::string& text) {
    TTelefonBix r;
    LoadTelefonBixProject(r, IniFile::FromString(text), "D");
    return r;
  }
};

TEST_F(TelefonBixTest, NewEntriesTakeTheirTypesDefaults) {
  const TTelefonBix t7 = TelefonBixDefaults(7), t70 = TelefonBixDefaults(70),
                    t71 = TelefonBixDefaults(71);
  for (const TTelefonBix* r : {&t7, &t70, &t71}) {
    // A new password is checked by its shape, not its value: six digits, then two bytes of 255,
    // which stand for no digit.
    for (size_t i = 0; i < 6; ++i) EXPECT_LE(r->Heslo[i], 9);
    EXPECT_EQ(r->Heslo[6], 255);
    EXPECT_EQ(r->Heslo[7], 255);
    EXPECT_EQ(r->MelodieZvonku, 0);
    EXPECT_EQ(r->NextCall, 0);
    EXPECT_EQ(r->Konfigurace, 1);
    EXPECT_EQ(r->HesloCfg, "");
  }
  EXPECT_EQ(t7.HlasitostVyzvaneni, 8);
  EXPECT_EQ(t7.HlasitostHovoru, 4);
  EXPECT_EQ(t7.Popis, "");
  EXPECT_EQ(t70.HlasitostVyzvaneni, 250);
  EXPECT_EQ(t70.HlasitostHovoru, 110);
  EXPECT_EQ(t70.Popis, "Bastra Bix+");
  EXPECT_EQ(t71.Popis, "Corsel Bix+");
}

TEST_F(TelefonBixTest, PasswordKeyLoadsDigitsAndNoDigitsAsTheTextHasThem) {
  struct Case {
    const char* section;
    Heslo heslo;
  } cases[] = {
      {"[D]\n", {255, 255, 255, 255, 255, 255, 255, 255}},
      {"[D]\nHeslo=1234\n", {1, 2, 3, 4, 255, 255, 255, 255}},
      {"[D]\nHeslo=12a4\n", {1, 2, 255, 4, 255, 255, 255, 255}},
      {"[D]\nHeslo=12č45678\n", {1, 2, 255, 4, 5, 6, 7, 8}},
      {"[D]\nHeslo=1234567890\n", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.section).Heslo, c.heslo) << c.section;
}

TEST_F(TelefonBixTest, ProjectKeysRoundTripAndMissingOnesLoadTheTablesDefaults) {
  TTelefonBix r = TelefonBixDefaults(70);
  r.Heslo = {4, 5, 6, 7, 8, 9, 255, 255};
  r.HesloCfg = "tajne";
  r.NextCall = 33;
  IniFile ini;
  SaveTelefonBixProject(r, ini, "D");
  // Entries of 255 are written as a minus, which the load turns back into 255. The text therefore
  // keeps its eight places and the record returns unchanged.
  EXPECT_EQ(ini.ReadString("D", "Heslo", ""), "456789--");
  EXPECT_EQ(Load(ini.ToString()), r);
  // A type-70 section without volumes: the load defaults, not a new entry's.
  const TTelefonBix bare = Load("[D]\nTyp=70\n");
  EXPECT_EQ(bare.HlasitostVyzvaneni, 8);
  EXPECT_EQ(bare.HlasitostHovoru, 4);
  EXPECT_EQ(bare.Konfigurace, 1);
  EXPECT_EQ(bare.Popis, "");
  // A missing configuration password becomes the list's default, whereas a new entry starts with
  // an empty one.
  EXPECT_EQ(bare.HesloCfg, "tovarni");
}

TEST_F(TelefonBixTest, ImagesFollowTheirTables) {
  TTelefonBix r;
  r.HlasitostHovoru = 110;
  r.HlasitostVyzvaneni = 250;
  r.MelodieZvonku = 3;
  r.Konfigurace = 0x1F;
  r.NextCall = 256 + 12;  // the low byte
  r.Heslo = {1, 2, 3, 4, 5, 6, 255, 255};
  r.Popis = "Byt 123 - dlouhý popis";
  r.HesloCfg = "servis";
  // The 0xAA filling shows which bytes the encoder leaves alone; byte 0 is one of them.
  std::vector<uint8_t> img(48, 0xAA);
  EncodeTelefonBix23(r, img.data());
  EXPECT_EQ(img[0], 0xAA);
  EXPECT_EQ(std::vector<uint8_t>(img.begin() + 1, img.begin() + 16),
            (std::vector<uint8_t>{110, 250, 3, 0x1F, 12, 0, 0, 1, 2, 3, 4, 5, 6, 255, 255}));
  // 16 bytes, not cutting the "ý".
  EXPECT_EQ(std::string(img.begin() + 16, img.begin() + 32), std::string("Byt 123 - dlouh\0", 16));
  EXPECT_EQ(std::string(img.begin() + 32, img.begin() + 38), "servis");
  EXPECT_EQ(img[38], 0);
  TTelefonBix back;
  // The decoder hands the description back as its result, besides filling in the record. NextCall
  // returns as 12, since the image has a single byte for 268.
  EXPECT_EQ(DecodeTelefonBix23(img.data(), back), "Byt 123 - dlouh");
  EXPECT_EQ(back.NextCall, 12);
  EXPECT_EQ(back.HesloCfg, "servis");
  EXPECT_EQ(back.Heslo, r.Heslo);
  // Erased password bytes read as none; the 16-byte image leaves the texts.
  std::fill(img.begin() + 32, img.end(), 0xFF);
  DecodeTelefonBix23(img.data(), back);
  EXPECT_EQ(back.HesloCfg, "");
  std::vector<uint8_t> small(16, 0xAA);
  EncodeTelefonBix(r, small.data());
  TTelefonBix t7;
  t7.Popis = "zůstává";
  // The 16-byte image has no room for texts, so the record's description must survive the
  // decoding.
  DecodeTelefonBix(small.data(), t7);
  EXPECT_EQ(t7.Popis, "zůstává");
  EXPECT_EQ(t7.MelodieZvonku, 3);
}

TEST_F(TelefonBixTest, BellTunesAreTheEightTunesOfSixteenNotes) {
  const auto& t = BuiltInBellTunes();
  EXPECT_EQ(t[0], 32);
  EXPECT_EQ(t[31], 50);
  // Eight tunes of sixteen notes with two bytes each take 256 bytes, so index 255 is the last. The
  // valid tune numbers are 0 to 7, and any other gives an empty tune instead of reading past the
  // table.
  EXPECT_EQ(t[255], 100);
  const TMelodie three = BellTune(3);
  ASSERT_EQ(three.size(), 16u);
  EXPECT_EQ(three[0].d, 86);
  EXPECT_EQ(three[1].d, 54);
  EXPECT_EQ(three[7].d, 0);
  EXPECT_EQ(three[7].length, 50);
  EXPECT_EQ(BellTune(5)[15].d, 217);
  EXPECT_TRUE(BellTune(8).empty());
  EXPECT_TRUE(BellTune(-1).empty());
}

class TelefonBixZmenitTest : public TelefonBixTest {
 protected:
  // Both checked texts are good from the start, so a test spoils just the field it is about.
  TelefonBixFields f = [] {
    TelefonBixFields g;
    g.Heslo = "123456";
    g.NextCall = "0";
    return g;
  }();
};

TEST_F(TelefonBixZmenitTest, NextCallIsCheckedBeforeThePassword) {
  for (const char* next : {"", "256", "-1", "x"}) {
    f.NextCall = next;
    // The password is too short as well, but a single message is expected: the first failed check
    // ends the validation. NextCall has to be a number from 0 to 255, and an empty text is
    // refused.
    f.Heslo = "123";
    TTelefonBix r;
    ui.messages.clear();
    EXPECT_EQ(ValidateTelefonBixFields(f, r), BixCheck::Refused);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kBixNextCallText}) << next;
  }
}

TEST_F(TelefonBixZmenitTest, PasswordLengthAndNonDigits) {
  TTelefonBix r;
  r.NextCall = 99;
  for (const char* bad : {"123", "123456789", ""}) {
    f.Heslo = bad;
    ui.messages.clear();
    EXPECT_EQ(ValidateTelefonBixFields(f, r), BixCheck::WrongLength);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kBixHesloLengthText});
    // A failed check leaves the record as it was. NextCall in the fields is a valid 0 and passed
    // its own check, yet the record still holds 99, so values are taken over after the checks and
    // not along the way.
    EXPECT_EQ(r.NextCall, 99);
  }
  f.Heslo = "1234";
  f.NextCall = "17";
  f.Konfigurace = {true, false, true, false, true};
  ASSERT_EQ(ValidateTelefonBixFields(f, r), BixCheck::Accepted);
  EXPECT_EQ(r.Heslo, (Heslo{1, 2, 3, 4, 255, 255, 255, 255}));
  // The five boxes become bits 0 to 4: 1 + 4 + 16 = 0x15.
  EXPECT_EQ(r.Konfigurace, 0x15);
  EXPECT_EQ(r.NextCall, 17);
  // A record shown as "123456--" asks; Yes keeps the same eight bytes.
  r.Heslo = {1, 2, 3, 4, 5, 6, 255, 255};
  f = TelefonBixToFields(r);
  EXPECT_EQ(f.Heslo, "123456--");
  ui.messages.clear();
  // The text has eight characters, so its length is fine, but the two minus signs are not digits,
  // and that is put to the user as a question. No refuses the change; Yes accepts it and stores
  // 255 for each minus, the same bytes the record had.
  ui.answers = {mbNo};
  TTelefonBix kept = r;
  EXPECT_EQ(ValidateTelefonBixFields(f, kept), BixCheck::Refused);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"});
  ui.answers = {mbYes};
  TTelefonBix again;
  ASSERT_EQ(ValidateTelefonBixFields(f, again), BixCheck::Accepted);
  EXPECT_EQ(again.Heslo, r.Heslo);
}

TEST_F(TelefonBixTest, SettingsFileKeepsSectionBastraBixAndLeavesTheIdField) {
  TelefonBixFields f;
  f.ID = "44";
  f.Heslo = "98-7";
  f.MelodieZvonku = 5;
  f.HlasitostVyzvaneni = 200;
  f.HlasitostHovoru = 100;
  f.NextCall = "41";
  f.Konfigurace = {false, true, false, true, false};
  IniFile ini;
  SaveTelefonBixSettings(ini, f);
  EXPECT_EQ(ini.ReadString("BastraBix", "Nezvonit", ""), "1");
  EXPECT_EQ(ini.ReadString("BastraBix", "ID", ""), "44");
  TelefonBixFields back;
  back.ID = "7";
  LoadTelefonBixSettings(ini, back);
  // The load leaves the ID alone although the file has one. It is set by hand next, so that the
  // comparison covers the remaining fields.
  EXPECT_EQ(back.ID, "7");
  back.ID = "44";
  EXPECT_EQ(back, f);
  // Keys missing: the fields stay.
  TelefonBixFields same = f;
  LoadTelefonBixSettings(IniFile::FromString("[BastraBix]\n"), same);
  EXPECT_EQ(same, f);
}

}  // namespace
}  // namespace vemo
