/*
 * Runs each command as a sequence of checks and bus exchanges that stops at the first failure.
 * Live tests pass through PrepareLiveTest, and these and the button commands through
 * ConfiguratorLinked, before anything is sent. Both CallDeviceWith forms end in
 * CallDeviceReporting, which rings the device and hands over to the monitor. Message box answers
 * are turned into modal results, so callers get one kind of value whether a message or the monitor
 * ended the call.
 */
#include "mainwindow/Calls.h"

#include <algorithm>
#include <string>

#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"

namespace vemo {
namespace {

// A value that is not one of these single buttons becomes mrNone.
int ResultOf(MsgButton pressed) {
  switch (pressed) {
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    default:
      return mrNone;
  }
}

int Error(const std::string& text, unsigned buttons = mbAbort) {
  return ResultOf(Ui().MessageBox(MsgKind::Error, text, buttons));
}

// Gives null for an index outside the list, such as -1 for no selection. The pointer leads into
// the shared list, so do not keep it across a change of that list.
const TZarizeni* EntryAt(int32_t index) {
  if (index < 0 || index >= int32_t(Devices().size())) return nullptr;
  return &Devices()[size_t(index)];
}

// The checks every bus command of the main window starts with: the
// configurator is the open interface and still connected.
bool ConfiguratorLinked(int& result) {
  // A wrong hardware kind leaves mrNone standing; only the lost link replaces it, with the result
  // of its message.
  result = mrNone;
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!IsUsbConnected()) {
    result = Error(kLinkLostText);
    return false;
  }
  return true;
}

}  // namespace

std::string IdExistsText(int32_t id) {
  return "Zařízení s číslem " + std::to_string(id) + " existuje v systému";
}

// The local checks come first, then the configurator is pinged, and only then is the new ID probed
// on the bus. The request goes out once nothing has answered under that ID.
bool AssignHWIDWith(int32_t relayIndex, int32_t newId, int32_t typ,
                    const std::function<void(int32_t index)>& select) {
  const TZarizeni* relay = EntryAt(relayIndex);
  if (!relay) return false;
  if (!CheckBusID(relay->ID)) return false;
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (newId < 1 || newId > 254) {
    Error(kNewIdRangeText);
    return false;
  }
  if (CheckIDConflict("", -1, newId)) return false;
  PurgeUsb();
  if (PingConfigurator() != stOk) {
    Progress().Hide();
    Error(kConfiguratorSilentText);
    return false;
  }
  const int32_t relayId = relay->ID;
  const int32_t found = ReadDeviceType(newId);
  if (found == stLineShort) {
    Error(kLineShortText);
    return false;
  }
  // Silence is the wanted outcome here, as it shows the ID to be free. Any other result, the line
  // short aside, counts as a device already using it.
  if (found != stNoAnswer) {
    Error(IdExistsText(newId));
    return false;
  }
  // Lets the relay settle, opens it for the request and drains what it says.
  Clock().SleepMs(kSetIdSettleMs);
  OpenConfigSession(relayId);
  TBuf drained{};
  WaitBusFrame(0, 0, kSetIdDrainMs, drained.data());
  if (!SendSetIdRequest(relayId, newId)) {
    Error(kIdNotConfirmedText, mbOK);
    return false;
  }
  // The phone has confirmed its new ID by now. Answering No only skips the list entry, so a false
  // result does not mean that the assignment failed.
  if (Ui().MessageBox(MsgKind::Confirmation, kNewIdAddQuestion, mbYes | mbNo) != mbYes)
    return false;
  AddDevice(newId, typ);
  RefreshDeviceList();
  auto& list = Devices();
  // Looks the entry up by its ID instead of assuming a position after the add and refresh.
  const auto it =
      std::find_if(list.begin(), list.end(), [newId](const TZarizeni& e) { return e.ID == newId; });
  if (it != list.end()) {
    it->Zmena = 1;
    if (select) select(int32_t(it - list.begin()));
  }
  return true;
}

namespace {

// The steps every live test starts with; on true `id` is the entry's ID and
// the configurator is ready to send, otherwise `result` is that of the
// message shown (mrNone when nothing was shown).
bool PrepareLiveTest(int32_t index, int32_t& id, int& result) {
  result = mrNone;
  const TZarizeni* entry = EntryAt(index);
  if (!entry) return false;
  if (!CheckBusID(entry->ID)) {
    // CheckBusID yields only true or false, so a refused ID is given the result of an abort.
    result = mrAbort;
    return false;
  }
  if (!ConfiguratorLinked(result)) return false;
  id = entry->ID;
  PurgeUsb();
  if (SetConfiguratorAddress(255) != stOk) {
    result = Error(kConfiguratorSilentText);
    return false;
  }
  return true;
}

}  // namespace

int CallDeviceWith(int32_t index, const std::function<int(int32_t id)>& showMonitor) {
  return CallDeviceWith(
      index, [](int32_t id) { return SendByteMessage(id, kCallCode, kCallValue); }, showMonitor);
}

bool SendLiveRequest(int32_t index, const DeviceRequest& request) {
  int32_t id = 0;
  int result;
  if (!PrepareLiveTest(index, id, result)) return false;
  // True means only that the request was taken; no answer from the device is awaited.
  if (request(id)) return true;
  Error(kDeviceSilentText);
  return false;
}

int CallDeviceWith(int32_t index, const DeviceRequest& request,
                   const std::function<int(int32_t id)>& showMonitor) {
  // Drops the call state for monitors that do not want it. The wrapper itself is never empty, so a
  // missing showMonitor has to be caught inside it. Capturing by reference works because the
  // wrapper is called before this function returns.
  return CallDeviceReporting(index, request, [&showMonitor](int32_t id, int32_t) {
    return showMonitor ? showMonitor(id) : int(mrNone);
  });
}

// A request that is not taken ends the call with a message, but a device that stays quiet for
// kCallAnswerMs does not: the monitor then opens with state -1.
int CallDeviceReporting(int32_t index, const DeviceRequest& request,
                        const std::function<int(int32_t id, int32_t state)>& showMonitor) {
  int32_t id = 0;
  int result;
  if (!PrepareLiveTest(index, id, result)) return result;
  if (!request(id)) return Error(kCalledSilentText);
  TBuf answer{};
  const bool answered = WaitBusFrame(ftByte, id, kCallAnswerMs, answer.data());
  // The wait's success is tested first, so that byte 5 of an unfilled buffer is not read as a call
  // state.
  if (answered && answer[5] == csBusy)
    return ResultOf(Ui().MessageBox(MsgKind::Information, kCallBusyText, mbAbort));
  return showMonitor ? showMonitor(id, answered ? answer[5] : -1) : mrNone;
}

void SendButtonsCommand(bool enable, int32_t id, int32_t type) {
  int result;
  if (!ConfiguratorLinked(result)) return;
  PurgeUsb();
  // The address is set only after a successful ping, because the second call is skipped when the
  // first fails.
  if (PingConfigurator() != stOk || SetConfiguratorAddress(255) != stOk) {
    Progress().Hide();
    Error(kConfiguratorSilentText);
    return;
  }
  if (enable)
    SendEnableButtons(id, type);
  else
    SendDisableButtons(id, type);
}

void SendButtonsToEntry(bool enable, int32_t index) {
  const TZarizeni* entry = EntryAt(index);
  if (!entry || !entry->Parametry) return;
  if (!CheckBusID(entry->ID)) return;
  // Type 0 does not narrow the command, so the ID alone picks the device.
  SendButtonsCommand(enable, entry->ID, 0);
}

std::vector<int32_t> BlockMenuTypes() {
  std::vector<int32_t> types;
  // Searching the result before each append keeps the order of first appearance: types 9, 4, 9, 2
  // give 9, 4, 2.
  for (const TZarizeni& e : Devices())
    if (std::find(types.begin(), types.end(), e.Typ) == types.end()) types.push_back(e.Typ);
  return types;
}

}  // namespace vemo
