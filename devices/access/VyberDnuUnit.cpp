/*
 * Lets the user tick weekdays and converts between an edit's digits and a bit mask. PickWeekdays
 * is the whole round: it presets the boxes from the text, shows the dialog and, on OK, writes the
 * mask kept in Dny back as digits. The order of the boxes is the order of the bits throughout.
 */
#include "devices/access/VyberDnuUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "buslink/ModalResult.h"
#include "buslink/QtFormControls.h"
#include "devices/access/CardProtocol.h"

namespace vemo {

FormRef<TVyberDnuForm> VyberDnuForm;

TVyberDnuForm::TVyberDnuForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("VyberDnuForm");
  setWindowTitle(QString::fromUtf8("Výběr dnů"));
  setFixedSize(200, 250);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TVyberDnuForm::BuildContent() {
  static constexpr const char* kDays[] = {"Pondělí", "Úterý",  "Středa", "Čtvrtek",
                                          "Pátek",   "Sobota", "Neděle"};
  // Addresses of the members, so that the loop can fill them; position i here becomes bit i of the
  // mask.
  QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4,
                         &CheckBox5, &CheckBox6, &CheckBox7};
  for (int i = 0; i < 7; ++i) {
    QCheckBox* b = new QCheckBox(QString::fromUtf8(kDays[i]), this);
    b->setObjectName(QString("CheckBox%1").arg(i + 1));
    b->setGeometry(24, 12 + 26 * i, 150, 22);
    *boxes[i] = b;
  }
  BitBtn1 = PlacedButton(this, "BitBtn1", "OK", {60, 204, 80, 30});
  BitBtn1->setAutoDefault(true);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TVyberDnuForm::BitBtn1Click);
}

// The pointers are null until BuildContent has run, so SetDays and BitBtn1Click need the content
// built.
std::array<QCheckBox*, 7> TVyberDnuForm::Boxes() const {
  return {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7};
}

void TVyberDnuForm::SetDaysFromText(const std::string& text) {
  SetDays(WeekdayMaskFromText(text));
}

void TVyberDnuForm::SetDays(int32_t mask) {
  Dny = mask;
  const auto boxes = Boxes();
  // A mask of 21 (bits 0, 2 and 4) ticks Monday, Wednesday and Friday.
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked((mask >> i) & 1);
}

void TVyberDnuForm::BitBtn1Click() {
  // Built anew from the ticks, so days no longer ticked drop out; Monday and Sunday give 1 + 64 =
  // 65.
  Dny = 0;
  const auto boxes = Boxes();
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i]->isChecked()) Dny |= 1 << i;
  done(mrOk);
}

void PickWeekdays(QLineEdit* edit) {
  if (!VyberDnuForm) return;
  VyberDnuForm->SetDaysFromText(edit->text().toStdString());
  // Closing in any way but OK leaves the edit's text as it was.
  if (VyberDnuForm->ShowModal() == mrOk)
    edit->setText(QString::fromStdString(WeekdayMaskToText(VyberDnuForm->Dny)));
}

}  // namespace vemo
