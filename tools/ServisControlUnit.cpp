/*
 * Lays out a small window of twelve buttons and turns their clicks into service actions. Handlers
 * that need a device take the main window's current selection, hand it to a function that talks to
 * the bus, and open a result window when that succeeds. The plain instrument buttons just open
 * their own dialogs. Those dialogs and the main window are reached through global references,
 * which are tested before use because they can be empty.
 */
#include "tools/ServisControlUnit.h"

#include <QLineEdit>
#include <QPushButton>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "buslink/QtFormControls.h"
#include "controls/GroupsUnit.h"
#include "mainwindow/MainUnit.h"
#include "tools/AudioAnalyzerUnit.h"
#include "tools/EEPROMUnit.h"
#include "tools/I2CAnalyzerUnit.h"
#include "tools/MessageDecoder.h"
#include "tools/OsciloskopUnit.h"
#include "tools/SPIUnit.h"
#include "tools/ServisControl.h"
#include "tools/TesterUnit.h"
#include "tools/VoltmetrUnit.h"
#include "tools/VykazUnit.h"
#include "tools/VysledkyAkustiky.h"
#include "tools/VysledkyAkustikyUnit.h"
#include "tools/ZmeritLinku.h"
#include "tools/ZmeritLinkuUnit.h"

namespace vemo {

FormRef<TServisControlForm> ServisControlForm;

namespace {

// Read anew at each click, since the selection can change while the hub is open. Without a main
// window it gives -1, which the functions in ServisControl.cpp reject with a message.
int SelectedEntry() {
  return MainForm ? MainForm->VypisItemIndex() : -1;
}

}  // namespace

TServisControlForm::TServisControlForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("ServisControlForm");
  setWindowTitle("Servisní funkce");
  // Not modal, so the device list in the main window stays usable beside the hub.
  setModal(false);
  setFixedSize(262, 236);
  FormCreate();
  // The button pointers stay null until this callback has run.
  Content.Start([this] { BuildContent(); });
}

void TServisControlForm::BuildContent() {
  auto button = [this](const char* name, const char* caption, int col, int row) {
    // Two columns 126 apart and rows 37 apart: column 1, row 4 is placed at x = 134, y = 156. The
    // last row ends at 8 + 5 * 37 + 31 = 224 of the fixed height 236, so a seventh row needs a
    // taller window.
    return PlacedButton(this, name, caption, QRect(8 + col * 126, 8 + row * 37, 120, 31));
  };
  ProhledatButton = button("ProhledatButton", "Získat seznam", 0, 0);
  VykazBtn = button("VykazBtn", "Výkaz sb.", 1, 0);
  VoltmetrBtn = button("VoltmetrBtn", "Voltmetr", 0, 1);
  OsciloskopBtn = button("OsciloskopBtn", "Osciloskop", 1, 1);
  ZmeritLinkuBtn = button("ZmeritLinkuBtn", "Změřit linku", 0, 2);
  I2CAnalyzerBtn = button("I2CAnalyzerBtn", "I2C Analyzátor", 1, 2);
  AAButton = button("AAButton", "Audio analyzer", 0, 3);
  I2CEEBtn = button("I2CEEBtn", "I2C EEPROM", 1, 3);
  HWIDButton = button("HWIDButton", "Změna ID", 0, 4);
  HWIDButton->setToolTip(
      "Změní ID pokud je sluchátko vyvěšeno, stisknuto tlačítko nebo zkratována propojka (viz. "
      "manuál)");
  SPIAnalyzerBtn = button("SPIAnalyzerBtn", "SPI Analyzátor", 1, 4);
  TesterBtn = button("TesterBtn", "Tester", 0, 5);
  TesterBtn->setToolTip("Tester Vemo");
  AkustikaBtn = button("AkustikaBtn", "Akustika", 1, 5);

  connect(ProhledatButton, &QPushButton::clicked, this, &TServisControlForm::ProhledatButtonClick);
  connect(VykazBtn, &QPushButton::clicked, this, &TServisControlForm::VykazBtnClick);
  connect(ZmeritLinkuBtn, &QPushButton::clicked, this, &TServisControlForm::ZmeritLinkuBtnClick);
  connect(HWIDButton, &QPushButton::clicked, this, &TServisControlForm::HWIDButtonClick);
  connect(TesterBtn, &QPushButton::clicked, this, &TServisControlForm::TesterBtnClick);
  connect(AkustikaBtn, &QPushButton::clicked, this, &TServisControlForm::AkustikaBtnClick);
  connect(I2CAnalyzerBtn, &QPushButton::clicked, this, &TServisControlForm::I2CAnalyzerBtnClick);
  connect(SPIAnalyzerBtn, &QPushButton::clicked, this, &TServisControlForm::SPIAnalyzerBtnClick);
  connect(VoltmetrBtn, &QPushButton::clicked, this, &TServisControlForm::VoltmetrBtnClick);
  connect(AAButton, &QPushButton::clicked, this, &TServisControlForm::AAButtonClick);
  connect(OsciloskopBtn, &QPushButton::clicked, this, &TServisControlForm::OsciloskopBtnClick);
  connect(I2CEEBtn, &QPushButton::clicked, this, &TServisControlForm::I2CEEBtnClick);
}

// A hub merely covered by another window still counts as visible, so the click hides it. When
// showing, raise() brings it in front of the others.
void TServisControlForm::ToggleShown() {
  if (isVisible()) {
    hide();
  } else {
    show();
    raise();
  }
}

void TServisControlForm::ProhledatButtonClick() {
  std::string text = "0";
  // Cancelling sends nothing, whereas confirming an unreadable text asks all devices, because
  // QuickListDestination turns it into 0.
  if (!Ui().PromptText("Rychlý seznam", "Zadejte ID (0 pro všechna)", text)) return;
  if (MainForm) MainForm->RequestDeviceList(QuickListDestination(text));
}

void TServisControlForm::HWIDButtonClick() {
  // An open device form still shows the old ID; its Změnit would bring it back.
  if (ChangeHardwareId(SelectedEntry()) && MainForm) MainForm->CloseDeviceForms();
}

// Brings the tester up to date before it opens: the ID tables, the configurator's address and
// mode, then the type list. A failure in the address or mode step does not keep the window from
// opening.
void TServisControlForm::TesterBtnClick() {
  if (!TesterForm) return;
  TTesterForm& t = *TesterForm;
  // The decoder's tables are shared, and they are refilled at each opening because the device list
  // may have changed since.
  FillTesterIdTables(MessageDecoder().Ids);
  std::string idText = t.IDEdit->text().toStdString();
  // idText goes in and out: an unusable address comes back as "FF", and writing it to the field
  // shows the user the address really used.
  const int32_t address = TesterOwnAddress(idText);
  t.IDEdit->setText(QString::fromStdString(idText));
  if (SetConfiguratorAddress(address) == stOk) {
    // With no mode selected the index is negative, and the first mode is sent instead.
    const int item = t.ModeRG->ItemIndex() < 0 ? 0 : t.ModeRG->ItemIndex();
    // Only the missing reply is reported here; SendMode has already shown a link error itself.
    if (t.Model->SendMode(item) == TesterModeResult::NoReply)
      Ui().MessageBox(MsgKind::Error, kModeFailedText, mbAbort);
  }
  t.FillDeviceTypeList();
  t.TypVstupuCBCloseUp();
  t.ShowModal();
}

void TServisControlForm::VykazBtnClick() {
  BusCounterTexts texts;
  // Show mode gives up at once when counter 1 does not answer, so no window full of question marks
  // opens for a device without this function.
  if (!ReadBusStatistics(SelectedEntry(), BusStatisticsRead::Show, texts) || !VykazForm) return;
  VykazForm->ShowCounters(texts);
  VykazForm->ShowModal();
}

void TServisControlForm::ZmeritLinkuBtnClick() {
  if (!ZmeritLinkuForm) return;
  // The measurement writes straight into the form's Results, so the form has to exist before it
  // starts. ShowResults then puts them on display before the window opens.
  if (!MeasureLine(SelectedEntry(), ZmeritLinkuForm->Results)) return;
  ZmeritLinkuForm->ShowResults();
  ZmeritLinkuForm->ShowModal();
}

void TServisControlForm::AkustikaBtnClick() {
  // Checked before measuring, so the bus is not kept busy for a result that could not be shown.
  if (!VysledkyAkustikyForm) return;
  TAcousticResult r;
  if (!MeasureAcoustics(SelectedEntry(), r)) return;
  VysledkyAkustikyForm->ShowResult(r);
  VysledkyAkustikyForm->ShowModal();
}

// Like the other instrument handlers below, it does nothing when its form does not exist.
void TServisControlForm::I2CAnalyzerBtnClick() {
  if (I2CAnalyzer) I2CAnalyzer->ShowModal();
}

void TServisControlForm::SPIAnalyzerBtnClick() {
  if (SPIForm) SPIForm->ShowModal();
}

void TServisControlForm::VoltmetrBtnClick() {
  if (VoltmetrForm) VoltmetrForm->ShowModal();
}

void TServisControlForm::AAButtonClick() {
  if (AudioAnalyzerForm) AudioAnalyzerForm->ShowModal();
}

void TServisControlForm::I2CEEBtnClick() {
  if (EEPROMForm) EEPROMForm->ShowModal();
}

void TServisControlForm::OsciloskopBtnClick() {
  if (Osciloskop) Osciloskop->ShowModal();
}

// Call it once: a second call would add a second connection, and one click would then show the hub
// and hide it again.
void ConnectServisButton(TMainForm& main, TServisControlForm& hub) {
  main.ServisBtn->setEnabled(true);
  QObject::connect(main.ServisBtn, &QPushButton::clicked, &hub, &TServisControlForm::ToggleShown);
}

}  // namespace vemo
