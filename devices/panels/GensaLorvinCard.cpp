/*
 * Reads and writes a panel's access list on its memory card through a USB configurator, and reads
 * its nameplate list. Writing sorts the grid's rows into tab-separated texts and sends them in
 * numbered blocks; reading joins the card's code files into one string and parses it only once the
 * last file is in. Both access list commands first open a configuration session and make the
 * \CODES folder current, because the later remote file calls name files without a path. The
 * Progress() window doubles as the Stop signal: once it is hidden, a running transfer ends at its
 * next check.
 */
#include "devices/panels/GensaLorvinCard.h"

#include <algorithm>

#include "buslink/Ports.h"
#include "devices/access/AccessCardFiles.h"
#include "devices/access/PristupRD.h"
#include "devices/common/CardFiles.h"
#include "devices/panels/PanelCommon.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int32_t kBlock = kCardFileBlock;
constexpr const char* kRoot = "\\";

// Block numbers run 1 to 255, then 1 again.
uint8_t NextStamp(uint8_t n) {
  // uint8_t(255 + 1) would wrap to 0, which lies outside the run, so 255 is handled apart.
  return n == 255 ? 1 : uint8_t(n + 1);
}

// Signs, spaces and a "$" prefix fail here, so text such as "$1A" does not reach TryStrToInt,
// which would read it as hexadecimal.
bool IsDecimal(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The card's parameter field as the grid shows it: hex digits.
std::string ParamOfField(const std::string& f) {
  // "0x1F" loses its prefix and gives "1F"; plain "31" is taken as decimal and gives "1F" too; "5"
  // is padded to "05". Text with letters, such as "AB", stays as it is.
  if (f.size() >= 2 && f[0] == '0' && (f[1] == 'x' || f[1] == 'X')) return f.substr(2);
  int32_t v = 0;
  if (IsDecimal(f) && TryStrToInt(f, v)) return IntToHex(v, 2);
  return f;
}

// The order here is the column order of the file, and ParseLorvinCodeFiles picks the same
// positions by number, so the two must change together. Entries write the stored code (sdHwKod),
// while the title row takes its caption from sdKod.
std::vector<std::string> LineFields(const SDRow& r, bool title) {
  return {title ? r[sdTyp] : AccessTypeToLetter(r[sdTyp]),
          title ? r[sdKod] : r[sdHwKod],
          r[sdInfo],
          r[sdBrana],
          title ? r[sdParam] : "0x" + r[sdParam],
          r[sdJmeno],
          r[sdZvuk]};
}

enum class ReadEnd { Done, Ignored, Aborted, Stopped };

// The open file's `size` bytes appended to `data`. A block that brings
// nothing asks; Yes tries it again (after an answer of 0 bytes the file
// ends instead), Ignore ends the file, No gives everything up.
ReadEnd ReadOpenFile(int32_t id, uint32_t size, std::string& data) {
  TBuf buf{};
  uint8_t stamp = 1;
  for (uint32_t got = 0; got < size;) {
    // A hidden window means Stop, so callers have to show the progress window before they come
    // here.
    if (!Progress().Visible()) return ReadEnd::Stopped;
    // The last request is cut to what is left: with 48-byte blocks a 100-byte file is asked for as
    // 48, 48 and 4.
    const int32_t count = int32_t(std::min<uint32_t>(kBlock, size - got));
    const int32_t r = ReadRemoteFileBlock(id, count, stamp, buf.data());
    if (r > 0) {
      data.append(reinterpret_cast<const char*>(buf.data()), size_t(r));
      // Position and stamp move only after bytes arrived, so a repeated request carries the same
      // block number. A block shorter than asked is accepted and the next request starts right
      // behind it.
      got += uint32_t(r);
      SDGauge().Advance(r);
      stamp = NextStamp(stamp);
      Ui().ProcessMessages();
      continue;
    }
    const MsgButton b = AskRepeatTransfer(MsgKind::Error, "Chyba při čtení souboru. Opakovat",
                                          mbYes | mbNo | mbIgnore);
    if (b == mbYes) {
      if (r == 0) return ReadEnd::Done;
    } else {
      return b == mbIgnore ? ReadEnd::Ignored : ReadEnd::Aborted;
    }
  }
  return ReadEnd::Done;
}

// The opening both list commands share, up to \CODES being current.
bool OpenCodesDir(int32_t id, const std::string& password) {
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return false;
  if (!OpenPanelCardSession(id, password)) return false;
  // ListCodeFiles, OpenRemoteFile and the writer work in the current folder, so this has to
  // succeed before any of them runs.
  if (!ChangeRemoteDir(id, kLorvinCodesDir)) {
    Error("Chyba při změně adresáře /CODES");
    return false;
  }
  return true;
}

}  // namespace

bool OpenPanelCardSession(int32_t id, const std::string& password) {
  PurgeUsb();
  // The || stops at the first failure: the address is not set unless the ping was answered.
  if (PingConfigurator() != stOk || SetConfiguratorAddress(255) != stOk) {
    Error("USB konfigurátor neodpovídá, zkuste to znovu");
    return false;
  }
  if (OpenConfigSessionPassword(id, password) != stOk) {
    Error("Chyba konfigurace, zkuste to znovu");
    return false;
  }
  return true;
}

std::string LorvinCodeLine(const SDRow& row, bool title) {
  return JoinFields(LineFields(row, title), '\t') + "\r\n";
}

SDCodeFileSet LorvinCodeFiles(const SDAccessGrid& grid) {
  SDCodeFileSet set;
  set.mainName = kLorvinCodesTxt;
  set.byteExtension = ".TXT";
  set.mainText = LorvinCodeLine(kSDTitles, true);
  for (const SDRow& r : grid.rows) {
    if (AccessTypeToLetter(r[sdTyp]) != "c") {
      set.mainText += LorvinCodeLine(r, false);
      continue;
    }
    // Characters 9 and 10 in either case: a code typed in lower case keeps
    // its file.
    const std::string& code = r[sdHwKod];
    // Code "0A1B2C3D4E" gives "4E", so its line goes to byteText[78], the text of C4E.TXT. The
    // length test keeps substr(8, 2) within the string.
    const int byte = code.size() >= 10 ? CodeEndByte(code.substr(8, 2)) : -1;
    if (byte >= 0) set.byteText[size_t(byte)] += LorvinCodeLine(r, false);
  }
  return set;
}

void ParseLorvinCodeFiles(std::string_view data, SDAccessGrid& grid) {
  std::string text(data);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  for (size_t at = 0; at < text.size();) {
    size_t lf = text.find('\n', at);
    if (lf == std::string::npos) lf = text.size();
    // f[0] is read without a test, so the split must give at least one field even for an empty
    // line. The size check then drops that line.
    const std::vector<std::string> f = SplitAllFields(text.substr(at, lf - at), '\t');
    at = lf + 1;
    if (f[0].size() != 1 || f[0] == "#") continue;
    const std::string type = LetterToAccessType(f[0]);
    const std::string code = FieldAt(f, 1);
    // The stored code goes last, behind the sound, to match the SDRow columns; its displayed form
    // from FormatCode takes the second place. Rows are appended, so a caller that wants a fresh
    // list clears the grid first.
    grid.rows.push_back({type, FormatCode(type, code, grid.mode), FieldAt(f, 2), FieldAt(f, 3),
                         ParamOfField(FieldAt(f, 4)), FieldAt(f, 5), FieldAt(f, 6), code});
  }
}

uint32_t ListCodeFiles(int32_t ID, TFileInfos& files, bool* whole) {
  files.clear();
  uint32_t total = 0;
  bool answered = true;
  TFileInfo info;
  FindFirstRemoteFile(info, ID, kCardFindMode, kCardAnyAttr, "*.TXT");
  // A card that never ends its listing stops at 256 files and the main one.
  for (size_t listed = 0; !info.Name.empty() && listed < 1024; ++listed) {
    // Files that are not code files count too, so the total can exceed the bytes read later.
    total += info.Size;
    const std::string& n = info.Name;
    const bool perByte = n.size() == 7 && n[0] == 'C' && IsHexCode(n.substr(1, 2), 1) &&
                         n.compare(3, 4, ".TXT") == 0;
    if (n == kLorvinCodesTxt || perByte) files.push_back(info);
    answered = FindNextRemoteFile(info, ID);
  }
  if (whole) *whole = answered;
  return total;
}

bool WriteFileToSD(int32_t ID, const std::string& FileName, const std::string& Data) {
  // Cleared for each file, so a Stop during an earlier one is not taken for this one.
  CardWriteStopped() = false;
  if (!OpenRemoteFile(ID, FileName, 'w')) {
    Error("Chyba při vytváření souboru : " + FileName);
    Progress().Hide();
    return false;
  }
  auto fail = [&] {
    Progress().Hide();
    CloseRemoteFile(ID);
    return false;
  };
  const auto* data = reinterpret_cast<const uint8_t*>(Data.data());
  uint8_t stamp = 1;
  for (size_t at = 0; at < Data.size();) {
    const int32_t count = int32_t(std::min<size_t>(kBlock, Data.size() - at));
    const int32_t w = WriteRemoteFileBlock(ID, count, stamp, data + at);
    if (w == count) {
      at += size_t(count);
      SDGauge().Advance(count);
      stamp = NextStamp(stamp);
      Ui().ProcessMessages();
      // Stop counts only while data remains: once the last block is on the card the file is
      // complete and reported as written.
      if (at < Data.size() && !Progress().Visible()) {
        CardWriteStopped() = true;
        CloseRemoteFile(ID);
        return false;
      }
    } else if (w == 0) {
      // Yes goes round again with the same position and stamp, so the block is sent unchanged.
      if (AskRepeatTransfer(MsgKind::Error, "Chyba při zápisu souboru " + FileName + ". Opakovat",
                            mbYes | mbNo) != mbYes)
        return fail();
    } else {
      // Any other count, a partly taken block included, ends the write without a question.
      Error("Nedostatek místa při zápisu souboru " + FileName);
      return fail();
    }
  }
  CloseRemoteFile(ID);
  return true;
}

bool FindNameplateFile(int32_t ID, const std::string& root, bool newer, std::string& FileName,
                       uint32_t& size) {
  FileName.clear();
  if (!ChangeRemoteDir(ID, root)) {
    Error("Chyba při změně adresáře /");
    return false;
  }
  TFileInfo info;
  for (const char* name : {kNamesTxt, kNamesVyp}) {
    if (newer)
      FindFirstRemoteFileEx(info, ID, kCardFindMode, kCardAnyAttr, name);
    else
      FindFirstRemoteFile(info, ID, kCardFindMode, kCardAnyAttr, name);
    if (!info.Name.empty()) {
      // The caller gets the name that was searched for, not the spelling in the card's listing.
      // size is set only here and keeps its old value on failure.
      FileName = name;
      size = info.Size;
      return true;
    }
  }
  Error("Soubor nenalezen");
  return false;
}

bool ReadNamesFromSD(int32_t ID, std::string& FileName, std::string& Data) {
  Data.clear();
  uint32_t size = 0;
  // No session is opened here, unlike in the access list commands, so configuration mode on ID has
  // to be running already.
  if (!FindNameplateFile(ID, kRoot, false, FileName, size)) return false;
  ShowCardTransfer("Čtu z SD karty");
  SDGauge().Start(int32_t(size));
  if (!OpenRemoteFile(ID, FileName, 'r')) {
    Progress().Hide();
    Error("Chyba při otevírání souboru : " + FileName);
    return false;
  }
  const ReadEnd end = ReadOpenFile(ID, size, Data);
  if (end == ReadEnd::Aborted) Progress().Hide();
  CloseRemoteFile(ID);
  // A part of the names would stand for all of them: the grid keeps its rows.
  if (end == ReadEnd::Stopped) Error(kReadStoppedText, mbAbort);
  // An ignored read error counts as success, with Data holding what arrived before it.
  return end != ReadEnd::Aborted && end != ReadEnd::Stopped;
}

std::string ReadPresentedCard(int32_t ID, const std::string& password) {
  if (!CheckHardwareKind(hkConfigurator | hkRfidReader)) return {};
  if (!IsUsbConnected()) {
    Error(
        "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\nZkuste "
        "prohledat USB zařízení");
    return {};
  }
  return ReadPresentedCode(ID, ID, password);
}

std::optional<CellAt> WriteCodesToSD(int32_t ID, const std::string& password,
                                     const SDAccessGrid& grid) {
  // Checked before the panel is touched: a TAB or line end inside a cell would shift the columns
  // or split the entry when the file is read back.
  if (const auto cell = FindLineBreakCell(grid.rows)) {
    Error(LineBreakCellText(cell->row + 1), mbOK);
    return cell;
  }
  if (!OpenCodesDir(ID, password)) return std::nullopt;
  int32_t estimate = 0;
  auto count = [&](const SDRow& r, bool title) {
    // Seven fields plus one each, plus 5, make the field lengths + 12, while the written line
    // takes them + 8 (six TABs, CR LF). The gauge's range thus stays above the bytes sent.
    estimate += 5;
    for (const std::string& f : LineFields(r, title)) estimate += int32_t(f.size()) + 1;
  };
  count(kSDTitles, true);
  for (const SDRow& r : grid.rows) count(r, false);
  ShowCardTransfer("Zapisuji na SD kartu");
  SDGauge().Start(estimate + 256);
  if (!WriteSDCodeFiles(ID, LorvinCodeFiles(grid), WriteFileToSD))
    Ui().MessageBox(MsgKind::Warning, kSDListIncompleteText, mbOK);
  // Also the result after a failed write; a value means only that a cell was refused.
  return std::nullopt;
}

void ReadCodesFromSD(int32_t ID, const std::string& password, SDAccessGrid& grid,
                     TFileInfos& files) {
  if (!OpenCodesDir(ID, password)) return;
  ShowCardTransfer("Čtu z SD karty");
  SDGauge().Start(255);
  bool whole = true;
  // The byte total is known only after the listing, so the gauge starts again with it.
  SDGauge().Start(int32_t(ListCodeFiles(ID, files, &whole)));
  if (!whole) {
    // Part of the list read would stand for the whole: the grid keeps its rows.
    Progress().Hide();
    Error(kCardListFailedText, mbAbort);
    files.clear();
    return;
  }
  std::string data;
  for (const TFileInfo& f : files) {
    // A part of the files would stand for the whole list: the grid keeps its rows.
    if (!Progress().Visible()) {
      Error(kReadStoppedText, mbAbort);
      files.clear();
      return;
    }
    if (!OpenRemoteFile(ID, f.Name, 'r')) {
      Progress().Hide();
      Error("Chyba při otevírání souboru : " + f.Name);
      files.clear();
      return;
    }
    // Files end their lines, but a last line without one must not run into
    // the next file's first.
    if (!data.empty() && data.back() != '\n') data += '\n';
    const ReadEnd end = ReadOpenFile(ID, f.Size, data);
    if (end == ReadEnd::Aborted || end == ReadEnd::Stopped) {
      Progress().Hide();
      CloseRemoteFile(ID);
      if (end == ReadEnd::Stopped) Error(kReadStoppedText, mbAbort);
      files.clear();
      return;
    }
    CloseRemoteFile(ID);
  }
  // Cleared only after the last file was read, so each earlier return leaves the editor's rows
  // untouched.
  grid.rows.clear();
  ParseLorvinCodeFiles(data, grid);
  Progress().Hide();
  files.clear();
}

}  // namespace vemo
