/*
 * Keeps the three fields of the translator dialog in step. An edit runs the field's own handler,
 * which converts the text and passes the result to ShowConversion; that either fills the other two
 * fields or turns the edited one red. No converted value is stored outside the fields, and the red
 * base colour is itself the mark that IsRed reads.
 */
#include "tools/HexDecUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "buslink/QtFormControls.h"
#include "tools/HexDec.h"

namespace vemo {

FormRef<THexDecForm> HexDecForm;

namespace {

QLineEdit* Field(QWidget* parent, const char* name, int top) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(56, top, 440, 24);
  return e;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, int top) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  l->setGeometry(8, top + 4, 44, 18);
  return l;
}

std::string Utf8(const QLineEdit* e) {
  return e->text().toStdString();
}

}  // namespace

THexDecForm::THexDecForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("HexDecForm");
  setWindowTitle("Hex/Dec translator");
  setFixedSize(504, 152);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void THexDecForm::BuildContent() {
  HexLabel = Caption(this, "HexLabel", "Hex", 8);
  HexEdit = Field(this, "HexEdit", 8);
  DecLabel = Caption(this, "DecLabel", "Dec", 40);
  DecEdit = Field(this, "DecEdit", 40);
  TextLabel = Caption(this, "TextLabel", "Text", 72);
  TextEdit = Field(this, "TextEdit", 72);
  CloseBtn = PlacedButton(this, "CloseBtn", "Zavřít", QRect(400, 112, 96, 30));
  connect(HexEdit, &QLineEdit::textChanged, this, &THexDecForm::HexEditChange);
  connect(DecEdit, &QLineEdit::textChanged, this, &THexDecForm::DecEditChange);
  connect(TextEdit, &QLineEdit::textChanged, this, &THexDecForm::TextEditChange);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool THexDecForm::IsRed(const QLineEdit* edit) {
  return edit->palette().color(QPalette::Base) == QColor(Qt::red);
}

// The strings a and b go to the remaining fields in the order hex, dec, text, so each handler must
// pass its results in that order. After a failed conversion the other fields keep their last
// contents.
void THexDecForm::ShowConversion(QLineEdit* from, bool ok, const std::string& a,
                                 const std::string& b) {
  if (!ok) {
    QPalette red = from->palette();
    red.setColor(QPalette::Base, Qt::red);
    from->setPalette(red);
    return;
  }
  QLineEdit* others[2];
  int n = 0;
  for (QLineEdit* e : {HexEdit, DecEdit, TextEdit})
    if (e != from) others[n++] = e;
  const std::string* texts[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    // Without the blocker setText would run the other field's handler, which would convert back
    // and overwrite the field being typed in.
    const QSignalBlocker detached(others[i]);
    others[i]->setText(QString::fromUtf8(texts[i]->data(), qsizetype(texts[i]->size())));
  }
  // All three are reset, since a field left red by an earlier edit has just been given readable
  // text.
  for (QLineEdit* e : {HexEdit, DecEdit, TextEdit}) e->setPalette(QPalette());
}

void THexDecForm::HexEditChange() {
  const HexDecConversion c = FromHexText(Utf8(HexEdit));
  ShowConversion(HexEdit, c.ok, c.dec, c.text);
}

void THexDecForm::DecEditChange() {
  const HexDecConversion c = FromDecText(Utf8(DecEdit));
  ShowConversion(DecEdit, c.ok, c.hex, c.text);
}

void THexDecForm::TextEditChange() {
  const HexDecConversion c = FromTextText(Utf8(TextEdit));
  ShowConversion(TextEdit, c.ok, c.hex, c.dec);
}

}  // namespace vemo
