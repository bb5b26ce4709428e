// The Corsel Lorvin form against a simulated type-56 phone: Změnit's range
// checks and the fixed values of the fields the type does not keep, Přečíst
// with the form's password field and Zapsat with the entry's, the settings
// file's own keys.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <memory>

#include "controls/EditsUnit.h"
#include "devices/phones/CorselLorvinUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/Telefon.h"

namespace vemo {
namespace {

using Texts = std::vector<std::string>;

// Each test gets a new form, with CorselLorvinForm pointing at it, and one simulated phone at
// address 30 that is also the selected entry of the device list. The fixture owns the form; the
// bus owns the phone, so `phone` is only a borrowed pointer.
class CorselLorvinFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TCorselLorvinForm> cl;
  sim::Telefon* phone = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({56, "Corsel Lorvin", "CL"});
    RegisterTelefonFamily();
    cl = std::make_unique<TCorselLorvinForm>();
    CorselLorvinForm = cl.get();
    phone = &static_cast<sim::Telefon&>(bus.Add(std::make_unique<sim::Telefon>(30, 56)));
    phone->SetPassword("stare");
    form->SetVypisItemIndex(form->AddDevice(30, 56));
    Devices()[0].HesloCfg = "stare";
    form->VypisClick();
    bus.ClearTrace();
    ui.messages.clear();
    // Six characters, because Změnit refuses any other length here; without them the range checks
    // below would meet the password message as well.
    cl->HesloEdit->setText("123456");
  }
  void TearDown() override {
    // The global pointer is cleared before the form dies, so nothing can reach a destroyed form
    // through it.
    CorselLorvinForm = nullptr;
    cl.reset();
    DeviceListFixture::TearDown();
  }
  TTelefon& Record() { return *Devices()[0].Record<TTelefon>(); }
};

// Runs Změnit once per table row with a single field altered, then once with good values to see
// which record fields it takes from the form and which it fixes itself.
TEST_F(CorselLorvinFormTest, ZmenitChecksRangesAndFixesTheFieldsTheTypeLacks) {
  struct Case {
    QLineEdit* edit;
    const char* text;
    const char* message;  // empty: accepted
  } cases[] = {
      {cl->VirtualNumberEdit, "65536", "Chyba - Virtuální číslo (0-65535)"},
      {cl->DelkaHovoruEdit, "0", "Chyba - Max. délka hovoru (1-255)"},
      {cl->TlacitkoEdit, "256", "Chyba - Tlačítko (0-255)"},
      {cl->TlacitkoEdit, "-1", "Chyba - Tlačítko (0-255)"},
      {cl->PocetAlarmuEdit, "300", "Chyba - Počet alarmů (0-255)"},
      {cl->VyzvaneniEdit, "0", ""},
      // 15 letters in 21 bytes: the phone would keep a cut the login does not send.
      {cl->HesloCfgEdit, "žluťoučký kůň",
       "Chyba - Konfigurační heslo může mít nejvýše 16 bajtů (písmeno s diakritikou zabírá dva)"},
      {cl->HesloCfgEdit, "čeřeň ůž", ""},
  };
  // Refused rows sit just past a limit or well beyond it. The last row is about bytes, not
  // letters: "čeřeň ůž" has 8 characters but takes 13 bytes in UTF-8, within the limit of 16.
  for (const Case& c : cases) {
    const QString was = c.edit->text();
    c.edit->setText(QString::fromUtf8(c.text));
    ui.messages.clear();
    // Cleared before the click, so a 1 afterwards can only come from this row being accepted.
    Devices()[0].Zmena = 0;
    cl->ZmenitButtonClick();
    if (*c.message) {
      EXPECT_EQ(ui.Texts(), Texts{c.message}) << c.text;
      EXPECT_EQ(Devices()[0].Zmena, 0);
    } else {
      EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
      EXPECT_EQ(Devices()[0].Zmena, 1);
    }
    // The old text goes back, or the next row would still fail on this field instead of its own.
    c.edit->setText(was);
  }

  // Values that differ from the expected ones, so the checks below prove that Změnit overwrote
  // them. Of TL only the first entry comes from the form, the 3 of TlacitkoEdit; the other seven
  // become 0.
  Record().CasZakmitu = 7;
  Record().HlasitostHovoru = 7;
  Record().TL = {9, 9, 9, 9, 9, 9, 9, 9};
  cl->VirtualNumberEdit->setText("65535");
  cl->TlacitkoEdit->setText("3");
  cl->HesloEdit->setText("12345");
  ui.messages.clear();
  cl->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Heslo musí mít přesně 6 znaků"});
  // Six characters pass the length check but are not a valid password, so Změnit asks first. The
  // queued mbYes accepts it, and the record then holds six bytes of 255.
  cl->HesloEdit->setText("------");
  ui.messages.clear();
  ui.answers = {mbYes};
  cl->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Chcete povolit neplatné heslo?"});
  const TTelefon& r = Record();
  EXPECT_EQ(r.VirtualniCislo, 65535);
  EXPECT_EQ(r.Heslo, (std::array<uint8_t, 6>{255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(r.CasZakmitu, 50);
  EXPECT_EQ(r.CasDoVolby, 30);
  EXPECT_EQ(r.HlasitostHovoru, 120);
  EXPECT_EQ(r.HlasitostOdpoctu, 200);
  EXPECT_EQ(r.MinVirtualniCislo, 256);
  EXPECT_EQ(r.MaxVirtualniCislo, 999);
  EXPECT_EQ(r.PrioritaA, 9);
  EXPECT_EQ(r.PrioritaB, 9);
  EXPECT_EQ(r.TL, (std::array<uint8_t, 8>{3, 0, 0, 0, 0, 0, 0, 0}));

  cl->WriteButtonClick();
  EXPECT_EQ(phone->eeprom[16], 255);
  EXPECT_EQ(phone->eeprom[17], 255);
}

// The two directions log in differently: Přečíst with what the password field holds, Zapsat with
// what the list entry holds.
TEST_F(CorselLorvinFormTest, ReadUsesThePasswordFieldAndWriteTheEntrysPassword) {
  // The field's password opens the phone; the entry's stored one is wrong.
  Devices()[0].HesloCfg = "spatne";
  EXPECT_EQ(cl->HesloCfgEdit->echoMode(), QLineEdit::Password);
  cl->HesloCfgEdit->setText("stare");
  cl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(Devices()[0].HesloCfg, "stare");  // the decoded one
  // Dropping configuration mode forces a new login, so the write has to prove its password too.
  phone->configMode = false;

  // The phone still has "stare", so a login with the field's new text would fail. Zapsat gets in
  // with the entry's "stare", which the read stored, and then both the phone and the entry hold
  // "nove".
  cl->HesloCfgEdit->setText("nove");
  cl->DelkaHovoruEdit->setText("30");
  cl->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(phone->ConfigPassword(), "nove");
  EXPECT_EQ(Devices()[0].HesloCfg, "nove");
  EXPECT_EQ(Devices()[0].Zmena, 0);

  // Erased memory: an empty password, Popis and TextPozaru as 16 bytes 255.
  phone->configMode = false;
  // The erase starts at byte 1; byte 0 keeps its value.
  std::fill(phone->eeprom.begin() + 1, phone->eeprom.end(), 0xFF);
  cl->HesloCfgEdit->setText("");
  cl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[0].HesloCfg, "");
  // Sixteen bytes that are no text: one sign for each.
  EXPECT_EQ(cl->PopisEdit->text().size(), 16);

  // Zapsat without a selection ends silently.
  form->SetVypisItemIndex(-1);
  // Counted after the selection is gone, so an equal count later shows that the click sent
  // nothing.
  const size_t sent = bus.SentOnBus().size();
  ui.messages.clear();
  cl->WriteButtonClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bus.SentOnBus().size(), sent);
}

// Saves the form to a file, wipes the fields, loads the file and expects the saved values back,
// apart from one tune whose stored text is spoiled on purpose.
TEST_F(CorselLorvinFormTest, SettingsFileKeepsEachSpinAndShortTunes) {
  // Four different numbers, so two spins stored under one key or swapped on loading would show.
  cl->SelMTelefonuEdit->setValue(1);
  cl->SelMDveriEdit->setValue(2);
  cl->SelMZvonkuEdit->setValue(3);
  cl->SelMIDEdit->setValue(4);
  cl->IDEdit->setText("77");
  cl->MaxTeplotaEdit->SetText("61");
  cl->SkupinaAlarmuCB->setChecked(true);
  cl->MelodieZvonku.fill(0x5A);
  testing::TempFolder dir("corsel_settings");
  const std::string path = dir.Path("c.telefon");
  {
    IniFile ini(path);
    cl->SaveSettings(ini);
    ini.WriteString("Melodie", "ID", "0102");  // too short: kept
    ASSERT_TRUE(ini.UpdateFile());
  }
  // Taken before loading: the two-byte text must leave this tune as it is, neither shortened nor
  // cleared.
  const TuneBytes idTune = cl->MelodieID;
  // Everything compared below is changed first, otherwise a LoadSettings that did nothing would
  // pass.
  for (QSpinBox* s : {cl->SelMTelefonuEdit, cl->SelMDveriEdit, cl->SelMZvonkuEdit, cl->SelMIDEdit})
    s->setValue(0);
  cl->IDEdit->setText("30");
  cl->MaxTeplotaEdit->SetText("0");
  cl->SkupinaAlarmuCB->setChecked(false);
  cl->MelodieZvonku.fill(0);
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadString("Alarm", "TextPozaru", "-"), cl->TextPozaruEdit->text().toStdString());
  cl->LoadSettings(ini);
  EXPECT_EQ(cl->SelMTelefonuEdit->value(), 1);
  EXPECT_EQ(cl->SelMDveriEdit->value(), 2);
  EXPECT_EQ(cl->SelMZvonkuEdit->value(), 3);
  EXPECT_EQ(cl->SelMIDEdit->value(), 4);
  EXPECT_EQ(cl->IDEdit->text(), "77");  // read too
  EXPECT_EQ(cl->MaxTeplotaEdit->text(), "61");
  EXPECT_TRUE(cl->SkupinaAlarmuCB->isChecked());
  EXPECT_EQ(cl->MelodieZvonku[7], 0x5A);
  EXPECT_EQ(cl->MelodieID, idTune);
}

}  // namespace
}  // namespace vemo
