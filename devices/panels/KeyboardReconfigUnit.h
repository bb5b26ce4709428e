// The button remap dialog ("Konfigurace tlačítek"): the shared working copy
// of a door panel's button map. Callers put the panel's map into
// DoorPanels().KeyMap, call ShowKeyMap and show the dialog modally; a
// successful OK leaves the edited map there.
#pragma once

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacedDialog.h"
#include "devices/panels/KeyMap.h"

class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vemo {

class TKeyboardReconfigForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TKeyboardReconfigForm(QWidget* parent = nullptr);

  // Column 1 of rows 1-255 from DoorPanels().KeyMap.
  void ShowKeyMap();
  // Column 1 of the grid, and back.
  KeyMapTexts Texts() const;
  void SetTexts(const KeyMapTexts& texts);

  QTableWidget* StringGrid1 = nullptr;
  QPushButton* OpenBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* RedirediBtn = nullptr;
  QSpinBox* PocatekEdit = nullptr;
  QSpinBox* DeleniEdit = nullptr;
  QPushButton* NepouziteBtn = nullptr;
  QPushButton* StandardBtn = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* StornoBtn = nullptr;
  FileDialogRequest OpenDialog1;
  FileDialogRequest SaveDialog1;
  FormContent Content{*this};

 public slots:
  void StandardBtnClick();
  void NepouziteBtnClick();
  void RedirediBtnClick();
  void SaveBtnClick();
  void OpenBtnClick();
  void OKBtnClick();

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TKeyboardReconfigForm> KeyboardReconfigForm;

// A panel form's "Tlačítka": the dialog over DoorPanels().KeyMap, modally.
void OpenKeyMapDialog();

}  // namespace vemo
