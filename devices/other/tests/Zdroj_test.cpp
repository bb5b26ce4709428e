/*
 * Takes the power supply's settings through the forms they are kept in: the record, the 17-byte
 * memory image, the texts of the form, the settings file and the project keys. ZdrojToFields turns
 * a record into texts, and ValidateZdrojFields turns them back, showing its errors and questions
 * through the ports. The fixture plugs in fakes there, so a test can prepare the answers and then
 * read the messages. Most tests start from valid defaults and change one thing, so the outcome can
 * be pinned to that change.
 */
#include "devices/other/Zdroj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "sim/SimClock.h"

namespace vemo {
namespace {

using testing::FakeProgress;
using testing::FakeUi;

class ZdrojTest : public ::testing::Test {
 protected:
  FakeUi ui;
  FakeProgress progress;
  sim::VirtualClock clock;

  void SetUp() override {
    SetPorts({&ui, &progress, &clock});
    ResetDeviceList();
    // Index 0 is the entry being edited; the second one exists so that typing ID 20 runs into a
    // device already there.
    for (int id : {10, 20}) {
      TZarizeni e;
      e.Typ = kZdrojType;
      e.ID = id;
      e.Parametry = MakeRecord(ZdrojDefaults());
      Devices().push_back(std::move(e));
    }
  }
  void TearDown() override {
    ResetDeviceList();
    // The ports hold pointers to the fixture's fakes and must be cleared before those are
    // destroyed.
    SetPorts({});
  }

  // The defaults as the form shows them, for the entry with ID 10.
  static ZdrojFields Valid() { return ZdrojToFields(ZdrojDefaults(), 10); }

  // For tests that look at the record or the messages: checks against entry 0 and drops the
  // resulting ID.
  bool Validate(const ZdrojFields& f, TZdroj& r) {
    int32_t id = 0;
    return ValidateZdrojFields(f, 0, r, id);
  }
};

TEST_F(ZdrojTest, ImageFollowsTheTableWithCasZkratuHighByteFirst) {
  TZdroj r = ZdrojDefaults();
  // The one field that takes two bytes: 1000 = 3 * 256 + 232, giving the 3, 232 behind the ID.
  r.CasZkratu = 1000;
  r.GlobalInfo = 1;
  r.Info = 300;  // only the low byte goes in
  const ZdrojImage img = EncodeZdroj(r, 42);
  const ZdrojImage expected = {42, 3, 232, 5, 15, 100, 6, 90, 110, 135, 115, 30, 44, 1, 90, 110, 4};
  EXPECT_EQ(img, expected);
  TZdroj back = DecodeZdroj(img.data());
  // 300 was cut to 300 - 256 = 44 on the way in, so the expected record is adjusted before
  // comparing.
  r.Info = 44;
  EXPECT_EQ(back, r);
}

// A distinct value in every byte and every field, so a codec that puts two
// fields into each other's bytes cannot pass.
TEST_F(ZdrojTest, EveryByteHoldsItsOwnFieldBothWays) {
  // Byte 0 is the ID, which is not part of the record: decoding skips it and encoding takes it as
  // an argument.
  const ZdrojImage image = {42,  201, 202, 203, 204, 205, 206, 207, 208,
                            209, 210, 211, 212, 213, 214, 215, 216};
  TZdroj r;
  r.CasZkratu = 201 * 256 + 202;
  r.PovolenePretizeni = 203;
  r.MaxProud = 204;
  r.CasZapinani = 205;
  r.ZapinaciProud = 206;
  r.MinAku = 207;
  r.Obnoveni = 208;
  r.KonecNabijeni = 209;
  r.PocatekNabijeni = 210;
  r.NabijeciProud = 211;
  r.Info = 212;
  r.GlobalInfo = 213;
  r.CasovacVypnuti = 214;
  r.HlaseniAku = 215;
  r.ReakceNaZkrat = 216;
  EXPECT_EQ(DecodeZdroj(image.data()), r);
  EXPECT_EQ(EncodeZdroj(r, 42), image);
}

// With signed bytes these fields would come back as -1.
TEST_F(ZdrojTest, DecodedBytesAreUnsigned) {
  ZdrojImage img{};
  img.fill(0xFF);
  const TZdroj r = DecodeZdroj(img.data());
  EXPECT_EQ(r.CasZkratu, 65535);
  EXPECT_EQ(r.ReakceNaZkrat, 255);
  EXPECT_EQ(r.Info, 255);
}

TEST_F(ZdrojTest, FieldsShowScaledValuesWithOneDecimal) {
  TZdroj r = ZdrojDefaults();
  // NabijeciProud is kept in hundredths, unlike the currents and voltages kept in tenths, but is
  // shown with one decimal. 57 shows as 0.6 and is stored as 60, so a pass through the form alone
  // can change it.
  r.NabijeciProud = 57;
  const ZdrojFields f = ZdrojToFields(r, 10);
  EXPECT_EQ(f.NabijeciProud, "0.6");
  EXPECT_EQ(f.MaxProud, "1.5");
  EXPECT_EQ(f.MinAku, "9.0");
  EXPECT_EQ(f.CasZkratu, "900");
  // The combo index is one less than the stored value, which is 4 by default.
  EXPECT_EQ(f.ReakceNaZkrat, 3);
  TZdroj stored;
  ASSERT_TRUE(Validate(f, stored));
  EXPECT_EQ(stored.NabijeciProud, 60);
}

TEST_F(ZdrojTest, DefaultsPassWithoutAnyMessage) {
  TZdroj r;
  int32_t id = 0;
  ASSERT_TRUE(ValidateZdrojFields(Valid(), 0, r, id));
  EXPECT_EQ(r, ZdrojDefaults());
  EXPECT_EQ(id, 10);
  // None of the defaults may pass a limit that raises a question, or each new supply would greet
  // the user with one.
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ZdrojTest, HalvesOfScaledFieldsGoToTheEvenNeighbour) {
  // Times ten, the texts become 2.5, 3.5 and 4.5. Halves go to the even number, so 0.25 gives 2
  // and 0.35 gives 4, where plain rounding up would give 3, 4 and 5.
  for (auto [text, stored] : {std::pair{"0.25", 2}, {"0.35", 4}, {"0.45", 4}}) {
    ZdrojFields f = Valid();
    f.ZapinaciProud = text;
    TZdroj r;
    ASSERT_TRUE(Validate(f, r)) << text;
    EXPECT_EQ(r.ZapinaciProud, stored) << text;
  }
}

// Reals take blanks and tabs on both sides, integers leading ones only; a
// tenth-scaled value of the record shows rounded to one decimal, an exact tie
// away from zero.
TEST_F(ZdrojTest, FieldTextsFollowTheOldNumberRules) {
  struct Case {
    const char* what;
    void (*change)(ZdrojFields&);
    bool accepted;
    // Looked at for accepted cases; in a refused one it is a mere filler.
    int32_t TZdroj::*field;
    int32_t stored;
  };
  const std::vector<Case> cases = {
      {"MaxProud trailing blank", [](ZdrojFields& f) { f.MaxProud = "1.5 "; }, true,
       &TZdroj::MaxProud, 15},
      {"MaxProud leading blank", [](ZdrojFields& f) { f.MaxProud = " 2.5"; }, true,
       &TZdroj::MaxProud, 25},
      {"MaxProud tabs", [](ZdrojFields& f) { f.MaxProud = "\t3.0\t"; }, true, &TZdroj::MaxProud,
       30},
      {"NabijeciProud trailing blank", [](ZdrojFields& f) { f.NabijeciProud = "0.45 "; }, true,
       &TZdroj::NabijeciProud, 45},
      {"MaxProud blank inside", [](ZdrojFields& f) { f.MaxProud = "1. 5"; }, false,
       &TZdroj::MaxProud, 0},
      {"CasZkratu leading blank", [](ZdrojFields& f) { f.CasZkratu = " 1000"; }, true,
       &TZdroj::CasZkratu, 1000},
      {"CasZkratu trailing blank", [](ZdrojFields& f) { f.CasZkratu = "1000 "; }, false,
       &TZdroj::CasZkratu, 0},
      {"ID trailing blank", [](ZdrojFields& f) { f.ID = "10 "; }, false, &TZdroj::Info, 0},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    ZdrojFields f = Valid();
    c.change(f);
    TZdroj r;
    EXPECT_EQ(Validate(f, r), c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(r.*c.field, c.stored) << c.what;
      EXPECT_TRUE(ui.messages.empty()) << c.what;
    } else {
      EXPECT_EQ(ui.messages.size(), 1u) << c.what;
    }
  }

  // 0.25 and 0.75 are exact in binary, so they are true ties and go up. 0.35 is held slightly
  // below its value and shows as 0.3, while 0.45 is held slightly above and shows as 0.5.
  const std::pair<int32_t, const char*> shown[] = {{25, "0.3"}, {75, "0.8"}, {35, "0.3"},
                                                   {45, "0.5"}, {57, "0.6"}, {150, "1.5"}};
  for (const auto& [value, text] : shown) {
    TZdroj r = ZdrojDefaults();
    r.NabijeciProud = value;
    EXPECT_EQ(ZdrojToFields(r, 10).NabijeciProud, text) << value;
  }
}

struct Refusal {
  const char* what;
  void (*change)(ZdrojFields&);
  std::string message;
};

TEST_F(ZdrojTest, EachRefusalShowsItsTextAndStoresNothing) {
  // The limits do not always match the text shown: ZapinaciProud names 0.9 as the highest value,
  // but 1.0 merely raises a question in a later test, and 2.1 is refused outright. For the 9x
  // rule, the default CasZapinani of 100 needs at least 900, so 899 fails.
  const std::vector<Refusal> cases = {
      {"ID 0", [](ZdrojFields& f) { f.ID = "0"; }, "Chybně zadané ID (1-254)"},
      {"ID text", [](ZdrojFields& f) { f.ID = "x"; }, "Chybně zadané ID (1-254)"},
      {"ID used", [](ZdrojFields& f) { f.ID = "20"; }, "Zařízení s tímto číslem již existuje"},
      {"Info", [](ZdrojFields& f) { f.Info = "256"; },
       "Chybně zadané ID zařízení pro informaci o stavu (0-255)"},
      {"MaxProud", [](ZdrojFields& f) { f.MaxProud = "4.1"; },
       "Chybně zadaný maximální proud (0.1-4.0)"},
      {"MaxProud text", [](ZdrojFields& f) { f.MaxProud = "1,5"; },
       "Chybně zadaný maximální proud (0.1-4.0)"},
      {"ZapinaciProud", [](ZdrojFields& f) { f.ZapinaciProud = "2.1"; },
       "Chybně zadaný zapínací proud (0.1-0.9)"},
      {"CasZkratu", [](ZdrojFields& f) { f.CasZkratu = "60001"; },
       "Chybně zadaný čas zkratu (100-60000)"},
      {"CasZapinani", [](ZdrojFields& f) { f.CasZapinani = "9"; },
       "Chybně zadaný čas zapínání (10-250)"},
      {"9x rule", [](ZdrojFields& f) { f.CasZkratu = "899"; },
       "Čas zkratu musí být alespoň 9 x větší než čas zapínání"},
      {"PovolenePretizeni", [](ZdrojFields& f) { f.PovolenePretizeni = "0"; },
       "Chybně zadaný čas povoleného přetížení (1-20)"},
      {"MinAku", [](ZdrojFields& f) { f.MinAku = "13.1"; },
       "Chybně zadané minimální napětí akumulátoru (2.0-13.0)"},
      {"PocatekNabijeni", [](ZdrojFields& f) { f.PocatekNabijeni = "5.9"; },
       "Chybně zadaný počátek nabíjení (6.0-13.0)"},
      {"KonecNabijeni", [](ZdrojFields& f) { f.KonecNabijeni = "15.1"; },
       "Chybně zadaný konec nabíjení (11.0-15.0)"},
      {"Pocatek = Konec",
       [](ZdrojFields& f) {
         // Equal limits are refused too; charging has to start below the voltage at which it ends.
         f.PocatekNabijeni = "12.0";
         f.KonecNabijeni = "12.0";
       },
       "Počátek nabíjení je větší než jeho konec"},
      {"Obnoveni", [](ZdrojFields& f) { f.Obnoveni = "13.1"; },
       "Chybně zadané obnovení napánení (6.0-13.0)"},
      {"Obnoveni = MinAku + 1 V", [](ZdrojFields& f) { f.Obnoveni = "10.0"; },
       "Obnovení napájení+1V je menší než jeho ukončení. Zdroj bude zapínat a vypínat"},
      {"NabijeciProud", [](ZdrojFields& f) { f.NabijeciProud = "0.09"; },
       "Chybně zadaný nabíjecí proud akumulátoru (0.1-2.0)"},
      {"CasovacVypnuti", [](ZdrojFields& f) { f.CasovacVypnuti = "256"; },
       "Chybně zadaný časovač vypnutí (0-255)"},
      {"HlaseniAku", [](ZdrojFields& f) { f.HlaseniAku = "25.6"; },
       "Chybně zadané hlášení akumulátoru (0.0-25.5)"},
  };
  for (const Refusal& c : cases) {
    ui.messages.clear();
    ZdrojFields f = Valid();
    c.change(f);
    TZdroj r = ZdrojDefaults();
    // Info and the ID get values that no check would produce, so a partial store before the
    // refusal would show up.
    r.Info = 77;
    const TZdroj before = r;
    int32_t id = -5;
    EXPECT_FALSE(ValidateZdrojFields(f, 0, r, id)) << c.what;
    EXPECT_EQ(r, before) << c.what;
    EXPECT_EQ(id, -5) << c.what;
    // Exactly one message: the check stops at the first problem and does not list the rest.
    ASSERT_EQ(ui.messages.size(), 1u) << c.what;
    EXPECT_EQ(ui.messages[0].text, c.message) << c.what;
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error) << c.what;
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK)) << c.what;
  }
}

TEST_F(ZdrojTest, ObnoveniJustAboveMinAkuPlusOneVoltPasses) {
  ZdrojFields f = Valid();
  // In tenths of a volt, 101 against 90 + 10 = 100; the comparison is strict, as 10.0 is refused
  // in the list above.
  f.Obnoveni = "10.1";
  TZdroj r;
  ASSERT_TRUE(Validate(f, r));
  EXPECT_EQ(r.Obnoveni, 101);
}

TEST_F(ZdrojTest, NineTimesRuleBoundary) {
  ZdrojFields f = Valid();
  f.CasZapinani = "100";
  // Exactly nine times CasZapinani, so the rule allows equality.
  f.CasZkratu = "900";
  TZdroj r;
  EXPECT_TRUE(Validate(f, r));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ZdrojTest, CasZkratuAbove5000AsksWithWholeSeconds) {
  struct Case {
    const char* value;
    const char* question;  // empty: none
  };
  // 5000 passes without a question. The seconds in the text are cut to whole ones, so 5001 shows
  // 5.
  for (const Case& c : {Case{"5000", ""}, Case{"5001", "5"}, Case{"60000", "60"}}) {
    ui.messages.clear();
    ZdrojFields f = Valid();
    f.CasZkratu = c.value;
    TZdroj r;
    EXPECT_TRUE(Validate(f, r)) << c.value;  // the fake answers Yes
    if (*c.question == 0) {
      EXPECT_TRUE(ui.messages.empty()) << c.value;
    } else {
      ASSERT_EQ(ui.messages.size(), 1u) << c.value;
      EXPECT_EQ(ui.messages[0].text, std::string("Opradu chcete zdroj při zkratu vypnout na ") +
                                         c.question + " sekund?");
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
    }
  }
}

struct Question {
  const char* what;
  void (*change)(ZdrojFields&);
  MsgKind kind;
  std::string text;
};

// A question guards values past the usual limit but still within the hard one. Yes stores the
// value as typed, and No makes the check fail with no further message.
TEST_F(ZdrojTest, QuestionsAcceptOnYesAndStopSilentlyOnNo) {
  const std::string risk =
      "\r\nToto nastavení musíte mít prokonzultované s technikem Halvorstek\r\nJste si opravdu "
      "jistí?";
  // KonecNabijeni 14.6, for example, lies above 14.5 but under the hard limit of 15.0. HlaseniAku
  // is measured against other fields, so 8.9 and 13.6 depend on the default MinAku of 9.0 and
  // KonecNabijeni of 13.5.
  const std::vector<Question> cases = {
      {"ZapinaciProud 1.0", [](ZdrojFields& f) { f.ZapinaciProud = "1.0"; }, MsgKind::Warning,
       "Zapínací proud nad 0.9 A může poškodit zdroj nebo připojené zařízení." + risk},
      {"PovolenePretizeni 21", [](ZdrojFields& f) { f.PovolenePretizeni = "21"; }, MsgKind::Warning,
       "Povolené přetížení nad 20 ms může poškodit zdroj nebo připojené zařízení." + risk},
      {"MinAku 4.9",
       [](ZdrojFields& f) {
         f.MinAku = "4.9";
         f.HlaseniAku = "11.0";
       },
       MsgKind::Error,
       "Vybití akumulátoru pod 5V značně zkracuje jeho životnost, opravdu to chcete povolit?"},
      {"KonecNabijeni 14.6", [](ZdrojFields& f) { f.KonecNabijeni = "14.6"; }, MsgKind::Error,
       "Nabíjet by se nemělo nad 14.5 V. Chcete to povolit?"},
      {"NabijeciProud 1.51", [](ZdrojFields& f) { f.NabijeciProud = "1.51"; }, MsgKind::Error,
       "Pro používaný akumulátor 8Ah by proud neměl překročit 1.5A. Chcete to povolit (máte "
       "jiný aku)?"},
      {"HlaseniAku below MinAku", [](ZdrojFields& f) { f.HlaseniAku = "8.9"; }, MsgKind::Error,
       "Hlášení akumulátoru je zablokováno. Chcete to povolit ?"},
      {"HlaseniAku above KonecNabijeni", [](ZdrojFields& f) { f.HlaseniAku = "13.6"; },
       MsgKind::Error, "Hlášení akumulátoru nad koncem nabíjení. Chcete to povolit ?"},
  };
  for (const Question& c : cases) {
    for (MsgButton answer : {mbYes, mbNo}) {
      ui.messages.clear();
      ui.answers = {answer};
      ZdrojFields f = Valid();
      c.change(f);
      TZdroj r;
      EXPECT_EQ(Validate(f, r), answer == mbYes) << c.what;
      ASSERT_EQ(ui.messages.size(), 1u) << c.what;
      EXPECT_EQ(ui.messages[0].text, c.text) << c.what;
      EXPECT_EQ(ui.messages[0].kind, c.kind) << c.what;
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo)) << c.what;
    }
  }
}

// The stored value is the combo index plus one, so index 0 gives 1 and an empty selection, -1,
// gives 0.
TEST_F(ZdrojTest, RecordTakesCheckBoxAndComboIndex) {
  ZdrojFields f = Valid();
  f.GlobalInfo = true;
  f.ReakceNaZkrat = 0;
  TZdroj r;
  ASSERT_TRUE(Validate(f, r));
  EXPECT_EQ(r.GlobalInfo, 1);
  EXPECT_EQ(r.ReakceNaZkrat, 1);
  f.ReakceNaZkrat = -1;
  ASSERT_TRUE(Validate(f, r));
  EXPECT_EQ(r.ReakceNaZkrat, 0);
}

// The settings file the project fixture's power supply gives (both builds
// compare against it): read into empty fields and written again unchanged.
TEST_F(ZdrojTest, TheSameFilesSettingsReadAndWriteBackUnchanged) {
  const std::string file = testing::FileBytes(testing::SameFilesDir() + "/Zdroj.zdroj");
  ASSERT_FALSE(file.empty());
  ZdrojFields f;
  LoadZdrojSettings(IniFile::FromString(file), f);
  IniFile again;
  SaveZdrojSettings(again, f);
  // Compared as a whole text, so key order, number format and line ends count as well as the
  // values.
  EXPECT_EQ(again.ToString(), file);
}

// Saving merges into the file: foreign sections and unknown keys in [Zdroj] stay. The ID is not
// written, so loading leaves the one in the form, shown by the 99 below.
TEST_F(ZdrojTest, SettingsFileKeepsOtherKeysAndLoadsListedDefaults) {
  IniFile ini = IniFile::FromString("[Jine]\r\nA=1\r\n[Zdroj]\r\nStary=x\r\n");
  ZdrojFields f = Valid();
  f.GlobalInfo = true;
  f.ReakceNaZkrat = 1;
  SaveZdrojSettings(ini, f);
  EXPECT_EQ(ini.ReadString("Jine", "A", ""), "1");
  EXPECT_EQ(ini.ReadString("Zdroj", "Stary", ""), "x");
  EXPECT_FALSE(ini.ValueExists("Zdroj", "ID"));
  EXPECT_EQ(ini.ReadString("Zdroj", "MaxProud", ""), "1.5");
  EXPECT_EQ(ini.ReadInteger("Zdroj", "ReakceNaZkrat", -9), 1);
  ZdrojFields back = Valid();
  back.ID = "99";
  LoadZdrojSettings(ini, back);
  f.ID = "99";
  EXPECT_EQ(back, f);

  // An empty file: fixed defaults, or the fields' current content.
  ZdrojFields cur = Valid();
  cur.ID = "33";
  cur.Info = "7";
  cur.MinAku = "9.5";
  cur.CasovacVypnuti = "12";
  cur.HlaseniAku = "11.2";
  cur.GlobalInfo = true;
  cur.ReakceNaZkrat = 2;
  LoadZdrojSettings(IniFile::FromString(""), cur);
  EXPECT_EQ(cur.ID, "33");
  EXPECT_EQ(cur.Info, "0");
  EXPECT_EQ(cur.MaxProud, "1.5");
  EXPECT_EQ(cur.ZapinaciProud, "0.6");
  EXPECT_EQ(cur.CasZkratu, "900");
  EXPECT_EQ(cur.CasZapinani, "100");
  EXPECT_EQ(cur.PovolenePretizeni, "5");
  // Not the 9.0 of a new supply; the file's fallback for MinAku is separate from ZdrojDefaults.
  EXPECT_EQ(cur.MinAku, "6.0");
  EXPECT_EQ(cur.PocatekNabijeni, "11.5");
  EXPECT_EQ(cur.KonecNabijeni, "13.5");
  EXPECT_EQ(cur.Obnoveni, "10.0");
  EXPECT_EQ(cur.NabijeciProud, "0.3");
  EXPECT_TRUE(cur.GlobalInfo);
  EXPECT_EQ(cur.CasovacVypnuti, "12");
  EXPECT_EQ(cur.HlaseniAku, "11.2");
  EXPECT_EQ(cur.ReakceNaZkrat, 2);
}

TEST_F(ZdrojTest, ProjectKeysRoundTripWithoutGlobalInfo) {
  TZarizeni& e = Devices()[0];
  TZdroj& r = *e.Record<TZdroj>();
  r.CasZkratu = 1234;
  r.GlobalInfo = 1;
  r.MinAku = 77;
  IniFile ini;
  SaveZdrojProject(e, ini, "Device0");
  const std::vector<std::string> keys = ini.ReadSection("Device0");
  // The order is that of writing. GlobalInfo is absent, so the 1 set above is lost and the loaded
  // record has 0.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "Info", "MaxProud", "ZapinaciProud", "CasZkratu", "CasZapinani",
                      "PovolenePretizeni", "MinAku", "PocatekNabijeni", "KonecNabijeni", "Obnoveni",
                      "NabijeciProud", "CasovacVypnuti", "HlaseniAku", "ReakceNaZkrat"}));
  TZarizeni loaded;
  loaded.Typ = kZdrojType;
  loaded.Parametry = MakeRecord<TZdroj>();
  LoadZdrojProject(loaded, ini, "Device0");
  TZdroj expected = r;
  expected.GlobalInfo = 0;
  EXPECT_EQ(*loaded.Record<TZdroj>(), expected);
}

TEST_F(ZdrojTest, MissingProjectKeysLoadTheirOwnDefaults) {
  TZarizeni loaded;
  loaded.Parametry = MakeRecord<TZdroj>();
  // The section exists but holds none of the supply's own keys, so each value comes from the
  // loader's fallback. MinAku 60 matches the 6.0 that the settings file falls back to.
  LoadZdrojProject(loaded, IniFile::FromString("[Device0]\r\nTyp=31\r\n"), "Device0");
  const TZdroj& r = *loaded.Record<TZdroj>();
  EXPECT_EQ(r.MinAku, 60);  // a new supply has 90
  EXPECT_EQ(ZdrojDefaults().MinAku, 90);
  EXPECT_EQ(r.Obnoveni, 100);
  EXPECT_EQ(r.MaxProud, 15);
  EXPECT_EQ(r.ReakceNaZkrat, 4);
  EXPECT_EQ(r.GlobalInfo, 0);
}

// An index outside the list counts as a lost selection. An entry of another type and an entry
// without a record both count as a lost record, so callers get a null pointer and one message in
// each of the three cases.
TEST_F(ZdrojTest, SelectionCheckNamesWhatIsLost) {
  EXPECT_EQ(CheckFormSelection(0, kZdrojType), &Devices()[0]);
  EXPECT_EQ(CheckFormSelection(-1, kZdrojType), nullptr);
  EXPECT_EQ(CheckFormSelection(0, 19), nullptr);
  Devices()[1].Parametry.reset();
  EXPECT_EQ(CheckFormSelection(1, kZdrojType), nullptr);
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{kLostSelectionText, kLostRecordText, kLostRecordText}));
  for (const auto& m : ui.messages) EXPECT_EQ(m.buttons, unsigned(mbAbort));
}

}  // namespace
}  // namespace vemo
