// The first-generation GSM gateway's form against the simulated gateway on
// the virtual clock: the rules of Změnit with their messages, Přečíst and
// Zapsat, the settings file, Existuje and the help page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <filesystem>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/other/GSMUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/GsmGateway.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
// Used for both the simulated gateway and its list entry, so the form's requests reach the
// simulator.
constexpr int kGsm1Id = 82;

// Adds the sample numbers that follow each message about a faulty call or alarm number, so the
// table below needs only the first line.
std::string Example(const std::string& line) {
  return line + "\r\nnapř. +420123456789 nebo 420 123 456 789 nebo 123 456 789";
}

// Gives each test the form opened on one list entry, with a first-generation gateway behind it on
// the simulated bus. The password comes from the entry, and it matches the gateway's, so reading
// and writing start without a prompt.
class GSMFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGSMForm> gsm;
  // Owned by the bus and only borrowed here.
  sim::GsmGateway1* gw = nullptr;

  // The type and the form family must be registered before the entry is added and opened, and the
  // global must point to the form by then.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDefaultPIN();
    RegisterGSMFormFamily();
    Hw().DevTypes.push_back({8, "GSM modul", "GSM"});
    gsm = std::make_unique<TGSMForm>();
    GSMForm = gsm.get();
    gw = static_cast<sim::GsmGateway1*>(&bus.Add(std::make_unique<sim::GsmGateway1>(kGsm1Id)));
    gw->password = "heslo";
    gw->waitFrames = false;
    form->AddDevice(kGsm1Id, kGSMType);
    Devices()[0].HesloCfg = "heslo";
    testing::OpenEntry(*form, 0);
  }
  // The global is cleared before the form goes, and the form goes before the base fixture that it
  // depends on.
  void TearDown() override {
    GSMForm = nullptr;
    gsm.reset();
    DeviceListFixture::TearDown();
  }
  TGSM& Record() { return *Devices()[0].Record<TGSM>(); }
  // Změnit; the message it showed, empty when it took the values.
  std::string Zmenit() {
    ui.messages.clear();
    gsm->ZmenitButtonClick();
    return ui.messages.empty() ? "" : ui.messages.back().text;
  }
  // Picks the frames with command cmd out of the bus trace and pairs each with its target ID. The
  // tests use 3 for EEPROM writes, 14 for FLASH writes and 15 for FLASH reads.
  std::vector<std::pair<int, Bytes>> Frames(int cmd) const {
    std::vector<std::pair<int, Bytes>> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[5] == cmd) out.push_back({f[1], f});
    return out;
  }
};

TEST_F(GSMFormTest, ZmenitRulesAndMessages) {
  // The message is a std::string and not a plain pointer because Example() builds some of the
  // texts at run time.
  struct Case {
    QLineEdit* edit;
    const char* text;
    std::string message;  // empty: accepted
  };
  // The rows share one form, and accepted values stay in it. Spaces do not count towards the 13
  // characters of a number: "420 123 456 7890" has 13 digits and passes, while the leading + makes
  // the other one 14. The two alarm texts have 33 and 32 characters, one above the limit and
  // exactly on it.
  const Case cases[] = {
      {gsm->IDEdit, "0", "Chybně zadané ID (1-254)"},
      {gsm->NeznameHovoryEdit, "256", "Chybně zadané neznámé hovory (0-255)"},
      {gsm->ZnameHovoryEdit, "-1", "Chybně zadané známé hovory (0-255)"},
      {gsm->RizeniEdit, "x", "Chybně zadané řídící PC Vemo (0-255)"},
      {gsm->SirenaEdit, "300", "Chybně zadaná siréna (0-255)"},
      {gsm->TimeEdit, "", "Chybně zadaná synchronizace času (0-255)"},
      {gsm->GroupEdit, "256", "Chybně zadaná skupina (0-255)"},
      {gsm->VirtualNumberEdit, "65536", "Chybně zadané virtuální číslo (0-65535)"},
      {gsm->VirtualNumberEdit, "300", ""},
      {gsm->ProvolbaEdit, "0", "Chybně zadaný čas provolby (1-255)"},
      {gsm->DobaZvukuEdit, "256", "Chybně zadaná doba zvuků (1-255)"},
      {gsm->CasProvolbyEdit, "0.05", "Chybně zadaný čas volby při provolbě (0.1-25.5)"},
      {gsm->CasProvolbyEdit, "25.6", "Chybně zadaný čas volby při provolbě (0.1-25.5)"},
      {gsm->CasProvolbyEdit, "2.5", ""},
      {gsm->DobaVyzvaneniEdit, "0", "Chybně zadaný čas doby vyzvánění při provolbě (1-255)"},
      {gsm->MinimalniCisloEdit, "256", "Chybně zadané minimální číslo (0-255)"},
      {gsm->MaximalniCisloEdit, "256", "Chybně zadané maximální číslo (0-255)"},
      {gsm->CisloHovoruEdit, "+420 123 456 7890",
       Example("Příliš dlouhé číslo hovoru, maximálné 13 znaků")},
      {gsm->CisloHovoruEdit, "420 12A",
       Example("Neplatné číslo hovoru, smí obsahovat pouze + a číslice")},
      {gsm->CisloHovoruEdit, "420 123 456 7890", ""},
      {gsm->CisloAlarmuEdit, "12345678901234",
       Example("Příliš dlouhé číslo alarmu, maximálné 13 znaků")},
      {gsm->CisloAlarmuEdit, "602-111",
       Example("Neplatné číslo alarmu, smí obsahovat pouze + a číslice")},
      {gsm->PINEdit, "12345", "PIN může být dlouhý jen 4 znaky"},
      {gsm->PINEdit, "12a4", "PIN smí obsahovat jen číslice (0-9)"},
      {gsm->PINEdit, "2468", ""},
      {gsm->AlarmTextEdit, "Poplach v objektu, volejte 15800!",
       "Překročena maximální délka SMS zprávy pro alarm - 32 znaků"},
      {gsm->AlarmTextEdit, "Poplach v objektu, volejte 1580!", ""},
  };
  for (const Case& c : cases) {
    const TGSM before = Record();
    // Rows accepted earlier have already set the mark, so a refused row is compared with the
    // mark's previous value and not with 0.
    const int zmena = Devices()[0].Zmena;
    const QString old = c.edit->text();
    c.edit->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(Zmenit(), c.message) << c.edit->objectName().toStdString() << " " << c.text;
    if (!c.message.empty()) {
      EXPECT_EQ(Record(), before) << c.text;
      EXPECT_EQ(Devices()[0].Zmena, zmena) << c.text;
      // Puts a valid text back, so the next row is not refused because of this one.
      c.edit->setText(old);
    }
  }
  EXPECT_EQ(Record().VirtualniCislo, 300);
  // Stored in tenths, so 2.5 becomes 25.
  EXPECT_EQ(Record().CasProvolby, 25);
  // The number is stored without the spaces it was typed with.
  EXPECT_EQ(Record().CisloHovoru, "4201234567890");
  EXPECT_EQ(Record().PIN, "2468");
  EXPECT_EQ(Devices()[0].Zmena, 1);
  // Checks that values at their longest also fit the memory image. The 13 digits are filled up to
  // 16 bytes with spaces, and the 32 characters of the alarm text take up bytes 48 to 79
  // completely, with no terminator.
  const GSMMemory m = EncodeMemory(Record());
  EXPECT_EQ(std::string(m.Eeprom.begin() + 16, m.Eeprom.begin() + 32), "4201234567890   ");
  EXPECT_EQ(std::string(m.Eeprom.begin() + 48, m.Eeprom.begin() + 80),
            "Poplach v objektu, volejte 1580!");

  // The first faulty field in the order of the rules is the one reported.
  gsm->PINEdit->setText("1");
  // Two fields are now wrong at once. The message is about this one although the PIN was changed
  // first. Once it is corrected, the PIN is reported.
  gsm->ZnameHovoryEdit->setText("999");
  EXPECT_EQ(Zmenit(), "Chybně zadané známé hovory (0-255)");
  gsm->ZnameHovoryEdit->setText("0");
  EXPECT_EQ(Zmenit(), "PIN může být dlouhý jen 4 znaky");
  gsm->PINEdit->setText("2468");

  // The option boxes are the bits of Konfigurace.
  for (QCheckBox* b : gsm->ConfigCB) b->setChecked(false);
  gsm->ConfigCB[0]->setChecked(true);
  gsm->ConfigCB[6]->setChecked(true);
  EXPECT_EQ(Zmenit(), "");
  EXPECT_EQ(Record().Konfigurace, 0x41);
}

// Covers three presses of Zapsat: one that also changes the ID, one that fails in the EEPROM, and
// one refused before anything is sent.
TEST_F(GSMFormTest, ZapsatWithANewIdAndAShortEepromWrite) {
  gsm->IDEdit->setText("83");
  gsm->PINEdit->setText("1357");
  gsm->Seznam = {{40, 0x0106, "420123456", 0, 0}};
  // The frame counts and the first frame checked below must belong to this write only.
  bus.ClearTrace();
  gsm->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const auto ee = Frames(3);
  ASSERT_EQ(ee.size(), 15u);
  EXPECT_EQ(ee[0].first, kGsm1Id) << "the EEPROM write goes to the old ID";
  EXPECT_EQ(ee[0].second[9], 83) << "byte 0 of the image: the new ID";
  const auto fl = Frames(14);
  ASSERT_FALSE(fl.empty());
  for (const auto& f : fl) EXPECT_EQ(f.first, 83) << "the FLASH write goes to the new ID";
  EXPECT_EQ(gw->id, 83);
  // A record here takes eight bytes: the ID, the low byte of 0x0106, then the digits two to a
  // byte. The number has nine digits, so the last one shares its byte with the filler F, giving
  // 0x6F, and 0xFF follows.
  EXPECT_EQ(Bytes(gw->flash.begin(), gw->flash.begin() + 16),
            (Bytes{40, 0x06, 0x42, 0x01, 0x23, 0x45, 0x6F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The four PIN digits are filled up to eight bytes with spaces.
  EXPECT_EQ(std::string(gw->eeprom.begin() + 80, gw->eeprom.begin() + 88), "1357    ");
  // The list entry takes over the new ID along with the gateway, so the next write finds it at 83.
  EXPECT_EQ(Devices()[0].ID, 83);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(Devices()[0].HesloCfg, "heslo");
  EXPECT_EQ(progress.titles.back(), "Zapisuji data");
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);

  // A short EEPROM write names the bytes written; the entry keeps its new
  // values, marked changed.
  gw->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 16);
  gsm->GroupEdit->setText("7");
  gsm->WriteButtonClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Chyba při zápisu do EEPROM na adrese 16");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // The record took the new group before the write began and keeps it after the failure.
  EXPECT_EQ(Record().Skupina, 7);
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);

  // A refused field writes nothing.
  ui.messages.clear();
  // The trace still holds the frames of both earlier writes, so the count is compared with its
  // value from before the press.
  const size_t written = Frames(3).size();
  gsm->PINEdit->setText("123");
  gsm->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"PIN může být dlouhý jen 4 znaky"}));
  EXPECT_EQ(Frames(3).size(), written);
}

// Přečíst fills the fields and the number list on screen. The record, its change mark and the
// stored password stay as they were until Změnit is pressed.
TEST_F(GSMFormTest, PrecistFillsTheFormOnly) {
  gw->eeprom[7] = 12;   // Skupina
  gw->eeprom[12] = 45;  // CasProvolby
  // 0x05 is bits 0 and 2, so boxes 0 and 2 are expected checked and box 1 unchecked.
  gw->eeprom[2] = 0x05;
  // The number field is 16 bytes filled up with spaces, which the form must drop. The literal's
  // closing zero is not copied.
  const char number[] = "602111222       ";
  std::copy(number, number + 16, gw->eeprom.begin() + 16);
  // One list record: ID 41, options 0x83, then 60 21 11 22 2F, which is 602111222 with F after the
  // last digit.
  const Bytes list{41, 0x83, 0x60, 0x21, 0x11, 0x22, 0x2F, 0xFF};
  std::copy(list.begin(), list.end(), gw->flash.begin());
  const TGSM before = Record();
  const int zmena = Devices()[0].Zmena;
  gsm->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty()) << "the entry's password opened it";
  EXPECT_EQ(progress.titles.back(), "Čtu data");
  EXPECT_EQ(gsm->GroupEdit->text().toStdString(), "12");
  EXPECT_EQ(gsm->CasProvolbyEdit->text().toStdString(), "4.5");
  EXPECT_EQ(gsm->CisloHovoruEdit->text().toStdString(), "602111222");
  EXPECT_EQ(gsm->PINEdit->text().toStdString(), "0000") << "without the filler spaces";
  EXPECT_TRUE(gsm->ConfigCB[0]->isChecked());
  EXPECT_FALSE(gsm->ConfigCB[1]->isChecked());
  EXPECT_TRUE(gsm->ConfigCB[2]->isChecked());
  EXPECT_EQ(gsm->Seznam, (TGSMList{{41, 0x83, "602111222", 0, 0}}));
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(Devices()[0].Zmena, zmena);
  EXPECT_EQ(Devices()[0].HesloCfg, "heslo");
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);

  // Změnit takes what was read; the PIN passes as it came.
  EXPECT_EQ(Zmenit(), "");
  // The group read from the gateway reaches the record only now.
  EXPECT_EQ(Record().Skupina, 12);

  // A gateway that stops answering mid-list: the message, the form as it was.
  gsm->GroupEdit->setText("3");
  // Five requests in a row, 16 to 20, get no answer. The read then has to give up with a single
  // message.
  for (int n = 1; n <= 5; ++n) gw->FailRequest(15 + n, sim::MemoryDevice::Fault::Silent);
  gsm->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při načítání kódů dat z FLASH"}));
  EXPECT_EQ(gsm->GroupEdit->text().toStdString(), "3");
  EXPECT_TRUE(gsm->isEnabled());
  EXPECT_FALSE(progress.visible);
}

// Přečíst of a gateway with 100 numbers, Stop after the third FLASH request:
// the form keeps what it showed, one word says the read was stopped.
TEST_F(GSMFormTest, PrecistStoppedInTheListKeepsTheFormAndSaysSo) {
  // A hundred records of eight bytes make 800 bytes, more than three FLASH requests fetch, so the
  // stop falls in the middle of the list.
  for (int i = 0; i < 100; ++i) {
    const Bytes rec{uint8_t(i + 1), 0x83, 0x60, 0x21, 0x11, 0x22, 0x2F, 0xFF};
    std::copy(rec.begin(), rec.end(), gw->flash.begin() + 8 * i);
  }
  gsm->GroupEdit->setText("3");
  const TGSMList shown = gsm->Seznam;
  // Stands in for the user's Stop: the progress window is hidden as soon as three FLASH reads are
  // in the trace.
  progress.onUpdate = [this](testing::FakeProgress& p) {
    if (Frames(15).size() >= 3) p.Hide();
  };
  gsm->ReadButtonClick();
  progress.onUpdate = nullptr;
  // Exactly three, so no further request goes out after the stop.
  EXPECT_EQ(Frames(15).size(), 3u);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
  EXPECT_EQ(gsm->GroupEdit->text().toStdString(), "3");
  EXPECT_EQ(gsm->Seznam, shown);
  EXPECT_TRUE(gsm->isEnabled());
}

// With no entry selected there is no address to talk to, so both buttons must return without
// sending a single frame and leave the form usable.
TEST_F(GSMFormTest, NothingSelectedReadsAndWritesNothing) {
  form->SetVypisItemIndex(-1);
  gsm->ReadButtonClick();
  gsm->WriteButtonClick();
  EXPECT_TRUE(bus.SentOnBus().empty());
  EXPECT_TRUE(gsm->isEnabled());
}

// Saves, checks the sections, keys and texts in the file, then loads it back into a reset form and
// finally loads an incomplete file over it.
TEST_F(GSMFormTest, SettingsFileKeepsFieldsTuneAndList) {
  testing::TempFolder dir("gsm_settings");
  const std::string path = dir.Path("brana.GSM");
  gsm->TimeEdit->setText("9");
  gsm->PINEdit->setText("2468");
  // The file keeps the field as typed, with plus and space, and not in the shortened form that the
  // record uses.
  gsm->CisloHovoruEdit->setText("+420 777");
  gsm->ConfigCB[2]->setChecked(false);
  gsm->ConfigCB[5]->setChecked(true);
  gsm->Melodie.fill(0x21);
  gsm->Seznam = {{40, 3, "420111", 1, 2}, {41, 0, "420222", 0, 0}};
  ui.fileAnswers.push_back({true, path});
  gsm->SaveButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_FALSE(ui.fileRequests.empty());
  EXPECT_EQ(ui.fileRequests.back().filter, "Soubory GSM (*.GSM)");
  EXPECT_EQ(ui.fileRequests.back().defaultExt, "GSM");
  // The PIN is in the file, so the group must have no right to read it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"GSM", "SeznamGSM"}));
  // The key names and their order are fixed here letter for letter, odd spellings included. A
  // renamed key would no longer be found in files saved earlier.
  const std::vector<std::string> keys = ini.ReadSection("GSM");
  EXPECT_EQ(
      keys,
      (std::vector<std::string>{
          "NeznameHovory", "ZnameHovory",    "Rizeni",         "Sirena",      "SynchronizaceCasu",
          "Skupina",       "VirtualniCislo", "Provolba",       "DobaZvuku",   "CasProvolby",
          "DobaVyzvaneni", "MinimalniCislo", "MaximalniCislo", "CisloHovoru", "CisloAlarmu",
          "PIN",           "TextAlarmu",     "HlasitNezname",  "PosilatDTMF", "PositlatTlacitka",
          "ZpravyoCase",   "GlobalniVolani", "RizeniNapajeni", "ATPrikazy",   "MelodieProvolby"}));
  EXPECT_EQ(ini.ReadString("GSM", "SynchronizaceCasu", ""), "9");
  EXPECT_EQ(ini.ReadString("GSM", "CisloHovoru", ""), "+420 777") << "the field's text";
  // The option keys follow the order of the boxes, so this is box 2 and the next is box 5. Each
  // default is the opposite of the expected value, so a missing key fails the check.
  EXPECT_FALSE(ini.ReadBool("GSM", "PositlatTlacitka", true));
  EXPECT_TRUE(ini.ReadBool("GSM", "RizeniNapajeni", false));
  std::string tune;
  for (int i = 0; i < 32; ++i) tune += "21";
  EXPECT_EQ(ini.ReadString("GSM", "MelodieProvolby", ""), tune);
  // Each number has four keys, counted from 1. The fifth value of an element has no key, which is
  // why the 2 given above comes back as 0.
  EXPECT_EQ(ini.ReadSection("SeznamGSM"),
            (std::vector<std::string>{"ID 1", "Cfg 1", "Number 1", "AltID 1", "ID 2", "Cfg 2",
                                      "Number 2", "AltID 2"}));

  // Removes the saved values from the form, so the checks below can pass only with values from the
  // file.
  gsm->ShowRecord(GSMNewDefaults());
  gsm->Seznam.clear();
  ui.fileAnswers.push_back({true, path});
  gsm->OpenButtonClick();
  EXPECT_EQ(gsm->TimeEdit->text().toStdString(), "9");
  EXPECT_EQ(gsm->PINEdit->text().toStdString(), "2468");
  EXPECT_FALSE(gsm->ConfigCB[2]->isChecked());
  EXPECT_TRUE(gsm->ConfigCB[5]->isChecked());
  EXPECT_EQ(gsm->Melodie[31], 0x21);
  EXPECT_EQ(gsm->Seznam, (TGSMList{{40, 3, "420111", 1, 0}, {41, 0, "420222", 0, 0}}));

  // A file without "ID 1" or a whole tune leaves both as they were; its
  // missing keys leave their fields.
  IniFile partial(dir.Path("kratky.GSM"));
  partial.WriteString("GSM", "MelodieProvolby", "0102");
  partial.WriteString("GSM", "Sirena", "5");
  // The list is recognised by "ID 1". With only "ID 2" present, the two numbers already in the
  // form have to stay.
  partial.WriteString("SeznamGSM", "ID 2", "7");
  ASSERT_TRUE(partial.UpdateFile());
  ui.fileAnswers.push_back({true, dir.Path("kratky.GSM")});
  gsm->OpenButtonClick();
  EXPECT_EQ(gsm->SirenaEdit->text().toStdString(), "5");
  EXPECT_EQ(gsm->TimeEdit->text().toStdString(), "9");
  EXPECT_EQ(gsm->Melodie[0], 0x21);
  EXPECT_EQ(gsm->Seznam.size(), 2u);
}

TEST_F(GSMFormTest, ExistujeAndHelpUseTheFormsTexts) {
  // Help pages are found from the current directory, so it is switched to the source folder for
  // one click. It is restored before the checks, as is the opener, which writes into a local
  // vector.
  const std::filesystem::path before = std::filesystem::current_path();
  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
  std::filesystem::current_path(testing::SourceDir() + "/data");
  gsm->HelpButtonClick();
  std::filesystem::current_path(before);
  SetUrlOpener({});
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(QUrl(QString::fromStdString(opened[0])).toLocalFile().endsWith("/data/GSM/GSM.html"))
      << opened[0];

  gsm->ExistButtonClick();
  ASSERT_FALSE(ui.messages.empty());
  // Only the device name is looked for, so the rest of the message may change without breaking the
  // test.
  EXPECT_NE(ui.messages.back().text.find("GSM modul"), std::string::npos)
      << ui.messages.back().text;
  EXPECT_EQ(gsm->HWIDButton->toolTip(), QString::fromUtf8("Změní ID pokud je sluchátko vyvěšeno"));
  EXPECT_EQ(gsm->windowTitle(), QString::fromUtf8("GSM modul"));
}

}  // namespace
}  // namespace vemo
