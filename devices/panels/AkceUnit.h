// The button actions dialog ("Akce"): the shared working copy of a door
// panel's eight actions. Callers leave the panel's actions in
// DoorPanels().Actions, call ShowActions, set HelpPage and show the dialog
// modally; a successful OK leaves the edited table there.
#pragma once

#include <QColor>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "devices/common/PickListUnit.h"
#include "devices/panels/Akce.h"

class QPushButton;
class QTableWidget;

namespace vemo {

// Paints the grid's cells by their shading and edits "Příkaz" through the
// pick list.
class AkceGridDelegate : public PickListDelegate {
  Q_OBJECT

 public:
  explicit AkceGridDelegate(QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

class TAkceForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TAkceForm(QWidget* parent = nullptr);

  // The titles and rows 1-8 from DoorPanels().Actions.
  void ShowActions();
  AkceTexts Texts() const;
  // The colour a cell of the grid is filled with (before a selection darkens it).
  QColor CellColor(int row, int col) const;

  // The page the Nápověda button opens; each opener sets it.
  std::string HelpPage;

  QTableWidget* AkceGrid = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* StornoBtn = nullptr;
  FormContent Content{*this};

 public slots:
  void AkceGridPickListSelect();
  void HelpBtnClick();
  void OKBtnClick();

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TAkceForm> AkceForm;

// A panel form's "Akce": the dialog over DoorPanels().Actions with the
// form's help page, modally.
void OpenActionsDialog(const std::string& helpPage);

}  // namespace vemo
