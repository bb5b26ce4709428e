/*
 * Cuts device texts to the bytes their field holds and records each cut in the innermost living
 * collector. Collectors form a stack: each remembers the one before it in outer_ and puts it back
 * into g_cuts when destroyed, so they must die in reverse order of creation. With no collector
 * alive a text is still cut, only not recorded.
 */
#include "mainwindow/ProjectTexts.h"

#include "platform/IniFile.h"

namespace vemo {

namespace {
ProjectTextCuts* g_cuts = nullptr;
}  // namespace

ProjectTextCuts::ProjectTextCuts() : outer_(g_cuts) {
  g_cuts = this;
}

ProjectTextCuts::~ProjectTextCuts() {
  g_cuts = outer_;
}

void ProjectTextCuts::NoteEntry(const std::string& line) {
  if (g_cuts) g_cuts->entries_.push_back(line);
}

std::string ReadProjectText(const IniFile& ini, const std::string& section, const std::string& key,
                            const std::string& def, const std::string& field, size_t maxBytes,
                            const TextCoding& coding) {
  return KeepProjectText(ini.ReadString(section, key, def), field, maxBytes, coding);
}

std::string KeepProjectText(const std::string& text, const std::string& field, size_t maxBytes,
                            const TextCoding& coding) {
  if (TextByteCount(text, coding) <= maxBytes) return text;
  std::string kept = TextThatFits(text, maxBytes, coding);
  if (g_cuts) g_cuts->cuts_.push_back({field, text, kept});
  return kept;
}

std::string CutProjectTextsMessage(const std::vector<std::string>& lines) {
  std::string text =
      "Některé texty v souboru jsou delší, než je zařízení uloží, a byly zkráceny na to, co "
      "zařízení uloží:";
  // The first few are named; the rest are counted.
  constexpr size_t kNamed = 10;
  for (size_t i = 0; i < lines.size() && i < kNamed; ++i) text += "\r\n" + lines[i];
  // The number is the total, not the rest: 12 lines give ten named ones and a last line that says
  // 12.
  if (lines.size() > kNamed)
    text += "\r\na další, celkem " + std::to_string(lines.size()) + " zařízení";
  return text + "\r\nZkontrolujte je a seznam uložte.";
}

}  // namespace vemo
