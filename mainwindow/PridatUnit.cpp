/*
 * A modal dialog that adds one device to the list by type and ID. Its content is built by a
 * callback given to Content.Start, which ends by filling the type list from the hardware's type
 * table. Each line carries the type's name and code as item data: the delegate paints from them,
 * and the add button reads the code back. The ID is checked for range and conflict before the
 * device is added, and the dialog stays open until both pass or the user cancels.
 */
#include "mainwindow/PridatUnit.h"

#include <QCollator>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacement.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "platform/Rtl.h"

namespace vemo {

// May be empty; PridatButtonClick tests it before use.
FormRef<TPridatForm> PridatForm;

namespace {

// A type line: its icon, then its name.
class TypeItemDelegate : public QStyledItemDelegate {
 public:
  // Takes the height by reference because the delegate is created before FillTypes computes it. A
  // copy would keep the earlier value, and the referenced int must outlive the delegate.
  TypeItemDelegate(const int& height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(height_);
    return s;
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    // QRect's bottom() is the last row inside, hence the + 1: top 10 and bottom 29 give 20, the
    // middle of a 20 pixel line.
    const int middle = (r.top() + r.bottom() + 1) / 2;
    const QFontMetrics fm(option.font);
    p->setFont(option.font);
    p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    // Paints the bare name; the item's own text also contains the code and serves for sorting.
    const QString name = index.data(TPridatForm::kNameRole).toString();
    // drawText expects the baseline, so the ascent is added to the top of the centred text. The 40
    // pixels on the left leave room for the icon.
    p->drawText(r.left() + 40, middle - fm.height() / 2 + fm.ascent(), name);
    if (MainForm) {
      const QPixmap icon =
          MainForm->ObrazkyZarizeni.Image(index.data(TPridatForm::kTypeRole).toInt());
      // A type without a picture keeps its indent and shows only the name.
      if (!icon.isNull())
        p->drawPixmap(r.left(), middle - MainForm->ObrazkyZarizeni.Height() / 2, icon);
    }
    p->restore();
  }

 private:
  const int& height_;
};

}  // namespace

TPridatForm::TPridatForm(QWidget* parent) : QDialog(parent) {
  setObjectName("PridatForm");
  setWindowTitle(QString::fromUtf8("Přidat"));
  // Records the form's left edge before the content is built.
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TPridatForm::BuildContent() {
  Label1 = new QLabel(QString::fromUtf8("Typ zařízení"), this);
  Label1->setObjectName("Label1");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setUniformItemSizes(true);
  ListBox1->setMinimumSize(320, 300);
  ListBox1->setItemDelegate(new TypeItemDelegate(ItemHeight, ListBox1));
  Label2 = new QLabel("ID", this);
  Label2->setObjectName("Label2");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                            QString::fromUtf8("Přidat"), this);
  BitBtn1->setObjectName("BitBtn1");
  // Enter in the ID field triggers this button, and so the same checks as a click.
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Storno", this);
  BitBtn2->setObjectName("BitBtn2");
  // Otherwise Storno would become the default button on gaining focus and take over Enter.
  BitBtn2->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, &TPridatForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // A double click goes through the same checks, so it needs a valid ID too.
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TPridatForm::BitBtn1Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ListBox1, 1);
  layout->addWidget(Label2);
  layout->addWidget(Edit1);
  layout->addLayout(buttons);
  // Comes last because it needs ListBox1 and its font.
  FillTypes();
}

int TPridatForm::ShowModal() {
  return exec();
}

void TPridatForm::FormCreate() {
  designedLeft_ = x();
}

void TPridatForm::FillTypes() {
  ListBox1->clear();
  // The first entry of the type table is not offered.
  struct Item {
    QString text;
    QString name;
    int code;
  };
  std::vector<Item> items;
  const std::vector<TDevType>& types = Hw().DevTypes;
  for (size_t i = 1; i < types.size(); ++i) {
    const QString name = QString::fromStdString(types[i].Name);
    // A type named X with the value 5 gets the text "X:5", so equal names are told apart by their
    // code.
    items.push_back({name + ":" + QString::number(types[i].Value), name, int(types[i].Value)});
  }
  QCollator collator(QLocale(QLocale::Czech, QLocale::Czechia));
  // Numeric mode is not set, so the codes of equal names compare as text: 10 comes before 9.
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(items.begin(), items.end(), [&collator](const Item& a, const Item& b) {
    return collator.compare(a.text, b.text) < 0;
  });
  // One seventh above the text height, in whole pixels: 21 gives 24. Multiplying first keeps the
  // fraction from being lost early.
  ItemHeight = QFontMetrics(ListBox1->font()).size(0, "H|X").height() * 8 / 7;
  for (const Item& it : items) {
    auto* item = new QListWidgetItem(it.text, ListBox1);
    item->setData(kNameRole, it.name);
    item->setData(kTypeRole, it.code);
  }
}

void TPridatForm::FormShow() {
  PlaceForm(*this, designedLeft_);
}

void TPridatForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as after a restore; placing the form then
  // would undo the user's own move.
  if (!event->spontaneous()) FormShow();
}

void TPridatForm::BitBtn1Click() {
  QListWidgetItem* item = ListBox1->currentItem();
  // The current item can remain after its selection is removed, so both are required.
  if (!item || !item->isSelected()) return;
  int32_t id = 0;
  // The range is tested only when the text parsed, and 0 and 255 are refused. The return after the
  // message leaves the dialog open for another try.
  if (!TryStrToInt(Edit1->text().toStdString(), id) || id < 1 || id > 254) {
    Ui().MessageBox(MsgKind::Error, "Špatně zadané číslo ID (1-254)", mbRetry);
    return;
  }
  // The new device is not in the list yet, so -1 exempts no entry from the comparison. A conflict
  // keeps the dialog open.
  if (CheckIDConflict("", -1, id)) return;
  AddDevice(id, item->data(kTypeRole).toInt());
  // The list is brought up to date before the dialog closes, so the caller returns to a finished
  // list.
  RefreshDeviceList();
  done(mrOk);
}

}  // namespace vemo
