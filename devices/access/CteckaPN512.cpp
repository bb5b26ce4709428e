/*
 * Converts the parameter record of both reader types to and from the FLASH image and the project
 * file. Encoding, decoding, saving and loading all walk the table kPlaces, so a field added there
 * reaches each of these paths, with its place per type and its missing-key value. The two texts,
 * Rezerva and the code table lie outside the table and are handled separately. New entries take
 * their fixed part from a shared string, so the setting has to be loaded before
 * CteckaPN512Defaults is called for it to take effect.
 */
#include "devices/access/CteckaPN512.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "buslink/IniHex.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// Widths of integer fields in the image: one byte, 16 bits low byte first,
// 24 bits high byte first.
enum Width : int8_t { w8 = 1, w16 = 2, w24be = 3 };

using Bytes = std::span<uint8_t> (*)(TCteckaPN512&);

// One project key in file order: an integer field or a byte block, its image
// place on each type (-1: none) and its value when the key is missing.
struct Place {
  const char* key;
  int32_t TCteckaPN512::*num;  // null for a block
  // Null for an integer field; the paths test num first and call this only when num is null.
  Bytes bytes;
  int16_t at57, at69;
  Width w57, w69;
  int32_t projectNum;
  // Null means no default text: loading then keeps the values it filled in beforehand unless the
  // key exists.
  const char* projectHex;
  // Bytes of a block in the image (0: all of it).
  int8_t imageBytes = 0;
};

// Each member gets its own function, so the address also identifies the block: BlockSize, the
// encoder and the decoder compare p.bytes with it to find blocks needing special treatment. The
// span points into r and must not outlive it.
template <auto Member>
std::span<uint8_t> Block(TCteckaPN512& r) {
  return {(r.*Member).data(), (r.*Member).size()};
}

constexpr Place Int(const char* key, int32_t TCteckaPN512::*num, int at57, Width w57, int at69,
                    Width w69, int32_t def) {
  return {key, num, nullptr, int16_t(at57), int16_t(at69), w57, w69, def, nullptr};
}
constexpr Place Int(const char* key, int32_t TCteckaPN512::*num, int at57, int at69, int32_t def) {
  return Int(key, num, at57, w8, at69, w8, def);
}
// The widths are placeholders here, since blocks are copied by byte count.
constexpr Place Hex(const char* key, Bytes bytes, int at57, int at69, const char* def,
                    int imageBytes = 0) {
  return {key, nullptr, bytes, int16_t(at57), int16_t(at69), w8, w8, 0, def, int8_t(imageBytes)};
}

using Pn = TCteckaPN512;
// Row order is the order of the keys in the project file, not a condition for the image, where
// each row carries its own offsets. Renaming a key makes existing project files fall back to the
// default for that field.
constexpr Place kPlaces[] = {
    Int("Oznamovat", &Pn::Oznamovat, 257, 257, 7),
    Int("TypOznameni", &Pn::TypOznameni, 258, 258, 2),
    Int("ZpravaZJednotky", &Pn::ZpravaZJednotky, 259, 259, 153),
    Int("CasRele", &Pn::CasRele, 260, w16, 260, w16, 50),
    Int("PristupZamku", &Pn::PristupZamku, 262, 262, 0),
    Int("Hlasitost", &Pn::Hlasitost, 263, 263, 255),
    Int("AutoBeep", &Pn::AutoBeep, 264, 264, 0),
    Int("ZmenaDelky", &Pn::ZmenaDelky, 265, 265, 0),
    Int("Nahrada", &Pn::Nahrada, 266, 266, 0),
    Int("Sifrovani", &Pn::Sifrovani, 267, 267, 0),
    Int("SifrovaneOtevreni", &Pn::SifrovaneOtevreni, 268, 268, 0),
    Int("DefaultLED", &Pn::DefaultLED, 269, w8, 269, w16, 0),
    Int("sndAutoOpen", &Pn::sndAutoOpen, 270, 271, 17),
    Int("sndOpen", &Pn::sndOpen, 271, 272, 21),
    Int("sndDenied", &Pn::sndDenied, 272, 273, 22),
    Hex("Usporadani", Block<&Pn::Usporadani>, 273, 274, nullptr),
    Hex("Konfigurace", Block<&Pn::Konfigurace>, 281, 282, "01000000"),
    Hex("ZpravaOtevreni", Block<&Pn::ZpravaOtevreni>, 285, 286, "00"),
    Hex("ZpravaZavreni", Block<&Pn::ZpravaZavreni>, 301, 302, "00"),
    Int("CardAddress", &Pn::CardAddress, 317, 318, 0),
    Int("DesfireAppID", &Pn::DesfireAppID, 318, w24be, 319, w24be, 1),
    Int("DesfireFileNo", &Pn::DesfireFileNo, 321, 322, 1),
    Int("AuthenticationScheme", &Pn::AuthenticationScheme, 322, 323, 170),
    Int("AuthenticationKey", &Pn::AuthenticationKey, 323, 324, 4),
    Int("KeyNo", &Pn::KeyNo, 324, 325, 0),
    Int("DelkaDat", &Pn::DelkaDat, 325, 326, 16),
    Hex("CardKey", Block<&Pn::CardKey>, 326, 327, "00"),
    Hex("O_PevnaCast", Block<&Pn::O_PevnaCast>, 350, 351, "00"),
    Hex("O_Povoleni", Block<&Pn::O_Povoleni>, 374, 375, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"),
    Int("O_Cislo", &Pn::O_Cislo, 390, w16, 391, w16, 0),
    // Heslo and Popis come here in the file.
    Hex("OteviraniZarizeni", Block<&Pn::OteviraniZarizeni>, 440, 441, "00"),
    Hex("OteviraniPrikazy", Block<&Pn::OteviraniPrikazy>, 441, 442, "0202020202020202"),
    Int("OpenByteID", &Pn::OpenByteID, 456, 457, 3),
    Int("OpenByteValue", &Pn::OpenByteValue, 457, 458, 1),
    // Three image bytes on both types: byte 462 of type 69 is AutoOpen's.
    Hex("ZmenaLED", Block<&Pn::ZmenaLED>, 458, 459, "01020300", 3),
    Int("AutoOpen", &Pn::AutoOpen, 461, 462, 0),
    Int("HavarieID", &Pn::HavarieID, -1, 463, 0),
};
// The texts follow O_Cislo in the file.
constexpr size_t kTextsAfter = 29;
// Inserting or removing a row before O_Cislo shifts its index; the build then stops here instead
// of the texts moving to another place in the file.
static_assert(std::string_view(kPlaces[kTextsAfter].key) == "O_Cislo");
// These fill the gaps between table rows on type 57: O_Povoleni ends at 374 + 15 = 389, O_Cislo at
// 390 + 2 = 392, Heslo at 392 + 16 = 408 and Popis at 408 + 32 = 440, where OteviraniZarizeni
// starts.
constexpr int kRezervaAt57 = 389, kHesloAt57 = 392, kPopisAt57 = 408;

bool IsMifareKX(int32_t type) {
  return type == kCteckaMifareKXType;
}

// Bytes of a block in the project file and on `type`.
int32_t BlockSize(int32_t type, const Place& p, TCteckaPN512& r) {
  const int32_t n = int32_t(p.bytes(r).size());
  return p.bytes == Bytes(Block<&Pn::ZmenaLED>) ? CteckaPN512ZmenaLEDCount(type) : n;
}

bool Present(int32_t type, const Place& p) {
  return (IsMifareKX(type) ? p.at69 : p.at57) >= 0;
}

// Oznamovat to O_Cislo share the offsets of type 57 up to DefaultLED; from
// there type 69 lies one byte later, so the texts do too.
int TextShift(int32_t type) {
  return IsMifareKX(type) ? 1 : 0;
}

// Keeps only the low bits that fit, without a range check. CasRele 300 (0x012C) is stored as 2C
// 01, DesfireAppID 0x123456 as 12 34 56.
void WriteInt(uint8_t* at, Width w, int32_t v) {
  switch (w) {
    case w8:
      at[0] = uint8_t(v);
      break;
    case w16:
      at[0] = uint8_t(v), at[1] = uint8_t(v >> 8);
      break;
    case w24be:
      at[0] = uint8_t(v >> 16), at[1] = uint8_t(v >> 8), at[2] = uint8_t(v);
      break;
  }
}

// Bytes are read unsigned, so the result is never negative: -1 written to one byte comes back as
// 255.
int32_t ReadInt(const uint8_t* at, Width w) {
  switch (w) {
    case w8:
      return at[0];
    case w16:
      return at[0] | at[1] << 8;
    case w24be:
      return at[0] << 16 | at[1] << 8 | at[2];
  }
  return 0;
}

}  // namespace

int32_t CteckaPN512ZmenaLEDCount(int32_t type) {
  return IsMifareKX(type) ? 4 : 3;
}

// The caller must keep n within 1..120; nothing is checked here. Permission 10 is bit 9, so byte
// 1, bit 1; permission 120 is the top bit of byte 14.
bool PermissionBit(const std::array<uint8_t, 15>& mask, int32_t n) {
  const int32_t bit = n - 1;
  return (mask[size_t(bit / 8)] >> (bit % 8)) & 1;
}

void SetPermissionBit(std::array<uint8_t, 15>& mask, int32_t n, bool on) {
  const int32_t bit = n - 1;
  const uint8_t m = uint8_t(1u << (bit % 8));
  if (on)
    mask[size_t(bit / 8)] |= m;
  else
    mask[size_t(bit / 8)] &= uint8_t(~m);
}

// Returned by reference so that the loader can replace the value in place. Until then it holds the
// shipped text.
std::string& CteckaDefaultFixedPart() {
  static std::string fixed = kShippedDefaultFixedPart;
  return fixed;
}

void LoadCteckaDefaultFixedPart(const std::string& iniPath) {
  const IniFile ini(iniPath);
  CteckaDefaultFixedPart() =
      ini.ReadString("Konfigurace", "VychoziPevnaCast", kShippedDefaultFixedPart);
}

TCteckaPN512 CteckaPN512Defaults(int32_t type) {
  TCteckaPN512 r;
  r.CodeTable = kDefaultCodeTable;
  // Integers share the table's missing-key values. Block defaults in the table serve only the
  // project load: blocks are set by hand below, and one not set there stays zero.
  for (const Place& p : kPlaces)
    if (p.num) r.*p.num = p.projectNum;
  // A new entry differs from a missing project key only in the opening byte.
  r.OpenByteID = 0;
  r.OpenByteValue = 0;
  for (uint8_t i = 0; i < 8; ++i) r.Usporadani[i] = uint8_t(i + 1);
  r.Konfigurace = {1, uint8_t(IsMifareKX(type) ? 9 : 0), 0, 0};
  r.ZmenaLED = {1, 2, 3, 0};
  const std::string fixed = Utf8ToCp1250(CteckaDefaultFixedPart());
  // Cut to 24 bytes after conversion to the code page; a shorter text leaves zeros behind it.
  // "Zaruduvare" fills 10 bytes and leaves 14 zero.
  std::copy_n(fixed.begin(), std::min<size_t>(fixed.size(), kCteckaKeySize), r.O_PevnaCast.begin());
  r.O_Povoleni.fill(0xFF);
  r.Heslo = Cipher().DefaultPassword;
  r.Popis = "Čtečka PN512";
  return r;
}

// One login state per reader type, living as long as the program; any type other than 69 gets the
// first.
ModuleAccess& CteckaPN512Access(int32_t type) {
  static ModuleAccess pn512, kx;
  return IsMifareKX(type) ? kx : pn512;
}

void EncodeCteckaPN512(int32_t type, const TCteckaPN512& record, uint8_t* image) {
  const bool kx = IsMifareKX(type);
  TCteckaPN512& r = const_cast<TCteckaPN512&>(record);  // blocks are only read here
  std::copy(r.CodeTable.begin(), r.CodeTable.end(), image);
  for (const Place& p : kPlaces) {
    // Skips HavarieID on type 57, where the offset -1 would point before the image.
    if (!Present(type, p)) continue;
    uint8_t* at = image + (kx ? p.at69 : p.at57);
    if (p.num) {
      WriteInt(at, kx ? p.w69 : p.w57, r.*p.num);
    } else {
      const std::span<uint8_t> b = p.bytes(r);
      const size_t n = p.imageBytes ? size_t(p.imageBytes) : b.size();
      // Devices and commands alternate in the image: on type 57 device i is at 440 + 2i and its
      // command at 441 + 2i, so each block fills every second byte and must not touch the other's.
      if (p.bytes == Bytes(Block<&Pn::OteviraniZarizeni>) ||
          p.bytes == Bytes(Block<&Pn::OteviraniPrikazy>)) {
        for (size_t i = 0; i < n; ++i) at[2 * i] = b[i];
      } else {
        std::copy_n(b.begin(), n, at);
      }
    }
  }
  const int shift = TextShift(type);
  // Written back as it was read, so reading a device and writing it again preserves this byte.
  image[kRezervaAt57 + shift] = r.Rezerva;
  PutImageText(image + kHesloAt57 + shift, kPnHesloSize, r.Heslo);
  PutImageText(image + kPopisAt57 + shift, kPnPopisSize, r.Popis);
}

// Mirrors EncodeCteckaPN512 and must change together with it. The record is updated in place, so a
// field without an image place keeps its previous value, such as HavarieID on type 57.
void DecodeCteckaPN512(int32_t type, TCteckaPN512& r, const uint8_t* image, std::string& popis) {
  const bool kx = IsMifareKX(type);
  std::copy_n(image, kCodeTableSize, r.CodeTable.begin());
  for (const Place& p : kPlaces) {
    if (!Present(type, p)) continue;
    const uint8_t* at = image + (kx ? p.at69 : p.at57);
    if (p.num) {
      r.*p.num = ReadInt(at, kx ? p.w69 : p.w57);
    } else {
      const std::span<uint8_t> b = p.bytes(r);
      // ZmenaLED copies 3 of its 4 bytes, which leaves the fourth value in the record untouched.
      const size_t n = p.imageBytes ? size_t(p.imageBytes) : b.size();
      if (p.bytes == Bytes(Block<&Pn::OteviraniZarizeni>) ||
          p.bytes == Bytes(Block<&Pn::OteviraniPrikazy>)) {
        for (size_t i = 0; i < n; ++i) b[i] = at[2 * i];
      } else {
        std::copy_n(at, n, b.begin());
      }
    }
  }
  const int shift = TextShift(type);
  r.Rezerva = image[kRezervaAt57 + shift];
  r.Heslo = GetImageText(image + kHesloAt57 + shift, kPnHesloSize);
  r.Popis = GetImageText(image + kPopisAt57 + shift, kPnPopisSize);
  popis = r.Popis;
}

std::vector<uint8_t> CteckaPN512Image(int32_t type, const TCteckaPN512& r, int32_t id) {
  // Bytes that the encoder leaves alone go out as zero, apart from the ID set below.
  std::vector<uint8_t> image(size_t(kCteckaPN512ImageSize), 0);
  EncodeCteckaPN512(type, r, image.data());
  image[kCteckaPN512IdAt] = uint8_t(id);
  return image;
}

void SaveCteckaPN512Project(int32_t type, const TZarizeni& entry, IniFile& ini,
                            const std::string& s) {
  // An entry without a record of this kind writes nothing at all.
  const TCteckaPN512* record = entry.Record<TCteckaPN512>();
  if (!record) return;
  // A working copy, because the block accessors need a record that is not const.
  TCteckaPN512 r = *record;
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    const Place& p = kPlaces[i];
    if (!Present(type, p)) continue;
    if (p.num)
      ini.WriteInteger(s, p.key, r.*p.num);
    else
      WriteIniHexBytes(ini, s, p.key, p.bytes(r).data(), BlockSize(type, p, r));
    if (i == kTextsAfter) {
      ini.WriteString(s, "Heslo", r.Heslo);
      ini.WriteString(s, "Popis", r.Popis);
    }
  }
  WriteIniHexBytes(ini, s, "CodeTable", r.CodeTable.data(), kCodeTableSize);
}

void LoadCteckaPN512Project(int32_t type, TZarizeni& entry, const IniFile& ini,
                            const std::string& s) {
  TCteckaPN512* r = entry.Record<TCteckaPN512>();
  if (!r) return;
  // Usporadani has no default text in the table, so the order 1 to 8 is set first and replaced
  // only if the key exists.
  for (uint8_t i = 0; i < 8; ++i) r->Usporadani[i] = uint8_t(i + 1);
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    const Place& p = kPlaces[i];
    if (!Present(type, p)) continue;
    if (p.num) {
      r->*p.num = ini.ReadInteger(s, p.key, p.projectNum);
    } else if (p.projectHex) {
      // On type 57 only three ZmenaLED bytes are read, so the fourth keeps the record's value.
      ReadIniHexBytes(ini, s, p.key, p.bytes(*r).data(), BlockSize(type, p, *r), p.projectHex);
    } else if (ini.ValueExists(s, p.key)) {
      ReadIniHexBytes(ini, s, p.key, p.bytes(*r).data(), BlockSize(type, p, *r), "");
    }
    if (i == kTextsAfter) {
      r->Heslo = ini.ReadString(s, "Heslo", Cipher().DefaultPassword);
      r->Popis = ReadProjectText(ini, s, "Popis", "Čtečka PN512", "Popis", kPnPopisSize);
    }
  }
  // Same pattern as Usporadani: the default table stands unless the file has its own.
  r->CodeTable = kDefaultCodeTable;
  if (ini.ValueExists(s, "CodeTable"))
    ReadIniHexBytes(ini, s, "CodeTable", r->CodeTable.data(), kCodeTableSize, "");
}

}  // namespace vemo
