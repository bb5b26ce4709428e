/*
 * Checks how the settings of a GXL converter move between their forms: the record, the FLASH
 * image, the text fields of the window, the settings file and the project section. Records go out
 * through an encoder, a field filler or a saver and come back through the matching decoder,
 * validator or loader, and the results are compared. The validator also reports through the ports,
 * so the fixture installs a fake user interface and looks at the messages it collects. The forms
 * do not hold the same things: the image rounds the rates and cuts the description, and the
 * settings file has no LoopCheck for C.
 */
#include "devices/other/GXL.h"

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

// One GXL device with ID 87 and default settings stands at index 0, the index the tests pass to
// the validator. The ports point at members of this fixture, so TearDown clears them before the
// members are destroyed.
class GXLTest : public ::testing::Test {
 protected:
  FakeUi ui;
  FakeProgress progress;
  sim::VirtualClock clock;

  void SetUp() override {
    SetPorts({&ui, &progress, &clock});
    ResetDeviceList();
    TZarizeni e;
    e.Typ = kGXLType;
    e.ID = 87;
    e.Parametry = MakeRecord(GXLDefaults());
    Devices().push_back(std::move(e));
  }
  void TearDown() override {
    ResetDeviceList();
    SetPorts({});
  }
};

// Rates are divided by 100 with the remainder dropped: 115200 becomes 1152 = 0x0480, stored as
// 0x80, 0x04. The rate 122 becomes 1 and reads back as 100, so a round trip is exact only for
// multiples of 100.
TEST_F(GXLTest, ImageStoresRatesInHundredsLittleEndian) {
  struct Case {
    int32_t rate;
    uint8_t lo, hi;
    int32_t back;
  };
  const Case cases[] = {
      {115200, 0x80, 0x04, 115200}, {122, 1, 0, 100}, {4000000, 0x40, 0x9C, 4000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    TGXL r = GXLDefaults();
    r.Rychlost[1] = c.rate;
    // The 0xEE filler shows which bytes the encoder leaves alone: byte 0 must still hold it
    // afterwards.
    std::vector<uint8_t> img(kGXLFlashSize, 0xEE);
    EncodeGXLInto(r, img.data());
    EXPECT_EQ(img[0], 0xEE);
    // The three rates start at byte 2 with two bytes each, so interface 1 sits at 4 and 5.
    EXPECT_EQ(img[4], c.lo);
    EXPECT_EQ(img[5], c.hi);
    EXPECT_EQ(DecodeGXL(img.data()).Rychlost[1], c.back);
  }
  TGXL r = GXLDefaults();
  r.Typ = {0, 1, 0};
  r.Timeout = {5, 6, 7};
  r.UARTParams = {1, 3, 2};
  r.CasZakmitu = 49;
  r.Popis = "Převodník sklepní 2";  // 22 bytes: whole letters of the first 16 are kept
  std::vector<uint8_t> img(kGXLFlashSize, 0);
  EncodeGXLInto(r, img.data());
  // After byte 1 come the three rates (192 = 0xC0), three type bytes, three mode words with the
  // low byte first (0xA008), three timeouts, three two-byte line options and CasZakmitu. That
  // makes 26 bytes.
  EXPECT_EQ((std::vector<uint8_t>(img.begin() + 1, img.begin() + 27)),
            (std::vector<uint8_t>{1,    0xC0, 0,    0xC0, 0, 0xC0, 0, 0, 1, 0, 0x08, 0xA0, 0x08,
                                  0xA0, 0x08, 0xA0, 5,    6, 7,    1, 0, 3, 0, 2,    0,    49}));
  const TGXL back = DecodeGXL(img.data());
  // The letters ř and í take two bytes each, so these 14 characters fill the 16 bytes exactly.
  EXPECT_EQ(back.Popis, "Převodník skle");
  r.Popis = back.Popis;
  EXPECT_EQ(back, r);
}

TEST_F(GXLTest, ModeRegisterIsSixteenBinaryDigits) {
  GXLFields f = GXLToFields(GXLDefaults(), 87);
  EXPECT_EQ(f.Rozhrani[0].Mod, "1010000000001000");
  EXPECT_EQ(f.Rozhrani[2].Rychlost, "19200");
  EXPECT_TRUE(f.Rozhrani[1].LoopCheck);
  EXPECT_FALSE(f.Rozhrani[1].AutoDE);
  // Fewer than 16 digits are accepted and read as a plain binary number, so "11" is 3.
  f.Rozhrani[2].Mod = "11";
  TGXL r = *Devices()[0].Record<TGXL>();
  int32_t id = 0;
  ASSERT_TRUE(ValidateGXLFields(f, 0, r, id));
  EXPECT_EQ(r.Mod[0], 40968);
  EXPECT_EQ(r.Mod[2], 3);
}

// Each row spoils a valid set of fields and expects one message. For a field of an interface the
// callback gets that interface's index before the message appears, so the user sees the page the
// complaint is about; for a general field it is not called.
TEST_F(GXLTest, EachRefusedFieldShowsItsInterfaceFirst) {
  struct Case {
    void (*edit)(GXLFields&);
    const char* message;
    int iface;  // -1: a field of the general page
  };
  const Case cases[] = {
      {[](GXLFields& f) { f.ID = "0"; }, "Chybně zadané ID (1-254)", -1},
      {[](GXLFields& f) { f.Oznamovat = "0"; }, "Chybně zadané oznamování (1-255)", -1},
      {[](GXLFields& f) { f.CasZakmitu = "256"; }, "Chybně zadaný čas zákmitů (0-255 ms)", -1},
      {[](GXLFields& f) { f.Rozhrani[0].Rychlost = "121"; },
       "Chybně zadaná rychlost rozhraní A (122-4000000 bit/s)", 0},
      {[](GXLFields& f) { f.Rozhrani[2].Rychlost = "4000001"; },
       "Chybně zadaná rychlost rozhraní C (122-4000000 bit/s)", 2},
      {[](GXLFields& f) { f.Rozhrani[0].Mod = "1010000000001002"; }, "Chybně zadaný mód registru A",
       0},
      {[](GXLFields& f) { f.Rozhrani[1].Mod = ""; }, "Chybně zadaný mód registru B", 1},
      {[](GXLFields& f) { f.Rozhrani[0].Timeout = "256"; },
       "Chybně zadaný Časovač konce dat [ms] A (0-255)", 0},
      {[](GXLFields& f) {
         // The type decides what the Timeout field is called in the message: with 1 it is a count
         // of bytes, with 0 a timer in milliseconds.
         f.Rozhrani[1].Typ = 1;
         f.Rozhrani[1].Timeout = "-1";
       },
       "Chybně zadaný Počet bytů do konce B (0-255)", 1},
  };
  const TGXL before = *Devices()[0].Record<TGXL>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GXLFields f = GXLToFields(before, 87);
    c.edit(f);
    ui.messages.clear();
    std::vector<size_t> shown;
    TGXL r = before;
    int32_t id = 0;
    EXPECT_FALSE(ValidateGXLFields(f, 0, r, id, [&](size_t i) {
      shown.push_back(i);
      EXPECT_TRUE(ui.messages.empty());  // the page comes before the message
    }));
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    // A refused change leaves the caller's record as it was, with no field half taken over.
    EXPECT_EQ(r, before);
    if (c.iface < 0)
      EXPECT_TRUE(shown.empty());
    else
      EXPECT_EQ(shown, std::vector<size_t>{size_t(c.iface)});
  }
}

TEST_F(GXLTest, ChangeTakesTheLineOptionsOfAAndBAndKeepsThoseOfC) {
  TGXL r = GXLDefaults();
  r.UARTParams = {0, 0, 6};
  GXLFields f = GXLToFields(r, 87);
  f.Rozhrani[0].AutoDE = true;
  f.Rozhrani[1].LoopCheck = true;
  f.Rozhrani[1].AutoDE = true;
  f.Rozhrani[2].Typ = -1;
  f.Popis = "Kotelna";
  int32_t id = 0;
  ASSERT_TRUE(ValidateGXLFields(f, 0, r, id));
  // LoopCheck is bit 0 and AutoDE bit 1: A has AutoDE alone and gets 2, B has both and gets 3. The
  // 6 of C is carried over from the record passed in, so the caller must hand in the current one.
  EXPECT_EQ(r.UARTParams, (std::array<int32_t, 3>{2, 3, 6}));
  // A type of -1 in the fields is stored as 0.
  EXPECT_EQ(r.Typ[2], 0);
  EXPECT_EQ(r.Popis, "Kotelna");
  EXPECT_EQ(id, 87);
}

TEST_F(GXLTest, SettingsFileUsesKeysWithSpacesAndSetsTheId) {
  GXLFields f = GXLToFields(GXLDefaults(), 87);
  f.Rozhrani[1].Typ = 1;
  f.Rozhrani[0].AutoDE = true;
  IniFile ini;
  SaveGXLSettings(ini, f);
  EXPECT_EQ(ini.ReadString("GXL", "Rychlost A", ""), "19200");
  EXPECT_EQ(ini.ReadInteger("GXL", "Typ B", -1), 1);
  EXPECT_EQ(ini.ReadBool("GXL", "AutoDE A", false), true);
  EXPECT_FALSE(ini.ValueExists("GXL", "LoopCheck C"));
  EXPECT_EQ(ini.ReadString("GXL", "Cas zakmitu", ""), "50");
  // The target starts from another record and another ID, so equality shows that loading replaced
  // the fields that differed, the ID among them.
  GXLFields back = GXLToFields(TGXL{}, 5);
  LoadGXLSettings(ini, back);
  EXPECT_EQ(back, f);

  IniFile part;
  part.WriteString("GXL", "Mod C", "1");
  back = f;
  // Keys absent from the file leave their fields as they are, unlike in a project, where they take
  // defaults.
  LoadGXLSettings(part, back);
  GXLFields expected = f;
  expected.Rozhrani[2].Mod = "1";
  EXPECT_EQ(back, expected);
}

TEST_F(GXLTest, ProjectKeysRoundTripAndMissingOnesTakeTheirDefaults) {
  TGXL& r = *Devices()[0].Record<TGXL>();
  r.Rychlost[2] = 9600;
  r.Popis = "Kotelna";
  r.UARTParams[2] = 2;
  IniFile ini;
  SaveGXLProject(Devices()[0], ini, "Device0");
  EXPECT_EQ(ini.ReadSection("Device0").front(), "Oznamovat");
  // The project section does keep the line options of C, which the settings file leaves out.
  EXPECT_EQ(ini.ReadInteger("Device0", "UARTParams C", -1), 2);
  TZarizeni e;
  e.Typ = kGXLType;
  e.Parametry = MakeRecord<TGXL>();
  LoadGXLProject(e, ini, "Device0");
  EXPECT_EQ(*e.Record<TGXL>(), r);

  IniFile empty;
  // The entry still holds the values loaded before, so this shows that missing keys overwrite
  // them. UARTParams falls back to 0, although a new device starts with LoopCheck on.
  LoadGXLProject(e, empty, "Device0");
  TGXL expected = GXLDefaults();
  expected.UARTParams = {0, 0, 0};
  EXPECT_EQ(*e.Record<TGXL>(), expected);
}

}  // namespace
}  // namespace vemo
