// "Přiložená": the one bus exchange of the in-chip access list editor.
#include <array>
#include <cstdio>
#include <optional>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/access/PristupRD.h"

namespace vemo {
namespace {

constexpr uint8_t kPresentedCardSub = 14;
constexpr int32_t kPresentedCardMs = 50;
constexpr int32_t kReaderReadBytes = 1024;

void Fail(const char* text, unsigned button = mbOK) {
  Ui().MessageBox(MsgKind::Error, text, button);
}

// The card the panel's reader holds, as 10 hex digits; empty after a message.
std::string CardFromPanel(int32_t idBrany, int32_t idZarizeni,
                          const std::optional<std::string>& password) {
  PurgeUsb();
  if (PingConfigurator() != stOk || SetConfiguratorAddress(255) != stOk) {
    Fail("USB konfigurátor neodpovídá, zkuste to znovu", mbAbort);
    return {};
  }
  // A password picks the password variant of the session call. AddPresentedCard passes nullopt, so
  // the button's path takes the plain one.
  const int32_t opened =
      password ? OpenConfigSessionPassword(idBrany, *password) : OpenConfigSession(idBrany);
  if (opened != stOk) {
    Fail("Chyba konfigurace, zkuste to znovu", mbAbort);
    return {};
  }
  // The request and the card code share this buffer: the sub-command goes in at byte 10, and after
  // the exchange the code is read from bytes 7 to 11, which overlap it. The bytes must therefore
  // not be read unless the call succeeded.
  TBuf frame{};
  frame[4 + 3] = 8;
  frame[4 + 6] = kPresentedCardSub;
  if (!SendServiceRequestSub(frame.data(), idZarizeni, kPresentedCardSub, kPresentedCardMs)) {
    Fail("Nepodařilo se zjistit kartu");
    return {};
  }
  std::string code;
  char hex[3];
  // Five bytes make ten digits. The zero padding matters: 0x0A, 0x1B must give "0A1B", as a
  // dropped zero would change the code's length and its match against stored codes.
  for (int i = 7; i <= 11; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", frame[size_t(i)]);
    code += hex;
  }
  return code;
}

std::string CardFromReader() {
  std::array<uint8_t, kReaderReadBytes> buf{};
  const int32_t got = ReadUsb(buf.data(), kReaderReadBytes);
  PurgeUsb();
  const ReaderCode r = ParseReaderStream(buf.data(), got);
  // The code is returned even after an error message; the caller goes by whether it is empty.
  if (!r.error.empty()) Fail(r.error.c_str());
  return r.code;
}

}  // namespace

std::string ReadPresentedCode(int32_t idBrany, int32_t idZarizeni,
                              const std::optional<std::string>& password) {
  return Hw().HardwareKind == hkConfigurator ? CardFromPanel(idBrany, idZarizeni, password)
                                             : CardFromReader();
}

// Returns the row of the card, found or just appended, or -1 if the list is full, the hardware
// check fails or no code was read.
int AddPresentedCard(AccessGrid& grid, int32_t maxPocet, int32_t idBrany, int32_t idZarizeni,
                     const std::function<void(int row)>& selectExisting) {
  ClearUsbError();
  // The grid's row count includes its title row.
  if (grid.Count() + 1 > maxPocet) {
    Fail("Překročen maximální počet karet", mbAbort);
    return -1;
  }
  if (!CheckHardwareKind(hkConfigurator | hkRfidReader)) return -1;
  const std::string code = ReadPresentedCode(idBrany, idZarizeni, std::nullopt);
  if (code.empty()) return -1;
  const int existing = grid.AddCard(code, idBrany);
  if (existing >= 0) {
    if (selectExisting) selectExisting(existing);
    Ui().MessageBox(MsgKind::Warning, "Karta již existuje v seznamu", mbOK);
    return existing;
  }
  return grid.Count() - 1;
}

}  // namespace vemo
