// The panel clock of the memory-card door panels' forms: the clock label on
// the "Záznamy" page with its one-second timer, "Nastavit čas", and the time
// fields of the export page.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "buslink/Ports.h"
#include "devices/common/PanelClock.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QWidget;

namespace vemo {

class FormPage;
class TRangeEdit;

class PanelClockDisplay : public QObject {
 public:
  // `label` shows the clock while the page captioned "Záznamy" of `pages` is
  // shown; `selectedId` is the selected entry's ID, -1 without one. With
  // `tickOnClick` a click on the label reads the clock at once.
  PanelClockDisplay(QWidget& form, QTabWidget* pages, QLabel* label,
                    std::function<int32_t()> selectedId, bool tickOnClick);
  ~PanelClockDisplay() override;

  bool On() const { return timer_ != 0; }
  void Start();
  // The timer off and the label back to "Čas v Gensa nezjišťován".
  void Off();
  // One tick: off when the form is hidden, the link closed or another page
  // shown; else the selected panel's time (a busy link skips the tick).
  void Tick();
  // The label clicked: the timer on (after one tick when it was off and the
  // form asked for that).
  void Click();
  // "Nastavit čas" to the selected panel; `after` runs after the request.
  // The timer is on again afterwards unless the link or the configurator
  // failed.
  void SetTime(const std::function<void(int32_t id)>& after = {});

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget& form_;
  QTabWidget* pages_;
  QLabel* label_;
  std::function<int32_t()> selectedId_;
  TimerId timer_ = 0;
  bool tickOnClick_;
};

// The export page's time: "Nastavit čas", the date, hour and minute, and the
// minutes added to the PC's time.
struct PanelExportTime {
  QCheckBox* SetTimeCB = nullptr;
  QDateEdit* DateEdit1 = nullptr;
  TRangeEdit* HodinEdit = nullptr;
  TRangeEdit* MinutEdit = nullptr;
  TRangeEdit* AddMinEdit = nullptr;

  // The rows on `page`; the minutes field (0-60, 3) captioned `addCaption`.
  void Build(FormPage& page, const char* addCaption);
  // The fields from the PC's time now, or now plus the added minutes.
  void ShowNow();
  void AddMinEditChange();
  // What the fields hold (second 0).
  PanelDateTime Chosen() const;

 private:
  void Show(const PanelDateTime& t);
};

}  // namespace vemo
