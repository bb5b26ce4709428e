#include "sim/devices/DoorPanel.h"

#include <algorithm>

#include "sim/BusCodes.h"

namespace vemo::sim {

DoorPanel::DoorPanel(int id, uint16_t type) : CallableDevice(id, type, 256, 16384) {
  flashDoneCode = 7;
  callValues = {uint8_t(type)};
  // Lock 3 s, debounce 50 ms, call 30 s, warning 3 s, dial 3 s, light 60 s,
  // no global button, password 10 s, ringing 30 s, then the panels' own.
  const uint8_t common[] = {uint8_t(id), 50, 3, 30, 3, 3, 60, 0, 10, 30, 5};
  std::fill(eeprom.begin(), eeprom.end(), 0);
  std::copy(std::begin(common), std::end(common), eeprom.begin());
  std::fill(flash.begin(), flash.end(), 0xFF);
  // A new 6P carries three button modules, the first one's buttons held.
  if (type == kGensa6P) PlaceBoards(3);
  if (type == kDoorUnit) {
    // An empty 7-byte code list.
    std::fill(flash.begin(), flash.begin() + 16, 0);
    return;
  }
  const uint8_t panel[] = {20, 15, 5, 60, 0, 0, 32, 0, 0, 0, 255, 24, 1, 0, 0};
  std::copy(std::begin(panel), std::end(panel), eeprom.begin() + 11);
  for (int n = 0; n < 256; ++n) flash[size_t(n)] = uint8_t(n);
  std::fill(flash.begin() + 256, flash.begin() + 336, 0);
}

void DoorPanel::OnFrame(SimBus& bus, const Bytes& f) {
  const bool panel = type == kGensa6P || type == kGensa7Y;
  if (panel && f.size() >= 8 && f[0] == kConfig && f[1] == uint8_t(id) && f[5] == kService) {
    OnService(bus, f);
    return;
  }
  if (OnBoardFrame(bus, id, AnswerTo(), f)) return;
  CallableDevice::OnFrame(bus, f);
}

void DoorPanel::Answer(SimBus& bus, uint8_t command, uint8_t sub, const Bytes& data,
                       int64_t delayUs) {
  Bytes out{7, AnswerTo(), uint8_t(id), uint8_t(data.size() + 8), 0, command, sub};
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(0);  // the bus fills in the sum
  bus.DeviceSend(std::move(out), delayUs);
}

void DoorPanel::OnService(SimBus& bus, const Bytes& f) {
  if (!TakeServiceRequest(bus, f)) return;
  const uint8_t sub = f[6];
  if (std::find(muted.begin(), muted.end(), sub) != muted.end()) return;
  auto p = [&](size_t i) -> uint8_t { return 7 + i + 1 < f.size() ? f[7 + i] : 0; };
  auto next = [](std::deque<uint8_t>& q, uint8_t fallback) {
    if (q.empty()) return fallback;
    const uint8_t v = q.front();
    q.pop_front();
    return v;
  };
  const int64_t answerUs = bus.deviceAnswerUs;
  const uint8_t amp = (outputs & 1) ? amplifierOn : amplifierOff;
  const uint8_t tea = (outputs & 2) ? teaOn : teaOff;
  const uint8_t line = (outputs & 2) ? lineLoaded : lineIdle;
  const uint8_t st = (outputs & 16) ? stateWithIButton : stateByte;
  // The bus file's keys, one per button read, each let go before the next
  // (the bell is no button here): a test reads none held, then the key.
  if (keyTurn_.values.empty())
    for (uint8_t k : presser.keys)
      keyTurn_.values.insert(keyTurn_.values.end(), {0, k == KeyPresser::kBell ? uint8_t(0) : k});
  if (sub != 8) keyTurn_.Restart();
  if (sub != 7) proximityTurn.Restart();
  switch (sub) {
    case 1:
      outputs = p(0);
      Answer(bus, kDone, sub, {}, answerUs);
      break;
    case 4:
      beeps.push_back({p(0), p(1)});
      Answer(bus, kDone, sub, {}, answerUs);
      break;
    case 5:
      backlights.push_back(p(0));
      Answer(bus, kDone, sub, {}, answerUs);
      break;
    case 6:
      leds = p(0);
      Answer(bus, kDone, sub, {}, answerUs);
      break;
    case 2:
      Answer(bus, kService, sub, {st}, answerUs);
      break;
    case 7: {
      // The bus file's hand at the sensor reflects handReflection; the
      // measurement takes its time.
      const uint8_t r = !reflections.empty()        ? next(reflections, reflection)
                        : proximityTurn.Read(0) != 0 ? handReflection
                                                     : reflection;
      Answer(bus, kService, sub, {r}, int64_t(p(0)) * 1000 + answerUs);
      break;
    }
    case 8:
      Answer(bus, kService, sub, {buttons.empty() ? keyTurn_.Read(button) : next(buttons, button)},
             answerUs);
      break;
    case 11:
      if (type == kGensa6P) Answer(bus, kService, sub, {amp}, answerUs);
      break;
    case 13:
      if (type == kGensa6P) Answer(bus, kService, sub, {st, line, 0, amp, tea}, answerUs);
      break;
    case 14:
      if (type == kGensa6P) Answer(bus, kService, sub, {sourceKind, sourceValue}, answerUs);
      break;
    default:
      break;
  }
}

bool DoorPanel::IsDoorPanelType(uint16_t type) {
  return type == kDoorUnit || type == kGensa6P || type == kGensa7Y;
}

void AddDoorPanelFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (DoorPanel::IsDoorPanelType(type)) return std::make_unique<DoorPanel>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
