// Whole files between the disk or memory and a panel's memory card, block by
// block on the progress window, and the I2C modules on a panel.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"
#include "buslink/ProgressModel.h"
#include "buslink/RemoteNames.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

constexpr const char* kOpenReadFailed = "Chyba při otevírání souboru :";
constexpr const char* kOpenWriteFailed = "Chyba při vytváření souboru :";
constexpr const char* kReadRetry = "Chyba při čtení souboru. Opakovat";
constexpr const char* kWriteRetry = "Chyba při zápisu souboru. Opakovat";
constexpr const char* kNoSpace = "Nedostatek místa při zápisu souboru";
constexpr const char* kDiskWriteFailed = "Chyba při zápisu na disk";
constexpr const char* kDiskReadFailed = "Chyba při čtení z disku";
constexpr int kModuleWriteMs = 200;
constexpr int kModuleReadMs = 100;

// The sizes go straight into the buffers' size_t casts, so a negative one must be refused first; a
// size of 0 would leave the buffers empty and a transfer without progress.
bool BlockSizeFits(int32_t blockSize) {
  return blockSize >= 1 && blockSize <= kMaxFileBlock;
}

// A button other than Yes counts as No. With the link lost the answer is No without a box, which
// is what ends the retry loops after an unplug.
bool AskRepeat(const char* text) {
  return AskRepeatTransfer(MsgKind::Error, text, mbYes | mbNo) == mbYes;
}

void ShowGauge(int32_t max, int32_t pos) {
  SetTransferGauge(Progress(), Progress().Gauge2Visible(), max, pos);
}

bool OpenForTransfer(int32_t id, const std::string& name, bool useEx, bool write) {
  return useEx ? OpenRemoteFileEx(id, name, write ? 1 : 0)
               : OpenRemoteFile(id, name, write ? 'w' : 'r');
}

// Stamps number the blocks of one open file: from 0 after the Ex open, from 1 after the plain one.
// Being a byte, the stamp goes from 255 back to 0 in long files.
uint8_t FirstStamp(bool useEx) {
  return useEx ? 0 : 1;
}

// Where the blocks of a download go; false stops the download.
using Sink = std::function<bool(const uint8_t* data, int32_t n)>;

// Disk and Bytes open and close the progress window themselves. Text leaves that to its caller:
// with the window not visible, a Text download ends after its first block, since that reads as
// Stop.
enum class Variant { Disk, Bytes, Text };

// Opens the remote file (it is closed again on every path), then reads blocks
// until end of file, Size bytes or Stop. `begin` runs after the open and may
// refuse; false and received < Size are failures.
bool Download(int32_t id, int32_t size, int32_t blockSize, const std::string& name, bool useEx,
              Variant variant, const std::function<bool()>& begin, const Sink& sink, bool& gaveUp) {
  // Tells a refused retry from the other failures, which the return value alone does not.
  gaveUp = false;
  if (!OpenForTransfer(id, name, useEx, false)) {
    ShowError(kOpenReadFailed + name);
    return false;
  }
  const bool shows = variant != Variant::Text;
  ShowGauge(size, 0);
  if (shows && !Progress().Visible()) Progress().Show(name);
  uint8_t stamp = FirstStamp(useEx);
  int32_t received = 0;
  // A refusal here skips the loop but still passes the close below, so the device is not left with
  // an open file.
  bool ok = begin();
  std::vector<uint8_t> buf(static_cast<size_t>(blockSize));
  int32_t n = 1;
  while (ok) {
    n = ReadRemoteFileBlock(id, blockSize, stamp, buf.data());
    if (n >= 1) {
      if (!sink(buf.data(), n)) {
        ShowError(kDiskWriteFailed);
        ok = false;
        break;
      }
      // Count and stamp move on after a stored block, so a repeat after a negative result asks for
      // the same block again. With size 100 and blocks of 64, the first leaves received at 64 and
      // the loop goes on; a second of 36 makes it 100 and ends the loop without another read.
      received += n;
      ++stamp;
      ShowGauge(size, received);
    } else if (!AskRepeat(kReadRetry)) {
      Progress().Hide();
      gaveUp = true;
      ok = false;
      break;
    }
    if (n == 0 || received >= size || !Progress().Visible()) break;
  }
  if (shows) Progress().Hide();
  CloseRemoteFile(id);
  // Stop leaves ok set, so the byte count decides: stopped midway is a failure, stopped during the
  // last block is still a complete download.
  return ok && received >= size;
}

bool Connected() {
  ClearUsbError();
  return IsUsbConnected();
}

// Sends blocks from `next` (which fills at most blockSize bytes and returns
// their count, or -1 when the source failed) until `total` bytes went
// through, the source ends short or Stop.
bool Upload(int32_t id, int32_t blockSize, const std::string& remoteName, bool useEx, int64_t total,
            const std::function<int32_t(uint8_t* block)>& next, bool* partial) {
  // Stays false while the remote file has not been opened for writing. Once it has, every end
  // short of the total sets it, telling the caller that the panel may hold an incomplete file.
  if (partial) *partial = false;
  if (!OpenForTransfer(id, remoteName, useEx, true)) {
    ShowError(kOpenWriteFailed + remoteName);
    return false;
  }
  uint8_t stamp = FirstStamp(useEx);
  int64_t sent = 0;
  ShowGauge(int32_t(total), 0);
  if (!Progress().Visible()) Progress().Show(remoteName);
  std::vector<uint8_t> block(static_cast<size_t>(blockSize));
  bool ok = true;
  for (;;) {
    // Called once per block; a repeated write resends the same buffer, so the source may advance
    // its position here.
    const int32_t n = next(block.data());
    if (n < 0) {
      ShowError(kDiskReadFailed);
      ok = false;
      break;
    }
    int32_t w = WriteRemoteFileBlock(id, n, stamp, block.data());
    // The assignment inside the condition is intended: No clears ok and ends both loops, while a
    // resend that succeeds leaves it true. The stamp stays the same for the resend.
    while (w < 0 && (ok = AskRepeat(kWriteRetry)))
      w = WriteRemoteFileBlock(id, n, stamp, block.data());
    if (!ok) break;
    // A count that is not negative but differs from n is taken as a full card, and no repeat is
    // offered.
    if (w != n) {
      ShowError(kNoSpace);
      ok = false;
      break;
    }
    sent += n;
    ++stamp;
    ShowGauge(int32_t(total), int32_t(sent));
    // Total 150 with blocks of 64 goes out as 64, 64 and 22. Total 128 ends after the second block
    // through sent >= total, with no empty block behind it. An empty source sends one block of 0
    // bytes and counts as whole.
    if (n < blockSize || sent >= total || !Progress().Visible()) break;
  }
  Progress().Hide();
  CloseRemoteFile(id);
  const bool whole = ok && sent >= total;
  if (partial) *partial = !whole;
  return whole;
}

}  // namespace

// Without a link a repeat could not succeed, so no box appears and the result is mbNo, even if the
// caller's buttons do not include it.
MsgButton AskRepeatTransfer(MsgKind kind, const std::string& text, unsigned buttons) {
  if (!IsUsbConnected()) return mbNo;
  return Ui().MessageBox(kind, text, buttons);
}

// Both separators cut, so "a\b/.x" becomes ".x" and then "_x". The empty name, "." and ".." must
// return before the replacements: ".." would otherwise turn into "_." and pass the callers' test.
// Replacements keep the length and touch just the outermost blanks.
std::string LastComponent(const std::string& name) {
  const size_t cut = name.find_last_of("\\/");
  std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
  if (last.empty() || last == "." || last == "..") return last;  // refused by the callers
  // Visible and harmless on the disk: no control characters, no hidden
  // file, no name of blanks only or with blanks at its ends.
  for (char& c : last)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  if (last[0] == '.') last[0] = '_';
  if (last.front() == ' ') last.front() = '_';
  if (last.back() == ' ') last.back() = '_';
  return last;
}

bool DownloadRemoteFileToDisk(int32_t id, int32_t size, int32_t blockSize, const std::string& name,
                              const std::string& localDir, bool useEx) {
  // The device is asked for the full name; the shortened one serves the local path alone.
  if (!Connected() || !BlockSizeFits(blockSize)) return false;
  // A name from the device never leaves the chosen folder.
  const std::string local = LastComponent(name);
  if (local.empty() || local == "." || local == "..") {
    ShowError(kDiskWriteFailed);
    return false;
  }
  std::string path = localDir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += local;
  SafeFile file;
  bool gaveUp = false;
  const bool ok = Download(
      id, size, blockSize, name, useEx, Variant::Disk,
      [&] {
        // A card's files hold codes and its configuration with passwords.
        if (file.Open(path, true)) return true;
        ShowError(kDiskWriteFailed);
        return false;
      },
      [&](const uint8_t* data, int32_t n) { return file.Write(data, size_t(n)); }, gaveUp);
  if (!ok) return false;  // the older file stays
  // Commit comes after a complete download, and its own failure is reported separately because
  // Download knows nothing of it.
  if (file.Commit()) return true;
  ShowError(kDiskWriteFailed);
  return false;
}

bool DownloadRemoteFileToBytes(int32_t id, int32_t size, int32_t blockSize, const std::string& name,
                               bool useEx, DPole& data) {
  if (!Connected() || !BlockSizeFits(blockSize)) return false;
  size_t received = 0;
  bool gaveUp = false;
  return Download(
      id, size, blockSize, name, useEx, Variant::Bytes, [] { return true; },
      [&](const uint8_t* block, int32_t n) {
        // The first resize also drops what the caller's data held before. If the download fails
        // before a first block, those old contents remain; if it fails later, data holds the
        // blocks received so far.
        data.resize(received + size_t(n));
        std::copy(block, block + n, data.begin() + std::ptrdiff_t(received));
        received += size_t(n);
        return true;
      },
      gaveUp);
}

std::string DownloadRemoteFileToString(int32_t id, int32_t size, int32_t blockSize,
                                       const std::string& name, bool useEx, bool& failed) {
  // Set first so that the early return reports a failure too.
  failed = true;
  if (!Connected() || !BlockSizeFits(blockSize)) return {};
  std::string text;
  bool gaveUp = false;
  failed = !Download(
      id, size, blockSize, name, useEx, Variant::Text, [] { return true; },
      [&](const uint8_t* block, int32_t n) {
        text.append(reinterpret_cast<const char*>(block), size_t(n));
        return true;
      },
      gaveUp);
  // After a refused retry the text is emptied; after Stop the part received is returned, with
  // failed set.
  if (gaveUp) text.clear();
  return text;
}

bool UploadRemoteFileFromDisk(int32_t id, int32_t blockSize, const std::string& remoteName,
                              const std::string& localPath, bool useEx, bool* partial) {
  if (partial) *partial = false;
  if (!Connected() || !BlockSizeFits(blockSize)) return false;
  struct stat st {};
  // The size taken here becomes the total. If the file has shrunk by the time it is read, the
  // upload ends with a short block and reports partial.
  if (::stat(localPath.c_str(), &st) != 0) {
    ShowError("Soubor " + localPath + " na disku neexistuje");
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(OpenRegularFileStream(localPath), std::fclose);
  // The source that returns -1 at once leads Upload through its usual failure path: remote file
  // opened, read error shown, file closed, partial set.
  if (!file || !S_ISREG(st.st_mode)) {
    // Opened after the remote file, as the blocks need it.
    return Upload(
        id, blockSize, remoteName, useEx, 0, [](uint8_t*) { return -1; }, partial);
  }
  return Upload(
      id, blockSize, remoteName, useEx, int64_t(st.st_size),
      [&](uint8_t* block) {
        const size_t n = std::fread(block, 1, size_t(blockSize), file.get());
        // A short count at the end of the file is normal and ends the upload; ferror tells it from
        // a read error.
        return std::ferror(file.get()) ? -1 : int32_t(n);
      },
      partial);
}

bool UploadRemoteFileFromBytes(int32_t id, int32_t blockSize, const std::string& remoteName,
                               bool useEx, const DPole& data, bool* partial) {
  if (partial) *partial = false;
  if (!Connected() || !BlockSizeFits(blockSize)) return false;
  size_t at = 0;
  return Upload(
      id, blockSize, remoteName, useEx, int64_t(data.size()),
      [&](uint8_t* block) {
        const size_t n = std::min(size_t(blockSize), data.size() - at);
        std::copy(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n), block);
        at += n;
        return int32_t(n);
      },
      partial);
}

// Sent once, without tries. Data too long for a bus frame makes the build return 0, and nothing is
// sent.
bool WriteModuleI2C(int32_t id, const uint8_t* data, int32_t len) {
  ClearUsbError();
  if (!IsUsbConnected() || len < 0) return false;
  TBuf frame{}, answer{};
  if (!BuildConfigRequest(frame, id, 255, 0, ccModuleWrite, data, len, kUsbFlagPlain)) return false;
  SendConfiguratorFrame(frame.data());
  return WaitBusAnswer(caDone, id, kModuleWriteMs, true, answer.data());
}

// buf is written only after an answer came. The answer's byte 3 is its whole length with the
// checksum last: at length 10, bytes 6 to 8 are data, so a count of 5 gives three bytes and two
// zeros.
bool ReadModuleI2C(int32_t id, int32_t address, uint8_t* buf, int32_t count) {
  ClearUsbError();
  if (!IsUsbConnected()) return false;
  const uint8_t p[] = {uint8_t(address), uint8_t(count)};
  TBuf frame{}, answer{};
  BuildConfigRequest(frame, id, 255, 0, ccModuleRead, p, sizeof p, kUsbFlagPlain);
  SendConfiguratorFrame(frame.data());
  if (!WaitBusAnswer(ccModuleRead, id, kModuleReadMs, true, answer.data())) return false;
  // The answer's bytes from 6 on; what the frame does not hold reads as 0.
  for (int32_t i = 0; i < count; ++i) buf[i] = 6 + i < answer[3] - 1 ? answer[6 + i] : 0;
  return true;
}

void FormatModuleName(std::string& s, int32_t address, int32_t type) {
  static const char* const kTypes[] = {"Tlačítka 10",   "Tlačítka 6",
                                       "Tlačítka 2",    "Klávesnice LED 7 segm.",
                                       "LED diody RGB", "Klávesnice OLED 76x16",
                                       "Vrch RFID",     "Klávesnice KX",
                                       "Vrch Lorvin",   "Tlačítka KX"};
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", unsigned(address & 0xFF));
  s = std::string("[0x") + hex + "] ";
  // A known address decides the name and the type is ignored: 18 gives "[0x12] Server EINK".
  switch (address) {
    case 18:
      s += "Server EINK";
      return;
    case 82:
    case 164:
      s += "Senzor osvětlení";
      return;
    case 144:
      s += "Senzor teploty";
      return;
    default:
      break;
  }
  // The range must match the ten entries of kTypes: 16 picks the first, 25 the last. Another type
  // is shown as a number, 48 as "? 0x30".
  if (type >= 16 && type <= 25) {
    s += kTypes[type - 16];
    return;
  }
  std::snprintf(hex, sizeof hex, "%02X", unsigned(type & 0xFF));
  s += std::string("? 0x") + hex;
}

}  // namespace vemo
