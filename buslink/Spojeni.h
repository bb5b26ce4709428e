// The call monitor's rules: what a call report does to the two lamps and the
// log, the poll that collects the reports, and hanging up.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

constexpr const char* kHangUpNoConfiguratorText = "USB konfigurátor neodpovídá, zkuste to znovu";
constexpr const char* kHangUpNoDeviceText = "Zařízení neodpovídá, zkute to znovu";

enum class Lamp { Unchanged, Off, On };

// What a report with call state `state` and argument `arg` does.
struct CallReportEffect {
  Lamp vyzvani = Lamp::Unchanged;
  Lamp hovor = Lamp::Unchanged;
  std::string line;  // added to the log
};
CallReportEffect DecodeCallReport(uint8_t state, uint8_t arg);

enum class CallPoll {
  Skipped,  // another exchange holds the link: nothing was sent
  Nothing,  // no report within the wait
  Report,   // `state` and `arg` hold the report
};
constexpr int kCallPollIntervalMs = 300;
constexpr int kCallPollWaitMs = 100;
// One poll: a 100 ms wait for a Byte frame from `callId`. Frames from other
// sources are acknowledged and passed over by the wait.
CallPoll PollCallReport(int32_t callId, uint8_t& state, uint8_t& arg);

// Hangs up the call to `callId`: value 7 while it is still ringing, else 0.
// Shows the error box itself; true when the configurator sent the frame.
bool HangUpCall(int32_t callId, bool ringing);

}  // namespace vemo
