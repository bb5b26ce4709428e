// The GSM gateways' number list: one entry ties a GSM phone number to a bus
// ID with 16 permission flags, a GSM ID and a forwarding value. Here are the
// list's two FLASH encodings (8-byte records of the first gateway, 16-byte
// records of the second), the rows of the editor's grid with their checks
// and counters, and the tab-separated "*.seznamgsm" file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

struct TGSMNumber {
  int32_t ID = 0;
  int32_t Cfg = 0;  // permission flags, bits 0..15
  std::string Number;
  int32_t AltID = 0;
  int32_t Presmer = 0;
  bool operator==(const TGSMNumber&) const = default;
};

using TGSMList = std::vector<TGSMNumber>;

// Both FLASH areas hold this many entries and the end record.
constexpr int32_t kMaxGSMNumbers = 255;
constexpr int32_t kGSMRecordsRead = 256;
constexpr int32_t kGSM1RecordSize = 8;
constexpr int32_t kGSM2RecordSize = 16;
constexpr int32_t kGSMNumberDigits = 12;

// First gateway: byte 0 the ID (0 ends the list), byte 1 flags 0..7, bytes
// 2..7 the digits in pairs up to a byte 0xFF; an all-zero end record.
TGSMList DecodeGSM1List(const std::vector<uint8_t>& flash);
std::vector<uint8_t> EncodeGSM1List(const TGSMList& list);
// Second gateway: byte 0 the ID (0 an empty slot, 0xFF ends the list), bytes
// 1..2 the flags, bytes 4..9 up to 12 digits as nibbles padded with 0xF,
// byte 10 the GSM ID, byte 11 forwarding; an end record of 16 bytes 0xFF.
TGSMList DecodeGSM2List(const std::vector<uint8_t>& flash);
std::vector<uint8_t> EncodeGSM2List(const TGSMList& list);

// --- the editor's grid: 20 columns, row 0 the titles

constexpr int kSeznamCols = 20;
constexpr int kSeznamFlagCol = 2;  // flags 0..15 in columns 2..17
constexpr int kSeznamAltIDCol = 18;
constexpr int kSeznamPresmerCol = 19;
using SeznamRow = std::array<std::string, kSeznamCols>;
extern const std::array<const char*, kSeznamCols> kSeznamTitles;

constexpr const char* kSeznamCaption = "Seznam telefoních čísel GSM";
constexpr const char* kSeznamHelpPage = "GSM\\Seznam GSM.html";
constexpr const char* kSeznamFilter = "Seznam GSM čísel (*.seznamgsm)";
constexpr const char* kSeznamExt = ".seznamgsm";
constexpr const char* kSeznamTooLongText = "Seznam může obsahovat nejvýše 255 čísel";

SeznamRow GSMNumberToRow(const TGSMNumber& n);
// A row as OK takes it (the number without spaces, flag j set by exactly "1").
TGSMNumber RowToGSMNumber(const SeznamRow& row);
std::vector<SeznamRow> ListToRows(const TGSMList& list);
TGSMList RowsToList(const std::vector<SeznamRow>& rows);

struct SeznamError {
  int row = -1;  // index into the rows checked
  int col = -1;
  std::string text;
};
// The checks of OK over every row in order; false with the first fault.
bool ValidateSeznamRows(const std::vector<SeznamRow>& rows, SeznamError& error);

// Distinct non-empty texts of column 0 and of column 1, compared as they stand.
struct SeznamCounts {
  int ids = 0;
  int numbers = 0;
};
SeznamCounts CountSeznamRows(const std::vector<SeznamRow>& rows);
std::string SeznamIdCountText(const SeznamCounts& c);
std::string SeznamNumberCountText(const SeznamCounts& c);

// The row Přidat appends after `rows`: GSM ID and forwarding "0", the flags
// those of the last row (all "0" for the first one), the rest empty.
SeznamRow NewSeznamRow(const std::vector<SeznamRow>& rows);

// "*.seznamgsm": the title line, then one line per row, cells between tabs,
// lines ended by CR LF.
std::string WriteSeznamText(const std::vector<SeznamRow>& rows);
// Every line but those starting with "ID/" is a row: at most its first 255
// characters, a run of tabs one separator, missing cells empty.
// Whether `text` is a number list: it starts with the row of 20 titles.
bool IsSeznamText(std::string_view text);
std::vector<SeznamRow> ReadSeznamText(const std::string& text);
// The text without its spaces (phone numbers are typed with them).
std::string WithoutSpaces(std::string s);

}  // namespace vemo

namespace vemo {

// The editor's file commands: false when nothing was read or saved; a failed
// save says so (the old file stays), an unreadable file changes nothing, a
// file past kSeznamFileLimit says so and changes nothing.
bool SaveSeznamFile(const std::string& path, const std::vector<SeznamRow>& rows);
bool OpenSeznamFile(const std::string& path, std::vector<SeznamRow>& rows);
// The gateway's 255 numbers take a few kB, 255 lines of 255 characters
// 66 kB; larger files are refused. Each line costs a row of 20 cells, so a
// file at the limit of one-character lines takes about 85 MB.
constexpr size_t kSeznamFileLimit = 256 * 1024;

}  // namespace vemo
