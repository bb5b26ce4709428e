// The password commands on the demo bus, as a new user takes them: scan and
// read, a phone's form open, Náhodná hesla (the form shows the new password),
// Nastavit hesla, Seznam to a file, Vzor/Nastavit from a phone, then
// configure all and read a phone back. With VEMO_SHOTS naming a folder every
// step is also grabbed there as a PNG.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/Telefon.h"
#include "devices/phones/TelefonBix.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "mainwindow/tests/program/ScriptedRandom.h"
#include "sim/devices/Gate.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/NB4.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/Telefon.h"
#include "sim/devices/TelefonBix.h"
#include "sim/devices/TimeSource.h"

namespace vemo {
namespace {

class PhonePasswordsRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TTelefonForm> telefon;
  std::unique_ptr<TLorvinFarelForm> farel;
  testing::RoadShots shots;
  testing::ScriptedRandom random;

  void SetUp() override {
    DeviceListFixture::SetUp();
    RegisterProgramFamilies();
    telefon = std::make_unique<TTelefonForm>();
    TelefonForm = telefon.get();
    farel = std::make_unique<TLorvinFarelForm>();
    LorvinFarelForm = farel.get();
  }
  void TearDown() override {
    LorvinFarelForm = nullptr;
    farel.reset();
    TelefonForm = nullptr;
    telefon.reset();
    DeviceListFixture::TearDown();
  }
  static TZarizeni& Entry(int32_t id) { return Devices()[size_t(testing::IndexOfId(id))]; }
};

TEST_F(PhonePasswordsRoadTest, RandomCommonListTemplateAndConfigure) {
  sim::AddPowerSupplyFactory(bus);
  sim::AddGateFactory(bus);
  sim::AddTimeSourceFactory(bus);
  sim::AddNB4Factory(bus);
  sim::AddGensaBixFactory(bus);
  sim::AddTelefonFactory(bus);
  sim::AddTelefonBixFactory(bus);
  sim::AddLorvinFarelFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(1, 48));
  form->ReadAll(false);
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  for (int32_t id : {1, 40, 41, 42, 43, 44, 45, 47, 48}) ASSERT_GE(testing::IndexOfId(id), 0) << id;
  for (int32_t id : {1, 40, 41, 44, 45, 47, 48}) EXPECT_EQ(Entry(id).Zmena, 0) << id;
  ui.prompts.clear();
  shots.Grab(*form, "read");

  // Phone 40's form is open; Náhodná hesla shows its new password in it.
  testing::OpenEntry(*form, testing::IndexOfId(40));
  ASSERT_TRUE(telefon->isVisible());
  random.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
  form->HeslaButton->click();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(telefon->isVisible());
  EXPECT_EQ(telefon->HesloEdit->text(), "123456");
  EXPECT_EQ(Entry(41).Record<TTelefon>()->Heslo, (std::array<uint8_t, 6>{7, 8, 9, 0, 1, 2}));
  // The handset 44 starts with its ID.
  EXPECT_EQ(Entry(44).Record<TTelefonBix>()->Heslo[0], 4);
  EXPECT_EQ(Entry(44).Record<TTelefonBix>()->Heslo[1], 4);
  for (int32_t id : {40, 41, 42, 43, 44, 45, 47, 48}) EXPECT_EQ(Entry(id).Zmena, 1) << id;
  EXPECT_EQ(Entry(1).Zmena, 0);
  EXPECT_EQ(Entry(10).Zmena, 0);
  shots.Grab(*form, "random");

  // Nastavit hesla: cancelled or empty does nothing; a dash asks first.
  ui.promptAnswers = {{false, "999999"}, {true, ""}};
  form->NastavitHeslaBtn->click();
  form->NastavitHeslaBtn->click();
  EXPECT_EQ(telefon->HesloEdit->text(), "123456");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.prompts,
            std::vector<std::string>(2, "Nastavit heslo|Zadejte nové heslo pro všechny telefony"));
  ui.promptAnswers = {{true, "24-680"}};
  ui.answers = {mbYes};
  form->NastavitHeslaBtn->click();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Opravdu chcete zrušit hesla?\r\nZadali jste neplatné heslo"});
  EXPECT_EQ(telefon->HesloEdit->text(), "24-680");
  EXPECT_EQ(Entry(47).Record<TLorvinFarel>()->Heslo, "24-680");
  ui.messages.clear();

  // The Farel's form open: the typed text shows in it.
  testing::OpenEntry(*form, testing::IndexOfId(48));
  ASSERT_TRUE(farel->isVisible());
  ui.promptAnswers = {{true, "1357924"}};
  form->NastavitHeslaBtn->click();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(farel->HesloEdit->text(), "1357924");
  EXPECT_FALSE(telefon->isVisible());

  // Seznam to a file: the phones and the panel's two passwords.
  testing::TempFolder dir("phone_passwords_road");
  const std::string path = dir.Path("hesla.csv");
  ui.fileAnswers = {{true, path}};
  form->SeznamBtn->click();
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_FALSE(ui.fileRequests.empty());
  EXPECT_EQ(ui.fileRequests.back().title, "Exportovat");
  EXPECT_EQ(ui.fileRequests.back().defaultExt, "csv");
  EXPECT_EQ(testing::ReadFileText(path),
            "Telefon;Heslo\r\n"
            "Gensa 1;123456\r\n"
            "Gensa 1;908070\r\n"
            "40;135792\r\n"
            "41;135792\r\n"
            "42;135792\r\n"
            "43;135792\r\n"
            "44;135792\r\n"
            "45;135792\r\n"
            "47;1357924\r\n"
            "48;1357924\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The menu item writes the same list.
  ui.fileAnswers = {{true, dir.Path("znovu.csv")}};
  form->SeznamMI->trigger();
  EXPECT_EQ(testing::ReadFileText(dir.Path("znovu.csv")), testing::ReadFileText(path));

  // Vzor/Nastavit from phone 40: the other phones take its ringing time and
  // keep their passwords and names.
  TTelefon& source = *Entry(40).Record<TTelefon>();
  source.DobaVyzvaneni = 45;
  Entry(41).Record<TTelefon>()->Heslo = {4, 1, 4, 1, 4, 1};
  const std::string name43 = Entry(43).Record<TTelefon>()->Popis;
  form->SetVypisItemIndex(testing::IndexOfId(40));
  form->VzorButton->click();
  EXPECT_TRUE(ui.messages.empty());
  for (int32_t id : {41, 42, 43}) EXPECT_EQ(Entry(id).Record<TTelefon>()->DobaVyzvaneni, 45) << id;
  EXPECT_EQ(Entry(41).Record<TTelefon>()->Heslo, (std::array<uint8_t, 6>{4, 1, 4, 1, 4, 1}));
  EXPECT_EQ(Entry(43).Record<TTelefon>()->Popis, name43);
  shots.Grab(*form, "template");

  // Configure all: phone 41 holds its own password and the copied ringing time.
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  for (int32_t id : {40, 41, 44, 47}) EXPECT_EQ(Entry(id).Zmena, 0) << id;
  auto* phone = dynamic_cast<sim::Telefon*>(bus.Find(41));
  ASSERT_NE(phone, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(phone->eeprom.begin() + 8, phone->eeprom.begin() + 14),
            (std::vector<uint8_t>{4, 1, 4, 1, 4, 1}));
  EXPECT_EQ(phone->eeprom[2], 45);
  shots.Grab(*form, "configured");
}

}  // namespace
}  // namespace vemo
