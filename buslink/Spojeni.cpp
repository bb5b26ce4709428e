/*
 * Turns the call reports of a device into lamp changes and log lines, fetches those reports from
 * the bus and sends the hang-up. Decoding touches no hardware; polling and hanging up do, and
 * hanging up also tells the user about a failure.
 */
#include "buslink/Spojeni.h"

#include "buslink/Hardware.h"
#include "buslink/Ports.h"

namespace vemo {

CallReportEffect DecodeCallReport(uint8_t state, uint8_t arg) {
  CallReportEffect e;
  // A lamp not named in a case stays Unchanged. States without a case, such as 7, are logged by
  // number: "Příkaz:7".
  switch (state) {
    case 0:
      e.vyzvani = e.hovor = Lamp::Off;
      e.line = "Zavěšeno";
      break;
    case 1:
      e.line = "Volat";
      break;
    case 2:
      e.hovor = Lamp::On;
      e.vyzvani = Lamp::Off;
      e.line = "Spojeno";
      break;
    case 3:
      e.line = "Otevřít";
      break;
    case 4:
      e.line = "Obsazeno";
      break;
    case 5:
      e.line = "Presmeruj " + std::to_string(arg);
      break;
    case 6:
      e.vyzvani = Lamp::Off;
      e.line = "Dozvonilo";
      break;
    case 8:
      e.line = "Dotaz na stav linky";
      break;
    case 10:
      e.line = "Prodloužení hovoru";
      break;
    default:
      e.line = "Příkaz:" + std::to_string(state);
      break;
  }
  return e;
}

CallPoll PollCallReport(int32_t callId, uint8_t& state, uint8_t& arg) {
  if (LinkBusy()) return CallPoll::Skipped;
  TBuf frame{};
  // `state` and `arg` are written only when a frame came.
  if (!WaitBusFrame(ftByte, callId, kCallPollWaitMs, frame.data())) return CallPoll::Nothing;
  state = frame[5];
  arg = frame[6];
  return CallPoll::Report;
}

bool HangUpCall(int32_t callId, bool ringing) {
  PurgeUsb();
  // The configurator must accept this address before the hang-up is sent; a refusal ends the
  // attempt with its own message.
  if (SetConfiguratorAddress(255) != stOk) {
    Ui().MessageBox(MsgKind::Error, kHangUpNoConfiguratorText, mbAbort);
    return false;
  }
  if (!SendCallHangUp(callId, ringing ? kHangUpRinging : kHangUpCall)) {
    Ui().MessageBox(MsgKind::Error, kHangUpNoDeviceText, mbAbort);
    return false;
  }
  return true;
}

}  // namespace vemo
