// The reader forms as start-up makes them: the objects exist, their controls
// come with the first show. Hiding them, the configure-all write and the
// login of their type leave them unbuilt; what a form does at creation still
// happens at creation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/access/CteckaBTServisUnit.h"
#include "devices/access/CteckaBTUnit.h"
#include "devices/access/CteckaMifareKXServisUnit.h"
#include "devices/access/CteckaRFIDKXServisUnit.h"
#include "devices/access/CteckaRFIDKXUnit.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/access/PristupSDUnit.h"
#include "devices/access/PruvodceVytvorenimKartyUnit.h"
#include "devices/access/RozhraniCteckyServisUnit.h"
#include "devices/access/RozhraniCteckyUnit.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/VyberDnuUnit.h"
#include "devices/access/tests/forms/CteckaPN512Fixture.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/FormsUnit.h"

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

template <class Form>
std::unique_ptr<QWidget> Make() {
  return std::make_unique<Form>();
}

using Maker = std::unique_ptr<QWidget> (*)();
const Maker kAccessForms[] = {
    Make<TCteckaRFIDForm>,
    Make<TCteckaRFIDKXForm>,
    Make<TCteckaRFIDKXServisForm>,
    Make<TCteckaPN512Form>,
    Make<TCteckaMifareKXForm>,
    Make<TCteckaPN512ServisForm>,
    Make<TCteckaMifareKXServisForm>,
    Make<TCteckaBTForm>,
    Make<TCteckaBTServisForm>,
    Make<TRozhraniCteckyForm>,
    Make<TRozhraniCteckyServisForm>,
    Make<TPristupRDForm>,
    Make<TPristupSDForm>,
    Make<TPruvodceVytvorenimKartyForm>,
    Make<TSeznamCipuForm>,
    Make<TVyberDnuForm>,
};

// The form's size and its controls' places, by name.
std::vector<std::string> Geometry(const QWidget& form) {
  std::vector<std::string> out{"form " + std::to_string(form.width()) + "x" +
                               std::to_string(form.height())};
  for (const QWidget* w : form.findChildren<QWidget*>()) {
    const QRect g = w->geometry();
    out.push_back(w->objectName().toStdString() + " " + std::to_string(g.x()) + "," +
                  std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
                  std::to_string(g.height()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Every form of the access devices, as start-up makes it: the turns of the
// message loop before its first show build nothing; the show builds it.
TEST_F(ReaderFormContentTest, OnlyTheFirstShowBuildsAnAccessForm) {
  std::vector<std::unique_ptr<QWidget>> forms;
  SetFormContentDeferred(true);
  for (Maker make : kAccessForms) forms.push_back(make());
  SetFormContentDeferred(false);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  for (const auto& w : forms) {
    const char* name = w->metaObject()->className();
    EXPECT_TRUE(FormContentPending(*w)) << name;
    EXPECT_TRUE(w->findChildren<QWidget*>().isEmpty()) << name;
    w->show();
    EXPECT_FALSE(FormContentPending(*w)) << name;
    EXPECT_FALSE(w->findChildren<QWidget*>().isEmpty()) << name;
    w->hide();
  }
  CteckaAccess(60) = {};
  CteckaAccess(68) = {};
}

// Start-up rescales the forms made before it for the screen's density: a
// form whose controls come later comes out as one rescaled whole.
TEST_F(ReaderFormContentTest, ARescaledFormBuiltLaterIsTheOneRescaledWhole) {
  const ScreenDensity screen{.ppi = 120, .x = 120, .y = 144};
  for (Maker make : kAccessForms) {
    std::unique_ptr<QWidget> atOnce = make();
    ScaleForms({atOnce.get()}, 96, screen);
    SetFormContentDeferred(true);
    std::unique_ptr<QWidget> later = make();
    SetFormContentDeferred(false);
    ScaleForms({later.get()}, 96, screen);
    EnsureFormContent(*later);
    EXPECT_EQ(Geometry(*later), Geometry(*atOnce)) << later->metaObject()->className();
  }
  CteckaAccess(60) = {};
  CteckaAccess(68) = {};
}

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
