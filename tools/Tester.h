// The bus monitor of the tester window: the receive loop that reads the
// configurator's replies, the listing records and their rendering into a
// coloured listing, the filter and the poll timer. The window binds a
// listing (TLogView) and the check boxes; tests and the bench bind a LogModel.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory_resource>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "controls/LogViewModel.h"
#include "platform/FreeMemory.h"
#include "tools/MessageDecoder.h"

namespace vemo {

// Kinds of listing records.
constexpr uint8_t rkStatus = 1;
constexpr uint8_t rkFrame = 2;

// One listed line group, kept compact: a frame keeps its bytes and arrival,
// its texts are made when it is shown.
struct TRadek {
  int64_t WallMs = 0;  // arrival, wall clock
  int64_t Delta = 0;   // SWDelta in ms, or the hardware delta
  uint8_t Kind = rkStatus;
  uint8_t Output = 0;    // the output setting at arrival: the names' source
  bool HwDelta = false;  // Delta is the hardware delta
  uint8_t Lines = 0;     // listing lines it holds now
  std::string Data;      // the status text, or the frame's bytes
  // "t=d.m. h:nn:ss.zzz SWDelta=…" or "… HWDelta=…"
  std::string Time() const;
  // The status text, or the frame in hexadecimal.
  std::string Raw() const;
};

// The records, kept in chunks of their own so that a cleared store gives its
// memory back whole.
using TRadekStore = std::pmr::deque<TRadek>;

// The texts of a frame record, made from its bytes.
struct TRadekTexts {
  std::string Names;  // chosen with the output setting at arrival
  TDecodedStrings Decoded;
};
TRadekTexts DecodeRecord(const TRadek& r);

// The listing's attributes in creation order; the 16 "Color" ones follow.
enum TesterAttr : int {
  taStatus,
  taTime,
  taTyp,
  taID,
  taDelka,
  taUID,
  taParams,
  taData,
  taCRC,
  taError,
  taBadCRC,
  taZarizeni,
  taColor0,
  kTesterAttrCount = taColor0 + 16
};

struct TesterAttrInfo {
  std::string Name;
  TColor Color = clBlack;
  TColor Background = clDefault;  // the listing's own
  unsigned Style = fsNone;
};
// The attributes for a listing with this background colour.
std::vector<TesterAttrInfo> TesterAttributes(TColor listingBackground);
// The attribute a style code selects; `current` for a code without one.
int StyleAttribute(int code, int current);

// Where the records are rendered.
class TesterListing {
 public:
  virtual ~TesterListing() = default;
  // Text to the end of the last line in an attribute (the highlighter rule
  // of LogModel::Append).
  virtual void Append(const std::string& text, int attr) = 0;
  virtual void NewLine() = 0;
  virtual void Clear() = 0;
  // Drops the first `n` lines.
  virtual void DropFirstLines(size_t n) = 0;
  // Appends between these are shown at once, at the end.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
};

// A listing kept in a LogModel, with the attributes created as kinds.
class LogModelListing : public TesterListing {
 public:
  explicit LogModelListing(TColor background = clWhite);
  void Append(const std::string& text, int attr) override;
  void NewLine() override { model.NewLine(); }
  void Clear() override { model.Clear(); }
  void DropFirstLines(size_t n) override { model.DropFirst(n); }
  LogModel model;

 private:
  std::vector<LogKind> kinds_;
};

// What the window's controls say.
struct TesterOptions {
  bool Casy = false;       // "Časy": time lines
  bool Potvrzeni = false;  // "Potvrzení": Accept frames
  bool Filtr = false;      // "Filtr"
  std::string FiltrText;   // FiltrEdit, case-sensitive
  int Output = 0;          // TypVystupuCB 0..4
};

// The configurator mode of the "Mód" items Debug, Config and All.
constexpr std::array<uint8_t, 3> kTesterModes = {0xA5, 0x00, 0xAA};
enum class TesterModeResult { Ok, LinkError, NoReply };

constexpr const char* kModeFailedText = "Nemohu nastavit požadovaný mód";

// The tester's send frame and repeat count.
constexpr const char* kSendTooLongText = "Zpráva může mít nejvýše 251 bytů";
constexpr int32_t kDefaultRepeat = 5;
constexpr int32_t kMaxRepeat = 19;

class Tester {
 public:
  // A pass ends after this long without a reply.
  static constexpr int kIntervalMs = 100;
  // The poll timer while receiving: the configurator's 16 frames last 28 ms
  // on a full line, so a pass comes well within that, and soon after one
  // that heard frames.
  static constexpr int kPassIntervalMs = 20;
  static constexpr int kBusyIntervalMs = 5;
  // A pass goes on while frames come closer than this, and lets the window
  // answer this often.
  static constexpr int kListenMs = 20;
  static constexpr int kFlushMs = 40;
  // A re-render lets the window answer after every so many records, or
  // after this long on a slow or busy machine.
  static constexpr size_t kRerenderStep = 1000;
  static constexpr int64_t kRerenderSliceMs = 10;
  // Waits of the replies that carry bytes.
  static constexpr int kReplyBytesMs = 20;

  explicit Tester(TesterListing& listing);
  ~Tester();
  Tester(const Tester&) = delete;
  Tester& operator=(const Tester&) = delete;

  TesterOptions Options;
  // Wall-clock milliseconds since the epoch for the time texts.
  std::function<int64_t()> WallClockMs;

  // Appends a record and renders it when `show` and the filters let it
  // through. Kind 2 takes the frame as hexadecimal text.
  void AddListingLine(uint8_t kind, const std::string& text, bool show);
  // The same for a frame's first `n` bytes as they came.
  void AddFrame(const uint8_t* data, size_t n, bool show);
  // Clears the listing and renders every record again as the options say now.
  // A long listing is rendered in steps, the window answering between them.
  void RerenderListing();
  // The records kept: beyond this the oldest are dropped (and counted).
  static constexpr size_t kDefaultMaxRecords = 200'000;
  // The most the user may keep. A record with its listing lines takes up to
  // about 600 bytes (times, names and errors shown, 64-bit build; less in
  // the 32-bit one), so two million stay within 1.2 GB of the 32-bit
  // program's address space, with room for a re-render's second listing
  // while the first is freed.
  static constexpr size_t kMaxRecordsCap = 2'000'000;
  size_t MaxRecords() const { return maxRecords_; }
  void SetMaxRecords(size_t n);
  // Records dropped over the cap since the window was created or cleared.
  uint64_t DroppedRecords() const { return droppedRecords_; }
  // After records were dropped over the cap.
  std::function<void()> OnDropped;
  // Records cleared by "Smazat" or cut by a lower cap and not yet freed:
  // they go in steps while the window answers.
  bool FreeingRecords() const { return !retired_.empty(); }
  // The memory the records hold in chunks of their own.
  size_t RecordBytesHeld() const { return arena_.MappedBytes(); }
  // One pass of the receive loop; true when the last pass read something.
  // The commands clicked inside it run once it has returned.
  bool ReceiveConfiguratorReplies();

  // A command of the window that waits for the configurator: run now, or,
  // clicked inside a pass or another such command (their waits let the
  // window answer), once that has returned; a pass under way ends first.
  void Command(std::function<void()> run);
  bool CommandPending() const { return !pending_.empty(); }

  // The monitor's buttons and timer.
  void PrijimatButtonClick();
  void ZastavitButtonClick();
  void Timer1Timer();
  void SmazatButtonClick();
  // Closing the window stops receiving.
  void Close() { ZastavitButtonClick(); }
  bool Receiving() const { return receiving_; }
  bool TimerEnabled() const { return timer_ != 0; }
  // The auto-send script reads the link itself meanwhile: the poll timer is
  // off and stays off, also when a pass that is under way ends. Resuming
  // starts it again when the tester still receives.
  void SuspendTimer();
  void ResumeTimer();
  bool TimerSuspended() const { return suspended_; }
  // A pass of the receive loop is reading the link (the suspension may come
  // while one processes window messages); any thread may ask.
  bool PassRunning() const { return passes_.load() > 0; }

  // The mode frame [9, 3, m] of a "Mód" item with its waits (20 ms, then
  // reply 1 within 100 ms). A link error shows its text in an error box.
  TesterModeResult SendMode(int item);
  // The window's show: the mode of `item` when the link is open; a missing
  // reply is listed.
  void FormShow(int item);

  // "Vyšli": the frame text after its first ":" (two hex digits a byte, a
  // single digit one too) as a send frame [17, 4 + n, repeat, 0, bytes],
  // written as typed, the poll timer stopped meanwhile. More than 251 bytes
  // are refused with an error box; false then.
  bool SendText(const std::string& text);
  // Tries of each frame sent, "Opakovat = " in the menu.
  int32_t RepeatCount = kDefaultRepeat;

  const TRadekStore& Records() const { return records_; }
  // The styled text of a decoded view into the listing's last line.
  void RenderStyled(const std::string& text);

  // Shared with the auto-send thread: it sets a value and polls it; the loop
  // clears it on arrival and, for a frame, copies it before the type is
  // cleared (release; the thread reads with acquire).
  std::atomic<int32_t> AwaitedReply{0};
  std::atomic<int32_t> AwaitedFrameType{0};
  TBuf CapturedFrame{};

 private:
  // The replies the configurator sent, read from the link in bulk.
  class ReplyBuffer;
  // Renders the record when the filters let it through.
  void Show(TRadek& r);
  // Appends the record of `kind` holding `data` (a frame's bytes).
  void Keep(uint8_t kind, std::string data, bool show);
  void Trim();
  void FreeRetiredInSteps();
  void FreeRetiredStep();
  void Status(const std::string& text) { AddListingLine(rkStatus, text, true); }
  void FtdiError();
  void Start();
  void StartTimer(int intervalMs);
  void StartAfterPass();
  void Stop();
  void OnTimer();
  bool Pass();
  void RunPending();

  TesterListing& listing_;
  // Before the records: they are freed into it.
  ChunkArena arena_;
  TRadekStore records_{&arena_};
  std::deque<TRadekStore> retired_;
  TimerId freeTimer_ = 0;
  // During a re-render: the first record not rendered again yet; the
  // listing holds no lines of it or of those after it.
  uint64_t rerenderNext_ = 0;
  uint64_t firstSeq_ = 0;  // the running number of records_.front()
  size_t maxRecords_ = kDefaultMaxRecords;
  uint64_t droppedRecords_ = 0;
  uint64_t rerenders_ = 0;
  bool rerendering_ = false;
  int64_t lastFrameMs_ = 0;
  int currentAttr_ = taStatus;
  TimerId timer_ = 0;
  bool receiving_ = false;
  bool suspended_ = false;
  bool heardFrame_ = false;  // the last pass heard a frame arrive
  bool endPass_ = false;     // a pass under way is to end
  std::atomic<int> passes_{0};
  bool inCommand_ = false;
  std::deque<std::function<void()>> pending_;
};

// --- the window's commands (TesterCommands.cpp)

// "Opakovat = " and the count.
std::string RepeatCaption(int32_t count);
// The configurator's own bus address typed in hexadecimal: 1 to 255, else -1.
int32_t ParseOwnAddress(const std::string& text);
// A typed repeat count 1..kMaxRepeat, else -1.
int32_t ParseRepeatCount(const std::string& text);
// The sent-frame history as a text file, one item a line, and back.
std::string HistoryFileText(const std::vector<std::string>& items);
std::vector<std::string> HistoryFromFileText(const std::string& text);

// "Byty na Double": four hex bytes of a selection as IEEE singles, least
// significant first and reversed. The box's text, or `error` ("Krátký
// výběr", "Chyba").
constexpr const char* kShortSelectionText = "Krátký výběr";
constexpr const char* kConversionTitle = "Výsledek převodu";
bool BytesToDoubleText(const std::string& selection, std::string& text, std::string& error);
// A value as that box shows it, by its magnitude.
std::string ConversionValueText(double v);

// "d.m. h:nn:ss.zzz" of a wall-clock time in local time.
std::string TesterTimeText(int64_t wallMs);
// Pairs of hexadecimal digits from the start into a frame; the first pair
// that is not hexadecimal ends it.
TFrame FrameFromHex(const std::string& text);
// Two upper-case hexadecimal digits per byte, no blanks.
std::string HexRun(const uint8_t* data, int n);

}  // namespace vemo
