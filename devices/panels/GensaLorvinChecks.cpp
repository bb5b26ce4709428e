// Změnit's checks of the Gensa Lorvin form, in the order the form runs them.
#include <iterator>

#include "devices/common/DeviceFormCommands.h"
#include "devices/panels/GensaLorvin.h"
#include "devices/panels/PanelForms.h"
#include "devices/panels/PanelShared.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

using R = TGensaLorvin;

// Int, Hex, Number, Tenths and Card store their result through Row::field. The remaining kinds
// work on fixed members of the record and have nullptr there.
enum class K {
  Int,     // decimal integer within min..max
  Hex,     // hexadecimal digits within min..max
  Number,  // seconds within min/10..max/10 as typed, stored in tenths
  Tenths,  // seconds, stored in tenths within min..max
  // Checks between fields, after the row before them.
  ProximityOn,   // on not above the measuring time
  // Both proximity checks compare values that the Int rows before them have already stored.
  ProximityOff,  // off below on
  CancelCall,    // call-cancel time below the ringing time
  MonitorID,     // the monitor number is a bus ID as well
  I2CAddress,    // the first I2C board's address
  I2CCount,      // the boards from there
  Card,          // the card command: an item or hex 00-FF
};

// One step of the validation. `edit` names the control whose text is read and is also what the
// caller gets back in `failed`. `min` and `max` are in stored units, so for Number and Tenths they
// are tenths of a second: 1 to 250 means 0.1 to 25 s. A row of a storing kind must have a `field`,
// since it is dereferenced without a test.
struct Row {
  const char* edit;
  K kind;
  int32_t R::*field;
  int32_t min, max;
  const char* message;
};

// The order matters twice. The first row that fails ends the validation, so it decides which
// message the user sees. A check between fields has to follow the rows that fill its operands:
// placed earlier, it would compare the values the record held before. CancelCall, for example,
// needs both VyzvaneniEdit and ZruseniVolaniEdit read first.
const Row kRows[] = {
    {"ZakmitEdit", K::Int, &R::CasZakmitu, 1, 255, "Chybně zadaný čas zákmitů (1-255)"},
    {"HlasitostInfoEdit", K::Int, &R::HlasitostInfo, 0, 255,
     "Chybně zadaná hlasitost info (0-255)"},
    {"KameraEdit", K::Int, &R::Kamera, 0, 255, "Chybně zadané ID kamery (0-255)"},
    {"VemoDeviceEdit", K::Int, &R::VemoDevice, 0, 255, "Chybně zadané zařízení Vemo (0-255)"},
    {"CasPriblizeniEdit", K::Int, &R::CasPriblizeni, 1, 255,
     "Chybně zadaný čas měření přiblížení (1-255)"},
    {"PriblizeniOnEdit", K::Int, &R::PriblizeniOn, 1, 255,
     "Chybně zadaný čas zapnutí přiblížení (1-255)"},
    {"PriblizeniOffEdit", K::Int, &R::PriblizeniOff, 0, 255,
     "Chybně zadaný čas vypnutí přiblížení (0-255)"},
    {"PriblizeniOnEdit", K::ProximityOn, nullptr, 0, 0, kProximityOnText},
    {"PriblizeniOffEdit", K::ProximityOff, nullptr, 0, 0, kProximityOffText},
    {"DobaPodsvetleniEdit", K::Int, &R::DobaPodsvetleni, 1, 255,
     "Chybně zadaná doba podsvětlení (1-255)"},
    {"VyzvaneniEdit", K::Int, &R::DobaVyzvaneni, 1, 255, "Chybně zadaná doba vyzvánění (1-255)"},
    {"HovorEdit", K::Int, &R::DelkaHovoru, 1, 255, "Chybně zadaná maximální délka hovoru (1-255)"},
    {"VarovaniEdit", K::Int, &R::DobaVarovani, 1, 255, "Chybně zadaná doba varování (1-255)"},
    {"MinVirtualEdit", K::Int, &R::MinVirtualniCislo, 0, 9999,
     "Chybně zadané minimální virtuální číslo (0-9999)"},
    {"MaxVirtualEdit", K::Int, &R::MaxVirtualniCislo, 0, 9999,
     "Chybně zadané maximální virtuální číslo (0-9999)"},
    {"MaxPresmerEdit", K::Int, &R::MaxPresmer, 0, 255, "Chybně zadaný počet přesměrování (0-255)"},
    {"GroupEdit", K::Int, &R::Group, 0, 255, "Chybně zadaná skupina (0-255)"},
    {"SkupinaHavarieEdit", K::Int, &R::SkupinaHavarie, 0, 255,
     "Chybně zadaná skupina havárie (0-255)"},
    {"ZruseniVolaniEdit", K::Number, &R::ZruseniVolani, 1, 250,
     "Chybně zadaný čas zrušení volání (0.1-25)"},
    {"ZruseniVolaniEdit", K::CancelCall, nullptr, 0, 0,
     "Čas zrušení volání musí být menší než doba vyzvánění"},
    {"MonitorIDEdit", K::Int, &R::MonitorID, 0, 255, "Chybně zadané MonitorID (0-255)"},
    {"MonitorIDEdit", K::MonitorID, nullptr, 0, 0, ""},
    {"MinCallAsEdit", K::Int, &R::MinVolaniJako, 0, 255, "Chybně zadané Min. volání jako (0-255)"},
    {"MaxCallAsEdit", K::Int, &R::MaxVolaniJako, 0, 255, "Chybně zadané Max. volání jako (0-255)"},
    {"CallAsDeviceEdit", K::Int, &R::CisloVolaniJako, 0, 255,
     "Chybně zadané číslo pro volání jako (0-255)"},
    {"CasDoVolbyEdit", K::Number, &R::CasDoVolby, 1, 250, "Chybně zadaný čas do volby (0.1-25)"},
    {"AdresaTlacitekEdit", K::I2CAddress, nullptr, 0, 0, ""},
    {"PocetTlacitekEdit", K::I2CCount, nullptr, 0, 0, ""},
    {"MinNumberEdit", K::Int, &R::MinNumber, 0, 255, "Chybně zadané minimální číslo (0-255)"},
    {"MaxNumberEdit", K::Int, &R::MaxNumber, 0, 255, "Chybně zadané maximální číslo (0-255)"},
    {"ZamekEdit", K::Tenths, &R::Zamek, 1, 255, "Chybně zadaná doba otevření zámku (0.1-25.5)"},
    {"VyberZamkuEdit", K::Tenths, &R::VyberZamku, 0, 255,
     "Chybně zadaná doba výběru zámku (0-25.5)"},
    {"Brana1TLEdit", K::Int, &R::Brana1TL, 0, 255, "Chybně zadané tlačítko pro bránu 1 (0-255)"},
    {"Brana2TLEdit", K::Int, &R::Brana2TL, 0, 255, "Chybně zadané tlačítko pro bránu 2 (0-255)"},
    {"ZamekTLEdit", K::Int, &R::ZamekTL, 0, 255, "Chybně zadané tlačítko pro zámek (0-255)"},
    {"CasBranyEdit", K::Tenths, &R::CasBrany, 0, 255, "Chybně zadaný čas brány (0-25.5)"},
    {"CasHeslaEdit", K::Tenths, &R::CasHesla, 0, 255, "Chybně zadaný čas hesla (0-25.5)"},
    {"CasDisplejeEdit", K::Tenths, &R::CasDispleje, 0, 255, "Chybně zadaný čas displeje (0-25.5)"},
    {"VemoMinEdit", K::Int, &R::VemoMin, 0, 255, "Chybně zadané Minimální ID čtečky jako (0-255)"},
    {"VemoMaxEdit", K::Int, &R::VemoMax, 0, 255, "Chybně zadané Maximální ID čtečky jako (0-255)"},
    {"MaxJasEdit", K::Int, &R::MaxJas, 1, 255, "Chybně zadaný Maximální jas podsvětlení (1-255)"},
    {"PrioritaEdit", K::Int, &R::Priorita, 0, 255, "Chybně zadaná priorita (0-255)"},
    {"PrioritaZruseniEdit", K::Int, &R::PrioritaZruseni, 0, 255,
     "Chybně zadaná priorita zrušení (0-255)"},
    {"B1IDEdit", K::Int, &R::B1ID, 0, 255, "Chybně zadané ID brány 1 (0-255)"},
    {"B2IDEdit", K::Int, &R::B2ID, 0, 255, "Chybně zadané ID brány 2 (0-255)"},
    {"OtevreniKartouCB", K::Card, &R::OtevreniKartou, 0, 255, "Chybně zadaný příkaz karty (0-255)"},
    {"ZmenaOteviraniEdit", K::Hex, &R::ZmenaOtevirani, 0, 255,
     "Chybně zadaná změna otevírání (00-FF)"},
    {"AutoOpenEdit", K::Tenths, &R::AutoOpen, 0, 255, "Chybně zadané auto otevření (0-25.5)"},
    {"AutoDoorsEdit", K::Int, &R::AutoDoors, 0, 255, "Chybně zadané auto dveře (0-255)"},
};

// Returns false so that a check can be written as `condition || Refuse(message)`: the box appears
// only when the condition fails, and the result becomes the row's outcome.
bool Refuse(const std::string& message) {
  Ui().MessageBox(MsgKind::Error, message, mbOK);
  return false;
}

bool ReadHex(const std::string& text, int32_t min, int32_t max, const std::string& message,
             int32_t& value) {
  int32_t v = 0;
  // The "$" makes TryStrToInt read hexadecimal: "1F" gives 31, while "100" gives 256 and is
  // refused where max is 255. The empty text is caught first, as it would leave a bare "$".
  // `value` is written only after the range test.
  if (text.empty() || !TryStrToInt("$" + text, v) || v < min || v > max) return Refuse(message);
  value = v;
  return true;
}

}  // namespace

// Checks the ID, then goes through kRows until one fails. On failure `failed` names the control at
// fault, while `out` and `newId` keep their values; on success `failed` is empty and both are set
// together.
bool ValidateGensaLorvinFields(const std::function<std::string(const std::string&)>& text,
                               int cardItem, int32_t index, TGensaLorvin& out, int32_t& newId,
                               std::string& failed) {
  failed = "IDEdit";
  int32_t id = 0;
  if (!ReadFormId(text("IDEdit"), index, id)) return false;
  // Work goes on in a copy, so a refusal halfway leaves no half-changed record. Members that no
  // row covers carry their present values over into the result.
  TGensaLorvin r = out;
  for (const Row& row : kRows) {
    // Set before the check runs, so that an early return already names the right control.
    failed = row.edit;
    const std::string t = text(row.edit);
    bool ok = true;
    switch (row.kind) {
      case K::Int:
        ok = ReadFormInteger(t, row.min, row.max, row.message, r.*row.field);
        break;
      case K::Hex:
        ok = ReadHex(t, row.min, row.max, row.message, r.*row.field);
        break;
      case K::Number:
        ok = ReadFormTypedScaled(t, 10, row.min, row.max, row.message, r.*row.field);
        break;
      case K::Tenths:
        ok = ReadFormScaled(t, 10, row.min, row.max, row.message, r.*row.field);
        break;
      case K::ProximityOn:
        // Equal times pass: with a measuring time of 10, an on time of 10 is accepted and 11
        // refused.
        ok = r.PriblizeniOn <= r.CasPriblizeni || Refuse(row.message);
        break;
      case K::ProximityOff:
        ok = CheckProximityOrder(r.PriblizeniOn, r.PriblizeniOff);
        break;
      case K::CancelCall:
        // The cancel time is in tenths and the ringing time in seconds, hence the factor 10. With
        // 20 s of ringing, 19.9 s (199) passes and 20 s (200) is refused. From 26 s of ringing on,
        // the limit of 260 lies above the largest cancel time, 250.
        ok = r.ZruseniVolani < r.DobaVyzvaneni * 10 || Refuse(row.message);
        break;
      case K::MonitorID:
        // CheckIDConflict returns true when there is a conflict, so its answer is negated. The
        // bracketed caption goes in as a prefix and `index` as the entry being edited.
        ok = !CheckIDConflict(std::string("[") + kGensaLorvinMonitorIDCaption + "] ", index,
                              r.MonitorID);
        break;
      case K::I2CAddress:
        // No boards pass the count's check: only the address is checked here.
        ok = ReadI2CBoards(t, "0", r.AdresaI2CTlacitek, r.PocetI2CTlacitek);
        break;
      case K::I2CCount:
        // The address is read again together with the real count, so the "0" passed by the row
        // before does not decide the result. Two rows are used so that `failed` can name either
        // the address or the count control.
        ok = ReadI2CBoards(text("AdresaTlacitekEdit"), t, r.AdresaI2CTlacitek, r.PocetI2CTlacitek);
        break;
      case K::Card:
        // An item picked from the list gives its command's value by position, without a range
        // test. With any other cardItem, such as -1, the control's text is read as hex digits, so
        // "1F" stores 31.
        if (cardItem >= 0 && cardItem < int(std::size(kGensaLorvinCardCommands)))
          r.*row.field = kGensaLorvinCardCommands[size_t(cardItem)].value;
        else
          ok = ReadHex(t, row.min, row.max, row.message, r.*row.field);
        break;
    }
    if (!ok) return false;
  }
  // Reached only when the last row has passed; from here on nothing can refuse the change.
  failed.clear();
  newId = id;
  out = std::move(r);
  return true;
}

}  // namespace vemo
