// The I2C and SPI analyzer windows on the simulated configurator: the lamps,
// the output line's marks, Ctrl+C as HTML and the SPI buttons' enable rules;
// the EEPROM programmer's window over a simulated memory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "buslink/tests/support/SimFixture.h"
#include "controls/EditsUnit.h"
#include "controls/GaugesUnit.h"
#include "controls/HexControlsUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtGraphics.h"
#include "tools/EEPROMUnit.h"
#include "tools/I2CAnalyzerUnit.h"
#include "tools/SPIUnit.h"

namespace vemo {
namespace {

// Drives the I2C, SPI and EEPROM windows through their own widgets and then checks three places:
// the widgets, the model behind each window and the simulated bus. Bus, virtual clock and message
// recorder come from the fixture, so bus state that a window should find is set before the window
// is built. Timers advance only when a test moves the clock. Log text is checked line by line, and
// again as HTML on the application's clipboard, which is global state outside the fixture.
class AnalyzerFormsTest : public testing::SimFixture {};

// Gives an empty string when the clipboard holds nothing or no HTML, so a copy that failed shows
// up as a missed search in the caller and not as a null access.
std::string ClipboardHtml() {
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  return clip && clip->hasHtml() ? clip->html().toStdString() : "";
}

TEST_F(AnalyzerFormsTest, I2CLampsMarksAndCtrlC) {
  bus.i2c.intLine = true;
  TI2CAnalyzer form;
  EXPECT_EQ(form.windowTitle(), "I2C analyzátor");
  form.show();
  // The lamps are read after 250 virtual ms, which gives the window's timer time to run; without
  // moving the clock no time would pass for it.
  clock.RunFor(250);
  EXPECT_TRUE(form.SDALabel->Lit());
  EXPECT_TRUE(form.SCLLabel->Lit());
  EXPECT_TRUE(form.INTLabel->Lit());
  EXPECT_EQ(form.SDALabel->OnColor(), clLime);
  EXPECT_EQ(form.SDALabel->OffColor(), clGreen);

  // G is not a hex digit, so the line is bad and the bad mark shows. In the next input the quoted
  // text becomes its character codes: A0 "AB" gives A0 41 42.
  form.VystupEdit->setText("A0 G1");
  EXPECT_TRUE(form.Marks.BadImage->isVisibleTo(&form));
  EXPECT_FALSE(form.Marks.OKImage->isVisibleTo(&form));
  form.VystupEdit->setText("A0 \"AB\"");
  EXPECT_FALSE(form.Marks.BadImage->isVisibleTo(&form));
  EXPECT_EQ(form.Model().Data(), (std::vector<uint8_t>{0xA0, 0x41, 0x42}));

  form.MasterBtn->click();
  form.BitBtn3->click();
  EXPECT_EQ(form.Vypis->Line(0), "--- Master ---");
  form.Vypis->setFocus();
  QTest::keyClick(form.Vypis, Qt::Key_C, Qt::ControlModifier);
  const std::string doc = ClipboardHtml();
  // A reverse search limited to position 0 can match only at the start, so this requires the
  // document to begin with the doctype.
  EXPECT_EQ(doc.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(doc.find("font-family: 'Courier New'"), std::string::npos);
  EXPECT_NE(doc.find("font-size: 13px"), std::string::npos);
  EXPECT_EQ(doc.find("background-color"), std::string::npos);
  for (const char* colour : {"#2BC5FF", "#FF0000", "#0000FF", "#808080", "#FF00FF"})
    EXPECT_NE(doc.find(colour), std::string::npos) << colour;

  form.SmazatBtn->click();
  EXPECT_EQ(form.Vypis->LineCount(), 0u);
  form.BitBtn2->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Model().TimerEnabled());
}

TEST_F(AnalyzerFormsTest, SpiButtonsFollowThePortMode) {
  TSPIForm form;
  EXPECT_EQ(form.windowTitle(), "SPI analyzátor");
  EXPECT_EQ(form.SetupCB->count(), 8);
  EXPECT_EQ(form.RychlostEdit->Text(), "1.0");
  EXPECT_EQ(form.DataCteniEdit->Text(), "00");
  EXPECT_TRUE(form.AutoSSCB->isChecked());
  form.show();
  QPushButton* master[] = {form.SS0Btn, form.SS1Btn, form.ZapsatBtn, form.PrecistBtn, form.RWBtn};
  QPushButton* slave[] = {form.PrijemBtn, form.StopBtn};
  // Before a port mode is chosen both groups are disabled; afterwards exactly one of them is
  // enabled.
  for (QPushButton* b : master) EXPECT_FALSE(b->isEnabled());
  for (QPushButton* b : slave) EXPECT_FALSE(b->isEnabled());

  form.SetupCB->setCurrentIndex(7);
  form.MasterBtn->click();
  for (QPushButton* b : master) EXPECT_TRUE(b->isEnabled());
  for (QPushButton* b : slave) EXPECT_FALSE(b->isEnabled());
  // Index 7 gives mode 15 as master and 14 as slave further down, so the two roles differ in the
  // lowest bit.
  EXPECT_EQ(bus.spi.mode, 15);
  EXPECT_EQ(bus.spi.divider, 8);
  form.VystupEdit->setText("01 02");
  form.RWBtn->click();
  EXPECT_EQ(form.Vypis->Line(1), "S W=01 02 P");
  EXPECT_EQ(form.Vypis->Line(2), "  R=01 02");

  form.SlaveBtn->click();
  EXPECT_EQ(form.RychlostLabel->text(), "Čas oznámení");
  // Visibility is asked relative to the form, so the answer concerns the field itself and does not
  // depend on the window being on screen.
  EXPECT_FALSE(form.RychlostEdit->isVisibleTo(&form));
  EXPECT_TRUE(form.CasOznameniEdit->isVisibleTo(&form));
  for (QPushButton* b : master) EXPECT_FALSE(b->isEnabled());
  for (QPushButton* b : slave) EXPECT_TRUE(b->isEnabled());
  EXPECT_EQ(bus.spi.mode, 14);

  // Closing the window ends a receive loop.
  form.VystupEdit->clear();
  // The receive loop runs inside the button's click and calls this hook while it waits. The hook
  // must close the form at some point, here once the log has eight lines, or the click would not
  // return.
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (form.Vypis->LineCount() >= 8) form.reject();
  };
  form.PrijemBtn->click();
  EXPECT_FALSE(form.Model().Receiving());
  EXPECT_EQ(form.Vypis->Line(6), "R(0x03)=01 02 03");
  EXPECT_FALSE(form.isVisible());
  form.Vypis->setFocus();
  // The key event goes straight to the log widget, so copying is checked even though the form has
  // been closed.
  QTest::keyClick(form.Vypis, Qt::Key_C, Qt::ControlModifier);
  EXPECT_NE(ClipboardHtml().find("Příjem:00..."), std::string::npos);
}

TEST_F(AnalyzerFormsTest, EepromWindowReadsWritesAndShowsTheDifference) {
  sim::SimBus::I2CDevice d;
  d.memorySize = 1024;
  // 1024 bytes match the 24C08 preselected in the window. The 0xFF fill with a single 'V' at the
  // start makes the read-back recognizable.
  d.memory.assign(1024, 0xFF);
  d.memory[0] = 'V';
  // The bus keeps its own copy of the device, so later checks and changes go through
  // bus.i2c.devices[0] and not through the local variable.
  bus.i2c.devices.push_back(d);
  TEEPROMForm form;
  EXPECT_EQ(form.windowTitle(), "Paměť EEPROM");
  ASSERT_EQ(form.VyberPameti->count(), 9);
  EXPECT_EQ(form.VyberPameti->itemText(0), "24C02");
  EXPECT_EQ(form.VyberPameti->itemText(8), "24C512");
  EXPECT_EQ(form.VyberPameti->currentText(), "24C08");
  EXPECT_EQ(form.HWAdresaEdit->text(), "A0");
  EXPECT_EQ(form.HexEdit1->Columns(), 8);
  EXPECT_EQ(form.HexEdit1->EditMode(), TEditMode::EdOverMode);
  EXPECT_EQ(form.HexEdit1->font().family(), "Courier New");
  EXPECT_EQ(form.HexEdit1->font().pixelSize(), 16);
  const std::pair<QPushButton*, const char*> buttons[] = {
      {form.OpenButton, "Otevřít"}, {form.SaveButton, "Uložit"}, {form.ReadBtn, "Číst"},
      {form.WriteBtn, "Zapsat"},    {form.VerifyBtn, "Ověřit"},  {form.SmazatBtn, "Smazat"},
      {form.ExitBtn, "Konec"}};
  for (const auto& [b, caption] : buttons) EXPECT_EQ(b->text().toStdString(), caption);
  form.show();

  form.ReadBtn->click();
  ASSERT_EQ(form.HexEdit1->Text().size(), 1024u);
  EXPECT_EQ(form.HexEdit1->Text()[0], 'V');
  std::string changed = form.HexEdit1->Text();
  changed[5] = 0x42;
  form.HexEdit1->SetText(changed);
  form.WriteBtn->click();
  EXPECT_EQ(bus.i2c.devices[0].memory[5], 0x42);
  EXPECT_TRUE(ui.messages.empty());

  // Changes the chip behind the window's back: the editor still holds 0xFF at this place. Position
  // 0x123 lies past the first 256 bytes, so a position cut to one byte would be reported as 0023.
  bus.i2c.devices[0].memory[0x123] = 0;
  form.VerifyBtn->click();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při ověření dat - pozice 0123"}));
  EXPECT_EQ(form.HexEdit1->CursorPosition(), 0x123);

  form.SmazatBtn->click();
  EXPECT_EQ(form.HexEdit1->Text(), "");
  form.ExitBtn->click();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(AnalyzerFormsTest, EepromAddressFieldColour) {
  TEEPROMForm form;
  // The normal colour depends on the platform style, so it is taken from the fresh field and
  // compared later instead of being written as a constant.
  const QColor normal = form.HWAdresaEdit->palette().color(QPalette::Base);
  form.HWAdresaEdit->setText("G1");
  // The constant has blue in its high byte, so FF8080 is a light blue and not a light red.
  EXPECT_EQ(form.HWAdresaEdit->palette().color(QPalette::Base), ToQColor(0xFF8080));
  form.HWAdresaEdit->setText("A2");
  EXPECT_EQ(form.HWAdresaEdit->palette().color(QPalette::Base), normal);
  EXPECT_EQ(form.Model().AddressText, "A2");
  form.VyberPameti->setCurrentIndex(8);
  EXPECT_EQ(form.Model().TypeIndex, 8);
}

}  // namespace
}  // namespace vemo
