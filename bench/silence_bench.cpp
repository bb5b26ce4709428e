// Every long operation with its device falling silent halfway: each runs
// once on a clean simulated bus, then again on a fresh one where the device
// stops answering at the middle one of the frames the clean run sent it (as
// the fault matrix strikes its no-answer fault). Virtual time says how long
// the operation takes to end from the silence, against the longest its own
// timeouts and retries allow. An operation that by design waits until the
// user stops it gets Stop (its progress window hidden, or its own stop
// button) a fixed time after the silence, and is measured from the Stop
// against one turn of its poll. Prints one line per operation; exits 1 when
// one hung, ran over its bound, showed more messages than its row allows, or
// ended before its silence.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "buslink/AudioLibrary.h"
#include "buslink/Firmware.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/access/ReaderServis.h"
#include "devices/kxpanel/GensaLorvinKXServis.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/panels/GensaBix.h"
#include "devices/panels/GensaBixServis.h"
#include "devices/panels/GensaBixTest.h"
#include "devices/panels/GensaLorvin.h"
#include "devices/panels/GensaLorvinServis.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/GensaServis.h"
#include "devices/panels/NastaveniJmenovky.h"
#include "devices/phones/BastraLorvinServis.h"
#include "devices/phones/BastraLorvinServisUnit.h"
#include "devices/phones/CorselLorvinServisUnit.h"
#include "devices/phones/Crosstalk.h"
#include "devices/phones/DspService.h"
#include "devices/phones/LorvinFarel.h"
#include "devices/phones/LorvinFarelServis.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/NerdaRK14Servis.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/SpektrumTransfer.h"
#include "devices/phones/TelefonBixVovuServis.h"
#include "devices/phones/TelefonBixVovuServisUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/FirmwareUpdate.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "sim/SimBus.h"
#include "sim/devices/Bootloader.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/DoorPanel.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/GensaLorvin.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/MemoryCard.h"
#include "sim/devices/MemoryDevice.h"
#include "sim/devices/ModuleDevice.h"
#include "sim/devices/NameplateServer.h"
#include "sim/devices/NerdaRK14.h"
#include "sim/devices/RfidKXReader.h"
#include "sim/devices/Telefon.h"
#include "sim/devices/TelefonBix.h"
#include "tools/EEPROM.h"
#include "tools/ServisControl.h"
#include "tools/VysledkyAkustiky.h"
#include "tools/ZmeritLinku.h"

namespace vemo::bench {
namespace {

// How long after the silence Stop is pressed, for the waits that run until
// the user stops them.
constexpr int64_t kStopAfterMs = 5'000;

// A bound and how it was reckoned from the program's waits.
struct Bound {
  // Zero doubles as "no bound": Measure presses Stop only for an operation whose stop bound is
  // above zero, and Main marks a result with a zero bound as failed.
  int64_t ms = 0;
  std::string formula;
};

// Answers like the fake until the device falls silent; then like a user
// who gives up: No, Cancel or Abort where the box offers one.
class BenchUi : public testing::FakeUi {
 public:
  // Set by Measure's fault handler at the moment the device falls silent, so boxes before that
  // still get the scripted answers.
  bool givingUp = false;
  // After the silence the first of No, Cancel and Abort that the box offers goes to the front of
  // the answer queue, ahead of anything scripted. A box with Yes, No and Cancel is thus answered
  // No. One that offers none of the three leaves the queue as it was.
  MsgButton MessageBoxTitled(MsgKind kind, const std::string& title, const std::string& text,
                             unsigned buttons) override {
    if (givingUp)
      for (MsgButton b : {mbNo, mbCancel, mbAbort})
        if (buttons & b) {
          answers.push_front(b);
          break;
        }
    return FakeUi::MessageBoxTitled(kind, title, text, buttons);
  }
};

// One run of one operation: the link on the simulated configurator, on the
// virtual clock, with scripted ports.
struct Run {
  // The clock comes before the bus because the bus is built on a reference to it. C++ destroys
  // members in reverse order, so the clock also outlives the bus.
  sim::VirtualClock clock;
  sim::SimBus bus{clock};
  BenchUi ui;
  testing::FakeProgress progress;
  // The link that AttachSimLink returns, kept for the life of the run.
  std::unique_ptr<UsbDriver> driver;
  // Set by an operation whose Stop is not the progress window's, and by one
  // whose window tells a failure without a box.
  std::function<void()> stop;
  // Read only after the operation has ended, and only when there was no hang, no error box and no
  // Stop. What it captures must therefore outlive the operation itself.
  std::function<std::string()> status;
  // Undoes what prepare set in the program's globals. The destructor calls it before it takes down
  // the main window and the ports.
  std::function<void()> cleanup;

  std::unique_ptr<TMainForm> main;

  // The ports get the addresses of this run's own members, and the default Stop captures this, so
  // a Run has to stay where it was built. An operation stopped in another way replaces stop in its
  // prepare.
  Run() {
    driver = AttachSimLink(bus, {&ui, &progress, &clock});
    stop = [this] { progress.Hide(); };
  }
  // Ports, hardware state, the device list and the main window pointer are global, so everything a
  // run set has to be undone before the next one attaches. Two runs must not be alive at once.
  ~Run() {
    // The forms these hold go while the ports are there.
    stop = nullptr;
    // With stop and status emptied, the windows and models they share lose these owners. Measure's
    // own copy of the operation is declared after the Run and so is already gone by now.
    status = nullptr;
    if (cleanup) cleanup();
    if (main) {
      // The global pointer is cleared first, so nothing that runs during the window's destruction
      // finds a half-destroyed main window through it. The lists and registry are reset only after
      // the window is gone.
      MainForm = nullptr;
      main.reset();
      ResetDeviceList();
      ResetDeviceRegistry();
      AudioSearch() = {};
      ResetMainState();
    }
    // These come last because the ports point at ui, progress and clock, which die with this
    // object straight after the destructor body.
    CloseUsb();
    ResetHardware();
    SetPorts({});
  }
  // The main window with an empty device list, as the service windows
  // expect it behind them.
  void OpenMainWindow() {
    // The globals are put back to their starting state before the window is built, so it does not
    // begin with an earlier operation's devices or types.
    ResetMainState();
    ResetDeviceRegistry();
    ResetDeviceList();
    // Library names that do not exist keep the window from loading an audio library the machine
    // may have, so the bench runs the same everywhere. The destructor puts the default search
    // back.
    AudioSearch() = {"/nonexistent/lib/libportaudio.so.2", "libportaudio-missing.so.2"};
    main = std::make_unique<TMainForm>();
    MainForm = main.get();
    main->FirstActivation = false;
    // The type list starts with the unknown type 0 alone. A caller that needs a real type, as
    // CardPage does, has to add it after this call, since the assignment replaces the whole list.
    Hw().DevTypes = {{0, "Neznámé", "?"}};
    ui.messages.clear();
  }
  // Moves to the next whole millisecond and always forward: 5 300 µs goes to 6 000, and so does 5
  // 000 µs to 6 000. Both runs of an operation start on such an edge, so an offset measured in the
  // clean run meets the same phase of the second run.
  void AlignToMs() { clock.AdvanceTo((clock.NowUs() / 1000 + 1) * 1000); }
  template <class D>
  D& Add(std::unique_ptr<D> d) {
    // The bus takes ownership and returns the base type. The cast gives the caller its own device
    // type back, to set readings or a password, and the reference is good as long as the bus is.
    return static_cast<D&>(bus.Add(std::move(d)));
  }
};

// One row of the bench. The rows below are filled by position, so a new field belongs at the end
// with a default, and a row that needs a late field has to spell out all those before it. Measure
// calls prepare twice, once for each run, so it must build everything afresh and keep nothing
// between calls.
struct Operation {
  std::string group, name;
  int id;  // the device that falls silent
  // Puts the devices on the bus and the forms in place; returns the
  // operation, which runs to its end.
  std::function<std::function<void()>(Run&)> prepare;
  Bound bound;      // from the silence to the end, when it ends by itself
  Bound stopBound;  // from Stop to the end; none: it never waits for the user
  // The service sub-codes whose frames place the strike (the middle one of
  // them): a measurement's polls, to fall silent inside its wait; empty:
  // every frame to the device.
  std::vector<uint8_t> strikeSubs = {};
  // The device whose frames place the strike, when not the one that falls
  // silent (a far measurement's remote is silent from the start).
  int frameId = 0;
  // The boxes its steps show when their requests go unanswered, where the
  // operation's own texts give one per step (else at most one).
  size_t boxes = 1;
  // How the device falls silent, where it is no bus device (the
  // configurator's own ports), and which of the PC's writes place the strike.
  std::function<void(sim::SimBus&)> silence = nullptr;
  // When set, it decides alone which of the PC's writes count; the device ID and strikeSubs are
  // then not looked at.
  std::function<bool(const sim::Bytes&)> strikeWrite = nullptr;
};

// One send's wire time, unanswered: a request of up to 24 bytes and the
// configurator's replies, at the simulated bus's rates.
int64_t SendMs() {
  // Reckoned on a throwaway bus, so a change of the simulated rates moves the bounds with it. The
  // microseconds are rounded up: 3 201 µs would count as 4 ms, so the bound never comes out short
  // by a fraction.
  sim::VirtualClock c;
  sim::SimBus b{c};
  return (ExchangeMinimumUs(b, 24, 40) + 999) / 1000;
}

// A bound of waits in ms and a count of sends.
Bound Waits(int64_t waitMs, int sends, std::string formula) {
  // Each send adds the full time of SendMs on top of the waits, so retries have to be counted in
  // sends as well as in waitMs. The formula is text for the table and is not checked against the
  // numbers: a changed wait constant needs its text changed by hand.
  return {waitMs + sends * SendMs(),
          formula + " + " + std::to_string(sends) + " × " + std::to_string(SendMs()) + " ms wire"};
}

// The same operation with the silence placed among its measurement polls.
Operation InItsWait(Operation op, std::vector<uint8_t> pollSubs) {
  // The operation comes in by value, so the caller's row stays as it was and the copy keeps both
  // bounds. Only the name and the frames that place the strike differ.
  op.name += " [silent in its wait]";
  op.strikeSubs = std::move(pollSubs);
  return op;
}

// What Main prints for one operation. An operation that ended before its silence keeps the default
// zero bound, and Main counts that as a failure.
struct Result {
  std::string name;
  Bound bound;
  int64_t tookMs = 0;
  // When stopped is set, both the bound and tookMs count from the Stop, otherwise from the
  // silence.
  bool stopped = false, hung = false;
  size_t messages = 0;   // error and warning boxes after the silence
  size_t questions = 0;  // questions and instructions of the operation's steps
  size_t boxes = 1;      // the boxes it may show
  std::string how;
  double ratio = 0;
};

// When the fault strikes, from the start: at the middle frame the clean run
// carried to the device.
int64_t StrikeOffset(const std::vector<sim::TraceEntry>& trace, int id,
                     const std::vector<uint8_t>& subs,
                     const std::function<bool(const sim::Bytes&)>& strikeWrite, int64_t t0,
                     int64_t clean) {
  // Collects the send times, relative to t0, of the frames that may place the strike and returns
  // the middle one. A trace entry carries the bus frame from its fifth byte on, so bus byte 1, the
  // address, is at index 5, the command at 9 and the sub-code at 10.
  std::vector<int64_t> times;
  for (const auto& e : trace) {
    // Replies are no use for placing the strike, and anything sent before t0 belongs to the
    // preparation.
    if (!e.fromPc || e.us < t0) continue;
    if (strikeWrite) {
      if (strikeWrite(e.bytes)) times.push_back(e.us - t0);
      continue;
    }
    // The length test comes first because the sub-code is read at index 10, which needs at least
    // eleven bytes.
    if (e.bytes.size() <= 10 || e.bytes[0] != 1 || e.bytes[5] != id) continue;
    // Bus byte 5 the command, 6 the service sub-code.
    if (!subs.empty() &&
        (e.bytes[9] != ccService || std::find(subs.begin(), subs.end(), e.bytes[10]) == subs.end()))
      continue;
    times.push_back(e.us - t0);
  }
  // One frame or none has no useful middle: a lone first frame would put the silence at the very
  // start. Half of the clean run's time is used instead, but at least 1 ms, so a clean run of 600
  // µs is struck at 1 000 µs.
  if (times.size() < 2) return std::max<int64_t>(1000, clean / 2);
  // The trace is in time order, so the middle index is the middle in time. Five frames give the
  // third; an even count gives the later of the two middle ones, so two frames give the second.
  return times[times.size() / 2];
}

// A box text goes into one row of the printed table, and a line break inside it would split the
// row. Each break character becomes a space, so CR LF leaves two.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// Runs the operation twice on identical set-ups. The clean run only tells when the middle frame
// was sent; the second run has the silence at that offset and is the one measured. This works
// because virtual time makes both runs go the same way up to the strike.
Result Measure(const Operation& op) {
  Result r;
  r.name = op.group + ": " + op.name;
  r.boxes = op.boxes;
  int64_t strike = 0;
  {
    // The inner block ends the clean run, and with it its hold on the global ports, before the
    // second Run attaches its own.
    Run clean;
    auto run = op.prepare(clean);
    clean.AlignToMs();
    // Drops the frames that prepare sent, such as a card listing, so the middle is taken among the
    // operation's own frames only.
    clean.bus.ClearTrace();
    const int64_t t0 = clean.clock.NowUs();
    // The program's timers run on the virtual clock, so they fire only when somebody runs them.
    // Doing it whenever the operation processes messages stands for the event loop of the real
    // program.
    clean.ui.onProcessMessages = [&clean] { clean.clock.RunDueTimers(); };
    run();
    // A row with a frameId takes the frames of that device, while the one that falls silent is
    // still id.
    strike = StrikeOffset(clean.bus.Trace(), op.frameId ? op.frameId : op.id, op.strikeSubs,
                          op.strikeWrite, t0, clean.clock.NowUs() - t0);
  }
  Run s;
  auto run = op.prepare(s);
  s.AlignToMs();
  const int64_t t0 = s.clock.NowUs();
  // Minus one means "not yet", for the silence as for the Stop.
  int64_t silentUs = -1, stopUs = -1;
  size_t shownBefore = 0;
  // The bus calls this at the given virtual time, in the middle of whatever the operation is doing
  // then. It notes the moment and how many boxes were already shown, so that only what follows is
  // counted, and switches the user to giving up.
  s.bus.FaultAt(t0 + strike, [&] {
    if (op.silence)
      op.silence(s.bus);
    else
      s.bus.MuteDevice(op.id, true);
    silentUs = s.clock.NowUs();
    shownBefore = s.ui.messages.size();
    s.ui.givingUp = true;
  });
  const bool waitsForStop = op.stopBound.ms > 0;
  s.ui.onProcessMessages = [&] {
    s.clock.RunDueTimers();
    // Stop is pressed once, at the first message processing 5 s or more after the silence. An
    // operation that waits without processing messages cannot be stopped, as with a real user, and
    // runs on to its own end or to the limit.
    if (waitsForStop && silentUs >= 0 && stopUs < 0 &&
        s.clock.NowUs() >= silentUs + kStopAfterMs * 1000) {
      // Noted before the call, because a Stop that processes messages itself would come back here
      // and must not press a second time. The time taken is that of the press, so a late turn of
      // the loop is not charged to the operation.
      stopUs = s.clock.NowUs();
      s.stop();
    }
  };
  // A hang ends here: Stop, the window closed and the link pulled.
  const int64_t limitUs =
      t0 + strike + (std::max(op.bound.ms, kStopAfterMs + op.stopBound.ms) + 600'000) * 1000;
  // Pulling the link is the last resort after Stop and the hidden window, so that the remaining
  // operations still get their turn. The result stays marked as hung however the operation then
  // ends.
  s.bus.FaultAt(limitUs, [&] {
    r.hung = true;
    s.stop();
    s.progress.Hide();
    s.bus.Unplug();
  });
  run();
  const int64_t end = s.clock.NowUs();
  // The strike never came, so there is nothing to measure. Returning here leaves the bound at
  // zero, which makes Main fail the row.
  if (silentUs < 0) {
    r.how = "ended before the silence";
    return r;
  }
  r.stopped = stopUs >= 0;
  // An operation that can be stopped may still end by itself before the 5 s are over, and is then
  // held to its own bound from the silence.
  r.bound = r.stopped ? op.stopBound : op.bound;
  r.tookMs = (end - (r.stopped ? stopUs : silentUs)) / 1000;
  r.ratio = r.bound.ms > 0 ? double(r.tookMs) / double(r.bound.ms) : 0;
  std::string lastBox;
  // Boxes shown before the silence are the operation's normal course and are skipped. Errors and
  // warnings count towards the row's allowance, other kinds are only reported as questions, and
  // the text of the last error or warning is the one printed.
  for (size_t i = shownBefore; i < s.ui.messages.size(); ++i) {
    const testing::ShownMessage& m = s.ui.messages[i];
    if (m.kind == MsgKind::Error || m.kind == MsgKind::Warning) {
      ++r.messages;
      lastBox = m.text;
    } else {
      ++r.questions;
    }
  }
  // The strongest evidence wins: a hang, then a box, then the Stop, then the window's own status.
  // Only when none of these is there does the row say that nothing was shown.
  if (r.hung)
    r.how = "HANG (ended only by unplugging)";
  else if (r.messages)
    r.how = "\"" + OneLine(lastBox) + "\"";
  else if (r.stopped)
    r.how = "Stop";
  else if (s.status)
    r.how = "status: " + s.status();
  else
    r.how = "(nothing shown)";
  // A stopped operation that also showed a box tells both, as the box text alone would hide that
  // the user ended it.
  if (r.stopped && r.messages) r.how = "Stop, " + r.how;
  return r;
}

// ---------------------------------------------------------------- phones

constexpr int kFarelId = 47, kNerdaId = 49, kRemoteId = 45, kSilentRemoteId = 46;

// The DSP waits (DspService, SpektrumMeasurement, Crosstalk, LorvinFarelServis).
constexpr int kDspPageMs = 300, kDspPowerTries = 10, kDspPowerPauseMs = 100, kDspPowerMs = 100,
              kDspPollMs = 100, kNerdaPauseMs = 500, kNerdaStopMs = 200, kFarelPollPauseMs = 500,
              kCallQueries = 200, kCallQueryPauseMs = 100, kCallQueryMs = 300,
              kFarelCrosstalkPauseMs = 200, kMicPauseMs = 200, kMicMs = 100;

// Builds the handset measurements, first with the silence at the middle of all frames, then once
// more for most of them with the silence among the polls for the result.
std::vector<Operation> PhoneOperations() {
  std::vector<Operation> ops;
  // A spectrum measurement of `device`, the far one calling `remote`.
  const auto spectrum = [](DspDevice device, SpectrumKind kind, int remote = kRemoteId) {
    // Two layers of lambdas: the outer call fixes the device, kind and remote, the one returned is
    // the row's prepare. The tools are held by a shared pointer because the operation runs after
    // prepare has returned.
    return [device, kind, remote](Run& r) -> std::function<void()> {
      const bool farel = device == DspDevice::LorvinFarel;
      auto tools = std::make_shared<SpectrumTools>(device);
      tools->ID = farel ? kFarelId : kNerdaId;
      if (farel) {
        r.Add(std::make_unique<sim::LorvinFarel>(kFarelId));
        // The remote handset is placed only for kRemoteId. With kSilentRemoteId the bus stays
        // without it, in the clean run as well.
        if (remote == kRemoteId) r.Add(std::make_unique<sim::LorvinFarel>(kRemoteId));
      } else {
        // The password is taken from the simulated handset itself, so the login does not depend on
        // what its default is.
        tools->Password = r.Add(std::make_unique<sim::NerdaRK14>(kNerdaId)).ConfigPassword();
        if (remote == kRemoteId) r.Add(std::make_unique<sim::NerdaRK14>(kRemoteId));
      }
      return [&r, tools, kind, remote] {
        // Answers the prompt for the far device's ID. It is queued as the operation starts, just
        // ahead of the measurement that may ask for it.
        r.ui.promptAnswers.push_back({true, std::to_string(remote)});
        tools->Measure(kind, 90, nullptr);
      };
    };
  };
  const auto farelSpectrum = [spectrum](SpectrumKind kind) {
    return spectrum(DspDevice::LorvinFarel, kind);
  };
  const auto nerdaSpectrum = [spectrum](SpectrumKind kind) {
    return spectrum(DspDevice::NerdaRK14, kind);
  };
  // Powering the DSP up is the longest way out of the Farel's: ten polls.
  const Bound farelOwn = Waits(kDspPowerTries * (kDspPowerPauseMs + kDspPowerMs), 11,
                               "power-up 10 × (100 pause + 100 poll)");
  const Bound farelStop = Waits(kFarelPollPauseMs + kDspPollMs, 2, "500 pause + 100 poll");
  ops.push_back({"Lorvin Farel", "Změřit blízké spektrum", kFarelId,
                 farelSpectrum(SpectrumKind::Blizke), farelOwn, farelStop});
  // The far one's call: 200 queries of a 100 ms pause and a 300 ms wait.
  const Bound callOwn = Waits(kCallQueries * (kCallQueryPauseMs + kCallQueryMs) + 300, 203,
                              "200 call queries × (100 pause + 300 wait) + hang-up 300");
  ops.push_back({"Lorvin Farel", "Změřit vzdálené spektrum", kFarelId,
                 farelSpectrum(SpectrumKind::Vzdalene), callOwn, farelStop});
  // The Nerda's: its poll's pause, the poll and the stop request.
  const Bound nerdaOwn = Waits(kDspPageMs, 1, "one page 300");
  const Bound nerdaStop =
      Waits(kNerdaPauseMs + kDspPollMs + kNerdaStopMs, 2, "500 pause + 100 poll + 200 stop");
  ops.push_back({"Nerda RK14", "Změřit blízké spektrum", kNerdaId,
                 nerdaSpectrum(SpectrumKind::Blizke), nerdaOwn, nerdaStop});
  ops.push_back({"Nerda RK14", "Změřit vzdálené spektrum", kNerdaId,
                 nerdaSpectrum(SpectrumKind::Vzdalene), callOwn, nerdaStop});
  // The Nerda's crosstalk page: its tools on the handset, one measurement.
  const auto nerdaCrosstalk = [](std::function<void(NerdaCrosstalkTools&)> measure) {
    // The measurement to run is passed in, so the frequency and the neighbouring spectra rows
    // share one set-up. The handset goes on the bus in prepare; only the measurement belongs to
    // the measured time.
    return [measure](Run& r) -> std::function<void()> {
      auto tools = std::make_shared<NerdaCrosstalkTools>();
      tools->ID = kNerdaId;
      tools->Password = r.Add(std::make_unique<sim::NerdaRK14>(kNerdaId)).ConfigPassword();
      return [tools, measure] { measure(*tools); };
    };
  };
  ops.push_back({"Nerda RK14", "Změřit frekvenci (přeslech)", kNerdaId,
                 nerdaCrosstalk([](NerdaCrosstalkTools& t) {
                   NerdaCrosstalkParams p{1000, 500, 150, 800, 2};
                   t.ZmeritFrekvenci(p, 128, [](int) {});
                 }),
                 nerdaOwn, nerdaStop});
  // A far measurement to an ID where nothing answers: the call's queries go
  // on until Stop.
  ops.push_back({"Lorvin Farel",
                 "Změřit vzdálené spektrum, ID bez zařízení",
                 kSilentRemoteId,
                 spectrum(DspDevice::LorvinFarel, SpectrumKind::Vzdalene, kSilentRemoteId),
                 callOwn,
                 Waits(kCallQueryPauseMs + kCallQueryMs + kCallQueryMs, 3,
                       "100 pause + 300 query + 300 hang-up"),
                 {28},
                 kFarelId});
  // As in the Farel's row, muting the absent device changes nothing on the bus; the strike only
  // marks the moment from which the Stop is timed. It is placed by the frames with the given
  // sub-code sent to the local handset.
  ops.push_back({"Nerda RK14",
                 "Změřit vzdálené spektrum, ID bez zařízení",
                 kSilentRemoteId,
                 spectrum(DspDevice::NerdaRK14, SpectrumKind::Vzdalene, kSilentRemoteId),
                 callOwn,
                 Waits(kCallQueryPauseMs + kCallQueryMs + kNerdaStopMs, 3,
                       "100 pause + 300 query + 200 stop"),
                 {37},
                 kNerdaId});
  ops.push_back({"Nerda RK14", "Změřit okolní spektra", kNerdaId,
                 nerdaCrosstalk([](NerdaCrosstalkTools& t) {
                   NerdaCrosstalkParams p{1000, 2000, 150, 800, 2};
                   t.ZmeritOkolniSpektra(p, [](int) {});
                 }),
                 nerdaOwn, nerdaStop});
  ops.push_back(
      {"Lorvin Farel", "Změřit přeslech", kFarelId,
       [](Run& r) -> std::function<void()> {
         r.Add(std::make_unique<sim::LorvinFarel>(kFarelId));
         return [] {
           FarelCrosstalkParams p;
           FarelCrosstalk data;
           MeasureFarelCrosstalk(kFarelId, p, data, nullptr, nullptr);
         };
       },
       farelOwn,
       Waits(kFarelCrosstalkPauseMs + kDspPollMs + 100, 3, "200 pause + 100 poll + 100 stop")});
  ops.push_back(
      {"Lorvin Farel", "Kalibrace mikrofonu", kFarelId,
       [](Run& r) -> std::function<void()> {
         r.Add(std::make_unique<sim::LorvinFarel>(kFarelId));
         r.Add(std::make_unique<sim::MicrophoneTester>());
         auto view = std::make_shared<LorvinFarelServisView>();
         // The view's callbacks are given empty bodies because calling an unset std::function
         // throws. No window is needed this way, and the service code runs as it would behind one.
         view->page = [] { return 0; };
         view->visible = [] { return true; };
         view->showInputs = [](uint8_t, uint8_t, uint8_t) {};
         view->setVoltage = [](int, const std::string&) {};
         view->sliderPosition = [] { return 0; };
         view->setSpeakerVolume = [](int) {};
         view->setStatus = [](bool) {};
         view->drawMicrophone = [](const SpectrumValues&) {};
         view->setMicGauge = [](int) {};
         view->enableWindow = [](bool) {};
         return [view] {
           LorvinFarelServis servis(*view);
           servis.ID = kFarelId;
           // The list entry the calibration works with: type, ID and a record of the phone's own
           // parameter type. It lives in the operation's frame, as does the service object, so
           // both are gone when the operation returns.
           TZarizeni entry;
           entry.Typ = kLorvinFarelType;
           entry.ID = kFarelId;
           entry.Parametry = std::make_unique<RecordOf<TLorvinFarel>>();
           servis.CalibrateMicrophone(&entry, [](int) {});
         };
       },
       farelOwn,
       Waits(kMicPauseMs + kDspPollMs + kMicMs, 4, "200 pause + 100 poll + tone off + 100 stop")});
  // The measurements again, silent while they wait for the result.
  const size_t n = ops.size();
  for (size_t i = 0; i < n; ++i) {
    // The far measurements are left out, by name, as are the rows with a frameId, which already
    // choose their frames by sub-code. The name test relies on the Czech word, so a renamed row
    // may slip through it.
    if (ops[i].frameId || ops[i].name.find("vzdálené") != std::string::npos) continue;
    // InItsWait takes the row by value, so the copy is made before push_back can move the vector's
    // storage.
    ops.push_back(
        InItsWait(ops[i], {ops[i].group == "Nerda RK14" ? kDspSubNerdaPoll : kDspSubFarelPoll}));
  }
  return ops;
}

// The card-file waits (HardwareFiles, HardwareTransfers) and the link's.
constexpr int kTries = 5, kAnswerMs = 200, kListings = 5, kListWaitMs = 200, kCrcWaitMs = 200,
              kBlockTries = 10, kBlockTryMs = 500, kBlockPauseMs = 10, kBlockLongPauseMs = 100;
// Five tries of 200 ms, so a login that nobody answers costs 1 000 ms.
constexpr int kLoginMs = kTries * kAnswerMs;  // configuration mode's tries
constexpr int kModuleWriteMs = 200;           // a module I2C write's answer

// A panel form's memory-card page on `panel`: the listing (Obnovit), or a
// copy of a big file to the PC (Číst) with the card listed and the file
// selected first.
template <class Form>
std::function<void()> CardPage(Run& r, FormRef<Form>& global, const TDevType& type, sim::SimDevice& panel,
                               sim::MemoryCard::Kind kind, const std::string& root,
                               const std::string& password, bool copy) {
  // The main window comes first because it resets the type list and the device list; the panel's
  // type and its list entry are added afterwards.
  r.OpenMainWindow();
  RegisterProgramFamilies();
  Hw().DevTypes.push_back(type);
  panel.card = std::make_shared<sim::MemoryCard>(kind);
  for (int i = 0; i < 12; ++i)
    panel.card->AddFile(root + "F" + std::to_string(i) + ".TXT", sim::Bytes(40, 'a'));
  // Larger than one block by far, so the copy is still under way when its middle frame is sent.
  panel.card->AddFile(root + "BIG.BIN", sim::Bytes(20'000, 7));
  auto folder = std::make_shared<testing::TempFolder>("silence_card");
  auto form = std::make_shared<Form>();
  // The program reaches the form through this global, so it is set before the main window's click
  // and taken back in cleanup. The pointer does not own the form; the operation and the status
  // share that.
  global = form.get();
  r.cleanup = [&global] { global = nullptr; };
  // AddDevice returns the entry's index in the list, which is selected at once, so the click that
  // follows acts on this panel.
  r.main->SetVypisItemIndex(r.main->AddDevice(panel.id, type.Value));
  r.main->VypisClick();
  form->HesloCfgEdit->setText(QString::fromStdString(password));
  // Copied files go to the temporary folder. The operation keeps the folder object, so the
  // directory is still there while the copy writes to it.
  form->SelectDirectoryDialog1 = folder->Dir().string();
  if (copy) {
    // The listing has to be done here, with the panel still answering, because the copy works on
    // the row selected in it.
    form->SDObnovitBtnClick();
    // Row 0 is the heading, so the search starts at 1, and the status below takes one off the row
    // count for the same reason.
    QTableWidget* grid = form->SDCardList;
    for (int row = 1; row < grid->rowCount(); ++row)
      if (grid->item(row, 0)->text() == "BIG.BIN") grid->setCurrentCell(row, 0);
    r.bus.ClearTrace();
  }
  r.ui.messages.clear();
  r.status = [form] {
    return "card list of " + std::to_string(form->SDCardList->rowCount() - 1) + " rows";
  };
  return [form, folder, copy] {
    if (copy)
      form->SDCistBtnClick();
    else
      form->SDObnovitBtnClick();
  };
}

// ---------------------------------------------------------------- KX panel

constexpr int kKXId = 60;
// The KX service window's waits (GensaLorvinKXServisUnit).
constexpr int kKXMeasurePauseMs = 500, kKXStatusMs = 100, kKXStopMs = 200, kKXBlockMs = 300;

std::vector<Operation> KXOperations() {
  std::vector<Operation> ops;
  // 500 + 100 + 200 gives 800 ms from Stop, while a lost block ends the measurement by itself
  // after 300 + 200 = 500 ms.
  const Bound kxStop =
      Waits(kKXMeasurePauseMs + kKXStatusMs + kKXStopMs, 2, "500 pause + 100 status + 200 stop");
  const Bound kxOwn = Waits(kKXBlockMs + kKXStopMs, 2, "one block 300 + stop 200");
  // Opens the service window without a main window behind it and fills in the device and password
  // directly. The click runs a button's handler as the user's press would.
  const auto servis = [](std::function<void(TGensaLorvinKXServisForm&)> click) {
    return [click](Run& r) -> std::function<void()> {
      r.Add(std::make_unique<sim::GensaLorvinKX>(kKXId));
      auto w = std::make_shared<TGensaLorvinKXServisForm>();
      w->DeviceID = kKXId;
      w->DevicePassword = "trombix";
      return [w, click] { click(*w); };
    };
  };
  ops.push_back({"KX panel", "Změřit frekvenci", kKXId,
                 servis([](TGensaLorvinKXServisForm& w) { w.ZmeritFrekvenciBtnClick(); }), kxOwn,
                 kxStop});
  ops.push_back({"KX panel", "Změřit okolní spektra", kKXId,
                 servis([](TGensaLorvinKXServisForm& w) { w.ZmeritOkolniSpektraBtnClick(); }),
                 kxOwn, kxStop});
  ops.push_back({"KX panel", "Změřit spektrum (blízké)", kKXId,
                 servis([](TGensaLorvinKXServisForm& w) {
                   // The kind is the item's index in the selector, so the order of the items has
                   // to match the enumeration. It must be set before the click that reads it.
                   w.SpectrumSelect->SetItemIndex(int(SpectrumKind::Blizke));
                   w.ZmeritSpektrumBtnClick();
                 }),
                 kxOwn, kxStop});
  // Only the three measurements so far get a copy silent in the wait; the card rows come after
  // this loop because they have no such polls.
  const size_t n = ops.size();
  for (size_t i = 0; i < n; ++i) ops.push_back(InItsWait(ops[i], {kKXSubStatus}));
  // The KX form's memory card: the listing (Obnovit) and a copy to the PC
  // (Číst) of a big file, the panel's card listed and the file selected.
  const auto cardForm = [](bool copy) {
    return [copy](Run& r) {
      auto& p = r.Add(std::make_unique<sim::GensaLorvinKX>(kKXId));
      return CardPage(r, GensaLorvinKXForm, {kGensaLorvinKXType, "Gensa Lorvin KX", "KX"}, p,
                      sim::MemoryCard::Kind::Newer, "/", "trombix", copy);
    };
  };
  ops.push_back({"KX panel",
                 "Karta: Obnovit (výpis)",
                 kKXId,
                 cardForm(false),
                 Waits(kLoginMs + kListings * kListWaitMs, kTries + kListings,
                       "login 1000 + 5 listings × 200"),
                 {}});
  ops.push_back({"KX panel",
                 "Karta: Číst (soubor do PC)",
                 kKXId,
                 cardForm(true),
                 Waits(kLoginMs + kBlockTries * kBlockTryMs + 9 * kBlockPauseMs +
                           2 * kBlockLongPauseMs + kAnswerMs,
                       kTries + kBlockTries + 1,
                       "login 1000 + block 10 × 500 + 9 × 10 + 2 × 100 pauses + close 200"),
                 {}});
  return ops;
}

// ---------------------------------------------------------------- card files

constexpr int kCardPanelId = 50, kLorvinCardId = 53;

std::vector<Operation> CardOperations() {
  std::vector<Operation> ops;
  // The newer door panel's memory card: twelve small files and a big one.
  const auto panel = [](Run& r) {
    auto d = std::make_unique<sim::SimDevice>(kCardPanelId, 65);
    d->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::KindForType(65));
    for (int i = 0; i < 12; ++i) d->card->AddFile("/f" + std::to_string(i) + ".txt", sim::Bytes(3));
    sim::Bytes big(20'000);
    // A pattern rather than one value, so neighbouring bytes differ. The cast keeps the low eight
    // bits: byte 36 is 36 × 7 + 3 = 255, and byte 37 wraps round to 6.
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 + 3);
    d->card->AddFile("/big.bin", big);
    r.bus.Add(std::move(d));
  };
  // 5 000 + 90 + 200 + 200 gives 5 490 ms: ten tries of the block that is never answered, the
  // pauses between them, and one wait for closing the file. Eleven sends go with it.
  const Bound block =
      Waits(kBlockTries * kBlockTryMs + 9 * kBlockPauseMs + 2 * kBlockLongPauseMs + kAnswerMs,
            kBlockTries + 1, "block 10 × 500 + 9 × 10 + 2 × 100 pauses + close 200");
  ops.push_back({"Karta",
                 "Výpis adresáře",
                 kCardPanelId,
                 [panel](Run& r) -> std::function<void()> {
                   panel(r);
                   // A fixed text, not read from the result: the listing tells a failure by its
                   // return value alone, and the operation below drops it.
                   r.status = [] { return std::string("false to its window"); };
                   return [] {
                     TFileInfos infos;
                     ListRemoteDir(kCardPanelId, 3, 0xFF, "*", infos);
                   };
                 },
                 Waits(kListings * kListWaitMs, kListings, "5 listings × 200"),
                 {}});
  ops.push_back({"Karta",
                 "CRC souboru",
                 kCardPanelId,
                 [panel](Run& r) -> std::function<void()> {
                   panel(r);
                   r.status = [] { return std::string("false to its window"); };
                   return [] {
                     uint32_t crc = 0;
                     // The same 2 000 ms limit is the first part of this row's bound, so the two
                     // have to be changed together.
                     ReadRemoteFileCrc(kCardPanelId, 2'000, "/big.bin", crc);
                   };
                 },
                 Waits(2'000 + kCrcWaitMs, 1, "limit 2000 + one wait 200"),
                 {}});
  ops.push_back({"Karta",
                 "Stažení souboru",
                 kCardPanelId,
                 [panel](Run& r) -> std::function<void()> {
                   panel(r);
                   return [&r] {
                     DPole got;
                     // Hiding the progress window is how Stop is told, so the window has to be up
                     // before the transfer starts. Without it the transfer could take itself for
                     // stopped at once.
                     r.progress.Show("");
                     DownloadRemoteFileToBytes(kCardPanelId, 20'000, 96, "/big.bin", true, got);
                   };
                 },
                 block,
                 {}});
  ops.push_back({"Karta",
                 "Nahrání souboru",
                 kCardPanelId,
                 [panel](Run& r) -> std::function<void()> {
                   panel(r);
                   return [&r] {
                     // The data is built inside the operation but costs no virtual time. The
                     // target name is not among the files the card was given, so this is a new
                     // file and not an overwrite.
                     DPole data(15'000);
                     for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 3 + 1);
                     r.progress.Show("");
                     UploadRemoteFileFromBytes(kCardPanelId, 96, "/new.bin", true, data);
                   };
                 },
                 block,
                 {}});
  // The Gensa Lorvin form's older card: its listing asks file by file.
  const auto lorvinCard = [](bool copy) {
    // The older card uses the backslash as its root, and the password comes from the simulated
    // panel itself.
    return [copy](Run& r) {
      auto& p = r.Add(std::make_unique<sim::GensaLorvin>(kLorvinCardId));
      return CardPage(r, GensaLorvinForm, {kGensaLorvinType, "Gensa Lorvin", "GL"}, p,
                      sim::MemoryCard::Kind::Older, "\\", p.ConfigPassword(), copy);
    };
  };
  ops.push_back({"Gensa Lorvin",
                 "Karta: Obnovit (výpis)",
                 kLorvinCardId,
                 lorvinCard(false),
                 Waits(kLoginMs + kAnswerMs, kTries + 1, "login 1000 + one next-file 200"),
                 {}});
  ops.push_back({"Gensa Lorvin",
                 "Karta: Číst (soubor do PC)",
                 kLorvinCardId,
                 lorvinCard(true),
                 Waits(kLoginMs + kBlockTries * kBlockTryMs + 9 * kBlockPauseMs +
                           2 * kBlockLongPauseMs + kAnswerMs,
                       kTries + kBlockTries + 1,
                       "login 1000 + block 10 × 500 + 9 × 10 + 2 × 100 pauses + close 200"),
                 {}});
  // Čist jmenovky: the nameplate server behind an older panel's card, three
  // plates of ten names.
  ops.push_back(
      {"Jmenovky",
       "Číst jmenovky",
       kCardPanelId,
       [](Run& r) -> std::function<void()> {
         sim::SimDevice& d = r.bus.AddGeneric(kCardPanelId, 41);
         d.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
         d.card->nameplates = std::make_shared<sim::NameplateServer>();
         // Names are numbered through all plates: plate k and line n give 10 × k + n, so the last
         // line of the third plate is "30 Jméno".
         for (int k = 0; k < 3; ++k) {
           d.card->nameplates->plates.emplace_back();
           for (int n = 1; n <= 10; ++n)
             d.card->nameplates->plates.back().push_back(std::to_string(10 * k + n) + " Jméno");
         }
         // Shared by the operation, which writes it, and the status, which reads it after the
         // operation has ended.
         auto end = std::make_shared<NameplateRead>(NameplateRead::Done);
         r.status = [end] { return "ends " + std::to_string(int(*end)); };
         return [end] {
           *end = ReadNameplates(kCardPanelId, [](int32_t n) { return n; }).end;
           std::string title;
           // The reading only returns how it ended, so the box its window would show is shown
           // here, and thus counts as a message. The title is passed by reference, which lets
           // NameplateReadText fill it within the same call. A finished or stopped reading shows
           // nothing.
           if (*end != NameplateRead::Done && *end != NameplateRead::Stopped)
             Ui().MessageBoxTitled(MsgKind::Error, title, NameplateReadText(*end, &title), mbOK);
         };
       },
       Waits(kNameplateSearchMs + kModuleWriteMs, 1, "search pause 300 + one module write 200"),
       {}});
  return ops;
}

// ---------------------------------------------------------------- tools

constexpr int kToolId = 10;
// The tools' waits (ServisControl, ZmeritLinku, VysledkyAkustiky).
constexpr int kAcousticFirstPauseMs = 1000, kAcousticPauseMs = 100, kAcousticSamplerPauseMs = 250,
              kAcousticStepMs = 100, kLineTestPauseMs = 200, kLineLoadMs = 150;

// The device the service hub's tools work with, listed and selected.
void ToolDevice(Run& r) {
  r.bus.lineBytes = {43, 122, 130};  // 5.04, 15.08 and 15.23 V
  auto d = std::make_unique<sim::MemoryDevice>(kToolId, 31);
  // The list entry further down repeats these four bytes, so the device and the program's list
  // agree; change both together.
  d->listInfo = {0x3A, 0x7C, 0x01, 0xE5};
  d->audioLoad = 26;
  r.bus.Add(std::move(d));
  ResetDeviceList();
  TZarizeni e;
  e.ID = kToolId;
  e.Typ = 31;
  e.ListInfo = {0x3A, 0x7C, 0x01, 0xE5};
  Devices().push_back(std::move(e));
  r.cleanup = [] { ResetDeviceList(); };
}

std::vector<Operation> ToolOperations() {
  std::vector<Operation> ops;
  ops.push_back({"Nástroje",
                 "Statistika sběrnice",
                 kToolId,
                 [](Run& r) -> std::function<void()> {
                   ToolDevice(r);
                   // The texts are shared with the status, so the row shows whatever the reading
                   // had filled in by the time it ended.
                   auto texts = std::make_shared<BusCounterTexts>();
                   r.status = [texts] {
                     std::string shown = "counters";
                     for (const auto& t : *texts) shown += " " + t;
                     return shown;
                   };
                   return [texts] { ReadBusStatistics(0, BusStatisticsRead::Show, *texts); };
                 },
                 Waits(kBusCounterCount * kBusCounterMs + kTries * kAnswerMs,
                       kBusCounterCount + kTries, "6 counters × 200 + close 5 × 200"),
                 {}});
  ops.push_back({"Nástroje",
                 "Změřit linku",
                 kToolId,
                 [](Run& r) -> std::function<void()> {
                   ToolDevice(r);
                   r.status = [] { return std::string("the result labels"); };
                   return [] {
                     TLineResults res;
                     MeasureLine(0, res);
                   };
                 },
                 Waits(kLineReplyMs + 2 * kLineTestPauseMs + kTries * (kAnswerMs + kLineLoadMs) +
                           kTries * kAnswerMs,
                       2 * kTries + 4,
                       "line reply 5000 + 2 × 200 pauses + device measure 5 × (200 + 150) + "
                       "close 5 × 200"),
                 {}});
  ops.push_back({"Nástroje",
                 "Výsledky akustiky",
                 kToolId,
                 [](Run& r) -> std::function<void()> {
                   ToolDevice(r);
                   return [] {
                     TAcousticResult res;
                     MeasureAcoustics(0, res);
                   };
                 },
                 Waits(kAcousticFirstPauseMs + kAcousticPauseMs + kAcousticSamplerPauseMs +
                           kSampleBlocks * kAnswerMs + kAcousticStepMs,
                       kSampleBlocks + 3,
                       "a step's pauses 1000 + 100 + 250 + 24 sample blocks × 200 + next step "
                       "100"),
                 {}});
  // The I2C EEPROM programmer: a 24C08 on the configurator's port, read and
  // written whole; the port stops answering the memory's sub-command.
  struct Editor : EepromEditor {
    std::string text;
    std::string Contents() const override { return text; }
    void SetContents(const std::string& b) override { text = b; }
    void ShowByte(int32_t) override {}
  };
  const auto eeprom = [](bool write) {
    return [write](Run& r) -> std::function<void()> {
      sim::SimBus::I2CDevice d;
      d.memorySize = EepromSize(kDefaultEepromType);
      // The memory is filled with a value other than the editor's 'x', and the editor's text is as
      // long as the memory, so a write covers it from end to end.
      d.memory.assign(size_t(d.memorySize), 0x5A);
      r.bus.i2c.devices.push_back(d);
      auto editor = std::make_shared<Editor>();
      editor->text.assign(size_t(d.memorySize), 'x');
      // The model keeps working on the editor it was built with, so the operation holds both.
      auto model = std::make_shared<EEPROMModel>(*editor);
      return [editor, model, write] {
        if (write)
          model->WriteBtnClick();
        else
          model->ReadBtnClick();
      };
    };
  };
  constexpr uint8_t kPortI2C = 11, kMemoryWrite = 5, kMemoryRead = 6;
  const auto portSub = [kPortI2C](uint8_t sub) {
    // Picks the PC's writes to the I2C port with the wanted sub-command, by their first and third
    // bytes. The length is tested first, so a shorter write is passed over.
    return [kPortI2C, sub](const sim::Bytes& w) {
      return w.size() > 2 && w[0] == kPortI2C && w[2] == sub;
    };
  };
  // The memory hangs on the configurator's own port and has no bus address, so id is 0 and unused.
  // The row therefore fills the fields up to the last two: silence mutes the read sub-command and
  // strikeWrite counts the writes carrying it.
  ops.push_back({"Nástroje",
                 "EEPROM: Číst",
                 0,
                 eeprom(false),
                 Waits(kEepromReplyMs, 1, "one block's reply 50"),
                 {},
                 {},
                 0,
                 1,
                 [](sim::SimBus& b) { b.i2c.muteSub = kMemoryRead; },
                 portSub(kMemoryRead)});
  // Only the write sub-command is muted, and the strike falls at the middle page. The bound is 30
  // + 50 = 80 ms.
  ops.push_back(
      {"Nástroje",
       "EEPROM: Zapsat",
       0,
       eeprom(true),
       Waits(kEepromPageWriteMs + kEepromReplyMs, 1, "a page's write cycle 30 + its reply 50"),
       {},
       {},
       0,
       1,
       [](sim::SimBus& b) { b.i2c.muteSub = kMemoryWrite; },
       portSub(kMemoryWrite)});
  return ops;
}

// ---------------------------------------------------------------- firmware

constexpr int kBootId = 49;
constexpr int32_t kBootType = 72;
// The update's waits (FirmwareUpdate): a chunk's nine tries, each with its
// five sends and a login of five, then the question.
constexpr int kFailuresBeforeAsking = 8;

std::vector<Operation> FirmwareOperations() {
  std::vector<Operation> ops;
  ops.push_back(
      {"Firmware",
       "Aktualizace zařízení (32 KiB)",
       kBootId,
       [](Run& r) -> std::function<void()> {
         // The firmware file is written to and read from a working folder of its own. The cleanup
         // below captures it too, which keeps the folder until the run is over.
         auto cwd = std::make_shared<testing::WorkingFolder>();
         ResetDeviceRegistry();
         ResetDeviceList();
         Hw().DevTypes = {{kBootType, "Nerda RK14", "NerdaRK14"}};
         std::vector<uint8_t> app(32 * 1024);
         // i × 131 alone repeats every 256 bytes. Adding the page number makes each page
         // different: byte 0 is 0 and byte 256 is 1, so a chunk landing in the wrong page would
         // not look right by chance.
         for (size_t i = 0; i < app.size(); ++i) app[i] = uint8_t(i * 131 + (i >> 8));
         cwd->Write(DeviceFirmwareFile(kBootType), testing::HexFileText(app, 0x1D006000));
         r.bus.Add(std::make_unique<sim::BootloaderDevice>(kBootId, uint16_t(kBootType)));
         // The list was just emptied, so this entry is at index 0, the one the update is started
         // with.
         AddDevice(kBootId, kBootType);
         auto window = std::make_shared<NullFirmwareWindow>();
         r.status = [window] { return "status \"" + window->last + "\""; };
         // The row has no stop bound, so Stop is pressed only by the limit for hangs. It has to
         // reach the update's own window, as this operation does not use the progress window's
         // Hide.
         r.stop = [window] { window->Hide(); };
         r.cleanup = [cwd] {
           ResetDeviceList();
           ResetDeviceRegistry();
           ResetFirmwareImage();
         };
         return [window] { UpdateDeviceFirmware(*window, 0, kFirmwareEraseTimeoutMs); };
       },
       Waits(kFirmwareEraseTimeoutMs + (kFailuresBeforeAsking + 1) * (kLoginMs + kLoginMs),
             (kFailuresBeforeAsking + 1) * 2 * kTries,
             "erase wait 8000 + 9 tries × (chunk 5 × 200 + login 5 × 200)"),
       {}});
  return ops;
}

// ---------------------------------------------------------------- readers

constexpr int kRfidKXId = 72;
// The reader service waits (ReaderServis).
constexpr int kCardPolls = 100, kCardPollPauseMs = 100, kCardWaitMs = 100, kReaderMeasureMs = 200;

// A reader window that shows nothing but always says it is visible and on its first page. Callers
// replace append and newLine to catch the log. The callbacks are all given bodies because an unset
// std::function throws when called.
ReaderServisView QuietReaderView() {
  ReaderServisView v;
  v.clear = [] {};
  v.append = [](const std::string&, ReaderFmt) {};
  v.newLine = [] {};
  v.batch = [](bool) {};
  v.enableWindow = [](bool) {};
  v.visible = [] { return true; };
  v.firstPage = [] { return true; };
  v.status = [](bool) {};
  v.outputs = [] { return std::array<uint8_t, 2>{}; };
  v.showPins = [](uint8_t, uint8_t) {};
  return v;
}

std::vector<Operation> ReaderOperations() {
  std::vector<Operation> ops;
  ops.push_back({"Čtečka RFID KX",
                 "Test (měření a karta)",
                 kRfidKXId,
                 [](Run& r) -> std::function<void()> {
                   auto& d = r.Add(std::make_unique<sim::RfidKXReader>(kRfidKXId));
                   // The reader starts in configuration mode, so the bound has no login in it.
                   d.configMode = true;
                   d.card = {1, 2, 3, 4, 5};
                   // The card turns up only after sixty polls, which makes the clean run long
                   // enough for its middle frame to fall among the card polls.
                   d.cardAfterPolls = 60;
                   auto lines = std::make_shared<std::string>();
                   auto view = QuietReaderView();
                   view.append = [lines](const std::string& t, ReaderFmt) { *lines += t; };
                   // Each new line drops the one before, so the status shows just the line the
                   // test was on when it ended.
                   view.newLine = [lines] { lines->clear(); };
                   r.status = [lines] { return "log line \"" + *lines + "\""; };
                   return [view] {
                     RfidKXServis servis(view);
                     servis.DeviceID = kRfidKXId;
                     servis.Test();
                   };
                 },
                 Waits(kReaderMeasureMs + kCardPolls * (kCardPollPauseMs + kCardWaitMs),
                       kCardPolls + 1, "measure 200 + 100 card polls × (100 pause + 100 wait)"),
                 {}});
  return ops;
}

// ---------------------------------------------------------------- self-tests

// The last line of a results log.
std::string LastLine(TLogView* log) {
  // The index is tested and then lowered, so three lines are visited as 2, 1, 0 and an empty log
  // ends the loop at once without the unsigned index wrapping. Blank lines at the end are passed
  // over.
  for (size_t i = log->LineCount(); i-- > 0;)
    if (!log->Line(i).empty()) return "results \"" + log->Line(i) + "\"";
  return "results empty";
}

// The tail of a results log a test's model writes, for the window's status.
struct ResultsTail {
  std::shared_ptr<std::string> text = std::make_shared<std::string>();
  template <class Format>
  std::function<void(const std::string&, Format)> Append() const {
    return [t = text](const std::string& piece, Format) { *t += piece; };
  }
  std::function<void()> NewLine() const {
    return [t = text] {
      // A separator only between lines: new lines before the first text leave the string empty.
      if (!t->empty()) *t += " | ";
    };
  }
  std::function<std::string()> Status() const {
    return
        [t = text] { return "results \"" + t->substr(t->size() > 80 ? t->size() - 80 : 0) + "\""; };
  }
};

// A service window of the program's, its global set while it lives, its
// results log the status.
template <class Form>
std::shared_ptr<Form> ServisWindow(Run& r, FormRef<Form>& global) {
  auto w = std::make_shared<Form>();
  global = w.get();
  r.cleanup = [&global] { global = nullptr; };
  r.status = [w] { return LastLine(w->Vysledky); };
  return w;
}

constexpr int kPanelId = 1, kLorvinPanelId = 52, kDoorPanelId = 51, kPN512Id = 73, kBastraId = 42,
              kCorselId = 43, kBix23Id = 41;

// A step-by-step test's bound: the whole run with every request unanswered,
// its pauses kept (summed from the test's steps).
constexpr int kResetAnswerMs = 100, kBixDotMs = 100;

// The Gensa Bix and Diru test from its plan: login, its fixed waits, and
// every request's wait.
Bound BixTestBound(BixKind kind) {
  constexpr int kPanelCommandMs = 100, kBixMeasureMs = 100, kDipMs = 100, kVolumeMs = 500,
                kSwingPasses = 15, kSwingListenFrom = 11, kSwingListenMs = 20;
  // Taken from the same plan the test runs by, so a change of the plan moves the bound too. With
  // two ringing entries there would be 8 + 2 = 10 settings; the passes listened to are 11 to 15,
  // which makes five.
  const BixTestPlan& p = BixPlan(kind);
  const int n = int(p.ringing.size());
  const int sets = 8 + n, listens = kSwingPasses - kSwingListenFrom + 1;
  const int64_t ms = kLoginMs + GensaBixTest::FixedWaitsMs(kind, kSwingPasses) +
                     sets * kPanelCommandMs + kBixMeasureMs + n * p.ringingWaitMs +
                     listens * kSwingListenMs + p.microphoneWaitMs + kDipMs + kVolumeMs +
                     2 * p.proximityWaitMs;
  return Waits(ms, kTries + sets + n + 5 + listens,
               "login 1000 + fixed waits " +
                   std::to_string(GensaBixTest::FixedWaitsMs(kind, kSwingPasses)) + " + " +
                   std::to_string(sets) + " settings × 100 + the reads' waits");
}

// The Bix 23 handset test from its step table: login, reset, the dots after
// it, login, every step's wait and dots, the closing reset.
Bound Bix23TestBound() {
  // 2 × 1 000 + 2 × 100 + 10 × 200 gives 4 200 ms before any step is added.
  int64_t ms = 2 * kLoginMs + 2 * kResetAnswerMs + 10 * 200;
  for (int i = 0; i < kBixTestSteps; ++i) {
    const BixTestStep& st = BixTestStepAt(i);
    // Dots count only for the Switch steps: one with a timeout of 100 ms and five dots would add
    // 600 ms, any other kind just its timeout.
    ms += st.timeoutMs + (st.kind == BixTestStep::Switch ? st.dots * kBixDotMs : 0);
  }
  return Waits(ms, 2 * kTries + 2 + kBixTestSteps,
               "2 logins 1000 + 2 resets 100 + 10 dots × 200 + 22 steps' waits and dots");
}

std::vector<Operation> SelfTestOperations() {
  std::vector<Operation> ops;
  const Bound kxStop =
      Waits(kKXMeasurePauseMs + kKXStatusMs + kKXStopMs, 2, "500 pause + 100 status + 200 stop");
  ops.push_back({"Lorvin Farel",
                 "Test (servisní okno)",
                 kFarelId,
                 [](Run& r) -> std::function<void()> {
                   r.OpenMainWindow();
                   auto& phone = r.Add(std::make_unique<sim::LorvinFarel>(kFarelId));
                   phone.SelfTestDefaults();
                   auto w = ServisWindow(r, LorvinFarelServisForm);
                   w->ID = kFarelId;
                   w->show();
                   // The real button is clicked, so the test runs inside the click and the
                   // operation returns when it is over.
                   return [w] { w->TestButton->click(); };
                 },
                 Waits(42'950, 120,
                       "start 4100 + off readings 600 + text 3700 + powered group 5350 + keys "
                       "2 × 50 × 200 + second group 4250 + acoustics 2250 + operator 2600 + "
                       "reset 100"),
                 {}});
  ops.push_back({"Nerda RK14", "Test (servisní okno)", kNerdaId,
                 [](Run& r) -> std::function<void()> {
                   r.OpenMainWindow();
                   auto& h = r.Add(std::make_unique<sim::NerdaRK14>(kNerdaId));
                   // The simulated handset and the window must be given the same password, or the
                   // test would end at the login and never reach its steps.
                   h.SetPassword("servis1");
                   h.SelfTestDefaults();
                   auto w = ServisWindow(r, NerdaRK14ServisForm);
                   w->SetDevice(kNerdaId, "servis1");
                   w->show();
                   w->PageControl1->setCurrentIndex(npTest);
                   // The same button starts the test and, pressed while it runs, stops it.
                   r.stop = [w] { w->TestBtn->click(); };
                   return [w] { w->TestBtn->click(); };
                 },
                 Waits(12'100, 60,
                       "login 1000 + version 1000 + 3 stages × 1100 + output 200 + "
                       "measurements 600 + probes 250 + display 1550 + balance 1200 + tones "
                       "200 + closing steps 1700 + a step's dots 1000"),
                 Waits(kDspPollMs + kNerdaPauseMs + kNerdaStopMs + 200 + kResetAnswerMs, 3,
                       "poll 100 + pause 500 + stop 200 + closing pause 200 + reset 100")});
  ops.push_back({"Bastra Lorvin", "Test (servisní okno)", kBastraId,
                 [](Run& r) -> std::function<void()> {
                   r.OpenMainWindow();
                   auto& phone = r.Add(std::make_unique<sim::Telefon>(kBastraId, 32));
                   phone.SetPassword("lorvin32");
                   phone.lineRestVolts = 14.5;
                   phone.lineOutputVolts = 10.5;
                   auto w = ServisWindow(r, BastraLorvinServisForm);
                   w->SetDevice(kBastraId, "lorvin32");
                   w->show();
                   r.stop = [w] { w->SpustitButton->click(); };
                   return [w] {
                     w->PageControl1->setCurrentIndex(bpTest);
                     w->SpustitButton->click();
                   };
                 },
                 Waits(104'750, 420,
                       "4 key steps × 100 polls × (150 + 100) + 2 releases 150 + 5 supplies × "
                       "500 + beep 650 + reset 1300"),
                 Waits(150 + 100, 1, "one key poll 150 + 100")});
  // The last field of this row allows two boxes where the others allow one, so it has to spell out
  // the default fields before it.
  ops.push_back({"Corsel Lorvin",
                 "Test (servisní okno)",
                 kCorselId,
                 [](Run& r) -> std::function<void()> {
                   r.OpenMainWindow();
                   auto& phone = r.Add(std::make_unique<sim::Telefon>(kCorselId, 56));
                   phone.SetPassword("corsel56");
                   r.bus.lineBytes = {43, 120, 130};
                   auto w = ServisWindow(r, CorselLorvinServisForm);
                   w->SetDevice(kCorselId, "corsel56");
                   w->show();
                   return [w] { w->SpustitTestBtn->click(); };
                 },
                 Waits(30'900, 130,
                       "start 4100 + line 300 + I2C 300 + switches 4 × 1100 + measurements 8 × "
                       "100 + buttons 2 × 50 × 200 + tones 200 + probe 100 + text 500 + lamps "
                       "300 + reset 100"),
                 {},
                 {},
                 0,
                 2});
  ops.push_back({"Bastra Bix+ (23)",
                 "Test sluchátka",
                 kBix23Id,
                 [](Run& r) -> std::function<void()> {
                   r.OpenMainWindow();
                   auto& h = r.Add(std::make_unique<sim::TelefonBix>(kBix23Id, 70));
                   h.SetPassword("bix23");
                   auto w = ServisWindow(r, TelefonBixVovu23ServisForm);
                   w->SetDevice(kBix23Id, 70, "bix23");
                   w->show();
                   return [w] { w->SpustitTestBtn->click(); };
                 },
                 Bix23TestBound(),
                 {}});
  ops.push_back({"KX panel", "Test (servisní okno)", kKXId,
                 [](Run& r) -> std::function<void()> {
                   r.Add(std::make_unique<sim::GensaLorvinKX>(kKXId));
                   auto w = std::make_shared<TGensaLorvinKXServisForm>();
                   w->DeviceID = kKXId;
                   w->DevicePassword = "trombix";
                   w->show();
                   r.status = [w] { return LastLine(w->Vysledky); };
                   // The progress window plays no part here: a second click on the test button is
                   // the Stop, as in the handset windows above.
                   r.stop = [w] { w->TestBtnClick(); };
                   return [w] { w->TestBtnClick(); };
                 },
                 Waits(14'300, 40,
                       "start 2100 + rest 4150 + line on 1150 + line in 250 + measure 250 + "
                       "pull-up 1200 + peripherals 100 + pins 500 + clock 600 + a step's dots "
                       "4000"),
                 kxStop});
  // The production tests of the panels, through their models.
  const auto bixTest = [](uint16_t type, BixKind kind) {
    return [type, kind](Run& r) -> std::function<void()> {
      auto& p = r.Add(std::make_unique<sim::GensaBixPanel>(kPanelId, type));
      p.waitFrames = false;
      auto servis = std::make_shared<GensaBixServis>(kind, GensaBixServisView{});
      servis->ID = kPanelId;
      ResultsTail tail;
      GensaBixTestView v;
      v.append = tail.Append<GensaFormat>();
      v.appendText = [t = tail.text](const std::string& piece) { *t += piece; };
      v.newLine = tail.NewLine();
      auto test = std::make_shared<GensaBixTest>(*servis, v);
      // The test works on the service object by reference and on the record by plain pointer, and
      // owns neither. The returned operation holds all three.
      auto record = std::make_shared<TGensaBix>();
      test->Record = record.get();
      r.status = tail.Status();
      return [servis, test, record] { test->Run(); };
    };
  };
  ops.push_back({"Gensa Bix",
                 "Test (servisní okno)",
                 kPanelId,
                 bixTest(sim::GensaBixPanel::kGensaBix, BixKind::Bix),
                 BixTestBound(BixKind::Bix),
                 {}});
  ops.push_back({"Gensa Bix Diru",
                 "Test (servisní okno)",
                 kPanelId,
                 bixTest(sim::GensaBixPanel::kGensaBixDiru, BixKind::Diru),
                 BixTestBound(BixKind::Diru),
                 {}});
  ops.push_back({"Gensa Lorvin",
                 "Test (servisní okno)",
                 kLorvinPanelId,
                 [](Run& r) -> std::function<void()> {
                   auto& p = r.Add(std::make_unique<sim::GensaLorvin>(kLorvinPanelId));
                   p.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
                   auto record = std::make_shared<TGensaLorvin>();
                   ResultsTail tail;
                   LorvinServisView v;
                   v.page = [] { return 0; };
                   v.visible = [] { return true; };
                   v.enabled = [] { return true; };
                   v.enableWindow = [](bool) {};
                   v.status = [](bool) {};
                   v.outputMasks = [](uint8_t& a, uint8_t& b) { a = b = 0; };
                   v.frequency = [] { return 1000; };
                   v.showIO = [](const LorvinIO&) {};
                   v.showVoltages = [](const std::string&, const std::string&, const std::string&) {
                   };
                   v.showKey = [](const std::string&) {};
                   v.showMeter = [](int) {};
                   // Clears the shared text that append writes to, so the status shows only what
                   // came after the test's last clearing.
                   v.clearResults = [t = tail.text] { t->clear(); };
                   v.append = tail.Append<GensaFormat>();
                   v.appendText = [t = tail.text](const std::string& piece) { *t += piece; };
                   v.newLine = tail.NewLine();
                   auto servis = std::make_shared<GensaLorvinServis>(v);
                   servis->DeviceID = kLorvinPanelId;
                   servis->DevicePassword = "trombix";
                   // A plain pointer into the record, so the operation has to hold the record
                   // along with the service object.
                   servis->DeviceRecord = record.get();
                   r.status = tail.Status();
                   return [servis, record] { servis->RunTest(); };
                 },
                 Waits(11'900, 44,
                       "login 1000 + supplies 5900 + I2C 2100 + boards 600 + card 100 + relays "
                       "400 + beep 100 + backlight 300 + proximity 100 + balance 1200 + end 100"),
                 {}});
  // The MIFARE readers' self-test on a reader of `type` the setup placed.
  const auto readerTest = [](int32_t type, std::function<void(Run&)> place) {
    // The caller's place puts the reader on the bus under kPN512Id, the address the service object
    // is then given. The service object itself is made inside the operation, so its own set-up
    // belongs to the measured time.
    return [type, place](Run& r) -> std::function<void()> {
      place(r);
      ResultsTail tail;
      auto view = QuietReaderView();
      view.append = tail.Append<ReaderFmt>();
      view.newLine = tail.NewLine();
      r.status = tail.Status();
      return [type, view] {
        PN512Servis servis(type, view);
        servis.DeviceID = kPN512Id;
        servis.Test();
      };
    };
  };
  ops.push_back({"Čtečka MIFARE (PN512)",
                 "Test",
                 kPN512Id,
                 readerTest(57,
                            [](Run& r) {
                              auto& d = r.Add(std::make_unique<sim::CardReader>(kPN512Id, 57));
                              d.pn512Version = 131;
                              d.d1BeepWired = true;
                            }),
                 Waits(97'450, 520,
                       "login 1000 + chip 150 + piezo 150 + D1 step 2 × 150 + 100 polls × 250 "
                       "+ 2 × 150 + LED step 150 + 2 × (150 + 100 polls × 250) + reset 100 + "
                       "100 card polls × 200"),
                 {}});
  const auto gensaTest = [](uint16_t type) {
    // Serves both panel types; the type goes to the simulated panel and to the service object
    // alike, since the test's steps depend on it. The panel starts in configuration mode.
    return [type](Run& r) -> std::function<void()> {
      auto& p = r.Add(std::make_unique<sim::DoorPanel>(kDoorPanelId, type));
      p.configMode = true;
      ResultsTail tail;
      GensaServisView v;
      v.page = [] { return int(gpTest); };
      v.visible = [] { return true; };
      v.enabled = [] { return true; };
      v.enableWindow = [](bool) {};
      v.outputMask = [] { return uint8_t(0); };
      v.measuringTime = [] { return 100; };
      v.showButton = [](uint8_t) {};
      v.showButtonText = [](const std::string&) {};
      v.showProximity = [](int) {};
      v.showReadings = [](const GensaReadings&) {};
      v.clearResults = [t = tail.text] { t->clear(); };
      v.append = tail.Append<GensaFormat>();
      v.newLine = tail.NewLine();
      auto servis = std::make_shared<GensaServis>(type, v);
      servis->ID = kDoorPanelId;
      r.status = tail.Status();
      return [servis] { servis->RunTest(); };
    };
  };
  // Every request one wait of 100 ms (the proximity's 150), the pauses kept.
  ops.push_back({"Gensa 6P",
                 "Test (servisní okno)",
                 kDoorPanelId,
                 gensaTest(sim::DoorPanel::kGensa6P),
                 Waits(7'200, 22,
                       "outputs 7 × 100 + dots 10 × 400 + 10 × 50 + 500 + readings 4 × 100 + "
                       "beep, buttons, backlight 7 × 100 + proximity 2 × 150"),
                 {}});
  ops.push_back({"Gensa 7Y",
                 "Test (servisní okno)",
                 kDoorPanelId,
                 gensaTest(sim::DoorPanel::kGensa7Y),
                 Waits(1'200, 10,
                       "lock 100 + state 100 + beep, buttons, backlight 7 × 100 + proximity 2 × "
                       "150"),
                 {}});
  ops.push_back({"Čtečka MIFARE KX",
                 "Test",
                 kPN512Id,
                 readerTest(69,
                            [](Run& r) {
                              std::unique_ptr<sim::SimDevice> d =
                                  sim::MakeMifareReader(kPN512Id, 69);
                              d->configMode = true;
                              r.bus.Add(std::move(d));
                            }),
                 Waits(kLoginMs + 3 * 150 + 100 + 250 + kResetAnswerMs + 100 * 200, 110,
                       "login 1000 + version, chip, piezo 3 × 150 + measurement 100 + 250 + "
                       "reset 100 + 100 card polls × 200"),
                 {}});
  // The two tests that wait for a measurement, silent in that wait.
  for (size_t i = 0, n = ops.size(); i < n; ++i) {
    if (ops[i].group == "Nerda RK14") ops.push_back(InItsWait(ops[i], {kDspSubNerdaPoll}));
    if (ops[i].group == "KX panel") ops.push_back(InItsWait(ops[i], {kKXSubStatus}));
  }
  return ops;
}

}  // namespace

int Main() {
  std::vector<Operation> ops;
  // The parts are plain functions called one after another, and their order here is the order of
  // the table.
  for (auto part : {PhoneOperations, KXOperations, CardOperations, ToolOperations, ReaderOperations,
                    SelfTestOperations, FirmwareOperations})
    for (auto& op : part()) ops.push_back(std::move(op));
  std::vector<Result> results;
  for (const Operation& op : ops) {
    // The table is printed only after the last operation, so whatever the operations themselves
    // write to the output stays above it.
    results.push_back(Measure(op));
    std::fflush(stdout);
  }
  bool over = false;
  std::printf(
      "| operation | bound (ms) | ended after (ms) | ratio | boxes | questions | how it ended "
      "|\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Result& r : results) {
    // Any one of the four is enough to fail the row. A ratio of exactly 1.0 still passes, and a
    // zero bound is how an operation that ended before its silence shows up.
    const bool bad = r.hung || r.ratio > 1.0 || r.messages > r.boxes || r.bound.ms == 0;
    over = over || bad;
    // A failed row has two stars after its name. The casts are there because int64_t is long on
    // some platforms and long long on others, while %lld wants the latter.
    std::printf("| %s%s | %lld (%s) | %lld%s | %.2f | %zu | %zu | %s |\n", r.name.c_str(),
                bad ? " **" : "", (long long)r.bound.ms, r.bound.formula.c_str(),
                (long long)r.tookMs, r.stopped ? " from Stop" : " from the silence", r.ratio,
                r.messages, r.questions, r.how.c_str());
  }
  return over ? 1 : 0;
}

}  // namespace vemo::bench

int main(int argc, char** argv) {
  // Qt chooses its platform when the application object is built, so this must come before it.
  // Offscreen lets the bench run without a display; a platform the caller has set stays in force.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The operations create widgets, which Qt allows only while an application object exists, so it
  // stays alive around the whole bench.
  QApplication app(argc, argv);
  return vemo::bench::Main();
}
