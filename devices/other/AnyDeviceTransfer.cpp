// Reading and writing a generic device as its description prescribes: the
// scripts around the transfers, the block sizes and answer codes, FLASH with
// 16- or 32-bit addresses, and memory enciphered block by block for devices
// whose login grants level 2.
#include <algorithm>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/other/AnyDevice.h"
#include "mainwindow/ReaderLogin.h"

namespace vemo {

namespace {

constexpr int32_t kKeyLen = 8;

int32_t WholeBlocks(int32_t n, int32_t block) {
  return (n + block - 1) / block * block;
}

// Each whole block on its own, key = the last login's challenge, 3 × B rounds.
void CipherBlocks(std::vector<uint8_t>& data, int32_t block, bool encipher) {
  // The cipher works on at most 256 bytes; no transfer takes such blocks.
  if (block < 1 || block > kCodeTableSize) return;
  uint8_t* key = Cipher().SessionKey.data();
  for (size_t at = 0; at + size_t(block) <= data.size(); at += size_t(block)) {
    if (encipher)
      CodeTableEncrypt(key, data.data() + at, kKeyLen, block, 3 * block);
    else
      CodeTableDecrypt(key, data.data() + at, kKeyLen, block, 3 * block);
  }
}

// The first `size` bytes of the image; an image a parameter made longer
// keeps its other bytes.
void StoreImage(TPamet& image, const std::vector<uint8_t>& data, int32_t size) {
  if (image.size() < size_t(size)) image.resize(size_t(size), 0);
  std::copy(data.begin(), data.begin() + size, image.begin());
}

// What goes on the wire: the image's first `size` bytes, at level 2 extended
// to whole blocks with 0xFF and enciphered; the record keeps its plain image.
std::vector<uint8_t> WireImage(const TPamet& image, int32_t size, int32_t block, bool enciphered) {
  std::vector<uint8_t> data(image.begin(), image.begin() + std::min<size_t>(image.size(), size));
  data.resize(size_t(size), 0);
  if (enciphered) {
    data.resize(size_t(WholeBlocks(size, block)), 0xFF);
    CipherBlocks(data, block, true);
  }
  return data;
}

// The description's transfer scripts; a description without an Authorize
// gets plain memory, never the level or key another device's login left.
struct TransferScripts {
  TScript beforeRead, afterRead, beforeWrite, afterWrite;
  bool hasBeforeRead = false, hasAfterRead = false, hasBeforeWrite = false, hasAfterWrite = false;
  bool logsIn = false;

  explicit TransferScripts(const DeviceDescription& d) {
    const auto take = [&d](const char* name, TScript& s, bool& has) {
      const pugi::xml_node n = d.Child(name);
      has = bool(n);
      if (has) s = ReadScript(n);
    };
    take("BEFORE_READ", beforeRead, hasBeforeRead);
    take("AFTER_READ", afterRead, hasAfterRead);
    take("BEFORE_WRITE", beforeWrite, hasBeforeWrite);
    take("AFTER_WRITE", afterWrite, hasAfterWrite);
    logsIn = HasAuthorize(beforeRead) || HasAuthorize(afterRead) || HasAuthorize(beforeWrite) ||
             HasAuthorize(afterWrite);
  }
};

}  // namespace

void AnyDeviceState::GetAccessPassword(std::string& password) const {
  DeviceDescription d;
  if (LoadDeviceDescription(DeviceType, d) != DeviceDescription::Ok) return;
  for (const char* memory : {"EEPROM", "FLASH"}) {
    std::string name;
    int32_t address = -1;
    FindAccessParameter(d.Child(memory), name, address);
    if (name.empty()) continue;
    const int32_t row = FindGridRow(Hodnoty, name, address, memory);
    if (row >= 0 && !Hodnoty[size_t(row)].Hodnota.empty()) {
      password = Hodnoty[size_t(row)].Hodnota;
      return;
    }
  }
}

bool AnyDeviceState::ReadMemory(TAnyDevice& record, bool showErrors, const std::string& password) {
  const auto fail = [&](const std::string& text) {
    if (showErrors) {
      if (Window) Window(true);
      Progress().Hide();
      Ui().MessageBox(MsgKind::Error, text, mbAbort);
    }
    return false;
  };
  DeviceDescription d;
  const DeviceDescription::Status status = LoadDeviceDescription(DeviceType, d);
  if (status == DeviceDescription::Missing) return false;
  if (status == DeviceDescription::Invalid) return fail(d.Error);
  const TransferScripts scripts(d);
  if (!scripts.logsIn) AccessLevel = alPlain;

  if (scripts.hasBeforeRead) {
    std::string login = password;
    GetAccessPassword(login);
    if (RunDescriptionScript(scripts.beforeRead, DeviceID, DeviceID, "", login, &record) ==
        kScriptExit)
      return false;
  }
  const bool enciphered = AccessLevel == alEnciphered;
  std::string idName;
  const int32_t idInEeprom = FindDevIdParameter(d.Child("EEPROM"), idName);
  const int32_t idInFlash = idInEeprom >= 0 ? -1 : FindDevIdParameter(d.Child("FLASH"), idName);
  // A deciphered image that does not carry the device's ID was read with
  // another key: nothing of it can be trusted.
  const auto wrongKey = [&](TPamet& image, int32_t idAt) {
    if (!enciphered || idAt < 0 || size_t(idAt) >= image.size() || image[size_t(idAt)] == DeviceID)
      return false;
    std::fill(image.begin(), image.end(), 0);
    return true;
  };

  if (record.EepromSize >= 1) {
    const int32_t block = record.EepromBlockSize;
    const int32_t n = enciphered ? WholeBlocks(record.EepromSize, block) : record.EepromSize;
    std::vector<uint8_t> data(size_t(n), 0);
    const int32_t got = ReadDeviceEeprom(DeviceID, 0, n, block, data.data());
    if (enciphered) {
      data.resize(size_t(got / block * block));
      CipherBlocks(data, block, false);
      data.resize(size_t(n), 0);
    }
    StoreImage(record.Eeprom, data, record.EepromSize);
    if (got != n) return fail(kAnyEepromReadText);
    if (wrongKey(record.Eeprom, idInEeprom)) return fail(kAnyEepromDecipherText);
  }

  if (record.FlashSize >= 1) {
    const int32_t block = record.FlashBlockSize;
    const int32_t n = enciphered ? WholeBlocks(record.FlashSize, block) : record.FlashSize;
    std::vector<uint8_t> data(size_t(n), 0);
    const bool ok = record.FlashAddressing == 32
                        ? ReadDeviceMemory32(DeviceID, 0, n, block, data.data()) == n
                        : ReadDeviceFlash(kAnyDevicePcId, DeviceID, n, 0, block, data.data());
    if (!ok) return fail(kAnyFlashReadText);
    if (enciphered) CipherBlocks(data, block, false);
    StoreImage(record.Flash, data, record.FlashSize);
    if (wrongKey(record.Flash, idInFlash)) return fail(kAnyFlashDecipherText);
  }

  if (scripts.hasAfterRead)
    RunDescriptionScript(scripts.afterRead, DeviceID, DeviceID, "", AuthPassword, &record);
  return true;
}

void AnyDeviceState::WriteMemory(std::string& errorText, TAnyDevice& record, int32_t newId,
                                 const std::string& password) {
  errorText.clear();
  DeviceDescription d;
  const DeviceDescription::Status status = LoadDeviceDescription(DeviceType, d);
  if (status == DeviceDescription::Missing) return;
  if (status == DeviceDescription::Invalid) {
    errorText = d.Error;
    return;
  }
  const TransferScripts scripts(d);
  if (!scripts.logsIn) AccessLevel = alPlain;

  if (scripts.hasBeforeWrite && RunDescriptionScript(scripts.beforeWrite, DeviceID, newId, "",
                                                     password, &record) == kScriptExit)
    return;
  const bool enciphered = AccessLevel == alEnciphered;

  if (record.EepromSize >= 1) {
    // The device keeps its bus ID in its first EEPROM byte. A byte that is no
    // device ID (0 would address every device) leaves the ID as it was.
    if (!record.DevIdInFlash && !record.Eeprom.empty() && record.Eeprom[0] >= 1 &&
        record.Eeprom[0] <= 254)
      newId = record.Eeprom[0];
    const std::vector<uint8_t> data =
        WireImage(record.Eeprom, record.EepromSize, record.EepromBlockSize, enciphered);
    const int32_t n = int32_t(data.size());
    const int32_t written = WriteDeviceEepromEx(DeviceID, newId, 0, n, record.EepromBlockSize,
                                                record.EepromWriteResult, data.data());
    if (written != n) {
      errorText = kAnyEepromWriteText + std::to_string(written);
      return;
    }
    if (!record.DevIdInFlash) DeviceID = newId;
  }

  if (record.FlashSize >= 1) {
    const std::vector<uint8_t> data =
        WireImage(record.Flash, record.FlashSize, record.FlashBlockSize, enciphered);
    const int32_t n = int32_t(data.size());
    const int32_t written =
        record.FlashAddressing == 32
            ? WriteDeviceMemory32(DeviceID, 0, n, data.data())
            : WriteDeviceFlash(DeviceID, n, 0, record.EepromSize,
                               record.EepromSize + record.FlashSize, record.FlashBlockSize,
                               record.FlashWriteResult, data.data());
    if (written != n) {
      errorText = kAnyFlashWriteText + std::to_string(written);
      return;
    }
  }

  if (scripts.hasAfterWrite)
    RunDescriptionScript(scripts.afterWrite, DeviceID, newId, "", AuthPassword, &record);
}

}  // namespace vemo
