/*
 * Shows a log in a read-only memo and saves the displayed text to a file. The constructor sets up
 * the window and the save dialog, then hands BuildContent to Content, which creates the controls.
 * Layout is done by hand in FormResize, after building and on each resize, and showing the form
 * places it by the left edge noted at construction.
 */
#include "devices/panels/TextLogUnit.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>

#include "buslink/QtPlacement.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TTextLogForm> TextLogForm;

TTextLogForm::TTextLogForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TextLogForm");
  setWindowTitle(QString::fromUtf8("Záznamy"));
  setMinimumSize(294, 200);
  resize(640, 480);
  SaveDialog1.defaultExt = "TXT";
  SaveDialog1.filter = "Textové soubory (*.txt)";
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TTextLogForm::BuildContent() {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SaveBtn = new QPushButton(QString::fromUtf8("Uložit"), this);
  SaveBtn->setObjectName("SaveBtn");
  CloseBtn = new QPushButton(QString::fromUtf8("Zavřít"), this);
  CloseBtn->setObjectName("CloseBtn");
  connect(SaveBtn, &QPushButton::clicked, this, &TTextLogForm::SaveBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  FormResize();
}

int TTextLogForm::ShowModal() {
  return exec();
}

void TTextLogForm::FormCreate() {
  // Taken in the constructor, before the form is shown or moved, because PlaceForm needs this
  // starting position later.
  designedLeft_ = x();
}

void TTextLogForm::FormShow() {
  PlaceForm(*this, designedLeft_);
}

void TTextLogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window; placing the form again then would move it away from where the user put it.
  if (!event->spontaneous()) FormShow();
}

void TTextLogForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TTextLogForm::FormResize() {
  // Resize events can arrive before BuildContent has run, while the control pointers are still
  // null.
  if (!Content.Built()) return;
  const int w = width(), h = height();
  Memo1->setGeometry(8, 8, w - 16, h - 68);
  const int mid = w / 2, top = h - 42;
  // Both buttons take the size of SaveBtn, at least 90 x 28. In a 640 x 480 window with that size,
  // SaveBtn starts at 320 - 16 - 90 = 214 and CloseBtn at 336, both at height 438.
  const QSize b = SaveBtn->sizeHint().expandedTo(QSize(90, 28));
  SaveBtn->setGeometry(mid - 16 - b.width(), top, b.width(), b.height());
  CloseBtn->setGeometry(mid + 16, top, b.width(), b.height());
}

void TTextLogForm::SaveBtnClick() {
  std::string path;
  if (!Ui().SaveFileDialog(SaveDialog1, path)) return;
  // The platform dialog asks before it overwrites; a typed name gets .TXT.
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".TXT";
  QString text;
  const QString shown = Memo1->toPlainText();
  // Splitting an empty text still yields one empty line, which would put a lone line break in the
  // file. Otherwise each line gets CR LF, the last one too.
  if (!shown.isEmpty())
    for (const QString& line : shown.split('\n')) text += line + "\r\n";
  const QByteArray bytes = text.toUtf8();
  // Owner-only: the log holds door and card codes.
  if (!SaveFileSafely(path, std::string_view(bytes.constData(), size_t(bytes.size())), true))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

}  // namespace vemo
