// "Vyzvánění": the ringing table of the two-wire panels. The panel forms put
// the panel's table into VyzvaneniBytu, call LoadRingGrid and show it
// modally; OK stores the grid back, Storno leaves the table as it was. Any
// of the 24 built-in tunes can be previewed on the PC.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "devices/panels/VyzvaneniGensa.h"

class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vemo {

class TVyzvaneniGensaForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TVyzvaneniGensaForm(QWidget* parent = nullptr);
  ~TVyzvaneniGensaForm() override;

  TRingTable VyzvaneniBytu{};
  // The tune Přehrát/Stop plays, -1 when none.
  int32_t PreviewTune = -1;

  // Column 1 of rows 1-255 from VyzvaneniBytu.
  void LoadRingGrid();
  RingTexts Texts() const;
  void SetTexts(const RingTexts& texts);

  QTableWidget* ZvukyGrid = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Storno
  QPushButton* BitBtn3 = nullptr;  // Rozdělit
  QPushButton* BitBtn4 = nullptr;  // Nastavit
  QSpinBox* DeleniEdit = nullptr;
  QPushButton* PlayBtn = nullptr;
  FormContent Content{*this};

 public slots:
  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void DeleniEditExit();
  void ZvukyGridExit();
  void PlayBtnClick();
  void PlayBtnExit();
  void done(int result) override;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  // Cut before the children go: deleting them moves the focus.
  QMetaObject::Connection focusWatch_;
};

extern FormRef<TVyzvaneniGensaForm> VyzvaneniGensaForm;

}  // namespace vemo
