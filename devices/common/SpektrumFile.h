// The spectrum files of the signal-processor devices (the hands-free phones
// and the newer door panel): one decimal integer per line, CR LF, in point
// order. The kind comes from the extension and the dialog filter, never from
// the contents, so files of one kind move freely between devices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

enum class SpectrumKind { Blizke, Vzdalene, Mikrofon, Reproduktor };
constexpr int kSpectrumKinds = 4;
constexpr size_t kNearValues = 1024, kSpectrumPointCount = 256;

struct SpectrumKindInfo {
  size_t values;          // lines of its file
  const char* extension;  // with the dot
  const char* filterText;
  const char* pattern;
};
const SpectrumKindInfo& SpectrumInfo(SpectrumKind kind);

// The filter of one kind as the file dialogs take it: "Blízké spektrum
// (*.BlizkeSpektrum)"; all four in their order, joined by ";;".
std::string SpectrumFilter(SpectrumKind kind);
std::string SpectrumFilters();

// The file's text: every value, one per line.
std::string SpectrumFileText(const int32_t* values, size_t count);

// Reads `values.size()` values: each the next integer of the text (blanks,
// tabs and empty lines before it skipped, the rest of its line ignored);
// values after an early end are 0, lines beyond the last value ignored.
// Near spectra keep the low 16 bits as a signed word. False, with `values`
// unspecified, at the first text that is no integer; `badLine` (from 1)
// says where.
bool ParseSpectrumFile(std::string_view text, SpectrumKind kind, std::vector<int32_t>& values,
                       size_t& badLine);

// A spectrum is a few hundred numbers, one a line.
constexpr size_t kSpectrumFileLimit = 1024 * 1024;

// Why a file read for a spectrum is refused before it is parsed; empty when
// it is not.
std::string SpectrumFileRefusal(const std::string& path, std::string_view text);
// The user's messages of the file commands.
std::string SpectrumOpenFailedText(const std::string& path);
std::string SpectrumSaveFailedText(const std::string& path);
std::string SpectrumBadValueText(const std::string& path, size_t line);

// The captions and messages of the transfers between a device and the PC.
const char* SpectrumReadCaption(SpectrumKind kind);
const char* SpectrumWriteCaption(SpectrumKind kind);
constexpr const char* kSpectrumWriteFailedText = "Chyba při zápisu na adrese ";
constexpr const char* kSpectrumStoreFailedText = "Chyba při zápisu do DSP FLASH";
constexpr const char* kSpectrumFactoryQuestion =
    "Opravdu chcete nastavit výrobní spektrum podle aktuálního spektra?\r\nPozor. tohle nastavuje "
    "výrobní parametry, ze kterých uživatel může obnovit chybné nastavení!\r\nPokud nevíte přesně "
    "co děláte, nedělejte to.";

}  // namespace vemo
