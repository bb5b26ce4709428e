// Byte-string editors: the scrolling hex editor THexEdit and the two-view hex
// line THexLine. Their rules live in HexControlsModel; these are the widgets.
#pragma once

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/HexControlsModel.h"

class QLabel;
class QScrollBar;

namespace vemo {

// The system clipboard as UTF-8 text.
class QtTextClipboard : public TextClipboard {
 public:
  bool HasText() const override;
  std::string Text() const override;
  void SetText(const std::string& utf8) override;
};

// Maps a Qt key and its modifiers to the editors' key code and shift state;
// 0 for keys they do not know.
int VirtualKeyOf(int qtKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// Owner-drawn hex editor: offsets, hex pairs in groups and the characters of
// the same bytes. It paints at once into its own pixmap whenever it changes;
// the window's paint only shows that pixmap, so a paint that does not clear
// the background keeps what the earlier paints left.
class THexEdit : public QFrame, private HexCanvas {
  Q_OBJECT

 public:
  explicit THexEdit(QWidget* parent = nullptr);

  const std::string& Text() const { return model_.Text(); }
  void SetText(const std::string& bytes) { model_.SetText(bytes); }
  int32_t Columns() const { return model_.Columns(); }
  void SetColumns(int32_t v) { model_.SetColumns(v); }
  int32_t InColumns() const { return model_.InColumns(); }
  void SetInColumns(int32_t v) { model_.SetInColumns(v); }
  TColor Color() const { return model_.Color(); }
  void SetColor(TColor v) { model_.SetColor(v); }
  TColor OfsetColor() const { return model_.OfsetColor(); }
  void SetOfsetColor(TColor v) { model_.SetOfsetColor(v); }
  TColor NumColor() const { return model_.NumColor(); }
  void SetNumColor(TColor v) { model_.SetNumColor(v); }
  TColor TextColor() const { return model_.TextColor(); }
  void SetTextColor(TColor v) { model_.SetTextColor(v); }
  TColor CursorIColor() const { return model_.CursorIColor(); }
  void SetCursorIColor(TColor v) { model_.SetCursorIColor(v); }
  TColor CursorOColor() const { return model_.CursorOColor(); }
  void SetCursorOColor(TColor v) { model_.SetCursorOColor(v); }
  TColor SelectBkCol() const { return model_.SelectBkCol(); }
  void SetSelectBkCol(TColor v) { model_.SetSelectBkCol(v); }
  TColor SelectTextCol() const { return model_.SelectTextCol(); }
  void SetSelectTextCol(TColor v) { model_.SetSelectTextCol(v); }
  TEditMode EditMode() const { return model_.EditMode(); }
  void SetEditMode(TEditMode v) { model_.SetEditMode(v); }
  const std::string& NullChar() const { return model_.NullChar(); }
  void SetNullChar(const std::string& v) { model_.SetNullChar(v); }
  bool AutoClear() const { return model_.AutoClear(); }
  void SetAutoClear(bool v) { model_.SetAutoClear(v); }
  int32_t CursorPosition() const { return model_.CursorPosition(); }
  void SetCursorPosition(int32_t p) { model_.SetCursorPosition(p); }

  HexEditModel& Model() { return model_; }
  const HexEditModel& Model() const { return model_; }
  QScrollBar* HScrollBar() const { return hBar_; }
  QScrollBar* VScrollBar() const { return vBar_; }
  // What the editor has drawn so far.
  const QPixmap& Canvas() const { return pixmap_; }
  // Paints drawn since construction.
  int PaintCount() const { return paintCount_; }

  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  std::function<void(int key, TShiftState shift)> OnKeyDown;
  std::function<void(const std::string& utf8)> OnKeyPress;
  std::function<void(int key, TShiftState shift)> OnKeyUp;
  std::function<void()> OnClick;

  QSize sizeHint() const override { return QSize(300, 150); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Tab stays in the editor.
  bool focusNextPrevChild(bool next) override;

 private:
  // HexCanvas
  bool HasParent() const override;
  int TextWidth(const std::string& utf8) const override;
  int FontHeight() const override;
  int FontSize() const override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  int HScrollBarHeight() const override;
  int VScrollBarWidth() const override;
  void FillRect(const Rect& r, TColor color) override;
  void DrawLine(int x1, int y1, int x2, int y2, TColor color, int width) override;
  void TextOut(int x, int y, const std::string& utf8, TColor font, TColor brush) override;
  void PaintStart() override;
  void PaintDone() override;
  void ScrollBarsChanged() override;
  // The painter of the paint under way (one for all its drawing calls).
  QPainter& Painter();
  void FlushText();

  void PlaceScrollBars();
  // The pixmap follows the client size and keeps what it showed.
  void EnsurePixmap() const;
  QPoint ClientPoint(const QPointF& p) const;

  QtTextClipboard clipboard_;
  HexEditModel model_;
  QScrollBar* hBar_;
  QScrollBar* vBar_;
  mutable QPixmap pixmap_;
  std::unique_ptr<QPainter> painter_;
  // Text not yet drawn: joined with what follows it in the same colours.
  struct PendingText {
    int x = 0, y = 0, width = 0;
    QString text;
    TColor font = 0, brush = 0;
  } pending_;
  // Metrics of the current font, kept until the font changes.
  QFontMetrics metrics_;
  int paintCount_ = 0;
};

class THexLine;

// One view of the hex line: an edit that shows a caret and selection but
// whose text only the line changes.
class HexLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  HexLineEdit(THexLine* line, bool hexView);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  THexLine* line_;
  bool hexView_;
};

// One byte string shown as hexadecimal pairs ("Hex") and as characters
// ("Text"), editable in either view with one shared caret.
class THexLine : public QGroupBox {
  Q_OBJECT

 public:
  explicit THexLine(QWidget* parent = nullptr);

  const std::string& Text() const { return model_.Text(); }
  void SetText(const std::string& bytes);
  // Sets the width; both edits follow at width - 20.
  void SetWidth(int w);
  int32_t Pos() const { return model_.Pos(); }

  HexLineModel& Model() { return model_; }
  QLineEdit* HexEdit() const { return hexEdit_; }
  QLineEdit* TextEdit() const { return textEdit_; }

  // Raised by both inner edits before they act.
  std::function<void(int key, TShiftState shift)> OnKeyDown;
  std::function<void(const std::string& utf8)> OnKeyPress;
  std::function<void(int key, TShiftState shift)> OnKeyUp;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Places the children again below a title set after construction.
  void showEvent(QShowEvent* event) override;

 private:
  friend class HexLineEdit;
  // Handlers of the inner edits; true when the event was used up.
  bool EditKeyPress(bool hexView, QKeyEvent* event);
  void EditKeyRelease(bool hexView, QKeyEvent* event);
  void EditMouseUp(bool hexView);
  void EditEntered();
  void ReadEdits();
  void WriteEdits();
  void PlaceChildren();

  QtTextClipboard clipboard_;
  HexLineModel model_;
  QLabel* hexLabel_;
  HexLineEdit* hexEdit_;
  QLabel* textLabel_;
  HexLineEdit* textEdit_;
};

}  // namespace vemo
