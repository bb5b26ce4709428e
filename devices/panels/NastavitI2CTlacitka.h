// Addressing the I2C button modules behind a door panel, one module per
// "Pokračovat": the held module is unlocked with the modules' word, takes
// its address and first button, and the fields move on to the next one.
// The service windows of the panels open the dialog and read back how many
// modules were set and where the first one sits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vemo {

// The unlock word the modules expect: setting HesloI2CTlacitek of section
// [Konfigurace]; the shipped default is the simulated modules' word.
std::string ShippedI2CButtonsPassword();
const std::string& I2CButtonsPassword();
std::string LoadI2CButtonsPassword(const std::string& iniPath);
void ResetI2CButtonsPassword();

constexpr int32_t kI2CUnlockLength = 15, kI2CSetAddressLength = 11, kI2CFinishLength = 8;
constexpr int32_t kI2CAnswerMs = 200;

class I2CTlacitka {
 public:
  int32_t Adresa = 0;
  int32_t PrvniTlacitko = 0;
  int32_t IDZarizeni = 0;
  int32_t CisloPanelu = 1;

  // One line of the log.
  std::function<void(const std::string&)> log;

  // One module from the texts of the address (hex) and first-button fields
  // and the step; true when it was set, the fields advanced.
  bool Pokracovat(const std::string& addressText, const std::string& buttonText, int step);

  std::string AddressText() const;  // two upper-case hex digits
  std::string LabelText() const;    // "Stiskněte tlačítka 1 a 2 na panelu " + n
  // What the caller reads back: modules set and the first one's address.
  int32_t ModulesSet() const { return CisloPanelu - 1; }
  int32_t FirstAddress() const { return Adresa - 2 * (CisloPanelu - 1); }

 private:
  void Log(const std::string& s) {
    if (log) log(s);
  }
};

}  // namespace vemo
