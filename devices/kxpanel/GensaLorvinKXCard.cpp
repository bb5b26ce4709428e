#include "devices/kxpanel/GensaLorvinKXCard.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/CardFiles.h"

namespace vemo {

namespace {

bool Ask(const std::string& text, MsgKind kind = MsgKind::Confirmation) {
  return AskRepeatTransfer(kind, text, mbYes | mbNo) == mbYes;
}

// Gives up: the window hidden, the file closed.
bool GiveUp(int32_t id) {
  Progress().Hide();
  CloseRemoteFile(id);
  return false;
}

// The number the panel answered with instead of ours.
uint8_t StampOf(int32_t result) {
  return uint8_t(kOtherStamp - result);
}

}  // namespace

bool WriteBytesToSD(int32_t ID, const std::string& FileName, const uint8_t* Data, int32_t Size) {
  CardWriteStopped() = false;
  // Bytes already added to the caller's gauge: a block sent again, or the
  // file started over, does not count twice.
  int32_t counted = 0;
  for (;;) {
    if (!OpenRemoteFileEx(ID, FileName, 1)) {
      Ui().MessageBox(MsgKind::Error, "Chyba při vytváření souboru : " + FileName, mbAbort);
      Progress().Hide();
      return false;
    }
    int32_t offset = 0;
    uint8_t n = 0;
    // The last acknowledged block: its offset (-1 none yet) and number.
    int32_t ackOffset = -1;
    uint8_t ackNumber = 0;
    bool again = false;
    while (offset < Size && !again) {
      if (!Progress().Visible()) {
        CardWriteStopped() = true;
        break;
      }
      const int32_t count = std::min(kKXCardBlock, Size - offset);
      const int32_t r = WriteRemoteFileBlock(ID, count, n, Data + offset);
      if (r == count) {
        ackOffset = offset;
        ackNumber = n;
        offset += count;
        // Block 0 comes only once, right after the open.
        n = n == 255 ? 1 : uint8_t(n + 1);
        if (offset > counted) {
          SDGauge().Advance(offset - counted);
          counted = offset;
        }
        Ui().ProcessMessages();
      } else if (r == 0) {
        if (!Ask("Chyba při zápisu souboru " + FileName + " (zapsáno 0 bytů). Opakovat",
                 MsgKind::Error))
          return GiveUp(ID);
      } else if (r <= kOtherStamp) {
        // One block behind: it missed the block before, which goes again.
        // That block's own number, so the recovery holds across 255 -> 1 too.
        if (ackOffset >= 0 && StampOf(r) == ackNumber) {
          n = ackNumber;
          offset = ackOffset;
          ackOffset = -1;
          continue;
        }
        if (!Ask("Chyba při zápisu souboru " + FileName + " (dopředný timestamp). Opakovat?"))
          return GiveUp(ID);
        again = true;
      } else {
        Ui().MessageBox(MsgKind::Error, "Nedostatek místa při zápisu souboru " + FileName, mbAbort);
        return GiveUp(ID);
      }
    }
    CloseRemoteFile(ID);
    if (!again) return offset >= Size;
  }
}

bool ReadBytesFromSD(int32_t ID, const std::string& FileName, uint8_t* Buffer, int32_t Size,
                     bool* stopped) {
  if (stopped) *stopped = false;
  for (;;) {
    if (!OpenRemoteFileEx(ID, FileName, 0)) {
      Ui().MessageBox(MsgKind::Error, "Chyba při otevírání souboru : " + FileName, mbAbort);
      Progress().Hide();
      return false;
    }
    int32_t offset = 0;
    uint8_t n = 0;
    int32_t ackOffset = -1;
    bool again = false;
    for (;;) {
      Ui().ProcessMessages();
      if (!Progress().Visible()) {
        CloseRemoteFile(ID);
        if (stopped) *stopped = offset != Size;
        return offset == Size;
      }
      const int32_t count = std::min(kKXCardBlock, Size - offset);
      if (count < 0) {
        CloseRemoteFile(ID);
        Ui().MessageBox(MsgKind::Error, "Chyba programátora : čtení souboru : Precist<0", mbAbort);
        Progress().Hide();
        return false;
      }
      // An answer with more than `count` bytes is dropped by the block read.
      const int32_t r = ReadRemoteFileBlock(ID, count, n, Buffer + offset);
      std::string question;
      if (r >= 0) {
        ackOffset = offset;
        offset += r;
        ++n;
        if (r == 0 || offset >= Size) break;
        continue;
      }
      if (r <= kOtherStamp) {
        const uint8_t k = StampOf(r);
        if (k == uint8_t(n - 1) && ackOffset >= 0) {
          n = k;
          offset = ackOffset;
          ackOffset = -1;
          continue;
        }
        if (k == uint8_t(n + 1)) {
          // One block ahead: back to where we are, numbering anew.
          if (SeekRemoteFile(ID, uint32_t(offset))) {
            n = 0;
            continue;
          }
          question = "Chyba při čtení souboru " + FileName + " (seek). Opakovat?";
        } else {
          question = "Chyba při čtení souboru " + FileName + " (rozdíl timestamp). Opakovat?";
        }
        if (!Ask(question)) return GiveUp(ID);
        again = true;
        break;
      }
      // No answer: the same block once more.
      if (!Ask("Chyba při čtení souboru " + FileName + ". Opakovat?", MsgKind::Error))
        return GiveUp(ID);
    }
    CloseRemoteFile(ID);
    if (!again) return offset == Size;
  }
}

}  // namespace vemo
