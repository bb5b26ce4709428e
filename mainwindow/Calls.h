// The main window's commands that act on devices directly over the bus:
// giving a phone a new bus ID through a relay device, ringing a device, and
// disabling and enabling the buttons of devices with Control frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vemo {

constexpr const char* kNewIdRangeText = "Nové ID musí být v rozsahu 1 až 254";
constexpr const char* kLineShortText = "Zkrat na lince D";
constexpr const char* kIdNotConfirmedText = "Žádné zařízení nepotvrdilo změnu ID";
constexpr const char* kNewIdAddQuestion =
    "Nové ID úspěšně zavedeno do práve vyvěšeného telefonu\r\nChcete telefon přidat do seznamu?";
constexpr const char* kCalledSilentText = "Volané zařízení neodpovídá";
constexpr const char* kCallBusyText = "Obsazeno";

// Settling times and waits of the ID assignment, in ms.
constexpr int kSetIdSettleMs = 1000;
constexpr int kSetIdDrainMs = 1000;
constexpr int kCallAnswerMs = 200;

// The "Zařízení s číslem N existuje v systému" refusal.
std::string IdExistsText(int32_t id);

// Gives the phone whose handset is lifted the ID `newId` through the entry
// at `relayIndex` (the one selected in the main list), then asks whether to
// add it; on Yes an entry of type `typ` is added, marked changed and passed
// to `select`. True when the entry was added. Without a selected entry
// nothing happens.
bool AssignHWIDWith(int32_t relayIndex, int32_t newId, int32_t typ,
                    const std::function<void(int32_t index)>& select);

constexpr const char* kDeviceSilentText = "Zařízení neodpovídá, zkute to znovu";

// A request of a live test to device `id`; true when the configurator took it.
using DeviceRequest = std::function<bool(int32_t id)>;

// Rings the device of the entry at `index`: unless a check or a busy answer
// ends it with a message, `showMonitor` sets up and shows the call monitor
// for the device's ID. Returns the monitor's modal result or that of the
// message shown (mrNone when nothing was shown). Without `request` the call
// is the main window's byte message (code 1, value 41).
int CallDeviceWith(int32_t index, const std::function<int(int32_t id)>& showMonitor);
int CallDeviceWith(int32_t index, const DeviceRequest& request,
                   const std::function<int(int32_t id)>& showMonitor);
// As CallDeviceWith; the monitor also gets byte 5 of the device's answer
// (the call state), -1 when none came.
int CallDeviceReporting(int32_t index, const DeviceRequest& request,
                        const std::function<int(int32_t id, int32_t state)>& showMonitor);
// A live test other than a call (hang up, the bell): the same checks, then
// `request`; one it does not take shows kDeviceSilentText. True when sent.
bool SendLiveRequest(int32_t index, const DeviceRequest& request);

// Disables (enable false) or enables the buttons of device `id` (0: all) of
// type `type` (0: every type) after the checks of the link and the
// configurator; nothing is sent when one fails. No answer is awaited.
void SendButtonsCommand(bool enable, int32_t id, int32_t type);
// "Vybrané": the command for the entry at `index` alone; nothing at all when
// there is no such entry or it has no parameter record.
void SendButtonsToEntry(bool enable, int32_t index);

// The block menu's per-type items: the type codes of the list in list order,
// each once.
std::vector<int32_t> BlockMenuTypes();

}  // namespace vemo
