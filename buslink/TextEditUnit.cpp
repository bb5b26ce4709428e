/*
 * Edits a text in a modal window and reports through the result whether it was accepted. Any
 * change to the editor sets Changed, and the ways out meet in CloseWith, which asks the user while
 * that flag is set. Open and Save in the menu exchange the text with a file on the disk but do not
 * close the dialog. The text itself stays in Obsah for the caller to read afterwards.
 */
#include "buslink/TextEditUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>

#include "buslink/ModalResult.h"
#include "buslink/QtPlacement.h"
#include "buslink/TextFiles.h"
#include "controls/QtScrollBody.h"
#include "controls/QtText.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TTextEditForm> TextEditForm;

TTextEditForm::TTextEditForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TextEditForm");
  setWindowTitle("TextEditForm");
  ResizeWithinScreen(this, 893, 606);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TTextEditForm::BuildContent() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  SouborMenu = MainMenu1->addMenu("Soubor");
  SouborMenu->setObjectName("SouborMenu");
  OtevritMI = SouborMenu->addAction("Otevřít");
  OtevritMI->setObjectName("OtevritMI");
  UlozitMI = SouborMenu->addAction("Uložit");
  UlozitMI->setObjectName("UlozitMI");
  ZavritMI = SouborMenu->addAction("Zavřít bez uložení");
  ZavritMI->setObjectName("ZavritMI");
  HotovoMI = MainMenu1->addAction("Hotovo");
  HotovoMI->setObjectName("HotovoMI");
  layout->setMenuBar(MainMenu1);

  Obsah = new QPlainTextEdit(this);
  Obsah->setObjectName("Obsah");
  QFont font("Liberation Mono");
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(19);
  Obsah->setFont(font);
  Obsah->setLineWrapMode(QPlainTextEdit::NoWrap);
  Obsah->setTabChangesFocus(false);
  Obsah->setPlainText("Obsah");
  layout->addWidget(Obsah);

  // Connected after the placeholder text is set, so that text does not count as a change.
  connect(Obsah, &QPlainTextEdit::textChanged, this, &TTextEditForm::ObsahChange);
  connect(OtevritMI, &QAction::triggered, this, &TTextEditForm::OtevritMIClick);
  connect(UlozitMI, &QAction::triggered, this, &TTextEditForm::UlozitMIClick);
  connect(ZavritMI, &QAction::triggered, this, &TTextEditForm::ZavritMIClick);
  connect(HotovoMI, &QAction::triggered, this, &TTextEditForm::HotovoMIClick);
}

int TTextEditForm::ShowModal() {
  return exec();
}

void TTextEditForm::FormCreate() {
  designedLeft_ = x();
}

void TTextEditForm::FormShow() {
  PlaceForm(*this, designedLeft_);
  // The caller fills Obsah before showing the dialog, which sets Changed; clearing it here leaves
  // only later edits to ask about.
  Changed = false;
}

void TTextEditForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A restore after minimising is spontaneous; running FormShow then would forget the edits made
  // so far.
  if (!event->spontaneous()) FormShow();
}

void TTextEditForm::ObsahChange() {
  Changed = true;
}

void TTextEditForm::OtevritMIClick() {
  std::string path;
  if (!Ui().OpenFileDialog(OpenDialog1, path)) return;
  std::string bytes;
  if (const std::string why =
          ReadWholeFileOrWhy(path, bytes, kTextFileLimit, "Soubor nelze otevřít: " + path);
      !why.empty()) {
    Ui().MessageBox(MsgKind::Error, why, mbOK);
    return;
  }
  QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  // CR LF goes first; replacing single CRs first would turn each pair into two line breaks.
  // "a\r\nb\r\n" becomes "a\nb\n" and, with the last break cut, "a\nb".
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  // The line break that ends the last line starts no line of its own.
  if (text.endsWith('\n')) text.chop(1);
  // This sets Changed through textChanged, so a loaded file still has to be accepted. After a
  // failed read this line is not reached and the old text stays.
  Obsah->setPlainText(text);
}

void TTextEditForm::UlozitMIClick() {
  std::string path;
  if (!Ui().SaveFileDialog(SaveDialog1, path)) return;
  // Every line ends in CR LF; an empty text is an empty file.
  QString text;
  // "a\nb" is written as "a\r\nb\r\n". A text ending in an empty line, "a\n", becomes "a\r\n\r\n",
  // and opening that file gives "a\n" back because only one break is cut.
  const QString shown = Obsah->toPlainText();
  if (!shown.isEmpty())
    for (const QString& line : shown.split('\n')) text += line + "\r\n";
  // A failed save keeps the old file, a read-only one is not replaced, and
  // the file is owner-only: the card files edited here may hold codes.
  const QByteArray bytes = text.toUtf8();
  // Changed is left alone even after success: saving to the disk does not accept the text for the
  // caller.
  if (!SaveFileSafely(path, std::string_view(bytes.constData(), size_t(bytes.size())), true))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void TTextEditForm::HotovoMIClick() {
  // Choosing this item is already the acceptance, so CloseWith must not ask again.
  Changed = false;
  CloseWith(mrYes);
}

void TTextEditForm::ZavritMIClick() {
  CloseWith(mrCancel);
}

void TTextEditForm::reject() {
  CloseWith(mrCancel);
}

void TTextEditForm::closeEvent(QCloseEvent* event) {
  // The close box: asked like every other way out.
  event->ignore();
  CloseWith(mrCancel);
}

// With Changed set, the answer replaces `result`: leaving by Escape and answering Yes gives mrYes,
// No gives mrNo. With Changed clear, `result` stands as passed.
void TTextEditForm::CloseWith(int result) {
  if (Changed) {
    switch (Ui().MessageBox(MsgKind::Confirmation, "Přijmout změny?", mbYes | mbNo | mbCancel)) {
      case mbYes:
        result = mrYes;
        break;
      case mbNo:
        result = mrNo;
        break;
      default:
        // Cancel, or any other answer, returns to the editor with Changed still set.
        return;
    }
  }
  done(result);
}

}  // namespace vemo
