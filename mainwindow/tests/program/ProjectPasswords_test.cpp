// A reopened project logs in with the configuration password its records
// hold: every family whose record keeps a copy of the device's password gives
// it back to the list entry when the project is opened.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buslink/tests/support/FakePorts.h"
#include "devices/kxpanel/GensaLorvinKX.h"
#include "devices/other/GSM2.h"
#include "devices/other/Kamera.h"
#include "devices/panels/GensaLorvin.h"
#include "devices/panels/GensaZR.h"
#include "devices/phones/NerdaRK14.h"
#include "devices/phones/Telefon.h"
#include "devices/phones/TelefonBix.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"

namespace vemo {
namespace {

template <class R>
std::function<void(TZarizeni&, const std::string&)> SetsPassword() {
  return [](TZarizeni& e, const std::string& p) { e.Record<R>()->HesloCfg = p; };
}

class ProjectPasswordsTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  void SetUp() override {
    ResetDeviceRegistry();
    ResetDeviceList();
    SetPorts({&ui, nullptr, nullptr});
    RegisterProgramFamilies();
    DeviceList().DefaultPassword = "výchozí";
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SetPorts({});
  }
};

TEST_F(ProjectPasswordsTest, AReopenedEntryTakesThePasswordItsRecordHolds) {
  const struct {
    int32_t typ;
    std::function<void(TZarizeni&, const std::string&)> set;
  } families[] = {
      {kGensaLorvinType, SetsPassword<TGensaLorvin>()},
      {kGensaZRType, SetsPassword<TGensa7Y>()},
      {kGensaLorvinKXType, SetsPassword<TGensaLorvinKX>()},
      {kTelefonType, SetsPassword<TTelefon>()},
      {kTelefonBixType, SetsPassword<TTelefonBix>()},
      {kNerdaRK14Type, SetsPassword<TNerdaRK14>()},
      {kKameraType, SetsPassword<TKamera>()},
      {kGSM2Type, SetsPassword<TGSM2>()},
  };
  int32_t id = 10;
  for (const auto& f : families) {
    const int32_t index = AddDevice(id++, f.typ);
    f.set(Devices()[size_t(index)], "heslo č" + std::to_string(f.typ));
  }
  IniFile ini;
  ASSERT_TRUE(WriteProject(ini, Devices()));
  IniFile reopened;
  reopened.LoadFromString(ini.ToString());
  const std::vector<TZarizeni> list = ReadProject(reopened);
  ASSERT_EQ(list.size(), std::size(families));
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i].HesloCfg, "heslo č" + std::to_string(families[i].typ)) << list[i].Typ;
}

TEST_F(ProjectPasswordsTest, AnOlderFileWithoutThePasswordKeyOpensAsBefore) {
  IniFile ini;
  ini.LoadFromString(
      "[Rediredi]\r\nPocet=3\r\n"
      "[Device0]\r\nTyp=41\r\nM_Popis=Vchod\r\nID=50\r\n"
      "[Device1]\r\nTyp=29\r\nM_Popis=Dvůr\r\nID=51\r\n"
      "[Device2]\r\nTyp=41\r\nM_Popis=Zadní\r\nID=52\r\nHesloCfg=\r\n");
  const std::vector<TZarizeni> list = ReadProject(ini);
  ASSERT_EQ(list.size(), 3u);
  // The record's default is the list's default password; an empty one stays empty.
  EXPECT_EQ(list[0].HesloCfg, "výchozí");
  EXPECT_EQ(list[0].Record<TGensaLorvin>()->HesloCfg, "výchozí");
  EXPECT_EQ(list[1].HesloCfg, "");
  EXPECT_EQ(list[2].HesloCfg, "");
  for (const TZarizeni& e : list) EXPECT_EQ(e.Zmena, 0);
}

}  // namespace
}  // namespace vemo
