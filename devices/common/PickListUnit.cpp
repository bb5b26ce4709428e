/*
 * Edits one grid column through an editable combo box built from a fixed item list. The view has
 * createEditor build the combo, setEditorData fill it from the cell and setModelData store its
 * text; cells of other columns keep the standard editor.
 */
#include "devices/common/PickListUnit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <utility>

#include "buslink/FieldsUnit.h"

namespace vemo {

PickListDelegate::PickListDelegate(int column, QStringList items, QObject* parent)
    : QStyledItemDelegate(parent), column_(column), items_(std::move(items)) {}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  if (index.column() != column_) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* combo = EditableList(new QComboBox(parent));
  combo->setObjectName("PickList");
  combo->addItems(items_);
  // The drop-down shows whole names even where the column is narrower.
  combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) +
                                 combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // The activated signal comes from a user's choice, not from setEditText. commitData makes the
  // view call setModelData first, so a slot on PickListSelect already finds the new text in the
  // cell. The const_cast is needed because createEditor is const and the signals are not.
  connect(combo, &QComboBox::activated, this, [this, combo] {
    emit const_cast<PickListDelegate*>(this)->commitData(combo);
    emit const_cast<PickListDelegate*>(this)->PickListSelect();
  });
  return combo;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // The editor's type, not the column, decides here and in setModelData, so an editor from the
  // base class goes back to the base class.
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    combo->setEditText(index.data().toString());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, combo->currentText());
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace vemo
