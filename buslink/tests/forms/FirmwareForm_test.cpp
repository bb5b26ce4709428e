/*
 * Tests the firmware update window in two ways: its design as built, and its behaviour when driven
 * through the FirmwareWindow interface. The second test sends status lines, log lines, gauge
 * values and a button caption through that interface, then reads the widgets back from the form.
 * It ends with a click on the button, which has to turn Visible() false.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "buslink/FirmwareUnit.h"
#include "buslink/tests/forms/FormInput.h"
#include "controls/GaugesUnit.h"

namespace vemo {
namespace {

TEST(FirmwareForm, Design) {
  TFirmwareForm form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Aktualizace firmwaru");
  EXPECT_EQ(form.size(), QSize(543, 320));
  EXPECT_EQ(form.StatusLabel->text().toStdString(), "Stav");
  EXPECT_EQ(form.Label1->text().toStdString(), "Hlášení");
  EXPECT_EQ(form.StopBtn->text().toStdString(), "Stop");
  EXPECT_TRUE(form.VypisMemo->isReadOnly());
  EXPECT_EQ(form.VypisMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.VypisMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // The error list stands beside the log.
  EXPECT_GT(form.SeznamChybLB->x(), form.VypisMemo->geometry().right());
  // Finds the widgets by object name and not by member, so a control that was created without its
  // name fails here.
  for (const char* name :
       {"StatusLabel", "Gauge1", "Label1", "VypisMemo", "SeznamChybLB", "StopBtn"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
}

TEST(FirmwareForm, StatusLogGaugeAndStop) {
  TFirmwareForm form;
  // Calls go through the interface while the checks look at the form's own widgets.
  FirmwareWindow& w = form;
  w.Show();
  EXPECT_TRUE(w.Visible());
  // ClearLog has to empty this list as well as the log, so it needs an entry to remove.
  form.SeznamChybLB->addItem("x");
  w.ShowStatus("Inicializuji");
  w.ShowStatus("Smazání paměti");
  // ShowStatus writes to the label and the log, AppendLog to the log alone: the label keeps the
  // second status while the log gets a third line.
  w.AppendLog("jen v hlášení");
  EXPECT_EQ(form.StatusLabel->text().toStdString(), "Smazání paměti");
  EXPECT_EQ(form.VypisMemo->toPlainText().toStdString(),
            "Inicializuji\nSmazání paměti\njen v hlášení");
  w.SetGaugeMin(96);
  w.SetGaugeMax(200);
  w.SetGaugeProgress(150);
  EXPECT_EQ(form.Gauge1->MinValue(), 96);
  EXPECT_EQ(form.Gauge1->MaxValue(), 200);
  EXPECT_EQ(form.Gauge1->Progress(), 150);
  w.SetStopCaption("Zavřít");
  EXPECT_EQ(form.StopBtn->text().toStdString(), "Zavřít");
  w.ClearLog();
  EXPECT_TRUE(form.VypisMemo->toPlainText().isEmpty());
  EXPECT_EQ(form.SeznamChybLB->count(), 0);

  // Stop (or Zavřít) hides the window: the update's cancel flag.
  form.StopBtn->click();
  EXPECT_FALSE(w.Visible());
}

}  // namespace
}  // namespace vemo
