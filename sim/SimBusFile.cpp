// The bus file of the simulated bus: a small INI file naming the devices.
// Parsed here on purpose: the simulator does not lean on the program's code.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "sim/SimBus.h"

namespace vemo::sim {

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Decimal, or hexadecimal with "$" or "0x".
bool ParseNumber(const std::string& text, long min, long max, long& out) {
  std::string s = Lower(text);
  int base = 10;
  if (s.size() > 1 && s[0] == '$') {
    s = s.substr(1);
    base = 16;
  } else if (s.size() > 2 && s[0] == '0' && s[1] == 'x') {
    s = s.substr(2);
    base = 16;
  }
  if (s.empty() || s.size() > 9) return false;
  long v = 0;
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
  if (v < min || v > max) return false;
  out = v;
  return true;
}

// "d.m.yyyy" with a year the devices can send (2000 to 2255).
bool ParseDate(const std::string& text, uint8_t& day, uint8_t& month, uint8_t& year) {
  const size_t p1 = text.find('.');
  const size_t p2 = p1 == std::string::npos ? p1 : text.find('.', p1 + 1);
  if (p2 == std::string::npos) return false;
  long d, m, y;
  if (!ParseNumber(Trim(text.substr(0, p1)), 1, 31, d) ||
      !ParseNumber(Trim(text.substr(p1 + 1, p2 - p1 - 1)), 1, 12, m) ||
      !ParseNumber(Trim(text.substr(p2 + 1)), 2000, 2255, y))
    return false;
  day = uint8_t(d);
  month = uint8_t(m);
  year = uint8_t(y - 2000);
  return true;
}

struct Entry {
  std::string key;  // lower case
  std::string value;
  int line;
};

struct Section {
  std::string name;  // as written
  int line;
  std::vector<Entry> entries;
  // First duplicate wins, as in the program's INI files.
  const Entry* Get(const std::string& key) const {
    for (const auto& e : entries)
      if (e.key == key) return &e;
    return nullptr;
  }
};

struct DeviceSpec {
  int id;
  uint16_t type;
  bool hasDate = false;
  uint8_t day = 0, month = 0, year = 0;
};

}  // namespace

bool SimBus::LoadBusFile(const std::string& path, std::string& error) {
  error.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Soubor simulované sběrnice nelze načíst: " + path;
    return false;
  }
  auto fail = [&](int line, const std::string& what) {
    error = "Chyba v souboru simulované sběrnice " + path + " na řádku " + std::to_string(line) +
            ": " + what;
    return false;
  };

  std::vector<Section> sections;
  std::string raw;
  int lineNo = 0;
  size_t current = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (lineNo == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw = raw.substr(3);
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return fail(lineNo, "chybný název sekce");
      const std::string name = Trim(line.substr(1, line.size() - 2));
      auto same = std::find_if(sections.begin(), sections.end(),
                               [&](const Section& s) { return Lower(s.name) == Lower(name); });
      // A repeated section adds to the first one.
      current = same != sections.end() ? size_t(same - sections.begin()) : sections.size();
      if (same == sections.end()) sections.push_back({name, lineNo, {}});
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return fail(lineNo, "řádek nemá tvar jméno=hodnota");
    if (sections.empty()) return fail(lineNo, "položka mimo sekci");
    sections[current].entries.push_back(
        {Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)), lineNo});
  }

  // Check everything before anything changes.
  int newBusBaud = busBaud, newAnswerUs = deviceAnswerUs, newCapacity = bufferCapacity;
  uint8_t cfgDay = fwDay, cfgMonth = fwMonth, cfgYear = fwYear;
  std::vector<DeviceSpec> specs;
  for (const Section& s : sections) {
    const std::string name = Lower(s.name);
    if (name == "bus") {
      for (const Entry& e : s.entries) {
        if (s.Get(e.key) != &e) continue;
        long v;
        if (e.key == "busbaud") {
          if (!ParseNumber(e.value, 300, 1000000, v))
            return fail(e.line, "chybná rychlost sběrnice");
          newBusBaud = int(v);
        } else if (e.key == "deviceanswerus") {
          if (!ParseNumber(e.value, 0, 10000000, v)) return fail(e.line, "chybná doba odpovědi");
          newAnswerUs = int(v);
        } else if (e.key == "buffercapacity") {
          if (!ParseNumber(e.value, 1, 255, v)) return fail(e.line, "chybná velikost bufferu");
          newCapacity = int(v);
        } else if (e.key == "firmware") {
          if (!ParseDate(e.value, cfgDay, cfgMonth, cfgYear))
            return fail(e.line, "chybné datum firmware (d.m.rrrr)");
        } else {
          return fail(e.line, "neznámá položka " + e.key);
        }
      }
    } else if (name.size() > 6 && name.compare(0, 6, "device") == 0 &&
               name.find_first_not_of("0123456789", 6) == std::string::npos) {
      DeviceSpec d{0, 0};
      bool hasId = false, hasType = false;
      for (const Entry& e : s.entries) {
        if (s.Get(e.key) != &e) continue;
        long v;
        if (e.key == "id") {
          if (!ParseNumber(e.value, 1, 254, v)) return fail(e.line, "ID musí být 1 až 254");
          d.id = int(v);
          hasId = true;
        } else if (e.key == "type") {
          if (!ParseNumber(e.value, 0, 65535, v)) return fail(e.line, "chybný typ zařízení");
          d.type = uint16_t(v);
          hasType = true;
        } else if (e.key == "firmware") {
          if (!ParseDate(e.value, d.day, d.month, d.year))
            return fail(e.line, "chybné datum firmware (d.m.rrrr)");
          d.hasDate = true;
        } else {
          return fail(e.line, "neznámá položka " + e.key);
        }
      }
      if (!hasId || !hasType) return fail(s.line, "sekce [" + s.name + "] nemá ID a Type");
      specs.push_back(d);
    } else {
      return fail(s.line, "neznámá sekce [" + s.name + "]");
    }
  }

  busBaud = newBusBaud;
  deviceAnswerUs = newAnswerUs;
  bufferCapacity = newCapacity;
  fwDay = cfgDay;
  fwMonth = cfgMonth;
  fwYear = cfgYear;
  RemoveAll();
  for (const DeviceSpec& d : specs) {
    std::unique_ptr<SimDevice> dev = makeDevice ? makeDevice(d.id, d.type) : nullptr;
    if (!dev) dev = std::make_unique<SimDevice>(d.id, d.type);
    if (d.hasDate) {
      dev->fwDay = d.day;
      dev->fwMonth = d.month;
      dev->fwYear = d.year;
    }
    Add(std::move(dev));
  }
  return true;
}

}  // namespace vemo::sim
