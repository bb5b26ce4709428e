// The Bastra Lorvin form against a simulated type-32 phone that asks for the
// password its memory holds: Změnit's checks and questions, Přečíst and
// Zapsat with the passwords they use, the main window's read and
// configure-all of types 32 and 56, the settings file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <memory>

#include "buslink/SpojeniUnit.h"
#include "controls/EditsUnit.h"
#include "devices/phones/BastraLorvinUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/Telefon.h"

namespace vemo {
namespace {

using Texts = std::vector<std::string>;

// The simulated phone has ID 30 and type 32 and belongs to the bus; `phone` only points at it.
// Entry 0 describes the same phone, so the form's buttons reach the simulator through the real
// frames.
class BastraLorvinFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TBastraLorvinForm> bl;
  sim::Telefon* phone = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({32, "Bastra Lorvin", "BL"});
    Hw().DevTypes.push_back({56, "Corsel Lorvin", "CL"});
    RegisterTelefonFamily();
    bl = std::make_unique<TBastraLorvinForm>();
    BastraLorvinForm = bl.get();
    phone = &static_cast<sim::Telefon&>(bus.Add(std::make_unique<sim::Telefon>(30, 32)));
    // The phone and the entry get the same password, so the form can log in without a prompt until
    // a test makes them differ.
    phone->SetPassword("stare");
    form->SetVypisItemIndex(form->AddDevice(30, 32));
    Devices()[0].HesloCfg = "stare";
    // This brings the selected entry into the form, so it comes after the entry has been selected
    // and given its password.
    form->VypisClick();
    // The setup's own traffic is dropped, so byte counts and messages in a test are its own.
    bus.ClearTrace();
    ui.messages.clear();
  }
  // The global pointer is cleared first so that nothing reaches the form while it is being
  // destroyed, and the form goes before the base fixture it works with.
  void TearDown() override {
    BastraLorvinForm = nullptr;
    bl.reset();
    DeviceListFixture::TearDown();
  }
  TTelefon& Record() { return *Devices()[0].Record<TTelefon>(); }
  // Adds up byte 8, the data length, of the frames whose byte 5 is the given command; the tests
  // use 3 for writing and 4 for reading. The size is checked first because shorter frames have no
  // byte 8. Repeated frames would count again.
  int BytesMoved(int command) const {
    int n = 0;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[5] == command) n += f[8];
    return n;
  }
};

TEST_F(BastraLorvinFormTest, CzechPasswordIsStoredSentAndComparedInTheSameBytes) {
  // 15 letters in 21 bytes: the phone would keep a cut the login does not send.
  bl->HesloCfgEdit->setText(QString::fromUtf8("žluťoučký kůň"));
  bl->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Chyba - Konfigurační heslo může mít nejvýše 16 bajtů "
                              "(písmeno s diakritikou zabírá dva)"});
  EXPECT_EQ(phone->ConfigPassword(), "stare");
  // No write frame went out, so the length is checked before the phone is touched.
  EXPECT_EQ(BytesMoved(3), 0);
  ui.messages.clear();
  // This password has 8 characters, five of them accented, so it takes 13 bytes and fits the limit
  // of 16.
  bl->HesloCfgEdit->setText(QString::fromUtf8("čeřeň ůž"));
  bl->WriteButtonClick();
  // The message text after << is evaluated only when the check fails, so taking element 0 of the
  // list is no problem when the list is empty.
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(phone->ConfigPassword(), "čeřeň ůž");
  bl->ReadButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.prompts.empty());
}

TEST_F(BastraLorvinFormTest, ZmenitStoresTheFieldsAndAsksAboutOddCodes) {
  EXPECT_EQ(bl->IDEdit->text(), "30");
  EXPECT_EQ(bl->PopisEdit->text(), "Bastra Lorvin");
  bl->CisloVsemEdit->setText("999");
  bl->TLNum[0]->setText("V");
  bl->TLNum[1]->setText("Z");
  bl->CasDoVolbyEdit->setText("1.25");
  bl->HesloEdit->setText("------");
  bl->KodAlarmuEdit->setText("1237");
  bl->PopisEdit->setText("Předsíň");
  // All bits are set beforehand, so a bit that the form fails to clear would show in the sums
  // below.
  Record().Config = Record().Config2 = 0xFF;
  for (QCheckBox* c : bl->findChildren<QCheckBox*>()) c->setChecked(false);
  bl->SkupinaAlarmuCB->setChecked(true);
  bl->SnizeniHlasitostiCB->setChecked(true);
  // The answers are used up in order: the first for the password, the second for the alarm code.
  ui.answers = {mbYes, mbYes};
  bl->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(),
            (Texts{"Chcete povolit neplatné heslo?", "Chcete povolit neplatný kód alarmu?"}));
  EXPECT_EQ(Record().CisloVsem, 999);
  EXPECT_EQ(Record().TL[0], 0);
  EXPECT_EQ(Record().TL[1], 255);
  // 1.25 is 12.5 tenths and is stored as the even 12, which is why the form later shows 1.2.
  EXPECT_EQ(Record().CasDoVolby, 12);
  EXPECT_EQ(Record().Heslo, (std::array<uint8_t, 6>{255, 255, 255, 255, 255, 255}));
  // The alarm code keeps its characters as typed, even the 7 that was asked about; nothing is
  // replaced as in the password.
  EXPECT_EQ(Record().KodAlarmu, (std::array<uint8_t, 4>{'1', '2', '3', '7'}));
  // Only the bits of the boxes: the unused bits become 0.
  EXPECT_EQ(Record().Config, 16);
  // Each of the two ticked boxes sets a bit in a different byte, 16 in Config and 64 in Config2.
  EXPECT_EQ(Record().Config2, 64);
  EXPECT_EQ(Devices()[0].Popis, "Předsíň");
  // Zmena marks an entry that differs from its phone. A successful write to the phone sets it back
  // to 0.
  EXPECT_EQ(Devices()[0].Zmena, 1);
  bl->ShowRecord(Record());
  EXPECT_EQ(bl->HesloEdit->text(), "------");
  EXPECT_EQ(bl->TLNum[0]->text(), "V");
  EXPECT_EQ(bl->CasDoVolbyEdit->text(), "1.2");

  // A No leaves the record; the refusals name their field.
  Devices()[0].Zmena = 0;
  ui.messages.clear();
  ui.answers = {mbNo};
  bl->ZmenitButtonClick();
  EXPECT_EQ(Devices()[0].Zmena, 0);
  struct Case {
    QLineEdit* edit;
    const char* text;
    const char* message;
  } cases[] = {
      {bl->TLNum[2], "v", "Neplatné číslo tlačítka (0-255,V,Z)"},
      {bl->CisloVsemEdit, "1000", "Chybně zadané číslo pro volání všem (0-999)"},
      {bl->HlasitostOdpoctuEdit, "9", "Chybně zadaná hlasitost odpočtu alarmu (10-255)"},
      {bl->KodAlarmuEdit, "123", "Kód alarmu musí mít přesně 4 znaky"},
      {bl->MaxTeplotaEdit, "300", "Chyba - Max. teplota (0-255)"},
  };
  for (const Case& c : cases) {
    const QString was = c.edit->text();
    c.edit->setText(c.text);
    ui.messages.clear();
    bl->ZmenitButtonClick();
    ASSERT_FALSE(ui.messages.empty()) << c.text;
    // The password still reads "------", yet the first message is the refusal, so the limits are
    // checked before the questions are asked.
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(Devices()[0].Zmena, 0);
    // The good text goes back, so the next case has one refused field again.
    c.edit->setText(was);
  }
}

TEST_F(BastraLorvinFormTest, AlarmCodeBytesFrom0x80ShowAsLettersAndGoBackUnchanged) {
  Record().KodAlarmu = {'1', 0xE8, 0x9E, 0xFF};
  bl->ShowRecord(Record());
  // The bytes are read as Windows-1250, where 0xE8 is č, 0x9E is ž and 0xFF is a lone dot above.
  EXPECT_EQ(bl->KodAlarmuEdit->text(), QString::fromUtf8("1čž˙"));
  // Six digits keep the password question away, so the single answer goes to the alarm code.
  bl->HesloEdit->setText("123456");
  ui.answers = {mbYes};
  bl->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), (Texts{"Chcete povolit neplatný kód alarmu?"}));
  EXPECT_EQ(Record().KodAlarmu, (std::array<uint8_t, 4>{'1', 0xE8, 0x9E, 0xFF}));
  // A typed Czech letter is its one byte; a letter without one is "?".
  bl->KodAlarmuEdit->setText(QString::fromUtf8("12ř€"));
  ui.messages.clear();
  ui.answers = {mbYes};
  bl->ZmenitButtonClick();
  // ř is 0xF8 and € is 0x80 in that code page. Storing UTF-8 instead would need five bytes for
  // these two letters and overrun the four of the code.
  EXPECT_EQ(Record().KodAlarmu, (std::array<uint8_t, 4>{'1', '2', 0xF8, 0x80}));
  bl->KodAlarmuEdit->setText(QString::fromUtf8("12ĉ4"));
  ui.messages.clear();
  ui.answers = {mbYes};
  bl->ZmenitButtonClick();
  EXPECT_EQ(Record().KodAlarmu, (std::array<uint8_t, 4>{'1', '2', '?', '4'}));
}

TEST_F(BastraLorvinFormTest, WriteGivesThePhoneItsNewPasswordAndReadNeedsNoPrompt) {
  EXPECT_EQ(bl->HesloCfgEdit->echoMode(), QLineEdit::Password);
  bl->HesloEdit->setText("123456");
  bl->KodAlarmuEdit->setText("1234");
  // The phone still holds "stare" at this point: the login has to use the old password while the
  // new one travels with the data.
  bl->HesloCfgEdit->setText("nove");
  bl->CisloVsemEdit->setText("999");
  bl->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(phone->ConfigPassword(), "nove");
  // 999 is 3 * 256 + 231, stored low byte first.
  EXPECT_EQ(phone->eeprom[155], 231);
  EXPECT_EQ(phone->eeprom[156], 3);
  // The entry must take over the new password after the write, or the next login would send the
  // old one and be refused.
  EXPECT_EQ(Devices()[0].HesloCfg, "nove");
  EXPECT_EQ(Devices()[0].Zmena, 0);
  // The phone leaves configuration mode, so the read below has to log in again and proves that the
  // stored password fits.
  phone->configMode = false;

  // The field is emptied so that 999 can only come back from the phone.
  bl->CisloVsemEdit->setText("");
  bl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(bl->CisloVsemEdit->text(), "999");

  // A write refused at 40 says so and leaves the entry changed.
  phone->configMode = false;
  phone->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 40);
  bl->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Chyba při zápisu dat na adrese 40"});
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

TEST_F(BastraLorvinFormTest, ReadOfErasedMemoryMakesTheStoredPasswordEmpty) {
  // Byte 0 is left as it is; all the others read 0xFF, as in erased memory. The read must take
  // such a password for an empty one and not for 16 odd characters.
  std::fill(phone->eeprom.begin() + 1, phone->eeprom.end(), 0xFF);
  Devices()[0].HesloCfg = "";  // erased: the phone asks for none
  bl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bl->HesloCfgEdit->text(), "");
  EXPECT_EQ(Devices()[0].HesloCfg, "");
}

TEST_F(BastraLorvinFormTest, MainWindowReadAndConfigureAllOfBothTypes) {
  const char name[] = "Kuchyně";
  std::fill(phone->eeprom.begin() + 208, phone->eeprom.begin() + 224, 0);
  // The name is copied without its closing zero, since the 16 bytes from 208 were zeroed just
  // before and end it anyway.
  std::copy(name, name + sizeof name - 1, phone->eeprom.begin() + 208);
  phone->eeprom[200] = 44;
  progress.Show("");
  phone->configMode = true;  // the scan's read opens it first
  ASSERT_TRUE(ReadDevice(0, 30, 32)) << ::testing::PrintToString(ui.Texts());
  // The read covers the whole 256-byte memory.
  EXPECT_EQ(BytesMoved(4), 256);
  EXPECT_EQ(Devices()[0].Popis, "Kuchyně");
  EXPECT_EQ(Record().MaxTeplota, 44);
  bus.ClearTrace();
  // Configuration mode is off again, so ConfigureEntry has to open it itself with the entry's
  // password.
  phone->configMode = false;
  Record().CisloVsem = 999;
  Devices()[0].Zmena = 1;
  ASSERT_TRUE(ConfigureEntry(0)) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(BytesMoved(3), 256);
  EXPECT_EQ(phone->eeprom[155], 231);
  EXPECT_EQ(Devices()[0].Zmena, 0);

  auto& corsel = static_cast<sim::Telefon&>(bus.Add(std::make_unique<sim::Telefon>(31, 56)));
  const int index = form->AddDevice(31, 56);
  // No password was set on the second phone, so its entry must hold none for the login.
  Devices()[size_t(index)].HesloCfg = "";
  Devices()[size_t(index)].Record<TTelefon>()->VirtualniCislo = 65535;
  Devices()[size_t(index)].Zmena = 1;
  // The trace still holds the first phone's 256 bytes, so only the difference belongs to this
  // write.
  const int before = BytesMoved(3);
  ASSERT_TRUE(ConfigureEntry(index)) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(BytesMoved(3) - before, 216);
  // 65535 fills both bytes, and they sit at 16 and 17 here, where the type-9 image has a tune.
  EXPECT_EQ(corsel.eeprom[16], 255);
  EXPECT_EQ(corsel.eeprom[17], 255);
  EXPECT_EQ(corsel.ConfigPassword(), Devices()[size_t(index)].Record<TTelefon>()->HesloCfg);
}

TEST_F(BastraLorvinFormTest, SettingsFileRoundTripWithoutFireTextAndAlarmGroup) {
  bl->SelMDveriEdit->setValue(3);
  bl->TLNum[3]->setText("Z");
  bl->SkupinaAlarmuCB->setChecked(true);
  bl->AutoHangCB->setChecked(true);
  bl->MelodieDveri.fill(0xAB);
  testing::TempFolder dir("bastra_settings");
  const std::string path = dir.Path("a.telefon");
  {
    IniFile ini(path);
    bl->SaveSettings(ini);
    // Overwrites the saved tune with a text that is too short, to show that loading leaves the
    // form's tune alone.
    ini.WriteString("Melodie", "Telefon", "ABC");  // too short: kept
    ASSERT_TRUE(ini.UpdateFile());
  }
  const IniFile ini(path);
  EXPECT_FALSE(ini.ValueExists("Alarm", "TextPozaru"));
  EXPECT_FALSE(ini.ValueExists("Alarm", "SkupinaAlarmu"));
  EXPECT_FALSE(ini.ValueExists("Telefon", "TextPozaru"));
  const TuneBytes phoneTune = bl->MelodieTelefonu;
  // The saved values are changed in the form, so only the load can bring them back.
  bl->SelMDveriEdit->setValue(0);
  bl->TLNum[3]->setText("4");
  bl->AutoHangCB->setChecked(false);
  bl->MelodieDveri.fill(0);
  bl->LoadSettings(ini);
  EXPECT_EQ(bl->SelMDveriEdit->value(), 3);
  EXPECT_EQ(bl->TLNum[3]->text(), "Z");
  EXPECT_TRUE(bl->AutoHangCB->isChecked());
  EXPECT_EQ(bl->MelodieDveri[5], 0xAB);
  EXPECT_EQ(bl->MelodieTelefonu, phoneTune);
}

TEST_F(BastraLorvinFormTest, ZavesitSendsItsOwnFrameAndZvonekByteMessages) {
  bl->ZavesitButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The sum of bus bytes 0..6: 3 + 30 + 255 + 8.
  EXPECT_EQ(CountWrites(sim::Bytes{1, 12, 5, 0, 3, 30, 255, 8, 0, 0, 0, 40}), 1);
  // Pressing sends the value 1 to number 12 and releasing sends 0, so the bell sounds as long as
  // the button is held. The leading {0, 0} in the list below comes from hanging up.
  bl->BitBtn4MouseDown();
  bl->BitBtn4MouseUp();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  using M = sim::CallableDevice::ByteMessage;
  EXPECT_EQ(phone->byteMessages, (std::vector<M>{{0, 0}, {12, 1}, {12, 0}}));
}

}  // namespace
}  // namespace vemo
