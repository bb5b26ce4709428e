/*
 * Keeps log text as lines with colour marks and turns them into runs, plain text or HTML. Text and
 * marks go into the open buffers; a new line packs them into one arena block, and finished blocks
 * are only read until they are freed. Reading goes through LineView and MarkSpan, which hide
 * whether a line is open or packed, and the HTML export builds on Runs. Whenever finished lines
 * exist, an open line follows them, and trimming relies on that.
 */
#include "controls/LogViewModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vemo {

namespace {

const LogKindInfo kPlainInfo{};

// Indexed by font size minus one: size 1 gives x-small, size 3 medium.
const char* const kCssSizes[] = {"x-small", "small",    "medium",   "large",
                                 "x-large", "xx-large", "xxx-large"};

}  // namespace

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// For "aéb" and character 2 the result is 3, because é takes bytes 1 and 2.
size_t Utf8Offset(const std::string& s, size_t chars) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == chars) return i;
      ++n;
    }
  }
  return s.size();
}

std::string HtmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string HtmlColor(TColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", Red(c), Green(c), Blue(c));
  return buf;
}

// A handle is an index into kinds_, so replacing a look in place also recolours the lines already
// marked with it.
LogKind LogModel::AddKind(const std::string& name, TColor color, TColor background,
                          unsigned style) {
  const LogKindInfo info{name, color, background, style};
  const LogKind found = FindKind(name);
  if (found != kPlainKind) {
    kinds_[size_t(found)] = info;
    return found;
  }
  kinds_.push_back(info);
  return LogKind(kinds_.size() - 1);
}

LogKind LogModel::FindKind(const std::string& name) const {
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i].name == name) return LogKind(i);
  return kPlainKind;
}

// The reference points into kinds_, so adding a kind can invalidate it.
const LogKindInfo& LogModel::Kind(LogKind kind) const {
  if (kind < 0 || size_t(kind) >= kinds_.size()) return kPlainInfo;
  return kinds_[size_t(kind)];
}

void LogModel::OpenLastLine() {
  open_ = true;
}

// Leaves open_ set: the caller either goes on with the emptied buffers as the next line or resets
// the flag itself.
void LogModel::CloseLastLine() {
  if (!open_) return;
  Line_ line;
  line.size = uint32_t(openText_.size());
  line.markCount = uint32_t(openMarks_.size());
  // Marks come first because the block is aligned for them. Two marks and 5 bytes of text take 16
  // + 5 bytes, with the text at offset 16.
  const size_t marks = openMarks_.size() * sizeof(LogMark);
  if (marks + openText_.size() > 0) {
    line.data = static_cast<char*>(arena_.allocate(marks + openText_.size(), alignof(LogMark)));
    if (marks > 0) std::memcpy(line.data, openMarks_.data(), marks);
    if (!openText_.empty()) std::memcpy(line.data + marks, openText_.data(), openText_.size());
  }
  lines_.push_back(line);
  // The buffers stay for the next line.
  openText_.clear();
  openMarks_.clear();
}

void LogModel::Free(const Line_& line) {
  if (line.data == nullptr) return;
  // Size and alignment must equal those of the allocation, so a packed line's counts must not
  // change.
  arena_.deallocate(line.data, line.markCount * sizeof(LogMark) + line.size, alignof(LogMark));
}

std::string_view LogModel::LineView(size_t i) const {
  if (i == lines_.size()) return openText_;
  const Line_& line = lines_[i];
  return {line.data + line.markCount * sizeof(LogMark), line.size};
}

std::span<const LogMark> LogModel::MarkSpan(size_t i) const {
  if (i == lines_.size()) return openMarks_;
  const Line_& line = lines_[i];
  return {reinterpret_cast<const LogMark*>(line.data), line.markCount};
}

std::vector<LogMark> LogModel::Marks(size_t i) const {
  const std::span<const LogMark> marks = MarkSpan(i);
  return {marks.begin(), marks.end()};
}

// Only grows while lines are added; dropping the longest line does not lower it.
void LogModel::NoteLength(const std::string& text) {
  maxLineChars_ = std::max(maxLineChars_, Utf8Length(text));
}

// "ab" in kind 1, then "cd" in kind 2, leaves marks (2, 1) and (4, 2). Empty text adds no mark at
// the end but still changes the last kind.
void LogModel::Append(const std::string& text, LogKind kind) {
  OpenLastLine();
  const size_t c = openText_.size();
  openText_ += text;
  if (openMarks_.empty() && c > 0) openMarks_.push_back({uint32_t(c), lastKind_});
  if (!text.empty()) Mark(openText_.size(), kind);
  lastKind_ = kind;
  NoteLength(openText_);
}

void LogModel::AppendPlain(const std::string& text) {
  OpenLastLine();
  openText_ += text;
  NoteLength(openText_);
}

void LogModel::Mark(size_t column, LogKind kind) {
  OpenLastLine();
  std::vector<LogMark>& marks = openMarks_;
  // Keeps the marks sorted with one per column, the order Runs depends on.
  auto it = std::lower_bound(marks.begin(), marks.end(), column,
                             [](const LogMark& m, size_t col) { return m.column < col; });
  if (it != marks.end() && it->column == column)
    it->kind = kind;
  else
    marks.insert(it, LogMark{uint32_t(column), kind});
}

// On an empty log there is nothing to close, so this yields one empty line, not two.
void LogModel::NewLine() {
  CloseLastLine();
  OpenLastLine();
  Trim();
}

void LogModel::Clear() {
  // The deque holds only pointers, so each block must be released before its entry goes.
  for (const Line_& line : lines_) Free(line);
  // A cleared deque keeps its first block and map, which would hold their
  // chunks.
  Lines(&arena_).swap(lines_);
  open_ = false;
  openText_.clear();
  openMarks_.clear();
  maxLineChars_ = 0;
}

// Closing first puts the open line among the retired ones. The blocks change owner without being
// freed, and the dropped count stays as it was.
void LogModel::RetireLines() {
  CloseLastLine();
  if (!lines_.empty()) {
    retired_.push_back(std::move(lines_));
    lines_.clear();
  }
  open_ = false;
  openText_.clear();
  openMarks_.clear();
  maxLineChars_ = 0;
}

// Works from the newest retired log backwards. With logs of 3 and then 5 lines and n = 6, it frees
// the 5 and one of the 3, and returns true.
bool LogModel::FreeRetired(size_t n) {
  while (n > 0 && !retired_.empty()) {
    Lines& d = retired_.back();
    for (; n > 0 && !d.empty(); --n) {
      Free(d.back());
      d.pop_back();
    }
    if (d.empty()) retired_.pop_back();
  }
  return !retired_.empty();
}

void LogModel::DropFirst(size_t n) {
  // The last line is the open one.
  n = std::min(n, LineCount() == 0 ? 0 : LineCount() - 1);
  for (size_t k = 0; k < n; ++k) {
    Free(lines_.front());
    lines_.pop_front();
  }
  // Line indices held by a caller shift down by the amount this count grows.
  dropped_ += n;
}

void LogModel::SetMaxLines(size_t n) {
  maxLines_ = n;
  Trim();
}

void LogModel::Trim() {
  if (maxLines_ != 0 && LineCount() > maxLines_) DropFirst(LineCount() - maxLines_);
}

// "abcdef" with marks (2, 1) and (4, 0) gives [0, 2) in kind 1, [2, 4) in kind 0 and [4, 6) plain.
// Runs are never empty and join without gaps; an empty line has none.
std::vector<LogRun> LogModel::Runs(size_t i) const {
  const std::string_view text = LineView(i);
  std::vector<LogRun> runs;
  const size_t len = text.size();
  size_t from = 0;
  for (const LogMark& m : MarkSpan(i)) {
    if (from >= len) break;
    // Marks fall on character boundaries; one inside a character moves past it.
    size_t to = std::min(size_t(m.column), len);
    while (to < len && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
    if (to > from) runs.push_back({from, to, m.kind});
    from = std::max(from, to);
  }
  if (from < len) runs.push_back({from, len, kPlainKind});
  return runs;
}

std::string LogModel::PlainText() const {
  std::string out;
  for (size_t i = 0; i < LineCount(); ++i) {
    if (i) out += '\n';
    out += LineView(i);
  }
  return out;
}

std::string LogModel::ExportHtml(const LogHtmlOptions& o) const {
  std::string size;
  // Named sizes are clamped to the table, so 0 becomes x-small and 9 xxx-large; pixel sizes are
  // written as given.
  if (o.sizeInPixels)
    size = std::to_string(o.fontSize) + "px";
  else
    size = kCssSizes[std::clamp(o.fontSize, 1, 7) - 1];
  std::string pre = "<pre style=\"font-family: '" + HtmlEscape(o.fontName) +
                    "', monospace; font-size: " + size + "; color: " + HtmlColor(o.textColor);
  if (o.backgrounds) pre += "; background-color: " + HtmlColor(o.background);
  pre += "\">";

  std::string body;
  // Lines are separated by bare newlines, which the pre element displays as line breaks.
  for (size_t i = 0; i < LineCount(); ++i) {
    if (i) body += '\n';
    const std::string_view text = LineView(i);
    for (const LogRun& r : Runs(i)) {
      const std::string piece = HtmlEscape(std::string(text.substr(r.begin, r.end - r.begin)));
      // Plain runs need no span, as they inherit the colours of the pre element.
      if (r.kind == kPlainKind) {
        body += piece;
        continue;
      }
      const LogKindInfo& k = Kind(r.kind);
      // A kind whose colour is not a plain one falls back to the view's text colour.
      std::string style = "color: " + HtmlColor(IsPlainColor(k.color) ? k.color : o.textColor);
      if (o.backgrounds && k.background != clDefault && IsPlainColor(k.background))
        style += "; background-color: " + HtmlColor(k.background);
      if (k.style & fsBold) style += "; font-weight: bold";
      if (k.style & fsItalic) style += "; font-style: italic";
      if (k.style & fsUnderline) style += "; text-decoration: underline";
      body += "<span style=\"" + style + "\">" + piece + "</span>";
    }
  }
  const std::string fragment = pre + body + "</pre>";
  if (o.fragment) return fragment + "\n";
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         HtmlEscape(o.title) + "</title>\n</head>\n<body>\n" + fragment + "\n</body>\n</html>\n";
}

}  // namespace vemo
