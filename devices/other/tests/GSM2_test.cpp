// The type-15 GSM gateway's record: defaults, the EEPROM image both ways,
// the size rule, the ID-conflict hook and the project keys.
#include "devices/other/GSM2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "buslink/CodeTable.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Needs no bus: the tests call the record's encoder and decoder, the device list and the project
// reader and writer directly. Cipher, default PIN, device list and registry are shared by the
// whole process, so SetUp brings each to a known state before it registers the gateway family.
class GSM2Test : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  void SetUp() override {
    SetPorts({&ui, nullptr, nullptr});
    ResetCipher();
    ResetDefaultPIN();
    ResetDeviceList();
    ResetDeviceRegistry();
    RegisterGSM2Family();
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetDefaultPIN();
    // Takes the pointer to ui out of the ports before the fixture and its ui are destroyed.
    SetPorts({});
  }
};

// Cuts n bytes out of an image unchanged, filler spaces included. There is no range check, so at +
// n must stay within b.
std::string At(const Bytes& b, size_t at, size_t n) {
  return std::string(b.begin() + long(at), b.begin() + long(at + n));
}

TEST_F(GSM2Test, NewEntryDefaults) {
  // Set before AddDevice, because a new entry takes its HesloCfg from this password.
  Cipher().DefaultPassword = "heslo1";
  const int i = AddDevice(81, kGSM2Type);
  const TGSM2& r = *Devices()[size_t(i)].Record<TGSM2>();
  EXPECT_EQ(r.Config, 124);
  EXPECT_EQ(r.DobaVyzvaneni, 30);
  EXPECT_EQ(r.Priorita, 10);
  EXPECT_EQ(r.PINAttempts, 2);
  EXPECT_EQ(r.ParamAkce, 255);
  EXPECT_EQ(r.DTMFOpen, 54);
  EXPECT_EQ(r.PIN, "8059");
  EXPECT_EQ(r.InputB1Text, "Vstup B zapnut");
  EXPECT_EQ(r.ZapnoutPresmerovani, "Presmerovani ZAP");
  EXPECT_EQ(r.VypnutiModulu, "");
  EXPECT_EQ(r.HesloCfg, "heslo1");
  EXPECT_EQ(r.DataAkce, (std::array<uint8_t, 22>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(r.MelodieProvolby[0], 26);
  EXPECT_EQ(r.MelodieProvolby[8], 75);
  EXPECT_EQ(r.MelodieProvolby[31], 100);
  EXPECT_TRUE(Devices()[size_t(i)].Kontrola);

  // The PIN is a setting of Dorevozodivo.ini.
  const vemo::testing::TempFolder folder("gsm2_pin");
  const auto ini = folder.Dir() / "gsm2_pin.ini";
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before LoadDefaultPIN reads it.
  std::ofstream(ini) << "[Konfigurace]\r\nVychoziPIN=1234\r\n";
  EXPECT_EQ(LoadDefaultPIN(ini.string()), "1234");
  // LoadDefaultPIN does more than return the value: records made afterwards start with it.
  EXPECT_EQ(GSM2NewDefaults().PIN, "1234");
  std::filesystem::remove(ini);
  // A missing file brings back the built-in PIN rather than keeping 1234 from the load before.
  EXPECT_EQ(LoadDefaultPIN(ini.string()), "8059");
}

// Pins fields to their byte positions, since the gateway reads the image by offset. The values are
// chosen to show byte order, cutting and padding, and the decoded image must then give the same
// record again.
TEST_F(GSM2Test, ImageLayout) {
  TGSM2 r = GSM2NewDefaults();
  r.TargetID = 3;
  // Its two bytes differ, so the checks on e[2] and e[3] show that the low byte comes first.
  r.Config = 0x0401;
  r.VirtualNum = 65535;
  r.PouzitCA = 1;
  r.AltID2 = 77;
  r.VypnutiVystupu = 9;
  // One character more than the field keeps; the sixteenth must not spill into byte 63.
  r.CisloAlarmu = "1234567890123456";
  r.ReleAOnMsg = "0123456789ABCDEF";
  r.StavMsg = "Stav?";
  r.HesloCfg = "tajne";
  r.DataAkce[0] = 0x12;
  r.Seznam = {{5, 3, "97531", 1, 2}};
  const GSM2Memory m = EncodeMemory(r);
  ASSERT_EQ(m.Eeprom.size(), 536u);
  const Bytes& e = m.Eeprom;
  // The encoder knows no address and leaves byte 0 at zero.
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(e[1], 3);
  EXPECT_EQ(e[2], 0x01);
  EXPECT_EQ(e[3], 0x04);
  EXPECT_EQ(e[9], 0xFF);
  EXPECT_EQ(e[10], 0xFF);
  EXPECT_EQ(e[25], 77);
  // CisloAlarmu keeps 15 characters: byte 63 is PouzitCA.
  EXPECT_EQ(At(e, 48, 15), "123456789012345");
  EXPECT_EQ(e[63], 1);
  EXPECT_EQ(At(e, 152, 16), "0123456789ABCDEF");
  // Texts shorter than their field are filled with spaces, not zeros.
  EXPECT_EQ(At(e, 312, 8), "Stav?   ");
  EXPECT_EQ(At(e, 80, 32), "Alarm info:                     ");
  EXPECT_EQ(e[472], 255);
  EXPECT_EQ(e[474], 0x12);
  EXPECT_EQ(e[497], 54);
  EXPECT_EQ(e[498], 9);
  EXPECT_EQ(Bytes(e.begin() + 499, e.begin() + 504), Bytes(5, 0));
  EXPECT_EQ(At(e, 520, 16), "tajne           ");
  EXPECT_EQ(m.Flash, EncodeGSM2List(r.Seznam));

  TGSM2 back;
  // Starts with other text to show that decoding replaces it even when the image holds no name.
  std::string popis = "old";
  DecodeMemory(back, e, m.Flash, popis);
  EXPECT_EQ(back.VirtualNum, 65535);
  EXPECT_EQ(back.CisloAlarmu, "123456789012345");
  EXPECT_EQ(back.ReleAOnMsg, "0123456789ABCDEF");
  // Filler spaces are dropped, so a PIN read back is the PIN typed.
  EXPECT_EQ(back.StavMsg, "Stav?");
  EXPECT_EQ(back.PIN, "8059");
  EXPECT_EQ(popis, "");
  EXPECT_EQ(back.Seznam, r.Seznam);
  // The cut sixteenth character is the one expected difference, so after this the whole records
  // can be compared.
  r.CisloAlarmu = "123456789012345";
  EXPECT_EQ(back, r);
}

TEST_F(GSM2Test, CzechTextsTravelInTheGatewaysCodePage) {
  TGSM2 r = GSM2NewDefaults();
  r.Popis = "Brána č. 1";
  const GSM2Memory m = EncodeMemory(r);
  // The name starts at byte 392. In UTF-8 the á before it would take two bytes, so finding č at
  // offset 6 also shows that each letter takes one byte.
  EXPECT_EQ(m.Eeprom[392 + 6], 0xE8);  // č in Windows-1250
  TGSM2 back;
  std::string popis;
  DecodeMemory(back, m.Eeprom, m.Flash, popis);
  EXPECT_EQ(popis, "Brána č. 1");
}

TEST_F(GSM2Test, ShortImageAndErasedPassword) {
  TGSM2 r = GSM2NewDefaults();
  r.VypnutiVystupu = 4;
  r.VypnutiModulu = "Vypinam";
  r.HesloCfg = "x";
  Bytes e = EncodeMemory(r).Eeprom;
  // What a 498-byte gateway gives: zeros behind its last byte.
  Bytes old(e.begin(), e.begin() + 498);
  // Starts as a full copy, so the empty fields below must have been cleared by the decoder and
  // were not empty from the outset.
  TGSM2 back = r;
  std::string popis;
  DecodeMemory(back, old, {}, popis);
  EXPECT_EQ(back.VypnutiVystupu, 0);
  EXPECT_EQ(back.VypnutiModulu, "");
  EXPECT_EQ(back.HesloCfg, "");
  // Byte 497 is the last one within the short image and still has to be taken over.
  EXPECT_EQ(back.DTMFOpen, 54);

  // Erases the 16 password bytes from 520 to 535 and nothing in front of them, so VypnutiModulu
  // must survive.
  std::fill(e.begin() + 520, e.end(), uint8_t(0xFF));
  DecodeMemory(back, e, {}, popis);
  EXPECT_EQ(back.HesloCfg, "");
  EXPECT_EQ(back.VypnutiModulu, "Vypinam");
}

// The date is compared as a whole: 1 January 2024 has a smaller day and month than 14 August 2019
// but still gives the long image.
TEST_F(GSM2Test, SizeByFirmwareDate) {
  EXPECT_EQ(GSM2SizeByDate(13, 8, 2019), 498);
  EXPECT_EQ(GSM2SizeByDate(14, 8, 2019), 536);
  EXPECT_EQ(GSM2SizeByDate(1, 1, 2018), 498);
  EXPECT_EQ(GSM2SizeByDate(1, 1, 2024), 536);
}

// FindItemUsingID looks in the entry with the given index and names the field that holds the ID.
// The text is emptied when nothing matches, so a result from an earlier call does not linger.
TEST_F(GSM2Test, ConflictHookNamesTheAlternativeIDs) {
  AddDevice(81, kGSM2Type);
  AddDevice(82, kGSM2Type);
  Devices()[1].Record<TGSM2>()->AltID2 = 30;
  std::string text;
  FindItemUsingID(text, 82, 1);
  EXPECT_EQ(text, "ID");
  FindItemUsingID(text, 30, 1);
  EXPECT_EQ(text, "Alternativní ID/Číslo 2");
  // Both alternative IDs are now 30, and the first one is the one named.
  Devices()[1].Record<TGSM2>()->AltID1 = 30;
  FindItemUsingID(text, 30, 1);
  EXPECT_EQ(text, "Alternativní ID/Číslo 1");
  FindItemUsingID(text, 31, 1);
  EXPECT_EQ(text, "");
  // An unset alternative ID (0) never conflicts.
  FindItemUsingID(text, 0, 0);
  EXPECT_EQ(text, "");

  // Giving another device the ID 30 is refused through the hook.
  Devices()[1].Record<TGSM2>()->AltID1 = 0;
  // Asks whether entry 0 may take ID 30. True means a conflict, and the message gives the other
  // device and the field that was found. AltID1 was cleared just before, so the second field is
  // named.
  EXPECT_TRUE(CheckIDConflict("", 0, 30));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Zařízení s tímto číslem má se zařízením 82 "
                                                  "shodné ID položky: Alternativní ID/Číslo 2"}));
}

TEST_F(GSM2Test, ProjectRoundTripAndLoadDefaults) {
  AddDevice(81, kGSM2Type);
  TGSM2& r = *Devices()[0].Record<TGSM2>();
  // Project keys count from 1, so these become the keys ending in 1 and 2. ID 255 and flags with
  // the top bit set check the ends of their ranges.
  r.Seznam = {{1, 0x8001, "420123456789", 3, 4}, {255, 0, "5", 0, 0}};
  r.DataAkce[3] = 0x42;
  r.MelodieProvolby[5] = 0x99;
  r.AlarmText = "Poplach v č. 3";
  r.ZapnoutPresmerovani = "Zap";
  r.VypnoutPresmerovani = "Vyp";
  r.HesloCfg = "pwd";
  r.VypnutiVystupu = 7;
  IniFile ini;
  ASSERT_TRUE(WriteProject(ini, Devices()));
  const std::string text = ini.ToString();
  EXPECT_NE(text.find("Seznam-Number 1=420123456789"), std::string::npos);
  // Fields with the value 0 are written as well.
  EXPECT_NE(text.find("Seznam-Presmer 2=0"), std::string::npos);
  // The forwarding texts follow PowerAkuText.
  EXPECT_LT(text.find("PowerAkuText="), text.find("ZapnoutPresmerovani="));
  EXPECT_LT(text.find("VypnoutPresmerovani="), text.find("VypnutiModulu="));
  // Goes through the text form, so the comparison below covers the formatting and parsing of the
  // keys too.
  IniFile again = IniFile::FromString(text);
  const std::vector<TZarizeni> loaded = ReadProject(again);
  ASSERT_EQ(loaded.size(), 1u);
  const TGSM2* back = loaded[0].Record<TGSM2>();
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  EXPECT_TRUE(loaded[0].Kontrola);

  // A section with only the frame's keys.
  IniFile bare = IniFile::FromString(
      "[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=15\r\nM_Popis=\r\nID=81\r\n"
      "Seznam-ID 2=5\r\n");
  const std::vector<TZarizeni> empty = ReadProject(bare);
  ASSERT_EQ(empty.size(), 1u);
  const TGSM2& d = *empty[0].Record<TGSM2>();
  // Keys absent from a project do not take the values of a new entry: here 60 instead of 30, and
  // below priority 0 instead of 10 and one PIN attempt instead of two.
  EXPECT_EQ(d.DobaVyzvaneni, 60);
  EXPECT_EQ(d.Priorita, 0);
  EXPECT_EQ(d.PINAttempts, 1);
  EXPECT_EQ(d.ParamAkce, 0);
  EXPECT_EQ(d.PIN, "8059");
  // Also differs from a new entry, where this text is empty.
  EXPECT_EQ(d.VypnutiModulu, "Vypinam modul");
  EXPECT_EQ(d.ZapnoutPresmerovani, "");
  EXPECT_EQ(d.HesloCfg, "");
  EXPECT_EQ(d.InputB1Text, "Vstup B zapnut");
  // The list starts at entry 1.
  EXPECT_TRUE(d.Seznam.empty());

  // A damaged project with more numbers than the gateway's list area holds
  // loads the first 255, so a write never runs past that area.
  std::string many = "[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=15\r\nM_Popis=\r\nID=81\r\n";
  // The IDs run from 2 to 200 and then start again at 1, so each one is a valid byte although
  // there are 300 entries.
  for (int i = 1; i <= 300; ++i)
    many += "Seznam-ID " + std::to_string(i) + "=" + std::to_string(1 + i % 200) + "\r\n";
  IniFile big = IniFile::FromString(many);
  const std::vector<TZarizeni> cut = ReadProject(big);
  ASSERT_EQ(cut.size(), 1u);
  const TGSM2& c = *cut[0].Record<TGSM2>();
  ASSERT_EQ(c.Seznam.size(), 255u);
  // Entry 255 has ID 1 + 55 = 56, which shows that the first 255 were kept in order.
  EXPECT_EQ(c.Seznam.back().ID, 1 + 255 % 200);
  // 255 records and the end record take 256 * 16 = 4096 bytes, so one more number would not fit.
  EXPECT_LE(EncodeGSM2List(c.Seznam).size(), 4096u);
}

}  // namespace
}  // namespace vemo
