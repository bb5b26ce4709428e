/*
 * Turns a panel record into the text of its settings file, proposes a file name and saves the
 * text. The record is only read: its fields go one after another into a CfgWriter, which gathers
 * the lines until the text is taken at the end. Scalars come first, then flag bits, actions,
 * buttons and access entries, with the optional clock last. Building the text and writing it are
 * separate steps, so the caller passes the result of the first to the second.
 */
#include "devices/panels/GensardCfg.h"

#include "devices/common/CfgLines.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"
#include "platform/Volumes.h"

namespace vemo {

namespace {

// Picks the access types whose code is written as hex digits; the codes of types 1, 3 and 4 go out
// as stored.
bool PasswordType(int typ) {
  return typ == 2 || typ == 5;
}

}  // namespace

std::string GensardCfgText(const TGensaLorvin& r, int32_t id,
                           const std::optional<PanelDateTime>& clock) {
  CfgWriter w;
  w.Line("DevID", id);
  w.Line("CasZakmitu", r.CasZakmitu);
  w.Line("DobaVyzvaneni", r.DobaVyzvaneni);
  w.Line("MaxDelkaHovoru", r.DelkaHovoru);
  w.Line("MaxPocetPresmer", r.MaxPresmer);
  w.Line("CasDoVolby", r.CasDoVolby);
  w.Line("DobaVarovani", r.DobaVarovani);
  w.Line("DobaZamku", r.Zamek);
  w.Line("Skupina", r.Group);
  w.Line("SkupinaHavarie", r.SkupinaHavarie);
  w.Line("HlasitostInfo", r.HlasitostInfo);
  w.Line("PocetI2CTlacitek", r.PocetI2CTlacitek);
  w.Line("AdresaI2CTlacitek", r.AdresaI2CTlacitek);
  w.Line("CasPriblizeni", r.CasPriblizeni);
  w.Line("PriblizeniOn", r.PriblizeniOn);
  w.Line("PriblizeniOff", r.PriblizeniOff);
  w.Line("CasPodsvetleni", r.DobaPodsvetleni);
  w.Line("Kamera", r.Kamera);
  w.Line("VyberZamku", r.VyberZamku);
  w.Line("Brana1TL", r.Brana1TL);
  w.Line("Brana2TL", r.Brana2TL);
  w.Line("ZamekTL", r.ZamekTL);
  w.Line("CasBrany", r.CasBrany);
  w.Line("UkladaniPristupu", r.UkladaniKaret);
  w.Line("TextHavarie", r.TextHavarie);
  w.Line("HesloCfg", r.HesloCfg);
  static const char* const kVolby1[] = {"VypinatKameru",   "VypinatPrisvetleni",   "SystemVemo",
                                        "PouzitPristupSD", "PovolitKonfiguraciSD", "PowerSave",
                                        "AutoHang"};
  // A name's index in the table is its bit number, so PouzitPristupSD at index 3 reads bit 3.
  // Reordering the names would swap settings without any error. Bit 7 is not written.
  for (int bit = 0; bit < 7; ++bit) w.Bit(kVolby1[bit], r.Volby1, bit);
  static const char* const kVolby2[] = {
      "RealneVyzvaneni", "InverzniZamek",     "PresmerujCallAs",   "PrepocitatKlavesnici",
      "ZpozdeneZapnuti", "OznamovatJenZamek", "ZmenaOteviraniCipy"};
  for (int bit = 0; bit < 7; ++bit) w.Bit(kVolby2[bit], r.Volby2, bit);
  w.Line("CasHesla", r.CasHesla);
  w.Line("CasovacDispleje", r.CasDispleje);
  w.Line("MinNumber", r.MinNumber);
  w.Line("MaxNumber", r.MaxNumber);
  w.Line("MonitorID", r.MonitorID);
  w.Line("VirtualMin", r.MinVirtualniCislo);
  w.Line("VirtualMax", r.MaxVirtualniCislo);
  w.Line("VemoDevice", r.VemoDevice);
  w.Line("MinCallAs", r.MinVolaniJako);
  w.Line("MaxCallAs", r.MaxVolaniJako);
  w.Line("CallAsDevice", r.CisloVolaniJako);
  w.Line("VemoMin", r.VemoMin);
  w.Line("VemoMax", r.VemoMax);
  w.Line("MaxJas", r.MaxJas);
  w.Line("Priorita", r.Priorita);
  w.Line("PrioritaZruseni", r.PrioritaZruseni);
  w.Line("B1ID", r.B1ID);
  w.Line("B2ID", r.B2ID);
  w.Line("OtevreniKartou", r.OtevreniKartou);
  w.Line("ZmenaOtevirani", r.ZmenaOtevirani);
  w.Line("Popis", r.Popis);
  // The same text as under the TextHavarie key above, so the file carries it under both keys.
  w.Line("Havarie", r.TextHavarie);
  w.Line("AutoOpen", r.AutoOpen);
  w.Line("AutoDoors", r.AutoDoors);
  for (size_t n = 0; n < r.Akce.size(); ++n) {
    std::string hex;
    // Each action list becomes one unbroken string with two hex digits per value, so position
    // alone separates the values: 5 and 18 give 0512. The mask keeps the low byte, since a larger
    // number would take more digits and shift all that follow.
    for (int32_t v : r.Akce[n]) hex += IntToHex(v & 0xFF, 2);
    w.Line("SpecialActions" + std::to_string(n), hex);
  }
  // Starts at 1 so that the number in the key equals the index; element 0 is not written.
  for (size_t i = 1; i < r.Tlacitka.size(); ++i)
    w.Line("Tlacitko" + std::to_string(i), r.Tlacitka[i]);
  for (size_t i = 0; i < r.Pristupy.size(); ++i) {
    const TPristupRD& p = r.Pristupy[i];
    const std::string key = "Pristup" + std::to_string(i);
    w.Line(key + ".Typ", p.Typ);
    // An entry of any other type gets no Kod line but still gets its remaining lines, so the
    // numbering of the entries has no gaps.
    if (p.Typ >= 1 && p.Typ <= 5) {
      std::string code = p.Kod;
      if (PasswordType(p.Typ)) {
        code.clear();
        // The unsigned type matters: a byte above 7F read as a signed char could become negative
        // and no longer fit two digits. The password 12 is written as 3132.
        for (unsigned char c : p.Kod) code += IntToHex(c, 2);
      }
      w.Line(key + ".Kod", code);
    }
    w.Line(key + ".Info", p.Info);
    w.Line(key + ".IDBrany", p.Brana);
    // Param packs two numbers, the gate's in the low byte and the card's above it: 0x0305 gives
    // ParamBrany 5 and ParamKarty 3.
    w.Line(key + ".ParamBrany", p.Param & 0xFF);
    w.Line(key + ".ParamKarty", p.Param >> 8);
  }
  w.Line("Play", "CFGDONE.WAV");
  w.Clock(clock);
  return w.Text();
}

std::string GensardCfgProposedName(const std::vector<std::string>& removableRoots) {
  return InLastRemovableRoot(kGensardCfgName, removableRoots);
}

bool SaveGensardCfg(const std::string& path, const std::string& text) {
  // The last argument asks for the owner-only file; the button map, which holds no codes, passes
  // false.
  return SaveFileSafely(path, text, true);
}

}  // namespace vemo
