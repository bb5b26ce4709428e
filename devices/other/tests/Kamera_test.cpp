/*
 * Checks how the settings of a camera unit pass between the record, its 48-byte memory image, the
 * text fields of the window and the project section. The image tests encode a record and decode it
 * again, the field test runs the validator against a fake user interface that collects its
 * messages, and the project test saves and reloads the device the fixture puts at index 0. The
 * image is the form that loses data: it cuts the description and keeps one byte of Group.
 */
#include "devices/other/Kamera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

using testing::FakeProgress;
using testing::FakeUi;

// The device list and the ports are global. SetUp empties the list before adding its camera with
// ID 80, and TearDown clears the ports because they point at members of this fixture.
class KameraTest : public ::testing::Test {
 protected:
  FakeUi ui;
  FakeProgress progress;
  sim::VirtualClock clock;

  void SetUp() override {
    SetPorts({&ui, &progress, &clock});
    ResetDeviceList();
    TZarizeni e;
    e.Typ = kKameraType;
    e.ID = 80;
    e.Parametry = MakeRecord(KameraDefaults());
    Devices().push_back(std::move(e));
  }
  void TearDown() override {
    ResetDeviceList();
    SetPorts({});
  }
};

TEST_F(KameraTest, ImageFollowsTheTableWithTextsCutAndPadded) {
  TKamera r;
  r.CasKamery = 201;
  r.DalsiKamera = 202;
  r.DalsiParametr = 203;
  r.Priznaky = 5;
  r.Group = 300;  // only the low byte goes in
  r.Prepnuti = {8, 9, 10, 11, 12, 13, 14, 15};
  r.Popis = "Vjezd do garáže 12";  // 20 bytes
  r.HesloCfg = "abc";
  // The ID is passed separately because the record has no place for it; it becomes byte 0.
  const KameraImage img = EncodeKamera(r, 42);
  const std::vector<uint8_t> head(img.begin(), img.begin() + 16);
  // Group 300 = 0x012C leaves 0x2C = 44 in byte 5. Bytes 6 and 7 are zero and the eight Prepnuti
  // values follow from 8.
  EXPECT_EQ(head, (std::vector<uint8_t>{42, 201, 202, 203, 5, 44, 0, 0, 8, 9, 10, 11, 12, 13,
                                        14, 15}));
  // The description has 16 bytes from offset 16. The two-byte letters á and ž end exactly at the
  // cut, so no letter is split here.
  EXPECT_EQ(std::string(img.begin() + 16, img.begin() + 32), r.Popis.substr(0, 16));
  EXPECT_EQ(std::vector<uint8_t>(img.begin() + 32, img.end()),
            (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  const TKamera back = DecodeKamera(img.data());
  TKamera expected = r;
  expected.Group = 44;
  expected.Popis = r.Popis.substr(0, 16);
  EXPECT_EQ(back, expected);
}

TEST_F(KameraTest, ErasedPasswordAreaIsNoPassword) {
  KameraImage img = EncodeKamera(KameraDefaults(), 80);
  // Erased memory reads as 0xFF, and an area full of it must not be taken for a 16-character
  // password.
  std::fill(img.begin() + 32, img.end(), 0xFF);
  EXPECT_EQ(DecodeKamera(img.data()).HesloCfg, "");
  // A 16-character password has no zero byte behind it.
  TKamera r;
  r.HesloCfg = "0123456789abcdef";
  img = EncodeKamera(r, 80);
  // With all 16 bytes in use the end of the field ends the password, so the decoder cannot search
  // for a zero alone.
  EXPECT_EQ(DecodeKamera(img.data()).HesloCfg, "0123456789abcdef");
}

TEST_F(KameraTest, ChangeChecksEveryNumberInOrder) {
  const KameraFields valid = KameraToFields(KameraDefaults(), 80);
  struct Case {
    void (*set)(KameraFields&);
    const char* message;
  };
  const Case cases[] = {
      {[](KameraFields& f) { f.ID = "0"; }, "Chybně zadané ID (1-254)"},
      {[](KameraFields& f) { f.CasKamery = "256"; }, "Chybně zadaný čas kamery (0-255)"},
      {[](KameraFields& f) { f.DalsiKamera = "-1"; }, "Chybně zadaná další kamera (0-255)"},
      {[](KameraFields& f) { f.DalsiParametr = "a"; }, "Chybně zadaný parametr pro další (0-255)"},
      {[](KameraFields& f) { f.Group = ""; }, "Chybně zadaná skupina (0-255)"},
      {[](KameraFields& f) { f.Kam[0] = "256"; },
       "Chybně zadaný parametr pro přepnutí 1 (0-255)"},
      {[](KameraFields& f) {
         // Two fields are wrong here. Index 6 is checked first and is named 7 in the message, as
         // the texts count from 1.
         f.Kam[7] = "x";
         f.Kam[6] = "999";
       },
       "Chybně zadaný parametr pro přepnutí 7 (0-255)"},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    KameraFields f = valid;
    c.set(f);
    TKamera r;
    int32_t id = 0;
    EXPECT_FALSE(ValidateKameraFields(f, 0, r, id));
    // The check stops at the first wrong field, so exactly one message is shown.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
  }

  KameraFields f = valid;
  f.Napajeni = true;
  f.SystemVemo = true;
  f.Kam = {"1", "2", "3", "4", "5", "6", "7", "255"};
  f.Popis = "Brána";
  f.HesloCfg = "tajne";
  TKamera r;
  int32_t id = 0;
  ui.messages.clear();
  ASSERT_TRUE(ValidateKameraFields(f, 0, r, id));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(id, 80);
  // The two ticked boxes are joined into one flag byte, and the comparison further down shows that
  // they can be taken apart again.
  EXPECT_EQ(r.Priznaky, kKameraNapajeni | kKameraSystem);
  EXPECT_EQ(r.Prepnuti, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 255}));
  EXPECT_EQ(r.Popis, "Brána");
  EXPECT_EQ(r.HesloCfg, "tajne");
  EXPECT_EQ(KameraToFields(r, 80), f);
}

TEST_F(KameraTest, ProjectKeepsTheFlagsAfterThePasswordAndOldProjectsLoadNone) {
  TKamera& r = *Devices()[0].Record<TKamera>();
  r.Priznaky = 7;
  r.Prepnuti[2] = 33;
  r.Popis = "Dvůr";
  r.HesloCfg = "kamera80";
  IniFile ini;
  SaveKameraProject(Devices()[0], ini, "Device0");
  const std::vector<std::string> keys = ini.ReadSection("Device0");
  // Four keys come first, then eight Prepnuti keys numbered from 1, then the description, the
  // password and the flags: 4 + 8 + 3 = 15.
  ASSERT_EQ(keys.size(), 15u);
  EXPECT_EQ(keys[0], "CasKamery");
  EXPECT_EQ(keys[4], "Prepnuti 1");
  EXPECT_EQ(keys[12], "Popis");
  EXPECT_EQ(keys[13], "HesloCfg");
  EXPECT_EQ(keys[14], "Priznaky");
  TZarizeni back;
  back.Parametry = MakeRecord<TKamera>();
  LoadKameraProject(back, ini, "Device0");
  EXPECT_EQ(*back.Record<TKamera>(), r);

  IniFile old;
  old.WriteInteger("Device0", "CasKamery", 30);
  // The entry still holds the values loaded before, such as flags 7 and "Dvůr". A project that
  // lacks those keys must clear them and not let them through.
  LoadKameraProject(back, old, "Device0");
  TKamera expected;
  expected.CasKamery = 30;
  EXPECT_EQ(*back.Record<TKamera>(), expected);
  IniFile empty;
  LoadKameraProject(back, empty, "Device0");
  EXPECT_EQ(*back.Record<TKamera>(), KameraDefaults());
}

}  // namespace
}  // namespace vemo
