/*
 * Converts tunes between their forms: divider bytes, note names, the text columns of a tune file
 * and 8-bit samples. Divider and frequency are tied by one formula, used in both directions and by
 * the renderer. Tune files pass through MelodieFromIni whether loaded silently or opened with
 * messages. The built-in sounds are a byte table made at compile time and searched entry by entry.
 */
#include "buslink/Tunes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "buslink/Ports.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr double kDeviceClock = 3686400.0;

// The divider counts from 0, hence the added one: 130 gives 3686400 / (131 * 64), about 439.7 Hz.
double DividerFrequency(double divider) {
  return kDeviceClock / ((divider + 1) * 64);
}

// Items of a list value: "a,b" and "a,b," both give a and b.
std::vector<std::string> SplitItems(const std::string& value) {
  std::vector<std::string> items;
  if (value.empty()) return items;
  // The added comma closes the last item, so the loop needs no special end. Empty items are kept,
  // which holds the later ones in their columns: "a,,b" gives three.
  const std::string list = value + ",";
  size_t start = 0;
  for (size_t comma = list.find(','); comma != std::string::npos; comma = list.find(',', start)) {
    items.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

// Writes empty items too, so that each value comes back at its own index.
std::string JoinItems(const std::array<std::string, kTuneNotes>& items) {
  std::string list;
  for (size_t k = 0; k < items.size(); ++k) {
    if (k) list += ",";
    list += items[k];
  }
  return list;
}

constexpr char kSection[] = "Melodie";

// The table as the devices hold it, built entry by entry.
class SoundTableBuilder {
 public:
  // An entry is the sound number, the loop flag, the note count and then a divider and a length
  // for each note. FindBuiltInSound relies on this layout to step from entry to entry.
  constexpr void Add(uint8_t sound, uint8_t loop,
                     std::initializer_list<std::pair<int, int>> notes) {
    Put(sound);
    Put(loop);
    Put(uint8_t(notes.size()));
    for (const auto& n : notes) {
      Put(uint8_t(n.first));
      Put(uint8_t(n.second));
    }
  }
  // `count` notes of one length whose dividers step from `first` by `step`.
  constexpr void AddSweep(uint8_t sound, int first, int step, int count, int length) {
    Put(sound);
    Put(0);
    Put(uint8_t(count));
    for (int i = 0; i < count; ++i) {
      Put(uint8_t(first + i * step));
      Put(uint8_t(length));
    }
  }
  // Run at compile time, so a write past the end of the table stops the build; the static_assert
  // below catches a table that is not filled.
  constexpr void Put(uint8_t b) { table[size++] = b; }

  std::array<uint8_t, kBuiltInSoundsSize> table{};
  size_t size = 0;
};

constexpr SoundTableBuilder BuildSounds() {
  SoundTableBuilder b;
  b.Add(1, 1, {{40, 20}, {0, 20}});
  b.Add(2, 1, {{131, 100}, {0, 200}});
  b.Add(3, 0, {{144, 10}, {176, 10}, {208, 10}, {240, 10}});
  b.Add(4, 0, {{80, 10}, {64, 10}, {48, 10}, {32, 10}});
  b.Add(5, 0, {{16, 10}});
  b.Add(6, 1, {{240, 5}, {224, 5}});
  b.Add(7, 1, {{255, 200}});
  b.Add(8, 0, {{16, 10}, {0, 10}, {16, 10}, {0, 10}, {16, 10}, {0, 10}});
  b.Add(9, 0,
        {{64, 25}, {0, 25}, {64, 25}, {0, 25}, {64, 25}, {0, 25}, {64, 25}, {0, 25}, {48, 50}});
  b.Add(10, 0, {{104, 10}, {80, 10}, {56, 10}});
  b.Add(11, 0, {{56, 10}, {80, 10}, {104, 10}});
  b.AddSweep(12, 88, -2, 40, 2);
  b.AddSweep(13, 12, 2, 40, 2);
  b.Add(14, 1, {{50, 20}, {20, 20}});
  b.Add(15, 0, {{144, 10}, {176, 10}, {208, 10}, {240, 10}});
  b.Add(16, 0, {{144, 7}, {128, 7}, {112, 7}, {96, 7}, {80, 7}, {64, 7}, {48, 7}, {32, 7}});
  b.Add(17, 0, {{160, 20}, {0, 20}, {160, 20}, {0, 20}, {160, 20}, {0, 20}, {240, 40}});
  b.Add(18, 0, {{48, 10}, {32, 10}});
  b.Add(19, 0, {{160, 10}, {0, 10}, {160, 10}, {0, 10}, {240, 30}});
  b.Add(20, 0, {{23, 8}, {22, 8}, {23, 8}});
  b.Add(21, 0, {{15, 30}});
  b.Add(22, 0, {{250, 30}});
  b.Add(23, 0, {{14, 100}});
  b.Add(24, 1, {{30, 50}, {50, 50}});
  return b;
}

constexpr SoundTableBuilder kSounds = BuildSounds();
static_assert(kSounds.size == kBuiltInSoundsSize, "every byte of the table is an entry's");

}  // namespace

void DividerToNoteName(std::string& name, uint8_t divider) {
  const double f = DividerFrequency(divider);
  double c = 132;
  int octave = 2;
  while (octave < 8) {
    ++octave;
    // Looks for the octave from c to 2c that holds f. For divider 130, f is about 439.7: too high
    // for 132 to 264 in octave 3, but inside 264 to 528 in octave 4.
    if (c < f && f < 2 * c) break;
    c = 2 * c;
  }
  // Scales f into the octave that starts at 264, so one set of limits serves all octaves. The
  // limits between letters lie halfway between neighbouring notes, such as 280.5 between 264 and
  // 297. Here 439.7 falls between 418 and 467.5, giving "A4".
  const double r = f / c * 264;
  const char* letter = r < 280.5   ? "C"
                       : r < 313.5 ? "D"
                       : r < 341   ? "E"
                       : r < 374   ? "F"
                       : r < 418   ? "G"
                       : r < 467.5 ? "A"
                                   : "H";
  name = letter + std::to_string(octave);
}

std::string DividerToNoteName(uint8_t divider) {
  std::string name;
  DividerToNoteName(name, divider);
  return name;
}

// "A4" is 440 Hz, so 57600 / 440 - 1 = 129.9 rounds to 130. Either case is accepted, B and H are
// the same note, and characters after the octave digit are ignored. An unknown name gives 0, the
// divider of a rest. Low notes can exceed a byte: "C3" gives 435.
int32_t NoteNameToDivider(const std::string& name) {
  if (name.size() < 2) return 0;
  double base = 0;
  switch (std::toupper(static_cast<unsigned char>(name[0]))) {
    case 'C':
      base = 264;
      break;
    case 'D':
      base = 297;
      break;
    case 'E':
      base = 330;
      break;
    case 'F':
      base = 352;
      break;
    case 'G':
      base = 396;
      break;
    case 'A':
      base = 440;
      break;
    case 'B':
    case 'H':
      base = 495;
      break;
    default:
      return 0;
  }
  if (name[1] < '3' || name[1] > '8') return 0;
  const int octave = name[1] - '0';
  const double f = base * std::pow(2.0, octave - 4);
  double d = kDeviceClock / (f * 64) - 1;
  if (d < 0) d = 0;
  return RoundHalfEven32(d);
}

std::vector<uint8_t> RenderNotes(const std::vector<RenderNote>& notes) {
  int64_t total = 0;
  // Negative lengths count as nothing here and are skipped below; the two must agree, because the
  // buffer is filled without further bounds checks.
  for (const RenderNote& n : notes) total += std::max<int64_t>(n.samples, 0);
  std::vector<uint8_t> samples(static_cast<size_t>(total));
  uint8_t* out = samples.data();
  // Kept across notes, so a new note goes on from the level the last one ended with.
  bool level = false;
  for (const RenderNote& n : notes) {
    if (n.samples <= 0) continue;
    if (n.divider == 0) {
      // A rest never toggles and leaves the level as it was.
      out = std::fill_n(out, n.samples, kTuneSilence);
      continue;
    }
    // Half a period in samples, rounded to a whole number; it is 0 when the tone is too high for
    // the sample rate.
    const int64_t half = RoundHalfEven((n.divider + 1) * 64 / kDeviceClock * kTuneSampleRate * 0.5);
    if (half == 0) {
      // Divider 1: no tone, a constant level.
      out = std::fill_n(out, n.samples, level ? 192 : 64);
      continue;
    }
    // The level toggles after every `half` samples, counted from the note's start.
    for (int64_t left = n.samples; left > 0;) {
      // With `half` 25 and 60 samples the runs are 25, 25 and 10. The last one is cut short and
      // does not toggle the level.
      const int64_t run = std::min(left, half);
      out = std::fill_n(out, run, level ? 192 : 64);
      left -= run;
      if (run == half) level = !level;
    }
  }
  return samples;
}

std::vector<uint8_t> RenderTune(const TMelodie& notes) {
  std::vector<RenderNote> render;
  render.reserve(notes.size());
  // One unit of length is 220.5 samples, so a length of 20 gives 4410.
  for (const TTon& t : notes) render.push_back({double(t.d), RoundHalfEven(t.length * 220.5)});
  return RenderNotes(render);
}

bool SaveMelodieFile(const std::string& path, const MelodieColumns& columns) {
  IniFile ini = IniFile::Replacing(path);
  ini.WriteString(kSection, "Noty", JoinItems(columns.noty));
  ini.WriteString(kSection, "Delky", JoinItems(columns.delky));
  ini.WriteString(kSection, "Pamet", JoinItems(columns.pamet));
  return ini.UpdateFile();
}

namespace {

MelodieColumns MelodieFromIni(const IniFile& ini) {
  MelodieColumns c;
  const auto items = [&](const char* key) { return SplitItems(ini.ReadString(kSection, key, "")); };
  const std::vector<std::string> noty = items("Noty");
  // Items beyond kTuneNotes are dropped, and places the file does not fill keep their defaults.
  // The divider is worked out from the name for files that have no "Pamet".
  for (size_t k = 0; k < noty.size() && k < size_t(kTuneNotes); ++k) {
    c.noty[k] = noty[k];
    c.pamet[k] = std::to_string(NoteNameToDivider(noty[k]));
  }
  const std::vector<std::string> delky = items("Delky");
  for (size_t k = 0; k < delky.size() && k < size_t(kTuneNotes); ++k) c.delky[k] = delky[k];
  // Read last because it overrides "Noty": "A4" with a "Pamet" of 100 ends as divider 100 and note
  // "D5". Text that is not a number is kept in the column and leaves the note alone.
  const std::vector<std::string> pamet = items("Pamet");
  for (size_t k = 0; k < pamet.size() && k < size_t(kTuneNotes); ++k) {
    c.pamet[k] = pamet[k];
    int32_t d = 0;
    // Only the low byte names the note, so 386 is named like 130.
    if (TryStrToInt(pamet[k], d)) c.noty[k] = DividerToNoteName(uint8_t(d & 0xFF));
  }
  return c;
}

}  // namespace

// Makes none of the checks of OpenMelodieFile and shows no message.
MelodieColumns LoadMelodieFile(const std::string& path) {
  return MelodieFromIni(IniFile(path, kMelodieFileLimit));
}

bool OpenMelodieFile(const std::string& path, MelodieColumns& columns) {
  std::string text;
  std::string refused = ReadWholeFileOrWhy(path, text, kMelodieFileLimit,
                                           "Soubor " + path + " se nepodařilo otevřít");
  const IniFile ini = IniFile::FromString(text);
  // A tune file holds one of the three keys a save writes; an empty file,
  // garbage or another kind's file would empty the grid.
  const auto holds = [&](const char* key) { return ini.ValueExists(kSection, key); };
  // A read error keeps its own message; the wrong-kind text is used only for a file that could be
  // read.
  if (refused.empty() && !holds("Noty") && !holds("Delky") && !holds("Pamet"))
    refused = "Soubor " + path + " není souborem melodie.\r\nMelodie zůstala beze změny.";
  if (!refused.empty()) {
    Ui().MessageBox(MsgKind::Error, refused, mbOK);
    return false;
  }
  // Written only after the checks, so a refused file leaves the caller's tune as it was.
  columns = MelodieFromIni(ini);
  return true;
}

const std::array<uint8_t, kBuiltInSoundsSize>& BuiltInSounds() {
  return kSounds.table;
}

// Walks from entry to entry by their sizes: sound 1 has two notes and takes 3 + 2 * 2 = 7 bytes,
// so sound 2 starts at p = 8. `out` is untouched when the number is not found.
bool FindBuiltInSound(int32_t sound, BuiltInSound& out) {
  const auto& t = BuiltInSounds();
  // p is 1-based as the devices count; an entry needs its three header bytes.
  for (size_t p = 1; p < kBuiltInSoundsSize;) {
    const size_t at = p - 1;
    if (at + 3 > t.size()) break;
    const uint8_t number = t[at];
    const uint8_t loop = t[at + 1];
    const size_t n = t[at + 2];
    // An entry whose notes would run past the table ends the search before any of them is read.
    if (at + 3 + 2 * n > t.size()) break;
    if (number == sound) {
      out.loop = loop != 0;
      out.notes.clear();
      for (size_t i = 0; i < n; ++i) out.notes.push_back({t[at + 3 + 2 * i], t[at + 4 + 2 * i]});
      return true;
    }
    p += 3 + 2 * n;
  }
  return false;
}

}  // namespace vemo
