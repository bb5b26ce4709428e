// The Gensa 7Y and 6P service windows as the user drives them: opened from
// the panel's form, the Klávesnice page, help from a result line and the I2C
// button modules written back into the 6P's form.
#include <QBitmap>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/panels/Gensa6PServisUnit.h"
#include "devices/panels/Gensa7YServisUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/PanelServis.h"
#include "devices/panels/tests/forms/DoorPanelFormsFixture.h"

namespace vemo {
namespace {

// Drives the two service windows and the I2C button module dialog against a simulated panel. The
// fixture owns all three windows and publishes them through the global form pointers. A test sets
// up a panel, then does its work in the callback of WhileShown, since the click on the service
// button returns only once the window has closed. Checks inside the callback compare the open
// window with the simulated panel, and those after it cover what closing left behind.
class GensaServisFormTest : public testing::DoorPanelFormsFixture {
 protected:
  std::unique_ptr<TGensa7YServisForm> servis7;
  std::unique_ptr<TGensa6PServisForm> servis6;
  std::unique_ptr<TI2CTlacitkaForm> i2c;
  testing::HelpRequests help;

  void SetUp() override {
    DoorPanelFormsFixture::SetUp();
    servis7 = std::make_unique<TGensa7YServisForm>();
    Gensa7YServisForm = servis7.get();
    servis6 = std::make_unique<TGensa6PServisForm>();
    Gensa6PServisForm = servis6.get();
    i2c = std::make_unique<TI2CTlacitkaForm>();
    I2CTlacitkaForm = i2c.get();
  }
  // The global pointers are cleared before the windows are destroyed, so none of them ever points
  // at a dead form.
  void TearDown() override {
    I2CTlacitkaForm = nullptr;
    Gensa6PServisForm = nullptr;
    Gensa7YServisForm = nullptr;
    i2c.reset();
    servis6.reset();
    servis7.reset();
    DoorPanelFormsFixture::TearDown();
  }
  std::string HelpAsked() const { return help.Asked(ui); }
  // Runs `inside` while the window is shown modally, then closes it.
  void WhileShown(QPushButton* servisButton, QDialog& window, std::function<void()> inside) {
    bool ran = false;
    // Queued before the click because the click blocks in the window's own event loop, and that
    // loop is what fires the timer. Capturing locals by reference works for the same reason: this
    // frame is still alive while the callback runs.
    QTimer::singleShot(0, &window, [&] {
      ran = window.isVisible() && window.isModal();
      inside();
      window.reject();
    });
    servisButton->click();
    // Fails when the window did not open modally, in which case the checks in the callback would
    // prove nothing.
    EXPECT_TRUE(ran);
  }
};

TEST_F(GensaServisFormTest, The7YWindowOpensFromTheFormAndShowsTheButtons) {
  sim::DoorPanel& panel = Panel(52, 34);
  ASSERT_TRUE(seven->ServisBtn->isEnabled());
  WhileShown(seven->ServisBtn, *servis7, [&] {
    EXPECT_EQ(servis7->Servis.ID, 52);
    EXPECT_TRUE(panel.configMode);
    EXPECT_TRUE(servis7->Servis.Polling());
    servis7->PageControl1->setCurrentIndex(gpKlavesnice);
    // Keys count from 1 but ShapeColor counts from 0, so key 9 is looked up as 8 and key 3 as 2.
    panel.buttons = {9, 3, 0};
    clock.RunFor(200);
    EXPECT_EQ(servis7->ShapeColor(8), clLime);
    EXPECT_EQ(servis7->Ellipse->text(), "9");
    // Drawn as an ellipse: its corners are cut away.
    EXPECT_TRUE(servis7->Ellipse->mask().contains(servis7->Ellipse->rect().center()));
    EXPECT_FALSE(servis7->Ellipse->mask().contains(QPoint(1, 1)));
    clock.RunFor(200);
    // Key 3 is still lit while the ellipse already reads "Nic", so the shapes and the text have to
    // be checked separately.
    EXPECT_EQ(servis7->ShapeColor(2), clLime);
    EXPECT_EQ(servis7->ShapeColor(8), clWhite);
    EXPECT_EQ(servis7->Ellipse->text(), "Nic");
    clock.RunFor(200);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(servis7->ShapeColor(i), clWhite) << i;
  });
  EXPECT_FALSE(servis7->Servis.Polling());
  EXPECT_FALSE(panel.configMode);  // hiding resets the panel
  EXPECT_EQ(servis7->windowTitle(), "Gensa7Y Servis");
  EXPECT_EQ(servis7->PageControl1->count(), 6);
  EXPECT_EQ(servis7->LEDs.size(), 8u);
  EXPECT_EQ(servis7->TrackBar3->maximum(), 48);
  // The 6P window was not opened in this test, so its LED count and slider range must be in place
  // from construction.
  EXPECT_EQ(servis6->LEDs.size(), 4u);
  EXPECT_EQ(servis6->TrackBar3->maximum(), 127);
  EXPECT_EQ(servis6->windowTitle(), "Gensa6P Servis");
}

TEST_F(GensaServisFormTest, SlidersLabelsAndLeds) {
  sim::DoorPanel& panel = Panel(52, 34);
  EXPECT_EQ(servis7->VyskaLabel->text().toStdString(), "Výška tónu 33");
  EXPECT_EQ(servis7->DelkaLabel->text().toStdString(), "Délka tónu 0.50 s");
  EXPECT_EQ(servis7->DobaLabel->text().toStdString(), "Doba měření 20 ms");
  // The slider counts hundredths of a second: 125 is shown as 1.25 s.
  servis7->TrackBar2->setValue(125);
  EXPECT_EQ(servis7->DelkaLabel->text().toStdString(), "Délka tónu 1.25 s");
  WhileShown(seven->ServisBtn, *servis7, [&] {
    servis7->LEDs[0]->OnClick();
    servis7->LEDs[7]->OnClick();
    // LED 0 gives bit 0x01 and LED 7 gives 0x80. The sum 0x81 shows that the second click kept the
    // first LED lit.
    EXPECT_EQ(panel.leds, 0x81);
    servis7->BitBtn4->click();
    // The beep carries the raw slider values, so the length arrives as 125 and not as seconds.
    EXPECT_EQ(panel.beeps.back(), (sim::DoorPanel::Beep{33, 125}));
  });
}

TEST_F(GensaServisFormTest, AFailedBeepOrLedsBoxComesWithTheBusFree) {
  sim::DoorPanel& panel = Panel(52, 34);
  WhileShown(seven->ServisBtn, *servis7, [&] {
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Píp", [&] { servis7->BitBtn4->click(); }}, {"LED", [&] { servis7->LEDs[0]->OnClick(); }}};
    panel.muted = {psBeep, psLeds};
    for (const auto& [name, click] : commands) {
      SCOPED_TRACE(name);
      ui.messages.clear();
      // Starts as true so that the test also fails when no message box appears and the handler
      // never samples the bus.
      bool heldUnderBox = true;
      ui.onMessage = [&](const testing::ShownMessage&) { heldUnderBox = LinkBusy(); };
      click();
      // The handler refers to a local of this loop pass, so it is removed before that local goes
      // away.
      ui.onMessage = {};
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
      EXPECT_FALSE(heldUnderBox);
    }
    panel.muted.clear();
  });
}

TEST_F(GensaServisFormTest, HelpFromAResultLine) {
  // With an empty log the click must open no help page and show no message.
  servis7->Vysledky->SetCaretLine(1);
  servis7->VysledkyClick();
  EXPECT_TRUE(help.opened.empty());
  EXPECT_TRUE(ui.messages.empty());
  servis7->Vysledky->Append("Tlačítka", servis7->fmtNazev);
  servis7->Vysledky->NewLine();
  servis7->Vysledky->Append("<Nepodařilo se odeslat požadavek>", servis7->fmtChyba);
  servis7->Vysledky->SetCaretLine(1);
  servis7->VysledkyClick();
  EXPECT_NE(HelpAsked().find("Gensa7Y/Tlačítka.htm"), std::string::npos) << HelpAsked();
  servis7->Vysledky->SetCaretLine(2);
  servis7->VysledkyClick();
  // The angle brackets around the error text are dropped when the page name is made.
  EXPECT_NE(HelpAsked().find("Gensa7Y/Nepodařilo se odeslat požadavek.htm"), std::string::npos)
      << HelpAsked();
}

TEST_F(GensaServisFormTest, TheI2CButtonModulesWriteBackIntoThe6PForm) {
  sim::DoorPanel& panel = Panel(53, 18);
  panel.modules.resize(3);
  six->Edit("AdresaTlacitekEdit")->setText("20");
  six->Edit("PocetTlacitekEdit")->setText("0");
  WhileShown(six->ServisBtn, *servis6, [&] {
    servis6->PageControl1->setCurrentIndex(gpKlavesnice);
    bool dialogRan = false;
    // The module dialog blocks inside the click as well, so its steps are queued the same way, one
    // level deeper.
    QTimer::singleShot(0, i2c.get(), [&] {
      dialogRan = i2c->isVisible();
      EXPECT_FALSE(servis6->Servis.Polling());
      EXPECT_EQ(i2c->AdresaEdit->text(), "20");
      EXPECT_EQ(i2c->TlacitkoEdit->text(), "1");
      for (size_t m = 0; m < 3; ++m) {
        // Releasing every module first leaves exactly one held, so each click can only set the
        // intended one. Addresses are hexadecimal and go up by 2, first buttons by 4: 20 with 1,
        // 22 with 5, 24 with 9, which leaves 26 and 13 on offer.
        for (auto& module : panel.modules) module.held = false;
        panel.modules[m].held = true;
        i2c->BitBtn2->click();
      }
      EXPECT_EQ(i2c->AdresaEdit->text(), "26");
      EXPECT_EQ(i2c->TlacitkoEdit->text(), "13");
      EXPECT_EQ(i2c->Label1->text().toStdString(), "Stiskněte tlačítka 1 a 2 na panelu 4");
      EXPECT_NE(i2c->Memo1->toPlainText().toStdString().find("Nastavena adresa 0x24, TL1=9"),
                std::string::npos);
      i2c->KonecButton->click();
    });
    servis6->I2CButton->click();
    EXPECT_TRUE(dialogRan);
    EXPECT_TRUE(servis6->Servis.Polling());
  });
  // The form gets the number of modules set and the address of the first one, not the next free
  // address 26.
  EXPECT_EQ(six->Edit("PocetTlacitekEdit")->text(), "3");
  EXPECT_EQ(six->Edit("AdresaTlacitekEdit")->text(), "20");
  EXPECT_EQ(panel.modules[2].address, 0x24);
  EXPECT_EQ(panel.modules[2].firstButton, 9);

  // Closed before a module was set: the form keeps its fields.
  six->Edit("AdresaTlacitekEdit")->setText("40");
  WhileShown(six->ServisBtn, *servis6, [&] {
    QTimer::singleShot(0, i2c.get(), [&] { i2c->KonecButton->click(); });
    servis6->I2CButton->click();
  });
  EXPECT_EQ(six->Edit("PocetTlacitekEdit")->text(), "3");
  // The field was changed to 40 beforehand, so a write-back of the earlier 20 would show here.
  EXPECT_EQ(six->Edit("AdresaTlacitekEdit")->text(), "40");
}

}  // namespace
}  // namespace vemo
