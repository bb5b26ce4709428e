/*
 * Runs the console window of a generic device: it builds controls from a layout, turns clicks into
 * description scripts and logs the frames the configurator reports. BuildPanel comes first and
 * replaces the old panel, then Prepare sets the device the scripts will address. A click goes
 * through ConsoleClick, which reloads the description, finds the matching element and runs its
 * script; a button's script may leave debug commands that switch the receive timer. While that
 * timer runs, ConsoleReceiveLoop polls the link and hands frames to WriteFrame. Hiding the window
 * stops the timer.
 */
#include "devices/other/AnyDeviceServisUnit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "buslink/Hardware.h"
#include "buslink/QtPlacement.h"
#include "controls/LogViewUnit.h"
#include "mainwindow/QtFormText.h"
#include "mainwindow/XmlAttr.h"

namespace vemo {

TAnyDeviceServisForm* AnyDeviceServisForm = nullptr;

namespace {

constexpr int kDebugIntervalMs = 300;
constexpr int kEmptyQueueSleepMs = 20;
// One tick's longest hold of the link: on a busy bus the frames left in the
// configurator's store wait for the next tick, and other commands get the
// link in between.
constexpr int64_t kConsoleTickMs = 500;

// The log's colour classes, in DissectClass order; all bold.
constexpr std::array<TColor, kDissectClassCount> kClassColors = {
    0x0000FF, 0xFF0000, 0x800080, 0x808080, 0x800000, 0x000000, 0x008000};

}  // namespace

TAnyDeviceServisForm::TAnyDeviceServisForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AnyDeviceServisForm");
  setWindowTitle("AnyDeviceServisForm");
  designedLeft_ = x();
}

// The timer's callback captures this, so it must be stopped before the object goes away.
TAnyDeviceServisForm::~TAnyDeviceServisForm() {
  SetDebugTimerEnabled(false);
}

// timerId_ doubles as the on/off state, with 0 meaning off. Asking for the present state does
// nothing, so a second start cannot leak a timer, and a panel without a log ignores a request to
// turn on.
void TAnyDeviceServisForm::SetDebugTimerEnabled(bool on) {
  if (on == DebugTimerEnabled()) return;
  if (on && hasTimer_) {
    timerId_ = Clock().StartTimer(kDebugIntervalMs, [this] { ConsoleReceiveLoop(); });
  } else if (!on) {
    Clock().StopTimer(timerId_);
    timerId_ = 0;
  }
}

// The timer is stopped and DebugWindow cleared before the old controls are deleted; otherwise a
// tick or a resize could reach a log that no longer exists. The resize below therefore runs with
// no log to adjust.
void TAnyDeviceServisForm::BuildPanel(const TServisLayout& layout) {
  SetDebugTimerEnabled(false);
  hasTimer_ = false;
  DebugWindow = nullptr;
  anchorRight_ = anchorBottom_ = -1;
  // Only direct children are listed: deleting one also deletes its own children, so a recursive
  // list would hold pointers already freed.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  resize(layout.W, layout.H);
  for (const TServisControl& c : layout.Controls) {
    switch (c.Kind) {
      case ServisControlKind::Button:
      case ServisControlKind::HexCommand: {
        auto* b = new QPushButton(Q(c.Text), this);
        b->setGeometry(c.X, c.Y, c.W, c.H);
        // The Tag pairs a hex command's button with its edit field, which gets the same HexIndex
        // below; ConsoleClick finds the field by it.
        b->setProperty("Tag", c.Kind == ServisControlKind::HexCommand ? c.HexIndex : 0);
        connect(b, &QPushButton::clicked, this, [this, b] { ConsoleClick(b); });
        if (c.Kind == ServisControlKind::HexCommand) {
          auto* e = new QLineEdit(Q(c.Value), this);
          const int h = e->sizeHint().height();
          // The field stands 20 pixels right of the button and is centred on its height: a button
          // 31 high and a field 21 high give an offset of 5.
          e->setGeometry(c.X + c.W + 20, c.Y + (c.H - h) / 2, c.W, h);
          e->setProperty("Tag", c.HexIndex);
          e->setToolTip("hex");
        }
        break;
      }
      case ServisControlKind::MBit: {
        auto* m = new TBitCheckBox(Q(c.Text), this);
        m->move(c.X, c.Y);
        m->adjustSize();
        m->setProperty("Tag", 0);
        m->Group = c.Group;
        m->Bit = c.Bit;
        break;
      }
      case ServisControlKind::Bit: {
        auto* l = new TBitLabel(this);
        l->SetCaption(c.Text);
        l->SetLit(false);
        l->SetOffColor(TColor(c.Color));
        l->SetOnColor(TColor(LampOnColor(c.Color)));
        l->setGeometry(c.X, c.Y, c.W, 20);
        l->setProperty("Tag", 0);
        l->Group = c.Group;
        l->Bit = c.Bit;
        l->OnClick = [this, l] { ConsoleClick(l); };
        break;
      }
      case ServisControlKind::DebugWindow: {
        auto* log = new TLogView(this);
        log->setObjectName("DebugWindow");
        log->setGeometry(c.X, c.Y, c.W, c.H);
        log->Clear();
        if (c.FontSize > 0) log->SetFontFamilies({"Courier New"}, c.FontSize);
        // With an 'r' anchor the gap to the right edge is kept: a layout 600 wide with the log at
        // 10 and 500 wide gives 90. Without the letter the value stays -1 and the width is left
        // alone.
        if (c.Anchors.find('r') != std::string::npos)
          anchorRight_ = std::max(0, layout.W - c.X - c.W);
        if (c.Anchors.find('b') != std::string::npos)
          anchorBottom_ = std::max(0, layout.H - c.Y - c.H);
        // A new log knows none of the colour classes, so they are added again for each panel and
        // their handles kept by class index for ClassKind.
        for (int k = 0; k < kDissectClassCount; ++k)
          kinds_[size_t(k)] = log->AddKind(DissectClassName(DissectClass(k)),
                                           kClassColors[size_t(k)], clDefault, fsBold);
        DebugWindow = log;
        hasTimer_ = true;
        break;
      }
    }
  }
  // Children added to a window that is already visible stay hidden until shown explicitly.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
}

void TAnyDeviceServisForm::Prepare(const std::string& caption, int32_t type, int32_t id) {
  setWindowTitle(Q("Servis-" + caption));
  DeviceType = type;
  DeviceID = id;
  if (DebugWindow) DebugWindow->Clear();
}

// Recomputes the log's size from the stored gaps. With a right gap of 90 and the log at x 10, a
// window 700 wide makes the log 600 wide; a window too small gives 0, not a negative size.
void TAnyDeviceServisForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (!DebugWindow) return;
  QRect g = DebugWindow->geometry();
  if (anchorRight_ >= 0) g.setWidth(std::max(0, width() - anchorRight_ - g.x()));
  if (anchorBottom_ >= 0) g.setHeight(std::max(0, height() - anchorBottom_ - g.y()));
  DebugWindow->setGeometry(g);
}

void TAnyDeviceServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PlaceForm(*this, designedLeft_);
}

void TAnyDeviceServisForm::hideEvent(QHideEvent* e) {
  FormClose();
  QDialog::hideEvent(e);
}

void TAnyDeviceServisForm::FormClose() {
  // The configurator stays in the mode it is in.
  SetDebugTimerEnabled(false);
}

std::vector<TBitLabel*> TAnyDeviceServisForm::Lamps() const {
  std::vector<TBitLabel*> out;
  for (TLEDLabel* l : findChildren<TLEDLabel*>())
    if (auto* b = dynamic_cast<TBitLabel*>(l)) out.push_back(b);
  return out;
}

std::vector<TBitCheckBox*> TAnyDeviceServisForm::CheckBoxes() const {
  std::vector<TBitCheckBox*> out;
  for (QCheckBox* c : findChildren<QCheckBox*>())
    if (auto* b = dynamic_cast<TBitCheckBox*>(c)) out.push_back(b);
  return out;
}

std::string TAnyDeviceServisForm::GroupText(const std::string& group, bool lamps) const {
  std::vector<GroupMember> members;
  if (lamps) {
    for (const TBitLabel* l : Lamps())
      if (l->Group == group) members.push_back({l->Bit, l->Lit()});
  } else {
    for (const TBitCheckBox* c : CheckBoxes())
      if (c->Group == group) members.push_back({c->Bit, c->isChecked()});
  }
  return GroupValueText(members, lamps);
}

// The description is loaded anew on each click and its SERVIS children are searched: a button
// matches by its caption, a lamp by its group. The search does not stop at the first match, so
// elements sharing a caption run one after another and result keeps the last one's answer.
void TAnyDeviceServisForm::ConsoleClick(QObject* sender) {
  auto* lamp = dynamic_cast<TBitLabel*>(sender);
  auto* button = qobject_cast<QPushButton*>(sender);
  // The lamp flips before the scripts run, so GroupText below already includes its new state.
  if (lamp) lamp->SetLit(!lamp->Lit());
  DeviceDescription d;
  if (LoadDeviceDescription(DeviceType, d) != DeviceDescription::Ok) {
    if (d.State == DeviceDescription::Invalid) Ui().MessageBox(MsgKind::Error, d.Error, mbOK);
    return;
  }
  AnyDeviceState& state = AnyDevices();
  const std::string caption = button ? button->text().toStdString() : std::string();
  std::string result;
  bool ran = false;
  for (const pugi::xml_node& el : d.Child("SERVIS").children()) {
    if (el.type() != pugi::node_element) continue;
    const std::string name = el.name();
    const pugi::xml_attribute text = el.attribute("text");
    if (text && button && caption == text.value()) {
      // Emptied before the script runs, so that ApplyDebugCommands sees only what this script
      // asked for.
      state.DebugCommands.clear();
      if (name == "Button") {
        result = state.RunDescriptionScript(ReadScript(el), DeviceID, DeviceID,
                                            GroupText(caption, false), state.AuthPassword, nullptr);
        ran = true;
      } else if (name == "HexCommand") {
        const QVariant tag = button->property("Tag");
        QLineEdit* edit = nullptr;
        for (QLineEdit* e : findChildren<QLineEdit*>())
          if (e->property("Tag") == tag) {
            edit = e;
            break;
          }
        std::string parameter;
        const int32_t length = GetXmlIntAttr(el, "length", 1, 1, 128);
        if (HexCommandParameter(edit ? edit->text().toStdString() : std::string(), length,
                                parameter)) {
          result = state.RunDescriptionScript(ReadScript(el), DeviceID, DeviceID, parameter,
                                              state.AuthPassword, nullptr);
          ran = true;
        } else {
          Ui().MessageBox(MsgKind::Error, "Vyžadována HEX data:" + caption, mbAbort);
        }
      }
      ApplyDebugCommands(state.DebugCommands);
    }
    const pugi::xml_attribute group = el.attribute("group");
    if (group && lamp && name == "Commands" && lamp->Group == group.value()) {
      result =
          state.RunDescriptionScript(ReadScript(el), DeviceID, DeviceID,
                                     GroupText(lamp->Group, true), state.AuthPassword, nullptr);
      ran = true;
    }
  }
  if (ran && result == kScriptExit) close();
}

// Start, stop and toggle are applied in this order, so a toggle acts on the state the first two
// left. These three need a configurator; clearing the log and setting the filter do not.
void TAnyDeviceServisForm::ApplyDebugCommands(const std::string& commands) {
  const DebugActions a = ParseDebugCommands(commands, DeviceID);
  const bool configurator = Hw().HardwareKind == hkConfigurator;
  if (a.Start && configurator) {
    SetDebugTimerEnabled(true);
    SetConfiguratorMode(165, true);
  }
  if (a.Stop && configurator) {
    SetDebugTimerEnabled(false);
    SetConfiguratorMode(0, true);
  }
  // Without a log the timer cannot turn on, hence the hasTimer_ test. The mode is chosen from the
  // timer's state after the switch, which keeps the two in step.
  if (a.Toggle && configurator && hasTimer_) {
    SetDebugTimerEnabled(!DebugTimerEnabled());
    SetConfiguratorMode(DebugTimerEnabled() ? 165 : 0, true);
  }
  if (a.Clear && DebugWindow) DebugWindow->Clear();
  if (a.Filter) SourceFilter = a.SourceFilter;
}

void TAnyDeviceServisForm::WriteFrame(const uint8_t* frame, size_t size) {
  if (!DebugWindow) return;
  const std::vector<DissectPiece> pieces = LogPieces(DissectFrame(frame, size));
  if (pieces.empty()) return;
  DebugWindow->BeginUpdate();
  for (const DissectPiece& p : pieces) DebugWindow->Append(p.text, ClassKind(p.cls));
  DebugWindow->NewLine();
  DebugWindow->EndUpdate();
}

void TAnyDeviceServisForm::ConsoleReceiveLoop() {
  // A tick while another exchange holds the link waits for the next one.
  if (LinkBusy()) return;
  static const uint8_t kAck[2] = {3, 2}, kNext[2] = {2, 2};
  TBuf buf{};
  // The configurator announces every frame it stores and sends the polled
  // one again on a second poll before the ack: an announcement that comes
  // while a poll is unanswered asks for nothing, or the frame would be
  // logged twice.
  bool polled = false;
  const int64_t start = Clock().NowMs();
  do {
    int32_t reply = 0;
    {
      // The hold ends with this block, before ProcessMessages, so a command started by a window
      // event does not find the link still held by this loop.
      LinkHold hold;
      reply = PrectiPrikaz(buf.data());
      // Nothing came: the second read, 20 ms later, gives a late reply another chance. A cut frame
      // that was polled again counts as an unanswered poll.
      if (reply == -1) {
        // A frame dropped cut short comes again on a poll of its own.
        if (RepollCutFrame(kNext[0])) polled = true;
        Clock().SleepMs(kEmptyQueueSleepMs);
        reply = PrectiPrikaz(buf.data());
        if (reply == -1 && RepollCutFrame(kNext[0])) polled = true;
      }
      // Reply 5 leaves a frame in buf. It is acknowledged and the next one is asked for even when
      // the source filter (byte 2) keeps it out of the log; otherwise filtered frames would hold
      // up the queue.
      if (reply == 5) {
        SendConfiguratorFrame(kAck);
        if (DebugWindow && (SourceFilter == 0 || buf[2] == SourceFilter))
          WriteFrame(buf.data(), buf[3]);
        SendConfiguratorFrame(kNext);
        polled = true;
      } else if (reply == 4 && !polled) {
        SendConfiguratorFrame(kNext);
        polled = true;
      } else if (reply == 6) {
        polled = false;
      }
    }
    Ui().ProcessMessages();
    // Replies 0 and 6, and a -1 that outlasted the second read, end the tick. Otherwise it goes on
    // until the time is up or the window was hidden by an event just processed.
    if (reply == 0 || reply == 6 || reply == -1) break;
  } while (isVisible() && Clock().NowMs() - start < kConsoleTickMs);
}

}  // namespace vemo
