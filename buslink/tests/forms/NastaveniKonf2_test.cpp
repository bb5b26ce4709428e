// The version-2 configurator's settings dialog against the simulated
// configurator: the setup check, the presets and what OK sends.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "buslink/ModalResult.h"
#include "buslink/Nastavenikonf2Model.h"
#include "buslink/Nastavenikonf2Unit.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TypeIntoCombo.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::kStillOpen;

// The byte the configurator reports for a line voltage (60/512 V per step).
uint8_t LineByte(double volts) {
  // Rounds to the nearest step: 12 V is 102.4 steps and gives 102, 5 V is 42.67 and gives 43. A
  // byte holds up to 255 steps, about 29.9 V, so a higher voltage would not fit.
  return uint8_t(std::lround(volts * 512 / 60));
}

// Holds the dialog together with the simulated bus, clock and message box of the base fixture.
// Tests set the line voltage or the stored setting first, then call the form or run it modally.
class NastaveniKonf2Test : public testing::SimFixture {
 protected:
  TVemoZezorirudivi2SetForm form;

  // Sets the reported voltage for the reads that follow; it can also be called from a clock
  // callback to change the line in the middle of a check.
  void Line(double volts) { bus.lineBytes[0] = LineByte(volts); }

  template <typename Act>
  int RunModal(Act act) {
    // Returns the dialog's modal result, or kStillOpen if the action left it open.
    return testing::RunModal(form, act);
  }
};

TEST_F(NastaveniKonf2Test, ControlsAsDesigned) {
  EXPECT_EQ(form.windowTitle().toStdString(), "Nastavení konfigurátoru");
  EXPECT_EQ(form.objectName(), "VemoZezorirudivi2SetForm");
  EXPECT_EQ(form.Label1->text().toStdString(), "Komparační napětí [V]");
  EXPECT_EQ(form.Label2->text().toStdString(), "Vstupní dělička");
  EXPECT_EQ(form.Label3->text().toStdString(), "Rychlé nastavení");
  EXPECT_EQ(form.RefEdit->decimals(), 5);
  EXPECT_DOUBLE_EQ(form.RefEdit->singleStep(), 0.15625);
  EXPECT_DOUBLE_EQ(form.RefEdit->minimum(), 0);
  EXPECT_DOUBLE_EQ(form.RefEdit->maximum(), 5.0);
  EXPECT_DOUBLE_EQ(form.RefEdit->value(), 2.5);
  EXPECT_TRUE(form.DelickaCB->isEditable());
  ASSERT_EQ(form.DelickaCB->count(), 4);
  EXPECT_EQ(form.DelickaCB->itemText(3).toStdString(), "25%");
  EXPECT_EQ(form.DelickaCB->currentIndex(), 0);
  EXPECT_FALSE(form.RychleCB->isEditable());
  ASSERT_EQ(form.RychleCB->count(), 2);
  EXPECT_EQ(form.RychleCB->itemText(0).toStdString(), "Digitál - Vemo");
  EXPECT_EQ(form.RychleCB->itemText(1).toStdString(), "Bix plus");
  EXPECT_EQ(form.RychleCB->currentIndex(), -1);
  EXPECT_EQ(form.BitBtn1->text().toStdString(), "&OK");
  EXPECT_EQ(form.AutoSetBtn->text().toStdString(), "Autoset");
}

TEST_F(NastaveniKonf2Test, NeedsSetupComparesTheStoredSettingWithTheLine) {
  // The low five bits of the setting count steps of 0.15625 V, and the bits above them hold the
  // divider's index. So 57 is 25 + 32: 25 steps make 3.90625 V and index 1 is 50 %. Likewise 16 +
  // 64 is 2.5 V with index 2, 33 %.
  struct Case {
    uint8_t setting;
    double lineD;
    bool needs;
  } cases[] = {
      {16, 5, false},                           // 2.5 V, 100 %
      {16, 12, true},                           // a high line wants 50 %
      {57, 12, false},                          // 3.90625 V, 50 %
      {57, 5, true},      {16 + 32, 7, false},  // 2.5 V, 50 % between 6 and 8 V
      {16, 7, true},      {11 + 32, 12, true},  // 1.71875 V is too low for a high line
      {14, 5, true},                            // 2.1875 V is too low for the Vemo bus
      {17, 5, false},                           // 2.65625 V
      {16 + 64, 5, true},                       // 33 %
  };
  for (const Case& c : cases) {
    // The setting goes straight into the simulated memory, so the cases don't depend on what OK
    // sends.
    bus.configuratorMemory[kComparatorSettingAddress] = c.setting;
    Line(c.lineD);
    EXPECT_EQ(form.NeedsSetup(), c.needs) << int(c.setting) << " at " << c.lineD << " V";
  }
  // The check only answers yes or no; telling the user is not its job.
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(NastaveniKonf2Test, ALineThatStaysDownNeedsNoSetupAfterSixReads) {
  bus.configuratorMemory[kComparatorSettingAddress] = 0;  // far off any line
  Line(2.5);
  bus.ClearTrace();
  // The clock is read before the call because the pauses between reads count too: six reads have
  // five gaps of 50 ms, so at least 250 ms must pass.
  const int64_t start = clock.NowMs();
  EXPECT_FALSE(form.NeedsSetup());
  EXPECT_EQ(CountWrites({22, 2}), 6);
  EXPECT_GE(clock.NowMs() - start, 5 * 50);

  // The line comes up at the third read.
  bus.ClearTrace();
  // The delay of 80 ms falls between the second read, after one 50 ms pause, and the third, after
  // two. The third read therefore sees 12 V, the reading stops there, and the stored 0 no longer
  // fits.
  clock.After(80'000, [this] { Line(12); });
  EXPECT_TRUE(form.NeedsSetup());
  EXPECT_EQ(CountWrites({22, 2}), 3);
}

TEST_F(NastaveniKonf2Test, NoSettingByteNeedsNoSetup) {
  // With no answer from the bus there is no setting to judge, and the result is the same as for a
  // good setting, without a message.
  bus.SetSilent(true);
  EXPECT_FALSE(form.NeedsSetup());
  EXPECT_TRUE(ui.messages.empty());
}

// A preset moves three controls together: reference, divider and quick choice. The lines of 12 V
// and 7 V lie on either side of the 8 V limit.
TEST_F(NastaveniKonf2Test, AutoPresetFollowsTheLine) {
  Line(12);
  form.AutoPreset();
  EXPECT_DOUBLE_EQ(form.RefEdit->value(), 3.90625);
  EXPECT_EQ(form.DelickaCB->currentIndex(), 1);
  EXPECT_EQ(form.RychleCB->currentIndex(), 1);

  Line(7);  // not above 8 V: the Vemo preset
  form.AutoPreset();
  EXPECT_DOUBLE_EQ(form.RefEdit->value(), 2.5);
  EXPECT_EQ(form.DelickaCB->currentIndex(), 0);
  EXPECT_EQ(form.RychleCB->currentIndex(), 0);

  Line(12);
  // The button has to lead to the same result as the direct call. The 7 V preset before it left
  // index 0, so index 1 can only come from this click.
  form.AutoSetBtn->click();
  EXPECT_EQ(form.RychleCB->currentIndex(), 1);

  // A line that stays down changes nothing.
  Line(0);
  form.AutoPreset();
  EXPECT_EQ(form.RychleCB->currentIndex(), 1);
  EXPECT_DOUBLE_EQ(form.RefEdit->value(), 3.90625);
}

TEST_F(NastaveniKonf2Test, QuickChoiceSetsReferenceAndDivider) {
  form.RychleCB->setCurrentIndex(1);
  // The handler is called directly, so the result does not depend on which combo box signal leads
  // to it.
  form.RychleCBChange();
  EXPECT_DOUBLE_EQ(form.RefEdit->value(), 3.90625);
  EXPECT_EQ(form.DelickaCB->currentIndex(), 1);
  form.RychleCB->setCurrentIndex(0);
  form.RychleCBChange();
  EXPECT_DOUBLE_EQ(form.RefEdit->value(), 2.5);
  EXPECT_EQ(form.DelickaCB->currentIndex(), 0);
}

TEST_F(NastaveniKonf2Test, OkSendsTheSettingAndCloses) {
  bus.ClearTrace();
  EXPECT_EQ(RunModal([&] { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); }), mrOk);
  // The untouched dialog holds 2.5 V and divider index 0. The voltage goes out as 128, eight times
  // the 16 steps that end up in the configurator's memory, and the last byte is the divider index.
  EXPECT_EQ(CountWrites({18, 4, 128, 0}), 1);
  EXPECT_EQ(bus.configuratorMemory[kComparatorSettingAddress], 16);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(NastaveniKonf2Test, ATypedDividerThatMatchesNoItemIsSentAs255) {
  bus.ClearTrace();
  // Changes the text alone, as typing would, without choosing an item. The index is then -1, which
  // becomes 255 when sent as a byte.
  form.DelickaCB->lineEdit()->setText("40%");
  EXPECT_EQ(form.DelickaIndex(), -1);
  EXPECT_EQ(RunModal([&] { form.BitBtn1->click(); }), mrOk);
  EXPECT_EQ(CountWrites({18, 4, 128, 255}), 1);
  // The index follows the text, so typing an item's full text counts as choosing it.
  form.DelickaCB->lineEdit()->setText("33%");
  EXPECT_EQ(form.DelickaIndex(), 2);
}

// Typed keys stay typed: "5" is no item (it is not completed to "50%") and
// goes as a divider matching none; "50%" typed whole is the item.
TEST_F(NastaveniKonf2Test, ATypedDividerIsNeverCompletedIntoAnItem) {
  struct Row {
    const char* typed;
    uint8_t sent;  // the divider item sent, 255 for none
  } rows[] = {{"5", 255}, {"3", 255}, {"2", 255}, {"10", 255}, {"50%", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    // The same form runs again for each row, so the text of the row before has to be replaced.
    // With completion, "3" would turn into "33%" and "2" into "25%".
    testing::TypeIntoCombo(form.DelickaCB, r.typed);
    EXPECT_EQ(form.DelickaCB->currentText().toStdString(), r.typed);
    // Clears the writes of the row before, so that the count of one belongs to this row.
    bus.ClearTrace();
    EXPECT_EQ(RunModal([&] { form.BitBtn1->click(); }), mrOk);
    EXPECT_EQ(CountWrites({18, 4, 128, r.sent}), 1);
  }
}

TEST_F(NastaveniKonf2Test, AFailedSettingKeepsTheDialogOpen) {
  bus.SetSilent(true);
  bool stillOpen = false;
  EXPECT_EQ(RunModal([&] {
              form.BitBtn1->click();
              // Has to be read inside the action, right after the click: RunModal closes a dialog
              // that is still open, so afterwards the form is hidden in either case.
              stillOpen = form.isVisible();
            }),
            kStillOpen);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při nastavení"});
}

TEST_F(NastaveniKonf2Test, CancelSendsNothing) {
  // Clearing before the modal run means that neither opening the dialog nor cancelling it may
  // write to the bus.
  bus.ClearTrace();
  EXPECT_EQ(RunModal([&] { form.BitBtn2->click(); }), mrCancel);
  EXPECT_TRUE(bus.WrittenByPc().empty());
}

}  // namespace
}  // namespace vemo
