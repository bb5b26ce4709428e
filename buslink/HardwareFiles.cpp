// The remote file system of the panels' memory cards: listing, directories,
// opening, block reads and writes with their stamps, erase, rename, seek, the
// panel's own CRC and appending lines, with the decoders of their answers.
#include <algorithm>
#include <cstring>

#include "buslink/FileAnswers.h"
#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"
#include "buslink/ProgressModel.h"

namespace vemo {
namespace {

using namespace answers;

// Carries out file operations on a panel's memory card by sending configuration requests and
// decoding the answers. Most operations build one frame and repeat it until the matching answer
// comes; some then read a status byte, others accept the answer itself as success. Block reads and
// writes have their own retry loop, which matches answers to requests by a stamp. Read, write,
// seek and close requests carry no file name or handle, so the caller must open the file first.
// Listing and CRC run their own wait loops, because one request there brings many answers or a
// late one.
constexpr uint8_t kUsbFlagEx = 2;  // the configurator confirms the send; the answer is polled
constexpr int kFileOpenMs = 2000;
constexpr int kFileEraseMs = 800;
constexpr int kBlockTries = 10;
constexpr int kBlockTryMs = 500;
constexpr int kBlockWaitMs = 100;
constexpr int kBlockPauseMs = 10;
constexpr int kBlockLongPauseMs = 100;
constexpr int kCrcSentMs = 100;
constexpr int kCrcWaitMs = 200;
constexpr int kListings = 5;
constexpr int kListWaitMs = 200;
// A panel that never ends its listing, or a bus that keeps bringing frames,
// cannot hold the link: all listings together end as failed after this long.
constexpr int64_t kListDirMs = 60'000;
// Base for reporting a foreign stamp: the result is -1000 minus that stamp, so stamp 7 gives
// -1007. The range -1000 to -1255 stays apart from -1, which means no answer.
constexpr int32_t kStampError = -1000;
constexpr const char* kCrcTitle = "Počítám CRC";

// The closing zero counts towards the frame length and separates neighbouring texts, as the two
// names of a rename.
void AppendText(std::vector<uint8_t>& p, const std::string& text) {
  p.insert(p.end(), text.begin(), text.end());
  p.push_back(0);
}

// Builds [1, id, 255, L, sub, cmd, params, sum]; false when it would not fit.
bool Build(TBuf& frame, int32_t id, uint8_t cmd, const std::vector<uint8_t>& params,
           uint8_t usbFlag, uint8_t sub = 0) {
  return BuildConfigRequest(frame, id, kPcId, sub, cmd, params.data(), int32_t(params.size()),
                            usbFlag) != 0;
}

// Up to `tries` sends; true with the first answer of `answerCmd`.
bool Ask(TBuf& frame, int32_t id, uint8_t answerCmd, int timeoutMs, int tries, TBuf& answer) {
  return RequestWithTries(frame, answerCmd, id, timeoutMs, tries, answer);
}

// The operations whose answer carries a status in byte 6: that status, or
// none when the request went unanswered (or the link is gone).
std::optional<bool> StatusAnswer(int32_t id, uint8_t cmd, const std::vector<uint8_t>& params,
                                 int timeoutMs) {
  ClearUsbError();
  if (!IsUsbConnected()) return std::nullopt;
  TBuf frame{}, answer{};
  // A request that does not fit was never sent; it yields false, not none, so callers do not take
  // it for a silent panel.
  if (!Build(frame, id, cmd, params, kUsbFlagPlain)) return false;
  if (!Ask(frame, id, cmd, timeoutMs, kTries, answer)) return std::nullopt;
  return At(answer.data(), 6) != 0;
}

// Folds no answer into false; use StatusAnswer where the difference matters.
bool StatusRequest(int32_t id, uint8_t cmd, const std::vector<uint8_t>& params, int timeoutMs) {
  return StatusAnswer(id, cmd, params, timeoutMs).value_or(false);
}

// One block request and its answers: up to 10 tries of 500 ms.
template <typename OnAnswer>
int32_t BlockRequest(int32_t id, uint8_t cmd, const std::vector<uint8_t>& params, OnAnswer take) {
  TBuf frame{}, answer{};
  if (!Build(frame, id, cmd, params, kUsbFlagPlain)) return stTooLong;
  for (int tryNo = 1; tryNo <= kBlockTries; ++tryNo) {
    if (!IsUsbConnected()) return -1;
    SendConfiguratorFrame(frame.data());
    const int64_t sent = Clock().NowMs();
    // Listens in slices of 100 ms, so an answer that `take` rejects does not use up the try or
    // cause an early resend.
    while (Clock().NowMs() - sent < kBlockTryMs && IsUsbConnected()) {
      answer = {};
      if (!WaitBusAnswer(cmd, id, kBlockWaitMs, true, answer.data())) continue;
      int32_t result = 0;
      if (take(answer.data(), result)) return result;
    }
    if (tryNo == kBlockTries) break;
    Clock().SleepMs(kBlockPauseMs);
    if (tryNo == 5 || tryNo == 9) Clock().SleepMs(kBlockLongPauseMs);
  }
  return -1;
}

}  // namespace

namespace {

void FindFirst(TFileInfo& info, int32_t id, int32_t mode, int32_t attr, const std::string& mask,
               bool ex) {
  ClearUsbError();
  // The function returns nothing, so an empty name is how callers see a failure or no match; it
  // has to be cleared before the first exit.
  info.Name.clear();
  if (!IsUsbConnected()) return;
  std::vector<uint8_t> p{uint8_t(mode), uint8_t(attr)};
  // Only the short form cuts the mask. In the extended form a mask too long for the frame makes
  // Build fail and leaves the name empty.
  AppendText(p, ex ? mask : mask.substr(0, kShortMaskChars));
  TBuf frame{}, answer{};
  if (!Build(frame, id, ccFindFirstFile, p, ex ? kUsbFlagEx : kUsbFlagPlain)) return;
  if (!Ask(frame, id, ex ? caFindFirstFileEx : ccFindFirstFile, kAnswerMs, kTries, answer)) return;
  // The short decoder leaves fields absent from the answer as the caller had them, while the
  // extended one zeroes them. In the extended answer a zero in byte 7, the name length, means
  // nothing was found.
  if (!ex)
    DecodeShortFileInfo(info, answer.data());
  else if (At(answer.data(), 7) > 0)
    DecodeFileInfo(info, answer.data());
}

}  // namespace

void FindFirstRemoteFile(TFileInfo& info, int32_t id, int32_t mode, int32_t attr,
                         const std::string& mask) {
  FindFirst(info, id, mode, attr, mask, false);
}

void FindFirstRemoteFileEx(TFileInfo& info, int32_t id, int32_t mode, int32_t attr,
                           const std::string& mask) {
  FindFirst(info, id, mode, attr, mask, true);
}

// True says only that an answer came; the name in it may still be empty.
bool FindNextRemoteFile(TFileInfo& info, int32_t id) {
  ClearUsbError();
  info.Name.clear();
  if (!IsUsbConnected()) return false;
  TBuf frame{}, answer{};
  Build(frame, id, ccFindNextFile, {}, kUsbFlagPlain);
  // One try only: the request carries no position, so a resend after a lost answer would look like
  // a request for the following entry.
  if (!Ask(frame, id, ccFindNextFile, kAnswerMs, 1, answer)) return false;
  DecodeShortFileInfo(info, answer.data());
  return true;
}

bool ChangeRemoteDir(int32_t id, const std::string& path) {
  std::vector<uint8_t> p;
  AppendText(p, path);
  return StatusRequest(id, ccChangeDir, p, kAnswerMs);
}

bool OpenRemoteFile(int32_t id, const std::string& name, char mode) {
  std::vector<uint8_t> p{uint8_t(mode), 0, 0, 0};
  AppendText(p, name);
  return StatusRequest(id, ccOpenFile, p, kFileOpenMs);
}

// Does not go through StatusRequest, which always sends with the plain flag; this command needs
// kUsbFlagEx.
bool OpenRemoteFileEx(int32_t id, const std::string& name, int32_t mode) {
  ClearUsbError();
  if (!IsUsbConnected()) return false;
  std::vector<uint8_t> p{uint8_t(mode)};
  AppendText(p, name);
  TBuf frame{}, answer{};
  if (!Build(frame, id, ccOpenFileEx, p, kUsbFlagEx)) return false;
  return Ask(frame, id, ccOpenFileEx, kFileOpenMs, kTries, answer) && At(answer.data(), 6) != 0;
}

bool CloseRemoteFile(int32_t id) {
  if (!IsUsbConnected()) return false;
  TBuf frame{}, answer{};
  Build(frame, id, ccCloseFile, {}, kUsbFlagPlain);
  // Any matching answer counts as closed; no status byte is read.
  return Ask(frame, id, ccCloseFile, kAnswerMs, 1, answer);
}

// Returns the number of bytes copied, which may be below `size`. `size` must fit in one byte, and
// `buf` must hold that many.
int32_t ReadRemoteFileBlock(int32_t id, int32_t size, uint8_t stamp, uint8_t* buf) {
  ClearUsbError();
  if (!IsUsbConnected()) return -1;
  return BlockRequest(id, ccReadFile, {stamp, uint8_t(size)},
                      [&](const uint8_t* a, int32_t& result) {
                        const int32_t m = At(a, 7);
                        // More than asked, or more than the frame holds: not ours.
                        if (m > size || !FitsAt(a, 8, m)) return false;
                        // The panel echoes the stamp, which ties the data to this request and not
                        // to an earlier block.
                        if (At(a, 6) == stamp) {
                          std::memcpy(buf, a + 8, size_t(m));
                          result = m;
                          return true;
                        }
                        // Data under another stamp can be a late answer to an earlier block, so it
                        // is passed over. An empty answer with another stamp ends the call: asked
                        // with 5 and answered with 4, it returns -1004.
                        if (m != 0) return false;
                        result = kStampError - At(a, 6);
                        return true;
                      });
}

// Returns the count the panel reports as written. It may be below `len`, so the caller has to
// compare the two.
int32_t WriteRemoteFileBlock(int32_t id, int32_t len, uint8_t stamp, const uint8_t* data) {
  ClearUsbError();
  // Must come before the length is cast to a byte and before `data + len` is formed.
  if (len < 0 || len > kMaxFileBlock) return stTooLong;
  if (!IsUsbConnected()) return -1;
  std::vector<uint8_t> p{stamp, uint8_t(len)};
  p.insert(p.end(), data, data + len);
  return BlockRequest(id, ccWriteFile, p, [&](const uint8_t* a, int32_t& result) {
    const int32_t w = At(a, 7);
    // Stamp and count must both lie inside the frame, and a count above `len` cannot belong to
    // this block.
    if (w > len || !FitsAt(a, 6, 2)) return false;
    if (At(a, 6) == stamp) {
      result = w;
      return true;
    }
    if (w != 0) return false;
    result = kStampError - At(a, 6);
    return true;
  });
}

bool EraseRemoteFile(int32_t id, const std::string& name) {
  return EraseRemoteFileStatus(id, name).value_or(false);
}

// Keeps an unanswered erase apart from a refused one, which EraseRemoteFile reports alike as
// false.
std::optional<bool> EraseRemoteFileStatus(int32_t id, const std::string& name) {
  std::vector<uint8_t> p;
  AppendText(p, name);
  return StatusAnswer(id, ccEraseFile, p, kFileEraseMs);
}

bool RenameRemoteFile(int32_t id, const std::string& oldName, const std::string& newName) {
  std::vector<uint8_t> p;
  AppendText(p, oldName);
  AppendText(p, newName);
  return StatusRequest(id, ccRenameFile, p, kFileEraseMs);
}

bool SeekRemoteFile(int32_t id, uint32_t position) {
  ClearUsbError();
  if (!IsUsbConnected()) return false;
  // Low byte first: position 1000 goes out as 232, 3, 0, 0. The sizes in file information come the
  // other way round, high byte first.
  const std::vector<uint8_t> p{uint8_t(position), uint8_t(position >> 8), uint8_t(position >> 16),
                               uint8_t(position >> 24)};
  TBuf frame{}, answer{};
  Build(frame, id, ccSeekFile, p, kUsbFlagConfig);
  // True means the panel answered, not that a status was checked.
  return Ask(frame, id, ccSeekFile, kAnswerMs, kTries, answer);
}

bool ReadRemoteCurrentDir(int32_t id, std::string& path) {
  ClearUsbError();
  path.clear();
  if (!IsUsbConnected()) return false;
  TBuf frame{}, answer{};
  Build(frame, id, ccCurrentDir, {}, kUsbFlagConfig);
  if (!Ask(frame, id, ccCurrentDir, kAnswerMs, kTries, answer)) return false;
  path = TextAt(answer.data(), 6);
  return true;
}

// A listing counts only when its end entry arrived and every entry number was in sequence.
// Otherwise all of it is requested again, up to five times under one shared deadline. `infos` is
// filled only on success and is empty after a failure.
bool ListRemoteDir(int32_t id, int32_t mode, int32_t attr, const std::string& mask,
                   TFileInfos& infos) {
  ClearUsbError();
  infos.clear();
  if (!IsUsbConnected()) return false;
  std::vector<uint8_t> p{uint8_t(mode), uint8_t(attr)};
  AppendText(p, mask);
  TBuf frame{}, answer{};
  if (!Build(frame, id, ccListDir, p, kUsbFlagEx)) return false;
  const int64_t deadline = Clock().NowMs() + kListDirMs;
  for (int listing = 0; listing < kListings; ++listing) {
    // Each attempt starts with fresh state, so entries of a broken listing never mix with those of
    // the next.
    RemoteListing l;
    SendConfiguratorFrame(frame.data());
    if (!IsUsbConnected()) break;  // a lost link cannot answer
    bool ended = false;
    while (!ended) {
      answer = {};
      if (!WaitBusFrameUntil(ftConfig, id, kListWaitMs, deadline, answer.data())) break;
      // After a gap in the numbers the frames are still read up to the end entry, so leftovers do
      // not run into the next listing.
      ended = TakeListingFrame(l, answer.data());
    }
    if (ended && !l.mismatch) {
      infos = std::move(l.infos);
      return true;
    }
    if (Clock().NowMs() >= deadline || !IsUsbConnected()) break;
  }
  return false;
}

// Works in two stages: the frame is resent until the configurator confirms it, then the code only
// waits for the panel's result. `crc` is written only on success.
bool ReadRemoteFileCrc(int32_t id, int32_t timeoutMs, const std::string& name, uint32_t& crc) {
  ClearUsbError();
  if (!IsUsbConnected()) return false;
  std::vector<uint8_t> p{0};
  AppendText(p, name);
  TBuf frame{}, answer{};
  if (!Build(frame, id, ccFileCrc, p, kUsbFlagEx)) return false;
  bool sent = false;
  for (int i = 0; i < kTries && !sent; ++i) {
    SendConfiguratorFrame(frame.data());
    if (!IsUsbConnected()) return false;
    sent = WaitConfiguratorReply(2, kCrcSentMs, answer.data());
  }
  if (!sent) return false;
  ProgressPort& progress = Progress();
  const bool inner = progress.Gauge2Visible();
  // Counts waits of 200 ms. A timeout below 200 gives 0, which means no time limit: only an
  // answer, Stop or a lost link then ends the loop.
  const int max = timeoutMs / kCrcWaitMs;
  int pos = 0;
  SetTransferGauge(progress, inner, max, pos);
  progress.Show(kCrcTitle);
  for (;;) {
    answer = {};
    // An answer too short to hold the four CRC bytes counts as none, and the waiting goes on.
    if (WaitBusAnswer(ccFileCrc, id, kCrcWaitMs, true, answer.data()) &&
        FitsAt(answer.data(), 6, 4)) {
      progress.Hide();
      const uint8_t* c = answer.data() + 6;
      crc = uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
      return true;
    }
    if (max > 0) {
      SetTransferGauge(progress, inner, max, ++pos);
      // The gauge may reach its maximum before the call gives up: a timeout of 1000 gives max 5,
      // and the sixth empty wait fails.
      if (pos > max) {
        progress.Hide();
        return false;
      }
    }
    // Stop, or a lost link that no wait can outlast.
    if (!progress.Visible()) return false;
    if (!IsUsbConnected()) {
      progress.Hide();
      return false;
    }
  }
}

// Sends the name under number 0, then the text in numbered chunks, each answered before the next.
// With size 3, "abcdefg" and its line end go out as "abc", "def" and "g\n", numbered 1 to 3. A
// failure midway returns false with the earlier chunks already sent.
bool AppendRemoteFile(int32_t id, int32_t chunkSize, const std::string& name,
                      const std::string& text) {
  // A size of 0 would never advance the loop below.
  if (chunkSize < 1 || chunkSize > kMaxFileBlock) return false;
  const std::string all = text + '\n';
  std::vector<uint8_t> p{0};
  AppendText(p, name);
  TBuf frame{}, answer{};
  if (!Build(frame, id, ccAppendFile, p, kUsbFlagConfig)) return false;
  if (!Ask(frame, id, ccAppendFile, kAnswerMs, kTries, answer)) return false;
  uint8_t k = 0;
  for (size_t from = 0; from < all.size(); from += size_t(chunkSize)) {
    ++k;
    std::vector<uint8_t> c{k};
    AppendText(c, all.substr(from, size_t(chunkSize)));
    // The chunk number travels twice, as the sub byte and as the first parameter.
    Build(frame, id, ccAppendFile, c, kUsbFlagConfig, k);
    if (!Ask(frame, id, ccAppendFile, kAnswerMs, kTries, answer)) return false;
  }
  return true;
}

}  // namespace vemo
