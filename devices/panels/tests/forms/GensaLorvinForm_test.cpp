// The Gensa Lorvin form filled from an entry of the main list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>

#include "buslink/PanelData.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo {
namespace {

class GensaLorvinFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaLorvinForm> lorvin;
  std::unique_ptr<TPristupRDForm> pristup;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDoorPanels();
    RegisterGensaLorvinFamily();
    lorvin = std::make_unique<TGensaLorvinForm>();
    GensaLorvinForm = lorvin.get();
    pristup = std::make_unique<TPristupRDForm>();
    PristupRDForm = pristup.get();
  }
  void TearDown() override {
    PristupRDForm = nullptr;
    GensaLorvinForm = nullptr;
    pristup.reset();
    lorvin.reset();
    ResetDoorPanels();
    DeviceListFixture::TearDown();
  }
  TGensaLorvin& Add(int id) {
    const int index = form->AddDevice(id, kGensaLorvinType);
    return *Devices()[size_t(index)].Record<TGensaLorvin>();
  }
  void Open(int index) {
    form->SetVypisItemIndex(index);
    ASSERT_TRUE(ShowDeviceForm(index));
  }
};

TEST_F(GensaLorvinFormTest, ShowsTheEntrysRecordAndStagesItsTables) {
  TGensaLorvin& r = Add(50);
  r.Zamek = 30;
  r.AdresaI2CTlacitek = 32;
  r.ZmenaOtevirani = 0x1F;
  r.OtevreniKartou = 149;
  r.Volby2 = glPrepocitatKlavesnici | glZmenaOteviraniCipy;
  r.UkladaniKaret = glUkladaniJmenaKaret;
  r.Tlacitka[3] = 99;
  r.Akce[1] = {4, 2, 1, 0, 0, 0, 0, 7};
  r.Pristupy = {{"0102030405", 1, 5, 50, 0x10}, {"4711", 2, 0, 50, 0}};
  r.HesloCfg = "tajne";
  Open(0);
  EXPECT_EQ(lorvin->IDEdit->text(), "50");
  EXPECT_EQ(lorvin->ZamekEdit->text(), "3.0");
  EXPECT_EQ(lorvin->AdresaTlacitekEdit->text(), "20");
  EXPECT_EQ(lorvin->ZmenaOteviraniEdit->text(), "1F");
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentText(), "doOutputs");
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentIndex(), 2);
  EXPECT_EQ(lorvin->CasHeslaEdit->text(), "1.0");
  EXPECT_EQ(lorvin->MinVirtualEdit->text(), "300");
  EXPECT_TRUE(lorvin->PrepocitatKlavesniciCB->isChecked());
  EXPECT_TRUE(lorvin->ZmenaOteviraniCipyCB->isChecked());
  EXPECT_FALSE(lorvin->ZpozdeneZapnutiCB->isChecked());
  EXPECT_TRUE(lorvin->SaveCardNameCB->isChecked());
  EXPECT_FALSE(lorvin->SaveCardNumCB->isChecked());
  EXPECT_TRUE(lorvin->VypinatKameruCB->isChecked());
  EXPECT_EQ(lorvin->HesloCfgEdit->text(), "tajne");
  EXPECT_EQ(lorvin->HesloCfgEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(lorvin->HesloCfgEdit->maxLength(), 16);
  EXPECT_EQ(lorvin->MonitorIDLabel->text(), "MonitorID");
  EXPECT_EQ(DoorPanels().KeyMap, r.Tlacitka);
  EXPECT_EQ(DoorPanels().Actions, r.Akce);
  EXPECT_EQ(pristup->Seznam, r.Pristupy);
  EXPECT_TRUE(lorvin->isVisible());
}

TEST_F(GensaLorvinFormTest, CardCommandOutsideTheItemsShowsAsHex) {
  const int32_t values[] = {128, 6, 149, 3};
  TGensaLorvin& r = Add(50);
  for (int i = 0; i < 4; ++i) {
    r.OtevreniKartou = values[i];
    Open(0);
    EXPECT_EQ(lorvin->OtevreniKartouCB->currentIndex(), i);
  }
  r.OtevreniKartou = 31;
  Open(0);
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentIndex(), -1);
  EXPECT_EQ(lorvin->OtevreniKartouCB->currentText(), "1F");
}

TEST_F(GensaLorvinFormTest, SevenPagesInOrder) {
  ASSERT_EQ(lorvin->PageControl1->count(), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(lorvin->PageControl1->tabText(i).toStdString(), kGensaLorvinTabs[size_t(i)]);
  EXPECT_EQ(lorvin->windowTitle(), "Gensa Lorvin");
}

}  // namespace
}  // namespace vemo
