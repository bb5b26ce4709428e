// The coloured log behind TLogView, without a window system.
//
// A log is a list of UTF-8 lines. Each line carries marks (column, kind): a
// kind colours the line from the previous mark (or the line's start) up to its
// column; text after the last mark is plain. Columns are byte offsets into the
// line's UTF-8 text, as std::string::size() counts them.
//
// Kinds are created once by name (colour, background, style) and named by the
// LogKind handle AddKind returns. kPlainKind is the view's own text.
//
// Appending follows one rule for every log of the program (Append):
//   1. an empty log first gets an empty line, and all marks are forgotten;
//   2. the text goes to the end of the last line;
//   3. a line without marks first marks its earlier text with the last kind;
//   4. the new end is marked with the given kind, which becomes the last kind.
// A new line is NewLine(): an empty line added at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/Graphics.h"
#include "platform/FreeMemory.h"

namespace vemo {

using LogKind = int;
constexpr LogKind kPlainKind = -1;

enum LogFontStyle : unsigned { fsNone = 0, fsBold = 1, fsItalic = 2, fsUnderline = 4 };

struct LogKindInfo {
  std::string name;
  TColor color = clBlack;
  // clDefault: the view's background.
  TColor background = clDefault;
  unsigned style = fsNone;
};

struct LogMark {
  uint32_t column = 0;  // a long log holds millions of marks
  LogKind kind = kPlainKind;
  bool operator==(const LogMark&) const = default;
};

// A stretch of one line in one kind: bytes [begin, end).
struct LogRun {
  size_t begin = 0;
  size_t end = 0;
  LogKind kind = kPlainKind;
  bool operator==(const LogRun&) const = default;
};

struct LogHtmlOptions {
  // Only the coloured text, without the document around it.
  bool fragment = false;
  std::string fontName = "Courier New";
  // An HTML font size 1..7, or pixels when sizeInPixels.
  int fontSize = 3;
  bool sizeInPixels = false;
  std::string title = "Nepojmenovaný";
  TColor textColor = clBlack;
  // Write background colours (the view's and the kinds'); false writes none.
  bool backgrounds = false;
  // The view's background, used when backgrounds is set.
  TColor background = clWhite;
};

class LogModel {
 public:
  // Kinds. A second kind of the same name replaces the first's look.
  LogKind AddKind(const std::string& name, TColor color, TColor background = clDefault,
                  unsigned style = fsNone);
  // kPlainKind when no kind has that name.
  LogKind FindKind(const std::string& name) const;
  const LogKindInfo& Kind(LogKind kind) const;
  size_t KindCount() const { return kinds_.size(); }

  // The kind the next line without marks gives its earlier text.
  LogKind LastKind() const { return lastKind_; }
  void SetLastKind(LogKind kind) { lastKind_ = kind; }

  void Append(const std::string& text, LogKind kind);
  // Text added to the last line without a mark; the last kind stays.
  void AppendPlain(const std::string& text);
  // A mark on the last line; one at a column already marked replaces it.
  void Mark(size_t column, LogKind kind);
  void NewLine();
  // Drops every line and mark; the last kind stays.
  void Clear();
  // Drops the first `n` lines (never the last one), counted as dropped.
  void DropFirst(size_t n);
  // As Clear, but the lines' memory is kept aside until FreeRetired frees
  // it, a part at a time: a long log goes at once and is freed in steps.
  void RetireLines();
  // Frees up to `n` retired lines; true while some are left.
  bool FreeRetired(size_t n);
  // Retired lines still to free.
  bool RetiredPending() const { return !retired_.empty(); }
  // The memory the lines hold in chunks of their own; it goes back to the
  // system as they are dropped or freed.
  size_t HeldBytes() const { return arena_.MappedBytes(); }

  size_t LineCount() const { return lines_.size() + (open_ ? 1 : 0); }
  // 0-based.
  std::string Line(size_t i) const { return std::string(LineView(i)); }
  // Valid until the log changes.
  std::string_view LineView(size_t i) const;
  std::vector<LogMark> Marks(size_t i) const;
  // The line cut into runs at its marks (marks beyond its end are cut back).
  std::vector<LogRun> Runs(size_t i) const;

  // Oldest lines are dropped beyond this count; 0 keeps everything.
  size_t MaxLines() const { return maxLines_; }
  void SetMaxLines(size_t n);
  // Lines dropped from the top since the log was created.
  uint64_t DroppedLines() const { return dropped_; }
  // The longest line in characters, for the horizontal scroll range.
  size_t MaxLineChars() const { return maxLineChars_; }

  // All lines joined by "\n".
  std::string PlainText() const;
  std::string ExportHtml(const LogHtmlOptions& options) const;

 private:
  // A finished line: its marks, then its text, in one block of the arena.
  // Only the last line changes; it is built in the open buffers.
  struct Line_ {
    char* data = nullptr;
    uint32_t size = 0;
    uint32_t markCount = 0;
  };
  using Lines = std::pmr::deque<Line_>;
  std::span<const LogMark> MarkSpan(size_t i) const;
  void OpenLastLine();
  void CloseLastLine();
  void Free(const Line_& line);
  void Trim();
  void NoteLength(const std::string& text);

  std::vector<LogKindInfo> kinds_;
  // Before the lines: they are freed into it.
  ChunkArena arena_;
  Lines lines_{&arena_};
  std::deque<Lines> retired_;
  bool open_ = false;
  std::string openText_;
  std::vector<LogMark> openMarks_;
  LogKind lastKind_ = kPlainKind;
  size_t maxLines_ = 0;
  uint64_t dropped_ = 0;
  size_t maxLineChars_ = 0;
};

// UTF-8 characters of `s` (continuation bytes are not counted).
size_t Utf8Length(const std::string& s);
// Byte offset of character `chars`, or s.size() past the end.
size_t Utf8Offset(const std::string& s, size_t chars);
// "&", "<", ">" and '"' as entities.
std::string HtmlEscape(const std::string& s);
// "#RRGGBB" of a plain colour.
std::string HtmlColor(TColor c);

}  // namespace vemo
