// The reader interface's record: its memory image, the defaults, the project
// keys and the service window's result texts.
#include "devices/access/RozhraniCtecky.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

// The default password is reached through a reference and shared by the tests. It is put back
// before and after each one, because a test here changes it.
class RozhraniCteckyTest : public ::testing::Test {
 protected:
  void SetUp() override { DefaultInterfacePassword() = kShippedDefaultInterfacePassword; }
  void TearDown() override { DefaultInterfacePassword() = kShippedDefaultInterfacePassword; }
};

TEST_F(RozhraniCteckyTest, ImageHoldsEveryFieldAtItsPlace) {
  TRozhraniCtecky r = RozhraniCteckyDefaults();
  r.TargetID = 9;
  r.Config = 17;
  r.InputConfig = 200;
  r.Nahrada = 64;
  r.ZpravaZJednotky = 153;
  r.CasLED = 12;
  // A negative order entry is kept as its byte: -3 becomes 0xFD at address 32.
  r.Usporadani[0] = uint8_t(-3);
  r.Heslo = "tajne";
  r.Popis = "Vchod B";
  r.DeviceCodeTable[5] = 0xA5;
  // The second argument is the device's own ID. It goes to byte 0 of the image, next to the
  // TargetID in byte 1.
  const TDevMemory m = EncodeRozhraniCtecky(r, 70);
  ASSERT_EQ(m.Eeprom.size(), 96u);
  ASSERT_EQ(m.Flash.size(), 256u);
  EXPECT_EQ(m.Eeprom[0], 70);
  EXPECT_EQ(m.Eeprom[1], 9);
  EXPECT_EQ(m.Eeprom[2], 1);     // TypCtecky
  EXPECT_EQ(m.Eeprom[3], 17);    // Config
  EXPECT_EQ(m.Eeprom[5], 30);    // CasRele
  EXPECT_EQ(m.Eeprom[9], 2);     // DefaultLED
  EXPECT_EQ(m.Eeprom[10], 200);  // InputConfig
  // Nahrada is stored as its code, not as a position in the list.
  EXPECT_EQ(m.Eeprom[14], 64);
  EXPECT_EQ(m.Eeprom[18], 153);
  EXPECT_EQ(m.Eeprom[23], 12);
  // The gap between the single settings and the order table is written as zeros.
  for (size_t i = 24; i < 32; ++i) EXPECT_EQ(m.Eeprom[i], 0) << i;
  // The order table fills bytes 32 to 63, one byte for each of its 32 entries. The untouched last
  // entry keeps its default, 32.
  EXPECT_EQ(m.Eeprom[32], 0xFD);
  EXPECT_EQ(m.Eeprom[63], 32);
  // The password has the 16 bytes from 64 and the name the 16 from 80. A shorter text is followed
  // by a zero.
  EXPECT_EQ(std::string(m.Eeprom.begin() + 64, m.Eeprom.begin() + 69), "tajne");
  EXPECT_EQ(m.Eeprom[69], 0);
  EXPECT_EQ(std::string(m.Eeprom.begin() + 80, m.Eeprom.begin() + 87), "Vchod B");
  EXPECT_EQ(m.Flash[5], 0xA5);

  TRozhraniCtecky back;
  // Filled beforehand, so the check shows that decoding replaces the caller's text.
  std::string popis = "stary";
  DecodeRozhraniCtecky(back, m, popis);
  EXPECT_EQ(back, r);
  EXPECT_EQ(popis, "Vchod B");
}

TEST_F(RozhraniCteckyTest, BitrateTravelsInHundreds) {
  struct Case {
    int32_t bitrate;
    uint8_t lo, hi;
    int32_t back;
  };
  // The image holds the rate divided by 100, low byte first. 576000 becomes 5760, or 0x1680, so
  // 0x80 and then 0x16. 9650 becomes 96 and loses its last 50, so it returns as 9600.
  for (const Case& c : {Case{9600, 96, 0, 9600}, Case{9650, 96, 0, 9600},
                        Case{576000, 0x80, 0x16, 576000}, Case{0, 0, 0, 0}}) {
    SCOPED_TRACE(c.bitrate);
    TRozhraniCtecky r = RozhraniCteckyDefaults();
    r.Bitrate = c.bitrate;
    const TDevMemory m = EncodeRozhraniCtecky(r, 1);
    EXPECT_EQ(m.Eeprom[19], c.lo);
    EXPECT_EQ(m.Eeprom[20], c.hi);
    std::string popis;
    // Decodes into the record that still holds the original rate, so the rounded value must come
    // from the image.
    DecodeRozhraniCtecky(r, m, popis);
    EXPECT_EQ(r.Bitrate, c.back);
  }
}

TEST_F(RozhraniCteckyTest, TextsAreCutAt16AndAnErasedPasswordIsEmpty) {
  TRozhraniCtecky r = RozhraniCteckyDefaults();
  // Twenty characters go into a field of 16. The cut text fills it completely, so decoding must
  // stop at the field's end without relying on a closing zero.
  r.Heslo = "abcdefghijklmnopqrst";
  r.Popis = "0123456789ABCDEFGH";
  TDevMemory m = EncodeRozhraniCtecky(r, 1);
  TRozhraniCtecky back;
  std::string popis;
  DecodeRozhraniCtecky(back, m, popis);
  EXPECT_EQ(back.Heslo, "abcdefghijklmnop");
  EXPECT_EQ(back.Popis, "0123456789ABCDEF");

  // Erased EEPROM reads as 0xFF. A password field full of it counts as no password rather than as
  // 16 odd characters.
  std::fill(m.Eeprom.begin() + 64, m.Eeprom.begin() + 80, 0xFF);
  DecodeRozhraniCtecky(back, m, popis);
  EXPECT_EQ(back.Heslo, "");
  // The name has no such test: erased bytes are text.
  std::fill(m.Eeprom.begin() + 80, m.Eeprom.end(), 0xFF);
  DecodeRozhraniCtecky(back, m, popis);
  EXPECT_FALSE(back.Popis.empty());
}

TEST_F(RozhraniCteckyTest, ShortImagesLeaveTheFields) {
  TRozhraniCtecky r = RozhraniCteckyDefaults();
  const TRozhraniCtecky before = r;
  TDevMemory m;
  // One byte short of the required 96, and the flash one short of 256. Both parts are then left
  // unread instead of being decoded partly.
  m.Eeprom.assign(95, 1);
  m.Flash.assign(255, 1);
  std::string popis = "x";
  DecodeRozhraniCtecky(r, m, popis);
  EXPECT_EQ(r, before);
  // The caller's name is emptied even when the image is too short, unlike the record, which keeps
  // its values.
  EXPECT_EQ(popis, "");
}

TEST_F(RozhraniCteckyTest, NewEntriesAndProjectSectionsDifferWhereTheyShould) {
  // Differs from the shipped password, which shows that the project defaults take the value in
  // force at the time of the call.
  DefaultInterfacePassword() = "jine";
  const TRozhraniCtecky n = RozhraniCteckyDefaults();
  const TRozhraniCtecky p = RozhraniCteckyProjectDefaults();
  EXPECT_EQ(n.TargetID, 0);
  EXPECT_EQ(p.TargetID, 7);
  EXPECT_EQ(n.DefaultLED, 2);
  EXPECT_EQ(p.DefaultLED, 4);
  EXPECT_EQ(n.Heslo, "");
  EXPECT_EQ(p.Heslo, "jine");
  // Apart from the target, the LED and the password, both sets are expected to agree on the values
  // below.
  for (const TRozhraniCtecky* r : {&n, &p}) {
    EXPECT_EQ(r->TypCtecky, 1);
    EXPECT_EQ(r->CasRele, 30);
    EXPECT_EQ(r->sndAutoOpen, 17);
    EXPECT_EQ(r->sndOpen, 21);
    EXPECT_EQ(r->sndDenied, 22);
    EXPECT_EQ(r->InputConfig, 3);
    EXPECT_EQ(r->CasLimitCtecky, 5);
    EXPECT_EQ(r->WiegandNextBit, 30);
    EXPECT_EQ(r->ZpravaZJednotky, 136);
    EXPECT_EQ(r->Bitrate, 57600);
    EXPECT_EQ(r->CasKlavesnice, 30);
    EXPECT_EQ(r->CasLED, 30);
    // The default order table is the plain sequence from 1 to 32, counted from one and not from
    // zero.
    EXPECT_EQ(r->Usporadani[0], 1);
    EXPECT_EQ(r->Usporadani[31], 32);
    EXPECT_EQ(r->Popis, "Rozhrani ctecky");
    EXPECT_EQ(r->DeviceCodeTable, kDefaultCodeTable);
  }
}

TEST_F(RozhraniCteckyTest, ProjectKeysInOrderRoundTripAndMissingOnesTakeTheirDefaults) {
  const vemo::testing::TempFolder folder("rozhrani");
  const std::string path = folder.Path("rozhrani_project.ini");
  TZarizeni e;
  e.Typ = kRozhraniCteckyType;
  TRozhraniCtecky r = RozhraniCteckyDefaults();
  r.AutoOpenTime = 25;
  r.Bitrate = 9600;
  r.Config = 5;
  // As a byte this is 255; it has to survive being written as text and read back.
  r.Usporadani[3] = uint8_t(-1);
  r.Heslo = "h";
  r.DeviceCodeTable[0] = 7;
  e.Parametry = MakeRecord(r);
  {
    // The writer lives in its own block, and the keys are checked through a second object opened
    // after UpdateFile has succeeded.
    IniFile ini(path);
    // Written by the test and not by the save, which is why ID heads the expected keys.
    ini.WriteInteger("D", "ID", 70);
    SaveRozhraniCteckyProject(e, ini, "D");
    // Section E holds nothing but an ID, so loading it must take every setting from the defaults.
    ini.WriteString("E", "ID", "5");
    ASSERT_TRUE(ini.UpdateFile());
  }
  IniFile ini(path);
  // Order and spelling are both part of the project format. Some keys differ from their fields:
  // AutoOpen holds AutoOpenTime and SerialBitrate holds Bitrate, so renaming a field must not
  // rename its key.
  const std::vector<std::string> keys = {"ID",
                                         "TargetID",
                                         "TypCtecky",
                                         "AutoOpen",
                                         "CasRele",
                                         "sndAutoOpen",
                                         "sndOpen",
                                         "sndDenied",
                                         "DefaultLED",
                                         "PConfig",
                                         "CasLimitCtecky",
                                         "WiegandNextBit",
                                         "NahradaCB",
                                         "ZmenaDelky",
                                         "Sifrovani",
                                         "PristupZamku",
                                         "ZpravaZJednotky",
                                         "SerialBitrate",
                                         "DelkaKlavesnice",
                                         "CasKlavesnice",
                                         "CasLED",
                                         "Usporadani",
                                         "Heslo",
                                         "Popis",
                                         "Config",
                                         "InputConfig",
                                         "CodeTable"};
  EXPECT_EQ(ini.ReadSection("D"), keys);
  EXPECT_EQ(ini.ReadInteger("D", "AutoOpen", 0), 25);
  // The project file keeps the full rate; only the memory image divides it by 100.
  EXPECT_EQ(ini.ReadInteger("D", "SerialBitrate", 0), 9600);

  TZarizeni loaded;
  // Starts from a new record rather than from r, so the equality below has to come from the file.
  loaded.Parametry = MakeRecord<TRozhraniCtecky>();
  LoadRozhraniCteckyProject(loaded, ini, "D");
  EXPECT_EQ(*loaded.Record<TRozhraniCtecky>(), r);

  TZarizeni bare;
  bare.Parametry = MakeRecord<TRozhraniCtecky>();
  LoadRozhraniCteckyProject(bare, ini, "E");
  // A missing key takes the project default, not the one for a new entry: target 7 instead of 0,
  // LED 4 instead of 2.
  EXPECT_EQ(*bare.Record<TRozhraniCtecky>(), RozhraniCteckyProjectDefaults());
  const TRozhraniCtecky& b = *bare.Record<TRozhraniCtecky>();
  EXPECT_EQ(b.TargetID, 7);
  EXPECT_EQ(b.DefaultLED, 4);
  // SetUp restored the shipped password, so a section without the Heslo key receives that one.
  EXPECT_EQ(b.Heslo, "sandrum");
  std::filesystem::remove(path);
}

TEST_F(RozhraniCteckyTest, ListsStoreTheirCodes) {
  // List positions and stored codes differ: item 9 stands for code 10 and item 14 for code 64. The
  // item for an unknown code is stored as 255.
  EXPECT_EQ(NahradaCode(9), 10);
  EXPECT_EQ(NahradaCode(14), 64);
  EXPECT_EQ(NahradaCode(kNahradaUnknownItem), 255);
  EXPECT_EQ(NahradaItem(35), 13);
  // A code with no item in the list gives -1, so callers must expect that before using the result
  // as an index.
  EXPECT_EQ(NahradaItem(9), -1);
  EXPECT_EQ(LedItem(8), 4);
  EXPECT_EQ(LedItem(16), -1);
}

TEST_F(RozhraniCteckyTest, HardwareTestTexts) {
  struct Case {
    int code;
    const char* text;
  };
  // Pin 5 is the one under test and pin 7 the other one. Only codes 3 and 4 name the second pin,
  // and a code without a text, such as 7 or 9, gives an empty string.
  for (const Case& c : {Case{0, "Výsledek testu OK"}, Case{1, "Vývod 5 má zkrat na zem"},
                        Case{2, "Vývod 5 má zkrat na VCC"}, Case{3, "Vývod 5 má zkrat na vývod 7"},
                        Case{4, "Při testování vývodu 5 není napětí na vývodu 7"},
                        Case{5, "Při testování vývodu 5 zjištěna chyba"},
                        Case{6, "Vývod 5 má svod na zem přes rezistor"}, Case{7, ""}, Case{9, ""}})
    EXPECT_EQ(HardwareTestText(c.code, 5, 7), c.text) << c.code;
  // The page name is the result text itself, so rewording a text also changes the help page it
  // leads to.
  EXPECT_EQ(ServisResultHelpPage("Vývod 5 má zkrat na vývod 7"),
            "RozhraniCtecky/Servis/Vývod 5 má zkrat na vývod 7.html");
}

}  // namespace
}  // namespace vemo
