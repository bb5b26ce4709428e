// Building the tab pages of the device forms: a page of label-field rows
// (also the field area of a form without tabs), and bringing a refused field
// into view.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vemo {

class FormPage {
 public:
  FormPage(QTabWidget* tabs, const char* caption);
  // The rows of a form without tab pages: the caller places Widget().
  explicit FormPage(QWidget* parent);
  QWidget* Widget() const { return page_; }
  // A labelled row holding `w`, named `name`.
  template <class W>
  W* Add(const char* caption, const char* name, W* w) {
    AddRow(caption, name, w);
    return w;
  }
  QLineEdit* Edit(const char* caption, const char* name);
  QSpinBox* Spin(const char* caption, const char* name, int lo, int hi);
  QCheckBox* Check(const char* caption, const char* name);
  QPushButton* Button(const char* caption, const char* name);
  void Label(const char* caption);
  // A widget over both columns.
  void Wide(QWidget* w);
  // A widget right of the last row's field, still a control of the page.
  void Beside(QWidget* w);
  void End();

 private:
  void AddRow(const char* caption, const char* name, QWidget* w);
  QWidget* page_;
  QGridLayout* grid_;
  int row_ = 0;
};

// A command button of `form` named `name`, appended to `column`.
QPushButton* CommandButton(QWidget* form, QBoxLayout* column, const char* caption,
                           const char* name);

// The sound picker of a sound-number field of `form`: placed over the field,
// started with its number; OK puts the picked number in.
void PickSound(QWidget& form, QLineEdit* field);

// Makes the page of `tabs` that holds `w` the current one and focuses `w`.
void FocusOnPage(QTabWidget* tabs, QWidget* w);

// A whole number within min..max in `edit`; otherwise its page is brought
// into view, "Chyba - <label> (<min>-<max>)" shown (error, OK) and false
// returned.
bool ReadEditInRange(QTabWidget* tabs, QLineEdit* edit, int32_t min, int32_t max,
                     const std::string& label, int32_t& value);

}  // namespace vemo
