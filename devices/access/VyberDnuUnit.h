// "Výběr dnů": the weekdays on which a card may open, as seven ticks. The
// callers hand in the digits of their "Povolené dny" edit and, after OK,
// write the digits of Dny back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vemo {

class TVyberDnuForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TVyberDnuForm(QWidget* parent = nullptr);

  // Bit i set when the digit i + 1 occurs in `text`, then SetDays.
  void SetDaysFromText(const std::string& text);
  void SetDays(int32_t mask);

  // Bit 0 Monday ... bit 6 Sunday; read after the dialog closed with OK.
  int32_t Dny = 0;
  FormContent Content{*this};

  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 public slots:
  void BitBtn1Click();

 private:
  void BuildContent();
  std::array<QCheckBox*, 7> Boxes() const;
};

extern FormRef<TVyberDnuForm> VyberDnuForm;

// The callers' days button: the dialog preset from `edit`'s digits; on OK
// the digits of the ticked days go back in ascending order.
void PickWeekdays(QLineEdit* edit);

}  // namespace vemo
