// The service console of generic devices: a window without controls of its
// own. The generic form builds its buttons, hex commands, bit lamps, bit
// check boxes and log from the description's SERVIS element; a click runs the
// element's script, and while debugging is on the console shows every frame
// the configurator reports, dissected and coloured.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Ports.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewModel.h"
#include "devices/other/AnyDevice.h"
#include "devices/other/AnyDeviceServis.h"

namespace vemo {

class TLogView;

// A lamp standing for bit `Bit` of its group's value. Like the check box it
// adds data only, no virtual of its own (found by dynamic_cast).
class TBitLabel : public TLEDLabel {
 public:
  using TLEDLabel::TLEDLabel;
  std::string Group;
  int32_t Bit = 0;
};

// A check box contributing bit `Bit` to the button captioned `Group`.
class TBitCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  std::string Group;
  int32_t Bit = 0;
};

class TAnyDeviceServisForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAnyDeviceServisForm(QWidget* parent = nullptr);
  ~TAnyDeviceServisForm() override;

  int32_t DeviceType = 0;
  int32_t DeviceID = 0;
  // 0: frames from every source; otherwise only from this ID. Kept from one
  // opening to the next.
  int32_t SourceFilter = 0;
  // The log; null when the description has no DebugWindow.
  TLogView* DebugWindow = nullptr;

  // Destroys the previous panel and builds the one the layout describes.
  void BuildPanel(const TServisLayout& layout);
  // What the Servis button does before showing the console modally.
  void Prepare(const std::string& caption, int32_t type, int32_t id);

  // The receive timer (300 ms through the timer port), created with the log.
  bool HasDebugTimer() const { return hasTimer_; }
  bool DebugTimerEnabled() const { return timerId_ != 0; }
  void SetDebugTimerEnabled(bool on);

  // One dissected frame as one log line.
  void WriteFrame(const uint8_t* frame, size_t size);
  LogKind ClassKind(DissectClass cls) const { return kinds_[size_t(cls)]; }
  // The panel's bit lamps and bit check boxes, in creation order.
  std::vector<TBitLabel*> Lamps() const;
  std::vector<TBitCheckBox*> CheckBoxes() const;

 public slots:
  // Sender: the clicked push button or lamp.
  void ConsoleClick(QObject* sender);
  // One DebugTimer tick.
  void ConsoleReceiveLoop();
  void FormClose();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::string GroupText(const std::string& group, bool lamps) const;
  void ApplyDebugCommands(const std::string& commands);

  int designedLeft_ = 0;
  bool hasTimer_ = false;
  TimerId timerId_ = 0;
  std::array<LogKind, kDissectClassCount> kinds_{};
  // The log's distances to the right and bottom edges it keeps (-1: none).
  int anchorRight_ = -1, anchorBottom_ = -1;
};

extern TAnyDeviceServisForm* AnyDeviceServisForm;

}  // namespace vemo
