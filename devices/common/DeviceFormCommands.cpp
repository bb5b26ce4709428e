#include "devices/common/DeviceFormCommands.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

#include "buslink/Hardware.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

void ErrorOk(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbOK);
}

void ErrorAbort(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

// Bus work of a form ends with the form enabled and the progress window gone.
void EndBusWork(const std::function<void(bool)>& enable) {
  if (enable) enable(true);
  Progress().Hide();
}

// The image into the device: EEPROM in blocks of 8 under `oldId` (from the
// block with byte 0 on under `newId`), or FLASH in blocks of 16 under `oldId`
// and the commit answered under `newId`. Empty on success, else the message.
std::string WriteFormImage(const DeviceFormKind& kind, int32_t oldId, int32_t newId, int32_t size,
                           const uint8_t* data) {
  if (!kind.flashMemory) {
    const int32_t written = WriteDeviceEeprom(oldId, newId, 0, size, kFormBlock, data);
    return written == size ? std::string() : kind.shortWriteText + std::to_string(written);
  }
  const int32_t written =
      WriteDeviceFlash(oldId, size, 0, 0, size, kFormFlashWriteBlock, kFormFlashAnswer, data);
  if (written != size) return kind.shortWriteText + std::to_string(written);
  if (!FinishDeviceFlashWrite(255, oldId, newId, kFormFlashAnswer, 0))
    return kFlashCommitFailedText;
  return {};
}

}  // namespace

bool FailFormTransfer(bool interactive, const std::function<void(bool)>& enable,
                      const std::string& text) {
  if (interactive) EndBusWork(enable);
  ErrorAbort(text);
  return false;
}

bool FormTakesType(const DeviceFormKind& kind, int32_t typ) {
  if (typ == kind.typ) return true;
  for (int32_t t : kind.otherTypes)
    if (t != 0 && t == typ) return true;
  return false;
}

int32_t FormTransferSize(const DeviceFormKind& kind) {
  return kind.transferSize > 0 ? kind.transferSize : kind.memorySize;
}

std::string TabHelpPage(const DeviceFormKind& kind, const std::string& caption) {
  std::string page = caption;
  for (char& c : page)
    if (c == '!' || c == '*' || c == '/' || c == '?' || c == '\\') c = ' ';
  return std::string(kind.helpFolder) + "\\" + page + ".html";
}

TZarizeni* CheckFormSelection(const DeviceFormKind& kind, int32_t index) {
  std::vector<TZarizeni>& list = Devices();
  if (index < 0 || index >= int32_t(list.size())) {
    ErrorAbort(kLostSelectionText);
    return nullptr;
  }
  TZarizeni& e = list[size_t(index)];
  if (!FormTakesType(kind, e.Typ) || !e.Parametry) {
    ErrorAbort(kLostRecordText);
    return nullptr;
  }
  return &e;
}

TZarizeni* CheckFormSelection(int32_t index, int32_t typ) {
  DeviceFormKind kind;
  kind.typ = typ;
  return CheckFormSelection(kind, index);
}

bool ReadFormId(const std::string& text, int32_t index, int32_t& id) {
  int32_t v = 0;
  if (!TryStrToInt(text, v) || v < 1 || v > 254) {
    ErrorOk(kBadFormIdText);
    return false;
  }
  if (CheckIDConflict("", index, v)) return false;
  id = v;
  return true;
}

bool ReadFormInteger(const std::string& text, int32_t min, int32_t max, const std::string& message,
                     int32_t& value) {
  int32_t v = 0;
  if (!TryStrToInt(text, v) || v < min || v > max) {
    ErrorOk(message);
    return false;
  }
  value = v;
  return true;
}

namespace {
int32_t ScalePlaces(int32_t scale) {
  int32_t places = 0;
  for (; scale >= 10; scale /= 10) ++places;
  return places;
}
}  // namespace

bool ReadFormScaled(const std::string& text, int32_t scale, int32_t min, int32_t max,
                    const std::string& message, int32_t& value) {
  int32_t v = 0;
  if (!TryStrToScaled32(text, ScalePlaces(scale), v) || v < min || v > max) {
    ErrorOk(message);
    return false;
  }
  value = v;
  return true;
}

bool ReadFormTypedScaled(const std::string& text, int32_t scale, int32_t min, int32_t max,
                         const std::string& message, int32_t& value) {
  double d = 0;
  int32_t v = 0;
  if (!TryStrToFloat(text, d) || d < double(min) / scale || d > double(max) / scale ||
      !TryStrToScaled32(text, ScalePlaces(scale), v)) {
    ErrorOk(message);
    return false;
  }
  value = v;
  return true;
}

std::string ScaledText(int32_t value, int32_t scale) {
  return FloatToStrFixed(double(value) / scale, 1);
}

std::string StoredMessageText(const uint8_t* message, size_t size) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s;
  if (size < 4 || message[3] <= 5) return s;
  for (size_t i = 0; i < std::min<size_t>(message[3], size); ++i) {
    s += kHex[message[i] >> 4];
    s += kHex[message[i] & 15];
  }
  return s;
}

bool AskYesNo(MsgKind kind, const std::string& text) {
  return Ui().MessageBox(kind, text, mbYes | mbNo) == mbYes;
}

void AcceptFormChange(TZarizeni& entry, int32_t newId) {
  entry.ID = newId;
  entry.Zmena = 1;
  RefreshDeviceList();
}

bool ReadFormDevice(const DeviceFormKind& kind, int32_t index, const std::string& password,
                    const ConfigModeEnterer& enter, const std::function<void(bool)>& enable,
                    std::vector<uint8_t>& image) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const TZarizeni& e = Devices()[size_t(index)];
  const int32_t id = e.ID;
  const int32_t typ = FormTakesType(kind, e.Typ) ? e.Typ : kind.typ;
  const int32_t size = FormTransferSize(kind);
  // A copy: a password typed at the prompt serves this command only.
  std::string pass = password;
  if (!enter(id, typ, pass)) return false;
  Progress().SetTitle(kind.readCaption);
  std::vector<uint8_t> buf(size_t(size), 0);
  bool complete;
  if (kind.flashMemory)
    complete = ReadDeviceFlash(255, id, size, 0, kFormBlock, buf.data());
  else
    complete = ReadDeviceEeprom(id, 0, size, kFormBlock, buf.data()) == size;
  EndBusWork(enable);
  if (!complete) {
    ErrorAbort(kShortReadText);
    return false;
  }
  image = std::move(buf);
  return true;
}

bool WriteFormDevice(const DeviceFormKind& kind, int32_t index, int32_t oldId,
                     const std::string& password, const std::vector<uint8_t>& image,
                     const ConfigModeEnterer& enter, const std::function<void(bool)>& enable) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const int32_t entryTyp = Devices()[size_t(index)].Typ;
  const int32_t typ = FormTakesType(kind, entryTyp) ? entryTyp : kind.typ;
  const int32_t fixed = FormTransferSize(kind);
  const int32_t size = fixed > 0 ? std::min(fixed, int32_t(image.size())) : int32_t(image.size());
  std::string pass = password;
  if (!enter(oldId, typ, pass)) return false;
  Progress().SetTitle(kind.writeCaption);
  // The list may have changed while the prompt was open.
  if (index >= int32_t(Devices().size())) {
    EndBusWork(enable);
    return false;
  }
  const int32_t newId = Devices()[size_t(index)].ID;
  const std::string failed = WriteFormImage(kind, oldId, newId, size, image.data());
  const bool complete = failed.empty();
  if (complete && index < int32_t(Devices().size())) {
    Devices()[size_t(index)].Zmena = 0;
    RefreshDeviceList();
  }
  EndBusWork(enable);
  if (!complete) ErrorAbort(failed);
  return complete;
}

bool WriteConfigureAllEntry(const DeviceFormKind& kind, int32_t index,
                            const std::vector<uint8_t>& image) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const int32_t id = Devices()[size_t(index)].ID;
  const std::string failed = WriteFormImage(kind, id, id, kind.memorySize, image.data());
  if (!failed.empty()) {
    const bool plain = !kind.configureAllCount && !kind.flashMemory;
    ErrorAbort(plain ? std::string(kConfigureAllWriteText) : failed);
    return false;
  }
  // The write ran window events: the entry must still be there.
  if (index >= int32_t(Devices().size())) return false;
  Devices()[size_t(index)].Zmena = 0;
  RefreshDeviceList();
  return true;
}

namespace {

// A section or key name as a layout gives it: a run of digits stands for any
// number, so the entries of a list match whatever their count.
std::string LayoutName(std::string_view name) {
  std::string out;
  for (const char c : IniFile::MatchName(name)) {
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!digit)
      out += c;
    else if (out.empty() || out.back() != '#')
      out += '#';
  }
  return out;
}

// Section (layout name) -> its keys (layout names); sections without a key
// are left out, as readers see them.
using Layout = std::map<std::string, std::set<std::string>>;

Layout LayoutOf(const IniFile& ini) {
  Layout layout;
  for (const std::string& s : ini.ReadSections()) {
    if (!ini.SectionExists(s)) continue;
    std::set<std::string>& keys = layout[LayoutName(s)];
    for (const std::string& k : ini.ReadSection(s)) keys.insert(LayoutName(k));
  }
  return layout;
}

// An entry of a list: a key that ends in its number. A list the form holds no
// entry of now writes nothing, so such keys are taken unseen.
bool IsListKey(const std::string& key) {
  return !key.empty() && key.back() == '#';
}

bool IsListSection(const std::set<std::string>& keys) {
  return std::all_of(keys.begin(), keys.end(), IsListKey);
}

}  // namespace

bool IsSettingsFileOf(const IniFile& file, const IniFile& own) {
  const Layout mine = LayoutOf(own);
  const Layout theirs = LayoutOf(file);
  // A form that writes nothing now holds only lists, all of them empty: its
  // files are lists, in sections of entries ("Radek1" ...) or of numbered keys.
  if (mine.empty())
    return !theirs.empty() && std::all_of(theirs.begin(), theirs.end(), [](const auto& s) {
      return IsListKey(s.first) || IsListSection(s.second);
    });
  bool common = false;
  for (const auto& [section, keys] : theirs) {
    const auto it = mine.find(section);
    if (it == mine.end()) {
      if (!IsListSection(keys)) return false;
      continue;
    }
    for (const std::string& k : keys) {
      if (it->second.count(k))
        common = true;
      else if (!IsListKey(k))
        return false;
    }
  }
  return common;
}

}  // namespace vemo
