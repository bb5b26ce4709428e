// The bus file of the simulated bus: a small INI file naming the devices,
// read with the platform's IniFile (case-insensitive names, first duplicate
// wins, names and values trimmed). Every value is checked here before the bus
// changes.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/IniFile.h"
#include "sim/SimBus.h"
#include "sim/SimText.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/ButtonBoards.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/DescribedDevice.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/GxlBridge.h"
#include "sim/devices/HandsetDevice.h"
#include "sim/devices/MemoryCard.h"
#include "sim/devices/MemoryDevice.h"
#include "sim/devices/ModuleDevice.h"
#include "sim/devices/NameplateServer.h"
#include "sim/devices/ReaderInterface.h"

namespace vemo::sim {

namespace {

// Decimal, or hexadecimal with "$" or "0x".
bool ParseNumber(const std::string& text, long min, long max, long& out) {
  // Lowercasing first lets one set of comparisons cover "$1F", "0X1f" and "0x1F". A sign or an
  // inner blank is not a digit and is refused, so no negative number can come out of here.
  std::string s = Lower(text);
  int base = 10;
  // The size tests keep a bare "$" or "0x" in decimal, where the digit loop refuses the "$" or the
  // "x". A prefix without digits is therefore an error and not zero.
  if (s.size() > 1 && s[0] == '$') {
    s = s.substr(1);
    base = 16;
  } else if (s.size() > 2 && s[0] == '0' && s[1] == 'x') {
    s = s.substr(2);
    base = 16;
  }
  // The limit counts digits after the prefix, leading zeros included. It keeps v far inside 64
  // bits, so the range check below sees the true value and not a wrapped one.
  if (s.empty() || s.size() > 9) return false;
  // Nine hex digits overflow a 32-bit long.
  int64_t v = 0;
  // For "$1F" v becomes 1, then 1 * 16 + 15 = 31. In base 10 the letters fail, so "1F" without a
  // prefix is refused rather than read as hexadecimal.
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    v = v * base + d;
  }
  // The caller's variable is written only on success. A refused number leaves the previous or
  // default value in place.
  if (v < min || v > max) return false;
  out = long(v);
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// "d.m.yyyy" with a year the devices can send (2000 to 2255).
bool ParseDate(const std::string& text, uint8_t& day, uint8_t& month, uint8_t& year) {
  // When the first dot is missing, p2 takes over npos from p1, so the one test below catches both
  // a missing first and a missing second dot.
  const size_t p1 = text.find('.');
  const size_t p2 = p1 == std::string::npos ? p1 : text.find('.', p1 + 1);
  if (p2 == std::string::npos) return false;
  long d, m, y;
  // Trimming each part allows "5. 11. 2019", which gives 5, 11 and 19. A third dot would end up in
  // the year part, where ParseNumber refuses it. The outputs are written only after all three
  // parts have passed.
  if (!ParseNumber(Trim(text.substr(0, p1)), 1, 31, d) ||
      !ParseNumber(Trim(text.substr(p1 + 1, p2 - p1 - 1)), 1, 12, m) ||
      !ParseNumber(Trim(text.substr(p2 + 1)), 2000, 2255, y))
    return false;
  day = uint8_t(d);
  month = uint8_t(m);
  year = uint8_t(y - 2000);
  return true;
}

// Hexadecimal bytes, two digits each; blanks between bytes are allowed.
bool ParseBytes(const std::string& text, Bytes& out) {
  // Empty or blank text succeeds with no bytes, so callers that need content or a fixed length
  // test the size themselves. After a failure out may hold the bytes read so far.
  out.clear();
  int high = -1;
  for (char c : Lower(text)) {
    if (c == ' ' || c == '\t') {
      // high holds the first digit of a byte still waiting for its second, or -1. A blank at that
      // moment would split a byte, so "A 5" is refused while "A5 0F" passes.
      if (high >= 0) return false;
      continue;
    }
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    if (high < 0) {
      high = d;
    } else {
      // "A5" comes in as 10 and then 5, and 10 << 4 | 5 gives 165.
      out.push_back(uint8_t(high << 4 | d));
      high = -1;
    }
  }
  // A digit left over means an odd number of digits, which fails.
  return high < 0;
}

// A chip: "Mifare" or "Desfire", its ID bytes, then after ";" the holder's
// name, which makes it a chip with a record as the readers create it.
bool ParseChip(const std::string& text, SimChip& chip) {
  // Without a ";" semi is npos, and substr then takes the whole text as the head.
  const size_t semi = text.find(';');
  std::string head = text.substr(0, semi);
  const size_t blank = head.find_first_of(" \t");
  if (blank == std::string::npos) return false;
  const std::string kind = Lower(head.substr(0, blank));
  Bytes uid;
  const size_t from = head.find_first_not_of(" \t", blank);
  // The ID must have 1 to 10 bytes. Blanks between the ID and the ";" do no harm, because
  // ParseBytes skips them.
  if (from == std::string::npos || !ParseBytes(head.substr(from), uid) || uid.empty() ||
      uid.size() > 10)
    return false;
  if (kind == "mifare")
    chip = SimChip::Mifare(uid);
  else if (kind == "desfire")
    chip = SimChip::Desfire(uid);
  else
    return false;
  if (semi != std::string::npos) {
    std::string name = text.substr(semi + 1);
    // When nothing but blanks follows the ";", the search gives npos and erase clears the whole
    // name. The chip is still programmed then, with an empty name: the ";" decides, not the text
    // after it.
    name.erase(0, name.find_first_not_of(' '));
    chip.Program(Bytes(48, 0), name);
  }
  return true;
}

// Volts as the configurator measures them: 60/512 V per step (the line
// sampler: 30/255 V).
bool ParseVolts(const std::string& text, uint8_t& out, double stepsPerVolt = 512 / 60.0) {
  // Works on a copy because a decimal comma is turned into the dot that from_chars expects, so
  // "12,5" and "12.5" mean the same.
  std::string s = text;
  for (char& c : s)
    if (c == ',') c = '.';
  // from_chars, unlike stod, reads "12.5" under any locale.
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Comparing end with the end of the text refuses trailing characters such as a unit, and !(v >=
  // 0) refuses NaN as well as negative values. The result must fit a byte: at 512/60 steps per
  // volt, 30 V would be step 256 and is refused.
  if (ec != std::errc() || end != s.data() + s.size() || !(v >= 0) ||
      std::lround(v * stepsPerVolt) > 255)
    return false;
  // With the default scale 12 V is 102.4 steps and is stored as 102.
  out = uint8_t(std::lround(v * stepsPerVolt));
  return true;
}

// "low high": the line sampler's signal between two voltages.
bool ParseSamplerRange(const std::string& text, SimBus::SamplerRange& out) {
  // Splits at the first run of blanks. Whatever follows goes to ParseVolts whole, so a third word
  // makes the value fail.
  const size_t space = text.find_first_of(" \t");
  if (space == std::string::npos) return false;
  const size_t second = text.find_first_not_of(" \t", space);
  if (second == std::string::npos) return false;
  constexpr double kSamplerSteps = 255 / 30.0;
  // At 8.5 steps per volt "5 12" gives 42.5, rounded to 43, and 102. The order is compared in
  // steps, so two voltages that round to the same step are accepted. A failure can leave out.low
  // changed, which is why the caller hands in a working copy.
  if (!ParseVolts(text.substr(0, space), out.low, kSamplerSteps) ||
      !ParseVolts(text.substr(second), out.high, kSamplerSteps) || out.low > out.high)
    return false;
  out.set = true;
  return true;
}

// One [Device<n>] section after its values were checked and before a device exists. Keys may come
// in any order and the kind of device is known only at the end, so the values wait here. Flags,
// empty containers or -1 tell a missing key from one that was given.
struct DeviceEntry {
  std::string section;
  int id = 0;
  uint16_t type = 0;
  bool hasDate = false, noDate = false;
  // Meaningful only with hasDate; the year counts from 2000.
  uint8_t day = 0, month = 0, year = 0;
  bool hasPassword = false;
  std::string password;
  bool hasEeprom = false, hasFlash = false;
  Bytes eeprom, flash;
  // Blocks of the record memory: "Records.<address>" keys.
  std::vector<std::pair<long, Bytes>> records;
  // Set by any of the keys HandsetLifted, Button4 and StopPressed, which share this one state.
  bool handsetLifted = false;
  uint8_t level = 0;  // the level a reader's own password grants
  std::shared_ptr<MemoryCard> card;
  // Nameplate k's texts, as the server keeps them.
  std::vector<std::pair<int, std::vector<std::string>>> nameplates;
  Bytes presentedCard;  // a card held to the reader, 5 bytes
  // The Bluetooth reader's last device (6 bytes) and pairing request.
  Bytes lastDevice;
  // These are the values a reader gets for keys left out once any other Bluetooth key is given. A
  // pairingKind of 0 can only mean a missing key, since the key itself accepts just 45 and 46.
  long lastKind = 153, pairingKind = 0, pairingMode = 0;
  std::string pairingCode;
  bool bluetooth = false;
  std::vector<SimChip> chips;  // chips laid on a MIFARE/DESFire reader in turn
  long chipSeconds = 3;
  Bytes randomNumber;      // the info bytes of its list answer, 4 bytes
  uint8_t audioLoad = 0;   // its audio connection's drop of line A, in steps
  KeyPresser presser;      // its user pressing keys in turn
  ReadTurn proximity;      // a panel's proximity sensor, per state read
  long i2cBoards = -1;     // I2C button boards behind a panel; -1: as made
  long accessJumper = -1;  // a reader's access-recovery jumper; -1: as made
  Bytes serialIn;          // bytes a Gensa Bix panel received on its serial line
  // A generic device as its description has it; EepromSize or FlashSize
  // makes one.
  struct Described {
    // any is set by every key of the description, sized only by the two size keys. LoadBusFile
    // refuses a section with any but not sized, so a lone FlashBlock does not make a device
    // without memory.
    bool any = false, sized = false;
    long eepromSize = 0, flashSize = 0, eepromBlock = 8, flashBlock = 16;
    // A flashId of -1 means that the device keeps its ID in EEPROM; 0 or more is the FLASH address
    // that holds it.
    long eepromAnswer = 7, flashAnswer = 7, flashAddressing = 16, flashId = -1;
    bool hasLogin = false, levelInBit7 = false;
    std::string accessPassword;
    long accessLevel = 1;
  } described;
};

// The blank-separated words of a value.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const size_t from = text.find_first_not_of(" \t", at);
    if (from == std::string::npos) break;
    // The last word has no blank after it, and min turns the npos of that search into the end of
    // the text.
    const size_t to = std::min(text.find_first_of(" \t", from), text.size());
    out.push_back(text.substr(from, to - from));
    at = to;
  }
  return out;
}

// "1 6 Bell": key numbers 1 to 15 and the bell button, pressed in turn.
bool ParseKeys(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  for (const std::string& w : Words(text)) {
    // Returning false part way leaves the keys read so far in out, but the caller then gives up
    // the whole file.
    const std::string word = Lower(w);
    long n = 0;
    if (word == "bell")
      out.push_back(KeyPresser::kBell);
    else if (ParseNumber(word, 1, 15, n))
      out.push_back(uint8_t(n));
    else
      return false;
  }
  // A value without any word is an error, so a Keys entry that is present has at least one key to
  // press.
  return !out.empty();
}

// "1 0": a hand at the proximity sensor or none, one word per state read.
bool ParseProximity(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  for (const std::string& word : Words(text)) {
    long v = 0;
    if (!ParseNumber(word, 0, 1, v)) return false;
    out.push_back(uint8_t(v));
  }
  return !out.empty();
}

// The keys of a described generic device; false when `k` is none of them,
// else `error` is empty or names the bad value.
bool ParseDescribedKey(const std::string& k, const std::string& value, DeviceEntry::Described& d,
                       std::string& error) {
  // Ties a lowercase key to its range, its field and its error text. A new numeric key needs only
  // a new row, provided the field is a long in Described.
  struct NumberKey {
    const char* key;
    long min, max;
    long DeviceEntry::Described::*field;
    const char* what;
  };
  static const NumberKey kNumbers[] = {
      {"eepromsize", 0, 65536, &DeviceEntry::Described::eepromSize, "chybná velikost EEPROM"},
      {"flashsize", 0, 65536, &DeviceEntry::Described::flashSize, "chybná velikost FLASH"},
      {"eepromblock", 1, 256, &DeviceEntry::Described::eepromBlock, "chybný blok EEPROM"},
      {"flashblock", 1, 256, &DeviceEntry::Described::flashBlock, "chybný blok FLASH"},
      {"eepromanswer", 0, 255, &DeviceEntry::Described::eepromAnswer,
       "chybná odpověď na zápis EEPROM"},
      {"flashanswer", 0, 255, &DeviceEntry::Described::flashAnswer,
       "chybná odpověď na zápis FLASH"},
      {"flashid", 0, 65535, &DeviceEntry::Described::flashId, "chybná adresa ID ve FLASH"},
      {"accesslevel", 1, 2, &DeviceEntry::Described::accessLevel,
       "chybná úroveň přístupu (1 nebo 2)"},
  };
  error.clear();
  for (const NumberKey& n : kNumbers) {
    if (k != n.key) continue;
    long v = 0;
    // A bad number still falls through: zero is stored and the function returns true, because true
    // means only that the key is known. The caller must look at error before it uses the entry.
    if (!ParseNumber(value, n.min, n.max, v)) error = n.what;
    d.*n.field = v;
    d.any = true;
    d.sized = d.sized || k == "eepromsize" || k == "flashsize";
    return true;
  }
  long v = 0;
  if (k == "flashaddressing") {
    // The range alone would let 17 to 31 through, so the two permitted values are tested by name
    // as well.
    if (!ParseNumber(value, 16, 32, v) || (v != 16 && v != 32))
      error = "chybné adresování FLASH (16 nebo 32)";
    d.flashAddressing = v;
  } else if (k == "levelinbit7") {
    if (!ParseNumber(value, 0, 1, v)) error = "chybné LevelInBit7 (0 nebo 1)";
    d.levelInBit7 = v == 1;
  } else if (k == "accesspassword") {
    // The password is what creates the login. An AccessLevel without an AccessPassword is read and
    // checked but has no effect in MakeDescribed.
    d.accessPassword = value;
    d.hasLogin = true;
  } else {
    return false;
  }
  d.any = true;
  return true;
}

// Relies on the ranges checked in ParseDescribedKey: the narrowing casts lose nothing because the
// answers are at most 255 and the level is 1 or 2.
std::unique_ptr<SimDevice> MakeDescribed(const DeviceEntry& e) {
  const DeviceEntry::Described& d = e.described;
  auto dev =
      std::make_unique<DescribedDevice>(e.id, e.type, size_t(d.eepromSize), size_t(d.flashSize));
  dev->eepromBlock = size_t(d.eepromBlock);
  dev->flashBlock = size_t(d.flashBlock);
  dev->eepromDoneCode = uint8_t(d.eepromAnswer);
  dev->flashDoneCode = uint8_t(d.flashAnswer);
  dev->addressing32 = d.flashAddressing == 32;
  dev->idInFlashAt = int(d.flashId);
  // The ID lives in one of the two memories. LoadBusFile writes it there after the file's own
  // data, so this pair of settings decides which byte of that data is overruled.
  dev->idInEeprom = d.flashId < 0;
  dev->levelInBit7 = d.levelInBit7;
  if (d.hasLogin) dev->levels[d.accessPassword] = uint8_t(d.accessLevel);
  return dev;
}

// The file's modification time as the card keeps it (FAT, local time).
uint32_t PackedTime(const std::filesystem::path& file) {
  // A file that cannot be queried, or one dated before 1980 where FAT time begins, gets the
  // default time instead of failing the load. tm_year counts from 1900, hence the 80.
  struct stat st {};
  std::tm t{};
  if (::stat(file.c_str(), &st) != 0 || !localtime_r(&st.st_mtime, &t) || t.tm_year < 80)
    return MemoryCard::kDefaultTime;
  // The fields are year since 1980, month, day, hour, minute and two-second units. For 5 March
  // 2024, 14:30:10 they are 44, 3, 5, 14, 30 and 5; an odd second is rounded down.
  return uint32_t(t.tm_year - 80) << 25 | uint32_t(t.tm_mon + 1) << 21 | uint32_t(t.tm_mday) << 16 |
         uint32_t(t.tm_hour) << 11 | uint32_t(t.tm_min) << 5 | uint32_t(t.tm_sec / 2);
}

// Copies the folder's files and subfolders onto the card, in name order;
// links are passed over. Empty on success, else what went wrong.
std::string FillCard(MemoryCard& card, const std::filesystem::path& folder, const std::string& at) {
  // Calls itself for subfolders, with at as the path of the current folder on the card, empty for
  // the root. An error leaves the card partly filled, and the caller then drops it along with the
  // rest of the load.
  std::error_code ec;
  std::vector<std::filesystem::directory_entry> entries;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) entries.push_back(e);
  if (ec) return "složku karty nelze přečíst: " + folder.string();
  // The file system lists entries in no fixed order. Sorting makes the card come out the same for
  // the same folder.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& e : entries) {
    const std::string name = e.path().filename().string();
    const std::string path = at + card.Separator() + name;
    // This test must come first, because is_directory and is_regular_file follow links. A link to
    // a parent folder would otherwise send the recursion round in circles.
    if (e.is_symlink(ec)) continue;
    if (e.is_directory(ec)) {
      if (!card.AddDir(path)) return "jméno není pro kartu platné: " + name;
      if (std::string err = FillCard(card, e.path(), path); !err.empty()) return err;
    } else if (e.is_regular_file(ec)) {
      // Checked before the file is read, so a file too big for the card is not loaded into memory
      // first.
      if (card.UsedBytes() + e.file_size(ec) > card.capacity) return "soubory se na kartu nevejdou";
      std::ifstream in(e.path(), std::ios::binary);
      Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A file that could not be opened has its fail bit set without the end-of-file bit, which
      // this test catches. Without it such a file would land on the card empty.
      if (!in.good() && !in.eof()) return "soubor karty nelze přečíst: " + name;
      if (!card.AddFile(path, std::move(data), PackedTime(e.path())))
        return "jméno není pro kartu platné: " + name;
    }
  }
  return {};
}

// The configurator's ports: [I2C] line levels, [I2CDevice<n>] one device on
// the I2C port each, [SPI] the simulated slave and master. False when
// `name` is none of them; else `error` is empty or names the bad value.
bool ParsePortSection(const IniFile& ini, const std::string& section, const std::string& name,
                      SimBus::I2CPort& i2c, SimBus::SpiPort& spi, std::string& error) {
  error.clear();
  // "i2cdevice" has nine letters, so the size test asks for at least one digit after it. The
  // number only keeps section names apart; the devices are stored in the order the sections are
  // read.
  const bool device = name.size() > 9 && name.compare(0, 9, "i2cdevice") == 0 &&
                      name.find_first_not_of("0123456789", 9) == std::string::npos;
  // Returns before touching i2c or spi, so the caller can go on to try the name as another kind of
  // section.
  if (name != "i2c" && name != "spi" && !device) return false;
  SimBus::I2CDevice d;
  bool hasAddress = false;
  for (const std::string& key : ini.ReadSection(section)) {
    const std::string value = ini.ReadString(section, key, "");
    const std::string k = Lower(key);
    long v = 0;
    if (name == "i2c" && (k == "sda" || k == "scl" || k == "int")) {
      if (!ParseNumber(value, 0, 1, v)) error = "chybná úroveň " + key + " (0 nebo 1)";
      (k == "sda" ? i2c.sda : k == "scl" ? i2c.scl : i2c.intLine) = v == 1;
    } else if (device && k == "address") {
      // The lowest bit must be clear. Hexadecimal needs its prefix here as well: "$A0" is 160 and
      // passes, while "A0" fails.
      if (!ParseNumber(value, 0, 254, v) || (v & 1)) error = "chybná adresa I2C (sudá, 0 až FE)";
      d.address = uint8_t(v);
      hasAddress = true;
    } else if (device && k == "ack") {
      if (!ParseNumber(value, 0, 255, v)) error = "chybný počet potvrzených bytů";
      d.ackBytes = int(v);
    } else if (device && k == "memory") {
      // A 24Cxx memory by its type: 24C02 (256 bytes) to 24C512 (64 KiB).
      const std::string t = Lower(value);
      // Zero serves as the mark for no match. The loop tries 2, 4, 8 up to 512 and doubles the
      // size in step: 24C16 matches at i = 3 and gives 256 << 3 = 2048 bytes. The padding zero is
      // needed for 02, 04 and 08 only.
      d.memorySize = 0;
      for (int i = 0, kb = 2; i < 9; ++i, kb *= 2)
        if (t == "24c" + std::string(kb < 10 ? "0" : "") + std::to_string(kb))
          d.memorySize = 256 << i;
      if (d.memorySize == 0) error = "chybný typ paměti (24C02 až 24C512)";
    } else if (device && k == "data") {
      if (!ParseBytes(value, d.readData) || d.readData.empty())
        error = "chybná data I2C (šestnáctkové bajty)";
    } else if (name == "spi" && (k == "answer" || k == "master")) {
      Bytes& b = k == "answer" ? spi.answer : spi.masterBytes;
      if (!ParseBytes(value, b) || b.size() > 125)
        error = "chybná data SPI " + key + " (nejvýše 125 šestnáctkových bajtů)";
    } else if (name == "spi" && k == "masterperiodms") {
      if (!ParseNumber(value, 10, 60000, v)) error = "chybná perioda mastera (10 až 60000 ms)";
      spi.masterPeriodMs = int(v);
    } else {
      error = "neznámá položka " + key;
    }
    // Stops at the first bad key. True says that the section belongs here, even though error is
    // set.
    if (!error.empty()) return true;
  }
  // Done after the loop because Memory and Data may come in either order, and the memory can be
  // filled only once both are known.
  if (device) {
    if (!hasAddress) error = "chybí Address";
    // A memory starts with the device's data, the rest erased.
    if (d.memorySize > 0) {
      d.memory.assign(size_t(d.memorySize), 0xFF);
      // Data longer than the chosen memory is cut off at its end.
      std::copy_n(d.readData.begin(), std::min(d.readData.size(), d.memory.size()),
                  d.memory.begin());
    }
    i2c.devices.push_back(std::move(d));
  }
  return true;
}

}  // namespace

// Works in three stages: read all sections into local variables, build all devices, then store
// everything. The first two can fail and return false with error set, leaving the bus's settings
// and devices as they were. A new key should keep to that order: check into a local, assign at the
// end.
bool SimBus::LoadBusFile(const std::string& path, std::string& error) {
  error.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "Soubor simulované sběrnice nelze načíst: " + path;
    return false;
  }
  const IniFile ini(path);
  // Returns false so that a check can report and leave in one statement. An empty section name
  // leaves the section out of the message.
  auto fail = [&](const std::string& section, const std::string& what) {
    error = "Chyba v souboru simulované sběrnice " + path;
    if (!section.empty()) error += " v sekci [" + section + "]";
    error += ": " + what;
    return false;
  };

  // Check everything before anything changes.
  int newBusBaud = busBaud, newAnswerUs = deviceAnswerUs, newCapacity = bufferCapacity;
  uint8_t cfgDay = fwDay, cfgMonth = fwMonth, cfgYear = fwYear;
  bool hasSetting = false, hasLineD = false, hasLineA = false, hasSupply = false;
  bool bootloader = configuratorBoot.present;
  SamplerRange range = samplerRange;
  uint8_t setting = 0, lineD = 0, lineA = 0, supply = 0;
  int resistors = lineResistors;
  // Unlike the settings above, the iButton key, its interval and both ports start out blank. A
  // file that does not mention them clears what an earlier file had set.
  Bytes newKey;
  int newIButtonEvery = 0;
  std::vector<DeviceEntry> entries;
  I2CPort newI2C;
  SpiPort newSpi;
  bool hasWave = false;
  SamplerWave lineAWave = SamplerWave::Sine;
  // Used for the keys a [Sampler] section leaves out. Without that section the bus keeps the wave
  // it has.
  long waveMean = 128, waveSwing = 0, waveCycleUs = 1000;
  for (const std::string& section : ini.ReadSections()) {
    const std::string name = Lower(section);
    // A port section with a bad value still takes this branch, and the err test inside it ends the
    // load. Names that are not ports go on to the branches below.
    if (std::string err; ParsePortSection(ini, section, name, newI2C, newSpi, err)) {
      if (!err.empty()) return fail(section, err);
    } else if (name == "sampler") {
      // Line A as the configurator's sampler sees it.
      hasWave = true;
      for (const std::string& key : ini.ReadSection(section)) {
        const std::string value = Lower(ini.ReadString(section, key, ""));
        const std::string k = Lower(key);
        if (k == "signal") {
          if (value == "sine")
            lineAWave = SamplerWave::Sine;
          else if (value == "square")
            lineAWave = SamplerWave::Square;
          else if (value == "level")
            lineAWave = SamplerWave::Level;
          else
            return fail(section, "chybný signál (sine, square nebo level)");
        } else if (k == "mean") {
          if (!ParseNumber(value, 0, 255, waveMean)) return fail(section, "chybná střední hodnota");
        } else if (k == "swing") {
          if (!ParseNumber(value, 0, 255, waveSwing)) return fail(section, "chybný rozkmit");
        } else if (k == "cycleus") {
          if (!ParseNumber(value, 1, 100000000, waveCycleUs))
            return fail(section, "chybná perioda");
        } else {
          return fail(section, "neznámá položka " + key);
        }
      }
    } else if (name == "bus") {
      for (const std::string& key : ini.ReadSection(section)) {
        const std::string value = ini.ReadString(section, key, "");
        const std::string k = Lower(key);
        // Has no value until ParseNumber succeeds. Each branch returns on failure before it reads
        // v.
        long v;
        if (k == "busbaud") {
          if (!ParseNumber(value, 300, 1000000, v))
            return fail(section, "chybná rychlost sběrnice");
          newBusBaud = int(v);
        } else if (k == "deviceanswerus") {
          if (!ParseNumber(value, 0, 10000000, v)) return fail(section, "chybná doba odpovědi");
          newAnswerUs = int(v);
        } else if (k == "buffercapacity") {
          if (!ParseNumber(value, 1, 255, v)) return fail(section, "chybná velikost bufferu");
          newCapacity = int(v);
        } else if (k == "firmware") {
          if (!ParseDate(value, cfgDay, cfgMonth, cfgYear))
            return fail(section, "chybné datum firmware (d.m.rrrr)");
        } else if (k == "comparatorsetting") {
          if (!ParseNumber(value, 0, 255, v)) return fail(section, "chybné nastavení komparátoru");
          setting = uint8_t(v);
          hasSetting = true;
        } else if (k == "bootloader") {
          if (!ParseNumber(value, 0, 1, v))
            return fail(section, "chybná položka Bootloader (0 nebo 1)");
          bootloader = v == 1;
        } else if (k == "lined") {
          if (!ParseVolts(value, lineD)) return fail(section, "chybné napětí linky D");
          hasLineD = true;
        } else if (k == "linea") {
          if (!ParseVolts(value, lineA)) return fail(section, "chybné napětí linky A");
          hasLineA = true;
        } else if (k == "supply") {
          if (!ParseVolts(value, supply)) return fail(section, "chybné napájecí napětí");
          hasSupply = true;
        } else if (k == "samplersignal") {
          if (!ParseSamplerRange(value, range))
            return fail(section, "chybný signál vzorkovače (dvě napětí od nižšího)");
        } else if (k == "resistors") {
          if (!ParseNumber(value, 0, 200, v)) return fail(section, "chybný počet rezistorů");
          resistors = int(v);
        } else if (k == "ibuttoneveryseconds") {
          if (!ParseNumber(value, 0, 86400, v))
            return fail(section, "chybný interval iButton (0 až 86400 s)");
          newIButtonEvery = int(v);
        } else if (k == "ibutton") {
          if (!ParseBytes(value, newKey) || newKey.size() != 6)
            return fail(section, "chybný klíč iButton (6 šestnáctkových bajtů)");
        } else {
          return fail(section, "neznámá položka " + key);
        }
      }
    } else if (name.size() > 6 && name.compare(0, 6, "device") == 0 &&
               name.find_first_not_of("0123456789", 6) == std::string::npos) {
      // The digits in the section name do not become the ID; that comes from the Id key alone.
      DeviceEntry d;
      d.section = section;
      bool hasId = false, hasType = false;
      // Only remembered during the loop. The kind of card follows from the device type, and Type
      // may stand after Card in the section.
      std::filesystem::path cardFolder;
      for (const std::string& key : ini.ReadSection(section)) {
        const std::string value = ini.ReadString(section, key, "");
        const std::string k = Lower(key);
        long v;
        if (k == "id") {
          if (!ParseNumber(value, 1, 254, v)) return fail(section, "ID musí být 1 až 254");
          d.id = int(v);
          hasId = true;
        } else if (k == "type") {
          if (!ParseNumber(value, 0, 65535, v)) return fail(section, "chybný typ zařízení");
          d.type = uint16_t(v);
          hasType = true;
        } else if (k == "firmware") {
          if (Lower(value) == "none") {
            d.noDate = true;
          } else if (ParseDate(value, d.day, d.month, d.year)) {
            d.hasDate = true;
          } else {
            return fail(section, "chybné datum firmware (d.m.rrrr nebo none)");
          }
        } else if (k == "password") {
          d.password = value;
          d.hasPassword = true;
        } else if (k == "card") {
          // A folder beside the bus file fills the card, in memory.
          std::filesystem::path folder(value);
          if (folder.is_relative()) folder = std::filesystem::path(path).parent_path() / folder;
          // The empty value needs its own test: joined to the bus file's folder it would name that
          // folder itself, which exists, and the card would be filled from there.
          if (value.empty() || !std::filesystem::is_directory(folder, ec))
            return fail(section, "složka karty neexistuje: " + value);
          cardFolder = folder;
        } else if (k.rfind("records.", 0) == 0) {
          // The address follows the eight characters of "records." and may be hexadecimal, as in
          // "Records.$1000". Its limit of 0xFFFFFF bounds how far the record memory can be made to
          // grow later.
          long at = 0;
          Bytes data;
          if (!ParseNumber(k.substr(8), 0, 0xFFFFFF, at) || !ParseBytes(value, data))
            return fail(section, "chybný blok záznamů " + key);
          d.records.push_back({at, std::move(data)});
        } else if (k == "eeprom" || k == "flash") {
          // The flag set below counts even when the value holds no bytes. An empty Eeprom or Flash
          // entry therefore still asks for a device with memory.
          Bytes& data = k == "eeprom" ? d.eeprom : d.flash;
          if (!ParseBytes(value, data))
            return fail(section, "chybná data paměti " + key + " (šestnáctkové bajty)");
          (k == "eeprom" ? d.hasEeprom : d.hasFlash) = true;
        } else if (k == "handsetlifted" || k == "button4" || k == "stoppressed") {
          // A hands-free phone takes a new ID while its button 4 is held, the
          // additional ringer while its STOP button is.
          long v = 0;
          if (!ParseNumber(value, 0, 1, v)) return fail(section, "chybné " + key + " (0 nebo 1)");
          d.handsetLifted = v == 1;
        } else if (k == "level") {
          if (!ParseNumber(value, 1, 2, v))
            return fail(section, "chybná úroveň přístupu (1 nebo 2)");
          d.level = uint8_t(v);
        } else if (k.compare(0, 4, "chip") == 0 &&
                   k.find_first_not_of("0123456789", 4) == std::string::npos) {
          // Matches "Chip" with or without digits, while "ChipSeconds" falls through because of
          // its letters. The turns follow the order in which the keys are read, not their numbers.
          SimChip chip;
          if (!ParseChip(value, chip))
            return fail(section, "chybný čip " + key + " (Mifare nebo Desfire, ID, ; jméno)");
          d.chips.push_back(std::move(chip));
        } else if (k == "chipseconds") {
          if (!ParseNumber(value, 1, 3600, d.chipSeconds))
            return fail(section, "chybná doba přiložení čipu (1 až 3600 s)");
        } else if (k == "keys") {
          if (!ParseKeys(value, d.presser.keys))
            return fail(section, "chybné klávesy (čísla 1 až 15 nebo Bell)");
        } else if (k == "keyholdms" || k == "keygapms") {
          // One branch serves both times, so the message names the key that was wrong.
          long ms = 0;
          if (!ParseNumber(value, 1, 60000, ms))
            return fail(section, "chybná doba " + key + " (1 až 60000 ms)");
          (k == "keyholdms" ? d.presser.holdMs : d.presser.gapMs) = int(ms);
        } else if (k == "proximity") {
          if (!ParseProximity(value, d.proximity.values))
            return fail(section, "chybné přiblížení (0 nebo 1 pro každé čtení)");
        } else if (k == "i2cboards") {
          if (!ParseNumber(value, 0, 8, d.i2cBoards))
            return fail(section, "chybný počet I2C tlačítkových desek (0 až 8)");
        } else if (k == "serialin") {
          if (!ParseBytes(value, d.serialIn) || d.serialIn.empty() || d.serialIn.size() > 32)
            return fail(section, "chybný sériový vstup (1 až 32 šestnáctkových bajtů)");
        } else if (k == "accessjumper") {
          if (!ParseNumber(value, 0, 1, d.accessJumper))
            return fail(section, "chybná propojka přístupu (0 nebo 1)");
        } else if (k == "audioload") {
          if (!ParseVolts(value, d.audioLoad)) return fail(section, "chybné zatížení linky A");
        } else if (k == "randomnumber") {
          if (!ParseBytes(value, d.randomNumber) || d.randomNumber.size() != 4)
            return fail(section, "chybné náhodné číslo (4 šestnáctkové bajty)");
        } else if (k.compare(0, 9, "nameplate") == 0 && k.size() > 9 &&
                   k.find_first_not_of("0123456789", 9) == std::string::npos) {
          long plate = 0;
          if (!ParseNumber(k.substr(9), 1, 15, plate))
            return fail(section, "chybné číslo jmenovky " + key + " (1 až 15)");
          std::vector<std::string> texts;
          // The "<=" gives the text after the last ";" its turn even when it is empty: "A;" yields
          // "A" and an empty text, and "A;;B" keeps the gap in the middle. Positions matter, so
          // empty texts must not be dropped. The loop ends once at has passed the end.
          for (size_t at = 0; at <= value.size();) {
            const size_t semi = std::min(value.find(';', at), value.size());
            texts.push_back(value.substr(at, semi - at));
            at = semi + 1;
          }
          if (texts.size() > 16) return fail(section, "jmenovka má nejvýše 16 jmen");
          d.nameplates.push_back({int(plate), std::move(texts)});
        } else if (k == "presentedcard") {
          if (!ParseBytes(value, d.presentedCard) || d.presentedCard.size() != 5)
            return fail(section, "chybná přiložená karta (5 šestnáctkových bajtů)");
        } else if (k == "lastdevice") {
          if (!ParseBytes(value, d.lastDevice) || d.lastDevice.size() != 6)
            return fail(section, "chybné poslední zařízení (6 šestnáctkových bajtů)");
          // Marks that at least one Bluetooth key was present. Without it the reader built later
          // keeps its own values.
          d.bluetooth = true;
        } else if (k == "lastdevicekind") {
          if (!ParseNumber(value, 0, 255, d.lastKind))
            return fail(section, "chybný druh posledního zařízení (0 až 255)");
          d.bluetooth = true;
        } else if (k == "pairingkind") {
          if (!ParseNumber(value, 45, 46, d.pairingKind))
            return fail(section, "chybný druh párování (45 nebo 46)");
          d.bluetooth = true;
        } else if (k == "pairingmode") {
          if (!ParseNumber(value, 0, 2, d.pairingMode))
            return fail(section, "chybný režim párování (0 až 2)");
          d.bluetooth = true;
        } else if (k == "pairingcode") {
          if (value.empty() || value.size() > 14)
            return fail(section, "chybný kód párování (1 až 14 znaků)");
          d.pairingCode = value;
          d.bluetooth = true;
        } else if (std::string err; ParseDescribedKey(k, value, d.described, err)) {
          // ParseDescribedKey is asked after all the fixed names, so a key added above would hide
          // one of the same name there. A key it does not know ends up in the error below.
          if (!err.empty()) return fail(section, err);
        } else {
          return fail(section, "neznámá položka " + key);
        }
      }
      if (!hasId || !hasType) return fail(section, "chybí ID nebo Type");
      if (d.described.any && !d.described.sized)
        return fail(section, "popsané zařízení potřebuje EepromSize nebo FlashSize");
      if (!cardFolder.empty()) {
        // Filled before any device exists. Entries directly in the folder start from an empty
        // path, so theirs is the separator and the name.
        d.card = std::make_shared<MemoryCard>(MemoryCard::KindForType(d.type));
        if (std::string err = FillCard(*d.card, cardFolder, ""); !err.empty())
          return fail(section, err);
      }
      if (!d.nameplates.empty()) {
        // The server hangs on the panel's card bus; a panel without one gets
        // an empty card.
        if (!d.card) d.card = std::make_shared<MemoryCard>(MemoryCard::KindForType(d.type));
        d.card->nameplates = std::make_shared<NameplateServer>();
        for (auto& [plate, texts] : d.nameplates) {
          auto& plates = d.card->nameplates->plates;
          // Plates are numbered from 1 and stored from 0. If only Nameplate3 is given, the list
          // grows to three and the texts go to index 2, leaving the first two plates empty.
          if (plates.size() < size_t(plate)) plates.resize(size_t(plate));
          plates[size_t(plate - 1)] = texts;
        }
      }
      entries.push_back(std::move(d));
    } else {
      return fail("", "neznámá sekce [" + section + "]");
    }
  }

  // Built into a local list because this stage can still refuse the file, for instance when the
  // data is longer than the device's memory.
  std::vector<std::unique_ptr<SimDevice>> devices;
  for (const DeviceEntry& d : entries) {
    std::unique_ptr<SimDevice> dev;
    // A description wins over the factory. The factory may also return nothing for a type, and the
    // fallbacks below then apply in turn: a phone, a device with memory, and last a plain device.
    if (d.described.any)
      dev = MakeDescribed(d);
    else if (makeDevice)
      dev = makeDevice(d.id, d.type);
    const bool withMemory = d.hasEeprom || d.hasFlash;
    // Without a family of its own a lifted handset is a plain phone.
    if (!dev && d.handsetLifted) dev = std::make_unique<HandsetDevice>(d.id, d.type);
    if (!dev && withMemory) dev = std::make_unique<MemoryDevice>(d.id, d.type);
    if (!dev) dev = std::make_unique<SimDevice>(d.id, d.type);
    if (withMemory) {
      auto* m = dynamic_cast<MemoryDevice*>(dev.get());
      if (!m) return fail(d.section, "zařízení tohoto typu nemá simulovanou paměť");
      // Shorter data is allowed and leaves the rest of the memory as the device was made with it.
      if (d.eeprom.size() > m->eeprom.size() || d.flash.size() > m->flash.size())
        return fail(d.section, "data jsou delší než paměť zařízení");
      std::copy(d.eeprom.begin(), d.eeprom.end(), m->eeprom.begin());
      std::copy(d.flash.begin(), d.flash.end(), m->flash.begin());
      // The EEPROM's first byte is the device's ID, whatever the file says.
      if (m->idInEeprom && !m->eeprom.empty()) m->eeprom[0] = uint8_t(d.id);
    }
    if (!d.records.empty()) {
      auto* m = dynamic_cast<MemoryDevice*>(dev.get());
      if (!m) return fail(d.section, "zařízení tohoto typu nemá simulovanou paměť");
      // A block beyond the present end makes the record memory grow, with 0xFF in any gap. Four
      // bytes at address 16 need a size of 20. Where blocks overlap, the later one overwrites.
      for (const auto& [at, data] : d.records) {
        if (m->records.size() < size_t(at) + data.size())
          m->records.resize(size_t(at) + data.size(), 0xFF);
        std::copy(data.begin(), data.end(), m->records.begin() + at);
      }
    }
    // A described device keeping its ID in FLASH holds it there, too.
    if (auto* g = dynamic_cast<DescribedDevice*>(dev.get());
        g && g->idInFlashAt >= 0 && size_t(g->idInFlashAt) < g->flash.size())
      g->flash[size_t(g->idInFlashAt)] = uint8_t(d.id);
    // Comes after the Flash data was copied, as the ID would otherwise be replaced by the file's
    // byte at that address.
    if (auto* m = dynamic_cast<ModuleDevice*>(dev.get()); m && m->idInFlashAt >= 0)
      m->flash[size_t(m->idInFlashAt)] = uint8_t(d.id);
    if (auto* g = dynamic_cast<GxlBridge*>(dev.get())) g->flash[0] = uint8_t(d.id);
    // Without a date in the file the device keeps the one it was made with.
    if (d.hasDate) {
      dev->fwDay = d.day;
      dev->fwMonth = d.month;
      dev->fwYear = d.year;
    }
    if (d.noDate) dev->fwDateSupported = false;
    if (d.hasPassword) dev->SetPassword(d.password);
    if (d.handsetLifted) {
      // A handset key on another kind of device is an error, whereas a level or chips on the wrong
      // device are passed over.
      auto* h = dynamic_cast<HandsetDevice*>(dev.get());
      if (!h) return fail(d.section, "zařízení tohoto typu nemá sluchátko");
      h->handsetLifted = true;
    }
    // Without the readers' factory the device has no login to set.
    if (auto* m = dynamic_cast<ModuleDevice*>(dev.get()); m && d.level) m->grantedLevel = d.level;
    // Without the readers' factory the device has no last phone or pairing.
    if (auto* bt = dynamic_cast<BTReaderDevice*>(dev.get()); bt && d.bluetooth) {
      // Only LastDevice itself makes the reader have a last device. A LastDeviceKind given alone
      // changes the kind but does not set the flag.
      if (!d.lastDevice.empty()) {
        bt->hasLastDevice = true;
        std::copy(d.lastDevice.begin(), d.lastDevice.end(), bt->lastDevice.begin());
      }
      // All four are written as soon as one Bluetooth key is present, so keys left out replace the
      // reader's own values with the defaults in DeviceEntry.
      bt->lastKind = uint8_t(d.lastKind);
      bt->pairingKind = uint8_t(d.pairingKind);
      bt->pairingMode = uint8_t(d.pairingMode);
      bt->pairingCode = d.pairingCode;
    }
    // As Level: without the readers' factory there is no reader to lay them on.
    if (auto* reader = dynamic_cast<CardReader*>(dev.get()); reader && !d.chips.empty())
      reader->SetChipTurns(d.chips, int(d.chipSeconds));
    // Set only when the file gave a folder or nameplates, so that a card the device came with is
    // not replaced by nothing.
    if (d.card) dev->card = d.card;
    dev->presentedCard = d.presentedCard;
    dev->presser = d.presser;
    dev->proximityTurn = d.proximity;
    // Without the panels' factories there are no boards to hang.
    if (auto* boards = dynamic_cast<ButtonBoards*>(dev.get()); boards && d.i2cBoards >= 0) {
      // Zero is a real request for no boards and gets here; only -1, a missing key, leaves the
      // boards as they were made.
      boards->PlaceBoards(size_t(d.i2cBoards));
      boards->NameBoardsInMemory(size_t(d.i2cBoards));
    }
    // Without the panels' factory there is no serial line to receive on.
    if (auto* bix = dynamic_cast<BixServicePanel*>(dev.get()); bix && !d.serialIn.empty())
      bix->serialIn.push_back(d.serialIn);
    // As Level: without the readers' factory there is no jumper to set.
    if (auto* m = dynamic_cast<ModuleDevice*>(dev.get()); m && d.accessJumper >= 0)
      m->jumper = d.accessJumper == 1;
    // ModuleDevice and ReaderInterface each have a jumper of their own, hence the second cast for
    // the same key.
    if (auto* r = dynamic_cast<ReaderInterface*>(dev.get()); r && d.accessJumper >= 0)
      r->jumper = d.accessJumper == 1;
    dev->audioLoad = d.audioLoad;
    // The parser lets only four bytes through, so any other size means the key was missing and the
    // device's own info bytes stay.
    if (d.randomNumber.size() == 4)
      std::copy(d.randomNumber.begin(), d.randomNumber.end(), dev->listInfo.begin());
    devices.push_back(std::move(dev));
  }

  // Nothing from here on reports an error. Code that can refuse the file belongs above this point,
  // or a failed load would leave the bus half changed.
  busBaud = newBusBaud;
  iButtonKey = newKey;
  iButtonEverySeconds = newIButtonEvery;
  deviceAnswerUs = newAnswerUs;
  bufferCapacity = newCapacity;
  fwDay = cfgDay;
  fwMonth = cfgMonth;
  fwYear = cfgYear;
  // These have no working copy that starts from the present value, so the flags keep a missing key
  // from overwriting the current byte with zero.
  if (hasSetting) configuratorMemory[2] = setting;
  if (hasLineD) lineBytes[0] = lineD;
  if (hasLineA) lineBytes[1] = lineA;
  if (hasSupply) lineBytes[2] = supply;
  lineResistors = resistors;
  samplerRange = range;
  configuratorBoot.present = bootloader;
  // Replaces both ports completely, so I2C devices from an earlier file do not remain beside the
  // new ones.
  i2c = std::move(newI2C);
  spi = std::move(newSpi);
  if (hasWave) busLineA = LineAWave(lineAWave, int(waveMean), int(waveSwing), int(waveCycleUs));
  // Lies beside the bus file and is only noted here, without a check that it exists.
  firmwareFolder = (std::filesystem::path(path).parent_path() / "Firmware").string();
  // The old devices go only now that the complete new set is ready. The new ones are added in the
  // order of their sections.
  RemoveAll();
  for (auto& dev : devices) Add(std::move(dev));
  return true;
}

}  // namespace vemo::sim
