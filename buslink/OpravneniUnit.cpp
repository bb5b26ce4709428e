/*
 * Asks for a password and an optional code-table file, and passes them on when OK is pressed. The
 * constructor notes the left position and gives BuildContent to Content; the widget pointers stay
 * null until BuildContent has run. Showing the window places it, and both buttons leave the modal
 * loop through done(), whose code ShowModal returns. Shared state changes only in OKBtnClick, the
 * table before the password.
 */
#include "buslink/OpravneniUnit.h"

#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "buslink/CodeTable.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacement.h"

namespace vemo {

FormRef<TOpravneniForm> OpravneniForm;

TOpravneniForm::TOpravneniForm(QWidget* parent) : QDialog(parent) {
  setObjectName("OpravneniForm");
  setWindowTitle("Ověření oprávnění");
  setFixedSize(446, 193);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TOpravneniForm::BuildContent() {
  Label3 = new QLabel("Přiložte kartu nebo zadejte přihlašovací údaje", this);
  Label3->setObjectName("Label3");
  QFont bold = Label3->font();
  bold.setBold(true);
  Label3->setFont(bold);

  Label2 = new QLabel("Heslo", this);
  Label2->setObjectName("Label2");
  HesloEdit = new QLineEdit(this);
  HesloEdit->setObjectName("HesloEdit");
  HesloEdit->setEchoMode(QLineEdit::Password);
  Label2->setBuddy(HesloEdit);

  STLabel = new QLabel("Šifrovací tabulka", this);
  STLabel->setObjectName("STLabel");
  CodeTableEdit = new QLineEdit(this);
  CodeTableEdit->setObjectName("CodeTableEdit");
  STLabel->setBuddy(CodeTableEdit);
  SelectBtn = new QPushButton("Vybrat", this);
  SelectBtn->setObjectName("SelectBtn");
  // Without auto-default, Enter goes to OK even while this button has the focus.
  SelectBtn->setAutoDefault(false);

  OKBtn = new QPushButton("&OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Zrušit", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAutoDefault(false);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
  Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  connect(SelectBtn, &QPushButton::clicked, this, &TOpravneniForm::SelectBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &TOpravneniForm::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* fields = new QGridLayout;
  fields->addWidget(Label2, 0, 0);
  fields->addWidget(HesloEdit, 0, 1, 1, 2);
  fields->addWidget(STLabel, 1, 0);
  fields->addWidget(CodeTableEdit, 1, 1);
  fields->addWidget(SelectBtn, 1, 2);

  auto* right = new QVBoxLayout;
  right->addWidget(Label3);
  right->addLayout(fields);
  right->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(Image1);
  top->addLayout(right, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
}

int TOpravneniForm::ShowModal() {
  return exec();
}

// QDialog sends Escape and the window's close button here; going through done(mrCancel) gives them
// the same result as the Cancel button.
void TOpravneniForm::reject() {
  done(mrCancel);
}

void TOpravneniForm::FormCreate() {
  designedLeft_ = x();
}

void TOpravneniForm::FormShow() {
  PlaceForm(*this, designedLeft_);
}

void TOpravneniForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore after minimising;
  // skipping them keeps the window where the user moved it.
  if (!event->spontaneous()) FormShow();
}

void TOpravneniForm::SelectBtnClick() {
  FileDialogRequest req;
  req.filter = "Kódové tabulky (*.CodeTable)";
  req.defaultExt = "CodeTable";
  std::string path = CodeTableEdit->text().toStdString();
  // The current text serves as the proposed name and as the initial path; a cancelled dialog
  // leaves the edit as it was.
  req.fileName = path;
  if (Ui().OpenFileDialog(req, path)) CodeTableEdit->setText(QString::fromStdString(path));
}

void TOpravneniForm::OKBtnClick() {
  const QString path = CodeTableEdit->text();
  // A file that is not a code table is refused before anything changes, and
  // the dialog stays open so the user can pick another file or cancel.
  if (!path.isEmpty() && QFileInfo(path).isFile() && !LoadCodeTable(path.toStdString())) return;
  // Reached with an empty path, a path that names no existing file, or a table that loaded; in the
  // first two cases LoadCodeTable isn't called and only the password changes.
  Cipher().AccessPassword = HesloEdit->text().toStdString();
  done(mrOk);
}

}  // namespace vemo
