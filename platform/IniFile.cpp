/*
 * Parses INI text into sections of lines, answers reads by name and writes the text back with the
 * lines it did not change kept as they were. LoadFromString fills sections_ in file order, while
 * index_ and the keys of a section map lower-cased names to positions; a repeated name maps to its
 * first place. Reads go through Find and FindKey, writes end in Store, and anything that moves
 * lines or sections must bring those maps up to date. Changes set modified_, and UpdateFile,
 * called directly or by the destructor, writes the whole text to path_.
 */
#include "platform/IniFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

// The UTF-8 byte order mark. Loading strips it so that it cannot hide a header on the first line,
// and bom_ makes ToString put it back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Control characters count as blank too. Without the cast, bytes from 0x80 up would be negative
// where char is signed, and UTF-8 letters would be trimmed away.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Changes ASCII letters only, whatever the locale: "Key" matches "KEY", but accented letters in
// UTF-8 must match byte for byte.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

// An LF (with a CR before it) would split the line; it becomes one space.
std::string OneLine(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (c == '\n') {
      // Takes the CR of a CRLF pair out, so "a\r\nb" becomes "a b"; a CR with no LF after it
      // stays.
      if (!r.empty() && r.back() == '\r') r.pop_back();
      r.push_back(' ');
    } else {
      r.push_back(c);
    }
  }
  return r;
}

// Line breaks become spaces before the trim, so those at either end of a name vanish altogether.
std::string NormName(std::string_view s) {
  return std::string(Trim(OneLine(s)));
}

// Refuses names that would not read back as the same key: the parser splits at the first '=', and
// a line starting with ';' or '#' is a comment.
bool ValidKeyName(const std::string& name) {
  return !name.empty() && name.find('=') == std::string::npos && name[0] != ';' && name[0] != '#';
}

bool Quoted(std::string_view v) {
  // The length check keeps a lone quote character from counting as both the opening and the
  // closing one.
  return v.size() > 1 && v.front() == '"' && v.back() == '"';
}

std::string Unquote(std::string_view v) {
  if (Quoted(v)) return std::string(v.substr(1, v.size() - 2));
  return std::string(v);
}

// The text stored after '=' so that reading gives `value` back.
std::string EncodeValue(const std::string& name, std::string_view value) {
  std::string v = OneLine(value);
  if (v.empty()) return v;
  // Reading trims blanks and strips one pair of quotes, so values that would lose something get a
  // pair of their own: "a" with its quotes is stored as ""a"". Taking name[0] relies on the
  // callers having passed the name through ValidKeyName. For the header case, key [a with value b]
  // would give the line [a=b].
  bool quote = IsBlank(v.front()) || IsBlank(v.back()) || Quoted(v) ||
               (name[0] == '[' && v.back() == ']');  // would read as a section header
  if (quote) return "\"" + v + "\"";
  return v;
}

}  // namespace

// Needed after lines are removed, since keys holds positions. emplace does not overwrite, so the
// first of several equal keys stays the one found.
void IniFile::Section::Reindex() {
  keys.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].isKey) keys.emplace(Lower(lines[i].name), i);
  }
}

IniFile::IniFile(std::string path, size_t limit) : path_(std::move(path)) {
  std::string text;
  // A failed read leaves the object empty. LoadFromString clears tooLarge_, so it runs only after
  // a successful read.
  if (ReadWholeFile(path_, text, limit, &tooLarge_)) LoadFromString(text);
}

IniFile::~IniFile() {
  // After a failed save no second attempt is made here, and the result of this one goes
  // unreported; call UpdateFile directly to learn whether the changes were written.
  if (modified_ && !path_.empty() && !saveFailed_) UpdateFile();
}

IniFile::IniFile(IniFile&& other) noexcept
    : path_(std::move(other.path_)),
      private_(other.private_),
      modified_(other.modified_),
      saveFailed_(other.saveFailed_),
      bom_(other.bom_),
      tooLarge_(other.tooLarge_),
      preamble_(std::move(other.preamble_)),
      sections_(std::move(other.sections_)),
      index_(std::move(other.index_)) {
  // The source keeps neither a path nor pending changes, so its destructor does not write emptied
  // contents over the file.
  other.path_.clear();
  other.modified_ = false;
}

IniFile& IniFile::operator=(IniFile&& other) noexcept {
  if (this != &other) {
    // Pending changes of the object being overwritten go to its own file first, while path_ still
    // names it.
    if (modified_ && !path_.empty() && !saveFailed_) UpdateFile();
    path_ = std::move(other.path_);
    private_ = other.private_;
    modified_ = other.modified_;
    saveFailed_ = other.saveFailed_;
    bom_ = other.bom_;
    tooLarge_ = other.tooLarge_;
    preamble_ = std::move(other.preamble_);
    sections_ = std::move(other.sections_);
    index_ = std::move(other.index_);
    other.path_.clear();
    other.modified_ = false;
  }
  return *this;
}

// The result has no path, so its changes stay in memory and UpdateFile returns true without
// writing.
IniFile IniFile::FromString(std::string_view text) {
  IniFile ini;
  ini.LoadFromString(text);
  return ini;
}

// The existing file is not read, so a save replaces its contents with just what was put in here.
IniFile IniFile::Replacing(std::string path) {
  IniFile ini;
  ini.path_ = std::move(path);
  ini.modified_ = true;  // written even when nothing is put in
  return ini;
}

void IniFile::LoadFromString(std::string_view text) {
  preamble_.clear();
  sections_.clear();
  index_.clear();
  modified_ = false;
  saveFailed_ = false;
  tooLarge_ = false;  // the contents are replaced whole, nothing unread is lost
  bom_ = text.substr(0, kBom.size()) == kBom;
  if (bom_) text.remove_prefix(kBom.size());

  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view raw = text.substr(pos, end == std::string_view::npos ? end : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    const std::string_view t = Trim(raw);
    const bool comment = !t.empty() && (t[0] == ';' || t[0] == '#');
    if (!comment && t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      Section s;
      s.header = std::string(raw);
      s.name = std::string(Trim(t.substr(1, t.size() - 2)));
      // A second section of the same name is kept and written out again, but lookups stop at the
      // first.
      index_.emplace(Lower(s.name), sections_.size());
      sections_.push_back(std::move(s));
      continue;
    }
    // Lines before the first header are kept as text only; a key=value among them is not found by
    // reads.
    if (sections_.empty()) {
      preamble_.emplace_back(raw);
      continue;
    }
    Section& s = sections_.back();
    Line line;
    line.raw = std::string(raw);
    // The first '=' divides the line: "a=b=c" is key a with value "b=c". A comment line holding
    // '=' stays plain text.
    const size_t eq = comment ? std::string_view::npos : t.find('=');
    if (eq != std::string_view::npos) {
      line.name = std::string(Trim(t.substr(0, eq)));
      if (!line.name.empty()) {
        line.isKey = true;
        // Quotes stay in the stored value; ReadString strips them and ReadValueText returns them.
        line.value = std::string(Trim(t.substr(eq + 1)));
        s.keys.emplace(Lower(line.name), s.lines.size());
      } else {
        line.name.clear();
      }
    }
    s.lines.push_back(std::move(line));
  }
}

// Builds from the raw text of each line, so comments and spacing survive, while every line ending
// becomes CRLF.
std::string IniFile::ToString() const {
  std::string out;
  if (bom_) out += kBom;
  for (const std::string& l : preamble_) {
    out += l;
    out += "\r\n";
  }
  for (const Section& s : sections_) {
    out += s.header;
    out += "\r\n";
    for (const Line& l : s.lines) {
      out += l.raw;
      out += "\r\n";
    }
  }
  return out;
}

bool IniFile::UpdateFile() {
  if (!modified_ || path_.empty()) return true;
  if (tooLarge_) return false;  // what was not read must not be lost
  if (!SaveFileSafely(path_, ToString(), private_)) {
    // modified_ stays set, so a direct call tries again, while the destructor and move assignment
    // do not.
    saveFailed_ = true;
    return false;
  }
  modified_ = false;
  saveFailed_ = false;
  return true;
}

// The pointer leads into sections_ and is good only until a section is added or erased.
const IniFile::Section* IniFile::Find(std::string_view section) const {
  auto it = index_.find(Lower(NormName(section)));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section* IniFile::Find(std::string_view section) {
  return const_cast<Section*>(static_cast<const IniFile*>(this)->Find(section));
}

std::string IniFile::MatchName(std::string_view name) {
  return Lower(NormName(name));
}

const IniFile::Line* IniFile::FindKey(std::string_view section, std::string_view key) const {
  // Logged before the lookup, so keys that turn out to be absent are recorded too.
  if (readLog_) readLog_->emplace_back(section, key);
  const Section* s = Find(section);
  if (s == nullptr) return nullptr;
  auto it = s->keys.find(Lower(NormName(key)));
  return it == s->keys.end() ? nullptr : &s->lines[it->second];
}

void IniFile::ReindexSections() {
  index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) index_.emplace(Lower(sections_[i].name), i);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Line* l = FindKey(section, key);
  // def stands in for a missing key only; a key with an empty value gives an empty string.
  return l == nullptr ? std::string(def) : Unquote(l->value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  int32_t v = 0;
  return TryStrToInt(ReadString(section, key, ""), v) ? v : def;
}

int64_t IniFile::ReadInt64(std::string_view section, std::string_view key, int64_t def) const {
  int64_t v = 0;
  return TryStrToInt64(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  const std::string s = ReadString(section, key, "");
  // Only "1" is true. Other text, such as "true", gives false and not def.
  return s.empty() ? def : s == "1";
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string keyName = NormName(key);
  if (!ValidKeyName(keyName)) return;
  Store(section, keyName, EncodeValue(keyName, value), false);
}

std::string IniFile::ReadValueText(std::string_view section, std::string_view key) const {
  const Line* l = FindKey(section, key);
  return l == nullptr ? std::string() : l->value;
}

// Stores the text without adding quotes, the counterpart of ReadValueText; blanks at the ends are
// lost.
void IniFile::WriteValueText(std::string_view section, std::string_view key,
                             std::string_view text) {
  const std::string keyName = NormName(key);
  if (!ValidKeyName(keyName)) return;
  Store(section, keyName, std::string(Trim(OneLine(text))), true);
}

void IniFile::Store(std::string_view section, const std::string& keyName, const std::string& stored,
                    bool asText) {
  Section* s = Find(section);
  if (s == nullptr) {
    Section added;
    added.name = NormName(section);
    added.header = "[" + added.name + "]";
    index_.emplace(Lower(added.name), sections_.size());
    sections_.push_back(std::move(added));
    s = &sections_.back();
    modified_ = true;
  }
  // An existing key is changed in place. A new one goes in above the trailing blank lines: with
  // a=1 and two blank lines, pos goes from 3 to 1.
  const std::string lower = Lower(keyName);
  auto it = s->keys.find(lower);
  if (it != s->keys.end()) {
    Line& l = s->lines[it->second];
    // Already reads as the new value (or, for a value's text, stands so).
    if (asText ? l.value == stored : Unquote(l.value) == Unquote(stored)) return;
    l.value = stored;
    // The name keeps the spelling the file had, but indentation and blanks around '=' are dropped
    // from a changed line.
    l.raw = l.name + "=" + stored;
    modified_ = true;
    return;
  }
  // After the last non-blank line, so blank lines keep separating sections.
  size_t pos = s->lines.size();
  while (pos > 0 && Trim(s->lines[pos - 1].raw).empty()) --pos;
  Line l;
  l.name = keyName;
  l.value = stored;
  l.raw = keyName + "=" + stored;
  l.isKey = true;
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(l));
  s->keys.emplace(lower, pos);  // only blank lines moved, none of them a key
  modified_ = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteInt64(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const {
  const Section* s = Find(section);
  // A section with a header but no keys counts as absent here, though ReadSections lists it.
  return s != nullptr && !s->keys.empty();
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> names;
  const Section* s = Find(section);
  if (s == nullptr) return names;
  for (size_t i = 0; i < s->lines.size(); ++i) {
    const Line& l = s->lines[i];
    // Lists a repeated key once, at the line that reads use.
    if (l.isKey && s->keys.at(Lower(l.name)) == i) names.push_back(l.name);
  }
  return names;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (index_.at(Lower(sections_[i].name)) == i) names.push_back(sections_[i].name);
  }
  return names;
}

void IniFile::EraseSection(std::string_view section) {
  const std::string lower = Lower(NormName(section));
  const size_t before = sections_.size();
  // Removes every section of that name; otherwise a later duplicate would become the one found.
  std::erase_if(sections_, [&](const Section& s) { return Lower(s.name) == lower; });
  if (sections_.size() == before) return;
  ReindexSections();
  modified_ = true;
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = Find(section);
  if (s == nullptr) return;
  const std::string lower = Lower(NormName(key));
  const size_t before = s->lines.size();
  // Repeats of the key go as well, or the next would come into effect. Only the first section of
  // that name is touched.
  std::erase_if(s->lines, [&](const Line& l) { return l.isKey && Lower(l.name) == lower; });
  if (s->lines.size() == before) return;
  s->Reindex();
  modified_ = true;
}

}  // namespace vemo
