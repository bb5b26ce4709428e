// "Záznamy": the viewer of the KX panel's logs read from its card. A grid
// of the log lines (the hidden column 0 marks each file's first row and its
// title line in colour), Ctrl+F or Najít for an incremental search, Uložit
// as CSV. Created once; the panel form refills it on each display.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "devices/kxpanel/KXLog.h"

class QLineEdit;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class QTableView;

namespace vemo {

// The log rows as a table; rows come in batches.
class KXLogModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;
  const KXLogRows& Log() const { return log_; }
  void Clear();
  // Appends the rows; the columns grow first when a row needs more.
  void Append(std::vector<LogRow> rows, int columns);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  KXLogRows log_;
};

class TKXLogForm : public QDialog {
  Q_OBJECT

 public:
  explicit TKXLogForm(QWidget* parent = nullptr);
  FormContent Content{*this};

  int ShowModal() { return exec(); }
  // The panel form's rows: a file's opening row, then the lines of its text.
  void AddLogFileHeader(const std::string& FileName);
  void AddLogLines(std::string_view Text);
  void ClearRows() { Model->Clear(); }

  KXLogModel* Model = nullptr;
  QTableView* Zaznamy = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QPushButton* NajitBtn = nullptr;
  QLineEdit* SearchEdit = nullptr;
  FileDialogRequest SaveDialog1;

  void ZaznamyDrawCell(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const;

 public slots:
  void SaveBtnClick();
  void SearchEditChange();
  void SearchEditExit();
  void NajitBtnClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  // Ctrl+F on the grid, Esc in the search field; true when handled.
  bool ZaznamyKeyDown(int key, Qt::KeyboardModifiers modifiers);
  bool SearchEditKeyDown(int key);

  int designedLeft_ = 0;
};

extern FormRef<TKXLogForm> KXLogForm;

}  // namespace vemo
