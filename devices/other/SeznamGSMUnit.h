// The number-list editor of both GSM gateway forms ("Seznam telefoních čísel
// GSM"): a grid of one row per entry with the 16 permission flags as check
// boxes, and its file commands. The gateway forms open it through
// PrirazeniCisel with their working copy of the list.
#pragma once

#include <QStyledItemDelegate>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/QtPlacedDialog.h"
#include "devices/other/SeznamGSM.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vemo {

// Paints the flag columns as check boxes.
class SeznamFlagDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

class TSeznamGSMForm : public PlacedDialog {
  Q_OBJECT

 public:
  explicit TSeznamGSMForm(QWidget* parent = nullptr);
  FormContent Content{*this};

  // The data rows (grid rows 1 onward), and back; SetRows keeps row 0.
  std::vector<SeznamRow> Rows() const;
  void SetRows(const std::vector<SeznamRow>& rows);
  void UpdateCounts();

  QTableWidget* SeznamSG = nullptr;
  QLabel* PocetIDLabel = nullptr;
  QLabel* PocetGSMLabel = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* ZrusitBtn = nullptr;
  QPushButton* PridatBtn = nullptr;
  QPushButton* DuplikovatBtn = nullptr;
  QPushButton* VzorBtn = nullptr;
  QPushButton* SmazatBtn = nullptr;
  QPushButton* NapovedaBtn = nullptr;
  QPushButton* OtevritBtn = nullptr;
  QPushButton* UlozitBtn = nullptr;

 public slots:
  void OKBtnClick();
  void PridatBtnClick();
  void DuplikovatBtnClick();
  void VzorBtnClick();
  void SmazatBtnClick();
  void NapovedaBtnClick();
  void OtevritBtnClick();
  void UlozitBtnClick();
  void SeznamSGCellClick(int row, int col);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void SetRowTexts(int row, const SeznamRow& cells);
  SeznamRow RowTexts(int row) const;
  // The selected data row, or -1.
  int SelectedDataRow() const;
};

extern FormRef<TSeznamGSMForm> SeznamGSMForm;

// "Přiřazení čísel": shows `list` in the editor modally; on OK the list is
// rebuilt from the grid and true returned, on Zrušit it stays as it was.
bool PrirazeniCisel(TGSMList& list);

}  // namespace vemo
