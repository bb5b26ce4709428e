#include "mainwindow/Project.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "buslink/Fields.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

constexpr const char* kTypKey = "Typ";
constexpr const char* kPopisKey = "M_Popis";
constexpr const char* kIdKey = "ID";

void ShowFileError(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbOK);
}

std::string NotProjectListKept() {
  return ".\r\nSeznam zařízení zůstal beze změny.";
}

// Sections whose keys all devices of some types in one file share.
struct SharedSection {
  const char* name;
  std::vector<int32_t> types;
};
const SharedSection kSharedSections[] = {{"Telefon", {9, 32, 56}}, {"Spianc5QM", {45}}};

// The keys of the entry's sections in `ini` (its own and those its type
// shares) that were not looked up while it was read (`looked`). A family
// that registers later finds them in the file again.
std::vector<TProjectKey> UnreadKeys(const IniFile& ini, const std::string& section, int32_t typ,
                                    const IniFile::ReadLog& looked) {
  auto match = [](const std::string& s, const std::string& k) {
    return IniFile::MatchName(s) + '\n' + IniFile::MatchName(k);
  };
  std::unordered_set<std::string> read;
  for (const auto& [s, k] : looked) read.insert(match(s, k));
  std::vector<std::string> sections{section};
  for (const SharedSection& shared : kSharedSections)
    if (std::find(shared.types.begin(), shared.types.end(), typ) != shared.types.end())
      sections.push_back(shared.name);
  std::vector<TProjectKey> kept;
  for (size_t i = 0; i < sections.size(); ++i)
    for (const std::string& key : ini.ReadSection(sections[i]))
      if (!read.count(match(sections[i], key)))
        kept.push_back({i == 0 ? "" : sections[i], key, ini.ReadValueText(sections[i], key)});
  return kept;
}

}  // namespace

std::string ProjectDeviceSection(int32_t index) {
  return "Device" + std::to_string(index);
}

void WriteProjectEntry(IniFile& ini, const std::string& section, const TZarizeni& entry) {
  ini.WriteInteger(section, kTypKey, entry.Typ);
  ini.WriteString(section, kPopisKey, entry.Popis);
  ini.WriteInteger(section, kIdKey, entry.ID);
  const DeviceFamily* family = FamilyFor(entry.Typ);
  if (family && family->saveProject && entry.Parametry) family->saveProject(entry, ini, section);
  // What the program wrote wins; a shared key stays as the first device wrote it.
  for (const TProjectKey& k : entry.KeptKeys) {
    const std::string& s = k.Section.empty() ? section : k.Section;
    if (!ini.ValueExists(s, k.Name)) ini.WriteValueText(s, k.Name, k.Value);
  }
}

TZarizeni ReadProjectEntry(IniFile& ini, const std::string& section) {
  IniFile::ReadLog looked;
  ini.SetReadLog(&looked);
  TZarizeni e;
  e.Typ = ini.ReadInteger(section, kTypKey, 0);
  e.Popis = ini.ReadString(section, kPopisKey, "");
  e.Zmena = 0;  // a loaded device counts as in step with the bus
  AttachFamilyHook(e);
  e.ID = ini.ReadInteger(section, kIdKey, 0);
  const DeviceFamily* family = FamilyFor(e.Typ);
  if (family && family->emptyRecord) e.Parametry = family->emptyRecord(e.Typ);
  std::string cutLine;
  {
    ProjectTextCuts cuts;
    if (family && family->loadProject && e.Parametry) family->loadProject(e, ini, section);
    for (const CutProjectText& c : cuts.Cuts()) {
      // The list shows the description the device keeps.
      if (c.text == e.Popis) e.Popis = c.kept;
      cutLine += (cutLine.empty() ? "" : ", ") + c.field;
    }
  }
  if (!cutLine.empty())
    ProjectTextCuts::NoteEntry("ID " + std::to_string(e.ID) +
                               (e.Popis.empty() ? "" : " (" + e.Popis + ")") + ": " + cutLine);
  ini.SetReadLog(nullptr);
  e.KeptKeys = UnreadKeys(ini, section, e.Typ, looked);
  // Kept so nothing of the file is lost, but it cannot be in step with a
  // device: the bus operations refuse it until its ID is corrected.
  if (!IsBusID(e.ID)) e.Zmena = 1;
  return e;
}

bool WriteProject(IniFile& ini, const std::vector<TZarizeni>& list,
                  const std::function<bool(int32_t index)>& beforeDevice) {
  const int32_t n = int32_t(list.size());
  ini.WriteInteger(kProjectSection, kProjectCountKey, n);
  for (int32_t i = 0; i < n && i < int32_t(list.size()); ++i) {
    if (beforeDevice && !beforeDevice(i)) return false;
    if (i >= int32_t(list.size())) break;
    WriteProjectEntry(ini, ProjectDeviceSection(i), list[size_t(i)]);
  }
  return true;
}

std::vector<TZarizeni> ReadProject(IniFile& ini, int32_t* count) {
  const int32_t n = std::max(0, ini.ReadInteger(kProjectSection, kProjectCountKey, 0));
  if (count) *count = n;
  std::vector<TZarizeni> out;
  const int32_t read = std::min(n, kMaxProjectDevices);
  out.reserve(size_t(read));
  for (int32_t i = 0; i < read; ++i) out.push_back(ReadProjectEntry(ini, ProjectDeviceSection(i)));
  return out;
}

namespace {

// The list as a project file holds it.
std::string ProjectText(const std::vector<TZarizeni>& list) {
  IniFile ini;
  WriteProject(ini, list);
  return ini.ToString();
}

}  // namespace

bool ProjectChanged() {
  const std::optional<std::string>& saved = DeviceList().SavedProject;
  return ProjectText(Devices()) != (saved ? *saved : ProjectText({}));
}

SaveResult SaveProjectFile(const std::string& path) {
  const int32_t n = int32_t(Devices().size());
  // Only what this save writes goes into the file: the old contents are
  // dropped, and nothing reaches the disk before the save is complete.
  IniFile ini = IniFile::Replacing(path);
  ini.SetPrivate(true);  // families store device passwords and code tables

  ProgressPort& progress = Progress();
  progress.SetGauge2(false);
  progress.SetGauge(0, n, 0);
  progress.Show(kSavingProjectText);
  const bool complete = WriteProject(ini, Devices(), [&](int32_t i) {
    progress.SetGauge(0, n, i);
    if (!progress.Visible()) return false;
    Ui().ProcessMessages();
    return true;
  });
  if (!complete) {
    ini.LoadFromString("");  // stopped: the old file stays as it was
    return SaveResult::Stopped;
  }
  progress.Hide();
  const std::string text = ini.ToString();
  if (!SaveIniFileOrReport(ini)) return SaveResult::Failed;
  DeviceList().SavedProject = text;
  return SaveResult::Saved;
}

bool OpenProjectFile(const std::string& path, const std::function<void()>& closeDeviceForms) {
  if (closeDeviceForms)
    closeDeviceForms();
  else
    HideDeviceForms();
  if (!IsReadableRegularFile(path)) {
    ShowFileError("Soubor " + path + " se nepodařilo otevřít");
    return false;
  }
  IniFile ini(path, kProjectFileLimit);
  if (ini.TooLarge()) {
    ShowFileError(FileTooLargeText(path, kProjectFileLimit) + NotProjectListKept());
    return false;
  }
  // One wrong pick in the dialog must not throw the list away: a file
  // without the project's frame is not a project.
  if (!ini.SectionExists(kProjectSection)) {
    ShowFileError("Soubor " + path + " není soubor projektu (chybí v něm oddíl [" +
                  kProjectSection + "])" + NotProjectListKept());
    return false;
  }
  // A cut-off file would replace the list with empty entries for the devices
  // it lost.
  const int32_t listed =
      std::min(kMaxProjectDevices, ini.ReadInteger(kProjectSection, kProjectCountKey, 0));
  for (int32_t i = 0; i < listed; ++i)
    if (!ini.SectionExists(ProjectDeviceSection(i))) {
      ShowFileError("Soubor " + path + " je neúplný: uvádí " + std::to_string(listed) +
                    " zařízení, ale chybí v něm oddíl [" + ProjectDeviceSection(i) + "]" +
                    NotProjectListKept());
      return false;
    }
  int32_t count = 0;
  ProjectTextCuts cuts;
  std::vector<TZarizeni> loaded = ReadProject(ini, &count);
  // Opening never writes the file, whatever a family's reader did.
  ini.LoadFromString("");
  // The first few bad IDs are named; the rest are counted.
  constexpr int kNamedIDs = 10;
  std::string badIDs;
  int bad = 0;
  for (const TZarizeni& e : loaded)
    if (!IsBusID(e.ID) && ++bad <= kNamedIDs)
      badIDs += (badIDs.empty() ? "" : ", ") + std::to_string(e.ID);
  if (bad > kNamedIDs) badIDs += " a další, celkem " + std::to_string(bad);

  ClearDevices();
  for (TZarizeni& e : loaded) Devices().push_back(std::move(e));
  DeviceList().SavedProject = ProjectText(Devices());
  RefreshDeviceList();
  if (count > kMaxProjectDevices)
    Ui().MessageBox(MsgKind::Warning,
                    "Soubor uvádí " + std::to_string(count) + " zařízení, načteno je prvních " +
                        std::to_string(kMaxProjectDevices),
                    mbOK);
  if (!badIDs.empty())
    Ui().MessageBox(MsgKind::Warning,
                    "Soubor obsahuje zařízení s neplatným ID: " + badIDs +
                        "\r\nPlatná ID jsou 1 až 254. Tato zařízení jsou označena jako změněná "
                        "a nelze je oslovit, dokud jejich ID neopravíte.",
                    mbOK);
  if (!cuts.Entries().empty())
    Ui().MessageBox(MsgKind::Warning, CutProjectTextsMessage(cuts.Entries()), mbOK);
  return true;
}

bool SaveProject(const FileDialogRequest& dialog) {
  std::string path;
  if (!Ui().SaveFileDialog(dialog, path)) return false;
  return SaveProjectFile(path) == SaveResult::Saved;
}

void OpenProject(const FileDialogRequest& dialog, const std::function<void()>& closeDeviceForms) {
  std::string path;
  if (!Ui().OpenFileDialog(dialog, path)) return;
  OpenProjectFile(path, closeDeviceForms);
}

std::string InvalidBusIDText(int32_t id) {
  return "Neplatné ID zařízení: " + std::to_string(id) +
         "\r\nPlatná ID jsou 1 až 254, zařízení nelze oslovit.";
}

bool CheckBusID(int32_t id) {
  if (IsBusID(id)) return true;
  Ui().MessageBox(MsgKind::Error, InvalidBusIDText(id), mbAbort);
  return false;
}

std::string NumberedKey(std::string_view name, int32_t number) {
  return std::string(name) + std::to_string(number);
}

int32_t ReadProjectList(const IniFile& ini, const std::string& section, std::string_view leadKey,
                        std::string_view leadSuffix, int32_t first, int32_t endValue,
                        const std::function<bool(int32_t)>& ends,
                        const std::function<void(int32_t number, int32_t lead)>& element) {
  int32_t count = 0;
  for (int64_t number = first; number <= INT32_MAX; ++number) {
    const std::string key = NumberedKey(leadKey, int32_t(number)) + std::string(leadSuffix);
    // A missing lead key is the end value, and ends the list in any case.
    if (!ini.ValueExists(section, key)) break;
    const int32_t lead = ini.ReadInteger(section, key, endValue);
    if (ends(lead)) break;
    element(int32_t(number), lead);
    ++count;
  }
  return count;
}

int32_t ReadProjectList(const IniFile& ini, const std::string& section, std::string_view leadKey,
                        int32_t first, int32_t endValue, const std::function<bool(int32_t)>& ends,
                        const std::function<void(int32_t number, int32_t lead)>& element) {
  return ReadProjectList(ini, section, leadKey, {}, first, endValue, ends, element);
}

}  // namespace vemo
