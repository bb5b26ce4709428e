/*
 * Converts the GSM number list between FLASH bytes in two gateway formats, TGSMNumber entries and
 * the text rows of the editor's grid, which also go to and from a tab-separated file. Reading runs
 * from bytes through entries to rows, writing runs back. Rows should pass ValidateSeznamRows
 * before they become entries, because that conversion turns unreadable numbers into 0 and the
 * encoders cut values to their fields without a report. The conversions keep no state between
 * calls, and only the two file commands at the end show messages.
 */
#include "devices/other/SeznamGSM.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "buslink/Ports.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

constexpr const char* kExample = "\r\nnapř. 420 123 456 789";

int Digit(char c) {
  return c - '0';
}

bool ReadInt(const std::string& s, int32_t lo, int32_t hi, int32_t& v) {
  return TryStrToInt(s, v) && v >= lo && v <= hi;
}

// Both generations keep up to 12 digits in six bytes, the first digit in the
// high nibble, every nibble after the last digit 0xF.
constexpr size_t kDigitBytes = 6;

// Starting from all 0xFF leaves the padding in place, since each digit replaces just its own
// nibble: "420" gives 42 0F FF FF FF FF. Digits past the twelfth are dropped without a report.
void PackDigits(const std::string& number, uint8_t* p) {
  std::fill(p, p + kDigitBytes, uint8_t(0xFF));
  const size_t digits = std::min(number.size(), 2 * kDigitBytes);
  for (size_t k = 0; k < digits; ++k) {
    uint8_t& b = p[k / 2];
    const uint8_t d = uint8_t(Digit(number[k]) & 0x0F);
    b = k % 2 == 0 ? uint8_t((b & 0x0F) | d << 4) : uint8_t((b & 0xF0) | d);
  }
}

// Stops at the first 0xF nibble, or after 12 digits, when there is no padding to find. Nibbles 10
// to 14 are not refused: they come out as the characters ':' to '>', which ValidateSeznamRows
// rejects later.
std::string UnpackDigits(const uint8_t* p) {
  std::string number;
  for (size_t k = 0; k < 2 * kDigitBytes; ++k) {
    const int nibble = k % 2 == 0 ? p[k / 2] >> 4 : p[k / 2] & 0x0F;
    if (nibble == 0x0F) break;
    number.push_back(char('0' + nibble));
  }
  return number;
}

}  // namespace

std::string WithoutSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

const std::array<const char*, kSeznamCols> kSeznamTitles = {
    "ID/Číslo", "Číslo GSM", "Alarm",   "Volat", "Přijmout", "SMS",    "Provolba",
    "RAT",      "Řídit A",   "Řídit B", "SA",    "SB",       "Správa", "Zrušit",
    "AV",       "Akce V",    "Akce D",  "Další", "GSM ID",   "Přesm."};

TGSMList DecodeGSM1List(const std::vector<uint8_t>& flash) {
  TGSMList out;
  // The whole record must lie inside the buffer, so a short read ends the list at its last
  // complete record: 20 bytes give at most two entries.
  for (size_t r = 0; r < size_t(kGSMRecordsRead) && (r + 1) * kGSM1RecordSize <= flash.size();
       ++r) {
    const uint8_t* p = flash.data() + r * kGSM1RecordSize;
    if (p[0] == 0) break;
    TGSMNumber n;
    n.ID = p[0];
    n.Cfg = p[1];
    n.Number = UnpackDigits(p + 2);
    out.push_back(std::move(n));
  }
  return out;
}

// The buffer is one record longer than the list and starts as zeros, so the end record needs no
// writing. This format has room for flags 0 to 7 only; flags 8 to 15, AltID and Presmer are not
// stored and read back as 0.
std::vector<uint8_t> EncodeGSM1List(const TGSMList& list) {
  std::vector<uint8_t> out(kGSM1RecordSize * (list.size() + 1), 0);
  for (size_t i = 0; i < list.size(); ++i) {
    uint8_t* p = out.data() + i * kGSM1RecordSize;
    const TGSMNumber& n = list[i];
    p[0] = uint8_t(n.ID);
    p[1] = uint8_t(n.Cfg);
    PackDigits(n.Number, p + 2);
  }
  return out;
}

TGSMList DecodeGSM2List(const std::vector<uint8_t>& flash) {
  TGSMList out;
  for (size_t r = 0; r < size_t(kGSMRecordsRead) && (r + 1) * kGSM2RecordSize <= flash.size();
       ++r) {
    const uint8_t* p = flash.data() + r * kGSM2RecordSize;
    if (p[0] == 0xFF) break;
    // Skipped rather than taken as the end, so entries behind a gap are still read.
    if (p[0] == 0) continue;
    TGSMNumber n;
    n.ID = p[0];
    // Low byte first: bytes 0x01 and 0x02 give 0x0201, which is flags 0 and 9. Byte 3 is not read,
    // and the encoder leaves it 0.
    n.Cfg = p[1] | p[2] << 8;
    n.Number = UnpackDigits(p + 4);
    n.AltID = p[10];
    n.Presmer = p[11];
    out.push_back(std::move(n));
  }
  return out;
}

std::vector<uint8_t> EncodeGSM2List(const TGSMList& list) {
  std::vector<uint8_t> out(kGSM2RecordSize * (list.size() + 1), 0);
  for (size_t i = 0; i < list.size(); ++i) {
    uint8_t* p = out.data() + i * kGSM2RecordSize;
    const TGSMNumber& n = list[i];
    p[0] = uint8_t(n.ID);
    p[1] = uint8_t(n.Cfg);
    p[2] = uint8_t(n.Cfg >> 8);
    PackDigits(n.Number, p + 4);
    p[10] = uint8_t(n.AltID);
    p[11] = uint8_t(n.Presmer);
  }
  // The extra record was zeroed with the rest and would read as an empty slot, so it has to be
  // overwritten to end the list.
  std::fill(out.end() - kGSM2RecordSize, out.end(), uint8_t(0xFF));
  return out;
}

SeznamRow GSMNumberToRow(const TGSMNumber& n) {
  SeznamRow row;
  row[0] = std::to_string(n.ID);
  row[1] = n.Number;
  // Flag j goes to column 2 + j, so Cfg 0x0005 puts "1" in columns 2 and 4.
  for (int j = 0; j < 16; ++j) row[size_t(kSeznamFlagCol + j)] = (n.Cfg >> j) & 1 ? "1" : "0";
  row[kSeznamAltIDCol] = std::to_string(n.AltID);
  row[kSeznamPresmerCol] = std::to_string(n.Presmer);
  return row;
}

TGSMNumber RowToGSMNumber(const SeznamRow& row) {
  TGSMNumber n;
  n.ID = StrToIntDef(row[0], 0);
  for (int j = 0; j < 16; ++j)
    if (row[size_t(kSeznamFlagCol + j)] == "1") n.Cfg |= 1 << j;
  n.Number = WithoutSpaces(row[1]);
  n.AltID = StrToIntDef(row[kSeznamAltIDCol], 0);
  n.Presmer = StrToIntDef(row[kSeznamPresmerCol], 0);
  return n;
}

std::vector<SeznamRow> ListToRows(const TGSMList& list) {
  std::vector<SeznamRow> rows;
  rows.reserve(list.size());
  for (const TGSMNumber& n : list) rows.push_back(GSMNumberToRow(n));
  return rows;
}

TGSMList RowsToList(const std::vector<SeznamRow>& rows) {
  TGSMList list;
  list.reserve(rows.size());
  for (const SeznamRow& r : rows) list.push_back(RowToGSMNumber(r));
  return list;
}

// Within a row the order is ID, number, GSM ID, forwarding; `error` is written only on failure.
// Rows are not compared with each other, so a repeated ID or number passes.
bool ValidateSeznamRows(const std::vector<SeznamRow>& rows, SeznamError& error) {
  // Both FLASH areas end after this many entries and the end record.
  if (rows.size() > size_t(kMaxGSMNumbers)) {
    // Index 255 is the first row over the limit, so the editor can jump to it.
    error = {kMaxGSMNumbers, 0, kSeznamTooLongText};
    return false;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const SeznamRow& r = rows[i];
    const auto fail = [&](int col, std::string text) {
      error = {int(i), col, std::move(text)};
      return false;
    };
    int32_t v = 0;
    // ID 0 must not get through: the first gateway's list would end there, and the second would
    // take the entry for an empty slot.
    if (!ReadInt(r[0], 1, 255, v)) return fail(0, "Chybně zadané ID/Číslo");
    const std::string number = WithoutSpaces(r[1]);
    // The empty text needs its own test, because all_of below is true for an empty string.
    if (number.empty()) return fail(1, std::string("Nebylo zadáno číslo GSM") + kExample);
    if (number.size() > size_t(kGSMNumberDigits))
      return fail(1, std::string("Číslo GSM může být dlouhé maximálně 12 číslic") + kExample);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return fail(1, std::string("Číslo GSM může obsahovat jen číslice 0 až 9") + kExample);
    if (!ReadInt(r[kSeznamAltIDCol], 0, 255, v))
      return fail(kSeznamAltIDCol, "Chybně zadané GSM ID (0 - 255)");
    if (!ReadInt(r[kSeznamPresmerCol], 0, 255, v))
      return fail(kSeznamPresmerCol, "Chybně zadané přesměrování (0 - 255)");
  }
  return true;
}

SeznamCounts CountSeznamRows(const std::vector<SeznamRow>& rows) {
  std::set<std::string> ids, numbers;
  for (const SeznamRow& r : rows) {
    // The raw texts are compared: "7" and "07" count as two IDs, and a number typed once with
    // spaces and once without counts twice.
    if (!r[0].empty()) ids.insert(r[0]);
    if (!r[1].empty()) numbers.insert(r[1]);
  }
  return {int(ids.size()), int(numbers.size())};
}

std::string SeznamIdCountText(const SeznamCounts& c) {
  return "Počet ID: " + std::to_string(c.ids);
}

std::string SeznamNumberCountText(const SeznamCounts& c) {
  return "Počet GSM: " + std::to_string(c.numbers);
}

SeznamRow NewSeznamRow(const std::vector<SeznamRow>& rows) {
  // ID and number stay empty, so a new row fails the checks until both are typed.
  SeznamRow row;
  for (int j = 0; j < 16; ++j) {
    const size_t c = size_t(kSeznamFlagCol + j);
    row[c] = rows.empty() ? "0" : rows.back()[c];
  }
  row[kSeznamAltIDCol] = "0";
  row[kSeznamPresmerCol] = "0";
  return row;
}

std::string WriteSeznamText(const std::vector<SeznamRow>& rows) {
  std::string out;
  // Generic, because the titles are C strings and the cells std::string.
  const auto line = [&out](const auto& cells) {
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c) out += '\t';
      out += cells[c];
    }
    out += "\r\n";
  };
  line(kSeznamTitles);
  for (const SeznamRow& r : rows) line(r);
  return out;
}

bool IsSeznamText(std::string_view text) {
  // Every save starts with the title row: "ID/Číslo" and 19 more titles. An
  // empty file, garbage or another kind's file has no such first line; the
  // nameplate export's title row starts alike but has four titles.
  const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
  return first.substr(0, 3) == "ID/" &&
         std::count(first.begin(), first.end(), '\t') + 1 >= std::ptrdiff_t(kSeznamCols);
}

std::vector<SeznamRow> ReadSeznamText(const std::string& text) {
  std::vector<SeznamRow> rows;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack its newline. A newline at the very end adds no empty row, because pos
    // then equals the size and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) {
      // The limit counts bytes. If a two-byte UTF-8 character takes bytes 254 and 255, byte 255 is
      // a continuation byte, so cut steps back to 254 and the character is dropped whole.
      size_t cut = 255;
      // Never in the middle of a character.
      while (cut > 0 && (uint8_t(line[cut]) & 0xC0) == 0x80) --cut;
      line.resize(cut);
    }
    if (line.compare(0, 3, "ID/") == 0) continue;
    SeznamRow row;
    size_t cell = 0, i = 0;
    // Cells past the twentieth are dropped. A blank line yields no cells but is still added, as an
    // empty row.
    while (i < line.size() && cell < row.size()) {
      while (i < line.size() && line[i] == '\t') ++i;
      const size_t start = i;
      while (i < line.size() && line[i] != '\t') ++i;
      if (i > start) row[cell++] = line.substr(start, i - start);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace vemo

namespace vemo {

// Writes the rows as they stand, without ValidateSeznamRows, so an unfinished list can be saved
// too.
bool SaveSeznamFile(const std::string& path, const std::vector<SeznamRow>& rows) {
  if (SaveFileSafely(path, WriteSeznamText(rows), false)) return true;
  Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
  return false;
}

bool OpenSeznamFile(const std::string& path, std::vector<SeznamRow>& rows) {
  std::string data;
  bool tooLarge = false;
  if (!ReadWholeFile(path, data, kSeznamFileLimit, &tooLarge)) {
    // An unreadable file changes nothing, silently; one too large says why.
    if (tooLarge) Ui().MessageBox(MsgKind::Error, FileTooLargeText(path, kSeznamFileLimit), mbOK);
    return false;
  }
  if (!IsSeznamText(data)) {
    Ui().MessageBox(MsgKind::Error,
                    "Soubor " + path + " není seznamem GSM čísel.\r\nSeznam zůstal beze změny.",
                    mbOK);
    return false;
  }
  // Assigned only after the checks above have passed, so a failure leaves the caller's rows as
  // they were. The cell values themselves are not checked here; that waits for ValidateSeznamRows.
  rows = ReadSeznamText(data);
  return true;
}

}  // namespace vemo
