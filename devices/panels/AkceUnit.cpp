/*
 * Shows the panel's action table as a grid of texts and puts the parsed result back in
 * DoorPanels().Actions when OK succeeds. ShowActions fills the cells from the table, the delegate
 * asks the form for each cell's colour while painting, and OKBtnClick hands the texts to the
 * parser. Until then the edits exist only in the grid. Grid row 0 carries the titles, so table row
 * r is shown in grid row r + 1, and code that crosses between the two has to shift by one.
 */
#include "devices/panels/AkceUnit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/QtFormControls.h"

namespace vemo {

FormRef<TAkceForm> AkceForm;

namespace {

const QColor kInvalidColor(255, 136, 136);
const QColor kUnusedColor(224, 224, 255);

// Takes 10 off each channel and stops at 0, so (224, 224, 255) becomes (214, 214, 245).
QColor Darker(const QColor& c) {
  return QColor(std::max(0, c.red() - 10), std::max(0, c.green() - 10), std::max(0, c.blue() - 10));
}

}  // namespace

namespace {

// The names follow kAkcePickOrder, whose entries are command codes used as indexes into
// kAkceCommandNames, so the list order is independent of the code numbers.
QStringList PickNames() {
  QStringList names;
  for (int code : kAkcePickOrder) names << QString::fromUtf8(kAkceCommandNames[size_t(code)]);
  return names;
}

}  // namespace

AkceGridDelegate::AkceGridDelegate(QObject* parent)
    : PickListDelegate(kAkceCommandCol, PickNames(), parent) {}

void AkceGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  // The form reaches the delegate as its QObject parent. With a different parent the cast gives
  // null, and the cells fall back to the palette's base colour.
  auto* form = qobject_cast<TAkceForm*>(parent());
  QColor fill =
      form ? form->CellColor(index.row(), index.column()) : option.palette.color(QPalette::Base);
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) fill = Darker(fill);
  painter->save();
  painter->fillRect(option.rect, fill);
  painter->setPen(option.palette.color(QPalette::Text));
  painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
  // The base class is not called, so the focus frame has to be drawn here; it sits one pixel
  // inside the cell, over the darkened fill.
  if (selected) {
    QStyleOptionFocusRect focus;
    focus.rect = option.rect.adjusted(1, 1, -1, -1);
    focus.state = QStyle::State_HasFocus;
    focus.backgroundColor = fill;
    QWidget* w = form ? static_cast<QWidget*>(form->AkceGrid) : nullptr;
    QStyle* style = w ? w->style() : nullptr;
    if (style) style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
  }
  painter->restore();
}

TAkceForm::TAkceForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("AkceForm");
  setWindowTitle("Akce");
  setFixedSize(720, 300);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TAkceForm::BuildContent() {
  // Nine rows of 26 pixels, the titles and eight actions, plus 4 make a height of 238. Both scroll
  // bars are off, so a change in row count or row height has to change this too.
  AkceGrid = StringGrid(this, "AkceGrid", kAkceRows + 1, kAkceCols, 0, 0, {8, 8, 704, 9 * 26 + 4});
  AkceGrid->verticalHeader()->setDefaultSectionSize(26);
  AkceGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  AkceGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AkceGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AkceGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The title row is drawn by the grid's delegate, not edited.
  for (int c = 0; c < kAkceCols; ++c) AkceGrid->item(0, c)->setFlags(Qt::ItemIsEnabled);
  auto* delegate = new AkceGridDelegate(this);
  AkceGrid->setItemDelegate(delegate);

  OKBtn = PlacedButton(this, "OKBtn", "OK", {400, 260, 96, 30});
  OKBtn->setDefault(true);
  HelpBtn = PlacedButton(this, "HelpBtn", "&Nápověda", {508, 260, 96, 30});
  StornoBtn = PlacedButton(this, "StornoBtn", "Storno", {616, 260, 96, 30});

  connect(delegate, &AkceGridDelegate::PickListSelect, this, &TAkceForm::AkceGridPickListSelect);
  // A cell's shade is worked out from the whole table, so a changed item repaints the whole
  // viewport and not just its own cell.
  connect(AkceGrid, &QTableWidget::itemChanged, AkceGrid->viewport(),
          qOverload<>(&QWidget::update));
  connect(OKBtn, &QPushButton::clicked, this, &TAkceForm::OKBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TAkceForm::HelpBtnClick);
  connect(StornoBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TAkceForm::FormCreate() {
  PlacedDialog::FormCreate();
}

void TAkceForm::ShowActions() {
  for (int c = 0; c < kAkceCols; ++c)
    AkceGrid->item(0, c)->setText(QString::fromUtf8(kAkceColumnTitles[size_t(c)]));
  const AkceTexts t = ActionsToTexts(DoorPanels().Actions);
  for (int r = 0; r < kAkceRows; ++r)
    for (int c = 0; c < kAkceCols; ++c)
      AkceGrid->item(r + 1, c)->setText(QString::fromStdString(t[size_t(r)][size_t(c)]));
}

AkceTexts TAkceForm::Texts() const {
  AkceTexts t;
  for (int r = 0; r < kAkceRows; ++r)
    for (int c = 0; c < kAkceCols; ++c)
      t[size_t(r)][size_t(c)] = AkceGrid->item(r + 1, c)->text().toStdString();
  return t;
}

// Takes grid coordinates. The texts are collected afresh on each call, so the shade follows edits
// that have not been accepted yet.
QColor TAkceForm::CellColor(int row, int col) const {
  if (row == 0) return palette().color(QPalette::Button);
  switch (AkceCellShade(Texts(), row - 1, col)) {
    case AkceShade::Invalid:
      return kInvalidColor;
    case AkceShade::Unused:
      return kUnusedColor;
    case AkceShade::Normal:
      break;
  }
  return AkceGrid->palette().color(QPalette::Base);
}

void TAkceForm::AkceGridPickListSelect() {
  AkceGrid->viewport()->update();
}

void TAkceForm::HelpBtnClick() {
  OpenHelpFile(this, HelpPage);
}

void TAkceForm::OKBtnClick() {
  AkceError error;
  if (!ParseActionTexts(Texts(), DoorPanels().Actions, error)) {
    // The parser reports table coordinates, so an error in table row 2 selects grid row 3. The
    // dialog stays open on that cell for correction.
    AkceGrid->setCurrentCell(error.row + 1, error.col);
    Ui().MessageBox(MsgKind::Error, error.text, mbAbort);
    return;
  }
  done(mrOk);
}

void OpenActionsDialog(const std::string& helpPage) {
  if (!AkceForm) return;
  // The one shared form is refilled from the table on each opening, so edits left behind by Storno
  // do not show up again.
  AkceForm->ShowActions();
  AkceForm->HelpPage = helpPage;
  AkceForm->ShowModal();
}

}  // namespace vemo
