// The OpenTherm gateway's configuration form with its command grid, and the
// registration of the type-54 family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/common/PickListUnit.h"
#include "devices/other/OpenTherm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vemo {

// Paints the flag columns as check boxes and edits the command column
// through the pick list of the table's names.
class OpenThermGridDelegate : public PickListDelegate {
  Q_OBJECT

 public:
  explicit OpenThermGridDelegate(QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

class TOpenThermForm : public QWidget {
  Q_OBJECT

 public:
  explicit TOpenThermForm(QWidget* parent = nullptr);

  // The grid's data rows as texts, and back.
  std::vector<OpenThermRow> Rows() const;
  void SetRows(const std::vector<OpenThermRow>& rows);
  QString Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);
  void ShowRecord(const TOpenTherm& r);

  DeviceFormCommands Commands{*this, kOpenThermFormKind};
  FormContent Content{*this};

  QLineEdit* IDEdit = nullptr;
  QTableWidget* PrikazySG = nullptr;
  QLabel* NapovedaKHodnote = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* RemoveButton = nullptr;
  QPushButton* ClearButton = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* ExistButton = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();
  void AddButtonClick();
  void RemoveButtonClick();
  void ClearButtonClick();
  // A click on a check-box cell toggles it, then the hint follows the row.
  void PrikazySGCellClick(int row, int col);
  void PrikazySGCheckboxToggled(int col, int row, bool checked);
  void PrikazySGClick();
  void PrikazySGResize();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TOpenThermForm> OpenThermForm;

// Registers the type-54 family: empty list, the two-step read and decode,
// the configure-all write, project keys and the form.
void RegisterOpenThermFamily();

}  // namespace vemo
