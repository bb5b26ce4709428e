// The nameplate permission list and the electronic nameplates: the list as the
// panel's card holds it (Names.txt), its PC export, the texts the nameplate
// server takes and gives, and the server's messages over the panel's module
// I2C. The panel forms only move the list's file; everything else is here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "buslink/PanelData.h"
#include "mainwindow/Devices.h"

namespace vemo {

// Columns of the editor's grid.
enum NameplateColumn : int { njID = 0, njZobrazene, njJmenovka, njPozice, njJmeno, njColumnCount };
using NameplateRow = std::array<std::string, njColumnCount>;
using NameplateRows = std::vector<NameplateRow>;
extern const NameplateRow kNameplateTitles;

constexpr const char* kNamesTxt = "Names.txt";
constexpr const char* kNamesVyp = "Names.vyp";
// The new list is written under this name and then takes Names.txt's.
constexpr const char* kNamesNew = "Names.new";
constexpr const char* kNamesNotReplacedText =
    "Nový seznam zůstal na kartě jako Names.new, Names.txt se nepodařilo nahradit";
constexpr const char* kNameplateHelp = "Help/Jmenovky.html";
constexpr const char* kNamesExportFilter = "Soubor oddělený tabulátory (*.csv)";
constexpr const char* kNamesDisabledText =
    "Povolení zápisu do jmenovek je zakázáno\r\nZápisem povolíte";

// One line of the list: ID, displayed number, nameplate "-" position, name,
// TAB-separated; `lineEnd` after it ("\n" on the card, "\r\n" in the export).
std::string NameplateLine(const NameplateRow& row, const char* lineEnd);
// The card's list: one line per row, LF ends, no title.
std::string NamesTxt(const NameplateRows& rows);
// The PC export: the title line, then the rows, CR LF ends.
std::string NamesExport(const NameplateRows& rows);

// A row of the list from one line: split at every TAB (an empty field keeps
// its place), the third field at its first "-", fields past the fourth left
// out, missing ones empty.
NameplateRow NameplateRowOf(std::string_view line);
// The card's list: lines cut at LF (a CR stays in its line), read up to the
// first empty line; "ID/" lines are no rows.
NameplateRows ParseNamesTxt(std::string_view data);
// A list of every bus ID's names takes a few kB. Each line costs a row of
// five cells, so a file at the limit of one-character lines takes about
// 25 MB.
constexpr size_t kNamesFileLimit = 256 * 1024;
// Whether `data` is a PC export: its first line is a title line of at most
// four titles.
bool IsNamesExport(std::string_view data);
// A PC file: lines cut at CR LF, LF or CR; empty and "ID/" lines skipped.
NameplateRows ParseNamesExport(std::string_view data);

// The first cell (data row, column) holding a TAB, CR or LF: such a cell
// would add lines or fields to a file the panel reads as rights.
struct CellAt {
  int row;
  int column;
};
template <class Rows>
std::optional<CellAt> FindLineBreakCell(const Rows& rows) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c].find_first_of("\t\r\n") != std::string::npos) return CellAt{int(r), int(c)};
  return std::nullopt;
}
// "Buňka na řádku N ..." with N the grid row (the title row is 0).
std::string LineBreakCellText(int gridRow);

// The number the nameplate shows for ID `n`: with `remap` the first button
// 1..255 the map sends to `n`, else (or when none does) `n`.
int32_t DisplayedNumber(int32_t n, bool remap, const TKeyMap& map);
// The list's counter: nameplate 1 holds positions 1..14, every later one 1..11.
void NextNameplatePosition(int32_t& nameplate, int32_t& position);

// The text sent for a row: the displayed number padded with no-break spaces
// (C2 A0) to at least 3 bytes, a space, the name; cut to 32 bytes, even
// inside a character.
std::string NameplateText(const std::string& displayed, const std::string& name);
// Vytvořit: `count` rows numbered 1..count from nameplate 1, position 1,
// with their displayed numbers and no names.
using DisplayedFn = std::function<int32_t(int32_t)>;
NameplateRows NumberedNameplateRows(int32_t count, const DisplayedFn& displayed);
// Vytvořit from the device list: a row per hands-free video phone (type 26)
// named by its description, each at the next place; with `otherPhones` also
// the indoor phones (9 and 32 by their type's name, 56 by its description)
// at the place the next video phone takes.
NameplateRows DeviceNameplateRows(const std::vector<TZarizeni>& devices, bool otherPhones,
                                  const DisplayedFn& displayed);
// The rows Vytvořit proposes: one per video phone, 12 without any.
int32_t ProposedNameplateRows(const std::vector<TZarizeni>& devices);

// Nameplate 1..15 and position 1..16 as whole numbers; else the message.
std::optional<std::string> NameplateCellError(const NameplateRow& row, int& column);

// One name as the server gives it: 32 bytes, byte 0 the status (0 a fault),
// then the text up to the first NUL: an optional lead-in, the number, a space
// and the name; without a number the whole text is the name.
struct NameAnswer {
  bool fault = false;
  int32_t number = 0;
  std::string name;
};
NameAnswer ParseNameAnswer(const uint8_t* answer, size_t size);

// The summary answer's nameplates: at most 15, each its count of names.
std::vector<int> NameplateCounts(const uint8_t* answer, size_t size);

// --- the nameplate server on the panel's module I2C (write 18, read 19).
constexpr uint8_t kNameplateServer = 18, kNameplateServerRead = 19;
enum NameplateSub : uint8_t {
  nsSearch = 4,
  nsRedraw = 3,
  nsName = 8,
  nsRedrawAll = 6,
  nsStore = 116,
  nsSummary = 117
};
constexpr int32_t kNameplateSearchMs = 300;
constexpr int32_t kNameplateSummaryBytes = 16, kNameAnswerBytes = 32;
constexpr uint8_t kDeferredRedrawMessage = 48;

// [18, sub, nameplate, position - 1, text, 0].
std::vector<uint8_t> NameplateTextFrame(uint8_t sub, int32_t nameplate, int32_t position,
                                        const std::string& text);

// Čist jmenovky: the rows read, and what ended the read.
enum class NameplateRead {
  Done,        // every name read
  Stopped,     // the progress window was closed
  NoSearch,    // [18, 4] not taken
  NoSummaryW,  // [18, 117] not taken
  NoSummaryR,  // the summary not given
  None,        // no nameplates found
  NoRequest,   // a name request not taken
  NoName,      // a name not given
};
struct NameplateReadResult {
  NameplateRead end = NameplateRead::Done;
  bool fault = false;  // a name came with status 0
  NameplateRows rows;
};
// The search, the summary, then every name in turn on the progress window
// ("Čtu ze jmenovky"), which it hides unless it stopped before it was shown.
// `displayed` turns an ID into its displayed number.
NameplateReadResult ReadNameplates(int32_t id, const std::function<int32_t(int32_t)>& displayed);
// The message for an end other than Done and Stopped, with its title.
std::string NameplateReadText(NameplateRead end, std::string* title);

}  // namespace vemo
