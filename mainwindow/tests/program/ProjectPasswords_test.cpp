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

struct Family {
  int32_t typ;
  std::function<void(TZarizeni&, const std::string&)> set;
};

// Every family whose record keeps the configuration password; the GSM
// gateway's field is single-byte and last.
const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {kGensaLorvinType, SetsPassword<TGensaLorvin>()},
      {kGensaZRType, SetsPassword<TGensa7Y>()},
      {kGensaLorvinKXType, SetsPassword<TGensaLorvinKX>()},
      {kTelefonType, SetsPassword<TTelefon>()},
      {kTelefonBixType, SetsPassword<TTelefonBix>()},
      {kNerdaRK14Type, SetsPassword<TNerdaRK14>()},
      {kKameraType, SetsPassword<TKamera>()},
      {kGSM2Type, SetsPassword<TGSM2>()},
  };
  return families;
}

// The families' entries with the passwords given, saved and opened again.
std::vector<TZarizeni> Reopened(size_t count, const std::function<std::string(int32_t)>& password) {
  int32_t id = 10;
  for (size_t i = 0; i < count; ++i)
    Families()[i].set(Devices()[size_t(AddDevice(id++, Families()[i].typ))],
                      password(Families()[i].typ));
  IniFile ini;
  EXPECT_TRUE(WriteProject(ini, Devices()));
  IniFile reopened;
  reopened.LoadFromString(ini.ToString());
  return ReadProject(reopened);
}

TEST_F(ProjectPasswordsTest, AReopenedEntryTakesThePasswordItsRecordHolds) {
  const auto password = [](int32_t typ) { return "heslo č" + std::to_string(typ); };
  const std::vector<TZarizeni> list = Reopened(Families().size(), password);
  ASSERT_EQ(list.size(), Families().size());
  for (const TZarizeni& e : list) EXPECT_EQ(e.HesloCfg, password(e.Typ)) << e.Typ;
}

// A file written before Změnit refused them may hold a password longer than
// the device's 16-byte field; the device was given the letters that fit, and
// those are what the reopened entry logs in with.
TEST_F(ProjectPasswordsTest, AReopenedPasswordIsWhatTheDevicesFieldKept) {
  const size_t utf8Fields = Families().size() - 1;
  const std::vector<TZarizeni> list =
      Reopened(utf8Fields, [](int32_t) { return std::string("žluťoučký kůň"); });  // 21 bytes
  ASSERT_EQ(list.size(), utf8Fields);
  for (const TZarizeni& e : list) EXPECT_EQ(e.HesloCfg, "žluťoučký k") << e.Typ;  // 15 bytes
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
