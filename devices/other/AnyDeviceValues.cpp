/*
 * Converts between the text of device parameters and their bytes in a memory image, driven by the
 * parameter list that ReadParameters takes from a description's XML node. EncodeParameters takes
 * texts from the grid or a project's ini section and passes them one at a time through EncodeOne;
 * DecodeParameters goes the other way through DecodeOne, and FillDefaults writes the default texts
 * through FillOne. The per-type work rests on small helpers for elements, bits, digits and hex
 * runs. The helpers that write into the image index it unchecked, so EnsureSize has to run before
 * them, while DecodeOne tests the image size itself before reading.
 */
#include <charconv>
#include <cmath>
#include <cstring>

#include "buslink/Codecs.h"
#include "devices/other/AnyDevice.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// A Double takes four bytes because it is stored in single precision. Types that fall to the
// default count their Length in bytes.
int32_t ElementWidth(ValueType t) {
  switch (t) {
    case ValueType::Int:
      return 2;
    case ValueType::Long:
    case ValueType::Double:
      return 4;
    default:
      return 1;
  }
}

// The offset of the signed (excess) form.
int64_t SignedOffset(int32_t width) {
  // Half the element's range: 128 for one byte, 32768 for two. The 64-bit one keeps the shift
  // valid for four-byte elements too.
  return int64_t(1) << (width * 8 - 1);
}

// Grows the image with zero bytes and never shrinks it, so data past this parameter stays.
void EnsureSize(TPamet& image, int32_t end) {
  if (image.size() < size_t(end)) image.resize(size_t(end), 0);
}

// k counts from the least significant byte. For example, 0x1234 with width 2 at address 10, big
// endian, puts 0x34 at 11 and 0x12 at 10; little endian swaps the two.
void PutElement(TPamet& image, int32_t at, int32_t width, bool bigEndian, uint32_t v) {
  for (int32_t k = 0; k < width; ++k) {
    const uint8_t b = uint8_t(v >> (8 * k));
    image[size_t(at + (bigEndian ? width - 1 - k : k))] = b;
  }
}

// Mirrors PutElement, byte order included; the whole element must already lie inside the image.
uint32_t GetElement(const TPamet& image, int32_t at, int32_t width, bool bigEndian) {
  uint32_t v = 0;
  for (int32_t k = 0; k < width; ++k) {
    v |= uint32_t(image[size_t(at + (bigEndian ? width - 1 - k : k))]) << (8 * k);
  }
  return v;
}

// Narrows to single precision and copies the bit pattern, so the value can go through PutElement
// like an integer.
uint32_t FloatBits(double v) {
  const float f = float(v);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Stored form of an integer element: offset added where signed, cut to the width.
uint32_t StoredInteger(const TParameter& p, int64_t v) {
  const int32_t width = ElementWidth(p.Type);
  if (p.Signed) v += SignedOffset(width);
  // PutElement drops the bits above the element's width. A signed byte of -5 becomes 123, and an
  // unsigned byte of 300 loaded without checks is stored as 44.
  return uint32_t(uint64_t(v));
}

// The value the decimal text shows.
int64_t ShownInteger(const TParameter& p, uint32_t raw) {
  const int32_t width = ElementWidth(p.Type);
  // Four-byte values skip the mask because shifting a 32-bit one by 32 is undefined. The result is
  // 64-bit so that large unsigned values stay positive and the offset can be subtracted.
  const int64_t v = width == 4 ? int64_t(raw) : int64_t(raw & ((1u << (8 * width)) - 1));
  return p.Signed ? v - SignedOffset(width) : v;
}

// Cuts list elements off a comma-separated text.
class ValueList {
 public:
  // more_ tells a last empty element from the end of the text: "1,,3" yields "1", "" and "3", and
  // after that Next keeps returning "".
  explicit ValueList(const std::string& s) : rest_(s), more_(true) {}
  std::string Next() {
    if (!more_) return "";
    const size_t comma = rest_.find(',');
    std::string e;
    if (comma == std::string::npos) {
      e = rest_;
      rest_.clear();
      more_ = false;
    } else {
      e = rest_.substr(0, comma);
      rest_.erase(0, comma + 1);
    }
    return e;
  }
  // True while an element that is not empty remains.
  bool HoldsValue() const {
    // Surplus commas alone do not count as values, so "1,2,," still passes for a parameter of two
    // elements. A space does count.
    if (!more_) return false;
    for (char c : rest_) {
      if (c != ',') return true;
    }
    return false;
  }

 private:
  std::string rest_;
  bool more_;
};

std::string HexByte(int32_t v) {
  return IntToHex(v, 2);
}

// "min", "max" or "unused" of a "hex": hexadecimal digits without a prefix.
bool HexAttr(const TParameter& p, const char* name, int32_t& v) {
  // The "$" makes the integer parser read hexadecimal, so "1F" gives 31. A missing or empty
  // attribute returns false.
  const pugi::xml_attribute a = p.Node.attribute(name);
  return a && a.value()[0] != '\0' && TryStrToInt(std::string("$") + a.value(), v);
}

bool IntAttr(const TParameter& p, const char* name, int64_t& v) {
  const pugi::xml_attribute a = p.Node.attribute(name);
  return a && TryStrToInt64(a.value(), v);
}

// A missing attribute reads as an empty string in pugixml, so parameters without "unused" accept
// gaps and get a filler.
bool UnusedIsNo(const TParameter& p) {
  return std::strcmp(p.Node.attribute("unused").value(), "no") == 0;
}

// The filler's integer value ("no" and unreadable texts give 0).
int64_t IntegerFiller(const TParameter& p) {
  int64_t v = 0;
  if (p.Type == ValueType::Hex) {
    int32_t h = 0;
    return HexAttr(p, "unused", h) ? h : 0;
  }
  return IntAttr(p, "unused", v) ? v : 0;
}

struct IntLimits {
  int64_t min, max;
};

// Starts from what the width can hold, such as -128 to 127 for a signed byte or 0 to 4294967295
// for an unsigned long, then lets the description's "min" and "max" replace each end separately.
// The bounds refer to the shown value, before the signed offset is added.
IntLimits IntegerLimits(const TParameter& p) {
  IntLimits l{0, 0};
  const int32_t width = ElementWidth(p.Type);
  if (p.Signed) {
    l = {-SignedOffset(width), SignedOffset(width) - 1};
  } else {
    l = {0, (int64_t(1) << (8 * width)) - 1};
  }
  int64_t v = 0;
  if (IntAttr(p, "min", v)) l.min = v;
  if (IntAttr(p, "max", v)) l.max = v;
  return l;
}

// The limits apply to each byte of the text, taken as 0 to 255.
IntLimits CharLimits(const TParameter& p) {
  IntLimits l{0, 255};
  int64_t v = 0;
  if (IntAttr(p, "min", v)) l.min = v;
  if (IntAttr(p, "max", v)) l.max = v;
  return l;
}

std::string RangeError(const char* what, int64_t min, int64_t max) {
  return std::string(what) + std::to_string(min) + " - " + std::to_string(max);
}

// Adds the closing parenthesis, so the text passed in has to end with the opening one.
std::string Count(const char* what, int32_t n) {
  return what + std::to_string(n) + ")";
}

// The length checks of "char", "text", "hex" and "number" values: n given
// against the parameter's length; tooFew is the text of the short case.
bool CheckCount(const TParameter& p, size_t given, bool no, const char* tooFew,
                std::string& error) {
  // Capped so that a huge size cannot wrap when compared with the signed length.
  const int64_t n = int64_t(std::min<size_t>(given, size_t(INT32_MAX)));
  // Too little data is an error just where "unused" is "no"; otherwise the caller pads the rest.
  if (n < p.Length && no) {
    error = Count(tooFew, p.Length);
    return false;
  }
  if (n > p.Length) {
    error = Count("Zadáno více dat než je povoleno (", p.Length);
    return false;
  }
  return true;
}

// Stores each digit as its value 0 to 9, not as a character code. Positions past the text become
// 0, so "12" in a length of 4 is stored as 1, 2, 0, 0.
void StoreDigits(TPamet& image, const TParameter& p, const std::string& digits) {
  for (int32_t i = 0; i < p.Length; ++i) {
    image[size_t(p.Address + i)] = size_t(i) < digits.size() ? uint8_t(digits[size_t(i)] - '0') : 0;
  }
}

// General decimal notation, as many digits as the value needs.
std::string GeneralFloat(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
  return std::string(buf, r.ptr);
}

// Drops separators and other characters, so "12-34" gives "1234".
std::string Digits(const std::string& s) {
  std::string d;
  for (char c : s) {
    if (c >= '0' && c <= '9') d += c;
  }
  return d;
}

// Cuts or pads the bytes to the length first, then places them in text order from the lowest
// address when big endian, from the highest otherwise. Bytes 0A 0B with filler FF, length 3 and
// address 4, little endian, put 0A at 6, 0B at 5 and FF at 4. The vector is taken by value because
// it is resized here.
void PlaceHex(TPamet& image, const TParameter& p, std::vector<uint8_t> bytes, uint8_t filler) {
  bytes.resize(size_t(p.Length), filler);
  for (int32_t i = 0; i < p.Length; ++i) {
    image[size_t(p.Address + (p.BigEndian ? i : p.Length - 1 - i))] = bytes[size_t(i)];
  }
}

// Changes one bit and keeps the others, since several bit parameters can share a byte.
void SetBit(TPamet& image, const TParameter& p, bool on) {
  uint8_t& b = image[size_t(p.Address)];
  b = on ? uint8_t(b | (1u << p.Bit)) : uint8_t(b & ~(1u << p.Bit));
}

// Applies no limits and ignores "unused": a missing or unreadable list element counts as 0. For
// signed types that 0 is still stored with its offset, so a signed byte becomes 0x80.
void FillOne(const TParameter& p, TPamet& image) {
  EnsureSize(image, p.End());
  const std::string& text = p.Default;
  switch (p.Type) {
    case ValueType::Byte:
    case ValueType::Int:
    case ValueType::Long:
    case ValueType::Double: {
      ValueList list(text);
      const int32_t width = ElementWidth(p.Type);
      for (int32_t i = 0; i < p.Length; ++i) {
        const std::string e = list.Next();
        uint32_t raw = 0;
        if (p.Type == ValueType::Double) {
          raw = FloatBits(StrToFloatDef(e, 0.0));
        } else {
          raw = StoredInteger(p, StrToInt64Def(e, 0));
        }
        PutElement(image, p.Address + i * width, width, p.BigEndian, raw);
      }
      break;
    }
    case ValueType::Char:
    case ValueType::Text:
      StringToBytes(text, image.data() + p.Address, p.Length);
      break;
    case ValueType::Hex:
      // Filler 0 means that an empty default clears the whole range.
      PlaceHex(image, p, HexDigitsToBytes(text), 0);
      break;
    case ValueType::Number:
      StoreDigits(image, p, Digits(text));
      break;
    case ValueType::Bit: {
      int32_t v = 0;
      SetBit(image, p, TryStrToInt(text, v) && v == 1);
      break;
    }
    case ValueType::Unknown:
      break;
  }
}

// The value list of a "byte", "int", "long" or "double": read(e, raw) is
// false when e is no value within the limits, raw then what an unchecked load
// stores.
template <class Read>
bool EncodeList(const TParameter& p, const std::string& text, bool checked, uint32_t fillerRaw,
                const std::string& rangeError, const Read& read, TPamet& image,
                std::string& error) {
  const bool no = UnusedIsNo(p);
  const int32_t width = ElementWidth(p.Type);
  // Elements are collected here first and written after the last check, so a failed check leaves
  // the image as it was.
  std::vector<uint32_t> raws;
  ValueList list(text);
  for (int32_t i = 0; i < p.Length; ++i) {
    const std::string e = list.Next();
    uint32_t raw = fillerRaw;
    // An empty element means "not given" and keeps the filler, unless the description demands
    // every element.
    if (e.empty()) {
      if (checked && no) {
        error = Count("Nedostatek parametrů (", p.Length);
        return false;
      }
    } else if (!read(e, raw) && checked) {
      error = rangeError;
      return false;
    }
    raws.push_back(raw);
  }
  if (checked && list.HoldsValue()) {
    error = Count("Zadáno více parametrů než očekáváno (", p.Length);
    return false;
  }
  EnsureSize(image, p.End());
  for (int32_t i = 0; i < p.Length; ++i) {
    PutElement(image, p.Address + i * width, width, p.BigEndian, raws[size_t(i)]);
  }
  return true;
}

// Encodes one parameter's text; with `checked` every check applies and a
// failure returns false with its message. Without checks only a "hex" text
// that is no hex data fails (the caller decides what that means).
bool EncodeOne(const TParameter& p, const std::string& text, bool checked, TPamet& image,
               std::string& error) {
  const bool no = UnusedIsNo(p);
  switch (p.Type) {
    case ValueType::Byte:
    case ValueType::Int:
    case ValueType::Long: {
      const IntLimits lim = IntegerLimits(p);
      // raw is set even when the answer is false. An unchecked load therefore stores an
      // out-of-range number cut to the width, and 0 for a text that is no number.
      const auto read = [&](const std::string& e, uint32_t& raw) {
        int64_t v = 0;
        const bool number = TryStrToInt64(e, v);
        raw = StoredInteger(p, number ? v : 0);
        return number && v >= lim.min && v <= lim.max;
      };
      return EncodeList(p, text, checked, StoredInteger(p, no ? 0 : IntegerFiller(p)),
                        RangeError("Očekávám celé číslo ", lim.min, lim.max), read, image, error);
    }
    case ValueType::Double: {
      double min = 0, max = 0;
      const bool hasMin = TryStrToFloat(p.Node.attribute("min").value(), min);
      const bool hasMax = TryStrToFloat(p.Node.attribute("max").value(), max);
      const double filler = no ? 0.0 : StrToFloatDef(p.Node.attribute("unused").value(), 0.0);
      std::string range = "Očekávám reálné číslo";
      if (hasMin) range += " větší než " + GeneralFloat(min);
      if (hasMax) range += " menší než " + GeneralFloat(max);
      const auto read = [&](const std::string& e, uint32_t& raw) {
        double v = 0;
        const bool number = TryStrToFloat(e, v);
        raw = FloatBits(number ? v : 0.0);
        // Written as negations so that a limit absent from the description passes; a value equal
        // to a limit is accepted.
        return number && !(hasMin && v < min) && !(hasMax && v > max);
      };
      return EncodeList(p, text, checked, FloatBits(filler), range, read, image, error);
    }
    case ValueType::Char:
    case ValueType::Text: {
      // The length is in bytes, so a character encoded in several bytes uses up several places.
      const size_t n = text.size();
      if (checked) {
        if (!CheckCount(p, n, no, "Nedostatek znaků (", error)) return false;
        const IntLimits lim = CharLimits(p);
        for (char c : text) {
          // char may be signed; without the cast, bytes from 128 up would compare as negative
          // numbers.
          const int64_t b = uint8_t(c);
          if (b < lim.min || b > lim.max) {
            error = RangeError("Očekávám celé číslo ", lim.min, lim.max);
            return false;
          }
        }
      }
      EnsureSize(image, p.End());
      const uint8_t pad = uint8_t(no ? 0 : IntegerFiller(p));
      StringToBytes(text, image.data() + p.Address, p.Length);
      // Runs after the copy, so the places past the text end up with the filler whatever the copy
      // left there.
      for (size_t i = n; i < size_t(p.Length); ++i) image[size_t(p.Address) + i] = pad;
      return true;
    }
    case ValueType::Hex: {
      // Tested even without checks: EncodeParameters relies on this failure to recognise a saved
      // "?" and use the filler instead.
      if (!IsHexText(text)) {
        error = "Toto nejsou hex data";
        return false;
      }
      const std::vector<uint8_t> bytes = HexDigitsToBytes(text);
      // Empty or all-space text passes IsHexText, so it is caught here.
      if (bytes.empty()) {
        error = "Žádná data";
        return false;
      }
      if (checked) {
        if (!CheckCount(p, bytes.size(), no, "Nedostatek dat (", error)) return false;
        int32_t min = 0, max = 255;
        // The default is set again on failure, so nothing depends on what a failed parse leaves in
        // the variable.
        if (!HexAttr(p, "min", min)) min = 0;
        if (!HexAttr(p, "max", max)) max = 255;
        for (uint8_t b : bytes) {
          if (b < min || b > max) {
            error = "Očekávám hex " + HexByte(min) + " - " + HexByte(max);
            return false;
          }
        }
      }
      EnsureSize(image, p.End());
      PlaceHex(image, p, bytes, uint8_t(no ? 0 : IntegerFiller(p)));
      return true;
    }
    case ValueType::Number: {
      // Other characters are removed before counting, so "12 34" counts as four digits.
      const std::string d = Digits(text);
      if (checked) {
        if (!CheckCount(p, d.size(), no, "Nedostatek znaků (", error)) return false;
        int64_t min = 0, max = 9;
        if (!IntAttr(p, "min", min)) min = 0;
        // One digit cannot exceed 9, so a larger "max" is brought down to it.
        if (!IntAttr(p, "max", max) || max > 9) max = 9;
        for (char c : d) {
          if (c - '0' < min || c - '0' > max) {
            error = RangeError("Očekávám číslici ", min, max);
            return false;
          }
        }
      }
      EnsureSize(image, p.End());
      StoreDigits(image, p, d);
      return true;
    }
    case ValueType::Bit: {
      int32_t v = 0;
      const bool ok = TryStrToInt(text, v) && (v == 0 || v == 1);
      if (checked && !ok) {
        error = RangeError("Očekávám celé číslo ", 0, 1);
        return false;
      }
      EnsureSize(image, p.End());
      // In an unchecked load, a text other than 0 or 1 clears the bit.
      SetBit(image, p, ok && v == 1);
      return true;
    }
    case ValueType::Unknown:
      return true;
  }
  return true;
}

std::string DecodeOne(const TParameter& p, const TPamet& image, bool hexId) {
  // A parameter that does not fit wholly inside the image shows "?", which also guards the
  // unchecked reads below.
  if (p.Type == ValueType::Unknown || image.size() < size_t(p.End())) return "?";
  std::string s;
  switch (p.Type) {
    case ValueType::Byte:
    case ValueType::Int:
    case ValueType::Long: {
      const int32_t width = ElementWidth(p.Type);
      // A single-element "ID" at address 0 can be shown in hexadecimal, two digits per byte: 31 in
      // a byte gives "0x1F", and -5 in a signed byte gives "-0x05".
      if (hexId && p.Name == "ID" && p.Address == 0 && p.Length == 1) {
        const int64_t v = ShownInteger(p, GetElement(image, p.Address, width, p.BigEndian));
        // A negative signed ID keeps its sign so that it reads back the same.
        const int64_t mag = v < 0 ? -v : v;
        return std::string(v < 0 ? "-0x" : "0x") + IntToHex(int32_t(uint32_t(mag)), width * 2);
      }
      for (int32_t i = 0; i < p.Length; ++i) {
        if (i) s += ',';
        s += std::to_string(
            ShownInteger(p, GetElement(image, p.Address + i * width, width, p.BigEndian)));
      }
      return s;
    }
    case ValueType::Double:
      for (int32_t i = 0; i < p.Length; ++i) {
        if (i) s += ',';
        const uint32_t bits = GetElement(image, p.Address + i * 4, 4, p.BigEndian);
        float f = 0;
        std::memcpy(&f, &bits, 4);
        s += FloatToStrFixed(double(f), 3);
      }
      return s;
    case ValueType::Char:
      // Built with an explicit length, so zero bytes stay in the text; Text below ends at the
      // first byte under 32 instead.
      return std::string(reinterpret_cast<const char*>(image.data() + p.Address), size_t(p.Length));
    case ValueType::Text:
      for (int32_t i = 0; i < p.Length && image[size_t(p.Address + i)] >= 32; ++i) {
        s += char(image[size_t(p.Address + i)]);
      }
      return s;
    case ValueType::Hex:
      for (int32_t i = 0; i < p.Length; ++i) {
        // Uses the same address order as PlaceHex, so the digits read back in the order they were
        // entered.
        s += IntToHex(image[size_t(p.Address + (p.BigEndian ? i : p.Length - 1 - i))], 2);
      }
      return s;
    case ValueType::Number:
      // Ends at the first byte that is not a digit value, for example 255 in erased memory.
      for (int32_t i = 0; i < p.Length && image[size_t(p.Address + i)] < 10; ++i) {
        s += char('0' + image[size_t(p.Address + i)]);
      }
      return s;
    case ValueType::Bit:
      return (image[size_t(p.Address)] >> p.Bit) & 1 ? "1" : "0";
    case ValueType::Unknown:
      break;
  }
  return "?";
}

}  // namespace

// Name, address and memory must all match, because the same name may occur at several addresses or
// in several memories. The first match wins; -1 means there is none.
int32_t FindGridRow(const TGrid& grid, const std::string& name, int32_t address,
                    const std::string& memory) {
  const std::string adresa = std::to_string(address);
  for (size_t i = 0; i < grid.size(); ++i) {
    const TGridRow& r = grid[i];
    if (r.Popis == name && r.Adresa == adresa && r.Memory == memory) return int32_t(i);
  }
  return -1;
}

// Forms the ini key, such as "M@16:ID" for parameter ID at address 16 of memory M. Saving and
// loading share it, so changing the format would leave values in existing projects unfound.
std::string ParameterKey(const std::string& memoryName, int32_t address, const std::string& name) {
  return memoryName + "@" + std::to_string(address) + ":" + name;
}

bool IsHexText(const std::string& s) {
  for (char c : s) {
    if (c != ' ' && HexDigitValue(c) < 0) return false;
  }
  return true;
}

// Pairs digits into bytes, and a space ends a byte early: "1 23 4" gives 01 23 04, while "123"
// gives 12 03. Other characters are skipped without ending a pair, so callers that must refuse
// them test IsHexText first.
std::vector<uint8_t> HexDigitsToBytes(const std::string& s) {
  std::vector<uint8_t> bytes;
  int32_t pending = -1;
  for (char c : s) {
    const int32_t d = HexDigitValue(c);
    if (d >= 0) {
      if (pending < 0) {
        pending = d;
      } else {
        bytes.push_back(uint8_t(pending * 16 + d));
        pending = -1;
      }
    } else if (c == ' ' && pending >= 0) {
      bytes.push_back(uint8_t(pending));
      pending = -1;
    }
  }
  if (pending >= 0) bytes.push_back(uint8_t(pending));
  return bytes;
}

// Grows the image as needed and writes parameters in description order, so where two overlap the
// later one prevails.
void FillDefaults(const pugi::xml_node& memory, TPamet& image) {
  for (const TParameter& p : ReadParameters(memory)) {
    if (p.Type != ValueType::Unknown) FillOne(p, image);
  }
}

// The grid takes precedence over the ini and is the checked source. On its first bad value the
// function stops and reports the row and message; the image then already holds the parameters
// encoded before it.
bool EncodeParameters(const pugi::xml_node& memory, const TGrid* grid, TPamet& image,
                      const std::string& memoryName, const std::string& section, const IniFile* ini,
                      TValueError* error) {
  for (const TParameter& p : ReadParameters(memory)) {
    if (p.Type == ValueType::Unknown) continue;
    std::string text;
    int32_t row = -1;
    if (grid) {
      row = FindGridRow(*grid, p.Name, p.Address, memoryName);
      // A parameter without a row in the grid keeps the bytes the image already has.
      if (row < 0) continue;
      text = (*grid)[size_t(row)].Hodnota;
    } else if (ini) {
      // A missing key gives empty text: list elements then take the filler and a bit becomes 0.
      text = ini->ReadString(section, ParameterKey(memoryName, p.Address, p.Name), "");
    } else {
      continue;
    }
    std::string message;
    if (EncodeOne(p, text, grid != nullptr, image, message)) continue;
    if (grid) {
      if (error) *error = {row, message};
      return false;
    }
    // A project saved with "?" or without the key: the parameter takes its
    // filler and the rest of the memory still loads.
    EnsureSize(image, p.End());
    // With no bytes given, PlaceHex writes the filler over the whole length. Just "hex" parameters
    // get here, so the length is a byte count.
    PlaceHex(image, p, {}, uint8_t(UnusedIsNo(p) ? 0 : IntegerFiller(p)));
  }
  return true;
}

void DecodeParameters(const pugi::xml_node& memory, TGrid* grid, TPamet& image,
                      const std::string& memoryName, const std::string& section, IniFile* ini,
                      int32_t id, bool hexId) {
  const std::vector<TParameter> params = ReadParameters(memory);
  // The device ID goes into the image in a pass of its own before decoding, so every parameter
  // covering that byte shows the new ID. The caller's image is changed, and just the low byte of
  // id is kept.
  for (const TParameter& p : params) {
    if (p.DevId && size_t(p.Address) < image.size()) image[size_t(p.Address)] = uint8_t(id);
  }
  for (const TParameter& p : params) {
    const std::string text = DecodeOne(p, image, hexId);
    // Rows are appended, so a caller that wants a fresh grid clears it first; several memories can
    // be listed one after another.
    if (grid) grid->push_back({p.Name, p.TypeName, text, std::to_string(p.Address), memoryName});
    if (ini) ini->WriteString(section, ParameterKey(memoryName, p.Address, p.Name), text);
  }
}

void ExtractDescriptionText(std::string& text, const pugi::xml_node& memory, const TPamet& image,
                            int32_t size) {
  // Cleared first, so a memory without a matching parameter returns empty text. If several match,
  // the last one wins.
  text.clear();
  for (const TParameter& p : ReadParameters(memory)) {
    if (p.Type != ValueType::Text || p.Name != "Popis") continue;
    int64_t unused = 0;
    if (!IntAttr(p, "unused", unused)) unused = 0;
    std::string s;
    for (int32_t i = 0; i < p.Length; ++i) {
      const int64_t at = int64_t(p.Address) + i;
      // size bounds the reading separately from the image, so bytes beyond it are ignored even if
      // the image is longer.
      if (at >= int64_t(image.size()) || at >= size) break;
      const uint8_t b = image[size_t(at)];
      // The text ends at 0, at 255 or at the description's filler, whichever comes first. With
      // filler 32 it therefore ends at the first space.
      if (b == 0 || b == 255 || b == unused) break;
      s += char(b);
    }
    text = s;
  }
}

}  // namespace vemo
