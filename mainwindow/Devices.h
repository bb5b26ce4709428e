// The device list: one entry per bus device of the installation, in the order
// the main window's list shows them. Entries own their parameter records; the
// per-type rules (which record, its defaults, the ID-conflict hook) come from
// the registry in DeviceRegistry.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vemo {

// A family's parameter record, owned by its list entry. Families keep plain
// structs; RecordOf<T> wraps one so that the entry can own, copy and free it
// without knowing its type.
class DeviceRecord {
 public:
  virtual ~DeviceRecord() = default;
  virtual std::unique_ptr<DeviceRecord> Clone() const = 0;
  virtual const std::type_info& Type() const = 0;
};

template <class T>
class RecordOf final : public DeviceRecord {
 public:
  RecordOf() = default;
  explicit RecordOf(T v) : value(std::move(v)) {}
  std::unique_ptr<DeviceRecord> Clone() const override {
    return std::make_unique<RecordOf<T>>(value);
  }
  const std::type_info& Type() const override { return typeid(T); }
  T value{};
};

// A record of type T, value-initialised (all fields zero, texts and lists
// empty) unless a value is given.
template <class T>
std::unique_ptr<DeviceRecord> MakeRecord(T value = T{}) {
  return std::make_unique<RecordOf<T>>(std::move(value));
}

// The record as T, or null when it is missing or of another type.
template <class T>
T* RecordAs(DeviceRecord* r) {
  auto* p = dynamic_cast<RecordOf<T>*>(r);
  return p ? &p->value : nullptr;
}
template <class T>
const T* RecordAs(const DeviceRecord* r) {
  auto* p = dynamic_cast<const RecordOf<T>*>(r);
  return p ? &p->value : nullptr;
}

// ID-conflict hook of a family: sets `text` to a non-empty label when the
// entry at `index` uses `id` (its own ID, or a setting that names another
// device by ID); leaves it empty otherwise.
using TKontrola = std::function<void(std::string& text, int32_t id, int32_t index)>;

// A key of the project file an entry was loaded from that nothing of the
// program reads, kept so that saving the project writes it back unchanged.
struct TProjectKey {
  std::string Section;  // empty: the entry's own section
  std::string Name;
  std::string Value;  // the value's text as it stands in the file, quotes kept
};

// One list entry.
struct TZarizeni {
  int32_t Typ = 0;
  int32_t ID = 0;
  // 1: the record holds values not yet written to the device.
  uint8_t Zmena = 0;
  // Null only for codes whose family has not registered (generic path).
  std::unique_ptr<DeviceRecord> Parametry;
  // Filled only by the list request of the scans.
  std::array<uint8_t, 4> ListInfo{};
  std::string Popis;
  // Sent when entering configuration mode; never logged.
  std::string HesloCfg;
  TKontrola Kontrola;
  // From the project file, in file order; empty for entries added otherwise.
  std::vector<TProjectKey> KeptKeys;

  TZarizeni() = default;
  TZarizeni(TZarizeni&&) noexcept = default;
  TZarizeni& operator=(TZarizeni&&) noexcept = default;
  // Copies own a copy of the record.
  TZarizeni(const TZarizeni& o);
  TZarizeni& operator=(const TZarizeni& o);

  template <class T>
  T* Record() {
    return RecordAs<T>(Parametry.get());
  }
  template <class T>
  const T* Record() const {
    return RecordAs<T>(Parametry.get());
  }
};

// Told about every change of the list's length, so that a view over the
// list stays in step without being rebuilt.
class DeviceListObserver {
 public:
  virtual ~DeviceListObserver() = default;
  virtual void BeginInsert(int32_t index) = 0;
  virtual void EndInsert() = 0;
  virtual void BeginRemove(int32_t index) = 0;
  virtual void EndRemove() = 0;
  virtual void BeginReset() = 0;
  virtual void EndReset() = 0;
  // The entries' contents may have changed (IDs, flags, descriptions).
  virtual void Refresh() = 0;
};

constexpr const char* kShippedDefaultAlarmPassword = "10010010";

// Program-wide state of the device list; tests start from a fresh one with
// ResetDeviceList().
struct DeviceListState {
  std::vector<TZarizeni> Devices;
  // HesloCfg of every new entry: the default device password of the settings.
  // Kept apart from the program-wide password that a typed one replaces.
  std::string DefaultPassword;
  std::vector<DeviceListObserver*> observers;
  // Alarm password of the hands-free phones' new entries and of project
  // sections without it: eight "0"/"1" (setting VychoziHesloAlarmu).
  std::string DefaultAlarmPassword = kShippedDefaultAlarmPassword;
  // The list as the project last opened or saved holds it (unset: the empty
  // list of the start); see ProjectChanged().
  std::optional<std::string> SavedProject{};
};

DeviceListState& DeviceList();
// Empties the list and restores the shipped default passwords; observers stay.
void ResetDeviceList();
// Reads VychoziHesloAlarmu of section Konfigurace into DefaultAlarmPassword:
// the shipped one when missing or not eight "0"/"1". Called once at start-up.
void LoadDefaultAlarmPassword(const std::string& iniPath);
inline std::vector<TZarizeni>& Devices() {
  return DeviceList().Devices;
}

void AddDeviceListObserver(DeviceListObserver* o);
void RemoveDeviceListObserver(DeviceListObserver* o);

// --- list operations

// Inserts a new entry before the first entry with a higher ID (at the end
// when there is none) and returns its index. The entry is marked changed,
// gets the default device password and, by its type code, the family's
// record with its defaults and the family's ID-conflict hook.
int32_t AddDevice(int32_t id, int32_t typ);
// Frees the entry's record and removes it; an index outside the list does
// nothing.
void RemoveDevice(int32_t index);
// Frees every record and empties the list.
void ClearDevices();
// Tells the views that the entries' contents changed.
void RefreshDeviceList();
// Gives `entry` its family's ID-conflict hook (for entries a file loads).
void AttachFamilyHook(TZarizeni& entry);

int32_t CountByID(int32_t id);
// The first step of every ID-conflict hook: `text` emptied, "ID" when `id`
// is entry `index`'s own; the entry when the hook has its own numbers to
// check, else null.
const TZarizeni* BeginKontrola(std::string& text, int32_t id, int32_t index);
// True, after an error box, when `id` is used by an entry other than
// `exceptIndex` (-1: none excluded), directly or through a family's hook.
bool CheckIDConflict(const std::string& prefix, int32_t exceptIndex, int32_t id);
// The "Konflikty" check: every entry in list order, stopping at the first
// conflict; "Konflikty nenalezeny" when there is none. True on a conflict.
bool CheckAllIDConflicts();

// The lowest ID from 1 that no entry uses; 254 when 1 to 253 are all used.
int32_t ProposeFreeID();

// --- texts of the list

// "26", or "0x1A" in the hexadecimal view.
std::string DeviceIdText(int32_t id, bool hex);
// The line drawn for an entry: its ID, a space and the type name (four
// hexadecimal digits for a code missing from the type table).
std::string DeviceLineText(const TZarizeni& entry, bool hex);

}  // namespace vemo
