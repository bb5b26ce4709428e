/*
 * Logs in to modules, moves their EEPROM and FLASH over the bus and handles the cipher table. A
 * login comes first: it sets AccessLevel, which decides whether the data travel enciphered in
 * blocks of kModuleBlock bytes. Cipher() is shared by the whole program part: SessionKey enciphers
 * the blocks, CodeTable is what a deciphered read is compared with, and LastCodeTable holds a
 * table that may have to take its place. Writes start with the EEPROM, because its first block can
 * change the ID and the access level that the FLASH write then depends on.
 */
#include "devices/common/ModuleAccess.h"

#include <algorithm>
#include <cstring>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "buslink/IniHex.h"
#include "buslink/Ports.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

constexpr int32_t kKeyLen = 8;

// Only a form gets its window enabled and the progress hidden, both before the box opens; for
// other callers the two stay as they are.
void Fail(bool fromForm, const WindowEnabler& window, const std::string& text) {
  if (fromForm) {
    if (window) window(true);
    Progress().Hide();
  }
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

// A read ends early when the progress window goes (its Stop): that is the
// user's end, not a read error. The form says the read was stopped; the
// main window's read says it for every family.
void FailRead(bool fromForm, const WindowEnabler& window, const std::string& text) {
  if (Progress().Visible()) return Fail(fromForm, window, text);
  if (!fromForm) return;
  if (window) window(true);
  Ui().MessageBox(MsgKind::Error, kReadStoppedText, mbAbort);
}

void EncipherBlocks(uint8_t* data, int32_t size) {
  // Works in place and on whole blocks only: of 70 bytes in blocks of 32, the last 6 would stay as
  // they are. Callers therefore pad their data first.
  for (int32_t at = 0; at + kModuleBlock <= size; at += kModuleBlock)
    CodeTableEncrypt(Cipher().SessionKey.data(), data + at, kKeyLen, kModuleBlock, kModuleRounds);
}

void DecipherBlocks(uint8_t* data, int32_t size) {
  // Must use the same key, key length, block size and rounds as EncipherBlocks, or the data do not
  // come back.
  for (int32_t at = 0; at + kModuleBlock <= size; at += kModuleBlock)
    CodeTableDecrypt(Cipher().SessionKey.data(), data + at, kKeyLen, kModuleBlock, kModuleRounds);
}

using FailFn = std::function<bool(const std::string&)>;

// Passes on the result of `fail`, so a caller can report the byte count and return in one
// statement.
bool ShortFlash(int32_t written, const FailFn& fail) {
  return fail(kFlashWriteText + std::to_string(written));
}

// FLASH from address 0, then the commit at `commitAt` (none when negative);
// a failed commit counts as `commitFailed` bytes.
bool WriteFlashAndCommit(int32_t id, bool enciphered, std::vector<uint8_t> data, int32_t commitAt,
                         int32_t commitFailed, const FailFn& fail) {
  const int32_t size = int32_t(data.size());
  // `data` is the function's own copy, so the caller's bytes stay unenciphered.
  if (enciphered) EncipherBlocks(data.data(), size);
  int32_t written =
      WriteDeviceFlash(id, size, 0, 0, size, kModuleBlock, kModuleTableAnswer, data.data());
  // The commit is sent only when every byte went out. Its failure replaces `written`, so one test
  // below reports both kinds of error; `commitFailed` must therefore differ from the size, or a
  // failed commit would pass as success. With 512 bytes and 511 for the failure, the message ends
  // in 511.
  if (written == size && commitAt >= 0 &&
      !FinishDeviceFlashWrite(255, id, id, kModuleTableAnswer, commitAt))
    written = commitFailed;
  if (written != size) return ShortFlash(written, fail);
  return true;
}

// The module's table, then the commit; a failed commit counts as 255 bytes.
bool WriteModuleTable(int32_t id, bool enciphered, std::vector<uint8_t> table, const FailFn& fail) {
  // Also cuts: anything in the image behind the table is not sent.
  table.resize(kCodeTableSize, 0xFF);
  return WriteFlashAndCommit(id, enciphered, std::move(table), kModuleTableCommit,
                             kModuleTableCommit, fail);
}

// The monitor's table and chip list, without a commit. At level 2 the new
// table takes over at once: the chip list goes out under a new login.
bool WriteMonitorFlash(ModuleAccess& access, int32_t id, std::vector<uint8_t> flash,
                       const FailFn& fail) {
  constexpr int32_t kTotal = kChipListStart + kChipListMax;
  // Brings the image to the full table and chip list area, so the fixed offsets below stay inside
  // it.
  flash.resize(kTotal, 0xFF);
  if (access.AccessLevel != alEnciphered) {
    const int32_t written =
        WriteDeviceFlash(id, kTotal, 0, 0, kTotal, kModuleBlock, kModuleTableAnswer, flash.data());
    return written == kTotal || ShortFlash(written, fail);
  }
  // Saved before the next line enciphers these bytes in place. MonitorWriteLogin falls back on
  // this copy when the current table no longer gets in.
  std::copy_n(flash.begin(), kCodeTableSize, Cipher().LastCodeTable.begin());
  EncipherBlocks(flash.data(), kCodeTableSize);
  const int32_t table = WriteDeviceFlash(id, kCodeTableSize, 0, 0, kTotal, kModuleBlock,
                                         kModuleTableAnswer, flash.data());
  if (table != kCodeTableSize) return ShortFlash(table, fail);
  // Changed only after the whole table went out, and before the login, since the device already
  // works with the new table.
  Cipher().CodeTable = Cipher().LastCodeTable;
  // A copy, because the login also receives access.LoginPassword as an argument of its own.
  const std::string accepted = access.LoginPassword;
  if (ModuleAuthenticate(access, id, accepted, false, {}) == 0) return fail(kTableLoginText);
  // Left until after the login, so that the chip list is enciphered with the session key valid now
  // and not with the one used for the table.
  EncipherBlocks(flash.data() + kChipListStart, kChipListMax);
  const int32_t chips =
      WriteDeviceFlash(id, kChipListMax, kChipListStart, kChipListStart, kTotal, kModuleBlock,
                       kModuleTableAnswer, flash.data() + kChipListStart);
  // The offset is added so that the number counts from the start of the FLASH: 64 chip bytes
  // written are reported as kChipListStart + 64.
  if (chips != kChipListMax) return ShortFlash(kChipListStart + chips, fail);
  return true;
}

}  // namespace

PermissionDialog& ModulePermissionDialog() {
  // One dialog for the whole program, returned by reference so that it can be set from outside.
  // While it is unset, ModuleLogin gives up instead of asking.
  static PermissionDialog dialog;
  return dialog;
}

int32_t ModuleAuthenticate(ModuleAccess& access, int32_t id, const std::string& password,
                           bool showErrors, const WindowEnabler& window) {
  // Stored on failure too: level 0 means no access and replaces the level of an earlier login.
  access.AccessLevel =
      AuthenticateDevice(id, password, showErrors, window, access.LoginPassword, access.LoginKey);
  return access.AccessLevel;
}

bool ModuleLogin(ModuleAccess& access, int32_t id) {
  // The password accepted last is tried once, then Cipher().AccessPassword in a loop. That one is
  // read anew in each round, so the dialog has to store the user's input there before it returns
  // true. The loop ends with a login, a lost configurator, or a dialog that is missing or answers
  // false.
  const std::string accepted = access.LoginPassword;
  if (ModuleAuthenticate(access, id, accepted, false, {}) != 0) return true;
  for (;;) {
    if (ModuleAuthenticate(access, id, Cipher().AccessPassword, false, {}) != 0) return true;
    // With the configurator gone no password can help: the link's box said it.
    if (!IsUsbConnected()) return false;
    const PermissionDialog& dialog = ModulePermissionDialog();
    if (!dialog || !dialog()) return false;
  }
}

bool ModuleWriteLogin(ModuleAccess& access, int32_t id, const std::string& typed,
                      const WindowEnabler& window) {
  // The remembered password is tried silently; only the typed one may show an error, so the user
  // sees at most one.
  const std::string accepted = access.LoginPassword;
  if (ModuleAuthenticate(access, id, accepted, false, window) != 0) return true;
  return ModuleAuthenticate(access, id, typed, true, window) != 0;
}

bool MonitorReadLogin(ModuleAccess& access, int32_t id, const std::string& typed,
                      const WindowEnabler& window) {
  // The reverse of the write login: the typed password goes first, and the remembered ones and the
  // dialog follow only when it fails.
  if (ModuleAuthenticate(access, id, typed, false, window) != 0) return true;
  if (ModuleLogin(access, id)) return true;
  // ModuleLogin works without the window, so the form has to be given back here.
  if (window) window(true);
  Progress().Hide();
  return false;
}

bool MonitorWriteLogin(ModuleAccess& access, int32_t id, const std::string& typed,
                       const WindowEnabler& window) {
  const std::string accepted = access.LoginPassword;
  if (ModuleAuthenticate(access, id, accepted, false, window) != 0) return true;
  if (!IsCodeTableUnchanged()) {
    // A table write that broke off can leave the device on the newer table. The accepted password
    // is therefore tried again under LastCodeTable, which stays in CodeTable for the typed
    // password as well.
    Cipher().CodeTable = Cipher().LastCodeTable;
    if (ModuleAuthenticate(access, id, accepted, false, window) != 0) return true;
  }
  return ModuleAuthenticate(access, id, typed, true, window) != 0;
}

void PutImageText(uint8_t* at, size_t size, const std::string& text) {
  // The text's own bytes, as the login sends the password.
  const std::string bytes = Utf8Prefix(text, size);
  // Clears the rest of the field, so no bytes of a longer earlier text remain. A text that fills
  // the field has no closing zero.
  std::memset(at, 0, size);
  std::memcpy(at, bytes.data(), bytes.size());
}

std::string GetImageText(const uint8_t* at, size_t size) {
  const auto* p = reinterpret_cast<const char*>(at);
  // Bounded by `size`, because a full field has no zero to stop at.
  return std::string(p, strnlen(p, size));
}

int32_t ModuleBlockSize(int32_t n) {
  // Rounds up to whole blocks: in blocks of 32, 70 becomes 96 and 64 stays 64.
  return (n + kModuleBlock - 1) / kModuleBlock * kModuleBlock;
}

bool ReadModuleMemory(const ModuleAccess& access, const ModuleMemoryKind& kind, int32_t id,
                      bool fromForm, const WindowEnabler& window, TDevMemory& image) {
  const int32_t n = kind.eepromSize;
  const bool enciphered = access.AccessLevel == alEnciphered;
  auto fail = [&](const char* text) {
    // Both parts are dropped on any error, so a caller never gets half an image.
    image.Eeprom.clear();
    image.Flash.clear();
    FailRead(fromForm, window, text);
    return false;
  };
  if (fromForm) Progress().SetTitle("Čtu konfiguraci");
  // Only whole blocks can be deciphered, so an enciphered read is rounded up and the image keeps
  // the longer size.
  const int32_t size = enciphered ? ModuleBlockSize(n) : n;
  image.Eeprom.assign(size_t(size), 0);
  if (ReadDeviceEeprom(id, 0, size, kModuleBlock, image.Eeprom.data()) != size)
    return fail(kEepromReadText);
  if (enciphered) {
    DecipherBlocks(image.Eeprom.data(), size);
    // Byte 0 is the device's ID. A mismatch after deciphering shows that the key did not fit, and
    // the read stops before the data are used.
    if (image.Eeprom[0] != uint8_t(id)) return fail(kEepromDecipherText);
  }
  if (fromForm) Progress().SetTitle("Čtu šifrovací tabulku");
  image.Flash.assign(kCodeTableSize, 0);
  if (!ReadDeviceFlash(255, id, kCodeTableSize, 0, kModuleBlock, image.Flash.data()))
    return fail(kind.tableReadText);
  if (enciphered) {
    DecipherBlocks(image.Flash.data(), kCodeTableSize);
    // The table read back must equal the one in use. Without encryption there is no such check,
    // and the table found is taken as it is.
    if (!std::equal(image.Flash.begin(), image.Flash.end(), Cipher().CodeTable.begin()))
      return fail(kFlashDecipherText);
  }
  if (kind.listRecord > 0) {
    if (fromForm) Progress().SetTitle(kind.listTitle);
    DPole list;
    const bool ok =
        enciphered ? ReadFlashUntilMarkerDecrypt(id, kCodeTableSize, kind.listMax, kind.listRecord,
                                                 0, 255, kModuleBlock, Cipher().SessionKey.data(),
                                                 kKeyLen, kModuleRounds, list)
                   : ReadFlashUntilMarker(id, kCodeTableSize, kind.listMax, kind.listRecord, 0, 255,
                                          kModuleBlock, list);
    if (!ok) return fail(kind.listText);
    // The list was read from address kCodeTableSize on, so appending it to the table keeps offsets
    // in the image equal to FLASH addresses.
    image.Flash.insert(image.Flash.end(), list.begin(), list.end());
  }
  return true;
}

bool WriteModuleMemory(ModuleAccess& access, const ModuleMemoryKind& kind, int32_t id,
                       int32_t newId, bool fromForm, const WindowEnabler& window, TDevMemory image,
                       const std::string& reLogin) {
  auto fail = [&](const std::string& text) {
    Fail(fromForm, window, text);
    return false;
  };
  Progress().SetTitle("Zapisuji EEPROM");
  std::vector<uint8_t>& ee = image.Eeprom;
  // Guarantees a full first block for the ID byte below and for the copy of block 0.
  if (ee.size() < size_t(kModuleBlock)) ee.resize(kModuleBlock, 0xFF);
  // The image carries the new ID, while the first write still addresses the device by `id`.
  ee[0] = uint8_t(newId);

  if (kind.onePass) {
    // The device takes the new ID after block 0; the level stays the one
    // this form holds.
    const bool enciphered = access.AccessLevel == alEnciphered;
    if (enciphered) {
      ee.resize(size_t(ModuleBlockSize(int32_t(ee.size()))), 0xFF);
      EncipherBlocks(ee.data(), int32_t(ee.size()));
    }
    const int32_t size = int32_t(ee.size());
    const int32_t done = WriteDeviceEeprom(id, newId, 0, size, kModuleBlock, ee.data());
    if (done != size) return fail(kEepromWriteText + std::to_string(done));
    Progress().SetTitle("Zapisuji FLASH");
    // From here the device is addressed by its new ID.
    return WriteModuleTable(newId, enciphered, image.Flash, fail);
  }

  uint8_t block0[kModuleBlock];
  // Block 0 is enciphered in a copy, because `ee` is enciphered as a whole after the next login;
  // doing it in place would encipher these bytes twice.
  std::copy_n(ee.begin(), kModuleBlock, block0);
  if (access.AccessLevel == alEnciphered) EncipherBlocks(block0, kModuleBlock);
  const int32_t first = WriteDeviceEeprom(id, newId, 0, kModuleBlock, kModuleBlock, block0);
  if (first != kModuleBlock) return fail(kEepromWriteText + std::to_string(first));

  // Block 0 holds the ID and the encryption mode (on the monitor also the
  // password): the device may now grant another level.
  if (ModuleAuthenticate(access, newId, reLogin, false, {}) == 0) return fail(kAccessText);
  // Read again after the login: the level may differ from the one block 0 was sent under.
  const bool enciphered = access.AccessLevel == alEnciphered;
  if (enciphered) {
    ee.resize(size_t(ModuleBlockSize(int32_t(ee.size()))), 0xFF);
    EncipherBlocks(ee.data(), int32_t(ee.size()));
  }
  const int32_t size = int32_t(ee.size());
  // Block 0 is already in the device, so sending starts behind it and its length is added to the
  // count: for 96 bytes in blocks of 32, 32 + 64 must give 96.
  const int32_t rest = kModuleBlock + WriteDeviceEeprom(newId, newId, kModuleBlock,
                                                        size - kModuleBlock, kModuleBlock, &ee[32]);
  if (rest != size) return fail(kEepromWriteText + std::to_string(rest));

  Progress().SetTitle("Zapisuji FLASH");
  if (kind.wholeFlash) {
    std::vector<uint8_t>& flash = image.Flash;
    const int32_t size = int32_t(flash.size());
    // A size whose low byte is 0xE0 gets no commit, any other one at its last address: 0x3E0 gives
    // -1, 0x400 gives 0x3FF.
    const int32_t commitAt = (size & 0xFF) == 0xE0 ? -1 : size - 1;
    return WriteFlashAndCommit(newId, enciphered, std::move(flash), commitAt, size - 1, fail);
  }
  return kind.chipList ? WriteMonitorFlash(access, newId, image.Flash, fail)
                       : WriteModuleTable(newId, enciphered, image.Flash, fail);
}

bool ReadModuleFlashImage(const ModuleAccess& access, int32_t id, int32_t size, bool fromForm,
                          const WindowEnabler& window, std::vector<uint8_t>& image) {
  auto fail = [&](const char* text) {
    image.clear();
    FailRead(fromForm, window, text);
    return false;
  };
  image.assign(size_t(size), 0);
  if (!ReadDeviceFlash(255, id, size, 0, kModuleBlock, image.data())) return fail(kFlashReadText);
  if (access.AccessLevel == alEnciphered) {
    DecipherBlocks(image.data(), size);
    // The image has to begin with the cipher table, so `size` must cover at least that, and be a
    // multiple of the block for the deciphering above.
    if (!std::equal(Cipher().CodeTable.begin(), Cipher().CodeTable.end(), image.begin()))
      return fail(kFlashDecipherText);
  }
  return true;
}

bool WriteModuleFlashImage(const ModuleAccess& access, int32_t id, std::vector<uint8_t> image,
                           int32_t commitFailed, bool fromForm, const WindowEnabler& window) {
  // The commit goes to address 0 here, and `commitFailed` must not equal the image size.
  return WriteFlashAndCommit(id, access.AccessLevel == alEnciphered, std::move(image), 0,
                             commitFailed, [&](const std::string& text) {
                               Fail(fromForm, window, text);
                               return false;
                             });
}

void SaveCodeTableKey(IniFile& ini, std::string_view section) {
  WriteIniHexBytes(ini, section, "CodeTable", Cipher().CodeTable.data(), kCodeTableSize);
}

void LoadCodeTableKey(const IniFile& ini, std::string_view section) {
  // A missing or empty key leaves the table in use unchanged.
  if (ini.ReadString(section, "CodeTable", "").empty()) return;
  ReadIniHexBytes(ini, section, "CodeTable", Cipher().CodeTable.data(), kCodeTableSize, "");
}

void LoadCodeTableFromDialog() {
  FileDialogRequest req;
  req.title = "Načíst šifrovací tabulku";
  req.filter = "Šifrovací tabulka (*.CodeTable)";
  req.defaultExt = "CodeTable";
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return;
  LoadCodeTable(path);
}

void SaveCodeTableToDialog() {
  FileDialogRequest req;
  req.title = "Uložit šifrovací tabulku";
  req.filter = "Šifrovací tabulka (*.CodeTable)";
  req.defaultExt = "CodeTable";
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  if (!SaveCodeTable(path, Cipher().CodeTable)) {
    const std::string why = SaveFailedReason();
    Ui().MessageBox(MsgKind::Error, "Chyba při ukládání" + (why.empty() ? "" : "\r\n" + why), mbOK);
  }
}

std::string PristupQuestion(const char* connector) {
  return std::string(
             "Opravdu chcete vymazat šifrovací tabulku a tím zpřístupnit zařízení?\r\n"
             "Spojte pomocí jumperu na programovacím konektoru ") +
         connector + " vývody 3 a 4, když jsou spojeny, klikněte na ANO";
}

bool RestoreModuleAccess(int32_t id, const std::function<bool()>& enter,
                         const WindowEnabler& window) {
  Progress().Show("Inicializuji");
  // When entering fails nothing below runs, so `enter` itself has to give the window back and hide
  // the progress.
  if (!enter()) return false;
  Progress().SetTitle("Odstraňuji");
  // Zero is the success result; it is kept so that the session can be closed before anything is
  // reported.
  const bool restored = SetDefaultConfig(id) == 0;
  // Also on a failure: the device never stays in configuration mode, nor
  // waits in it while the box is shown.
  CloseConfigSession(id);
  if (window) window(true);
  Progress().Hide();
  if (!restored) Ui().MessageBox(MsgKind::Error, kDefaultConfigText, mbOK);
  return restored;
}

}  // namespace vemo
