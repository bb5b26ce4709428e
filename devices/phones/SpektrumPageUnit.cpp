/*
 * Shows one of the four spectra as an editable chart and turns button presses into calls on
 * SpectrumTools. The values live in Tools.Spectra; Editor turns the chosen kind into the curve
 * Editor.Shown, and SpectrumSelectClick copies that curve into the series DataGrafu. Mouse events
 * on the chart reach the editor through eventFilter, and a press or move redraws just the points
 * the editor reports as changed. DataGrafu stays null until BuildChart has run, so the drawing and
 * mouse paths go through BuildChart before they touch the series.
 */
#include "devices/phones/SpektrumPageUnit.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QPushButton>
#include <QValueAxis>

#include "controls/GroupsUnit.h"
#include "devices/common/SpectrumChartUnit.h"

namespace vemo {

// The page keeps a reference to the tools, so they must outlive it. Editor is set up for the
// device given here; a later change of tools.Device would not reach it through this constructor.
TSpectrumPage::TSpectrumPage(SpectrumTools& tools, QWidget* parent)
    : QWidget(parent), Tools(tools), Editor(tools.Device) {
  setObjectName("SpectrumPage");
  auto* h = new QHBoxLayout(this);
  Graf = new QChartView(this);
  Graf->setObjectName("Graf");
  Graf->setMinimumSize(480, 300);
  h->addWidget(Graf, 1);
  Side = new QVBoxLayout;
  h->addLayout(Side);
  // The items must stand in the order of SpectrumKind, because Chosen casts the item index
  // straight to the enum.
  SpectrumSelect = SpectrumChoice(this);
  Side->addWidget(SpectrumSelect);
  auto button = [&](const char* text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Inside a dialog an auto-default button can be pressed by Enter, which here could start a
    // transfer to the device.
    b->setAutoDefault(false);
    Side->addWidget(b);
    return b;
  };
  PrecistSpektrumButton = button("Přečíst", "PrecistSpektrumButton");
  ZapsatSpektrumButton = button("Zapsat", "ZapsatSpektrumButton");
  VyrobniSpektrumButton = button("Výrobní", "VyrobniSpektrumButton");
  VyrobniSpektrumButton->setToolTip(
      tools.Device == DspDevice::LorvinFarel
          ? "Nastaví výrobní parametry podle spektra uloženého v telefonu\npoužívá se při výrobě "
            "telefonu, nebo až po odzkoušení správnosti"
          : "Nastaví výrobní parametry podle spektra uloženého v mikropočítači\npoužívá se při "
            "výrobě zařízení na výstupní kontrole");
  OtevritSpektrumButton = button("Otevřít", "OtevritSpektrumButton");
  UlozitSpektrumButton = button("Uložit", "UlozitSpektrumButton");
  Side->addStretch();

  connect(PrecistSpektrumButton, &QPushButton::clicked, this,
          &TSpectrumPage::PrecistSpektrumButtonClick);
  connect(ZapsatSpektrumButton, &QPushButton::clicked, this,
          &TSpectrumPage::ZapsatSpektrumButtonClick);
  connect(VyrobniSpektrumButton, &QPushButton::clicked, this,
          &TSpectrumPage::VyrobniSpektrumButtonClick);
  connect(OtevritSpektrumButton, &QPushButton::clicked, this,
          &TSpectrumPage::OtevritSpektrumButtonClick);
  connect(UlozitSpektrumButton, &QPushButton::clicked, this,
          &TSpectrumPage::UlozitSpektrumButtonClick);
  // This is a plain callback, not a signal connection, so ChooseQuietly can take it out and put it
  // back.
  SpectrumSelect->OnClick = [this] { SpectrumSelectClick(); };
  EditWith(Graf);
}

void TSpectrumPage::EditWith(QChartView* chart) {
  // A chart view is a scroll area: its mouse events arrive at the viewport, and a filter on the
  // view itself would miss them.
  chart->viewport()->installEventFilter(this);
}

bool TSpectrumPage::eventFilter(QObject* watched, QEvent* event) {
  using P = TSpectrumPage;
  using namespace std::placeholders;
  // The charts have nothing else to do with the mouse, and the chart view's
  // own press handler fails on a pixel without an item under it.
  if (DispatchChartMouse(event, {std::bind(&P::GrafMouseDown, this, _1, _2, _3, _4),
                                 std::bind(&P::GrafMouseMove, this, _1, _2, _3, _4),
                                 std::bind(&P::GrafMouseUp, this, _1, _2, _3, _4)}))
    return true;
  return QWidget::eventFilter(watched, event);
}

// Maps a pixel in three steps, from view to scene to chart and then to the axes of DataGrafu,
// giving the frequency as x and the value as y. The series has to exist for the last step, hence
// BuildChart first.
QPointF TSpectrumPage::ChartValue(int X, int Y) {
  BuildChart();
  QChart* chart = Graf->chart();
  const QPointF scene = Graf->mapToScene(QPoint(X, Y));
  return chart->mapToValue(chart->mapFromScene(scene), DataGrafu);
}

void TSpectrumPage::ShowChanged() {
  // ChangedHi below ChangedLo means that no point changed. The count check covers a cleared
  // series, where the index below would run past the end of the list.
  if (Editor.ChangedHi < Editor.ChangedLo || DataGrafu->count() != int(kSpectrumPointCount)) return;
  // One replacement of the whole series redraws once; point by point would
  // redraw the line for every point.
  QList<QPointF> points = DataGrafu->points();
  // The series holds point i at index i, and editing moves points only vertically, so the
  // frequencies stay as the last full redraw set them.
  for (int i = Editor.ChangedLo; i <= Editor.ChangedHi; ++i)
    points[i].setY(Editor.Shown[size_t(i)]);
  DataGrafu->replace(points);
}

// Common path of press and move; `event` selects the editor method. Without a chosen kind or a
// recognised combination of buttons and keys nothing reaches the editor.
void TSpectrumPage::Edit(EditEvent event, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                         int X, int Y) {
  const std::optional<SpectrumKind> kind = Chosen();
  const EditModifier m = EditModifierOf(buttons, shift);
  if (!kind || m == EditModifier::None) return;
  const QPointF v = ChartValue(X, Y);
  (Editor.*event)(Tools.Spectra, *kind, m, v.x(), v.y());
  ShowChanged();
}

void TSpectrumPage::GrafMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X,
                                  int Y) {
  Edit(&SpectrumEditor::Press, buttons, shift, X, Y);
}

void TSpectrumPage::GrafMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X,
                                  int Y) {
  Edit(&SpectrumEditor::Move, buttons, shift, X, Y);
}

// Unlike Edit, this calls the editor even when the combination is EditModifier::None, so an edit
// under way still gets its release if the keys were let go first.
void TSpectrumPage::GrafMouseUp(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X,
                                int Y) {
  const std::optional<SpectrumKind> kind = Chosen();
  if (kind) {
    const QPointF v = ChartValue(X, Y);
    Editor.Release(Tools.Spectra, *kind, EditModifierOf(buttons, shift), v.x(), v.y());
  }
  // Every release shows the spectrum again: a preview not applied goes.
  SpectrumSelectClick();
}

std::optional<SpectrumKind> TSpectrumPage::Chosen() const {
  const int i = SpectrumSelect->ItemIndex();
  // The index is checked before the cast, so a negative index for "nothing chosen" never becomes
  // an enum value.
  if (i < 0 || i >= kSpectrumKinds) return std::nullopt;
  return SpectrumKind(i);
}

double TSpectrumPage::SpectrumPointFrequency(int point) const {
  return Chosen() ? SpectrumPointHz(DspDevice::NerdaRK14, point) : 0;
}

void TSpectrumPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  BuildChart();
}

// Runs once; later calls return at the first line. SpectrumSelectClick calls back into this
// method, so DataGrafu must be set and the chart handed to Graf before it is called, or the two
// would recurse or draw on the wrong chart.
void TSpectrumPage::BuildChart() {
  if (DataGrafu) return;
  QChart* chart = SpectrumLineChart(DataGrafu);
  const auto [lo, hi] = SpectrumAxisHz(Tools.Device);
  chart->axes(Qt::Horizontal).front()->setRange(lo, hi);
  Graf->setChart(chart);
  SpectrumSelectClick();
}

// Full redraw of the chosen kind: frequency axis, all points and value axis. With nothing chosen
// the series is emptied and the value axis stays as it was.
void TSpectrumPage::SpectrumSelectClick() {
  BuildChart();
  QChart* chart = Graf->chart();
  const auto [lo, hi] = SpectrumAxisHz(Tools.Device);
  const auto axes = chart->axes(Qt::Horizontal);
  if (!axes.isEmpty()) axes.front()->setRange(lo, hi);
  const std::optional<SpectrumKind> kind = Chosen();
  if (!kind) {
    DataGrafu->clear();
    return;
  }
  Editor.Redraw(Tools.Spectra, *kind);
  const ChartCurve& y = Editor.Shown;
  QList<QPointF> points;
  points.reserve(int(y.size()));
  // Both limits start at 0, so the zero line is inside the range even when all values lie on one
  // side of it.
  double top = 0, bottom = 0;
  for (int i = 0; i < int(y.size()); ++i) {
    points.append(QPointF(SpectrumPointHz(Tools.Device, i), y[size_t(i)]));
    top = std::max(top, y[size_t(i)]);
    bottom = std::min(bottom, y[size_t(i)]);
  }
  DataGrafu->replace(points);
  // The value axis follows the curve.
  const auto vertical = chart->axes(Qt::Vertical);
  if (!vertical.isEmpty()) {
    // Leaves 5 % of headroom: values from 0 to 200 give an axis of 0 to 210 before rounding. An
    // all-zero curve gives 0 to 1, since an axis needs a range that is not empty.
    vertical.front()->setRange(bottom, top > bottom ? top * 1.05 : bottom + 1);
    // Round ticks, as the values are read off the chart.
    if (auto* v = qobject_cast<QValueAxis*>(vertical.front())) v->applyNiceNumbers();
  }
}

void TSpectrumPage::Run(std::function<void()> command) {
  if (RunCommand)
    RunCommand(std::move(command));
  else
    command();
}

void TSpectrumPage::PrecistSpektrumButtonClick() {
  const std::optional<SpectrumKind> kind = Chosen();
  if (!kind) return;
  // The kind is captured by value, so the command keeps the kind chosen at the click. The chart is
  // redrawn only after a complete read.
  Run([this, kind] {
    if (Tools.Read(*kind)) SpectrumSelectClick();
  });
}

void TSpectrumPage::ZapsatSpektrumButtonClick() {
  const std::optional<SpectrumKind> kind = Chosen();
  if (!kind) return;
  Run([this, kind] { Tools.Write(*kind); });
}

void TSpectrumPage::VyrobniSpektrumButtonClick() {
  const std::optional<SpectrumKind> kind = Chosen();
  // The Nerda takes its factory command whatever is chosen.
  if (!kind && Tools.Device == DspDevice::LorvinFarel) return;
  // Only the Nerda can get here without a choice, and Factory ignores the kind for it, so the
  // substitute has no effect.
  Run([this, kind] { Tools.Factory(kind.value_or(SpectrumKind::Blizke)); });
}

// Opening and saving use files and not the link, so they call Tools directly instead of going
// through Run.
void TSpectrumPage::OtevritSpektrumButtonClick() {
  bool redraw = false;
  const std::optional<SpectrumKind> kind =
      Tools.Load(Chosen().value_or(SpectrumKind::Blizke), redraw);
  if (!kind) return;
  // The choice has to change before the redraw, because SpectrumSelectClick draws whatever is
  // chosen.
  ChooseQuietly(*kind);
  if (redraw) SpectrumSelectClick();
}

void TSpectrumPage::ChooseQuietly(SpectrumKind kind) {
  if (SpectrumSelect->ItemIndex() == int(kind)) return;
  const auto handler = std::move(SpectrumSelect->OnClick);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly before the
  // index changes.
  SpectrumSelect->OnClick = nullptr;
  SpectrumSelect->SetItemIndex(int(kind));
  SpectrumSelect->OnClick = handler;
}

void TSpectrumPage::UlozitSpektrumButtonClick() {
  if (const std::optional<SpectrumKind> kind = Chosen()) Tools.Save(*kind);
}

}  // namespace vemo
