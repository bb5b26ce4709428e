/*
 * Translates the panel's parameter record to and from its memory image and fills in the values of
 * a new entry. One table of numeric fields drives the defaults, the decoder and the encoder, so a
 * row added there reaches all three. Strings, the light threshold, gates, actions, keys and access
 * entries are coded by hand at fixed offsets, and a layout change there has to be made in both
 * DecodeMemory and EncodeMemory. Access codes pass through KXCodeToText and KXTextToCode, whose
 * format depends on the entry's type and role.
 */
#include "devices/kxpanel/GensaLorvinKX.h"

#include <algorithm>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"

namespace vemo {

// The name string and the member pointer come from the same token, so the two cannot drift apart.
#define KX_FIELD(f, at, n, d)        \
  KXImageField {                     \
#f, &TGensaLorvinKX::f, at, n, d \
  }

// Offsets jump from 52 to 57 because bytes 53-56 hold MinSvetloPrisvitu, a float that the integer
// loops cannot handle. The size has to fit the default: 300 needs two bytes, 0x5B9C0 more than
// two.
const std::array<KXImageField, 52> kKXImageFields = {
    KX_FIELD(Jazyk, 1, 1, 0),
    KX_FIELD(CasZamku, 2, 2, 50),
    KX_FIELD(CasBrany, 4, 2, 20),
    KX_FIELD(CasDispleje, 6, 1, 50),
    KX_FIELD(VyberZamku, 7, 1, 0),
    KX_FIELD(MaxDelkaHovoru, 8, 1, 120),
    KX_FIELD(CasVarovani, 9, 1, 3),
    KX_FIELD(MonitorID, 10, 1, 34),
    KX_FIELD(Kamera, 11, 1, 33),
    KX_FIELD(PrioritaUkonceniHovoru, 12, 1, 10),
    KX_FIELD(MinimalniCislo, 13, 1, 0),
    KX_FIELD(MaximalniCislo, 14, 1, 255),
    KX_FIELD(MaxPodsvetleni, 15, 1, 255),
    KX_FIELD(CasPodsvetleni, 16, 1, 10),
    KX_FIELD(InfoDevice, 17, 1, 0),
    KX_FIELD(MinCallAs, 18, 1, 0),
    KX_FIELD(MaxCallAs, 19, 1, 0),
    KX_FIELD(CallAsDevice, 20, 1, 96),
    KX_FIELD(Skupina, 21, 1, 0),
    KX_FIELD(Priorita, 22, 1, 10),
    KX_FIELD(CasVolani, 23, 1, 120),
    KX_FIELD(CasZruseniVolani, 24, 1, 50),
    KX_FIELD(ZmenaOtevirani, 25, 1, 0),
    KX_FIELD(ZmenaOdchozihoTlacitka, 26, 1, 0),
    KX_FIELD(DvereHavarie, 27, 1, 0),
    KX_FIELD(CasHesla, 28, 1, 50),
    KX_FIELD(CasDoVolby, 29, 1, 30),
    KX_FIELD(VirtualCallMin, 30, 2, 300),
    KX_FIELD(VirtualCallMax, 32, 2, 800),
    KX_FIELD(VemoMin, 34, 1, 0),
    KX_FIELD(VemoMax, 35, 1, 0),
    KX_FIELD(BranaID, 36, 1, 35),
    KX_FIELD(MaxPocetPresmerovani, 37, 1, 5),
    KX_FIELD(VysilaciVykonIR, 38, 1, 1),
    KX_FIELD(RizeniHlasitosti, 39, 1, 2),
    KX_FIELD(CasRizeniHlasitosti, 40, 1, 16),
    KX_FIELD(TlacitkoZamku, 41, 1, 1),
    KX_FIELD(TlacitkoBrany, 42, 1, 2),
    KX_FIELD(TlacitkoVnejsi, 43, 1, 3),
    KX_FIELD(PrikazVnejsi, 44, 1, 1),
    KX_FIELD(CteckaGensa, 45, 1, 0),
    KX_FIELD(CasAutoOpen, 46, 1, 0),
    KX_FIELD(PrikazNeplatneKarty, 47, 1, 1),
    KX_FIELD(SkupinaHavarie, 48, 1, 0),
    KX_FIELD(VyvazeniLinky, 49, 1, 0),
    KX_FIELD(HlasitostLinky, 50, 1, 230),
    KX_FIELD(CitlivostLinky, 51, 1, 235),
    KX_FIELD(HlasitostMelodie, 52, 1, 60),
    KX_FIELD(OpenAkce, 57, 1, 0),
    KX_FIELD(HlasitostMelodieLinky, 58, 1, 180),
    KX_FIELD(BitConfig1, 89, 4, 0x5B9C0),
    KX_FIELD(BitConfig2, 93, 4, 0),
};

#undef KX_FIELD

namespace {

// All non-zero bytes of the field, in order: a zero byte does not end it.
std::string TextField(const KXImage& image, int32_t at, int32_t count) {
  return NonZeroBytesToString(&image[size_t(at)], count);
}

// Both lengths stay below kKXCodeBytes, which keeps the unchecked writes in KXTextToCode inside
// its array.
int32_t TypedCodeLength(int32_t typPristupu) {
  return typPristupu == kKXNameplateRole ? 5 : 6;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void SetDefaults(TGensaLorvinKX& r, const std::string& password) {
  // Clears what the table does not cover, such as the action table and the access list. `password`
  // must therefore not refer to a string inside `r`, as it is read after this.
  r = TGensaLorvinKX{};
  for (const KXImageField& f : kKXImageFields) r.*f.field = f.factory;
  r.MinSvetloPrisvitu = 20.0;
  r.HesloCfg = password;
  r.Popis = "Gensa Lorvin KX";
  r.TextHavarie = "Havárie";
  for (int32_t g = 0; g < 4; ++g) r.DefinovanaBrana[size_t(g)].Tlacitko = g;
  // Identity map: each key number stands for itself. The counter is an int because a uint8_t would
  // wrap at 255 and never end the loop.
  for (int n = 0; n < 256; ++n) r.Tlacitka[size_t(n)] = uint8_t(n);
}

void DecodeMemory(TGensaLorvinKX& r, const KXImage& image, std::string& popis) {
  for (const KXImageField& f : kKXImageFields) {
    uint32_t v = 0;
    // Goes from the highest byte down to undo the little-endian order: bytes 0x2C, 0x01 give 1,
    // then 1 << 8 | 0x2C = 300.
    for (int b = f.size - 1; b >= 0; --b) v = v << 8 | image[size_t(f.offset + b)];
    // One- and two-byte fields come out non-negative; a four-byte field with its top bit set
    // becomes a negative int32_t, and the encoder turns it back into the same bytes.
    r.*f.field = int32_t(v);
  }
  r.MinSvetloPrisvitu = GetSingle(&image[kKXSvetloAt]);
  r.HesloCfg = TextField(image, kKXHesloAt, kKXHesloBytes);
  // Erased memory: no password set.
  if (!r.HesloCfg.empty() && uint8_t(r.HesloCfg[0]) == 0xFF) r.HesloCfg.clear();
  r.Popis = TextField(image, kKXPopisAt, kKXPopisBytes);
  r.TextHavarie = TextField(image, kKXHavarieAt, kKXHavarieBytes);
  for (size_t g = 0; g < r.DefinovanaBrana.size(); ++g) {
    // Four gates of five bytes fill 169-188, right up to the action table at 189.
    const uint8_t* p = &image[kKXBranyAt + 5 * g];
    r.DefinovanaBrana[g] = {p[0], p[1], p[2], p[3], p[4]};
  }
  for (size_t a = 0; a < r.Akce.size(); ++a)
    for (size_t v = 0; v < r.Akce[a].size(); ++v) r.Akce[a][v] = image[kKXAkceAt + 8 * a + v];
  std::copy_n(&image[kKXTlacitkaAt], r.Tlacitka.size(), r.Tlacitka.begin());
  r.Pristupy.clear();
  for (int32_t k = 0; k < kKXMaxPristupy; ++k) {
    const uint8_t* p = &image[size_t(kKXPristupyAt + kKXPristupBytes * k)];
    // The first free slot, zeroed or erased to 0xFF, ends the list, so entries behind a gap are
    // not read.
    if (p[0] == 0 || p[0] == 0xFF) break;
    TPristupKX e;
    e.TypKodu = p[0];
    e.TypPristupu = p[9];
    // Needs the role from byte 9 as well as the type, because the role sets the length of a typed
    // code.
    e.Kod = KXCodeToText(e.TypKodu, e.TypPristupu, p + 1);
    e.Info = p[10];
    e.Brana = p[11];
    e.Param = p[12] | p[13] << 8;
    e.Skupina = p[14];
    r.Pristupy.push_back(std::move(e));
  }
  popis = r.Popis;
}

// Mirror of DecodeMemory. Values are cut to the field's size without a check, so 300 in a one-byte
// field is stored as 44; callers keep values in range.
void EncodeMemory(const TGensaLorvinKX& r, KXImage& image) {
  for (const KXImageField& f : kKXImageFields) {
    const uint32_t v = uint32_t(r.*f.field);
    for (int b = 0; b < f.size; ++b) image[size_t(f.offset + b)] = uint8_t(v >> (8 * b));
  }
  PutSingle(r.MinSvetloPrisvitu, &image[kKXSvetloAt]);
  StringToBytes(r.HesloCfg, &image[kKXHesloAt], kKXHesloBytes);
  StringToBytes(r.Popis, &image[kKXPopisAt], kKXPopisBytes);
  StringToBytes(r.TextHavarie, &image[kKXHavarieAt], kKXHavarieBytes);
  for (size_t g = 0; g < r.DefinovanaBrana.size(); ++g) {
    const TDefinovanaBrana& b = r.DefinovanaBrana[g];
    uint8_t* p = &image[kKXBranyAt + 5 * g];
    p[0] = uint8_t(b.ID);
    p[1] = uint8_t(b.Prikaz);
    p[2] = uint8_t(b.Parametr);
    p[3] = uint8_t(b.Tlacitko);
    p[4] = uint8_t(b.Sepnout);
  }
  for (size_t a = 0; a < r.Akce.size(); ++a)
    for (size_t v = 0; v < r.Akce[a].size(); ++v)
      image[kKXAkceAt + 8 * a + v] = uint8_t(r.Akce[a][v]);
  std::copy(r.Tlacitka.begin(), r.Tlacitka.end(), &image[kKXTlacitkaAt]);
  // Visits all 16 slots even when the list is shorter: the zeroed rest removes old entries and
  // gives the decoder its end mark. Entries past the sixteenth are not stored, and one with
  // TypKodu 0 would end the list on reading.
  for (int32_t k = 0; k < kKXMaxPristupy; ++k) {
    uint8_t* p = &image[size_t(kKXPristupyAt + kKXPristupBytes * k)];
    // Also clears byte 15 of the slot, which no field uses.
    std::fill_n(p, kKXPristupBytes, 0);
    if (size_t(k) >= r.Pristupy.size()) continue;
    const TPristupKX& e = r.Pristupy[size_t(k)];
    p[0] = uint8_t(e.TypKodu);
    const KXCode code = KXTextToCode(e.TypKodu, e.TypPristupu, e.Kod);
    std::copy(code.begin(), code.end(), p + 1);
    p[9] = uint8_t(e.TypPristupu);
    p[10] = uint8_t(e.Info);
    p[11] = uint8_t(e.Brana);
    p[12] = uint8_t(e.Param);
    p[13] = uint8_t(e.Param >> 8);
    p[14] = uint8_t(e.Skupina);
  }
}

KXImage WriteImage(const TGensaLorvinKX& r, int32_t id) {
  // Starting from zeros is what makes the reserved bytes 0, since EncodeMemory leaves them alone.
  KXImage image{};
  EncodeMemory(r, image);
  image[0] = uint8_t(id);
  return image;
}

// `bytes` must offer as many bytes as the type needs, at most 8. A typed code ends at the first
// zero byte or at its role's length; a hex code keeps its zero bytes, so 0x0A 0x00 reads "0A00".
std::string KXCodeToText(int32_t typKodu, int32_t typPristupu, const uint8_t* bytes) {
  std::string s;
  if (typKodu == kKXPasswordType) {
    const int32_t n = TypedCodeLength(typPristupu);
    for (int32_t i = 0; i < n && bytes[i] != 0; ++i) s += char(bytes[i]);
    return s;
  }
  static const char kHex[] = "0123456789ABCDEF";
  const int32_t n = std::min(CodeLengthForType(typKodu), kKXCodeBytes);
  for (int32_t i = 0; i < n; ++i) {
    s += kHex[bytes[i] >> 4];
    s += kHex[bytes[i] & 15];
  }
  return s;
}

// Text longer than the type or role allows is cut, and shorter text leaves zeros behind it.
KXCode KXTextToCode(int32_t typKodu, int32_t typPristupu, const std::string& text) {
  KXCode out{};
  if (typKodu == kKXPasswordType) {
    const size_t n = std::min(text.size(), size_t(TypedCodeLength(typPristupu)));
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(text[i]);
    return out;
  }
  const size_t n =
      std::min(size_t(std::min(CodeLengthForType(typKodu), kKXCodeBytes)) * 2, text.size());
  // Two digits make one byte: "1A2" gives 0x1A and then 0x02, if the type has room for two bytes.
  for (size_t i = 0, k = 0; i < n; i += 2, ++k) {
    const int hi = HexDigit(text[i]);
    if (i + 1 >= n) {
      // A last single digit gives its own value.
      out[k] = uint8_t(hi < 0 ? 0 : hi);
      break;
    }
    const int lo = HexDigit(text[i + 1]);
    // A pair with a character that is not hex becomes 0, while later pairs keep their positions.
    out[k] = hi < 0 || lo < 0 ? 0 : uint8_t(hi << 4 | lo);
  }
  return out;
}

}  // namespace vemo
