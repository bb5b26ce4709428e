/*
 * Moves files between a PC folder and a device's SD card, and converts names, sizes and text for
 * both sides. OpenCardLogs opens the device session and selects the card directory; the transfers
 * then take the device id and a CardProtocol, which gives the block size and chooses the newer
 * calls. Questions and errors go through Ui(), transfer state through Progress(). The gauge and
 * the stop flag are single objects shared by all callers. CardTextOf and CardBytesOf are a pair:
 * the first records the encoding and line ends that the second needs to restore them.
 */
#include "devices/common/CardFiles.h"

#include <algorithm>
#include <filesystem>

#include "buslink/Crc32.h"
#include "buslink/Ports.h"
#include "buslink/RemoteNames.h"

namespace vemo {

// Units are decimal, rounded down, and change just above the limit: 10000 stays "10000", 10001
// gives "10 kB". Without `gigabytes`, 12 billion bytes show as "12000 MB".
std::string CardSizeText(uint64_t size, bool gigabytes) {
  if (gigabytes && size > 10'000'000'000ull) return std::to_string(size / 1'000'000'000) + " GB";
  if (size > 10'000'000) return std::to_string(size / 1'000'000) + " MB";
  if (size > 10'000) return std::to_string(size / 1000) + " kB";
  return std::to_string(size);
}

// An empty result means there is nothing to ask. Minutes are rounded down, so a transfer of 119
// seconds is announced as 1 minute.
std::string TransferQuestion(uint64_t size) {
  if (size / kCardBytesPerSecond <= 60) return {};
  return "Přenos souboru bude trvat asi " + std::to_string(size / (kCardBytesPerSecond * 60)) +
         " minut. Pokračovat";
}

bool TransferAccepted(uint64_t size) {
  const std::string question = TransferQuestion(size);
  return question.empty() || CardConfirmed(question);
}

bool CardConfirmed(const std::string& text) {
  return Ui().MessageBox(MsgKind::Confirmation, text, mbYes | mbNo) == mbYes;
}

bool OpenCardLogs(int32_t id, const std::string& password, const std::string& dir) {
  PurgeUsb();
  PingConfigurator();
  // The directory change needs the session, so a failed login ends here. Each failure has been
  // shown to the user before false is returned.
  if (OpenConfigSessionPassword(id, password) != stOk) {
    Ui().MessageBox(MsgKind::Error,
                    "Nemohu inicializovat konfiguraci pro zařízení " + std::to_string(id), mbAbort);
    return false;
  }
  if (!ChangeRemoteDir(id, dir)) {
    Ui().MessageBox(MsgKind::Error, "Chyba při změně adresáře /LOGS", mbAbort);
    return false;
  }
  return true;
}

bool CardFileThere(int32_t id, const std::string& name, int32_t attr, const CardProtocol& p,
                   uint32_t& size) {
  TFileInfo info;
  if (p.newer)
    FindFirstRemoteFileEx(info, id, kCardFindMode, attr, name);
  else
    FindFirstRemoteFile(info, id, kCardFindMode, attr, name);
  // The name that comes back decides whether the file exists, compared byte for byte. `size` is
  // set on success alone.
  if (info.Name != name) {
    Ui().MessageBox(MsgKind::Error, kFileGoneText, mbOK);
    return false;
  }
  size = info.Size;
  return true;
}

void CardFileIncomplete(const std::string& cardName) {
  Ui().MessageBox(MsgKind::Warning,
                  "Soubor " + cardName + " na SD kartě není úplný, zapište ho znovu", mbOK);
}

bool& CardWriteStopped() {
  static bool stopped = false;
  return stopped;
}

// `bytes` does not limit what is sent; it sets the checksum wait and whether success is announced.
// Without the newer protocol there is no checksum, and a completed upload ends silently.
void UploadCardFile(int32_t id, const CardProtocol& p, const std::string& pcPath,
                    const std::string& cardName, uint64_t bytes,
                    const std::function<void()>& checked) {
  bool partial = false;
  const bool sent = UploadRemoteFileFromDisk(id, p.block, cardName, pcPath, p.newer, &partial);
  if (!sent) {
    // A pulled configurator has said why; nothing more reaches the card.
    if (partial && IsUsbConnected()) CardFileIncomplete(cardName);
  } else if (p.newer) {
    // The card sums about this many bytes a millisecond.
    constexpr uint64_t kCrcBytesPerMs = 185;
    uint32_t pcCrc = 0, cardCrc = 0;
    const bool pcKnown = FileCrc32(pcPath, pcCrc);
    // The wait grows with the file: 1850000 bytes allow 10000 ms. The clamp keeps a huge size from
    // overflowing the int32_t.
    const bool cardKnown = ReadRemoteFileCrc(
        id, int32_t(std::min<uint64_t>(bytes / kCrcBytesPerMs, INT32_MAX)), cardName, cardCrc);
    if (pcKnown && cardKnown) {
      // Runs once both checksums are known but before they are compared, so it does not mean that
      // they match.
      if (checked) checked();
      if (pcCrc != cardCrc)
        Ui().MessageBox(MsgKind::Error, "Zápis souboru selhal, chybný kontrolní součet.", mbAbort);
      else if (!TransferQuestion(bytes).empty())
        Ui().MessageBox(MsgKind::Information, "Soubor byl v pořádku zapsán", mbOK);
    } else {
      // Without both checksums nothing says the file arrived whole.
      Ui().MessageBox(MsgKind::Warning, "Kontrolní součet se nepodařilo ověřit", mbOK);
    }
  }
  Progress().Hide();
}

void ShowCardTransfer(const std::string& title) {
  Progress().SetGauge2(false);
  Progress().Show(title);
  Progress().SetTitle(title);
}

void CardGauge::Start(int32_t m) {
  max = m;
  pos = 0;
  Progress().SetGauge(0, max, pos);
}

void CardGauge::Advance(int32_t n) {
  pos += n;
  Progress().SetGauge(0, max, pos);
}

// There is one gauge for the whole program: a new Start resets the position that earlier Advance
// calls built up.
CardGauge& SDGauge() {
  static CardGauge gauge;
  return gauge;
}

void CopyCardFileToPc(int32_t id, const std::string& name, const std::string& folder,
                      const CardProtocol& p) {
  uint32_t size = 0;
  if (!CardFileThere(id, name, kCardAnyAttr, p, size)) return;
  // The download writes the name's last component inside the folder.
  const std::string local = LastComponent(name);
  std::error_code ec;
  // A name the download refuses is not asked about: it says so itself.
  const bool writable = !local.empty() && local != "." && local != "..";
  // Overwriting is confirmed before the duration question, and both come before the progress
  // window, so a refusal leaves nothing to hide. With `ec`, exists reports a failure as false
  // instead of throwing.
  if (writable && std::filesystem::exists(PcPath(folder, local), ec) &&
      !CardConfirmed("Soubor " + local + " již existuje. Přepsat"))
    return;
  if (!TransferAccepted(size)) return;
  ShowCardTransfer("Kopíruji soubor na disk PC");
  DownloadRemoteFileToDisk(id, int32_t(size), p.block, name, folder, p.newer);
  Progress().Hide();
}

CardFileRow CardRowOf(const TFileInfo& info) {
  // Attribute bit 0x10 marks a directory: "LOGS" becomes "[LOGS]" with kCardDirSize in place of a
  // size.
  if (info.Attr & 0x10) return {"[" + info.Name + "]", kCardDirSize};
  return {info.Name, CardSizeText(info.Size, false)};
}

bool IsDirRow(const CardFileRow& row) {
  // The size text is the mark, not the brackets, so a file really named "[x]" is not taken for a
  // directory.
  return row.size == kCardDirSize;
}

std::string DirOfRow(const CardFileRow& row) {
  // Cuts the first and last character without looking at them, so check IsDirRow first.
  return row.name.size() < 2 ? std::string() : row.name.substr(1, row.name.size() - 2);
}

void SortRows(CardFileRows& rows) {
  // Names compare as bytes: "B" comes before "a", and bracketed directories fall between upper and
  // lower case.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CardFileRow& a, const CardFileRow& b) { return a.name < b.name; });
}

CardFileRows ListPcFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  CardFileRows rows;
  std::error_code ec;
  // The error_code forms do not throw: a folder that cannot be opened gives an empty list, and an
  // error on the way ends it with the rows read so far.
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code fe;
    // Links to files count as files; directories and special files do not.
    if (name.empty() || name[0] == '.' || !it->is_regular_file(fe)) continue;
    const uintmax_t size = it->file_size(fe);
    rows.push_back({name, CardSizeText(fe ? 0 : size, true)});
  }
  SortRows(rows);
  return rows;
}

std::string PcPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

namespace {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Stem and extension (with its dot) of a file name; the dot is the last one.
void SplitName(const std::string& name, std::string& stem, std::string& ext) {
  // "a.b.c" splits into "a.b" and ".c"; ".txt" has an empty stem.
  const size_t dot = name.rfind('.');
  stem = dot == std::string::npos ? name : name.substr(0, dot);
  ext = dot == std::string::npos ? std::string() : name.substr(dot);
}

// At most `n` bytes, never half a UTF-8 character.
std::string CutBytes(const std::string& s, size_t n) {
  if (s.size() <= n) return s;
  // s[cut] is the first byte dropped. While it is a continuation byte the cut moves back:
  // "Povolení" has 9 bytes, and cutting at 8 would split the "í", so 7 are kept.
  size_t cut = n;
  while (cut > 0 && (uint8_t(s[cut]) & 0xC0) == 0x80) --cut;
  return s.substr(0, cut);
}

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = uint8_t(s[i]);
    int more = c < 0x80             ? 0
               : (c & 0xE0) == 0xC0 ? 1
               : (c & 0xF0) == 0xE0 ? 2
               : (c & 0xF8) == 0xF0 ? 3
                                    : -1;
    // A sequence must end inside the string; the added term keeps a final one-byte character from
    // failing this test. Lead bytes 0xC0 and 0xC1 could just encode ASCII in overlong form.
    if (more < 0 || (more == 1 && c < 0xC2) || i + size_t(more) >= s.size() + size_t(more == 0))
      return false;
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto d = uint8_t(s[i + size_t(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // No overlong forms, surrogates or values past Unicode.
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += size_t(more) + 1;
  }
  return true;
}

}  // namespace

std::string CardName83(const std::string& pcFileName) {
  const std::string leaf = std::filesystem::path(pcFileName).filename().string();
  std::string stem, ext;
  SplitName(leaf, stem, ext);
  // The extension's 4 bytes include its dot: "seznam_karet.html" becomes "SEZNAM_K.HTM". Different
  // long names can end up the same.
  std::string name = CutBytes(stem, 8) + CutBytes(ext, 4);
  std::transform(name.begin(), name.end(), name.begin(), UpperAscii);
  return name;
}

// Tests byte lengths alone, not case or characters; an empty name passes.
bool Fits83(const std::string& name) {
  if (name == "." || name == "..") return false;
  std::string stem, ext;
  SplitName(name, stem, ext);
  return stem.size() <= 8 && ext.size() <= 4;
}

bool SendableCardName(const std::string& name) {
  // The cast matters where char is signed: without it, bytes of accented letters would be negative
  // and count as control characters.
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '\\' || uint8_t(c) < 32 || c == 127; });
}

bool ValidPcRename(const std::string& name) {
  // A slash would make the new name a path into another folder, and a NUL would end it early in
  // system calls.
  return name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

CardText CardTextOf(const DPole& bytes) {
  CardText t;
  const std::string raw(bytes.begin(), bytes.end());
  // Bytes that are not valid UTF-8 are taken as Latin-1. Plain ASCII is valid UTF-8, so accented
  // letters added to it later are saved as UTF-8.
  t.latin1 = !ValidUtf8(raw);
  if (t.latin1) {
    for (uint8_t b : bytes) {
      if (b < 0x80) {
        t.text += char(b);
      } else {
        // Every Latin-1 byte from 0x80 up becomes two bytes: 0xE1 gives 0xC3 0xA1.
        t.text += char(0xC0 | b >> 6);
        t.text += char(0x80 | (b & 0x3F));
      }
    }
  } else {
    t.text = raw;
  }
  // CR LF throughout (and no lone CR) shows as plain line ends.
  size_t lf = 0, crlf = 0, cr = 0;
  for (size_t i = 0; i < t.text.size(); ++i) {
    if (t.text[i] == '\n') ++lf;
    if (t.text[i] == '\r') {
      ++cr;
      if (i + 1 < t.text.size() && t.text[i + 1] == '\n') ++crlf;
    }
  }
  // "a\r\nb\n" has two LFs but one CR LF, so it keeps its CR and is saved back with mixed line
  // ends.
  t.crlf = lf > 0 && lf == crlf && cr == crlf;
  if (t.crlf) t.text.erase(std::remove(t.text.begin(), t.text.end(), '\r'), t.text.end());
  return t;
}

// `original` must come from CardTextOf on the same file, and `edited` must be UTF-8. CRs go back
// in before the Latin-1 conversion.
DPole CardBytesOf(const CardText& original, const std::string& edited) {
  std::string text;
  for (char c : edited) {
    if (c == '\n' && original.crlf) text += '\r';
    text += c;
  }
  if (!original.latin1) return DPole(text.begin(), text.end());
  DPole out;
  for (size_t i = 0; i < text.size();) {
    const auto c = uint8_t(text[i]);
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    // The mask drops the length bits of the lead byte. "ř" (0xC5 0x99) gives 5 << 6 | 0x19 =
    // 0x159, above 0xFF, and is saved as "?".
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more && i + size_t(k) < text.size(); ++k)
      cp = cp << 6 | (uint8_t(text[i + size_t(k)]) & 0x3F);
    // What Latin-1 cannot hold becomes "?".
    out.push_back(cp <= 0xFF ? uint8_t(cp) : uint8_t('?'));
    i += size_t(more) + 1;
  }
  return out;
}

}  // namespace vemo
