// "Vytvoření seznamu": how the nameplate editor's Vytvořit builds its list.
// It keeps its last values; the editor fills and reads it.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vemo {

class TVytvoreniSeznamuJmenovekForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TVytvoreniSeznamuJmenovekForm(QWidget* parent = nullptr);

  // TypVytvoreniGroup's item: 0 "Počet řádků", 1 "Seznam zařízení".
  int ItemIndex() const;
  void SetItemIndex(int index);

  QGroupBox* TypVytvoreniGroup = nullptr;
  QRadioButton* PocetRadkuItem = nullptr;
  QRadioButton* SeznamZarizeniItem = nullptr;
  QLineEdit* PocetRadkuEdit = nullptr;
  QCheckBox* OstatniTelefonyCB = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  FormContent Content{*this};

 private:
  void BuildContent();
};

extern FormRef<TVytvoreniSeznamuJmenovekForm> VytvoreniSeznamuJmenovekForm;

}  // namespace vemo
