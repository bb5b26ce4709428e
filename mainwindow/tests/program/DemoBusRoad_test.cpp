// The demo bus as a new user meets it: "Rychle prohledat a přečíst" finds
// every demo device under its type's name, reads each one and offers to
// save; the firmware chooser offers the configurator and the handset from
// the demo firmware, and both updates succeed. With VEMO_SHOTS naming a
// folder the steps are grabbed there as PNGs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buslink/FirmwareUnit.h"
#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/PanelData.h"
#include "buslink/SelectUnit.h"
#include "mainwindow/DevTypes.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/Scans.h"
#include "mainwindow/tests/forms/DemoBusFixture.h"
#include "platform/Rtl.h"
#include "sim/SimBus.h"
#include "tools/ZmeritLinku.h"

namespace vemo {
namespace {

class DemoBusRoadTest : public testing::DemoBusFixture {
 protected:
  std::unique_ptr<TSelectForm> chooser;
  std::unique_ptr<TFirmwareForm> firmwareWindow;
  std::filesystem::path before_;

  void SetUp() override {
    ResetDoorPanels();
    DemoBusFixture::SetUp();
    RegisterProgramFamilies();
    ASSERT_EQ(LoadDevTypes(testing::SourceDir() + "/data"), "");
    chooser = std::make_unique<TSelectForm>();
    SelectForm = chooser.get();
    firmwareWindow = std::make_unique<TFirmwareForm>();
    FirmwareForm = firmwareWindow.get();
    // The program runs in its data folder (descriptions, firmware); nothing
    // here writes a file.
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(testing::SourceDir() + "/data");
  }
  void TearDown() override {
    std::filesystem::current_path(before_);
    FirmwareForm = nullptr;
    SelectForm = nullptr;
    firmwareWindow.reset();
    chooser.reset();
    ResetDevTypeTable();
    ResetDoorPanels();
    DemoBusFixture::TearDown();
  }
  // Every device of the bus file but the microphone tester is listed under a
  // type name; and each was read.
  void EveryDeviceListedAndRead(bool read = true) {
    std::vector<int> ids;
    for (const TZarizeni& d : Devices()) {
      ids.push_back(d.ID);
      EXPECT_NE(DeviceTypeName(d.Typ, true), IntToHex(d.Typ, 4)) << d.ID;
      if (read) {
        EXPECT_EQ(d.Zmena, 0) << d.ID;
      }
    }
    EXPECT_EQ(ids.size(), bus.AllDevices().size() - 1);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 253), ids.end());
    if (read) {
      EXPECT_TRUE(ShouldOfferSave(true));
    }
  }
  // Runs the firmware chooser and picks `item`; returns the items offered.
  std::vector<std::string> ChooseFirmware(const std::string& item) {
    std::vector<std::string> items;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!SelectForm->isVisible()) return;
      timer.stop();
      for (int i = 0; i < SelectForm->SelectListBox->count(); ++i) {
        items.push_back(SelectForm->SelectListBox->item(i)->text().toStdString());
        if (items.back() == item) SelectForm->SelectListBox->setCurrentRow(i);
      }
      SelectForm->done(mrOk);
    });
    timer.start(0);
    form->FirmwareBtnClick();
    return items;
  }
};

TEST_F(DemoBusRoadTest, ScanReadEveryDeviceThenUpdateTheHandsetAndTheConfigurator) {
  form->resize(800, 600);
  form->show();
  // The simulated configurator is the interface the main window opened.
  form->DeviceSelect->addItem(QString::fromUtf8(sim::kSimDescription));
  form->DeviceSelect->setCurrentIndex(0);
  // The passwords the demo's devices ask for, as the README lists them, in
  // the order the read meets them.
  for (const char* password :
       {"lorvin32", "corsel56", "rk14servis", "trombix", "1234", "trombix", "kamera80"})
    ui.promptAnswers.push_back({true, password});
  ASSERT_TRUE(form->FastSearch(1, 255));
  form->ReadAll(false);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
  EXPECT_EQ(ui.prompts.size(), 7u);
  EXPECT_TRUE(ui.promptAnswers.empty());
  shots.Grab(*form, "read");
  EveryDeviceListedAndRead();
  // The device list request finds the same devices, the tester not either.
  form->ClearDevices();
  ASSERT_TRUE(form->RequestDeviceList(0));
  EveryDeviceListedAndRead(false);

  // The handset from the demo firmware, then the configurator.
  const int handset = testing::IndexOfId(49);
  ASSERT_GE(handset, 0);
  form->SetVypisItemIndex(handset);
  ui.messages.clear();
  const std::vector<std::string> offered = ChooseFirmware("Vybrané:Nerda RK14");
  EXPECT_EQ(offered,
            (std::vector<std::string>{"Vemo configurator v2", "Nerda RK14", "Vybrané:Nerda RK14"}));
  shots.Grab(*firmwareWindow, "firmware-49");
  EXPECT_EQ(firmwareWindow->StatusLabel->text().toStdString(), "Hotovo");
  EXPECT_NE(firmwareWindow->VypisMemo->toPlainText().toStdString().find("Zapisuji hlavičku"),
            std::string::npos);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
  // The next scan's firmware check finds the demo image no newer than the
  // program.
  CheckFirmwareDate(49, 72);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
  ChooseFirmware("Vemo configurator v2");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Firmware update proveden"});
  EXPECT_EQ(bus.configuratorBoot.runs, 1);
}

// The line measurement through the demo's power supply finds a healthy
// line: one terminating resistor, every voltage and delay within its range,
// nothing in red.
TEST_F(DemoBusRoadTest, TheLineMeasurementFindsAHealthyLine) {
  const int32_t index = form->AddDevice(10, 31);
  TLineResults r;
  ASSERT_TRUE(MeasureLine(index, r));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
  EXPECT_EQ(r.AResistorsLabel.Text, "Počet rezistorů = 1");
  for (const LineLabel* l :
       {&r.DNapetiLabel, &r.UbytekLabel, &r.ZPLabel1, &r.ZPLabel2, &r.ANapetiLabel,
        &r.AResistorsLabel, &r.APripojeniLabel, &r.NapajeniLabel}) {
    EXPECT_NE(l->Background, clRed) << l->Text;
    EXPECT_EQ(l->Text.find("Nedostatečné"), std::string::npos) << l->Text;
  }
  for (const LineGauge* g : {&r.DNapetiGauge, &r.UbytekGauge, &r.ZP1Gauge, &r.ZP2Gauge,
                             &r.ANapetiGauge, &r.NapajeniGauge})
    EXPECT_NE(g->Color, clRed) << g->Progress;
}

}  // namespace
}  // namespace vemo
