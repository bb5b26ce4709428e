// The KX panel's forms made as start-up makes them: no controls until first
// shown or used, the event loop and hiding every device form leave them so,
// and the panel form gives the access list its defaults from creation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <memory>

#include "buslink/FormContentUnit.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/kxpanel/KXLogUnit.h"
#include "devices/kxpanel/PristupKXUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo {
namespace {

class LazyKXFormsTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TPristupKXForm> pristup;
  std::unique_ptr<TGensaLorvinKXForm> kx;
  std::unique_ptr<TGensaLorvinKXServisForm> servis;
  std::unique_ptr<TKXLogForm> log;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({kGensaLorvinKXType, "Gensa Lorvin KX", "KX"});
    RegisterGensaLorvinKXFamily();
    pristup = std::make_unique<TPristupKXForm>();
    PristupKXForm = pristup.get();
    PristupKXForm->Pristupy.resize(3);
    SetFormContentDeferred(true);
    kx = std::make_unique<TGensaLorvinKXForm>();
    GensaLorvinKXForm = kx.get();
    servis = std::make_unique<TGensaLorvinKXServisForm>();
    GensaLorvinKXServisForm = servis.get();
    log = std::make_unique<TKXLogForm>();
    KXLogForm = log.get();
    SetFormContentDeferred(false);
  }
  void TearDown() override {
    KXLogForm = nullptr;
    log.reset();
    GensaLorvinKXServisForm = nullptr;
    servis.reset();
    GensaLorvinKXForm = nullptr;
    kx.reset();
    pristup.reset();
    EXPECT_EQ(PristupKXForm, nullptr) << "the variable outlives its form";
    DeviceListFixture::TearDown();
  }
};

TEST_F(LazyKXFormsTest, UnbuiltUntilShownOrUsed) {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  HideDeviceForms();
  const DeviceFamily* family = FindDeviceFamily(kGensaLorvinKXType);
  ASSERT_TRUE(family && family->formVisible);
  EXPECT_FALSE(family->formVisible());
  for (QWidget* w : std::initializer_list<QWidget*>{kx.get(), servis.get(), log.get()}) {
    EXPECT_TRUE(FormContentPending(*w)) << w->objectName().toStdString();
    EXPECT_TRUE(w->findChildren<QWidget*>().isEmpty()) << w->objectName().toStdString();
  }
  // The access list holds the defaults the panel form gave it when made.
  TGensaLorvinKX defaults;
  SetDefaults(defaults, "");
  EXPECT_EQ(pristup->Pristupy.size(), defaults.Pristupy.size());

  // The log is filled by code before it is shown: that use builds it.
  KXLogForm->ClearRows();
  EXPECT_FALSE(FormContentPending(*log));
  ASSERT_TRUE(ShowDeviceForm(AddDevice(60, kGensaLorvinKXType)));
  EXPECT_FALSE(FormContentPending(*kx));
  EXPECT_TRUE(kx->isVisible());
  EXPECT_TRUE(FormContentPending(*servis));
  HideDeviceForms();
}

}  // namespace
}  // namespace vemo
