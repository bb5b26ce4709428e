/*
 * Carries out the service functions that talk to a device on the bus or prepare data for the
 * tester, without any window of its own beyond messages and a prompt from Ui(). An operation on a
 * device takes an index into Devices(), checks it, sends requests with SendToolRequest and waits
 * for the answer itself. The statistics functions work inside a configuration session that
 * OpenSessionFor opens and they must close again. Waiting can let window events run and change the
 * list, so an index is checked again after a wait before it is used.
 */
#include "tools/ServisControl.h"

#include <algorithm>
#include <cctype>

#include "buslink/Hardware.h"
#include "buslink/MemoryRequest.h"
#include "buslink/Ports.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"
#include "tools/Tester.h"

namespace vemo {

// Entry 0 names counter 1, the same shift as in the texts filled by ReadBusStatistics.
const std::array<const char*, kBusCounterCount> kBusCounterNames = {
    "Zodpovězených příkazů", "Odeslaných zpráv ",   "Nebyla odpověď  na zprávu",
    "Počet konfliktů",       "Počet chyb vysílání", "Počet resetů"};

namespace {

bool ValidIndex(int32_t index) {
  return index >= 0 && index < int32_t(Devices().size());
}

// Plain decimal digits only: "$10" or "0x10" are no ID a user typed.
bool ParseDecimalId(const std::string& text, int32_t& id) {
  // At most three digits keeps std::stoi far from overflow. Signs and spaces fail too, while "007"
  // passes as 7; the range is left to the caller.
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit((unsigned char)c); }))
    return false;
  id = std::stoi(text);
  return true;
}

// After true the caller owes a CloseConfigSession(id). After false the user has already seen a
// message and there is nothing to close.
bool OpenSessionFor(int32_t index, int32_t& id) {
  if (!ValidIndex(index)) {
    Ui().MessageBox(MsgKind::Error, "Vyberte nejdříve zařízení v seznamu", mbOK);
    return false;
  }
  id = Devices()[size_t(index)].ID;
  ClearUsbError();
  if (OpenConfigSession(id) != stOk) {
    Ui().MessageBox(MsgKind::Error, "Zařízení neodpovídá, zkuste to znovu", mbAbort);
    return false;
  }
  return true;
}

}  // namespace

void SendToolRequest(int32_t id, uint8_t cmd, std::initializer_list<uint8_t> params,
                     uint8_t usbFlag) {
  // When BuildConfigRequest gives no length, nothing is sent and the caller notices only by the
  // missing answer. Reading counter 3 gives the eight bytes [1, id, 255, 8, 0, 43, 3, sum].
  TBuf f{};
  if (BuildConfigRequest(f, id, 255, 0, cmd, params.begin(), int32_t(params.size()), usbFlag) > 0)
    SendConfiguratorFrame(f.data());
}

int32_t QuickListDestination(const std::string& text) {
  return StrToIntDef(text, 0);
}

void FillTesterIdTables(TesterIdTables& ids) {
  // Emptied first, so an ID that has left the device list keeps no old name. When two entries
  // share an ID, the later one wins.
  ids = TesterIdTables{};
  for (const TZarizeni& e : Devices()) {
    if (e.ID < 0 || e.ID > 255) continue;
    const size_t at = size_t(e.ID);
    ids.TypeCode[at] = e.Typ;
    GetDeviceTypeName(ids.TypeName[at], e.Typ, true);
    ids.Description[at] = e.Popis;
  }
}

int32_t TesterOwnAddress(std::string& idText) {
  const int32_t v = ParseOwnAddress(idText);
  if (v > 0) return v;
  idText = "FF";
  return 255;
}

bool ChangeHardwareId(int32_t index) {
  if (!ValidIndex(index)) {
    Ui().MessageBox(MsgKind::Error, "Vyberte zařízení v seznamu", mbAbort);
    return false;
  }
  const std::array<uint8_t, 4> r = Devices()[size_t(index)].ListInfo;
  // The request identifies the device by these four bytes, and all zeros count as no number
  // assigned.
  if (std::all_of(r.begin(), r.end(), [](uint8_t b) { return b == 0; })) {
    Ui().MessageBox(MsgKind::Error,
                    "Zařízení nemá přiřazeno náhodné číslo\r\nZkuste tlačítko Získat seznam,\r\n"
                    "nebo zařízení může mít starý firmware (starší než 12.7.2016), který toto "
                    "funkci neobsahuje",
                    mbAbort);
    return false;
  }
  std::string text;
  if (!Ui().PromptText("Změna ID", "Zadejte nové ID", text)) return false;
  int32_t newId = 0;
  // 0 is kept out because it addresses all devices in the quick list, and 255 because it stands in
  // the third byte of the requests.
  if (!ParseDecimalId(text, newId) || newId < 1 || newId > 254) {
    Ui().MessageBox(MsgKind::Error, "ID musí být číslo v rozsahu 1 až 254", mbAbort);
    return false;
  }
  if (CountByID(newId) > 0) {
    Ui().MessageBox(MsgKind::Error, "Zařízení s tímto číslem již existuje v seznamu", mbOK);
    return false;
  }
  PurgeUsb();
  // A configurator that does not respond could otherwise pass for a free ID in the next check.
  if (PingConfigurator() != stOk) {
    Ui().MessageBox(MsgKind::Error, "USB konfigurátor neodpovídá, zkuste to znovu", mbAbort);
    return false;
  }
  // Silence is the wanted result here: any other status counts as an occupied ID. This finds
  // devices that are on the bus but not in the list.
  if (ReadDeviceType(newId) != stNoAnswer) {
    Ui().MessageBox(MsgKind::Error,
                    "Zařízení s číslem " + std::to_string(newId) + " existuje v systému", mbAbort);
    return false;
  }
  // The list may have changed while the waits let window events run.
  if (!ValidIndex(index)) return false;
  const int32_t oldId = Devices()[size_t(index)].ID;
  Clock().SleepMs(100);
  SendToolRequest(oldId, ccChangeId, {r[0], r[1], r[2], r[3], uint8_t(newId)}, kUsbFlagWrite);
  TBuf a{};
  // The confirmation may carry either ID: for a change from 12 to 30, both 12 and 30 in a[2] are
  // accepted.
  const bool confirmed = WaitBusFrame(ftConfigAnswer, 0, kChangeIdConfirmMs, a.data()) &&
                         a[5] == caDone && (a[2] == oldId || a[2] == newId);
  if (!confirmed || !ValidIndex(index)) {
    Ui().MessageBox(MsgKind::Error, "Žádné zařízení nepotvrdilo změnu ID", mbOK);
    return false;
  }
  // The reference is taken only after the last wait, since a changed list could leave an earlier
  // one dangling.
  TZarizeni& e = Devices()[size_t(index)];
  e.ID = newId;
  e.Zmena = 1;
  RefreshDeviceList();
  Ui().MessageBox(MsgKind::Information, "Nové ID úspěšně zavedeno do zařízení", mbOK);
  return true;
}

// When it returns false, `texts` is unchanged. When it returns true, all six cells have been
// written.
bool ReadBusStatistics(int32_t index, BusStatisticsRead mode, BusCounterTexts& texts) {
  int32_t id = 0;
  if (!OpenSessionFor(index, id)) return false;
  for (int32_t n = 1; n <= kBusCounterCount; ++n) {
    SendToolRequest(id, ccReadBusCounter, {uint8_t(n)}, kUsbFlagRead);
    TBuf a{};
    std::string& cell = texts[size_t(n - 1)];
    if (WaitBusAnswer(ccReadBusCounter, id, kBusCounterMs, true, a.data())) {
      // Low byte first: 0x34 in a[7] and 0x12 in a[8] give 0x1234, shown as 4660.
      cell = std::to_string(a[7] | a[8] << 8);
    } else if (n == 1 && mode == BusStatisticsRead::Show) {
      // The device leaves configuration mode before the box waits for the user.
      CloseConfigSession(id);
      Ui().MessageBox(MsgKind::Error, "Funkce není podporována", mbAbort);
      return false;
    } else {
      cell = "?";
    }
  }
  CloseConfigSession(id);
  return true;
}

bool ClearBusStatistics(int32_t index) {
  int32_t id = 0;
  if (!OpenSessionFor(index, id)) return false;
  for (int32_t n = 1; n <= kBusCounterCount; ++n) {
    SendToolRequest(id, ccClearBusCounter, {uint8_t(n), 0, 0}, kUsbFlagRead);
    TBuf a{};
    // The result is ignored on purpose of the contract: true from this function means the session
    // opened, not that the counters were confirmed as cleared.
    WaitBusAnswer(ccClearBusCounter, id, kBusCounterMs, true, a.data());
  }
  CloseConfigSession(id);
  return true;
}

}  // namespace vemo
