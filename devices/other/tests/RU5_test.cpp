/*
 * Checks the RU5 switch record in its forms: the EEPROM image, the texts of its window, the
 * project keys and the settings file. It also covers the validation that turns window texts back
 * into a record and the hook by which a device reports which of its items uses an ID. The tests
 * share a global device list of three entries, rebuilt for each of them, whose indexes and IDs the
 * expected conflict messages depend on. Messages and the answers to questions go through a fake
 * user interface.
 */
#include "devices/other/RU5.h"

#include <gtest/gtest.h>

#include <array>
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

class RU5Test : public ::testing::Test {
 protected:
  FakeUi ui;
  FakeProgress progress;
  sim::VirtualClock clock;

  // Entry 0: the switch at 86; entry 1: another switch at 90 using 120 as its
  // second extra ID; entry 2: a device at 30 without a hook.
  void SetUp() override {
    SetPorts({&ui, &progress, &clock});
    // Emptied before adding, since the tests address the entries by the indexes 0, 1 and 2.
    ResetDeviceList();
    Add(86, kRU5Type);
    Add(90, kRU5Type);
    Devices()[1].Record<TRU5>()->DoplnkovaID[1].ID = 120;
    Add(30, 28);
  }
  void TearDown() override {
    ResetDeviceList();
    SetPorts({});
  }
  void Add(int id, int typ) {
    TZarizeni e;
    e.Typ = typ;
    e.ID = id;
    if (typ == kRU5Type) {
      e.Parametry = MakeRecord(RU5Defaults());
      // Without this hook a device can conflict only by its main ID; with it, its extra IDs are
      // compared as well.
      e.Kontrola = RU5FindItemUsingID;
    }
    Devices().push_back(std::move(e));
  }

  // Gives a filled-in window with a six-digit code for the ID that entry 0 already has. A test
  // then edits just the field it is about.
  static RU5Fields Valid() {
    TRU5 r = RU5Defaults();
    r.Heslo = {1, 2, 3, 4, 5, 6, 0, 0};
    return RU5ToFields(r, 86);
  }
  // Validates as entry 0, whose own ID 86 therefore does not count as a conflict. The resulting ID
  // is not kept.
  bool Validate(const RU5Fields& f, TRU5& r) {
    int32_t id = 0;
    return ValidateRU5Fields(f, 0, r, id);
  }
};

TEST_F(RU5Test, ImageKeepsTheRelayTimeSplitAndTheVirtualNumbersBigEndian) {
  TRU5 r = RU5Defaults();
  r.CasRele = 60000;
  r.Heslo = {9, 8, 7, 6, 5, 255, 0, 0};
  r.Konfigurace = 1;
  r.PovoleneID = {50, 51, 0, 0, 0, 0, 0, 0};
  r.PovoleneIDCall = {0, 0, 0, 0, 0, 0, 0, 52};
  r.DoplnkovaID[0] = {200, 65535, 3};
  r.DoplnkovaID[3] = {7, 258, 1};
  r.MelodieID[31] = 99;
  // The 0xEE filling makes bytes that the encoder leaves alone recognisable.
  std::vector<uint8_t> img(kRU5EepromSize, 0xEE);
  EncodeRU5Into(r, img.data());
  // 60000 = 234 * 256 + 96: the low byte is at 1, the high byte far from it at 21.
  EXPECT_EQ(img[1], 96);
  EXPECT_EQ(img[21], 234);
  EXPECT_EQ(img[0], 0xEE);  // the caller's ID byte and the unused ones stay
  EXPECT_EQ(img[23], 0xEE);
  EXPECT_EQ(img[120], 0xEE);
  EXPECT_EQ(img[127], 0xEE);
  EXPECT_EQ(img[13], 255);
  EXPECT_EQ(img[22], 1);
  EXPECT_EQ(img[24], 30);
  EXPECT_EQ(img[87], 99);
  EXPECT_EQ(img[88], 50);
  EXPECT_EQ(img[103], 52);
  // The four extra IDs are stored by column: the IDs from 104, the relays from 108 and the virtual
  // numbers from 112, two bytes each. The last virtual number, 258 = 1 * 256 + 2, ends up as 1 and
  // 2 at 118 and 119.
  EXPECT_EQ(img[104], 200);
  EXPECT_EQ(img[107], 7);
  EXPECT_EQ(img[108], 3);
  EXPECT_EQ(img[112], 0xFF);
  EXPECT_EQ(img[113], 0xFF);
  EXPECT_EQ(img[118], 1);
  EXPECT_EQ(img[119], 2);
  EXPECT_EQ(DecodeRU5(img.data()), r);
}

TEST_F(RU5Test, FieldsShowMasksInHexAndTheCodeWithDashes) {
  TRU5 r = RU5Defaults();
  r.Heslo = {1, 2, 255, 4, 5, 6, 0, 0};
  r.ReleOpen = 255;
  r.CasRele = 60000;
  r.Konfigurace = 3;
  const RU5Fields f = RU5ToFields(r, 86);
  // The relay time is counted in tenths, so 60000 is shown as 6000.0.
  EXPECT_EQ(f.CasRele, "6000.0");
  // Code byte 255 is shown as a dash, and only the first six of the eight bytes are shown.
  EXPECT_EQ(f.Heslo, "12-456");
  EXPECT_EQ(f.ReleTelefonu, "03");
  EXPECT_EQ(f.ReleOpen, "FF");
  EXPECT_EQ(f.PovolenaID, "0,0,0,0,0,0,0,0");
  EXPECT_TRUE(f.PovolitVolaniVsem);
  EXPECT_EQ(f.DID[0], (std::array<std::string, 3>{"0", "0", "0"}));
}

TEST_F(RU5Test, ChangeAcceptsTheLimitsAndTheQuestionedCode) {
  RU5Fields f = Valid();
  f.CasRele = "6000.0";
  f.ReleTelefonu = "3";
  f.ReleOpen = "ff";
  // The dash becomes 255 and makes the code questionable rather than wrong, so the user is asked
  // and may still keep it.
  f.Heslo = "12-456";
  // An extra ID of 0 means none, so it passes although entry 1 has zeros among its extra IDs too.
  f.DID[0] = {"0", "65535", "255"};
  ui.answers = {mbYes};
  TRU5 r;
  ASSERT_TRUE(Validate(f, r));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(r.CasRele, 60000);
  EXPECT_EQ(r.ReleTelefonu, 3);
  EXPECT_EQ(r.ReleOpen, 255);
  EXPECT_EQ(r.Heslo, (std::array<uint8_t, 8>{1, 2, 255, 4, 5, 6, 0, 0}));
  EXPECT_EQ(r.DoplnkovaID[0], (TRU5DoplnkoveID{0, 65535, 255}));

  // No to the question stops Změnit without another message.
  ui.messages.clear();
  ui.answers = {mbNo};
  EXPECT_FALSE(Validate(f, r));
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(RU5Test, EachRefusedFieldSaysWhichAndStopsThere) {
  struct Case {
    void (*edit)(RU5Fields&);
    const char* message;
  };
  // Each case spoils one field, so the message must come from that field's check. "-0.01" shows
  // that a small negative time is refused and not rounded to 0. For the extra ID 120 the prefix
  // names the row being edited, while the end of the message names the row in device 90.
  const Case cases[] = {
      {[](RU5Fields& f) { f.ID = "255"; }, "Chybně zadané ID (1-254)"},
      {[](RU5Fields& f) { f.ID = "30"; }, "Zařízení s tímto číslem již existuje"},
      {[](RU5Fields& f) { f.CasRele = "6000.1"; }, "Chybně zadaný čas relé (0-6000.0)"},
      {[](RU5Fields& f) { f.CasRele = "-0.01"; }, "Chybně zadaný čas relé (0-6000.0)"},
      {[](RU5Fields& f) { f.Group = "256"; }, "Chybně zadaná skupina (0-255)"},
      {[](RU5Fields& f) { f.PevneDvere = "x"; }, "Chybně zadané pevné dveře (0-255)"},
      {[](RU5Fields& f) { f.DobaVyzvaneni = "0"; }, "Chybně zadaná doba vyzvánění (1-255)"},
      {[](RU5Fields& f) { f.IDMelodie = "-1"; }, "Chybně zadané číslo ID Melodie (0-255)"},
      {[](RU5Fields& f) { f.Presmerovani = ""; }, "Chybně zadané přesměrování (0-255)"},
      {[](RU5Fields& f) { f.PocetPresmerovani = "300"; },
       "Chybně zadaný počet přesměrování (0-255)"},
      {[](RU5Fields& f) { f.SoucasneVolani = "1.5"; }, "Chybně zadané současné volání (0-255)"},
      {[](RU5Fields& f) { f.ReleTelefonu = "100"; },
       "Chybně zadaná konfigurace relé - telefon (00-FF)"},
      {[](RU5Fields& f) { f.ReleOpen = "g"; }, "Chybně zadaná konfigurace relé - otevření (00-FF)"},
      {[](RU5Fields& f) { f.ReleOpenCall = ""; },
       "Chybně zadaná konfigurace relé - otevření, volání (00-FF)"},
      {[](RU5Fields& f) { f.ReleHeslo = "-1"; }, "Chybně zadaná konfigurace relé - heslo (00-FF)"},
      {[](RU5Fields& f) { f.PovolenaID = "1,x"; }, "Chybně zadaný seznam povolených ID pro volání"},
      {[](RU5Fields& f) { f.PovolenaIDCall = "y"; },
       "Chybně zadaný seznam povolených ID pro volání a vyzvánění"},
      {[](RU5Fields& f) { f.DID[2][0] = "256"; }, "Doplňková ID: ID musí být 0 až 255"},
      {[](RU5Fields& f) { f.DID[1][0] = "30"; },
       "[Doplňkové ID 2] Zařízení s tímto číslem již existuje"},
      {[](RU5Fields& f) { f.DID[1][0] = "120"; },
       "[Doplňkové ID 2] Zařízení s tímto číslem má se zařízením 90 shodné ID položky: "
       "Doplňkové ID 2"},
      {[](RU5Fields& f) { f.DID[3][1] = "65536"; }, "Doplňková ID: Virtuální musí být 0 až 65535"},
      {[](RU5Fields& f) { f.DID[0][2] = "256"; }, "Doplňková ID: Relé musí být 0 až 255"},
      {[](RU5Fields& f) { f.Heslo = "12345"; }, "Heslo musí mít 6 znaků"},
      {[](RU5Fields& f) { f.Heslo = "1234567"; }, "Heslo musí mít 6 znaků"},
  };
  // Copied from the list so that the comparison below can show that a refusal does not change the
  // record passed in.
  const TRU5 before = *Devices()[0].Record<TRU5>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RU5Fields f = Valid();
    c.edit(f);
    ui.messages.clear();
    TRU5 r = before;
    EXPECT_FALSE(Validate(f, r));
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
    EXPECT_EQ(r, before);
  }
  // A six-letter code in Czech is six characters, not its UTF-8 length.
  RU5Fields f = Valid();
  // Seven bytes in UTF-8 but six characters, so the length check passes; the letter is then stored
  // as 255 and leads to the question.
  f.Heslo = "12345č";
  ui.messages.clear();
  ui.answers = {mbYes};
  TRU5 r;
  EXPECT_TRUE(Validate(f, r));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chcete povolit neplatné heslo?"});
  EXPECT_EQ(r.Heslo[5], 255);
}

TEST_F(RU5Test, HookNamesTheExtraIdRowAndNeverMatchesZero) {
  std::string text;
  RU5FindItemUsingID(text, 120, 1);
  EXPECT_EQ(text, "Doplňkové ID 2");
  RU5FindItemUsingID(text, 90, 1);
  EXPECT_EQ(text, "ID");
  // Unused extra IDs are 0, so a search for 0 would otherwise hit nearly every switch. Without a
  // match the text is cleared, here from the "ID" of the previous call.
  RU5FindItemUsingID(text, 0, 0);
  EXPECT_EQ(text, "");
  RU5FindItemUsingID(text, 121, 1);
  EXPECT_EQ(text, "");
  // Another entry taking the extra ID as its own is told whose it is.
  EXPECT_TRUE(CheckIDConflict("", 2, 120));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "Zařízení s tímto číslem má se zařízením 90 shodné ID položky: "
                            "Doplňkové ID 2"});
}

TEST_F(RU5Test, ProjectKeepsEachSwitchsExtraIdsAndReadsTheSharedSectionOfOlderFiles) {
  IniFile ini;
  TRU5& a = *Devices()[0].Record<TRU5>();
  a.DoplnkovaID[0] = {201, 1000, 1};
  a.MelodieStd[0] = 77;
  SaveRU5Project(Devices()[0], ini, "Device0");
  SaveRU5Project(Devices()[1], ini, "Device1");
  // DID keys count from 1, so DID2 is DoplnkovaID[1].
  EXPECT_EQ(ini.ReadInteger("Device0", "DID1", -1), 201);
  EXPECT_EQ(ini.ReadInteger("Device1", "DID2", -1), 120);
  // The shared section holds the last switch's, as older programs wrote it.
  EXPECT_EQ(ini.ReadInteger("Spianc5QM", "DID1", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Spianc5QM", "DID2", -1), 120);
  const std::vector<std::string> keys = ini.ReadSection("Device0");
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0], "CasRele");
  EXPECT_EQ(keys[1], "Heslo");

  for (int i : {0, 1}) {
    TZarizeni e;
    e.Typ = kRU5Type;
    e.Parametry = MakeRecord<TRU5>();
    LoadRU5Project(e, ini, "Device" + std::to_string(i));
    // For Device0 this holds only if the switch's own keys win over the shared section, where DID1
    // is now 0 instead of 201.
    EXPECT_EQ(*e.Record<TRU5>(), *Devices()[size_t(i)].Record<TRU5>()) << i;
  }

  // Older files: the extra IDs only in the shared section, given to every switch.
  IniFile old;
  old.WriteInteger("Spianc5QM", "DID3", 55);
  old.WriteInteger("Spianc5QM", "DVirt3", 300);
  old.WriteString("Device0", "Heslo", "12");
  TZarizeni e;
  e.Typ = kRU5Type;
  e.Parametry = MakeRecord<TRU5>();
  LoadRU5Project(e, old, "Device0");
  const TRU5& r = *e.Record<TRU5>();
  EXPECT_EQ(r.DoplnkovaID[2], (TRU5DoplnkoveID{55, 300, 0}));
  // The missing code characters load as 253, not as the 255 that stands for a dash in the window.
  EXPECT_EQ(r.Heslo, (std::array<uint8_t, 8>{1, 2, 253, 253, 253, 253, 0, 0}));
  // Defaults for missing project keys differ from RU5Defaults, which has 3 here.
  EXPECT_EQ(r.ReleTelefonu, 1);
  EXPECT_EQ(r.ReleHeslo, 3);
  EXPECT_EQ(r.DobaVyzvaneni, 30);
  EXPECT_EQ(r.CasRele, 5);
  EXPECT_EQ(r.MelodieStd, RU5Tune{});
}

TEST_F(RU5Test, SettingsFileRestoresFieldsAndTunesButNeverTheId) {
  RU5Fields f = Valid();
  f.PovolenaID = "5;6 7";
  f.DID[3] = {"9", "10", "2"};
  f.PovolitVolaniVsem = true;
  f.MelodieID[0] = 0xAB;
  IniFile ini;
  SaveRU5Settings(ini, f);
  // The list is stored as typed, separators included, without being parsed.
  EXPECT_EQ(ini.ReadString("Spianc5QM", "PololenaID", ""), "5;6 7");
  // A tune is stored as two hexadecimal digits per byte, so the first byte 0xAB gives "AB".
  EXPECT_EQ(ini.ReadString("Melodie", "ID", "").substr(0, 4), "AB02");
  EXPECT_FALSE(ini.ValueExists("Spianc5QM", "ID"));
  // Starts from another ID to show that loading leaves it at 44.
  RU5Fields back = RU5ToFields(TRU5{}, 44);
  LoadRU5Settings(ini, back);
  RU5Fields expected = f;
  expected.ID = "44";
  EXPECT_EQ(back, expected);

  // A missing key leaves its field; a short tune is not taken, a bad pair is 0.
  IniFile part;
  part.WriteString("Spianc5QM", "Group", "7");
  part.WriteString("Melodie", "Std", "1F2");
  // 2 + 62 characters make the full 32 bytes, so this tune is taken, and its unreadable first pair
  // becomes 0.
  part.WriteString("Melodie", "ID", "ZZ" + std::string(62, '1'));
  back = f;
  LoadRU5Settings(part, back);
  EXPECT_EQ(back.Group, "7");
  EXPECT_EQ(back.Heslo, f.Heslo);
  EXPECT_EQ(back.MelodieStd, f.MelodieStd);
  EXPECT_EQ(back.MelodieID[0], 0);
  EXPECT_EQ(back.MelodieID[1], 0x11);
}

}  // namespace
}  // namespace vemo
