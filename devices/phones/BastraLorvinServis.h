// The live side of the Bastra Lorvin service window (type 32): the poll of
// its inputs and outputs, keyboard and volume pages, the commands (outputs,
// beep, reset) and the service requests the self-test makes. The window binds
// a view; everything runs on the window thread and shares the link through
// ServisPoll.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/common/ServisPoll.h"
#include "devices/common/ServisResults.h"

namespace vemo {

enum BastraLorvinPage { bpIO, bpKlavesnice, bpReproduktor, bpHlasitost, bpTest };
inline constexpr const char* kBastraLorvinServisPages[] = {"I/O a napájení", "Klávesnice",
                                                           "Reproduktor", "Hlasitost", "Test"};

// Service sub-codes of the phone.
enum BastraLorvinSub : uint8_t {
  bsKey = 0,
  bsIO = 1,
  bsOutputs = 2,
  bsVolume = 3,
  bsBeep = 4,
  bsSetVolume = 5,
  bsReleased = 6
};

// Help pages: a page caption, a result line.
std::string BastraLorvinPageHelp(const std::string& caption);
std::string BastraLorvinResultHelp(const std::string& line);

// The slider captions.
std::string BastraToneText(int position);
std::string BastraLengthText(int position);
std::string BastraVolumeText(int position);

// The audio line's verdicts: at rest (outputs off) and with the line output on.
Verdict BastraRestLineVerdict(double u);
Verdict BastraOutputLineVerdict(double u);

struct BastraLorvinServisView {
  std::function<int()> page;
  std::function<bool()> visible;
  std::function<void(bool ok)> setStatus;
  std::function<void(uint8_t bits, uint8_t pir)> showIO;
  std::function<void(uint8_t key)> showKey;
  std::function<void(uint8_t volume)> showVolume;
  // The controls the commands read.
  std::function<uint8_t()> outputs;
  std::function<int()> tone, length, volume;
};

class BastraLorvinServis : public ServisPoll {
 public:
  static constexpr int kShowIntervalMs = 200, kRequestMs = 150, kPipMs = 100;

  explicit BastraLorvinServis(BastraLorvinServisView view)
      : ServisPoll(true), view_(std::move(view)) {}
  void SetView(BastraLorvinServisView view) { view_ = std::move(view); }

  int32_t ID = 0;
  std::string Password;
  // The volume last sent (the slider's position at creation, 0).
  int LastVolume = 0;

  void Show();
  void Hide() { StopTimer(); }
  void PageChanged();
  void OnTimer() override;

  void Nastav();
  void Pip();
  void Reset();
  // The reset routine itself, once the link is free (the self-test's end).
  void ResetNow();

  // One service request of the self-test or the poll, 150 ms: a reading
  // fills `answer` (bus bytes from 0), a setting waits for command 7.
  bool Read(uint8_t sub, uint8_t* answer);
  bool Set(uint8_t sub, const std::vector<uint8_t>& params);

 private:
  void Tick();
  void RunTimerOnPage();
  int Page() const { return view_.page ? view_.page() : bpIO; }
  void Status(bool ok) {
    if (view_.setStatus) view_.setStatus(ok);
  }

  BastraLorvinServisView view_;
};

// The frame of Píp: a bus frame of length 10 to `id` with command 12, sub 4,
// tone and length, inside the configurator's header [1, 14, 5, 7].
std::vector<uint8_t> BastraPipFrame(int32_t id, int tone, int length);

}  // namespace vemo
