/*
 * Moves the power supply's parameters between four shapes: the integer record, the device's byte
 * image, the form's texts and two kinds of ini storage. Form input becomes a record only through
 * ValidateZdrojFields, which parses the texts, compares related values and asks about risky ones;
 * ZdrojToFields goes the other way. The settings functions store the form's texts, so what they
 * load has not been range-checked until validation runs. The project functions store the record's
 * integers directly, bypassing the texts. A new parameter therefore has to be added to each of
 * these paths, and to both directions of the image.
 */
#include "devices/other/Zdroj.h"

#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// Used by the settings file only; the project functions get their section name from the caller.
constexpr const char* kZdrojSection = "Zdroj";

// Appended to the questions about switch-on current and permitted overload; the leading line break
// puts it below the sentence it follows.
constexpr const char* kOverloadRiskText =
    "\r\nToto nastavení musíte mít prokonzultované s technikem Halvorstek\r\n"
    "Jste si opravdu jistí?";

}  // namespace

// These values pass the checks of ValidateZdrojFields without raising a question. Some sit right
// at a limit: CasZkratu 900 is exactly 9 x CasZapinani 100, so raising CasZapinani alone would
// make the set fail.
TZdroj ZdrojDefaults() {
  TZdroj r;
  r.Info = 0;
  r.MaxProud = 15;
  r.ZapinaciProud = 6;
  r.CasZkratu = 900;
  r.CasZapinani = 100;
  r.PovolenePretizeni = 5;
  r.MinAku = 90;
  r.PocatekNabijeni = 115;
  r.KonecNabijeni = 135;
  r.Obnoveni = 110;
  r.NabijeciProud = 30;
  r.GlobalInfo = 0;
  r.CasovacVypnuti = 90;
  r.HlaseniAku = 110;
  r.ReakceNaZkrat = 4;
  return r;
}

// The byte order is the device's, not the record's: Obnoveni, KonecNabijeni and PocatekNabijeni
// stand in reverse. Positions must stay in step with DecodeZdroj. CasZkratu alone takes two bytes,
// high byte first: 900 goes out as 3 and 132.
ZdrojImage EncodeZdroj(const TZdroj& r, int32_t id) {
  // Masks rather than clamps, so 300 would become 44. The numeric ranges enforced in
  // ValidateZdrojFields keep the single-byte parameters within 0-255.
  auto lo = [](int32_t v) { return uint8_t(v & 0xFF); };
  return {lo(id),
          lo(r.CasZkratu >> 8),
          lo(r.CasZkratu),
          lo(r.PovolenePretizeni),
          lo(r.MaxProud),
          lo(r.CasZapinani),
          lo(r.ZapinaciProud),
          lo(r.MinAku),
          lo(r.Obnoveni),
          lo(r.KonecNabijeni),
          lo(r.PocatekNabijeni),
          lo(r.NabijeciProud),
          lo(r.Info),
          lo(r.GlobalInfo),
          lo(r.CasovacVypnuti),
          lo(r.HlaseniAku),
          lo(r.ReakceNaZkrat)};
}

TZdroj DecodeZdroj(const uint8_t* b) {
  TZdroj r;
  // Reverses the split made in EncodeZdroj: 3 * 256 + 132 gives 900.
  r.CasZkratu = b[1] * 256 + b[2];
  r.PovolenePretizeni = b[3];
  r.MaxProud = b[4];
  r.CasZapinani = b[5];
  r.ZapinaciProud = b[6];
  r.MinAku = b[7];
  r.Obnoveni = b[8];
  r.KonecNabijeni = b[9];
  r.PocatekNabijeni = b[10];
  r.NabijeciProud = b[11];
  r.Info = b[12];
  r.GlobalInfo = b[13];
  r.CasovacVypnuti = b[14];
  r.HlaseniAku = b[15];
  r.ReakceNaZkrat = b[16];
  return r;
}

// The divisors must match those in ValidateZdrojFields, or a value would change just by being
// shown and accepted. MaxProud 15 means 1.5 A, while NabijeciProud 30 means 0.3 A because it
// counts hundredths.
ZdrojFields ZdrojToFields(const TZdroj& r, int32_t id) {
  ZdrojFields f;
  f.ID = std::to_string(id);
  f.Info = std::to_string(r.Info);
  f.MaxProud = ScaledText(r.MaxProud, 10);
  f.ZapinaciProud = ScaledText(r.ZapinaciProud, 10);
  f.CasZkratu = std::to_string(r.CasZkratu);
  f.CasZapinani = std::to_string(r.CasZapinani);
  f.PovolenePretizeni = std::to_string(r.PovolenePretizeni);
  f.MinAku = ScaledText(r.MinAku, 10);
  f.PocatekNabijeni = ScaledText(r.PocatekNabijeni, 10);
  f.KonecNabijeni = ScaledText(r.KonecNabijeni, 10);
  f.Obnoveni = ScaledText(r.Obnoveni, 10);
  f.NabijeciProud = ScaledText(r.NabijeciProud, 100);
  f.GlobalInfo = r.GlobalInfo == 1;
  f.CasovacVypnuti = std::to_string(r.CasovacVypnuti);
  f.HlaseniAku = ScaledText(r.HlaseniAku, 10);
  // The record counts reactions from 1 and the combo from 0, so 4 selects item 3 and 0 gives -1,
  // no selection.
  f.ReakceNaZkrat = r.ReakceNaZkrat - 1;
  return f;
}

// Stops at the first failing field, so the user gets one message at a time. Values are collected
// in a local record, and comparisons between two fields come only after both have been read.
bool ValidateZdrojFields(const ZdrojFields& f, int32_t index, TZdroj& out, int32_t& newId,
                         ZdrojField* failed) {
  // Records the field and returns false, so a check can report and leave in one statement;
  // `failed` may be null.
  auto stop = [&](ZdrojField field) {
    if (failed) *failed = field;
    return false;
  };
  // Clears a field name left from an earlier attempt, so that success reads as None.
  if (failed) *failed = ZdrojField::None;
  using F = ZdrojField;
  TZdroj r;
  int32_t id = 0;
  if (!ReadFormId(f.ID, index, id)) return stop(F::ID);
  if (!ReadFormInteger(f.Info, 0, 255, "Chybně zadané ID zařízení pro informaci o stavu (0-255)",
                       r.Info))
    return stop(F::Info);
  // The limits are in the record's units, after scaling: 1 to 40 means 0.1 to 4.0 A.
  if (!ReadFormScaled(f.MaxProud, 10, 1, 40, "Chybně zadaný maximální proud (0.1-4.0)", r.MaxProud))
    return stop(F::MaxProud);
  if (!ReadFormScaled(f.ZapinaciProud, 10, 1, 20, "Chybně zadaný zapínací proud (0.1-0.9)",
                      r.ZapinaciProud))
    return stop(F::ZapinaciProud);
  // The range above lets through up to 2.0 A, but from 1.0 A on the user has to confirm; a No
  // counts as a failed field.
  if (r.ZapinaciProud >= 10 &&
      !AskYesNo(MsgKind::Warning,
                std::string("Zapínací proud nad 0.9 A může poškodit zdroj nebo připojené "
                            "zařízení.") +
                    kOverloadRiskText))
    return stop(F::ZapinaciProud);
  if (!ReadFormInteger(f.CasZkratu, 100, 60000, "Chybně zadaný čas zkratu (100-60000)",
                       r.CasZkratu))
    return stop(F::CasZkratu);
  // The division drops the fraction, so 5900 ms is announced as 5 seconds.
  if (r.CasZkratu > 5000 &&
      !AskYesNo(MsgKind::Error, "Opradu chcete zdroj při zkratu vypnout na " +
                                    std::to_string(r.CasZkratu / 1000) + " sekund?"))
    return stop(F::CasZkratu);
  if (!ReadFormInteger(f.CasZapinani, 10, 250, "Chybně zadaný čas zapínání (10-250)",
                       r.CasZapinani))
    return stop(F::CasZapinani);
  // Placed after CasZapinani is read because it needs both times. With CasZapinani 250 the
  // shortest accepted CasZkratu is 2250; the failure is reported on CasZkratu, not on the field
  // just read.
  if (r.CasZkratu < 9 * r.CasZapinani) {
    Ui().MessageBox(MsgKind::Error, "Čas zkratu musí být alespoň 9 x větší než čas zapínání", mbOK);
    return stop(F::CasZkratu);
  }
  if (!ReadFormInteger(f.PovolenePretizeni, 1, 200, "Chybně zadaný čas povoleného přetížení (1-20)",
                       r.PovolenePretizeni))
    return stop(F::PovolenePretizeni);
  // Values from 21 to 200 ms are accepted only after a Yes.
  if (r.PovolenePretizeni > 20 &&
      !AskYesNo(MsgKind::Warning,
                std::string("Povolené přetížení nad 20 ms může poškodit zdroj nebo připojené "
                            "zařízení.") +
                    kOverloadRiskText))
    return stop(F::PovolenePretizeni);
  if (!ReadFormScaled(f.MinAku, 10, 20, 130,
                      "Chybně zadané minimální napětí akumulátoru (2.0-13.0)", r.MinAku))
    return stop(F::MinAku);
  // Asks for 4.9 V and below; exactly 5.0 V passes silently.
  if (r.MinAku < 50 &&
      !AskYesNo(MsgKind::Error,
                "Vybití akumulátoru pod 5V značně zkracuje jeho životnost, opravdu to chcete "
                "povolit?"))
    return stop(F::MinAku);
  if (!ReadFormScaled(f.PocatekNabijeni, 10, 60, 130, "Chybně zadaný počátek nabíjení (6.0-13.0)",
                      r.PocatekNabijeni))
    return stop(F::PocatekNabijeni);
  if (!ReadFormScaled(f.KonecNabijeni, 10, 110, 150, "Chybně zadaný konec nabíjení (11.0-15.0)",
                      r.KonecNabijeni))
    return stop(F::KonecNabijeni);
  // Equal voltages are refused too. The two ranges overlap only between 11.0 and 13.0 V, so a
  // start below 11.0 V cannot fail here.
  if (r.PocatekNabijeni >= r.KonecNabijeni) {
    Ui().MessageBox(MsgKind::Error, "Počátek nabíjení je větší než jeho konec", mbOK);
    return stop(F::PocatekNabijeni);
  }
  // Exactly 14.5 V passes without the question; 14.6 to 15.0 V needs a Yes.
  if (r.KonecNabijeni > 145 &&
      !AskYesNo(MsgKind::Error, "Nabíjet by se nemělo nad 14.5 V. Chcete to povolit?"))
    return stop(F::KonecNabijeni);
  if (!ReadFormScaled(f.Obnoveni, 10, 60, 130, "Chybně zadané obnovení napánení (6.0-13.0)",
                      r.Obnoveni))
    return stop(F::Obnoveni);
  // Restoring must lie more than 1 V above the cut-off, or the supply would keep switching on and
  // off. With MinAku 90 the value 100 is refused and 101 accepted. As Obnoveni ends at 130, this
  // also limits MinAku to 119.
  if (r.Obnoveni <= r.MinAku + 10) {
    Ui().MessageBox(MsgKind::Error,
                    "Obnovení napájení+1V je menší než jeho ukončení. Zdroj bude zapínat a vypínat",
                    mbOK);
    return stop(F::Obnoveni);
  }
  if (!ReadFormScaled(f.NabijeciProud, 100, 10, 200,
                      "Chybně zadaný nabíjecí proud akumulátoru (0.1-2.0)", r.NabijeciProud))
    return stop(F::NabijeciProud);
  // In hundredths of an ampere, so the question starts at 1.51 A.
  if (r.NabijeciProud > 150 &&
      !AskYesNo(MsgKind::Error,
                "Pro používaný akumulátor 8Ah by proud neměl překročit 1.5A. Chcete to povolit "
                "(máte jiný aku)?"))
    return stop(F::NabijeciProud);
  if (!ReadFormInteger(f.CasovacVypnuti, 0, 255, "Chybně zadaný časovač vypnutí (0-255)",
                       r.CasovacVypnuti))
    return stop(F::CasovacVypnuti);
  if (!ReadFormScaled(f.HlaseniAku, 10, 0, 255, "Chybně zadané hlášení akumulátoru (0.0-25.5)",
                      r.HlaseniAku))
    return stop(F::HlaseniAku);
  // A reporting level below the cut-off is allowed after a Yes, because the supply switches off
  // before the level is reached.
  if (r.HlaseniAku < r.MinAku &&
      !AskYesNo(MsgKind::Error, "Hlášení akumulátoru je zablokováno. Chcete to povolit ?"))
    return stop(F::HlaseniAku);
  // Independent of the question above: with MinAku 119, KonecNabijeni 110 and HlaseniAku 115 both
  // are asked.
  if (r.HlaseniAku > r.KonecNabijeni &&
      !AskYesNo(MsgKind::Error, "Hlášení akumulátoru nad koncem nabíjení. Chcete to povolit ?"))
    return stop(F::HlaseniAku);
  r.GlobalInfo = f.GlobalInfo ? 1 : 0;
  // Undoes the shift of ZdrojToFields: item 3 is stored as 4, and no selection as 0.
  r.ReakceNaZkrat = f.ReakceNaZkrat < 0 ? 0 : f.ReakceNaZkrat + 1;
  // The outputs are written only here, so a failed check or a No leaves the caller's record and ID
  // unchanged.
  out = r;
  newId = id;
  return true;
}

// Writes the fields as they stand, without validating. The notation differs from the project file:
// a current of 1.5 A is "1.5" here but 15 there, and ReakceNaZkrat is the combo index, one less
// than the project's value.
void SaveZdrojSettings(IniFile& ini, const ZdrojFields& f) {
  ini.WriteString(kZdrojSection, "Info", f.Info);
  ini.WriteString(kZdrojSection, "MaxProud", f.MaxProud);
  ini.WriteString(kZdrojSection, "ZapinaciProud", f.ZapinaciProud);
  ini.WriteString(kZdrojSection, "CasZkratu", f.CasZkratu);
  ini.WriteString(kZdrojSection, "CasZapinani", f.CasZapinani);
  ini.WriteString(kZdrojSection, "PovolenePretizeni", f.PovolenePretizeni);
  ini.WriteString(kZdrojSection, "MinAku", f.MinAku);
  ini.WriteString(kZdrojSection, "PocatekNabijeni", f.PocatekNabijeni);
  ini.WriteString(kZdrojSection, "KonecNabijeni", f.KonecNabijeni);
  ini.WriteString(kZdrojSection, "Obnoveni", f.Obnoveni);
  ini.WriteString(kZdrojSection, "NabijeciProud", f.NabijeciProud);
  ini.WriteBool(kZdrojSection, "GlobalInfo", f.GlobalInfo);
  ini.WriteString(kZdrojSection, "CasovacVypnuti", f.CasovacVypnuti);
  ini.WriteString(kZdrojSection, "HlaseniAku", f.HlaseniAku);
  ini.WriteInteger(kZdrojSection, "ReakceNaZkrat", f.ReakceNaZkrat);
}

void LoadZdrojSettings(const IniFile& ini, ZdrojFields& f) {
  f.Info = ini.ReadString(kZdrojSection, "Info", "0");
  f.MaxProud = ini.ReadString(kZdrojSection, "MaxProud", "1.5");
  f.ZapinaciProud = ini.ReadString(kZdrojSection, "ZapinaciProud", "0.6");
  f.CasZkratu = ini.ReadString(kZdrojSection, "CasZkratu", "900");
  f.CasZapinani = ini.ReadString(kZdrojSection, "CasZapinani", "100");
  f.PovolenePretizeni = ini.ReadString(kZdrojSection, "PovolenePretizeni", "5");
  f.MinAku = ini.ReadString(kZdrojSection, "MinAku", "6.0");
  f.PocatekNabijeni = ini.ReadString(kZdrojSection, "PocatekNabijeni", "11.5");
  f.KonecNabijeni = ini.ReadString(kZdrojSection, "KonecNabijeni", "13.5");
  f.Obnoveni = ini.ReadString(kZdrojSection, "Obnoveni", "10.0");
  f.NabijeciProud = ini.ReadString(kZdrojSection, "NabijeciProud", "0.3");
  // From here on a missing key keeps what `f` already holds, unlike the fixed texts above.
  f.GlobalInfo = ini.ReadBool(kZdrojSection, "GlobalInfo", f.GlobalInfo);
  f.CasovacVypnuti = ini.ReadString(kZdrojSection, "CasovacVypnuti", f.CasovacVypnuti);
  f.HlaseniAku = ini.ReadString(kZdrojSection, "HlaseniAku", f.HlaseniAku);
  f.ReakceNaZkrat = ini.ReadInteger(kZdrojSection, "ReakceNaZkrat", f.ReakceNaZkrat);
}

void SaveZdrojProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TZdroj* r = entry.Record<TZdroj>();
  // An entry that yields no TZdroj record is skipped, leaving the section without these keys.
  if (!r) return;
  ini.WriteInteger(s, "Info", r->Info);
  ini.WriteInteger(s, "MaxProud", r->MaxProud);
  ini.WriteInteger(s, "ZapinaciProud", r->ZapinaciProud);
  ini.WriteInteger(s, "CasZkratu", r->CasZkratu);
  ini.WriteInteger(s, "CasZapinani", r->CasZapinani);
  ini.WriteInteger(s, "PovolenePretizeni", r->PovolenePretizeni);
  ini.WriteInteger(s, "MinAku", r->MinAku);
  ini.WriteInteger(s, "PocatekNabijeni", r->PocatekNabijeni);
  ini.WriteInteger(s, "KonecNabijeni", r->KonecNabijeni);
  ini.WriteInteger(s, "Obnoveni", r->Obnoveni);
  ini.WriteInteger(s, "NabijeciProud", r->NabijeciProud);
  ini.WriteInteger(s, "CasovacVypnuti", r->CasovacVypnuti);
  ini.WriteInteger(s, "HlaseniAku", r->HlaseniAku);
  ini.WriteInteger(s, "ReakceNaZkrat", r->ReakceNaZkrat);
}

// Missing keys get the values given here, which are not all those of ZdrojDefaults: MinAku becomes
// 60 instead of 90 and Obnoveni 100 instead of 110. Nothing is range-checked on the way in.
void LoadZdrojProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TZdroj* r = entry.Record<TZdroj>();
  if (!r) return;
  r->Info = ini.ReadInteger(s, "Info", 0);
  r->MaxProud = ini.ReadInteger(s, "MaxProud", 15);
  r->ZapinaciProud = ini.ReadInteger(s, "ZapinaciProud", 6);
  r->CasZkratu = ini.ReadInteger(s, "CasZkratu", 900);
  r->CasZapinani = ini.ReadInteger(s, "CasZapinani", 100);
  r->PovolenePretizeni = ini.ReadInteger(s, "PovolenePretizeni", 5);
  r->MinAku = ini.ReadInteger(s, "MinAku", 60);
  r->PocatekNabijeni = ini.ReadInteger(s, "PocatekNabijeni", 115);
  r->KonecNabijeni = ini.ReadInteger(s, "KonecNabijeni", 135);
  r->Obnoveni = ini.ReadInteger(s, "Obnoveni", 100);
  r->NabijeciProud = ini.ReadInteger(s, "NabijeciProud", 30);
  // Set explicitly because the record may hold an earlier value and the project has no key for it.
  r->GlobalInfo = 0;
  r->CasovacVypnuti = ini.ReadInteger(s, "CasovacVypnuti", 90);
  r->HlaseniAku = ini.ReadInteger(s, "HlaseniAku", 110);
  r->ReakceNaZkrat = ini.ReadInteger(s, "ReakceNaZkrat", 4);
}

}  // namespace vemo
