/*
 * Builds the memory image of a simulated panel and answers bus frames from it. An incoming frame
 * passes down a chain in OnFrame until one handler takes it: clock, button boards, service
 * requests, then the general device code. Service requests write to or read from the public
 * fields, so a test can preset readings and inspect what arrived. The address the panel listens
 * under is `id`, which a commit frame reloads from image byte 0. The memory card's modules are
 * placed on the first frame, so card and image have to be set up before it.
 */
#include "sim/devices/GensaLorvin.h"

#include <algorithm>
#include <cstring>

#include "sim/BusCodes.h"
#include "sim/devices/MemoryCard.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kConfigFrame = 1;
constexpr uint8_t kButtonBoardType = 0x10, kKeypadType = 0x13;
}  // namespace

GensaLorvin::GensaLorvin(int id, uint16_t type) : ClockPanel(id, type, 256, 65536) {
  // The panel keeps its ID in the parameter image, not in the EEPROM.
  idInEeprom = false;
  flashDoneCode = 7;
  std::fill(flash.begin() + kImageSize, flash.end(), 0xFF);
  std::fill(flash.begin(), flash.begin() + kImageSize, 0);
  // Bytes 0-50 as a new panel holds them: ID, times, I2C boards at 20h,
  // camera 230, options, virtual numbers from 300 (2Ch 01h), brightness 255.
  const uint8_t head[] = {uint8_t(id), 50, 30,  30,  3,  30, 3, 30, 0, 25, 1, 32, 20,
                          15,          5,  60,  230, 0,  1,  2, 30, 1, 30, 3, 10, 3,
                          10,          0,  255, 0,   44, 1,  0, 0,  1, 0,  0, 0,  0,
                          0,           0,  255, 10,  10, 0,  0, 3,  0, 0,  0, 0};
  // Catches a dropped or added value, which would shift the settings after it to wrong offsets.
  static_assert(sizeof head == 51);
  std::copy(std::begin(head), std::end(head), flash.begin());
  for (size_t n = 0; n < 256; ++n) flash[120 + n] = uint8_t(n);
  const char popis[] = "Gensa Lorvin";
  // `sizeof` counts the closing zero, so 12 characters are copied; the zero fill above ends the
  // text.
  std::memcpy(&flash[632], popis, sizeof popis - 1);
  const char havarie[] = "Havarie";
  std::memcpy(&flash[664], havarie, sizeof havarie - 1);
  // Has to follow the fills, which would wipe the password field.
  SetPassword("trombix");
}

std::string GensaLorvin::ConfigPassword() const {
  // Erased memory: no password.
  if (flash[kPasswordAt] == 0xFF) return {};
  // A password of the full 16 bytes has no closing zero, so the search for one is bounded by the
  // field.
  const auto* p = reinterpret_cast<const char*>(&flash[kPasswordAt]);
  return std::string(p, strnlen(p, kPasswordBytes));
}

// Clears the whole field first, so a shorter password leaves no tail of the old one; characters
// past the 16th are dropped.
void GensaLorvin::SetPassword(const std::string& p) {
  std::fill_n(flash.begin() + kPasswordAt, kPasswordBytes, 0);
  std::copy_n(p.begin(), std::min(p.size(), kPasswordBytes), flash.begin() + kPasswordAt);
}

void GensaLorvin::AddDefaultModules() {
  // Set before the checks: if the first frame finds no card, or one with modules, OnFrame does not
  // try again.
  modulesPlaced_ = true;
  if (!card || !card->modules.empty()) return;
  for (int k = 0; k < flash[10]; ++k) {
    // Boards take address pairs. The new image has count 1 and first address 32, giving 32 with
    // its type at 33; a count of 2 would add 34 and 35.
    const uint8_t address = uint8_t(flash[11] + 2 * k);
    card->modules[address];
    card->modules[uint8_t(address + 1)].data = {kButtonBoardType};
  }
  card->modules[16];
  card->modules[17].data = {kKeypadType};
  // A nameplate server of the card answers at 18 in its place.
  card->modules[18];
}

void GensaLorvin::OnFrame(SimBus& bus, const Bytes& f) {
  if (!modulesPlaced_) AddDefaultModules();
  if (OnClockFrame(bus, f)) return;
  if (OnBoardFrame(bus, id, AnswerTo(), f)) return;
  static constexpr uint8_t kServisSubs[] = {1, 2, 3, 4, 5, 6, 9, 15, 16, 17, 18, 19, 20};
  // Eight bytes are the least that hold a sub and a sum, which keeps the parameter count in
  // OnService from going below zero.
  if (f.size() >= 8 && f[0] == kConfigFrame && f[1] == uint8_t(id) && f[5] == kService &&
      std::find(std::begin(kServisSubs), std::end(kServisSubs), f[6]) != std::end(kServisSubs)) {
    OnService(bus, f);
    return;
  }
  // [1, id, src, 10, sub, 14, A lo, A hi, 0, sum]: the commit.
  const bool commit = f.size() == 10 && f[0] == kConfigFrame && f[5] == kWriteFlash && f[8] == 0;
  // Done before the frame is passed on, so the answer already carries the new ID. An image byte of
  // 0 or 255 leaves the ID unchanged.
  if (commit && flash[0] >= 1 && flash[0] <= 254) id = flash[0];
  CallableDevice::OnFrame(bus, f);
}

void GensaLorvin::OnService(SimBus& bus, const Bytes& f) {
  if (!TakeServiceRequest(bus, f)) return;
  const uint8_t sub = f[6];
  // Leaves before the switch, so a muted request also changes none of the recorded fields.
  if (std::find(muted.begin(), muted.end(), sub) != muted.end()) return;
  // Parameters from byte 7; the last byte is the sum.
  const size_t params = f.size() - 8;
  // Parameters missing from a short request read as 0.
  auto p = [&](size_t i) -> uint8_t { return i < params ? f[7 + i] : 0; };
  auto done = [&] { ServiceAnswer(bus, 0, kDone, sub, {}); };
  if (sub != 2) proximityTurn.Restart();
  switch (sub) {
    case 1:
      outputsA = p(0);
      if (params >= 2) outputsB = p(1);
      done();
      break;
    case 2: {
      // The mask frees bits 6 and 7 for the sensors: outputs 05h with the door button down and no
      // proximity give 45h.
      Bytes d{uint8_t((outputsA & 0x3F) | (doorButton ? 0x40 : 0) | (proximityTurn.Read(proximity) ? 0x80 : 0)),
              uint8_t(outputsB & 0x3F), dip};
      if (!oldFirmware) d.push_back(i2cState);
      ServiceAnswer(bus, 0, kService, sub, d);
      break;
    }
    case 3:
      // A button the presser holds reads as the I2C buttons' source 4.
      if (const uint8_t held = presser.Held(bus.NowUs());
          keyValue == 0 && held != 0 && held != KeyPresser::kBell)
        ServiceAnswer(bus, 0, kService, sub, {4, held});
      else
        ServiceAnswer(bus, 0, kService, sub, {keySource, keyValue});
      break;
    case 4:
      beeps.push_back({p(0), p(1)});
      done();
      break;
    case 5:
      backlights.push_back(p(0));
      done();
      break;
    case 6:
      // With outputs A at 14h, bits 2 and 4 are set and bit 1 is clear, so the default answer is
      // 140, 150, 0.
      ServiceAnswer(bus, 0, kService, sub,
                    {(outputsA & 4) ? lineOn : lineIdle, (outputsA & 16) ? supplyOn : supplyOff,
                     (outputsA & 2) ? analogOn : analogOff});
      break;
    case 9:
      ServiceAnswer(bus, 0, kService, sub, {cardState});
      break;
    case 15:
      frequencies.push_back(p(0));
      done();
      break;
    case 16:
      ++balanceTicks;
      done();
      break;
    case 17:
      ServiceAnswer(bus, 0, kService, sub, {uint8_t(crosstalk), uint8_t(crosstalk >> 8)});
      break;
    case 18:
      ++balanceEnds;
      done();
      break;
    case 19:
      ServiceAnswer(bus, 0, kService, sub, {shortResult, shortPin});
      break;
    case 20:
      if (pinCheck)
        ServiceAnswer(bus, 0, kService, sub, {pinFaults});
      else
        done();
      break;
    default:
      break;
  }
}

void AddGensaLorvinFactory(SimBus& bus) {
  // The earlier factory is copied before being replaced and kept in the lambda, so such factories
  // chain, the last one added being asked first.
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == GensaLorvin::kType) return std::make_unique<GensaLorvin>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
