/*
 * Decodes one bus frame into styled text. DecodeReceivedFrame writes the header, lets
 * DecodeFrameParams try the device file and then the general files, and ends with the checksum.
 * DecodeWithFile picks the Message nodes of the frame's type and runs DecodeParams on them; that
 * walks Param nodes through DecodeParam, which calls DecodeParams again for the children of a
 * matching value. Text reaches the views through AppendDecoded, whose remembered style decides
 * where marks are written. Settings, ID tables and cached files come from the single
 * MessageDecoder() state.
 */
#include "tools/MessageDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "buslink/Hardware.h"
#include "platform/Rtl.h"
#include "tools/HexByte.h"

namespace vemo {

namespace {

constexpr const char* kLengthError = "Chybná délka dat:";

// Byte 3 counts the whole frame, header and checksum included, so the result is 0 to 255 and the
// checksum sits at that index minus one.
int32_t FrameLength(const TFrame& frame) { return frame[3]; }

// Whether `size` bytes from `pos` lie before the checksum: nothing at or
// after it is read as a value.
bool InFrame(const TFrame& frame, int32_t pos, int32_t size) {
  // With length 10 the checksum is at 9: a two-byte value at 7 still fits (7 + 2 <= 9), one at 8
  // does not.
  return pos >= 0 && size >= 0 && pos + size <= FrameLength(frame) - 1;
}

std::string WithSeparator(std::string text, char separator) {
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

// Casting a double outside the int64_t range is undefined, so NaN and large values are settled
// first. 9.2e18 lies just under 2^63. The rest drops its fraction towards zero: -2.7 gives -2.
int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return int64_t(std::trunc(v));
}

// A byte as the listing shows it; control bytes (the style mark among them)
// never reach the text as they are.
std::string CharText(uint8_t b, uint8_t below) {
  // The caller sets the first byte value shown as a character. ValueText passes 32 and keeps a
  // blank; OperText passes 33, so there a blank is written as an escape too.
  if (b < below) return "\\x" + Hex2(b);
  return Cp1250ToUtf8(b);
}

// The range test relies on the type codes running from ptByte to ptLongSwap; an unknown type, code
// 0, falls out here. Float takes only the Float, F10 and F100 displays, and the two text displays
// need single bytes.
bool DisplayAllowed(int32_t display, int32_t type) {
  if (type < ptByte || type > ptLongSwap) return false;
  if (type == ptFloat) return display == dcFloat || display == dcF10 || display == dcF100;
  if (display == dcFloat) return false;
  if (display == dcText || display == dcText0) return type == ptByte;
  return true;
}

// Highest bit first, with a dot between bytes: 0x0105 in 16 bits gives 0b00000001.00000101.
std::string BinText(uint32_t v, int32_t bits) {
  std::string s = "0b";
  for (int32_t i = bits - 1; i >= 0; --i) {
    s += (v >> i) & 1 ? '1' : '0';
    if (i % 8 == 0 && i > 0) s += '.';
  }
  return s;
}

// One value of a parameter by the value display table (not Text or File).
std::string ValueText(const TFrame& frame, int32_t pos, int32_t type, int32_t display) {
  // The caller must have checked the field with InFrame, as nothing here reports a field that runs
  // past the data.
  const int32_t size = ParamTypeSize(type);
  const char sep = MessageDecoder().Settings.DecimalSeparator;
  if (type == ptFloat) {
    // ReadFieldValue returns 0 for ptFloat, so the four bytes are fetched as a Long and their bits
    // reinterpreted.
    const float f = std::bit_cast<float>(ReadFieldValue(frame, pos, ptLong));
    if (display == dcFloat) return WithSeparator(FloatToStrGeneral(f, 7), sep);
    return WithSeparator(FloatToStrFixed(f, 1), sep);
  }
  const uint32_t v = ReadFieldValue(frame, pos, type);
  switch (display) {
    case dcNum: return std::to_string(v);
    case dcHex: return "0x" + IntToHex(int32_t(v), 2 * size);
    // On integers F10 and F100 scale the value, and both print one decimal: 235 as F10 is 23.5,
    // 1234 as F100 is 12.3. Float fields above are printed unscaled.
    case dcF10: return WithSeparator(FloatToStrFixed(v / 10.0, 1), sep);
    case dcF100: return WithSeparator(FloatToStrFixed(v / 100.0, 1), sep);
    case dcRaw: return IntToHex(int32_t(v), 2 * size);
    case dcBin: return BinText(v, 8 * size);
    case dcSigned:
      // The cast to the field's own width brings back the sign: byte 0xFF shows as -1, not 255.
      if (size == 1) return std::to_string(int8_t(v));
      if (size == 2) return std::to_string(int16_t(v));
      return std::to_string(int32_t(v));
    case dcChar: {
      if (size == 1) return CharText(uint8_t(v), 32);
      std::string s;
      // Characters run from the highest byte down. Zero bytes before the first character are
      // skipped and a zero after it ends the text, so 0x00414200 shows AB.
      bool started = false;
      for (int32_t i = size - 1; i >= 0; --i) {
        const uint8_t b = uint8_t(v >> (8 * i));
        if (b == 0) {
          if (started) break;
          continue;
        }
        started = true;
        s += CharText(b, 32);
      }
      return s;
    }
    default: return "";
  }
}

// An Oper result by its display table; false for a display it has not.
bool OperText(double r, int32_t display, std::string& out) {
  const char sep = MessageDecoder().Settings.DecimalSeparator;
  const int64_t t = TruncToInt64(r);
  switch (display) {
    case dcNum: out = std::to_string(t); return true;
    case dcHex: {
      char buf[24];
      // At least two digits, and up to sixteen for a negative result, since the 64-bit pattern is
      // printed; the buffer holds those and the NUL.
      std::snprintf(buf, sizeof buf, "%02llX", static_cast<unsigned long long>(t));
      out = std::string("0x") + buf;
      return true;
    }
    case dcFloat: out = WithSeparator(FloatToStrGeneral(r, 15), sep); return true;
    case dcF10:
    // Unlike in ValueText nothing is divided here: the expression has already done the scaling.
    case dcF100: out = WithSeparator(FloatToStrFixed(r, 1), sep); return true;
    case dcBin: {
      const uint32_t v = uint32_t(t);
      out = "0b";
      // No leading zeros: 5 gives 0b101. Zero is handled apart because its 32 leading zero bits
      // would start the loop at -1 and print no digit.
      for (int32_t i = v ? 31 - std::countl_zero(v) : 0; i >= 0; --i) out += (v >> i) & 1 ? '1' : '0';
      return true;
    }
    case dcSigned: out = std::to_string(int32_t(uint32_t(t))); return true;
    case dcChar: out = CharText(uint8_t(t), 33); return true;
    default: return false;
  }
}

// What one level works with.
struct LevelState {
  // The first seven members are filled by position in DecodeParams, so their order must match that
  // list. A nested level gets copies of position and style, and what it does to them never returns
  // to its parent; only the decoded texts are shared.
  const DecodePass& pass;
  const TFrame& frame;
  TDecodedStrings& decoded;
  int32_t pos;
  int32_t end;
  int32_t style;
  int32_t column;
  // Result of the last successful Oper on this level. A nested level starts again from 0.
  double res = 0;
  // Cleared by DecodeParam at its start and before each Value, so the level reports the outcome of
  // the last ones tried, not a sum over its parameters.
  int32_t shown = 0;
  int32_t paramType = 0;  // of the last parameter within the frame; 0 none
};

void LengthError(LevelState& s) {
  // Prints the level's end, which is the frame length, rather than the position that failed.
  // Callers pair it with their failure result through the comma operator.
  AppendDecoded(s.decoded, kLengthError + std::to_string(s.end), dsError, dcolErrors);
}

void Error(LevelState& s, const std::string& text) {
  AppendDecodeError(s.pass.File->Uri, s.decoded, text);
}

// Evaluates an Oper on the field at the current position into Res.
bool EvaluateOper(LevelState& s, const DefNode& oper, int32_t type) {
  // The field is read at the current position without moving past it, so several Opers in a row
  // work on the same field.
  double value = 0;
  if (type == ptFloat) {
    if (!InFrame(s.frame, s.pos, 4)) return LengthError(s), false;
    value = std::bit_cast<float>(ReadFieldValue(s.frame, s.pos, ptLong));
  } else if (type >= ptByte && type <= ptLongSwap) {
    if (!InFrame(s.frame, s.pos, ParamTypeSize(type))) return LengthError(s), false;
    value = float(ReadFieldValue(s.frame, s.pos, type));
  } else {
    Error(s, "Neznámý typ");
    return false;
  }
  // A broken expression was noted when the file was loaded; it is reported only here, when a frame
  // needs it.
  if (!oper.Expr.Error.empty()) {
    Error(s, oper.Expr.Error);
    return false;
  }
  double result = 0;
  // A true return means failure. The expression may use the previous result, so the new one goes
  // to a local and s.res changes only after success.
  if (EvaluateExpression(oper.Expr.Tree.get(), result, s.frame, value, s.res)) {
    Error(s, Expression().ExprError);
    return false;
  }
  s.res = result;
  return true;
}

// Shows `count` values from the current position with one display inside
// its brackets, followed by the end text. -1 on an error (reported).
int32_t ShowValues(LevelState& s, const DefNode& param, const DefNode& value, int32_t display,
                   const std::string& brackets, int32_t count) {
  // On success the position stands behind the values shown. Display 0 shows no value and does not
  // move it, but still writes the end text.
  const int32_t type = param.TypeCode;
  const int32_t size = ParamTypeSize(type);
  if (display == -1) {
    Error(s, "Neznámé zobrazení " + value.Display);
    return -1;
  }
  if (display != 0 && !DisplayAllowed(display, type)) {
    Error(s, "Nedovolená kombinace");
    return -1;
  }
  // Brackets are either empty or exactly two characters, the opening one written here and the
  // closing one at the end.
  if (!brackets.empty()) AppendDecoded(s.decoded, brackets.substr(0, 1), s.style, s.column);
  if (display == dcText || display == dcText0) {
    AppendDecoded(s.decoded, "\"", s.style, s.column);
    // The count is an upper limit for Text, which stops at a NUL but steps over it; Text0 goes on
    // and shows it. For bytes 41 42 00 43 and count 4, Text gives "AB" and leaves the position on
    // 43, Text0 shows all four.
    for (int32_t i = 0; i < count; ++i) {
      if (!InFrame(s.frame, s.pos, 1)) return LengthError(s), -1;
      const uint8_t b = s.frame[size_t(s.pos++)];
      if (display == dcText && b == 0) break;
      // The escape gets a style of its own, so a control byte can be told from the same characters
      // sent as text.
      if (b < 32) {
        AppendDecoded(s.decoded, "\\x" + Hex2(b), dsUid, s.column);
      } else {
        AppendDecoded(s.decoded, Cp1250ToUtf8(b), s.style, s.column);
      }
    }
    AppendDecoded(s.decoded, "\"", s.style, s.column);
  } else if (display == dcFile) {
    if (!InFrame(s.frame, s.pos, size)) return LengthError(s), -1;
    std::string listBrackets;
    // The looked-up text is appended by the call itself. A negative result ends the pass, and the
    // lookup writes no error text for it.
    const int32_t listed =
        LookUpValueList(value.File, value.FileParam, ReadFieldValue(s.frame, s.pos, type),
                        listBrackets, s.decoded, s.style, s.column);
    if (listed < 0) return -1;
    // The text is already out, so only the one field is stepped over, whatever the count; end text
    // follows below.
    if (listed == 0) {
      s.pos += size;
    } else if (ShowValues(s, param, value, listed, listBrackets, count) < 0) {
      return -1;
    } else {
      // The end text came with the listed display.
      return 0;
    }
  } else if (display != 0) {
    for (int32_t i = 0; i < count; ++i) {
      if (!InFrame(s.frame, s.pos, size)) return LengthError(s), -1;
      // Raw values run together as one string of hex digits; the other displays are parted by
      // commas.
      if (i > 0 && display != dcRaw) AppendDecoded(s.decoded, ",", s.style, s.column);
      AppendDecoded(s.decoded, ValueText(s.frame, s.pos, type, display), s.style, s.column);
      s.pos += size;
    }
  }
  AppendDecoded(s.decoded, param.EndText, s.style, s.column);
  if (!brackets.empty()) AppendDecoded(s.decoded, brackets.substr(1, 1), s.style, s.column);
  return 0;
}

// The count a value takes (V1); false after an error (reported).
bool ValueCount(LevelState& s, const DefNode& value, int32_t& count) {
  const int32_t length = FrameLength(s.frame);
  switch (value.CountFrom) {
    case CountKind::Absolute:
      // Absolute takes the count from the frame byte at that index, counted from the frame's
      // start.
      if (value.CountNumber < 0 || value.CountNumber >= length) return LengthError(s), false;
      count = s.frame[size_t(value.CountNumber)];
      return true;
    case CountKind::Relative: {
      // Relative counts from the current position, so -1 means the byte just before the field. The
      // sum is made in 64 bits so that a large offset cannot overflow before the range test.
      const int64_t at = int64_t(s.pos) + value.CountNumber;
      if (at < 0 || at >= length) return LengthError(s), false;
      count = s.frame[size_t(at)];
      return true;
    }
    case CountKind::Bad: LengthError(s); return false;
    case CountKind::Res:
      // Halves round to the even neighbour: a result of 2.5 gives count 2.
      count = RoundHalfEven32(s.res);
      if (count < 1) {
        AppendDecoded(s.decoded, "Chybný vypočtený Count:" + std::to_string(count), dsError,
                      dcolErrors);
        return false;
      }
      return true;
    case CountKind::Number:
      // Count 0 means all that is left before the checksum: with end 12 and position 8 that is 3
      // values, at 8, 9 and 10.
      count = value.CountNumber == 0 ? s.end - s.pos - 1 : value.CountNumber;
      if (count < 0) return LengthError(s), false;
      return true;
  }
  return false;
}

// Flag is kept apart from Plain because several flags of one field may be set: after a Flag the
// search goes on, after a Plain match it normally ends.
enum class Matched { None, Plain, Flag };

// V2: whether the value stands for the field; false in `ok` after an error.
Matched MatchValue(LevelState& s, const DefNode& param, const DefNode& value, bool& ok) {
  ok = true;
  switch (value.Match) {
    // Star and Id are settled before the type and range tests, so they also match where the field
    // is unreadable or its type unknown.
    case DefNode::MatchKind::Star: return Matched::Plain;
    case DefNode::MatchKind::Id:
      // An "ID" value matches when the device this pass is about sent the frame itself, as byte 2
      // is the source.
      return s.pass.DeviceAddress == s.frame[2] ? Matched::Plain : Matched::None;
    default: break;
  }
  const int32_t type = param.TypeCode;
  // From here the field must be a readable integer, even for a Res match that compares only the
  // Oper result.
  if (type < ptByte || type > ptLongSwap || type == ptFloat) {
    Error(s, "Neznámý typ");
    ok = false;
    return Matched::None;
  }
  if (!InFrame(s.frame, s.pos, ParamTypeSize(type))) {
    LengthError(s);
    ok = false;
    return Matched::None;
  }
  const uint32_t field = ReadFieldValue(s.frame, s.pos, type);
  switch (value.Match) {
    case DefNode::MatchKind::Number:
      // Both sides are compared as unsigned 32 bits, so -1 in the file matches a Long of
      // 0xFFFFFFFF but not a Byte of 0xFF.
      return field == uint32_t(value.MatchNumber) ? Matched::Plain : Matched::None;
    case DefNode::MatchKind::Res:
      return RoundHalfEven32(s.res) == value.MatchNumber ? Matched::Plain : Matched::None;
    default: return (field & uint32_t(value.MatchNumber)) != 0 ? Matched::Flag : Matched::None;
  }
}

int32_t ParamStyle(const DefNode& param, const DefNode* value) {
  // The value's colour wins over the parameter's, and -1 means none: colour 3 becomes style 103,
  // no colour at all dsParams.
  if (value && value->Color >= 0) return dsPalette + value->Color;
  if (param.Color >= 0) return dsPalette + param.Color;
  return dsParams;
}

// P1 with its values (V1..V9) and displaying Opers (O1).
int32_t DecodeParam(LevelState& s, const DefNode& param) {
  // Kept for Opers that follow this parameter on the same level and take its type. Children are
  // then handled in file order, since each may move the position or change s.res for the next.
  s.paramType = param.TypeCode;
  s.shown = 0;
  // Once a flag has written the blank and the name, later matches add only their own text: flags A
  // and B of Stav give " Stav=AB".
  bool flagHeading = false;
  bool lastMatched = false;
  for (const DefNode& child : param.Children) {
    if (child.Kind == DefKind::Value) {
      s.shown = 0;
      lastMatched = false;
      int32_t count = 0;
      // Counted before the match is tested, so an impossible count ends the pass even for a value
      // that would not have matched.
      if (!ValueCount(s, child, count)) return -1;
      bool ok = true;
      const Matched m = MatchValue(s, param, child, ok);
      if (!ok) return -1;
      if (m == Matched::None) continue;
      lastMatched = true;
      s.shown = 1;
      const int32_t display = child.DisplayCodeValue;
      // A match with nothing to write leaves the style alone, and nested parameters then inherit
      // the earlier one.
      if (display != 0 || !param.Name.empty() || !child.Name.empty()) {
        s.style = ParamStyle(param, &child);
      }
      if (!flagHeading) {
        AppendDecoded(s.decoded, " ", s.style, s.column);
        if (m == Matched::Flag) flagHeading = true;
        if (!param.Name.empty()) AppendDecoded(s.decoded, param.Name + "=", s.style, s.column);
      }
      if (display == dcFile) {
        if (!child.HasFile) {
          Error(s, "Nenalezeno hledaný parametr (File)");
          return -1;
        }
        if (!child.HasFileParam) {
          Error(s, "Nenalezen hledaný parametr (FileParam)");
          return -1;
        }
      }
      AppendDecoded(s.decoded, child.Name, s.style, s.column);
      if (!child.Name.empty() || display != 0) {
        // A run of several values is shown as data, which overrides the colour chosen above.
        if (count > 1) s.style = dsData;
        if (ShowValues(s, param, child, display, child.Brackets, count) < 0) return -1;
      }
      // Nested parameters begin behind the value just shown, or on the field itself when it had no
      // display.
      const int32_t r =
          DecodeParams(s.pass, child.Children, s.frame, s.decoded, s.pos, s.end, s.style, s.column);
      if (r == -1) return -1;
      if (r == 1) s.shown = 1;
      // A plain match also skips the Opers that follow it, unless the value has Continue set. An
      // Oper needed in that case must stand before the value.
      if (m != Matched::Flag && !child.Continue) break;
    } else if (child.Kind == DefKind::Oper) {
      // Works at the current position: before the values that is this parameter's field, after a
      // shown value the bytes behind it.
      if (!EvaluateOper(s, child, param.TypeCode)) return -1;
      // Without a Display the Oper only updates s.res, for the matches, counts and positions that
      // use Res.
      if (!child.HasDisplay) continue;
      std::string result;
      if (!OperText(s.res, child.DisplayCodeValue, result)) {
        Error(s, "Neznámé zobrazení:" + child.Display);
        return -1;
      }
      // A value that has just matched already wrote the heading, so the name is added only when
      // none did.
      if (!lastMatched && !param.Name.empty()) {
        AppendDecoded(s.decoded, param.Name + "=", ParamStyle(param, nullptr), s.column);
      }
      // Uses the style of the last piece, so no new mark comes before the name; the result then
      // gets its own colour.
      AppendDecoded(s.decoded, child.Name, s.decoded.Style, s.column);
      s.style = ParamStyle(param, &child);
      if (lastMatched && child.Name.empty()) AppendDecoded(s.decoded, " ", s.style, s.column);
      if (!child.Brackets.empty()) {
        AppendDecoded(s.decoded, child.Brackets.substr(0, 1), s.style, s.column);
      }
      AppendDecoded(s.decoded, result + param.EndText, s.style, s.column);
      if (!child.Brackets.empty()) {
        AppendDecoded(s.decoded, child.Brackets.substr(1, 1), s.style, s.column);
      }
      s.shown = 1;
    }
  }
  return 0;
}

}  // namespace

MessageDecoderState& MessageDecoder() {
  // Built on first use and the same for all callers, so changed settings or ID tables apply from
  // the next frame decoded.
  static MessageDecoderState state;
  return state;
}

void ResetMessageDecoderState() {
  MessageDecoderState& st = MessageDecoder();
  st.Ids = TesterIdTables();
  st.Settings = DecoderSettings();
  st.Cache.Clear();
}

void AppendDecoded(TDecodedStrings& decoded, const std::string& text, int32_t style,
                   int32_t column) {
  // Empty text returns before the style is stored, so it can neither write a mark nor hide a later
  // change.
  if (text.empty()) return;
  std::string piece = text;
  // Names from the definition files come through here too; a style mark inside them would be read
  // as a style change and swallow the next character.
  for (char& c : piece) {
    if (c == kStyleMark) c = ' ';
  }
  decoded.Plain += piece;
  if (column == dcolErrors) {
    decoded.Errors += piece;
  } else {
    // One remembered style serves both views and the errors. After a piece that went to one view
    // only, the other may be in a different style, and the caller must set Style right before
    // writing there.
    const bool mark = style != decoded.Style;
    auto put = [&](std::string& view) {
      if (mark) {
        view += kStyleMark;
        view += char(uint8_t(style));
      }
      view += piece;
    };
    if (column == dcolBoth || column == dcolMessages) put(decoded.Messages);
    if (column == dcolBoth || column == dcolCommands) put(decoded.Commands);
  }
  decoded.Style = style;
}

void AppendDecodeError(const std::string& documentUri, TDecodedStrings& decoded,
                       const std::string& text) {
  AppendDecoded(decoded, text + " " + documentUri, dsError, dcolErrors);
}

uint8_t FrameChecksum(const TFrame& frame) {
  uint8_t sum = 0;
  // Sum of the bytes before the checksum, modulo 256: 0xF0 + 0x20 gives 0x10.
  for (int32_t i = 0; i < FrameLength(frame) - 1; ++i) sum = uint8_t(sum + frame[size_t(i)]);
  return sum;
}

std::string FrameTypeName(int32_t code) {
  static constexpr std::pair<int32_t, const char*> kTTyp[] = {
      {1, "Config"},      {2, "Accept"},      {3, "Byte"},    {4, "Array"},     {5, "Question"},
      {6, "Answer"},      {7, "ConfigAnswer"}, {8, "BufferFull"}, {9, "RepeatNA"}, {10, "Wait"},
      {11, "Double"},     {12, "Error"},      {13, "Long"},   {14, "Line"},     {15, "Extended"},
      {16, "Text"},       {255, "Internal"}};
  for (const auto& [c, name] : kTTyp) {
    if (c == code) return name;
  }
  return "";
}

uint32_t ReadFieldValue(const TFrame& frame, int32_t pos, int32_t type) {
  const int32_t size = ParamTypeSize(type);
  // Guards the buffer only; whether the field lies within the frame's data is for InFrame to
  // decide. Float is refused because the result is an integer.
  if (type == ptFloat || size == 0 || pos < 0 || size_t(pos) + size_t(size) > frame.size()) {
    return 0;
  }
  const uint8_t* p = frame.data() + pos;
  switch (type) {
    case ptByte: return p[0];
    // Plain types have the low byte first, the swapped ones the high byte first: bytes 34 12 are
    // 0x1234 as Int and 0x3412 as Int_swap.
    case ptInt: return p[0] | uint32_t(p[1]) << 8;
    case ptLong: return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    case ptIntSwap: return uint32_t(p[0]) << 8 | p[1];
    case ptLongSwap:
      return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    default: return 0;
  }
}

int32_t LookUpValueList(const std::string& fileName, const std::string& fileParam, uint32_t value,
                        std::string& brackets, TDecodedStrings& decoded, int32_t style,
                        int32_t column) {
  brackets.clear();
  MessageDecoderState& st = MessageDecoder();
  std::string path;
  if (!ValueListPath(st.Settings.Folder, fileName, path)) return -1;
  const std::shared_ptr<const ValueListFile> list = st.Cache.ValueList(path);
  if (!list) return -1;
  // Entries are tried in file order and the first hit decides, so those after a "*" are not
  // reached.
  for (const ValueListEntry& e : list->Entries) {
    if (e.Star) {
      const std::string* display = e.Attr("Display");
      const int32_t code = DisplayCode(display ? *display : "", brackets);
      // File inside a list is refused, which keeps ShowValues from looking up lists without end. A
      // "*" without Display gives 0, and the field passes with no text.
      return code == dcFile ? -1 : code;
    }
    if (e.Value.Present && uint32_t(e.Value.Value) == value) {
      const std::string* text = e.Attr(fileParam);
      // An entry without the wanted attribute still counts as found; it just adds nothing.
      if (text) AppendDecoded(decoded, *text, style, column);
      return 0;
    }
  }
  return -1;
}

int32_t DecodeParams(const DecodePass& pass, const std::vector<DefNode>& nodes, const TFrame& frame,
                     TDecodedStrings& decoded, int32_t pos, int32_t end, int32_t style,
                     int32_t column) {
  // The result and parameter type start at 0, so an Oper placed before the first parameter fails
  // with an unknown type.
  LevelState s{pass, frame, decoded, pos, end, style, column};
  if (s.pos >= s.end) {
    LengthError(s);
    return -1;
  }
  for (const DefNode& node : nodes) {
    if (node.Kind == DefKind::Param) {
      // Pos is an index from the start of the frame, not from this level. Without one the
      // parameter begins where the previous one stopped.
      if (node.PosFrom == DefNode::PosKind::Number) s.pos = node.Pos;
      if (node.PosFrom == DefNode::PosKind::Res) s.pos = RoundHalfEven32(s.res);
      // Beyond the data (or before the frame) the parameter is not there.
      if (s.pos >= s.end - 1 || s.pos < 0) continue;
      if (DecodeParam(s, node) < 0) return -1;
    } else if (node.Kind == DefKind::Oper) {
      if (!EvaluateOper(s, node, s.paramType)) return -1;
    }
  }
  return s.shown;
}

bool DecodeWithFile(const TFrame& frame, TDecodedStrings& decoded, const std::string& fileName,
                    int32_t column) {
  MessageDecoderState& st = MessageDecoder();
  const DeviceFileChoice choice =
      ChooseDeviceFile(st.Ids, frame[1], frame[2], st.Settings.Folder, fileName);
  // An empty path means neither address has a known type; the general files then have to do.
  if (choice.Path.empty()) return false;
  const std::shared_ptr<const MessageFile> file = st.Cache.Messages(choice.Path);
  if (!file) return false;
  // The pass holds a plain pointer; the shared pointer above keeps the file alive until decoding
  // ends.
  const DecodePass pass{file.get(), choice.DeviceAddress};
  bool success = false;
  for (const DefMessage& m : file->Messages) {
    if (!m.Type.Present || m.Type.Value != frame[0]) continue;
    // Data begins at 5, behind type, two addresses, length and UID. Several messages of the same
    // type are each decoded from there.
    const int32_t r =
        DecodeParams(pass, m.Children, frame, decoded, 5, FrameLength(frame), dsParams, column);
    // What was appended before the error stays in the views, though the file counts as failed.
    if (r < 0) return false;
    if (r == 1) success = true;
  }
  return success;
}

std::pair<int32_t, int32_t> FramePasswordBytes(const TFrame& frame) {
  // As the configurator sends it: type 1, command InitConfig, two guard
  // bytes, the password up to its NUL before the checksum.
  constexpr int32_t kFirst = 8;
  if (frame[0] != ftConfig || frame[5] != ccInitConfig || FrameLength(frame) <= kFirst + 1)
    return {kFirst, kFirst};
  // With length 14 the checksum is at 13; "abc" and a NUL from index 8 give the range 8 to 11.
  // Without a NUL the range ends at the checksum.
  int32_t end = kFirst;
  while (end < FrameLength(frame) - 1 && frame[size_t(end)] != 0) ++end;
  return {kFirst, end};
}

void DecodeFrameParams(const TFrame& frame, TDecodedStrings& decoded) {
  // A password typed for configuration mode never shows in the listing, nor
  // in what is saved or copied from it.
  const auto [first, end] = FramePasswordBytes(frame);
  // A copy only for a frame that holds one.
  TFrame masked;
  if (first < end) {
    // Masking keeps the length, so positions and counts in the definitions still hold. The
    // caller's frame is untouched, and its checksum is computed from the real bytes.
    masked = frame;
    std::fill(masked.begin() + first, masked.begin() + end, uint8_t('*'));
  }
  const TFrame& shown = first < end ? masked : frame;
  const bool device = DecodeWithFile(shown, decoded, "", dcolCommands);
  // If the device file showed something, the commands view is complete and the general text goes
  // to messages only; otherwise it fills both.
  const int32_t column = device ? dcolMessages : dcolBoth;
  for (const std::string& file : GeneralStepFiles(frame[0])) {
    // The messages view still has the header's last style.
    decoded.Style = dsUid;
    if (DecodeWithFile(shown, decoded, file, column)) return;
  }
  // Reached when no general file showed anything: the data bytes are listed in hex, with masked
  // ones as two stars each so that the columns still line up.
  std::string raw;
  for (int32_t i = 5; i < FrameLength(frame) - 1; ++i)
    raw += i >= first && i < end ? "**" : Hex2(frame[size_t(i)]);
  if (!raw.empty()) AppendDecoded(decoded, " " + raw, dsData, column);
}

void DecodeReceivedFrame(const TFrame& frame, TDecodedStrings& decoded, std::string& names) {
  decoded = TDecodedStrings();
  names.clear();
  const MessageDecoderState& st = MessageDecoder();

  // Address 0 stands for all devices and needs no table. Setting 4 drops the comma when the type
  // is missing, and an empty result becomes "?" below unless both sides are empty.
  auto side = [&](uint8_t id) -> std::string {
    if (id == 0) return "Všem";
    const std::string& type = st.Ids.TypeName[id];
    const std::string& description = st.Ids.Description[id];
    switch (st.Settings.NamesSetting) {
      case 3: return description;
      case 4: return type.empty() ? description : type + "," + description;
      default: return type;
    }
  };
  std::string source = side(frame[2]);
  std::string dest = side(frame[1]);
  if (!source.empty() || !dest.empty()) {
    names = (source.empty() ? "?" : source) + " -> " + (dest.empty() ? "?" : dest);
  }

  const std::string type = FrameTypeName(frame[0]);
  AppendDecoded(decoded, type.empty() ? "Typ=?<0x" + Hex2(frame[0]) + ">" : type, dsType,
                dcolBoth);
  AppendDecoded(decoded, " Komu=" + Hex2(frame[1]), dsId, dcolBoth);
  AppendDecoded(decoded, " Odkud=" + Hex2(frame[2]), dsId, dcolBoth);
  AppendDecoded(decoded, " Delka=" + Hex2(frame[3]), dsLength, dcolBoth);
  AppendDecoded(decoded, " UID=" + Hex2(frame[4]), dsUid, dcolBoth);

  DecodeFrameParams(frame, decoded);

  const int32_t length = FrameLength(frame);
  // A length byte of 0 would give index -1, so the received checksum is then taken as 0.
  const uint8_t received = length > 0 ? frame[size_t(length - 1)] : 0;
  if (FrameChecksum(frame) == received) {
    AppendDecoded(decoded, " CRC=" + Hex2(received), dsChecksum, dcolBoth);
  } else {
    // The blank goes out in the old style, so the bad-checksum style covers only the CRC text.
    AppendDecoded(decoded, " ", decoded.Style, dcolBoth);
    AppendDecoded(decoded, "CRC=" + Hex2(received), dsBadChecksum, dcolBoth);
  }
}

}  // namespace vemo
