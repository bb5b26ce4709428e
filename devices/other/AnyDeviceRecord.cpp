// The generic entry's record: defaults from the description and the
// project-file keys, one per parameter.
#include "devices/other/AnyDevice.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// Sizes 0, empty images and the transfer settings of a memory without
// a description.
void Reset(TAnyDevice& r) {
  r = TAnyDevice{};
}

// The memory's size and image (zeros), then its transfer settings; the image
// stays empty when the memory has no usable size.
template <class Fill>
void SetUpMemory(const pugi::xml_node& memory, MemoryKind kind, TAnyDevice& r, Fill fill) {
  if (!memory) return;
  const TMemoryInfo info = ReadMemoryInfo(memory, kind);
  const bool flash = kind == MemoryKind::FLASH;
  if (info.Present) {
    TPamet& image = flash ? r.Flash : r.Eeprom;
    (flash ? r.FlashSize : r.EepromSize) = info.Size;
    image.assign(size_t(info.Size), 0);
    fill(image);
  }
  if (flash) {
    r.FlashWriteResult = info.WriteResult;
    r.FlashBlockSize = info.BlockSize;
    r.FlashAddressing = info.Addressing;
    std::string name;
    r.DevIdInFlash = FindDevIdParameter(memory, name) >= 0 ? 1 : 0;
  } else {
    r.EepromWriteResult = info.WriteResult;
    r.EepromBlockSize = info.BlockSize;
  }
}

template <class Fill>
void SetUpBoth(int32_t type, TAnyDevice& r, Fill fill) {
  Reset(r);
  DeviceDescription d;
  if (LoadDeviceDescription(type, d) != DeviceDescription::Ok) return;
  SetUpMemory(d.Child("EEPROM"), MemoryKind::EEPROM, r,
              [&](TPamet& image) { fill(d.Child("EEPROM"), image, "EEPROM"); });
  SetUpMemory(d.Child("FLASH"), MemoryKind::FLASH, r,
              [&](TPamet& image) { fill(d.Child("FLASH"), image, "FLASH"); });
}

}  // namespace

void SetDefaults(int32_t type, TAnyDevice& record) {
  SetUpBoth(type, record,
            [](const pugi::xml_node& memory, TPamet& image, const char*) {
              FillDefaults(memory, image);
            });
}

void SaveToProjectIni(int32_t type, IniFile& ini, const TAnyDevice& record,
                      const std::string& section, int32_t id) {
  DeviceDescription d;
  if (LoadDeviceDescription(type, d) != DeviceDescription::Ok) return;
  // Decoding puts the ID into the image: a copy keeps the saved record as it was.
  TPamet eeprom = record.Eeprom, flash = record.Flash;
  DecodeParameters(d.Child("EEPROM"), nullptr, eeprom, "EEPROM", section, &ini, id, false);
  DecodeParameters(d.Child("FLASH"), nullptr, flash, "FLASH", section, &ini, id, false);
}

void LoadFromProjectIni(int32_t type, const IniFile& ini, TAnyDevice& record,
                        const std::string& section) {
  SetUpBoth(type, record,
            [&](const pugi::xml_node& memory, TPamet& image, const char* name) {
              EncodeParameters(memory, nullptr, image, name, section, &ini);
            });
}

}  // namespace vemo
