/*
 * Polls one power supply through the configurator and turns its replies into label texts and lamp
 * states, which leave through the callbacks in the view. Prepare must succeed before Start,
 * because it checks the link and stores the device ID. A tick stops the timer, makes its exchange
 * and re-arms the timer only while the window is visible. After every fifth valid live reply the
 * statistics are fetched too, before the timer runs again.
 */
#include "devices/other/ZdrojStav.h"

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// Joins reply bytes 6 to 9 with the lowest byte first: hex 10 27 00 00 gives 10000.
uint32_t U32(const uint8_t* b) {
  return uint32_t(b[6]) | uint32_t(b[7]) << 8 | uint32_t(b[8]) << 16 | uint32_t(b[9]) << 24;
}

// The raw byte counts tenths, so 125 means 12.5 and the largest value is 25.5.
std::string Tenths(uint8_t v) {
  return FloatToStrFixed(v / 10.0, 1);
}

}  // namespace

std::string ZdrojDurationText(uint32_t s) {
  // Days are not wrapped, the smaller units are: 93784 s gives 1 day, 26 % 24 = 2 hours, 1563 % 60
  // = 3 minutes and 4 seconds.
  return std::to_string(s / 86400) + "d " + std::to_string((s / 3600) % 24) + "h " +
         std::to_string((s / 60) % 60) + "m " + std::to_string(s % 60) + "s";
}

std::string ZdrojStateText(uint8_t state) {
  std::string t;
  // The low four bits hold the state and bit 7 adds charging, so 0x81 reads as on, mains powered,
  // charging. Bits 4 to 6 are ignored.
  switch (state & 0x0F) {
    case 0:
      t = "Stav: Vypnuto";
      break;
    case 1:
      t = "Stav: Zapnuto, napájení za sítě";
      break;
    case 2:
      t = "Stav: Zapnuto, napájení z akumulátoru";
      break;
    default:
      t = "Stav: Chyba";
      break;
  }
  if (state & 0x80) t += ", nabíjení aku";
  return t;
}

std::string ZdrojOutputText(uint8_t output) {
  switch (output) {
    case 0:
      return "Výstup: Vypnut";
    case 1:
      return "Výstup: Zapínání";
    case 2:
      return "Výstup: Zapínání 2 (PP)";
    case 3:
      return "Výstup: Zapnut";
    case 4:
      return "Výstup: Zkrat";
    default:
      return "Výstup: Chyba";
  }
}

std::string ZdrojUnknownText(ZdrojStavLabel label) {
  switch (label) {
    case ZdrojStavLabel::Stav:
      return "Stav: Nezjišťěno";
    case ZdrojStavLabel::Vystup:
      return "Výstup: Nezjišťěno";
    case ZdrojStavLabel::Proud:
      return "Proud: Nezjišťěno";
    case ZdrojStavLabel::NapetiAku:
      return "Napětí akumulátoru: Nezjišťěno";
    case ZdrojStavLabel::CasNapajeni:
      return "Čas napájení: Nezjištěno";
    case ZdrojStavLabel::CasAku:
      return "Doba provozu z akumulátoru: Nezjištěno";
    case ZdrojStavLabel::PocetZapnuti:
      return "Počet zapnutí: Nezjištěno";
    case ZdrojStavLabel::PrepnutiNaAku:
      return "Počet přepnutí na akumulátor: Nezjištěno";
    case ZdrojStavLabel::ZivotnostAku:
      return "Odhadovaná kapacita akumulátoru: Nezjištěno";
    case ZdrojStavLabel::PocetNabijecichCyklu:
      return "Počet nabíjecích cyklů: Nezjištěno";
    case ZdrojStavLabel::PoslednichCyklu:
      return "Poslední nabíjecí cykly v minutě: Nezjištěno";
    case ZdrojStavLabel::PosledniZapnuti:
      return "Doba od posledního zapnutí: Nezjištěno";
  }
  // A new label needs its own case above; without one it ends up here.
  return "";
}

bool ZdrojStavPoller::Prepare(int32_t deviceId, const std::function<void(bool)>& enableOwner) {
  // The owner callback may be empty, so calls go through this check.
  auto enable = [&](bool on) {
    if (enableOwner) enableOwner(on);
  };
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!IsUsbConnected()) {
    Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
    return false;
  }
  // Each way out below enables the owner again, and the failure path does so before its message
  // box.
  enable(false);
  {
    LinkHold hold;
    PurgeUsb();
    bool ok = PingConfigurator() == stOk;
    // The address is set only after the ping was answered; a failure of either step gives the same
    // message.
    if (ok) {
      Clock().SleepMs(50);
      ok = SetConfiguratorAddress(255) == stOk;
    }
    if (!ok) {
      enable(true);
      Ui().MessageBox(MsgKind::Error, kConfiguratorSilentText, mbAbort);
      return false;
    }
  }
  enable(true);
  id_ = deviceId;
  // Counting restarts for each opening, so the statistics first come with the fifth valid live
  // reply.
  ticks_ = 0;
  LiveUnknown();
  return true;
}

void ZdrojStavPoller::Start() {
  // A second Start while the timer runs does nothing, which keeps it to one timer.
  if (timer_ == 0) timer_ = Clock().StartTimer(kIntervalMs, [this] { OnTimer(); });
}

void ZdrojStavPoller::Stop() {
  // Stop may be repeated: ticks, the window and the destructor all call it.
  if (timer_ == 0) return;
  Clock().StopTimer(timer_);
  timer_ = 0;
}

// A skipped tick leaves the timer running, so the next interval tries again.
void ZdrojStavPoller::OnTimer() {
  // Another exchange holds the link: this tick is skipped.
  if (LinkBusy()) return;
  Tick();
}

void ZdrojStavPoller::SetLed(ZdrojStavLed led, bool lit) {
  // The last yellow state is kept because blinking inverts it on the next tick.
  if (led == ZdrojStavLed::Yellow) yellow_ = lit;
  if (view_.setLed) view_.setLed(led, lit);
}

// Resets only the four live labels and the lamps; the statistics keep their last texts.
void ZdrojStavPoller::LiveUnknown() {
  for (ZdrojStavLabel l : {ZdrojStavLabel::Stav, ZdrojStavLabel::Vystup, ZdrojStavLabel::Proud,
                           ZdrojStavLabel::NapetiAku})
    view_.setLabel(l, ZdrojUnknownText(l));
  SetLed(ZdrojStavLed::Green, false);
  SetLed(ZdrojStavLed::Yellow, false);
  SetLed(ZdrojStavLed::Red, false);
}

void ZdrojStavPoller::Restart() {
  if (view_.visible && view_.visible()) Start();
}

void ZdrojStavPoller::Tick() {
  // With the timer off, no new tick can start during the exchange, the waits or a message box.
  // Each path that should go on polling must therefore reach Restart.
  Stop();
  if (!CheckHardwareKind(hkConfigurator)) return;
  LinkHold hold;
  TBuf buf{};
  // A failed read may come from the supply or the configurator, and the ping tells them apart. If
  // the configurator answers, polling goes on with unknown labels; if not, the window is closed.
  if (!ReadStatusItem(id_, 1, 1, 100, buf.data())) {
    LiveUnknown();
    Clock().SleepMs(50);
    PurgeUsb();
    if (PingConfigurator() != stOk) {
      Ui().MessageBox(MsgKind::Error, kConfiguratorSilentText, mbAbort);
      if (view_.close) view_.close();
      return;
    }
    Restart();
    return;
  }
  // A reply of another shape is dropped: labels, lamps and the tick count stay as they were.
  if (!((buf[5] == 1 || buf[5] == 4) && buf[6] == 4)) {
    Restart();
    return;
  }
  const uint8_t state = buf[7], output = buf[8];
  view_.setLabel(ZdrojStavLabel::Stav, ZdrojStateText(state));
  view_.setLabel(ZdrojStavLabel::Vystup, ZdrojOutputText(output));
  view_.setLabel(ZdrojStavLabel::Proud, "Proud: " + Tenths(buf[9]) + " A");
  view_.setLabel(ZdrojStavLabel::NapetiAku, "Napětí akumulátoru: " + Tenths(buf[10]) + " V");
  // On battery and not charging the yellow lamp blinks.
  SetLed(ZdrojStavLed::Yellow, state == 2 ? !yellow_ : (state & 0x80) != 0);
  // Output codes 0 and 3 keep red dark, all others light it, and red suppresses green. State 0x81
  // with output 3 lights green and yellow; with output 4 it lights yellow and red.
  const bool red = output != 0 && output != 3;
  SetLed(ZdrojStavLed::Red, red);
  SetLed(ZdrojStavLed::Green, (state & 0x0F) == 1 && !red);

  ++ticks_;
  // Valid replies one to four re-arm the timer here; the fifth leaves that to Statistics.
  if (ticks_ <= 4) {
    Restart();
    return;
  }
  ticks_ = 0;
  Statistics();
}

void ZdrojStavPoller::Statistics() {
  TBuf buf{};
  double capacity = 0;
  uint32_t cycles = 0;
  for (uint8_t item = 3; item <= 10; ++item) {
    // Item 3 maps to CasNapajeni and item 10 to PosledniZapnuti, so the enum order must follow the
    // item numbers.
    const auto label = ZdrojStavLabel(int(ZdrojStavLabel::CasNapajeni) + item - 3);
    if (!ReadStatusItem(id_, item, 1, item == 3 ? 50 : 70, buf.data())) {
      // The failing item and all later ones become unknown, while earlier ones keep the text just
      // read. A failure at item 6 resets PrepnutiNaAku and everything after it.
      Restart();
      for (int l = int(label); l <= int(ZdrojStavLabel::PosledniZapnuti); ++l)
        view_.setLabel(ZdrojStavLabel(l), ZdrojUnknownText(ZdrojStavLabel(l)));
      return;
    }
    const uint32_t v = U32(buf.data());
    switch (item) {
      case 3:
        view_.setLabel(label, "Čas napájení: " + ZdrojDurationText(v));
        break;
      case 4:
        view_.setLabel(label, "Doba provozu z akumulátoru: " + ZdrojDurationText(v));
        break;
      case 5:
        view_.setLabel(label, "Počet zapnutí: " + std::to_string(v));
        break;
      case 6:
        view_.setLabel(label, "Počet přepnutí na akumulátor: " + std::to_string(v));
        break;
      case 7:
        // This item carries a floating-point number, not an integer. It is kept for the warning at
        // item 9, and values below -0.9 are shown as a question mark.
        capacity = BytesToSingle(buf[6], buf[7], buf[8], buf[9]);
        view_.setLabel(
            label, "Odhadovaná kapacita akumulátoru: " +
                       (capacity < -0.9 ? std::string("?") : FloatToStrFixed(capacity, 3)) + " Ah");
        break;
      case 8:
        cycles = v;
        view_.setLabel(label, "Počet nabíjecích cyklů: " + std::to_string(v));
        break;
      case 9: {
        const uint8_t lastMinute = buf[6];
        view_.setLabel(label, "Poslední nabíjecí cykly v minutě: " + std::to_string(lastMinute));
        // Needs the results of items 7 and 8, so the order of the items matters. With 501 cycles
        // and a capacity of 0.3 the warning shows; with a capacity of -1 it stays hidden whatever
        // the counts.
        if (view_.showWarning)
          view_.showWarning((lastMinute > 1 || cycles > 500) && capacity < 0.5 && capacity > -0.9);
        break;
      }
      case 10:
        view_.setLabel(label, "Doba od posledního zapnutí: " + ZdrojDurationText(v));
        Restart();
        break;
    }
  }
}

}  // namespace vemo
