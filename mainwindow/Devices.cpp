/*
 * Holds the program's device list and the rules for changing and checking it. Everything works on
 * one shared state, reached through DeviceList(). A change of the list's length is announced to
 * the observers in a begin and end pair around the change itself, so a view can follow it by
 * index. The conflict checks read the same list and combine a direct comparison of IDs with the
 * hooks that entries carry from their family.
 */
#include "mainwindow/Devices.h"

#include <algorithm>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/DeviceRegistry.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// Built on first use. The braces cover the first three members, so the alarm password and
// SavedProject start from their defaults in the struct.
DeviceListState& ListState() {
  static DeviceListState s{{}, ShippedDefaultPassword(), {}};
  return s;
}

// An observer unregistered during a round is still called in that round, so it must stay alive
// until the round ends.
template <class F>
void Notify(F f) {
  // A copy: an observer may unregister while it is told.
  const std::vector<DeviceListObserver*> observers = ListState().observers;
  for (DeviceListObserver* o : observers) f(*o);
}

bool ValidIndex(int32_t index) {
  return index >= 0 && index < int32_t(Devices().size());
}

}  // namespace

TZarizeni::TZarizeni(const TZarizeni& o)
    : Typ(o.Typ),
      ID(o.ID),
      Zmena(o.Zmena),
      Parametry(o.Parametry ? o.Parametry->Clone() : nullptr),
      ListInfo(o.ListInfo),
      Popis(o.Popis),
      HesloCfg(o.HesloCfg),
      Kontrola(o.Kontrola),
      KeptKeys(o.KeptKeys) {}

// The temporary is an rvalue, so the inner assignment is the move one and doesn't recurse. The
// record is cloned before anything here changes, so a clone that throws leaves this entry as it
// was.
TZarizeni& TZarizeni::operator=(const TZarizeni& o) {
  if (this != &o) *this = TZarizeni(o);
  return *this;
}

DeviceListState& DeviceList() {
  return ListState();
}

void ResetDeviceList() {
  ClearDevices();
  ListState().DefaultPassword = ShippedDefaultPassword();
  ListState().DefaultAlarmPassword = kShippedDefaultAlarmPassword;
  ListState().SavedProject.reset();
}

void LoadDefaultAlarmPassword(const std::string& iniPath) {
  const IniFile ini(iniPath);
  std::string v = ini.ReadString("Konfigurace", "VychoziHesloAlarmu", kShippedDefaultAlarmPassword);
  // "10010010" passes; "1001001" (seven characters) and "10010012" fall back to the shipped
  // password.
  const bool ok = v.size() == 8 && v.find_first_not_of("01") == std::string::npos;
  ListState().DefaultAlarmPassword = ok ? v : kShippedDefaultAlarmPassword;
}

void AddDeviceListObserver(DeviceListObserver* o) {
  auto& v = ListState().observers;
  // Null and repeated registrations are ignored, so an observer is told once per round.
  if (o && std::find(v.begin(), v.end(), o) == v.end()) v.push_back(o);
}

void RemoveDeviceListObserver(DeviceListObserver* o) {
  auto& v = ListState().observers;
  v.erase(std::remove(v.begin(), v.end(), o), v.end());
}

int32_t AddDevice(int32_t id, int32_t typ) {
  std::vector<TZarizeni>& list = Devices();
  // Entries with the same ID stay before the new one.
  const auto at =
      std::find_if(list.begin(), list.end(), [id](const TZarizeni& e) { return e.ID > id; });
  // Kept as an index because the observers are told the position and the iterator doesn't survive
  // the insertion. With IDs 3, 5, 5, 9, a new 5 gets index 3.
  const int32_t p = int32_t(at - list.begin());

  TZarizeni e;
  e.Typ = typ;
  e.ID = id;
  e.Zmena = 1;
  e.HesloCfg = ListState().DefaultPassword;
  // A type without a registered family still gets an entry, with a null record and an empty hook.
  if (const DeviceFamily* f = FamilyFor(typ)) {
    if (f->newRecord) e.Parametry = f->newRecord(typ);
    e.Kontrola = f->kontrola;
  }

  // The entry is complete before this call, so observers never see a half-filled one at EndInsert.
  Notify([p](DeviceListObserver& o) { o.BeginInsert(p); });
  list.insert(list.begin() + p, std::move(e));
  Notify([](DeviceListObserver& o) { o.EndInsert(); });
  return p;
}

void RemoveDevice(int32_t index) {
  if (!ValidIndex(index)) return;
  Notify([index](DeviceListObserver& o) { o.BeginRemove(index); });
  // Erasing the entry frees its record.
  Devices().erase(Devices().begin() + index);
  Notify([](DeviceListObserver& o) { o.EndRemove(); });
}

void ClearDevices() {
  Notify([](DeviceListObserver& o) { o.BeginReset(); });
  // Records are freed in list order, each exactly once.
  for (TZarizeni& e : Devices()) e.Parametry.reset();
  Devices().clear();
  Notify([](DeviceListObserver& o) { o.EndReset(); });
}

void RefreshDeviceList() {
  Notify([](DeviceListObserver& o) { o.Refresh(); });
}

void AttachFamilyHook(TZarizeni& entry) {
  const DeviceFamily* f = FamilyFor(entry.Typ);
  // An unregistered type clears a hook the entry already had.
  entry.Kontrola = f ? f->kontrola : TKontrola();
}

int32_t CountByID(int32_t id) {
  return int32_t(std::count_if(Devices().begin(), Devices().end(),
                               [id](const TZarizeni& e) { return e.ID == id; }));
}

// Null has two meanings told apart by `text`: empty for an index outside the list, "ID" for a
// match. A returned entry points into the list and is valid only until the list changes.
const TZarizeni* BeginKontrola(std::string& text, int32_t id, int32_t index) {
  text.clear();
  const std::vector<TZarizeni>& list = Devices();
  if (index < 0 || index >= int32_t(list.size())) return nullptr;
  const TZarizeni& e = list[size_t(index)];
  if (id != e.ID) return &e;
  text = "ID";
  return nullptr;
}

// Direct matches are searched through the whole list before any hook runs, so they decide which
// message appears. At most one box is shown.
bool CheckIDConflict(const std::string& prefix, int32_t exceptIndex, int32_t id) {
  const std::vector<TZarizeni>& list = Devices();
  for (int32_t i = 0; i < int32_t(list.size()); ++i) {
    if (i == exceptIndex || list[size_t(i)].ID != id) continue;
    Ui().MessageBox(MsgKind::Error, prefix + "Zařízení s tímto číslem již existuje", mbOK);
    return true;
  }
  // An ID of zero or below is compared directly only; no hook is asked about it.
  if (id <= 0) return false;
  for (int32_t j = 0; j < int32_t(list.size()); ++j) {
    if (j == exceptIndex || !list[size_t(j)].Kontrola) continue;
    // A copy: the hook may look at the list it belongs to.
    const TKontrola hook = list[size_t(j)].Kontrola;
    std::string text;
    hook(text, id, j);
    if (text.empty()) continue;
    Ui().MessageBox(MsgKind::Error,
                    prefix + "Zařízení s tímto číslem má se zařízením " +
                        std::to_string(Devices()[size_t(j)].ID) + " shodné ID položky: " + text,
                    mbOK);
    return true;
  }
  return false;
}

bool CheckAllIDConflicts() {
  for (int32_t i = 0; i < int32_t(Devices().size()); ++i) {
    const int32_t id = Devices()[size_t(i)].ID;
    // Passing `i` keeps the entry from conflicting with itself. Of two entries sharing an ID, the
    // earlier one reports it.
    if (CheckIDConflict("Zařízení " + std::to_string(id) + ": ", i, id)) return true;
  }
  Ui().MessageBox(MsgKind::Information, "Konflikty nenalezeny", mbOK);
  return false;
}

int32_t ProposeFreeID() {
  // With 1, 2 and 4 taken the result is 3. The loop stops at 254 without looking that one up.
  int32_t candidate = 1;
  while (candidate < 254 && CountByID(candidate) > 0) ++candidate;
  return candidate;
}

std::string DeviceIdText(int32_t id, bool hex) {
  return hex ? "0x" + IntToHex(id, 2) : std::to_string(id);
}

std::string DeviceLineText(const TZarizeni& entry, bool hex) {
  return DeviceIdText(entry.ID, hex) + " " + DeviceTypeName(entry.Typ, true);
}

}  // namespace vemo
