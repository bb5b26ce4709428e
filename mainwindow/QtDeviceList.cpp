/*
 * Shows Devices() as a Qt list: the model answers by row from the live entries, the delegate
 * paints a line from the model's roles, and the view turns mouse and key input into a selection
 * and Clicked(). The model keeps its own row count, rows_, and after construction changes it only
 * between Qt's begin and end calls, so the views never see a count they were not told of. The
 * observer callbacks must therefore come in Begin/End pairs around each change of the list.
 */
#include "mainwindow/QtDeviceList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "buslink/Hardware.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"

namespace vemo {

namespace {

// The pointer leads into the list itself, so it must not be kept across an insert or removal. Null
// for a row out of range.
const TZarizeni* EntryAt(int row) {
  if (row < 0 || row >= int(Devices().size())) return nullptr;
  return &Devices()[size_t(row)];
}

}  // namespace

// --- model

DeviceListModel::DeviceListModel(std::function<bool()> hexView, QObject* parent)
    : QAbstractListModel(parent), hexView_(std::move(hexView)), rows_(int(Devices().size())) {
  AddDeviceListObserver(this);
}

DeviceListModel::~DeviceListModel() {
  RemoveDeviceListObserver(this);
}

int DeviceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const {
  // The row must lie within both rows_ and Devices(), because the two differ between a change of
  // the list and its End call.
  const TZarizeni* e = index.isValid() && index.row() < rows_ ? EntryAt(index.row()) : nullptr;
  if (!e) return {};
  switch (role) {
    case Qt::DisplayRole:
      // hexView_ is asked on each call, so switching the ID format needs only a repaint. An empty
      // function counts as not hexadecimal.
      return Q(DeviceLineText(*e, hexView_ && hexView_()));
    case TypRole:
      return int(e->Typ);
    case IdRole:
      return int(e->ID);
    case ZmenaRole:
      return int(e->Zmena);
    case PopisRole:
      return Q(e->Popis);
    default:
      return {};
  }
}

void DeviceListModel::Rebuild() {
  beginResetModel();
  rows_ = int(Devices().size());
  ++rebuilds_;
  endResetModel();
}

void DeviceListModel::Repaint() {
  // An empty list has no first and last index to report.
  if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1));
}

void DeviceListModel::BeginInsert(int32_t at) {
  beginInsertRows(QModelIndex(), at, at);
}

void DeviceListModel::EndInsert() {
  // Counted here and not in BeginInsert: Qt expects rowCount() to give the old value until the
  // entry is in, and the new one once endInsertRows() tells the views.
  ++rows_;
  endInsertRows();
}

void DeviceListModel::BeginRemove(int32_t at) {
  beginRemoveRows(QModelIndex(), at, at);
}

void DeviceListModel::EndRemove() {
  --rows_;
  endRemoveRows();
}

void DeviceListModel::BeginReset() {
  beginResetModel();
}

void DeviceListModel::EndReset() {
  // A reset may change the list by any number of entries, so the count is read afresh. Unlike
  // Rebuild(), this leaves rebuilds_ alone.
  rows_ = int(Devices().size());
  endResetModel();
}

void DeviceListModel::Refresh() {
  // The rows follow every insert and removal; only a list replaced behind
  // the model's back needs a rebuild.
  if (rows_ != int(Devices().size()))
    Rebuild();
  else
    Repaint();
}

// --- delegate

int DescriptionLeft(int left, int right, int textWidth, int popisWidth) {
  // With left 0, right 400 and a text 100 wide, a description of 80 starts at 312. One of 300
  // would start at 92, inside the text, so it starts at 160 instead.
  return std::max(right - popisWidth - 8, left + textWidth + 60);
}

DeviceListDelegate::DeviceListDelegate(const TImageList& icons, const int& itemHeight,
                                       QObject* parent)
    : QStyledItemDelegate(parent), icons_(icons), itemHeight_(itemHeight) {}

QSize DeviceListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  // A height of 0 or less falls back to the font's height plus 4 pixels.
  s.setHeight(itemHeight_ > 0 ? itemHeight_ : QFontMetrics(option.font).height() + 4);
  return s;
}

void DeviceListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const QRect r = option.rect;
  const bool selected = option.state & QStyle::State_Selected;
  p->save();
  p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
  // Tested after the fill, so a row that is gone still gets its background. The painter must be
  // restored on this way out too.
  if (!index.isValid() || index.row() >= index.model()->rowCount()) {
    p->restore();
    return;
  }

  const QString text = index.data(Qt::DisplayRole).toString();
  const QString popis = index.data(DeviceListModel::PopisRole).toString();
  const int typ = index.data(DeviceListModel::TypRole).toInt();
  const bool changed = index.data(DeviceListModel::ZmenaRole).toInt() != 0;

  // QRect::bottom() is the last pixel inside, hence the + 1: top 20 and height 20 give bottom 39
  // and middle 30.
  const int middle = (r.top() + r.bottom() + 1) / 2;
  QFont font = option.font;
  font.setItalic(false);
  const QFontMetrics fm(font);
  const int top = middle - fm.height() / 2;
  p->setFont(font);
  p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
  p->drawText(r.left() + 40, top + fm.ascent(), text);

  if (!popis.isEmpty()) {
    const int x = DescriptionLeft(r.left(), r.right() + 1, fm.horizontalAdvance(text),
                                  fm.horizontalAdvance(popis));
    QFont italic = font;
    italic.setItalic(true);
    p->setFont(italic);
    p->drawText(x, top + fm.ascent(), popis);
  }

  const QPixmap icon = icons_.Image(typ);
  if (!icon.isNull()) p->drawPixmap(r.left(), middle - icons_.Height() / 2, icon);

  // Red: not yet written to the device; lime: in step with it.
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setPen(Qt::black);
  p->setBrush(changed ? QColor(255, 0, 0) : QColor(0, 255, 0));
  p->drawEllipse(QRect(r.left() + 22, middle - 5, 9, 9));
  p->restore();
}

// --- view

TVypisView::TVypisView(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt may then measure one row for all, which fits because the height from sizeHint() does not
  // depend on the entry.
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int TVypisView::ItemIndex() const {
  if (!selectionModel()) return -1;
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TVypisView::SetItemIndex(int row) {
  if (!model() || !selectionModel()) return;
  // A row out of range, such as the -1 from ItemIndex(), clears the selection and the current
  // index. Clicked() is not emitted here; it reports user input only.
  if (row < 0 || row >= model()->rowCount()) {
    selectionModel()->clear();
    return;
  }
  setCurrentIndex(model()->index(row, 0));
}

// Only the left button selects: the right one opens the view menu and leaves
// the selection, and with it the open device form, as it was.
void TVypisView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->accept();
    return;
  }
  QListView::mousePressEvent(e);
  // Done at the press, so ItemIndex() is already -1 when the release below the last line emits
  // Clicked().
  if (!indexAt(e->position().toPoint()).isValid() && selectionModel()) selectionModel()->clear();
}

void TVypisView::mouseMoveEvent(QMouseEvent* e) {
  // A move event has no button of its own, so the held ones are tested.
  if (!(e->buttons() & Qt::LeftButton)) {
    e->accept();
    return;
  }
  QListView::mouseMoveEvent(e);
}

void TVypisView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->accept();
    return;
  }
  QListView::mouseReleaseEvent(e);
  // Emitted after the base class has handled the release, and also when the clicked row was
  // already selected.
  emit Clicked();
}

void TVypisView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->accept();
    return;
  }
  QListView::mouseDoubleClickEvent(e);
}

void TVypisView::keyPressEvent(QKeyEvent* e) {
  const int before = ItemIndex();
  QListView::keyPressEvent(e);
  // Keys that leave the row as it was, such as Up on the first line, emit nothing.
  if (ItemIndex() != before) emit Clicked();
}

}  // namespace vemo
