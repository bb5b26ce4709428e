// The main window's device list as model and view: the model reads the
// entries of Devices() by row and follows their inserts and removals, so the
// list is never rebuilt for one new entry; the delegate draws a line as the
// owner-drawn list did (icon, change mark, ID, type name, description).
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>

#include "mainwindow/Devices.h"

namespace vemo {

class TImageList;

class DeviceListModel : public QAbstractListModel, public DeviceListObserver {
  Q_OBJECT

 public:
  enum Role { TypRole = Qt::UserRole + 1, IdRole, ZmenaRole, PopisRole };

  // `hexView` tells whether IDs are shown in hexadecimal.
  explicit DeviceListModel(std::function<bool()> hexView, QObject* parent = nullptr);
  ~DeviceListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Display: the drawn text ("0x1A Zdroj"); the roles above: the entry's fields.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Rows rebuilt from Devices().
  void Rebuild();
  // Every row's contents may have changed; nothing is rebuilt.
  void Repaint();
  // Full rebuilds so far.
  int Rebuilds() const { return rebuilds_; }

  // DeviceListObserver
  void BeginInsert(int32_t index) override;
  void EndInsert() override;
  void BeginRemove(int32_t index) override;
  void EndRemove() override;
  void BeginReset() override;
  void EndReset() override;
  void Refresh() override;

 private:
  std::function<bool()> hexView_;
  int rows_ = 0;  // rows the views know of
  int rebuilds_ = 0;
};

// Where a line's description starts: right-aligned 8 pixels from the right
// edge (`right` exclusive), but at least 60 pixels after the text.
int DescriptionLeft(int left, int right, int textWidth, int popisWidth);

class DeviceListDelegate : public QStyledItemDelegate {
 public:
  // `itemHeight` is read at every layout: the window sets it at creation.
  DeviceListDelegate(const TImageList& icons, const int& itemHeight, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const TImageList& icons_;
  const int& itemHeight_;
};

// Clicked() on every left click, also on the empty part below the last line
// (which clears the selection), and when the keyboard moves the selection.
// Other buttons never change the selection.
class TVypisView : public QListView {
  Q_OBJECT

 public:
  explicit TVypisView(QWidget* parent = nullptr);
  // The selected row, -1 when none.
  int ItemIndex() const;
  void SetItemIndex(int row);

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace vemo
