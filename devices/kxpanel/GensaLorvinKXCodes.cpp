/*
 * Moves the KX panel's code list and nameplate text between the card and the editors, and reads a
 * chip held to a reader. The list transfers share one order: open the panel session, change to
 * /CODES, then name files without a path, since the card calls work in the current directory.
 * Writing checks the rows, builds the file set and sends it through WriteKXFileToSD; reading lists
 * the files, joins their text and parses it once. The progress window is also the stop signal: the
 * read loops take a hidden window as a Stop.
 */
#include "devices/kxpanel/GensaLorvinKXCodes.h"

#include <algorithm>
#include <array>
#include <climits>

#include "buslink/Ports.h"
#include "devices/access/AccessCardFiles.h"
#include "devices/access/AccessCodes.h"
#include "devices/access/PristupRD.h"
#include "devices/common/CardFiles.h"
#include "devices/kxpanel/GensaLorvinKXCard.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/panels/GensaLorvinCard.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr const char* kRoot = "/";
constexpr int32_t kReaderBytes = 1024;
constexpr uint8_t kDirAttr = 0x10;

void Error(const std::string& text, unsigned button = mbAbort) {
  Ui().MessageBox(MsgKind::Error, text, button);
}

// Gauge ranges are int while sizes are summed in 64 bits; 3000000000 becomes 2147483647 here
// instead of turning negative. Only the upper end is cut.
int ClampInt(int64_t v) {
  return int(std::min<int64_t>(v, INT_MAX));
}

bool OpenCodesDir(int32_t id, const std::string& password) {
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return false;
  if (!OpenPanelCardSession(id, password)) return false;
  if (!ChangeRemoteDir(id, kKXCodesDir)) {
    Error("Chyba při změně adresáře /CODES");
    return false;
  }
  return true;
}

}  // namespace

void ReadKXPresentedCard(TPristupKX& Card, int32_t ID, const std::string& password) {
  // Set before any return: -1 stands until the panel names a type, and the USB path, which gets a
  // code without a type, leaves it.
  Card.TypKodu = -1;
  Card.TypPristupu = 1;
  if (!CheckHardwareKind(hkConfigurator | hkRfidReader)) return;
  if (Hw().HardwareKind & hkConfigurator) {
    if (!OpenPanelCardSession(ID, password)) return;
    TBuf frame{};
    frame[4 + 3] = 8;
    frame[4 + 6] = kKXChipSub;
    if (!SendServiceRequestSub(frame.data(), ID, kKXChipSub, kKXChipMs)) {
      Error("Nepodařilo se zjistit čip", mbOK);
      return;
    }
    const std::optional<KXChip> chip = ChipOfAnswer(frame.data());
    if (!chip) {
      Error("Přiložte nejdříve čip ke čtečce", mbOK);
      return;
    }
    Card.TypKodu = chip->type;
    Card.Kod = chip->code;
    return;
  }
  std::array<uint8_t, kReaderBytes> buf{};
  const int32_t got = ReadUsb(buf.data(), kReaderBytes);
  PurgeUsb();
  const ReaderCode r = ParseReaderStream(buf.data(), got);
  if (!r.error.empty()) {
    Error(r.error, mbOK);
    return;
  }
  Card.Kod = r.code;
}

// An empty result means only that no row was faulty: it is also returned when /CODES could not be
// opened or the write ended early.
std::optional<KXRowFault> WriteKXCodesToSD(int32_t ID, const std::string& password,
                                           const std::vector<KXSDRow>& rows) {
  // The panel reads the files as rights: nothing is erased for a list it
  // would read otherwise.
  if (const auto fault = CheckKXCardRows(rows)) {
    Error(fault->text, mbOK);
    return fault;
  }
  if (!OpenCodesDir(ID, password)) return std::nullopt;
  ShowCardTransfer("Zapisuji na SD kartu");
  SDGauge().Start(ClampInt(KXCardCodesSize(rows) + 256));
  AppendAccessLog(ID, kKXCodesAction);
  if (!WriteSDCodeFiles(ID, KXCardCodeFiles(rows), WriteKXFileToSD))
    Ui().MessageBox(MsgKind::Warning, kSDListIncompleteText, mbOK);
  return std::nullopt;
}

int64_t SumKXCodeFileSizes(int32_t ID, TFileInfos& cardFiles) {
  cardFiles.clear();
  if (!ListRemoteDir(ID, kCardFindMode, kCardAnyAttr, kKXCodesMask, cardFiles)) return 0;
  int64_t sum = 0;
  for (const TFileInfo& f : cardFiles) sum += f.Size;
  return sum;
}

void ReadKXCodesFromSD(int32_t ID, const std::string& password, std::vector<KXSDRow>& rows,
                       CodeDisplay mode, TFileInfos& cardFiles) {
  if (!OpenCodesDir(ID, password)) return;
  ShowCardTransfer("Čtu z SD karty");
  Progress().SetGauge(0, 255, 0);
  // SumKXCodeFileSizes also fills cardFiles, so this call must stay ahead of the loop although it
  // looks like gauge setup only.
  Progress().SetGauge(0, ClampInt(SumKXCodeFileSizes(ID, cardFiles)), 0);
  std::string text;
  for (const TFileInfo& f : cardFiles) {
    if (f.Attr & kDirAttr) continue;
    std::string buffer(f.Size, '\0');
    // A list read in part would stand for the whole one, and a write of it
    // would drop the rest from the card: the grid keeps its rows.
    bool stopped = false;
    const bool read = ReadBytesFromSD(ID, f.Name, reinterpret_cast<uint8_t*>(buffer.data()),
                                      int32_t(std::min<uint32_t>(f.Size, INT32_MAX)), &stopped);
    if (!read || !Progress().Visible()) {
      cardFiles.clear();
      Progress().Hide();
      // A failure has said why; a Stop says here that the rows stay.
      if (read || stopped) Error(kReadStoppedText);
      return;
    }
    // A last line without its LF must not run into the next file's first.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += buffer;
  }
  cardFiles.clear();
  // The parser appends, so the old rows have to go first, and they go only after the loop has read
  // its last file.
  rows.clear();
  ParseKXCardCodes(text, rows, mode);
  Progress().Hide();
}

bool WriteKXFileToSD(int32_t ID, const std::string& FileName, const std::string& Text) {
  return WriteBytesToSD(ID, FileName, reinterpret_cast<const uint8_t*>(Text.data()),
                        int32_t(std::min<size_t>(Text.size(), INT32_MAX)));
}

bool ReadKXNamesFromSD(int32_t ID, std::string& FileName, std::string& Text) {
  Text.clear();
  uint32_t found = 0;
  if (!FindNameplateFile(ID, kRoot, true, FileName, found)) return false;
  const int64_t size = found;
  const auto giveUp = [&] {
    Progress().Hide();
    CloseRemoteFile(ID);
    return false;
  };
  // A second round happens only after a failed seek that the user wants repeated; it reopens the
  // file and starts from an empty text.
  for (;;) {
    ShowCardTransfer("Čtu z SD karty");
    Progress().SetGauge(0, ClampInt(size), 0);
    if (!OpenRemoteFileEx(ID, FileName, 0)) {
      Progress().Hide();
      Error("Chyba při otevírání souboru : " + FileName);
      return false;
    }
    Text.clear();
    int64_t offset = 0, ackOffset = -1;
    uint8_t n = 0;
    bool reopen = false;
    std::array<uint8_t, kKXCardBlock> buf{};
    while (offset < size) {
      // A part of the names would stand for all of them: the grid keeps its rows.
      if (!Progress().Visible()) {
        CloseRemoteFile(ID);
        Error(kReadStoppedText);
        return false;
      }
      const int32_t r = ReadRemoteFileBlock(ID, kKXCardBlock, n, buf.data());
      if (r > 0) {
        // Drops a block that is being read again. After blocks of 100 bytes at 0 and 100, offset
        // is 200 and ackOffset 100; a step back sets offset to 100, and the text is cut from 200
        // to 100 bytes before the append.
        Text.resize(size_t(offset));
        Text.append(reinterpret_cast<const char*>(buf.data()), size_t(r));
        ackOffset = offset;
        offset += r;
        // Block numbers run from 0 to 255 and then go on at 1; 0 is used only at the start and
        // after a seek.
        n = n == 255 ? 1 : uint8_t(n + 1);
        Progress().SetGauge(0, ClampInt(size), ClampInt(offset));
        Ui().ProcessMessages();
        continue;
      }
      if (r <= kOtherStamp) {
        // The panel's own number is packed below kOtherStamp: r = kOtherStamp - 5 gives k = 5.
        // With n = 6 that asks for the last block again, while k = 7 leads to a seek.
        const uint8_t k = uint8_t(kOtherStamp - r);
        if (k == uint8_t(n - 1) && ackOffset >= 0) {
          // The panel missed our last block: that one again.
          n = k;
          offset = ackOffset;
          // Only one step back is allowed until a block arrives, so a panel that keeps refusing
          // ends at the question below instead of looping.
          ackOffset = -1;
          continue;
        }
        if (k == uint8_t(n + 1)) {
          if (SeekRemoteFile(ID, uint32_t(offset))) {
            n = 0;
            continue;
          }
          if (AskRepeatTransfer(MsgKind::Confirmation,
                                "Chyba při čtení souboru " + FileName + " (seek). Opakovat?",
                                mbYes | mbNo) != mbYes)
            return giveUp();
          reopen = true;
          break;
        }
      }
      const MsgButton b = AskRepeatTransfer(MsgKind::Error, "Chyba při čtení souboru. Opakovat",
                                            mbYes | mbNo | mbIgnore);
      if (b == mbIgnore) {
        CloseRemoteFile(ID);
        return true;
      }
      if (b != mbYes) return giveUp();
      if (r == 0) break;
    }
    CloseRemoteFile(ID);
    if (!reopen) return true;
  }
}

}  // namespace vemo
