// The type-8 GSM gateway's record: defaults, the 120-byte EEPROM image both
// ways, the number list's first-generation records and the project keys.
#include "devices/other/GSM.h"

#include <gtest/gtest.h>

#include "buslink/CodeTable.h"
#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

// The device list, the registry, the cipher and the default PIN are global, so they are reset
// before each test to keep one test's entries out of the next. The ports hold a pointer to this
// fixture's ui and are cleared before it goes away.
class GSMTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  void SetUp() override {
    SetPorts({&ui, nullptr, nullptr});
    ResetCipher();
    ResetDefaultPIN();
    ResetDeviceList();
    ResetDeviceRegistry();
    // The family has to be registered after the registry is emptied, or AddDevice would find no
    // type 8 to build.
    RegisterGSMFamily();
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetDefaultPIN();
    SetPorts({});
  }
  // A project section read into a loaded (zeroed) entry.
  TGSM Load(const std::string& text) {
    IniFile ini = IniFile::FromString(text);
    TZarizeni e;
    e.Typ = kGSMType;
    e.Parametry = MakeRecord<TGSM>();
    LoadGSMProject(e, ini, "Zarizeni1");
    // The record is returned by value because the entry that owns it ends with this function.
    return *e.Record<TGSM>();
  }
};

// The range is half open, from at up to at + n, and is not checked: the caller must keep at + n
// within the buffer.
std::string TextAt(const Bytes& b, size_t at, size_t n) {
  return std::string(b.begin() + long(at), b.begin() + long(at + n));
}

TEST_F(GSMTest, NewEntryDefaults) {
  // AddDevice gives the index of the new entry in Devices(), or the lines below would read another
  // entry's record.
  const int i = AddDevice(82, kGSMType);
  const TZarizeni& e = Devices()[size_t(i)];
  const TGSM& r = *e.Record<TGSM>();
  EXPECT_EQ(r.Konfigurace, 12);
  EXPECT_EQ(r.Provolba, 30);
  EXPECT_EQ(r.DobaZvuku, 10);
  EXPECT_EQ(r.CasProvolby, 30);
  EXPECT_EQ(r.DobaVyzvaneni, 30);
  EXPECT_EQ(r.MinimalniCislo, 1);
  EXPECT_EQ(r.MaximalniCislo, 255);
  EXPECT_EQ(r.TextAlarmu, "Spusten alarm:");
  EXPECT_EQ(r.PIN, "8059");
  EXPECT_EQ(r.CisloHovoru, "");
  EXPECT_EQ(r.MelodieProvolby, DefaultGsmTune());
  EXPECT_TRUE(r.Seznam.empty());
  EXPECT_FALSE(e.Kontrola) << "type 8 has no ID-conflict hook";
}

// The fields set here mostly get values of their own, so two swapped offsets show up in the byte
// comparison. The image holds numbers in bytes 1 to 15, texts at 16, 32, 48 and 80, and the
// 32-byte tune from 88.
TEST_F(GSMTest, ImageLayout) {
  TGSM r = GSMNewDefaults();
  r.NeznameHovory = 1;
  r.Konfigurace = 0x7F;
  r.ZnameHovory = 3;
  r.Rizeni = 4;
  r.Sirena = 5;
  r.SynchronizaceCasu = 6;
  r.Skupina = 7;
  r.VirtualniCislo = 300;
  r.MinimalniCislo = 14;
  r.CisloHovoru = "+420123456789";
  r.CisloAlarmu = "602";
  r.TextAlarmu = std::string(32, 'A');
  r.PIN = "1234";
  r.MelodieProvolby.fill(0x33);
  const GSMMemory m = EncodeMemory(r);
  ASSERT_EQ(m.Eeprom.size(), 120u);
  EXPECT_EQ(m.Eeprom[0], 0) << "the writer puts the ID";
  // VirtualniCislo is the one two-byte number and goes low byte first: 300 = 0x012C becomes 0x2C,
  // 0x01 in bytes 8 and 9.
  EXPECT_EQ(Bytes(m.Eeprom.begin() + 1, m.Eeprom.begin() + 16),
            (Bytes{1, 0x7F, 3, 4, 5, 6, 7, 0x2C, 0x01, 30, 10, 30, 30, 14, 255}));
  // Short texts are filled with spaces up to their field, here 13 characters and 3 spaces.
  EXPECT_EQ(TextAt(m.Eeprom, 16, 16), "+420123456789   ");
  EXPECT_EQ(TextAt(m.Eeprom, 32, 16), "602             ");
  EXPECT_EQ(TextAt(m.Eeprom, 48, 32), std::string(32, 'A'));
  EXPECT_EQ(TextAt(m.Eeprom, 80, 8), "1234    ");
  EXPECT_EQ(Bytes(m.Eeprom.begin() + 88, m.Eeprom.end()), Bytes(32, 0x33));
  EXPECT_EQ(m.Flash, Bytes(8, 0)) << "an empty list is its end record";

  TGSM back;
  DecodeMemory(back, m.Eeprom, m.Flash);
  EXPECT_EQ(back, r) << "filler spaces are dropped";

  // A text that fills its field up to a zero byte ends there.
  Bytes eeprom = m.Eeprom;
  // Spaces still follow the zero at byte 35, and they must not come back as part of the number.
  eeprom[32 + 3] = 0;
  DecodeMemory(back, eeprom, m.Flash);
  EXPECT_EQ(back.CisloAlarmu, "602");
  // Byte 82 is the third character of the PIN field, which starts at 80, so only "12" is left of
  // "1234".
  eeprom[82] = 0;
  // A FLASH image without a single byte is taken as an empty list, just like one that starts with
  // the end record.
  DecodeMemory(back, eeprom, {});
  EXPECT_EQ(back.PIN, "12");
  EXPECT_TRUE(back.Seznam.empty());
}

TEST_F(GSMTest, NumberListRecords) {
  TGSM r = GSMNewDefaults();
  r.Seznam = {{40, 0xFF06, "420123456", 7, 8}, {255, 1, "12", 0, 0}};
  const GSMMemory m = EncodeMemory(r);
  // Each record takes 8 bytes: the ID, the low byte of the flags, then 6 bytes with two digits
  // each. Unused half bytes are F, so the nine digits of 420123456 end in 0x6F, 0xFF. A record of
  // eight zeros closes the list: 2 x 8 + 8 = 24 bytes.
  EXPECT_EQ(m.Flash, (Bytes{40,   0x06, 0x42, 0x01, 0x23, 0x45, 0x6F, 0xFF, 255, 1, 0x12, 0xFF,
                            0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,   0, 0,    0}));
  TGSM back;
  DecodeMemory(back, m.Eeprom, m.Flash);
  EXPECT_EQ(back.Seznam, (TGSMList{{40, 0x06, "420123456", 0, 0}, {255, 1, "12", 0, 0}}))
      << "flags 8..15, GSM ID and forwarding are not stored";
}

TEST_F(GSMTest, ProjectKeysAndTheirDefaults) {
  const int i = AddDevice(82, kGSMType);
  TGSM& r = *Devices()[size_t(i)].Record<TGSM>();
  r.VirtualniCislo = 300;
  r.CisloHovoru = "+420777000111";
  r.Seznam = {{40, 5, "420123456", 9, 9}, {41, 0, "777", 0, 0}};
  IniFile ini;
  SaveGSMProject(Devices()[size_t(i)], ini, "Zarizeni1");
  const std::vector<std::string> keys = ini.ReadSection("Zarizeni1");
  // The order of the keys is compared as well as their names. List entries are numbered from 1 and
  // have three keys each.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "NeznameHovory",     "ZnameHovory",     "Rizeni",          "Sirena",
                      "SynchronizaceCasu", "Skupina",         "VirtualniCislo",  "Provolba",
                      "DobaZvuku",         "CasProvolby",     "DobaVyzvaneni",   "MinimalniCislo",
                      "MaximalniCislo",    "CisloHovoru",     "CisloAlarmu",     "PIN",
                      "TextAlarmu",        "Konfigurace",     "MelodieProvolby", "Seznam-ID 1",
                      "Seznam-Cfg 1",      "Seznam-Number 1", "Seznam-ID 2",     "Seznam-Cfg 2",
                      "Seznam-Number 2"}));
  const TGSM back = Load(ini.ToString());
  TGSM expected = r;
  // AltID and Presmer have no keys in the section, so the 9s of the first entry come back as 0.
  expected.Seznam[0].AltID = expected.Seznam[0].Presmer = 0;
  EXPECT_EQ(back, expected);

  // Missing keys take the load values: no PIN, other times than a new entry.
  const TGSM bare = Load("[Zarizeni1]\r\nTyp=8\r\n");
  // A new entry has PIN 8059, DobaZvuku 10 and MinimalniCislo 1, so loading must not borrow the
  // values of GSMNewDefaults for these keys.
  EXPECT_EQ(bare.PIN, "");
  EXPECT_EQ(bare.DobaZvuku, 30);
  EXPECT_EQ(bare.MinimalniCislo, 0);
  EXPECT_EQ(bare.Konfigurace, 12);
  EXPECT_EQ(bare.TextAlarmu, "Spusten alarm:");
  EXPECT_EQ(bare.MelodieProvolby, GsmTune{}) << "the tune stays as the loaded entry has it";
  EXPECT_TRUE(bare.Seznam.empty());

  // The list ends at the first ID that is not above 0; AltID and Presmer
  // keys are not read.
  const TGSM list = Load(
      "[Zarizeni1]\r\nSeznam-ID 1=40\r\nSeznam-Number 1=123\r\nSeznam-AltID 1=5\r\n"
      "Seznam-Presmer 1=6\r\nSeznam-ID 2=0\r\nSeznam-ID 3=42\r\n");
  // ID 2 is 0 and ends the reading, so the entry with ID 42 is never reached. The first entry has
  // no Cfg key and gets flags 0.
  EXPECT_EQ(list.Seznam, (TGSMList{{40, 0, "123", 0, 0}}));
}

TEST_F(GSMTest, PinRule) {
  struct Case {
    const char* pin;
    const char* message;
  };
  const Case cases[] = {{"1234", ""},
                        {"12345", "PIN může být dlouhý jen 4 znaky"},
                        {"123", "PIN může být dlouhý jen 4 znaky"},
                        {"", "PIN může být dlouhý jen 4 znaky"},
                        {"12a4", "PIN smí obsahovat jen číslice (0-9)"}};
  // An empty message means the PIN is accepted. "12a4" has the right length and therefore gets as
  // far as the complaint about digits.
  for (const Case& c : cases) EXPECT_EQ(CheckGsm1PIN(c.pin), c.message) << c.pin;
}

}  // namespace
}  // namespace vemo
