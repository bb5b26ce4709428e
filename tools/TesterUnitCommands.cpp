// The tester window's commands: sending the frame text with its history,
// the configurator's mode, address, repeat count, fast search, firmware and
// settings, and the tool windows of the "Nástroje" menu.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/TextFiles.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "mainwindow/FirmwareCommands.h"
#include "mainwindow/MainUnit.h"
#include "tools/AutoSendUnit.h"
#include "tools/CryptUnit.h"
#include "tools/HexDecUnit.h"
#include "tools/TesterUnit.h"

namespace vemo {

namespace {

// Takes the drop-down entries in list order; text that is only typed into the edit line is not
// among them.
std::vector<std::string> Items(const QComboBox& box) {
  std::vector<std::string> items;
  for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
  return items;
}

}  // namespace

// Run this once, after the controls, menus and actions exist: ModeRG is dereferenced here, and a
// second pass would connect each button and action twice, so that one click ran its command twice.
void TTesterForm::ConnectCommands() {
  connect(VysliButton, &QPushButton::clicked, this, &TTesterForm::VysliButtonClick);
  connect(Odstranit, &QAction::triggered, this, &TTesterForm::OdstranitClick);
  // Qt emits this signal only while the button's context menu policy is Qt::CustomContextMenu. The
  // point arrives in the button's own coordinates, hence the mapping to the screen.
  connect(CopyBackBtn, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PoslanoMenu->popup(CopyBackBtn->mapToGlobal(at)); });
  connect(SaveBtn, &QPushButton::clicked, this, &TTesterForm::SaveBtnClick);
  connect(OpenBtn, &QPushButton::clicked, this, &TTesterForm::OpenBtnClick);
  ModeRG->OnClick = [this] { ModeRGClick(); };
  connect(IDEdit, &QLineEdit::editingFinished, this, &TTesterForm::IDEditExit);
  connect(OpakovatMI, &QAction::triggered, this, &TTesterForm::OpakovatMIClick);
  connect(RychleHledatMI, &QAction::triggered, this, &TTesterForm::RychleHledatMIClick);
  connect(FirmwareMI, &QAction::triggered, this, &TTesterForm::FirmwareMIClick);
  connect(NastaveniHWMI, &QAction::triggered, this, &TTesterForm::NastaveniHWMIClick);
  connect(HexDecMI, &QAction::triggered, this, &TTesterForm::HexDecMIClick);
  connect(BytyNaDoubleMI, &QAction::triggered, this, &TTesterForm::BytyNaDoubleMIClick);
  connect(SifrovaniMI, &QAction::triggered, this, &TTesterForm::SifrovaniMIClick);
  connect(AutoSendItem, &QAction::triggered, this, &TTesterForm::AutoSendItemClick);
}

// The history keeps the text as typed and only the sent copy is upper-cased. Matching is
// case-sensitive, so "1a" and "1A" become two entries, while sending "1a" again adds nothing.
void TTesterForm::VysliButtonClick() {
  const QString text = PoslanoComboBox->currentText();
  if (PoslanoComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    // Adding to an empty combo box also selects the new item. Blocking the signals keeps listeners
    // from seeing these steps, and the edit text is put back afterwards.
    const QSignalBlocker quiet(PoslanoComboBox);
    PoslanoComboBox->addItem(text);
    PoslanoComboBox->setEditText(text);
  }
  Model->SendText(text.toUpper().toStdString());
}

void TTesterForm::OdstranitClick() {
  // The item whose text the box shows; a text typed over it selects none.
  const int index = PoslanoComboBox->findText(PoslanoComboBox->currentText(),
                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return;
  PoslanoComboBox->removeItem(index);
  const int count = PoslanoComboBox->count();
  // The entry that moves into the gap is chosen, else the new last one. Of three items, removing
  // index 1 leaves count 2 and picks 1; removing index 2 also picks 1; removing a sole item gives
  // -1 and an empty edit line.
  const int now = index < count ? index : count - 1;
  PoslanoComboBox->setCurrentIndex(now);
  PoslanoComboBox->setEditText(now >= 0 ? PoslanoComboBox->itemText(now) : QString());
}

void TTesterForm::SaveBtnClick() {
  SaveTextFile(SaveDialog1, HistoryFileText(Items(*PoslanoComboBox)));
}

void TTesterForm::OpenBtnClick() {
  std::string text;
  // Returning before the box is touched keeps the current history when no text was read.
  if (!OpenTextFile(OpenDialog1, text)) return;
  // The text being edited stays; only the items are replaced.
  const QString edited = PoslanoComboBox->currentText();
  // Clearing and refilling change the edit text on the way; listeners are kept quiet until the
  // edited text is back.
  const QSignalBlocker quiet(PoslanoComboBox);
  PoslanoComboBox->clear();
  for (const std::string& item : HistoryFromFileText(text))
    PoslanoComboBox->addItem(QString::fromStdString(item));
  PoslanoComboBox->setEditText(edited);
}

// The commands below wait for the configurator or restart it: clicked while
// the monitor's pass reads the link, they run once it has ended.

void TTesterForm::ModeRGClick() {
  const int item = ModeRG->ItemIndex();
  if (item < 0) return;
  // The mode is captured by value, so a command that has to wait still sends the one clicked,
  // whatever is selected by then.
  Model->Command([this, item] {
    if (Model->SendMode(item) == TesterModeResult::NoReply)
      Ui().MessageBox(MsgKind::Error, kModeFailedText, mbAbort);
  });
}

void TTesterForm::IDEditExit() {
  const int32_t address = ParseOwnAddress(IDEdit->text().toStdString());
  // A negative result means the text gave no usable address, and nothing is queued.
  if (address < 0) return;
  // The hold is taken inside the command, not here, because the command may run later; it lasts
  // until the address call returns.
  Model->Command([address] {
    // The monitor's poll must not take the reply.
    const LinkHold hold;
    SetConfiguratorAddress(address);
  });
}

void TTesterForm::OpakovatMIClick() {
  std::string value = std::to_string(Model->RepeatCount);
  if (!Ui().PromptText("Konfigurátor Vemo", "Kolikrám opakovat vysílání zprávy? (Typ 5)", value))
    return;
  const int32_t count = ParseRepeatCount(value);
  // A rejected entry leaves both the count and the menu caption as they were, so the two keep
  // agreeing.
  if (count < 0) return;
  Model->RepeatCount = count;
  OpakovatMI->setText(QString::fromStdString(RepeatCaption(count)));
}

void TTesterForm::RychleHledatMIClick() {
  Model->Command([] { StartConfiguratorSearch(1, 255); });
}

void TTesterForm::FirmwareMIClick() {
  Model->Command([this] { UpdateFirmware(); });
}

// The file, the target and the image are settled before receiving is stopped, so giving up at any
// of these steps leaves the monitor as it was.
void TTesterForm::UpdateFirmware() {
  std::string file;
  if (!Ui().OpenFileDialog(OpenDialog2, file)) return;
  const std::string description =
      MainForm ? MainForm->DeviceSelect->currentText().toStdString() : std::string();
  std::string typeText;
  if (!ConfiguratorGeneration(description, FirmwareImage().ImageLimit, typeText)) {
    Ui().MessageBox(MsgKind::Error, kUnknownFirmwareTargetText, mbAbort);
    return;
  }
  if (!LoadConfiguratorImage(file)) return;
  // The monitor stays off: the configurator restarts under it.
  Model->ZastavitButtonClick();
  // The update runs with or without a main window; only the USB search after a successful one
  // needs it.
  if (UpdateConfiguratorFromImage(typeText) && MainForm) MainForm->ProhledatUSBClick();
}

void TTesterForm::NastaveniHWMIClick() {
  if (!MainForm) return;
  Model->Command([] {
    // Checked again because the main window may have gone while the command waited.
    if (!MainForm) return;
    const LinkHold hold;
    MainForm->NastaveniHWBtnClick();
  });
}

void TTesterForm::ShowTool(QWidget& window) {
  // Qt::Window keeps the tool a separate window although it gets a parent. Changing the parent
  // hides a widget, so show() must come after it.
  if (window.parentWidget() != this) window.setParent(this, window.windowFlags() | Qt::Window);
  window.show();
  window.raise();
  window.activateWindow();
}

THexDecForm& TTesterForm::HexDecWindow() {
  if (HexDecForm) return *HexDecForm;
  // Created at first use and kept. Members are destroyed before the QDialog base deletes its
  // children, so the window is not deleted twice after ShowTool has made it a child.
  if (!ownHexDec_) ownHexDec_ = std::make_unique<THexDecForm>();
  return *ownHexDec_;
}

TEncryptForm& TTesterForm::EncryptWindow() {
  if (EncryptForm) return *EncryptForm;
  if (!ownEncrypt_) ownEncrypt_ = std::make_unique<TEncryptForm>();
  return *ownEncrypt_;
}

TAutoSendForm& TTesterForm::AutoSendWindow() {
  if (AutoSendForm) return *AutoSendForm;
  if (!ownAutoSend_) ownAutoSend_ = std::make_unique<TAutoSendForm>(nullptr, this);
  return *ownAutoSend_;
}

void TTesterForm::HexDecMIClick() {
  THexDecForm& w = HexDecWindow();
  // A selection over several lines becomes one line of blank-separated groups.
  std::string selected = Vypis->SelectedText();
  std::replace(selected.begin(), selected.end(), '\n', ' ');
  // With nothing selected, the text already in the converter stays.
  if (!selected.empty()) w.HexEdit->setText(QString::fromStdString(selected));
  ShowTool(w);
}

void TTesterForm::BytyNaDoubleMIClick() {
  std::string text, error;
  if (!BytesToDoubleText(Vypis->SelectedText(), text, error)) {
    Ui().MessageBox(MsgKind::Error, error, mbOK);
    return;
  }
  Ui().MessageBoxTitled(MsgKind::Information, kConversionTitle, text, mbOK);
}

void TTesterForm::SifrovaniMIClick() {
  ShowTool(EncryptWindow());
}

void TTesterForm::AutoSendItemClick() {
  TAutoSendForm& w = AutoSendWindow();
  // The menu item works as a toggle; hiding keeps the window object for the next click.
  if (w.isVisible())
    w.hide();
  else
    ShowTool(w);
}

}  // namespace vemo
