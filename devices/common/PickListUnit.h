// A grid delegate that edits one column through an editable pick list of
// fixed items, as the forms' command columns do: picking an item stores it
// in the cell at once and emits PickListSelect; a typed text is kept as it is.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace vemo {

class PickListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  PickListDelegate(int column, QStringList items, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 signals:
  void PickListSelect();

 private:
  int column_;
  QStringList items_;
};

}  // namespace vemo
