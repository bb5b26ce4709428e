/*
 * Builds the pages of device forms in a grid and checks typed numbers. Captions stand in column 0
 * and fields in column 1, and one row counter moves on with each added row, so controls appear in
 * the order of the calls. A refused number ends in FocusOnPage, which turns to the tab holding the
 * field before the error is shown.
 */
#include "devices/common/FormPageUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <string>

#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/VyberZvukuUnit.h"
#include "platform/Rtl.h"

namespace vemo {

FormPage::FormPage(QTabWidget* tabs, const char* caption) : page_(new QWidget(tabs)) {
  grid_ = new QGridLayout(page_);
  tabs->addTab(page_, QString::fromUtf8(caption));
}

FormPage::FormPage(QWidget* parent) : page_(new QWidget(parent)) {
  grid_ = new QGridLayout(page_);
  // The caller puts this widget into a layout of its own, whose margins would otherwise add to
  // these.
  grid_->setContentsMargins(0, 0, 0, 0);
}

void FormPage::AddRow(const char* caption, const char* name, QWidget* w) {
  w->setObjectName(name);
  auto* label = new QLabel(QString::fromUtf8(caption), page_);
  // With a buddy set, an "&" shortcut in the caption moves the focus to the field.
  label->setBuddy(w);
  grid_->addWidget(label, row_, 0);
  // Only this second placement advances row_, which keeps label and field in the same row.
  grid_->addWidget(w, row_++, 1);
}

QLineEdit* FormPage::Edit(const char* caption, const char* name) {
  return Add(caption, name, new QLineEdit(page_));
}

QSpinBox* FormPage::Spin(const char* caption, const char* name, int lo, int hi) {
  auto* s = Add(caption, name, new QSpinBox(page_));
  // Without a range Qt limits a spin box to 0-99.
  s->setRange(lo, hi);
  return s;
}

QCheckBox* FormPage::Check(const char* caption, const char* name) {
  auto* c = new QCheckBox(QString::fromUtf8(caption), page_);
  c->setObjectName(name);
  grid_->addWidget(c, row_++, 0, 1, 2);
  return c;
}

QPushButton* FormPage::Button(const char* caption, const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(caption), page_);
  b->setObjectName(name);
  grid_->addWidget(b, row_++, 1);
  return b;
}

void FormPage::Label(const char* caption) {
  grid_->addWidget(new QLabel(QString::fromUtf8(caption), page_), row_++, 0, 1, 2);
}

void FormPage::Wide(QWidget* w) {
  grid_->addWidget(w, row_++, 0, 1, 2);
}

void FormPage::Beside(QWidget* w) {
  // row_ already points past the last row: when it is 3, the widget lands in row 2, column 2. At
  // least one row must exist.
  grid_->addWidget(w, row_ - 1, 2);
}

void FormPage::End() {
  // The first unused row takes the spare height and keeps the others together at the top, so this
  // belongs after the last row.
  grid_->setRowStretch(row_, 1);
}

QPushButton* CommandButton(QWidget* form, QBoxLayout* column, const char* caption,
                           const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(caption), form);
  b->setObjectName(name);
  column->addWidget(b);
  return b;
}

void PickSound(QWidget& /*form*/, QLineEdit* field) {
  if (!VyberZvukuForm) return;
  // Over the field, wherever its page puts it on the screen.
  VyberZvukuForm->move(field->mapToGlobal(QPoint(0, 0)));
  VyberZvukuForm->SetSound(field->text());
  if (VyberZvukuForm->ShowModal() == mrOk) field->setText(QString::number(VyberZvukuForm->GetSound()));
}

void FocusOnPage(QTabWidget* tabs, QWidget* w) {
  // indexOf knows only the pages themselves, so the search climbs from the field through group
  // boxes and the like until a page is met. A widget outside `tabs` changes no tab but still gets
  // the focus.
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    const int tab = tabs->indexOf(p);
    if (tab >= 0) {
      tabs->setCurrentIndex(tab);
      break;
    }
  }
  w->setFocus();
}

bool ReadEditInRange(QTabWidget* tabs, QLineEdit* edit, int32_t min, int32_t max,
                     const std::string& label, int32_t& value) {
  int32_t v = 0;
  // Both limits are allowed, and `value` is written only on success: with 1-250, "250" passes
  // while "251" and an empty field are refused.
  if (TryStrToInt(edit->text().toStdString(), v) && v >= min && v <= max) {
    value = v;
    return true;
  }
  FocusOnPage(tabs, edit);
  Ui().MessageBox(MsgKind::Error,
                  "Chyba - " + label + " (" + std::to_string(min) + "-" + std::to_string(max) + ")",
                  mbOK);
  return false;
}

}  // namespace vemo
