// TLogView: the read-only coloured log every service window, tester and
// analyzer writes its results into.
//
// Use:
//   auto* log = new TLogView(this);
//   log->SetFontFamilies({"Cascadia Code", "Consolas", "Courier New"});
//   const LogKind ok = log->AddKind("fmtOK", clGreen, clDefault, fsBold);
//   log->Append("Napájení = 5.00V ", info);   // pieces of one line
//   log->Append("[OK]", ok);
//   log->NewLine();                           // the next result starts a line
//
// - Appending follows the rule documented in LogViewModel.h; every change
//   repaints and scrolls to the end (the caret goes to the last line), unless
//   it runs between BeginUpdate() and EndUpdate(), which repaint once.
// - MaxLines (0 = no limit, the default) drops the oldest lines.
// - The user can select with the mouse (Shift+click extends, Ctrl+A selects
//   all) and copy with Ctrl+C: the selected text, or with CopyAsHtml the whole
//   log as an HTML document (HtmlOptions).
// - A click sets the caret line and raises OnClick, then the signal Clicked();
//   CaretLine() is 1-based, 0 when there is none. Windows open a help page
//   from that line.
// - ExportHtml writes the log as a document or, with options.fragment, only
//   the coloured text.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/LogViewModel.h"

namespace vemo {

class TLogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TLogView(QWidget* parent = nullptr);

  // Kinds, by name (a second AddKind of a name changes its look).
  LogKind AddKind(const std::string& name, TColor color, TColor background = clDefault,
                  unsigned style = fsNone);
  LogKind FindKind(const std::string& name) const { return model_.FindKind(name); }
  LogKind LastKind() const { return model_.LastKind(); }
  void SetLastKind(LogKind kind) { model_.SetLastKind(kind); }

  void Append(const std::string& text, LogKind kind);
  void AppendPlain(const std::string& text);
  void Mark(size_t column, LogKind kind);
  void NewLine();
  // Drops all lines and marks.
  void Clear();
  // Drops the first `n` lines, as MaxLines would.
  void DropFirstLines(size_t n);

  size_t LineCount() const { return model_.LineCount(); }
  // 0-based line text (UTF-8).
  std::string Line(size_t i) const { return model_.Line(i); }
  // 1-based line of the caret; 0 when the log has none.
  int CaretLine() const;
  void SetCaretLine(int line);

  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateDepth_ > 0; }

  size_t MaxLines() const { return model_.MaxLines(); }
  void SetMaxLines(size_t n);

  // The first family of the list that is installed, in `pointSize` points (or
  // `pixelSize` pixels when above 0); the last one when none is.
  void SetFontFamilies(const std::vector<std::string>& families, int pointSize = 10,
                       int pixelSize = 0);
  // Background of the view and of kinds made with clDefault.
  TColor Color() const { return color_; }
  void SetColor(TColor c);

  // Ctrl+C copies the whole log as HTML (HtmlOptions) instead of the selection.
  bool CopyAsHtml() const { return copyAsHtml_; }
  void SetCopyAsHtml(bool on) { copyAsHtml_ = on; }
  LogHtmlOptions& HtmlOptions() { return htmlOptions_; }
  std::string ExportHtml(const LogHtmlOptions& options) const;
  std::string ExportHtml() const { return ExportHtml(htmlOptions_); }

  // The selected text ("\n" between lines); empty without a selection.
  std::string SelectedText() const;
  void SelectAll();
  void CopyToClipboard();

  const LogModel& Model() const { return model_; }
  // Re-renders (scroll range, follow the end, repaint) since construction:
  // one per change, or one per outermost BeginUpdate/EndUpdate.
  int RenderCount() const { return renderCount_; }

  std::function<void()> OnClick;

 signals:
  // After OnClick, for forms that connect a slot (VysledkyClick).
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct TextPos {
    long long line = 0;  // counted from the first line ever, so drops keep it
    size_t column = 0;   // characters
    auto operator<=>(const TextPos&) const = default;
  };
  void Changed();
  void FreeRetiredLines();
  void FreeRetiredLinesLater();
  void Refresh();
  void UpdateScrollRange();
  void ScrollToEnd();
  int LineHeight() const;
  int CharWidth() const;
  TextPos PosAt(const QPoint& p) const;
  long long FirstLine() const { return static_cast<long long>(model_.DroppedLines()); }

  LogModel model_;
  TColor color_ = clWhite;
  int updateDepth_ = 0;
  bool pending_ = false;
  bool copyAsHtml_ = false;
  LogHtmlOptions htmlOptions_;
  long long caretLine_ = -1;  // absolute, -1 none
  TextPos selAnchor_;
  TextPos selEnd_;
  bool selecting_ = false;
  int renderCount_ = 0;
  bool returnMemory_ = false;
  bool freeingLater_ = false;
};

}  // namespace vemo
