// The iButton code list dialog the door unit and the Gensa 6P share: a memo
// with one door code per line, and while it is shown the keys the
// configurator's own reader reads come in as "??:" lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacedDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vemo {

class TiButtonForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TiButtonForm(QWidget* parent = nullptr);
  ~TiButtonForm() override;

  // The memo's lines, and new ones in place of them.
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);

  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Storno
  bool Timer1Enabled() const { return timer1_ != 0; }
  // Sounds once per capture tick that added lines (tests count it).
  std::function<void()> Beep;
  FormContent Content{*this};

 public slots:
  void Timer1Timer();
  void BitBtn1Click();

 protected:
  void FormShow() override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildContent();
  void FormHide();
  TimerId timer1_ = 0;
};

extern FormRef<TiButtonForm> iButtonForm;

// Fills the dialog with `lines` and shows it modally; its modal result.
int ShowIButtonDialog(const std::vector<std::string>& lines);

}  // namespace vemo
