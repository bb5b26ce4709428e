// The reader forms as start-up makes them: the objects exist, their controls
// come with the first show. Hiding them, the configure-all write and the
// login of their type leave them unbuilt; what a form does at creation still
// happens at creation.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <memory>

#include "buslink/FormContentUnit.h"
#include "devices/access/CteckaRFIDKXUnit.h"
#include "devices/access/tests/forms/CteckaPN512Fixture.h"
#include "mainwindow/DeviceRegistry.h"

namespace vemo {
namespace {

class ReaderFormContentTest : public testing::CteckaPN512Fixture {
 protected:
  void SetUp() override {
    CteckaPN512Fixture::SetUp();
    // The fixture's forms again, made the way start-up makes them.
    SetFormContentDeferred(true);
    pn = std::make_unique<TCteckaPN512Form>();
    kx = std::make_unique<TCteckaMifareKXForm>();
    SetFormContentDeferred(false);
    CteckaPN512Form = pn.get();
    CteckaMifareKXForm = kx.get();
  }
  void TearDown() override {
    SetFormContentDeferred(false);
    CteckaPN512Fixture::TearDown();
  }
  // A type-57 reader on the bus and in the list, its password the record's.
  int32_t AddReader(int id) {
    auto dev = sim::MakeMifareReader(id, 57);
    std::copy_n("trombix", 8, dev->flash.begin() + 392);
    bus.Add(std::move(dev));
    form->AddDevice(id, 57);
    form->RefreshDeviceList();
    return testing::IndexOfId(id);
  }
};

TEST_F(ReaderFormContentTest, HidingTheReaderFormsBuildsNone) {
  HideDeviceForms();
  EXPECT_FALSE(PhoneFormVisible());
  EXPECT_TRUE(FormContentPending(*pn));
  EXPECT_TRUE(FormContentPending(*kx));
  EXPECT_TRUE(pn->findChildren<QWidget*>().isEmpty());
}

TEST_F(ReaderFormContentTest, ShowingAnEntryBuildsOnlyItsForm) {
  const int32_t index = AddReader(12);
  const DeviceFamily* family = FindDeviceFamily(57);
  ASSERT_NE(family, nullptr);
  family->showForm(Devices()[size_t(index)], index);
  EXPECT_FALSE(FormContentPending(*pn));
  ASSERT_NE(pn->IDEdit, nullptr);
  EXPECT_EQ(pn->IDEdit->text(), "12");
  EXPECT_TRUE(pn->isVisible());
  EXPECT_TRUE(FormContentPending(*kx));
  pn->hide();
}

TEST_F(ReaderFormContentTest, TheConfigureAllWriteLogsInWithoutBuildingTheForm) {
  const int32_t index = AddReader(12);
  Devices()[size_t(index)].Record<TCteckaPN512>()->Heslo = "trombix";
  Devices()[size_t(index)].Zmena = 1;
  form->KonfigurovatButtonClick();
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_TRUE(FormContentPending(*pn));
  EXPECT_TRUE(FormContentPending(*kx));
}

TEST_F(ReaderFormContentTest, TheOlderRfidFormTakesTheAccessPasswordWhenMade) {
  CteckaAccess(60) = {};
  CteckaAccess(68) = {};
  SetFormContentDeferred(true);
  TCteckaRFIDForm rfid;
  TCteckaRFIDKXForm rfidKx;
  SetFormContentDeferred(false);
  EXPECT_TRUE(FormContentPending(rfid));
  EXPECT_TRUE(FormContentPending(rfidKx));
  EXPECT_EQ(CteckaAccess(60).LoginPassword, "trombix");
  EXPECT_EQ(CteckaAccess(68).LoginPassword, "");
  CteckaAccess(60) = {};
  CteckaAccess(68) = {};
}

}  // namespace
}  // namespace vemo
