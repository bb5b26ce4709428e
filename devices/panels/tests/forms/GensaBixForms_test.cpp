// The ringing table dialog and the Gensa Bix form on the simulated bus, and
// the panel's whole road on the demo bus: scan, select, Přečíst, Vyzvánění,
// Zapsat, read again. With VEMO_SHOTS naming a folder the steps are grabbed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "buslink/ModalResult.h"
#include "buslink/NotaUnit.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/support/FakePortAudio.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/VyzvaneniGensaUnit.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/GensaBix.h"

namespace vemo {
namespace {

using testing::RunModal;

// Runs `act` once the next modal dialog is up, then `open` opens it; a
// dialog `act` left open is closed.
template <typename Dialog, typename Act, typename Open>
void WhenShown(Dialog& dialog, Act act, Open open) {
  QTimer::singleShot(0, &dialog, [&] {
    act();
    if (dialog.isVisible()) dialog.done(testing::kStillOpen);
  });
  open();
}

class RingDialogTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  Ports saved_;
  TNotaForm nota;
  testing::FakePortAudio audio;
  TVyzvaneniGensaForm dlg;

  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    audio.metered = true;
    dlg.VyzvaneniBytu = GensaBixDefaults(kGensaBixType).VyzvaneniBytu;
    dlg.LoadRingGrid();
  }
  void TearDown() override {
    TNotaForm::StopTune();
    SetPorts(saved_);
  }
  QString Cell(int row) const { return dlg.ZvukyGrid->item(row, 1)->text(); }
};

TEST_F(RingDialogTest, DesignAndGrid) {
  EXPECT_EQ(dlg.windowTitle(), "Vyzvánění");
  EXPECT_EQ(dlg.ZvukyGrid->rowCount(), 256);
  EXPECT_EQ(dlg.ZvukyGrid->item(0, 0)->text(), "Číslo bytu");
  EXPECT_EQ(dlg.ZvukyGrid->item(0, 1)->text(), "Vyzvánění");
  EXPECT_EQ(dlg.ZvukyGrid->item(255, 0)->text(), "255");
  EXPECT_EQ(Cell(9), "1");
  EXPECT_EQ(dlg.DeleniEdit->value(), 1);
  EXPECT_EQ(dlg.DeleniEdit->maximum(), 23);
  EXPECT_EQ(dlg.BitBtn3->toolTip(), "Rozdělí melodie podle zadané hodnoty");
}

TEST_F(RingDialogTest, SpreadSetAndOk) {
  dlg.DeleniEdit->setValue(4);
  dlg.BitBtn3->click();
  EXPECT_EQ((QStringList{Cell(1), Cell(2), Cell(3), Cell(4), Cell(5)}),
            (QStringList{"0", "1", "2", "3", "0"}));
  dlg.DeleniEdit->setValue(0);
  dlg.BitBtn3->click();
  EXPECT_EQ(Cell(17), "0");
  EXPECT_EQ(Cell(16), "15");
  dlg.DeleniEdit->setValue(23);
  dlg.BitBtn4->click();
  EXPECT_EQ(Cell(1), "23");
  EXPECT_EQ(Cell(255), "23");
  dlg.ZvukyGrid->item(200, 1)->setText("200");
  EXPECT_EQ(RunModal(dlg, [&] { dlg.BitBtn1->click(); }), mrOk);
  EXPECT_EQ(dlg.VyzvaneniBytu[1], 23);
  EXPECT_EQ(dlg.VyzvaneniBytu[200], 200) << "any tune number 0-255 is taken";
}

TEST_F(RingDialogTest, BadRowKeepsTheDialogAndStornoTheTable) {
  const TRingTable before = dlg.VyzvaneniBytu;
  dlg.DeleniEdit->setValue(4);
  dlg.BitBtn3->click();
  dlg.ZvukyGrid->item(7, 1)->setText("");
  EXPECT_EQ(RunModal(dlg,
                     [&] {
                       dlg.BitBtn1->click();
                       EXPECT_TRUE(dlg.isVisible());
                       dlg.BitBtn2->click();
                     }),
            mrCancel);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba na řádku 7"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(dlg.ZvukyGrid->currentRow(), 7);
  EXPECT_EQ(dlg.VyzvaneniBytu, before) << "Storno after a refused OK";
}

TEST_F(RingDialogTest, PreviewRepeatsTheCellsTuneUntilPressedAgain) {
  dlg.ZvukyGrid->item(3, 1)->setText("5");
  dlg.ZvukyGrid->setCurrentCell(3, 1);
  dlg.ZvukyGridExit();
  EXPECT_EQ(dlg.PreviewTune, 5);
  dlg.PlayBtnClick();
  ASSERT_EQ(audio.Opened(), 1);
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  const size_t once = RenderTune(RingTune(5)).size();
  audio.Pull(int(once / kTuneFramesPerBuffer) + 8);
  EXPECT_FALSE(TNotaForm::IsTuneStopped()) << "the tune repeats";
  EXPECT_GT(audio.Output().size(), once);
  dlg.PlayBtnClick();
  EXPECT_TRUE(TNotaForm::IsTuneStopped());

  // 200 only stops; so does the header row.
  dlg.ZvukyGrid->item(3, 1)->setText("200");
  dlg.ZvukyGridExit();
  EXPECT_EQ(dlg.PreviewTune, -1);
  dlg.PlayBtnClick();
  EXPECT_EQ(audio.Opened(), 1);
  // The spin field's exit previews its value; hiding stops the tune.
  dlg.DeleniEdit->setValue(16);
  dlg.DeleniEditExit();
  dlg.PlayBtnClick();
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  EXPECT_EQ(RunModal(dlg, [&] { dlg.BitBtn2->click(); }), mrCancel);
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
}

class GensaBixFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaBixForm> bix;
  std::unique_ptr<TVyzvaneniGensaForm> ring;
  std::unique_ptr<TPristupRDForm> kody;
  std::unique_ptr<TKeyboardReconfigForm> keys;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDoorPanels();
    RegisterGensaBixFamily();
    Hw().DevTypes.push_back({6, "Gensa Bix", "GB"});
    ring = std::make_unique<TVyzvaneniGensaForm>();
    VyzvaneniGensaForm = ring.get();
    kody = std::make_unique<TPristupRDForm>();
    PristupRDForm = kody.get();
    keys = std::make_unique<TKeyboardReconfigForm>();
    KeyboardReconfigForm = keys.get();
    bix = std::make_unique<TGensaBixForm>();
    GensaBixForm = bix.get();
  }
  void TearDown() override {
    GensaBixForm = nullptr;
    KeyboardReconfigForm = nullptr;
    PristupRDForm = nullptr;
    VyzvaneniGensaForm = nullptr;
    bix.reset();
    keys.reset();
    kody.reset();
    ring.reset();
    ResetDoorPanels();
    DeviceListFixture::TearDown();
  }
  int IndexOf(int id) const {
    for (size_t i = 0; i < Devices().size(); ++i)
      if (Devices()[i].ID == id) return int(i);
    return -1;
  }
  void Select(int index) {
    form->SetVypisItemIndex(index);
    form->VypisClick();
  }
  TGensaBix& Record(int index) { return *Devices()[size_t(index)].Record<TGensaBix>(); }
};

TEST_F(GensaBixFormTest, ShowAndZmenitTakeTheDialogsTables) {
  form->AddDevice(7, kGensaBixType);
  Devices()[0].Zmena = 0;
  Select(0);
  ASSERT_TRUE(bix->isVisible());
  EXPECT_EQ(bix->windowTitle(), "Gensa Bix Diru");
  EXPECT_EQ(bix->IDEdit->text(), "7");
  EXPECT_TRUE(bix->IDEdit->isReadOnly());
  EXPECT_EQ(bix->ZamekEdit->text(), "3.0");
  EXPECT_EQ(bix->AdresaTlacitekEdit->text(), "20");
  EXPECT_FALSE(bix->ServisBtn->isEnabled());
  EXPECT_EQ(ring->VyzvaneniBytu[9], 1);

  // The access editor: 1024 entries, the panel's ID as device and gate.
  WhenShown(
      *kody,
      [&] {
        EXPECT_EQ(kody->MaxPocet, 1024);
        EXPECT_EQ(kody->IDZarizeni, 7);
        EXPECT_EQ(kody->IDBrany, 7);
        kody->done(mrCancel);
      },
      [&] { bix->KodyBtnClick(); });
  kody->Seznam = {{"0A1B2C3D4E", 1, 2, 9, 300}};
  ring->VyzvaneniBytu[4] = 17;
  DoorPanels().KeyMap[3] = 40;
  bix->ZamekEdit->setText("2.5");
  bix->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const TGensaBix& r = Record(0);
  EXPECT_EQ(r.Zamek, 25);
  EXPECT_EQ(r.VyzvaneniBytu[4], 17);
  EXPECT_EQ(r.Tlacitka[3], 40);
  EXPECT_EQ(r.Pristupy, (std::vector<TPristupRD>{{"0A1B2C3D4E", 1, 2, 0, 0}}));
  EXPECT_EQ(Devices()[0].Zmena, 1);

  // A refused field stores nothing.
  Devices()[0].Zmena = 0;
  bix->ZamekEdit->setText("2,5");
  bix->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybně zadaná doba otevření zámku (1-25)"});
  EXPECT_EQ(Record(0).Zamek, 25);
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(GensaBixFormTest, FailedWriteIsReportedAndKeepsTheMark) {
  auto& d = static_cast<sim::GensaBixPanel&>(
      bus.Add(std::make_unique<sim::GensaBixPanel>(5, kGensaBixType)));
  form->AddDevice(5, kGensaBixType);
  Select(0);
  d.FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 160);
  bix->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při zápisu do EEPROM na adrese 160"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_TRUE(bix->isEnabled());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(Devices()[0].Zmena, 1) << "a failed write keeps the mark";
}

TEST_F(GensaBixFormTest, RoadOnTheDemoBus) {
  testing::RoadShots shots;
  sim::AddGensaBixFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  auto* panel = dynamic_cast<sim::GensaBixPanel*>(bus.Find(1));
  ASSERT_NE(panel, nullptr);
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(1, 9));
  const int index = IndexOf(1);
  ASSERT_GE(index, 0);
  Select(index);
  ASSERT_TRUE(bix->isVisible());
  shots.Grab(*bix, "selected");

  // Přečíst: the five entries of the demo panel, the entry untouched.
  const int zmena = Devices()[size_t(index)].Zmena;
  bix->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(kody->Seznam.size(), 5u);
  EXPECT_EQ(kody->Seznam[4], (TPristupRD{"10203", 6, 0, 0, 0}));
  EXPECT_EQ(bix->HovorEdit->text(), "120");
  EXPECT_EQ(Devices()[size_t(index)].Zmena, zmena);
  EXPECT_TRUE(Record(index).Pristupy.empty());
  shots.Grab(*bix, "read");

  // Vyzvánění: Rozdělit by 4, OK.
  WhenShown(
      *ring,
      [&] {
        ring->DeleniEdit->setValue(4);
        ring->BitBtn3->click();
        shots.Grab(*ring, "ringing");
        ring->BitBtn1->click();
      },
      [&] { bix->VyzvaneniBtnClick(); });
  EXPECT_EQ(ring->VyzvaneniBytu[5], 0);
  EXPECT_EQ(ring->VyzvaneniBytu[8], 3);

  // Zapsat: the record takes the tables and goes to the panel.
  bix->CasHeslaEdit->setText("2.5");
  bix->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(Record(index).Pristupy.size(), 5u);
  EXPECT_EQ(panel->eeprom[5], 25);
  EXPECT_EQ(panel->eeprom[48 + 8], 3);
  EXPECT_EQ(panel->flash[256 + 5 * 16 + 10], 0xFF);
  shots.Grab(*form, "written");

  // Read again: the panel holds what was written.
  bix->CasHeslaEdit->setText("");
  ring->VyzvaneniBytu.fill(0);
  kody->Seznam.clear();
  bix->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bix->CasHeslaEdit->text(), "2.5");
  EXPECT_EQ(ring->VyzvaneniBytu[8], 3);
  EXPECT_EQ(kody->Seznam.size(), 5u);
  shots.Grab(*bix, "read-again");
}

}  // namespace
}  // namespace vemo
