/*
 * Sets the I2C address and first button number of button modules, one panel after another, through
 * the configurator. Pokracovat checks the typed values, opens a session and sends three module
 * frames, then moves the object's address, button and panel number on for the next module. The
 * unlock word it sends is one setting shared by the whole program, loaded from the ini file or put
 * back to its default.
 */
#include "devices/panels/NastavitI2CTlacitka.h"

#include "buslink/Hardware.h"
#include "devices/panels/PanelServis.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr size_t kWordLength = 6;

// A function-local static is built on first use, so the word has its default even if no ini file
// was loaded.
std::string& WordSetting() {
  static std::string word = ShippedI2CButtonsPassword();
  return word;
}

// Sends one module write and waits for the device's answer. The same buffer carries the request
// out and the answer in, so f[5] is read only after the wait has succeeded.
bool SendModuleFrame(int32_t id, std::vector<uint8_t> params) {
  PanelRequest r;
  r.command = ccModuleWrite;
  r.params = std::move(params);
  TBuf f{};
  if (!BuildPanelRequest(f, id, r)) return false;
  SendConfiguratorFrame(f.data());
  return WaitBusFrame(ftConfigAnswer, id, kI2CAnswerMs, f.data()) && f[5] == caDone;
}

}  // namespace

std::string ShippedI2CButtonsPassword() {
  return "Tlacid";
}

const std::string& I2CButtonsPassword() {
  return WordSetting();
}

std::string LoadI2CButtonsPassword(const std::string& iniPath) {
  const IniFile ini(iniPath);
  WordSetting() = ini.ReadString("Konfigurace", "HesloI2CTlacitek", ShippedI2CButtonsPassword());
  return WordSetting();
}

void ResetI2CButtonsPassword() {
  WordSetting() = ShippedI2CButtonsPassword();
}

std::string I2CTlacitka::AddressText() const {
  // Two hex digits of the low byte: 10 gives 0A, 254 gives FE.
  return IntToHex(Adresa & 0xFF, 2);
}

std::string I2CTlacitka::LabelText() const {
  return "Stiskněte tlačítka 1 a 2 na panelu " + std::to_string(CisloPanelu);
}

bool I2CTlacitka::Pokracovat(const std::string& addressText, const std::string& buttonText,
                             int step) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!IsUsbConnected()) {
    Log("Chyba komunikace (FT232)");
    return false;
  }
  // An odd address would make a module unreachable; nothing goes out.
  int32_t address = 0, button = 0;
  // The leading $ makes the text parse as hexadecimal: 1E is 30 and passes, 0F is 15 and is
  // refused as odd.
  if (addressText.empty() || !TryStrToInt("$" + addressText, address) || address < 2 ||
      address > 254 || address % 2 != 0) {
    Log("Chybně zadaná adresa I2C tlačítek (02h-FEh), pouze sudá čísla");
    return false;
  }
  if (!TryStrToInt(buttonText, button) || button < 0 || button > 255) {
    Log("Chybně zadané první tlačítko (0-255)");
    return false;
  }
  // Typed values are kept from here on, so a failed attempt leaves them in place for a repeat.
  Adresa = address;
  PrvniTlacitko = button;
  const LinkHold hold;
  if (PingConfigurator() != stOk) {
    Log("Konfigurátor neodpovídá");
    return false;
  }
  if (OpenConfigSession(IDZarizeni) != stOk) {
    Log("Zařízení s číslem " + std::to_string(IDZarizeni) + " neodpovídá");
    return false;
  }
  std::vector<uint8_t> unlock{0x00, 0x40};
  std::string word = I2CButtonsPassword().substr(0, kWordLength);
  // The word is cut or filled with zero bytes to exactly 6, so the frame is always 8 bytes long: a
  // word of 4 characters gets 2 zeros.
  word.resize(kWordLength, '\0');
  unlock.insert(unlock.end(), word.begin(), word.end());
  // The && chain keeps the order and stops at the first frame not confirmed, so the address isn't
  // sent unless the unlock was accepted.
  const bool ok =
      SendModuleFrame(IDZarizeni, unlock) &&
      SendModuleFrame(IDZarizeni, {0x00, 0x80, uint8_t(Adresa), uint8_t(PrvniTlacitko)}) &&
      SendModuleFrame(IDZarizeni, {0x00});
  if (!ok) {
    Log("Došlo k chybě, opakujte akci");
    return false;
  }
  Log("Nastavena adresa 0x" + AddressText() + ", TL1=" + std::to_string(PrvniTlacitko));
  // Reached only after full success. The step of 2 keeps the address even; after FEh the text
  // becomes 00, which the range check refuses.
  Adresa += 2;
  PrvniTlacitko += step;
  ++CisloPanelu;
  return true;
}

}  // namespace vemo
