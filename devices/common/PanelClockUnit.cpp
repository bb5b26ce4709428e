/*
 * Keeps a panel's clock label up to date and handles the date and time fields of the export page.
 * A click on the label starts a one-second timer; each tick asks the selected panel for its time
 * and shows the answer or a failure text. The timer stops itself once the form is hidden, the link
 * is gone or another tab is in front. `timer_` is the shared state, 0 meaning stopped, so Start
 * and Off may be called repeatedly.
 */
#include "devices/common/PanelClockUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <algorithm>

#include "buslink/Hardware.h"
#include "controls/EditsUnit.h"
#include "devices/common/FormPageUnit.h"

namespace vemo {

namespace {
// Tick compares this with the current tab's visible text, so a renamed tab would switch the clock
// off at the next tick.
constexpr const char* kZaznamyCaption = "Záznamy";
constexpr int kTickMs = 1000;
}  // namespace

PanelClockDisplay::PanelClockDisplay(QWidget& form, QTabWidget* pages, QLabel* label,
                                     std::function<int32_t()> selectedId, bool tickOnClick)
    : QObject(&form),
      form_(form),
      pages_(pages),
      label_(label),
      selectedId_(std::move(selectedId)),
      tickOnClick_(tickOnClick) {
  label_->setText(QString::fromUtf8(kPanelClockOffText));
  label_->setCursor(Qt::PointingHandCursor);
  label_->installEventFilter(this);
  form_.installEventFilter(this);
}

// The timer's callback holds `this`, so it must not outlive the object.
PanelClockDisplay::~PanelClockDisplay() {
  if (timer_ != 0) Clock().StopTimer(timer_);
}

void PanelClockDisplay::Start() {
  if (timer_ == 0) timer_ = Clock().StartTimer(kTickMs, [this] { Tick(); });
}

void PanelClockDisplay::Off() {
  if (timer_ != 0) Clock().StopTimer(timer_);
  timer_ = 0;
  label_->setText(QString::fromUtf8(kPanelClockOffText));
}

void PanelClockDisplay::Tick() {
  if (!form_.isVisible() || !IsUsbConnected() ||
      pages_->tabText(pages_->currentIndex()) != QString::fromUtf8(kZaznamyCaption)) {
    Off();
    return;
  }
  // A read, a write or Nastavit čas holds the link: skip this tick.
  if (LinkBusy()) return;
  const int32_t id = selectedId_();
  // With no entry selected the label keeps its last text and the timer runs on, so queries resume
  // once one is selected.
  if (id < 0) return;
  std::string text;
  label_->setText(QString::fromStdString(QueryPanelClock(id, text) ? text : kPanelClockFailText));
}

void PanelClockDisplay::Click() {
  // An immediate first query spares the user a second of waiting for the timer.
  if (tickOnClick_ && !On()) Tick();
  Start();
}

// The timer is stopped first so that no tick queries the panel during the exchange. On failure
// SetPanelClock has already enabled the form again and the clock stays off; on success the form is
// still disabled and is enabled here.
void PanelClockDisplay::SetTime(const std::function<void(int32_t)>& after) {
  Off();
  if (!SetPanelClock(
          selectedId_(), [this](bool on) { form_.setEnabled(on); }, after))
    return;
  Start();
  form_.setEnabled(true);
}

bool PanelClockDisplay::eventFilter(QObject* o, QEvent* e) {
  if (o == label_ && e->type() == QEvent::MouseButtonRelease) Click();
  // The next tick would find the form hidden; stop now.
  if (o == &form_ && e->type() == QEvent::Hide && On()) Off();
  // Events are only observed, so the label and the form still receive them.
  return QObject::eventFilter(o, e);
}

void PanelExportTime::Build(FormPage& page, const char* addCaption) {
  SetTimeCB = page.Check("Nastavit čas", "SetTimeCB");
  DateEdit1 = page.Add("Datum", "DateEdit1", new QDateEdit(page.Widget()));
  DateEdit1->setDisplayFormat("d.M.yyyy");
  const auto range = [&](TRangeEdit*& e, const char* caption, const char* name, int32_t max) {
    e = page.Add(caption, name, new TRangeEdit(page.Widget()));
    e->SetMinRange(0);
    e->SetMaxRange(max);
  };
  range(HodinEdit, "Hodin", "HodinEdit", 23);
  range(MinutEdit, "Minut", "MinutEdit", 59);
  range(AddMinEdit, addCaption, "AddMinEdit", 60);
  AddMinEdit->SetValue(3);
}

void PanelExportTime::Show(const PanelDateTime& t) {
  DateEdit1->setDate(QDate(t.year, t.month, t.day));
  HodinEdit->SetValue(t.hour);
  MinutEdit->SetValue(t.minute);
}

void PanelExportTime::ShowNow() {
  Show(PanelPcClock()());
}

void PanelExportTime::AddMinEditChange() {
  // The minutes field is built last; its first value comes before the others exist.
  if (!MinutEdit) return;
  // Counts from the PC's time now, not from the fields shown: changing 3 to 10 gives now plus 10,
  // not plus 13. This overwrites a date or time typed by hand.
  Show(AddMinutes(PanelPcClock()(), std::clamp(AddMinEdit->Value(), 0, 60)));
}

// Seconds are always 0, as the page has no field for them.
PanelDateTime PanelExportTime::Chosen() const {
  const QDate d = DateEdit1->date();
  return {d.year(),
          d.month(),
          d.day(),
          std::clamp(HodinEdit->Value(), 0, 23),
          std::clamp(MinutEdit->Value(), 0, 59),
          0};
}

}  // namespace vemo
