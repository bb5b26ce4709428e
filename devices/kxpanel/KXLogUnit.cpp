/*
 * Shows the logs in a grid dialog with search and CSV export. The form appends rows in batches to
 * the model, which announces each change to the grid; the delegate hands every cell back to the
 * form, which paints it from the model's roles. Search and export read the same KXLogRows, so they
 * also see cells edited in the grid. Model and the widgets are null until BuildContent has run, so
 * rows can be added or cleared only after that.
 */
#include "devices/kxpanel/KXLogUnit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

#include "buslink/QtPlacement.h"
#include "controls/QtText.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TKXLogForm> KXLogForm;

namespace {

// Indexed by column: entry 0 stands for the hidden mark column and is not applied, and column 6
// has no entry because the last section stretches.
constexpr std::array<int, 6> kColumnWidths = {0, 100, 100, 64, 80, 130};
const QColor kFileRowColor(0xA6, 0xFF, 0xA9);
const QColor kHeaderRowColor(0x93, 0xDF, 0xFF);

class ZaznamyDelegate : public QStyledItemDelegate {
 public:
  // The form is only borrowed; the grid passed as parent owns the delegate.
  ZaznamyDelegate(const TKXLogForm* form, QObject* parent)
      : QStyledItemDelegate(parent), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    form_->ZaznamyDrawCell(painter, option, index);
  }

 private:
  const TKXLogForm* form_;
};

}  // namespace

void KXLogModel::Clear() {
  // Rows removed, not a reset: the view keeps its column widths.
  if (log_.rows.empty()) return;
  // The range is inclusive, 0 to 4 for five rows. An empty log would give a last row of -1, hence
  // the return above.
  beginRemoveRows({}, 0, int(log_.rows.size()) - 1);
  log_.rows.clear();
  endRemoveRows();
}

void KXLogModel::Append(std::vector<LogRow> rows, int columns) {
  // Columns grow before the rows that need them: from 7 to 9, columns 7 and 8 are inserted. A
  // smaller count is ignored, so a narrow file does not shrink the grid.
  if (columns > log_.columns) {
    beginInsertColumns({}, log_.columns, columns - 1);
    log_.columns = columns;
    endInsertColumns();
  }
  // An empty batch must stop here, as its last row would lie before its first.
  if (rows.empty()) return;
  // The new rows follow the present ones: 3 rows added to 10 become rows 10 to 12. The begin and
  // end calls must enclose the change to log_, or the view's idea of the model goes stale.
  const int first = int(log_.rows.size());
  beginInsertRows({}, first, first + int(rows.size()) - 1);
  log_.rows.insert(log_.rows.end(), std::make_move_iterator(rows.begin()),
                   std::make_move_iterator(rows.end()));
  endInsertRows();
}

int KXLogModel::rowCount(const QModelIndex& parent) const {
  // Qt asks this for cells too; a table's cells have no children, so a valid parent gives 0.
  return parent.isValid() ? 0 : int(log_.rows.size());
}

int KXLogModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : log_.columns;
}

QVariant KXLogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // The edit role returns the same text, so an editor opens with the cell's present content.
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return Q(log_.Cell(index.row(), index.column()));
  if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
    // The mark in column 0 decides the colour of the whole row, whichever cell is asked for.
    const std::string& mark = log_.Cell(index.row(), 0);
    const bool file = mark == kLogFileMark, header = mark == kLogHeaderMark;
    if (!file && !header) return {};
    // Black stays readable on the two pale colours even when the palette's own text colour is
    // light.
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    return file ? kFileRowColor : kHeaderRowColor;
  }
  return {};
}

bool KXLogModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  LogRow& row = log_.rows[size_t(index.row())];
  // Rows can be shorter than the grid: writing column 5 of a row with 3 cells makes it 6 long,
  // with empty cells between.
  if (row.size() <= size_t(index.column())) row.resize(size_t(index.column()) + 1);
  row[size_t(index.column())] = value.toString().toStdString();
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags KXLogModel::flags(const QModelIndex& index) const {
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

TKXLogForm::TKXLogForm(QWidget* parent) : QDialog(parent) {
  setObjectName("KXLogForm");
  setWindowTitle(QString::fromUtf8("Záznamy"));
  resize(760, 520);
  SaveDialog1.filter = "Záznamy (*.csv)";
  SaveDialog1.defaultExt = "csv";
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TKXLogForm::BuildContent() {
  Model = new KXLogModel(this);
  Zaznamy = new QTableView(this);
  Zaznamy->setObjectName("Zaznamy");
  // The model must be set before the widths and the hidden column, since the header has no
  // sections to change until then.
  Zaznamy->setModel(Model);
  Zaznamy->setItemDelegate(new ZaznamyDelegate(this, Zaznamy));
  // No fixed rows or columns: the titles are not shown.
  Zaznamy->horizontalHeader()->hide();
  Zaznamy->verticalHeader()->hide();
  // One height for every row, so long logs need no measuring.
  Zaznamy->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Zaznamy->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  Zaznamy->horizontalHeader()->setStretchLastSection(true);
  for (size_t c = 1; c < kColumnWidths.size(); ++c)
    Zaznamy->setColumnWidth(int(c), kColumnWidths[c]);
  Zaznamy->setColumnHidden(0, true);
  Zaznamy->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter sees the grid's key presses before the grid does, so Ctrl+F works while the grid
  // has the focus.
  Zaznamy->installEventFilter(this);

  SearchEdit = new QLineEdit(this);
  SearchEdit->setObjectName("SearchEdit");
  SearchEdit->hide();
  SearchEdit->installEventFilter(this);
  SaveBtn = new QPushButton(QString::fromUtf8("Uložit"), this);
  SaveBtn->setObjectName("SaveBtn");
  CloseBtn = new QPushButton(QString::fromUtf8("&Zavřít"), this);
  CloseBtn->setObjectName("CloseBtn");
  NajitBtn = new QPushButton(QString::fromUtf8("Najít"), this);
  NajitBtn->setObjectName("NajitBtn");
  // Clicking Najít must not first take the focus from the open search field.
  NajitBtn->setFocusPolicy(Qt::NoFocus);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SearchEdit, 1);
  buttons->addStretch();
  buttons->addWidget(NajitBtn);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Zaznamy, 1);
  layout->addLayout(buttons);

  connect(SaveBtn, &QPushButton::clicked, this, &TKXLogForm::SaveBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(NajitBtn, &QPushButton::clicked, this, &TKXLogForm::NajitBtnClick);
  connect(SearchEdit, &QLineEdit::textChanged, this, &TKXLogForm::SearchEditChange);
}

void TKXLogForm::FormCreate() {
  // Taken in the constructor, before the dialog is ever shown; FormShow passes this value to
  // PlaceForm at each display.
  designedLeft_ = x();
}

void TKXLogForm::FormShow() {
  PlaceForm(*this, designedLeft_);
}

void TKXLogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimized
  // window, and must not place the form again.
  if (!event->spontaneous()) FormShow();
}

void TKXLogForm::AddLogFileHeader(const std::string& FileName) {
  // A file row has two cells, so the present column count is enough.
  Model->Append({LogFileRow(FileName)}, Model->Log().columns);
}

void TKXLogForm::AddLogLines(std::string_view Text) {
  // Counting starts from the model's width and LogLineRows only raises it, so the widest line of
  // all files so far decides.
  int columns = Model->Log().columns;
  std::vector<LogRow> rows = LogLineRows(Text, columns);
  Model->Append(std::move(rows), columns);
}

void TKXLogForm::ZaznamyDrawCell(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  QColor background = option.palette.color(QPalette::Base);
  QColor text = option.palette.color(QPalette::Text);
  // Selection wins over the file and title colours. Otherwise both colours come from the model,
  // which supplies a text colour wherever it supplies a background.
  if (selected) {
    background = option.palette.color(QPalette::Highlight);
    text = option.palette.color(QPalette::HighlightedText);
  } else if (const QVariant b = index.data(Qt::BackgroundRole); b.isValid()) {
    background = b.value<QColor>();
    text = index.data(Qt::ForegroundRole).value<QColor>();
  }
  painter->save();
  painter->fillRect(option.rect, background);
  painter->setPen(text);
  painter->setFont(option.font);
  painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

bool TKXLogForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (watched == Zaznamy && ZaznamyKeyDown(k->key(), k->modifiers())) return true;
    if (watched == SearchEdit && SearchEditKeyDown(k->key())) return true;
  }
  // The event still goes on to the base class and the field, so the line edit does its own focus
  // handling too.
  if (watched == SearchEdit && event->type() == QEvent::FocusOut) SearchEditExit();
  return QDialog::eventFilter(watched, event);
}

bool TKXLogForm::ZaznamyKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key != Qt::Key_F || !(modifiers & Qt::ControlModifier)) return false;
  SearchEdit->show();
  SearchEdit->setFocus();
  return true;
}

bool TKXLogForm::SearchEditKeyDown(int key) {
  // Esc is reported as handled, because if it went on to the dialog it would close the whole
  // viewer.
  if (key != Qt::Key_Escape) return false;
  SearchEdit->hide();
  Zaznamy->setFocus();
  return true;
}

void TKXLogForm::SearchEditExit() {
  // May run again while Esc or Najít is already hiding the field; hiding twice changes nothing.
  SearchEdit->hide();
}

void TKXLogForm::NajitBtnClick() {
  // This toggle relies on the button taking no focus: otherwise leaving the field would hide it
  // first, and the click would show it again.
  SearchEdit->setVisible(!SearchEdit->isVisible());
  if (SearchEdit->isVisible()) SearchEdit->setFocus();
}

void TKXLogForm::SearchEditChange() {
  // The search begins at the current cell, so typing another letter keeps the selection while the
  // cell still matches. With no current cell, -1 makes FindLogCell start at row 0, column 1;
  // without a match the selection stays.
  const QModelIndex current = Zaznamy->currentIndex();
  const auto found = FindLogCell(Model->Log(), SearchEdit->text().toStdString(),
                                 current.isValid() ? current.row() : -1,
                                 current.isValid() ? current.column() : -1);
  if (found) Zaznamy->setCurrentIndex(Model->index(found->first, found->second));
}

void TKXLogForm::SaveBtnClick() {
  std::string path;
  if (!Ui().SaveFileDialog(SaveDialog1, path)) return;
  // The platform dialog asks before it overwrites; a typed name gets .csv.
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".csv";
  // Owner-only: the log holds door and card codes.
  if (!SaveFileSafely(path, LogCsv(Model->Log()), true))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

}  // namespace vemo
