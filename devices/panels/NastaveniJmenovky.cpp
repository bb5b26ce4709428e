/*
 * Converts nameplate rows to and from text files, numbers them over the plates, and exchanges
 * names with the nameplate server over I2C. The five cells of a row travel as strings: files store
 * them as lines with tabs, while the server gets a frame for one plate and position. A full read
 * asks the server to search, takes the number of names on each plate, then requests the names one
 * by one. Numbers pass through a caller's function that turns them into displayed ones, so the row
 * builders need no button map.
 */
#include "devices/panels/NastaveniJmenovky.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/phones/LorvinFarel.h"
#include "devices/phones/Telefon.h"
#include "platform/Rtl.h"

namespace vemo {

// The first title has to begin with the ID/ that IsTitleLine looks for; otherwise exports would no
// longer be recognized and their title would be read as a row.
const NameplateRow kNameplateTitles = {"ID/Číslo", "Zobrazené číslo", "Jmenovka", "Pozice",
                                       "Jméno"};

namespace {

constexpr size_t kNameTextBytes = 32;
constexpr int32_t kMaxNameplates = 15, kMaxPositions = 16;
// Automatic numbering moves on after these counts, while a typed position may go up to
// kMaxPositions.
constexpr int32_t kFirstPlatePositions = 14, kLaterPlatePositions = 11;
constexpr const char* kNoBreakSpace = "\xC2\xA0";

bool IsTitleLine(std::string_view line) {
  return line.substr(0, 3) == "ID/";
}

// The lines of `data`, ended by LF, or with `anyEnd` by CR LF, LF or CR; no
// empty line after the last end.
std::vector<std::string_view> TextLines(std::string_view data, bool anyEnd) {
  // The pieces are views into `data`, which has to outlive them.
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < data.size();) {
    const size_t end = data.find_first_of(anyEnd ? "\r\n" : "\n", at);
    lines.push_back(data.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    // With `anyEnd`, CR LF is stepped over as one end, so it leaves no empty line between the two.
    // Without it only LF ends a line and a CR stays in the text.
    at = end + (data.compare(end, 2, "\r\n") == 0 && anyEnd ? 2 : 1);
  }
  return lines;
}

bool WholeIn(const std::string& text, int32_t low, int32_t high) {
  int32_t v = 0;
  return TryStrToInt(text, v) && v >= low && v <= high;
}

}  // namespace

std::string NameplateLine(const NameplateRow& r, const char* lineEnd) {
  // Plate and position share one field, so five cells make four fields with three tabs: ID 5,
  // displayed 105, plate 2, position 3 gives 5, 105, 2-3 and the name. Nothing is escaped, so a
  // tab or line end inside a cell would shift the fields when read back.
  return r[njID] + '\t' + r[njZobrazene] + '\t' + r[njJmenovka] + '-' + r[njPozice] + '\t' +
         r[njJmeno] + lineEnd;
}

std::string NamesTxt(const NameplateRows& rows) {
  std::string out;
  for (const NameplateRow& r : rows) out += NameplateLine(r, "\n");
  return out;
}

std::string NamesExport(const NameplateRows& rows) {
  std::string out = NameplateLine(kNameplateTitles, "\r\n");
  for (const NameplateRow& r : rows) out += NameplateLine(r, "\r\n");
  return out;
}

NameplateRow NameplateRowOf(std::string_view line) {
  std::vector<std::string_view> fields;
  // A tab at the very end yields one more, empty field, because the search may start right at the
  // end of the line.
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  // A short line gives empty cells instead of an access past the end; fields after the fourth are
  // ignored.
  auto field = [&](size_t i) { return i < fields.size() ? std::string(fields[i]) : std::string(); };
  NameplateRow row{field(0), field(1), "", "", field(3)};
  const std::string plate = field(2);
  // Splits at the first dash: 2-3 gives plate 2 and position 3. Without a dash the whole field is
  // the plate and the position stays empty.
  const size_t dash = plate.find('-');
  row[njJmenovka] = plate.substr(0, dash);
  if (dash != std::string::npos) row[njPozice] = plate.substr(dash + 1);
  return row;
}

NameplateRows ParseNamesTxt(std::string_view data) {
  NameplateRows rows;
  for (std::string_view line : TextLines(data, false)) {
    // The first empty line ends the list, and anything after it is not read. ParseNamesExport
    // differs: it skips empty lines and goes on.
    if (line.empty()) break;
    if (!IsTitleLine(line)) rows.push_back(NameplateRowOf(line));
  }
  return rows;
}

bool IsNamesExport(std::string_view data) {
  // Every export starts with its title line of four titles; an empty file,
  // garbage, a card's Names.txt or another kind's file (the GSM number
  // list's title line has 20 titles) does not.
  const std::string_view first = data.substr(0, data.find_first_of("\r\n"));
  // The export's title line has three tabs, since plate and position share a field.
  return IsTitleLine(first) && std::count(first.begin(), first.end(), '\t') < 4;
}

NameplateRows ParseNamesExport(std::string_view data) {
  NameplateRows rows;
  for (std::string_view line : TextLines(data, true))
    if (!line.empty() && !IsTitleLine(line)) rows.push_back(NameplateRowOf(line));
  return rows;
}

std::string LineBreakCellText(int gridRow) {
  return "Buňka na řádku " + std::to_string(gridRow) + " obsahuje tabulátor nebo konec řádku";
}

// Searches the map backwards, from the number to the button: if button 7 is mapped to 20, then 20
// gives 7. With duplicates the lowest button wins, and a number not in the map is returned
// unchanged. Unused buttons hold 0, so n = 0 would find the first of them.
int32_t DisplayedNumber(int32_t n, bool remap, const TKeyMap& map) {
  if (remap)
    for (int32_t i = 1; i <= 255; ++i)
      if (map[size_t(i)] == n) return i;
  return n;
}

// Plate 1 position 14 is followed by plate 2 position 1, and plate 2 position 11 by plate 3
// position 1. The plate number has no upper stop here: 15 plates take 14 + 14 * 11 = 168 rows, and
// row 169 would get plate 16, which NameplateCellError refuses.
void NextNameplatePosition(int32_t& nameplate, int32_t& position) {
  ++position;
  const int32_t last = nameplate == 1 ? kFirstPlatePositions : kLaterPlatePositions;
  if (position > last) {
    ++nameplate;
    position = 1;
  }
}

NameplateRows NumberedNameplateRows(int32_t count, const DisplayedFn& displayed) {
  NameplateRows rows;
  int32_t plate = 1, position = 1;
  for (int32_t j = 1; j <= count; ++j) {
    // The row takes the current place before the step to the next one, so row 1 is at 1-1, row 14
    // at 1-14 and row 15 at 2-1.
    rows.push_back({std::to_string(j), std::to_string(displayed(j)), std::to_string(plate),
                    std::to_string(position), ""});
    NextNameplatePosition(plate, position);
  }
  return rows;
}

NameplateRows DeviceNameplateRows(const std::vector<TZarizeni>& devices, bool otherPhones,
                                  const DisplayedFn& displayed) {
  NameplateRows rows;
  int32_t plate = 1, position = 1;
  auto AddDeviceRow = [&](const TZarizeni& e, const std::string& name) {
    rows.push_back({std::to_string(e.ID), std::to_string(displayed(e.ID)), std::to_string(plate),
                    std::to_string(position), name});
  };
  for (const TZarizeni& e : devices) {
    if (e.Typ == kLorvinFarelType) {
      const TLorvinFarel* r = e.Record<TLorvinFarel>();
      // A device without a record still gets its row, with an empty name, so the list matches the
      // devices.
      AddDeviceRow(e, r ? r->Popis : std::string());
      NextNameplatePosition(plate, position);
    } else if (otherPhones && (e.Typ == 9 || e.Typ == 32)) {
      std::string name;
      GetDeviceTypeName(name, e.Typ, true);
      AddDeviceRow(e, name);
    } else if (otherPhones && e.Typ == kCorselLorvinType) {
      const TTelefon* r = e.Record<TTelefon>();
      AddDeviceRow(e, r ? r->Popis : std::string());
    }
  }
  return rows;
}

int32_t ProposedNameplateRows(const std::vector<TZarizeni>& devices) {
  const auto n = std::count_if(devices.begin(), devices.end(),
                               [](const TZarizeni& e) { return e.Typ == kLorvinFarelType; });
  // Without a single phone of this type the proposal is 12 rows instead of an empty table.
  return n > 0 ? int32_t(n) : 12;
}

std::string NameplateText(const std::string& displayed, const std::string& name) {
  std::string text = displayed;
  while (text.size() < 3) text += kNoBreakSpace;
  text += ' ' + name;
  // The limit counts bytes and includes the number and the separating space, so a three-digit
  // number leaves 28 bytes for the name. The final NUL is not counted; NameplateTextFrame adds it.
  if (text.size() > kNameTextBytes) text.resize(kNameTextBytes);
  return text;
}

// The plate is checked before the position, and `column` names the first bad cell so the caller
// can point to it. It is left unset when the row passes; the other cells are not checked.
std::optional<std::string> NameplateCellError(const NameplateRow& row, int& column) {
  if (!WholeIn(row[njJmenovka], 1, kMaxNameplates)) {
    column = njJmenovka;
    return "Špatné číslo jmenovky (1-15)";
  }
  if (!WholeIn(row[njPozice], 1, kMaxPositions)) {
    column = njPozice;
    return "Špatná pozice jmenovky (1-16)";
  }
  return std::nullopt;
}

NameAnswer ParseNameAnswer(const uint8_t* answer, size_t size) {
  NameAnswer a;
  if (size == 0) return a;
  a.fault = answer[0] == 0;
  const auto* text = reinterpret_cast<const char*>(answer + 1);
  // The text ends at the first NUL or at the end of the answer, so an answer without a NUL is not
  // read past its size.
  const std::string t(text, std::find(text, text + size - 1, '\0'));
  const size_t first = t.find_first_of("0123456789");
  const size_t end = first == std::string::npos ? first : t.find_first_not_of("0123456789", first);
  int32_t number = 0;
  // 105 Hala gives number 105 and name Hala. Text without digits, or with more digits than an
  // int32_t holds, becomes the name as a whole and the number keeps its default.
  if (first != std::string::npos &&
      TryStrToInt(t.substr(first, end == std::string::npos ? end : end - first), number)) {
    a.number = number;
    // Looks for the next plain space instead of taking the byte after the digits, so the no-break
    // spaces that NameplateText puts after short numbers do not end up in the name.
    const size_t space = end == std::string::npos ? end : t.find(' ', end);
    if (space != std::string::npos) a.name = t.substr(space + 1);
  } else {
    a.name = t;
  }
  return a;
}

std::vector<int> NameplateCounts(const uint8_t* answer, size_t size) {
  std::vector<int> counts;
  if (size == 0) return counts;
  // The answer has room for 15 counts only.
  const size_t n = std::min<size_t>({answer[0], size_t(kMaxNameplates), size - 1});
  for (size_t k = 1; k <= n; ++k) counts.push_back(answer[k]);
  return counts;
}

// Positions are 1-based in the rows and 0-based in the frame, so position 1 is the lowest allowed;
// 0 would wrap to 255. Plate 2, position 3 and the text 5 give six bytes: server, sub, 2, 2, the
// digit and the NUL.
std::vector<uint8_t> NameplateTextFrame(uint8_t sub, int32_t nameplate, int32_t position,
                                        const std::string& text) {
  // The text's NUL is the last byte.
  std::vector<uint8_t> f(4 + text.size() + 1, 0);
  f[0] = kNameplateServer;
  f[1] = sub;
  f[2] = uint8_t(nameplate);
  f[3] = uint8_t(position - 1);
  std::copy(text.begin(), text.end(), f.begin() + 4);
  return f;
}

NameplateReadResult ReadNameplates(int32_t id, const std::function<int32_t(int32_t)>& displayed) {
  NameplateReadResult res;
  // Returns the result as it stands, so the rows read before a failure or a stop still reach the
  // caller along with the reason.
  auto fail = [&](NameplateRead end) {
    res.end = end;
    return res;
  };
  const uint8_t search[] = {kNameplateServer, nsSearch};
  if (!WriteModuleI2C(id, search, 2)) return fail(NameplateRead::NoSearch);
  // The pause gives the server time for its search; the summary requested next depends on what it
  // found.
  Clock().SleepMs(kNameplateSearchMs);
  const uint8_t summary[] = {kNameplateServer, nsSummary};
  if (!WriteModuleI2C(id, summary, 2)) return fail(NameplateRead::NoSummaryW);
  uint8_t buf[kNameAnswerBytes] = {};
  if (!ReadModuleI2C(id, kNameplateServerRead, buf, kNameplateSummaryBytes))
    return fail(NameplateRead::NoSummaryR);
  if (buf[0] == 0) return fail(NameplateRead::None);
  // The counts are copied out here, because `buf` is reused for every name below. Element k - 1
  // belongs to plate k.
  const std::vector<int> counts = NameplateCounts(buf, kNameplateSummaryBytes);
  int total = 0;
  for (int c : counts) total += c;
  Progress().Show("Čtu ze jmenovky");
  Progress().SetGauge(0, total, 0);
  Progress().SetGauge2(false);
  int done = 0;
  for (size_t k = 1; k <= counts.size(); ++k) {
    for (int p = 1; p <= counts[k - 1]; ++p) {
      const uint8_t request[] = {kNameplateServer, nsName, uint8_t(k), uint8_t(p - 1)};
      if (!WriteModuleI2C(id, request, 4)) {
        // Once the progress window is shown, every failing exit has to hide it first.
        Progress().Hide();
        return fail(NameplateRead::NoRequest);
      }
      if (!ReadModuleI2C(id, kNameplateServerRead, buf, kNameAnswerBytes)) {
        Progress().Hide();
        return fail(NameplateRead::NoName);
      }
      const NameAnswer a = ParseNameAnswer(buf, kNameAnswerBytes);
      // Latched: one answer with the fault mark marks the whole result, and later good answers do
      // not clear it.
      res.fault = res.fault || a.fault;
      const std::string number = std::to_string(a.number);
      // Only a positive number is translated. A 0 would match the first unused button in the map,
      // so it is shown as it is.
      res.rows.push_back({number, a.number > 0 ? std::to_string(displayed(a.number)) : number,
                          std::to_string(k), std::to_string(p), a.name});
      Progress().SetGauge(0, total, ++done);
      Ui().ProcessMessages();
      // A request to stop shows up as a hidden progress window, and that can only happen while
      // messages are processed, so the test has to follow ProcessMessages. The row just read is
      // already in the result.
      if (!Progress().Visible()) return fail(NameplateRead::Stopped);
    }
  }
  Progress().Hide();
  return res;
}

std::string NameplateReadText(NameplateRead end, std::string* title) {
  // Cleared first, so a title left from an earlier call cannot appear with a text that sets none.
  // Callers that need no title may pass null.
  if (title) title->clear();
  switch (end) {
    case NameplateRead::NoSearch:
      return "Server nechce vyhledat jmenovky (provedte upgrade serveru na verzi 21.4.2020)";
    case NameplateRead::NoSummaryW:
      return "Nemohu získat informaci o jmenovkách (W)";
    case NameplateRead::NoSummaryR:
      return "Nemohu získat informaci o jmenovkách (R)";
    case NameplateRead::None:
      return "Server nenašel žádné jmenovky";
    case NameplateRead::NoRequest:
      if (title) *title = "Chyba čtení";
      return "Server neodpovídá požadavku";
    case NameplateRead::NoName:
      if (title) *title = "Chyba čtení";
      return "Server nepředal jméno";
    // A finished read and one stopped by the user have no message; the empty text tells the caller
    // to show none.
    default:
      return {};
  }
}

}  // namespace vemo
