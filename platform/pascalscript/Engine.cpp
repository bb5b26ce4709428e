/*
 * Compiles and runs a small Pascal dialect. Lexer turns the text into tokens and applies the
 * {$IFDEF} family; Compiler pulls the tokens one at a time, checks names and types and builds a
 * Program of Routine, Stmt and Expr nodes; Runner walks that tree directly. Engine ties them
 * together: Compile() first lets the host register its routines through onCompile_, then compiles
 * the script, and Execute() needs that compile to have succeeded. Errors travel as CompileError or
 * RunError with a position, which Engine turns into text. Compiler also borrows a Runner to
 * compute constants.
 */
#include "platform/pascalscript/Engine.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <span>
#include <stdexcept>

#include "platform/Rtl.h"

namespace vemo::ps {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Thrown by the lexer and the compiler, caught in Engine::Compile() and Engine::Register(). The
// first one ends the work, so a script yields one message at a time.
struct CompileError {
  int line;
  int col;
  std::string text;
};

// Thrown while the tree runs. Execute() makes the last error text of it; ConstOrd and ConstStr
// turn it into a CompileError, so a constant that cannot be computed fails at compile time.
struct RunError {
  int line;
  int col;
  std::string text;
};

// ---------------------------------------------------------------- lexer

enum class Tok { End, Ident, Int, Str, Sym };

struct Token {
  // End is the default, so a token that Raw() leaves unfilled at the end of the text already reads
  // as the end.
  Tok kind = Tok::End;
  std::string text;  // identifier as written, or the symbol
  std::string low;   // identifier in lower case
  int64_t ival = 0;
  std::string sval;
  int line = 1;
  int col = 1;
  bool Is(const char* sym) const { return kind == Tok::Sym && text == sym; }
  // Compares with the lower-case spelling, so `w` must be given in lower case.
  bool Word(const char* w) const { return kind == Tok::Ident && low == w; }
};

bool IdentStart(char c) {
  // The cast matters for bytes above 127: isalpha is undefined for negative values other than EOF,
  // and char may be signed.
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads tokens on demand from a text held by reference, so that text must outlive the lexer. The
// defines are copied in lower case; {$DEFINE} and {$UNDEF} change this copy and not the engine's
// list.
class Lexer {
 public:
  Lexer(const std::string& src, const std::vector<std::string>& defines) : src_(src) {
    for (const std::string& d : defines) defines_.push_back(Lower(d));
  }

  // Directives take effect inside Raw(), while it skips comments, so Active() is asked after the
  // token has been read. Tokens of a switched-off part are read and dropped. The end of the text
  // is checked before that, so an unclosed {$IFDEF} is reported even when its part is off.
  Token Next() {
    for (;;) {
      Token t = Raw();
      if (t.kind == Tok::End) {
        if (!conds_.empty()) throw CompileError{t.line, t.col, "'{$ENDIF}' expected"};
        return t;
      }
      if (Active()) return t;
    }
  }

 private:
  bool Active() const {
    // With no open conditional the list is empty and all_of gives true.
    return std::all_of(conds_.begin(), conds_.end(), [](const Cond& c) { return c.on; });
  }
  char At(size_t p) const { return p < src_.size() ? src_[p] : '\0'; }
  bool AtEnd() const { return pos_ >= src_.size(); }

  void Advance() {
    const char c = src_[pos_++];
    // CR LF counts as one line end: the CR leaves the line as it is and the LF moves on. A lone CR
    // or a lone LF moves on by itself. Positions in messages hold only while reading goes through
    // here.
    if (c == '\n' || (c == '\r' && At(pos_) != '\n')) {
      ++line_;
      col_ = 1;
    } else if (c != '\r') {
      ++col_;
    } else {
      ++col_;
    }
  }

  // Skips blanks and comments; handles directives. False at the end.
  void SkipSpace() {
    for (;;) {
      if (AtEnd()) return;
      const char c = src_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        Advance();
      } else if (c == '/' && At(pos_ + 1) == '/') {
        while (!AtEnd() && src_[pos_] != '\n' && src_[pos_] != '\r') Advance();
      } else if (c == '{' || (c == '(' && At(pos_ + 1) == '*')) {
        const bool brace = c == '{';
        // Kept so that an error in a directive points at its opening bracket, not at the place
        // where the comment ends.
        const int line = line_, col = col_;
        Advance();
        if (!brace) Advance();
        const size_t start = pos_;
        for (;;) {
          if (AtEnd()) throw CompileError{line_, col_, "Unexpected end of file"};
          if (brace && src_[pos_] == '}') break;
          if (!brace && src_[pos_] == '*' && At(pos_ + 1) == ')') break;
          Advance();
        }
        const std::string body = src_.substr(start, pos_ - start);
        Advance();
        if (!brace) Advance();
        // Both {$...} and (*$...*) are directives, and "$" must be the first character of the
        // comment. A comment ends at its first closing bracket; comments do not nest.
        if (!body.empty() && body[0] == '$') Directive(body.substr(1), line, col);
      } else {
        return;
      }
    }
  }

  void Directive(const std::string& body, int line, int col) {
    // The name is the first word of the body and the argument the next one; what follows is
    // ignored. Conditionals are tracked in a switched-off part too, so that inner {$ENDIF}s pair
    // up with their own {$IFDEF}s, while {$DEFINE}, {$UNDEF} and unknown directives have no effect
    // there.
    size_t p = 0;
    while (p < body.size() && IdentChar(body[p])) ++p;
    const std::string written = body.substr(0, p);
    const std::string name = Lower(written);
    while (p < body.size() && std::isspace(static_cast<unsigned char>(body[p]))) ++p;
    size_t q = p;
    while (q < body.size() && IdentChar(body[q])) ++q;
    const std::string arg = Lower(body.substr(p, q - p));
    const bool active = Active();
    const bool needsArg =
        name == "ifdef" || name == "ifndef" || name == "define" || name == "undef";
    if (needsArg && arg.empty() && active) throw CompileError{line, col, "Identifier expected"};
    if (name == "ifdef" || name == "ifndef") {
      if (conds_.size() >= size_t(Engine::kMaxNesting)) {
        throw CompileError{line, col, "Too deeply nested"};
      }
      const bool defined = std::find(defines_.begin(), defines_.end(), arg) != defines_.end();
      conds_.push_back({active, name == "ifdef" ? defined : !defined, false});
      // Inside a switched-off part the new level is off whatever its symbol says.
      if (!active) conds_.back().on = false;
    } else if (name == "else") {
      if (conds_.empty() || conds_.back().sawElse) {
        throw CompileError{line, col, "'{$IFDEF}' expected"};
      }
      Cond& c = conds_.back();
      c.sawElse = true;
      // With the outside on this flips the branch. With the outside off, `on` is false and stays
      // false, so an {$ELSE} cannot bring back code inside a dropped part.
      c.on = c.parentOn && !c.on;
    } else if (name == "endif") {
      if (conds_.empty()) throw CompileError{line, col, "'{$IFDEF}' expected"};
      conds_.pop_back();
    } else if (!active) {
      return;
    } else if (name == "define") {
      if (std::find(defines_.begin(), defines_.end(), arg) == defines_.end()) {
        defines_.push_back(arg);
      }
    } else if (name == "undef") {
      defines_.erase(std::remove(defines_.begin(), defines_.end(), arg), defines_.end());
    } else {
      throw CompileError{line, col, "Not supported: directive {$" + written + "}"};
    }
  }

  Token Raw() {
    SkipSpace();
    Token t;
    // Taken after the blanks are skipped, so the position marks the token itself.
    t.line = line_;
    t.col = col_;
    if (AtEnd()) return t;
    const char c = src_[pos_];
    if (IdentStart(c)) {
      const size_t start = pos_;
      while (!AtEnd() && IdentChar(src_[pos_])) Advance();
      t.kind = Tok::Ident;
      t.text = src_.substr(start, pos_ - start);
      t.low = Lower(t.text);
      return t;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
      return Number(t);
    }
    if (c == '\'' || c == '#') return String(t);
    // Tried before the single characters; otherwise ":=" would come out as ":" and "=".
    static const char* const two[] = {":=", "<=", ">=", "<>", ".."};
    for (const char* s : two) {
      if (c == s[0] && At(pos_ + 1) == s[1]) {
        Advance();
        Advance();
        t.kind = Tok::Sym;
        t.text = s;
        return t;
      }
    }
    if (std::string_view("()[];:,.=<>+-*/^@").find(c) != std::string_view::npos) {
      Advance();
      t.kind = Tok::Sym;
      t.text = std::string(1, c);
      return t;
    }
    throw CompileError{t.line, t.col, "Invalid character"};
  }

  // Reads a decimal or "$" hexadecimal number of at most 4294967295. The value is unsigned; a
  // minus sign is a token of its own and is applied by Factor().
  Token Number(Token& t) {
    const size_t start = pos_;
    const bool hex = src_[pos_] == '$';
    if (hex) Advance();
    uint64_t v = 0;
    bool any = false, big = false;
    while (!AtEnd()) {
      const char c = src_[pos_];
      int d = -1;
      if (hex) {
        d = HexDigitValue(c);
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        d = c - '0';
      }
      if (d < 0) break;
      v = v * (hex ? 16 : 10) + uint64_t(d);
      // Clamping after each digit keeps `v` small enough that the next multiplication by 16 fits
      // in 64 bits, however many digits follow. `big` remembers that the number was too large, and
      // the whole of it is quoted in the message.
      if (v > 0xFFFFFFFFull) big = true, v = 0xFFFFFFFFull;
      any = true;
      Advance();
    }
    if (!any) throw CompileError{t.line, t.col, "Invalid character"};
    if (!hex) {
      // A dot makes a real number only with a digit after it, so "1..5" still splits into 1, ".."
      // and 5. Hexadecimal skips this test because "E" is a digit there, as in "$1E5".
      const char c = At(pos_);
      const char n = At(pos_ + 1);
      if ((c == '.' && std::isdigit(static_cast<unsigned char>(n))) ||
          ((c == 'e' || c == 'E') &&
           (std::isdigit(static_cast<unsigned char>(n)) || n == '+' || n == '-'))) {
        throw CompileError{t.line, t.col, "Not supported: real numbers"};
      }
    }
    // Makes "12abc" an error instead of the number 12 followed by a name.
    if (IdentChar(At(pos_))) throw CompileError{line_, col_, "Invalid character"};
    if (big) {
      throw CompileError{t.line, t.col,
                         "Invalid integer '" + src_.substr(start, pos_ - start) + "'"};
    }
    t.kind = Tok::Int;
    t.ival = int64_t(v);
    return t;
  }

  // Joins neighbouring quoted parts and "#" codes into one token: 'a'#13#10'b' is a text of four
  // characters. The kind is Str even for a single character; the compiler turns it into a Char
  // where one is needed.
  Token String(Token& t) {
    t.kind = Tok::Str;
    while (!AtEnd() && (src_[pos_] == '\'' || src_[pos_] == '#')) {
      if (src_[pos_] == '\'') {
        Advance();
        for (;;) {
          if (AtEnd() || src_[pos_] == '\n' || src_[pos_] == '\r') {
            throw CompileError{t.line, t.col, "Unterminated string"};
          }
          if (src_[pos_] == '\'') {
            // A doubled quote stands for one quote inside the text, so 'it''s' reads as it's.
            if (At(pos_ + 1) == '\'') {
              t.sval += '\'';
              Advance();
              Advance();
              continue;
            }
            Advance();
            break;
          }
          t.sval += src_[pos_];
          Advance();
        }
      } else {
        const int line = line_, col = col_;
        Advance();
        const bool hex = At(pos_) == '$';
        if (hex) Advance();
        uint32_t v = 0;
        bool any = false;
        while (!AtEnd()) {
          const int d =
              hex ? HexDigitValue(src_[pos_])
                  : (std::isdigit(static_cast<unsigned char>(src_[pos_])) ? src_[pos_] - '0' : -1);
          if (d < 0) break;
          // The cap keeps a long row of digits from wrapping around into 0..255. Anything above
          // 255 is refused below, since a Char is one byte.
          v = std::min<uint32_t>(v * (hex ? 16 : 10) + uint32_t(d), 0x10000);
          any = true;
          Advance();
        }
        if (!any) throw CompileError{line, col, "Invalid character"};
        if (v > 255) throw CompileError{line, col, "Out of range"};
        t.sval += char(v);
      }
    }
    return t;
  }

  // One open {$IFDEF} or {$IFNDEF}. `parentOn` is the state outside it, `on` tells whether the
  // current branch counts, and `sawElse` refuses a second {$ELSE}.
  struct Cond {
    bool parentOn;
    bool on;
    bool sawElse;
  };

  const std::string& src_;
  std::vector<std::string> defines_;
  std::vector<Cond> conds_;
  size_t pos_ = 0;
  int line_ = 1;
  int col_ = 1;
};

}  // namespace

// ---------------------------------------------------------------- program tree

enum class Mode : uint8_t { Value, Const, Var, Out };

struct Param {
  // In lower case, as the key under which RoutineDecl enters it among the local names.
  std::string name;
  Type type;
  // Value and Const arguments are evaluated and passed as values. Var and Out arguments must be
  // variables, and the routine writes to them.
  Mode mode;
};

struct Stmt;

// A host routine has `callback` set, a script routine has `body`. Slots number the values of one
// call's frame: parameters first, in order, then Result for a function, then the local variables.
// The runner puts argument n into slot n, so parameters must keep the first places.
struct Routine {
  std::string name;
  std::vector<Param> params;
  Type result = Type::None;
  Callback callback;  // registered routines
  std::unique_ptr<Stmt> body;
  int slots = 0;
  // Stays -1 for a procedure, and for a host routine, whose result comes back in CallArgs.
  int resultSlot = -1;
  std::vector<Type> slotTypes;
};

enum class Builtin : uint8_t {
  None,
  Length,
  Copy,
  Pos,
  Delete,
  Insert,
  UpperCase,
  LowerCase,
  Trim,
  Chr,
  Ord,
  Inc,
  Dec,
  StrToInt,
  StrToIntDef
};

enum class Op : uint8_t {
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  And,
  Or,
  Xor,
  Shl,
  Shr,
  Concat,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  Not,
  Neg
};

// One node type for all expression forms; `k` tells which fields count. `type` is settled while
// compiling, and the runner trusts it: String nodes are evaluated with Str(), the others with
// Ord(), without a second check.
struct Expr {
  enum class K : uint8_t { Int, Str, Var, Index, Unary, Chain, Compare, Call, CharToStr };
  K k;
  Type type;
  int line = 0, col = 0;
  int64_t ival = 0;
  std::string sval;
  // Where a variable lives: `global` selects the runner's globals instead of the current frame,
  // `slot` is the index there, and `byRef` adds one step through the reference stored by the call.
  bool global = false;
  bool byRef = false;
  bool constant = false;  // a literal or named constant, no variable and no call
  int slot = 0;
  Op op = Op::Add;
  std::vector<std::unique_ptr<Expr>> kids;
  std::vector<std::pair<Op, Type>> ops;  // Chain: the operator before kids[n+1], its result
  Routine* routine = nullptr;
  Builtin builtin = Builtin::None;
};

// One node type for all statements. `value` holds the assigned value, the condition, the call or
// the start of a for loop, and `limit` that loop's end. A block or repeat keeps its list in
// `body`; if, while and for use body[0], and `other` is the else branch.
struct Stmt {
  enum class K : uint8_t {
    Empty,
    Block,
    Assign,
    AssignChar,
    Call,
    If,
    For,
    While,
    Repeat,
    Break,
    Continue,
    Exit
  };
  K k;
  int line = 0, col = 0;
  std::unique_ptr<Expr> target, index, value, limit;
  std::vector<std::unique_ptr<Stmt>> body;
  std::unique_ptr<Stmt> other;
  bool down = false;
  Type targetType = Type::None;
};

// Owns the whole tree. Call nodes hold plain pointers to routines; these stay valid while
// `routines` grows because each Routine is allocated on its own. The program must outlive the
// runner that walks it.
struct Program {
  std::vector<std::unique_ptr<Routine>> routines;
  std::vector<Type> globalTypes;
  std::unique_ptr<Stmt> main;
};

namespace {

bool IsInt(Type t) {
  return t == Type::Integer || t == Type::Cardinal || t == Type::Byte || t == Type::Word;
}
bool IsOrdinal(Type t) {
  return IsInt(t) || t == Type::Boolean || t == Type::Char;
}

// Cuts a 64-bit result to its type by keeping the low bits: 2147483648 as Integer gives
// -2147483648, and 300 as Byte gives 44. For Boolean, anything but 0 becomes 1. Types without a
// range pass unchanged.
int64_t Wrap(Type t, int64_t v) {
  switch (t) {
    case Type::Integer:
      return int32_t(uint32_t(uint64_t(v)));
    case Type::Cardinal:
      return uint32_t(uint64_t(v));
    case Type::Byte:
      return uint8_t(uint64_t(v));
    case Type::Word:
      return uint16_t(uint64_t(v));
    case Type::Char:
      return uint8_t(uint64_t(v));
    case Type::Boolean:
      return v != 0;
    default:
      return v;
  }
}

// What a name stands for. `loopSafe` is false for var and out parameters, which For() refuses as
// control variables.
struct Sym {
  enum class K { Const, Var, Routine, Builtin, Type } k = K::Const;
  Type type = Type::None;
  int slot = 0;
  bool global = false;
  bool byRef = false;
  bool loopSafe = true;
  int64_t ival = 0;
  std::string sval;
  Routine* routine = nullptr;
  Builtin builtin = Builtin::None;
};

const std::map<std::string, Type>& TypeNames() {
  static const std::map<std::string, Type> names = {
      {"integer", Type::Integer},   {"longint", Type::Integer}, {"cardinal", Type::Cardinal},
      {"longword", Type::Cardinal}, {"byte", Type::Byte},       {"word", Type::Word},
      {"boolean", Type::Boolean},   {"char", Type::Char},       {"string", Type::String},
      {"ansistring", Type::String}};
  return names;
}

// Words that start something the dialect leaves out.
const char* Unsupported(const std::string& w) {
  static const std::map<std::string, const char*> words = {{"uses", "uses"},
                                                           {"array", "arrays"},
                                                           {"record", "records"},
                                                           {"set", "sets"},
                                                           {"in", "sets"},
                                                           {"real", "real numbers"},
                                                           {"double", "real numbers"},
                                                           {"single", "real numbers"},
                                                           {"extended", "real numbers"},
                                                           {"currency", "real numbers"},
                                                           {"case", "case"},
                                                           {"with", "with"},
                                                           {"goto", "goto"},
                                                           {"label", "goto"},
                                                           {"try", "try"},
                                                           {"except", "try"},
                                                           {"finally", "try"},
                                                           {"raise", "raise"},
                                                           {"class", "classes"},
                                                           {"object", "classes"},
                                                           {"constructor", "classes"},
                                                           {"destructor", "classes"},
                                                           {"interface", "classes"},
                                                           {"pointer", "pointers"},
                                                           {"pchar", "pointers"},
                                                           {"nil", "pointers"},
                                                           {"file", "files"},
                                                           {"textfile", "files"},
                                                           {"type", "type declarations"},
                                                           {"forward", "forward declarations"},
                                                           {"packed", "records"},
                                                           {"variant", "variants"},
                                                           {"int64", "Int64"},
                                                           {"widestring", "wide strings"},
                                                           {"unicodestring", "wide strings"},
                                                           {"resourcestring", "resourcestring"},
                                                           {"threadvar", "threadvar"},
                                                           {"property", "classes"},
                                                           {"inherited", "classes"},
                                                           {"unit", "units"},
                                                           {"implementation", "units"},
                                                           {"library", "libraries"},
                                                           {"asm", "asm"},
                                                           {"exports", "libraries"},
                                                           {"external", "external routines"}};
  // The key must be in lower case; null means the word is free. Ident() asks here first, so these
  // words cannot be declared as names either.
  const auto it = words.find(w);
  return it == words.end() ? nullptr : it->second;
}

const std::map<std::string, Builtin>& BuiltinNames() {
  static const std::map<std::string, Builtin> names = {{"length", Builtin::Length},
                                                       {"copy", Builtin::Copy},
                                                       {"pos", Builtin::Pos},
                                                       {"delete", Builtin::Delete},
                                                       {"insert", Builtin::Insert},
                                                       {"uppercase", Builtin::UpperCase},
                                                       {"lowercase", Builtin::LowerCase},
                                                       {"trim", Builtin::Trim},
                                                       {"chr", Builtin::Chr},
                                                       {"ord", Builtin::Ord},
                                                       {"inc", Builtin::Inc},
                                                       {"dec", Builtin::Dec},
                                                       {"strtoint", Builtin::StrToInt},
                                                       {"strtointdef", Builtin::StrToIntDef}};
  return names;
}

const std::vector<std::string>& Keywords() {
  // "break", "continue" and "exit" are not in the list; Statement() recognises them among ordinary
  // identifiers.
  static const std::vector<std::string> words = {
      "and",      "begin", "const", "div", "do",    "downto", "else",      "end",     "for",
      "function", "if",    "mod",   "not", "of",    "or",     "procedure", "program", "repeat",
      "shl",      "shr",   "then",  "to",  "until", "var",    "while",     "xor",     "out"};
  return words;
}

bool IsKeyword(const std::string& low) {
  const auto& k = Keywords();
  return std::find(k.begin(), k.end(), low) != k.end();
}

}  // namespace

// ---------------------------------------------------------------- compiler

class Compiler {
 public:
  Compiler(Engine& engine, Program& program, const std::string& src)
      : engine_(engine), prog_(program), lex_(src, engine.defines_) {
    // Predefined names enter the global scope before host and script names. Declaring one of them
    // again globally is therefore a duplicate, while a parameter or local variable of a routine
    // may hide it.
    for (const auto& [name, b] : BuiltinNames()) {
      Sym s;
      s.k = Sym::K::Builtin;
      s.builtin = b;
      globals_[name] = s;
    }
    for (const auto& [name, t] : TypeNames()) {
      Sym s;
      s.k = Sym::K::Type;
      s.type = t;
      globals_[name] = s;
    }
    for (const char* name : {"false", "true"}) {
      Sym s;
      s.k = Sym::K::Const;
      s.type = Type::Boolean;
      s.ival = name[0] == 't';
      globals_[name] = s;
    }
  }

  // A host declaration, compiled with the script's own lexer.
  void Declare(const std::string& decl, Callback cb) {
    // The declaration gets its own lexer without defines, but shares tok_ and lexPtr_ with the
    // script's parsing. Registration must therefore be over before CompileScript() reads its first
    // token.
    Lexer lex(decl, {});
    Lexer* saved = lexPtr_;
    lexPtr_ = &lex;
    tok_ = lex.Next();
    auto r = std::make_unique<Routine>();
    r->callback = std::move(cb);
    Heading(*r);
    if (tok_.Is(";")) Take();
    if (tok_.kind != Tok::End) Fail(tok_, "Invalid declaration");
    lexPtr_ = saved;
    AddRoutine(std::move(r));
  }

  // Optional program heading, declarations, then the main block and its final ".". The types of
  // the globals are handed over last, when the list is complete; the runner sizes its storage from
  // it.
  void CompileScript() {
    tok_ = lexPtr_->Next();
    if (tok_.Word("program")) {
      Take();
      Ident();
      Expect(";");
    }
    Declarations(true);
    prog_.main = Block();
    Expect(".");
    prog_.globalTypes = globalTypes_;
  }

 private:
  [[noreturn]] void Fail(const Token& t, const std::string& text) {
    throw CompileError{t.line, t.col, text};
  }
  [[noreturn]] void Expected(const char* what) {
    if (tok_.kind == Tok::End) Fail(tok_, "Unexpected end of file");
    Fail(tok_, std::string("'") + what + "' expected");
  }

  // Gives the current token and reads the one after it, so the parser is always one token ahead.
  // That read runs directives and can fail by itself, for example on a bad character behind a
  // correct token.
  Token Take() {
    Token t = std::move(tok_);
    tok_ = lexPtr_->Next();
    return t;
  }
  void Expect(const char* sym) {
    if (!tok_.Is(sym)) Expected(sym);
    Take();
  }
  void ExpectWord(const char* w) {
    if (!tok_.Word(w)) Expected(w);
    Take();
  }
  void CheckUnsupported(const Token& t) {
    // Asked ahead of the general syntax checks, so that a feature the dialect leaves out is named
    // in the message instead of ending in "Identifier expected".
    if (t.kind == Tok::Ident) {
      if (const char* what = Unsupported(t.low)) Fail(t, std::string("Not supported: ") + what);
    }
    if (t.Is("^") || t.Is("@")) Fail(t, "Not supported: pointers");
    if (t.Is("/")) Fail(t, "Not supported: real numbers");
  }
  Token Ident() {
    CheckUnsupported(tok_);
    if (tok_.kind != Tok::Ident || IsKeyword(tok_.low)) {
      if (tok_.kind == Tok::End) Fail(tok_, "Unexpected end of file");
      Fail(tok_, "Identifier expected");
    }
    return Take();
  }

  // Counts nesting for as long as the object lives. It bounds the compiler's recursion and with it
  // the depth of the finished tree, over which the runner recurses in the same way.
  struct Depth {
    Depth(Compiler& c, const Token& t) : c_(c) {
      if (++c_.depth_ > Engine::kMaxNesting) c_.Fail(t, "Too deeply nested");
    }
    ~Depth() { --c_.depth_; }
    Compiler& c_;
  };

  // Local names come first and so hide global ones. The pointer leads into a std::map and stays
  // valid while other names are added, but a local one ends with locals_.clear().
  const Sym* Find(const std::string& low) const {
    if (inRoutine_) {
      const auto it = locals_.find(low);
      if (it != locals_.end()) return &it->second;
    }
    const auto it = globals_.find(low);
    return it == globals_.end() ? nullptr : &it->second;
  }
  void Define(const Token& t, Sym s) {
    auto& scope = inRoutine_ ? locals_ : globals_;
    // Looks at the current scope alone, so a local variable may repeat a global name.
    if (scope.count(t.low)) Fail(t, "Duplicate identifier '" + t.text + "'");
    scope[t.low] = std::move(s);
  }

  Type TypeName() {
    CheckUnsupported(tok_);
    if (tok_.kind != Tok::Ident) Expected("type");
    const Sym* s = Find(tok_.low);
    if (!s) Fail(tok_, "Unknown identifier '" + tok_.text + "'");
    if (s->k != Sym::K::Type) Fail(tok_, "Type mismatch");
    Take();
    return s->type;
  }

  // procedure/function Name[(params)][: Type]
  void Heading(Routine& r) {
    bool isFunction = false;
    if (tok_.Word("function")) {
      isFunction = true;
    } else if (!tok_.Word("procedure")) {
      Fail(tok_, "Invalid declaration");
    }
    Take();
    // Kept in a member because AddRoutine() uses its lower-case text as the key and its position
    // for a duplicate.
    nameTok_ = Ident();
    r.name = nameTok_.text;
    if (tok_.Is("(")) {
      Take();
      std::map<std::string, bool> seen;
      if (!tok_.Is(")")) {
        for (;;) {
          Mode mode = Mode::Value;
          if (tok_.Word("const"))
            mode = Mode::Const, Take();
          else if (tok_.Word("var"))
            mode = Mode::Var, Take();
          else if (tok_.Word("out"))
            mode = Mode::Out, Take();
          const std::vector<Token> names = NameList();
          const Type t = TypeName();
          for (const Token& n : names) {
            // Checked here because RoutineDecl() enters parameters into locals_ without a test.
            // The routine's own name is refused as well: within a function, that name left of ":="
            // stands for Result.
            if (seen[n.low] || n.low == nameTok_.low) {
              Fail(n, "Duplicate identifier '" + n.text + "'");
            }
            seen[n.low] = true;
            r.params.push_back({n.low, t, mode});
          }
          if (!tok_.Is(";")) break;
          Take();
        }
      }
      Expect(")");
    }
    if (isFunction) {
      Expect(":");
      r.result = TypeName();
    }
  }

  // Used for host and script routines alike, so a script cannot redeclare a registered name. A
  // script routine is entered before its body is compiled, which lets it call itself; a routine
  // declared further down is still unknown.
  Routine* AddRoutine(std::unique_ptr<Routine> r) {
    Sym s;
    s.k = Sym::K::Routine;
    s.routine = r.get();
    Token t = nameTok_;
    if (globals_.count(t.low)) Fail(t, "Duplicate identifier '" + t.text + "'");
    globals_[t.low] = s;
    prog_.routines.push_back(std::move(r));
    return prog_.routines.back().get();
  }

  void Declarations(bool global) {
    // Sections may come in any order and repeat. The loop ends at the first token that opens no
    // section, where the caller expects "begin".
    for (;;) {
      CheckUnsupported(tok_);
      if (tok_.Word("const")) {
        Take();
        // The section continues while the next token can be a name. "begin", "var" and "procedure"
        // are keywords and end it.
        do ConstDecl();
        while (tok_.kind == Tok::Ident && !IsKeyword(tok_.low) && !Unsupported(tok_.low));
      } else if (tok_.Word("var")) {
        Take();
        do VarDecl();
        while (tok_.kind == Tok::Ident && !IsKeyword(tok_.low) && !Unsupported(tok_.low));
      } else if (tok_.Word("procedure") || tok_.Word("function")) {
        if (!global) Fail(tok_, "Not supported: nested routines");
        RoutineDecl();
      } else {
        return;
      }
    }
  }

  // The constant takes the type of its expression and its value is computed at once: "const N = 2
  // * 8 + 1;" stores the Integer 17. Factor() later inserts it as a literal, so constants can
  // build on earlier ones.
  void ConstDecl() {
    const Token name = Ident();
    Expect("=");
    auto e = Expression();
    if (!e->constant) Fail(name, "Constant expression expected");
    Sym s;
    s.k = Sym::K::Const;
    s.type = e->type;
    if (e->type == Type::String)
      s.sval = ConstStr(*e);
    else
      s.ival = ConstOrd(*e);
    Define(name, s);
    Expect(";");
  }

  // "a, b:" before a type.
  std::vector<Token> NameList() {
    std::vector<Token> names{Ident()};
    while (tok_.Is(",")) {
      Take();
      names.push_back(Ident());
    }
    Expect(":");
    return names;
  }

  void VarDecl() {
    const std::vector<Token> names = NameList();
    const Type t = TypeName();
    for (const Token& n : names) {
      Sym s;
      s.k = Sym::K::Var;
      s.type = t;
      if (inRoutine_) {
        // A local variable takes the next slot of the routine's frame, after the parameters and
        // Result. A global one takes its place in globalTypes_, which the runner's globals follow
        // one to one.
        s.slot = current_->slots++;
        current_->slotTypes.push_back(t);
      } else {
        s.global = true;
        s.slot = int(globalTypes_.size());
        globalTypes_.push_back(t);
      }
      Define(n, s);
    }
    Expect(";");
  }

  // The heading is read while the scope is still global, so its types are looked up there. The
  // switch to the local scope follows. "function F(a: Integer): Integer" with one variable t gives
  // a slot 0, Result slot 1 and t slot 2.
  void RoutineDecl() {
    auto owned = std::make_unique<Routine>();
    Heading(*owned);
    Expect(";");
    Routine* r = AddRoutine(std::move(owned));
    current_ = r;
    inRoutine_ = true;
    locals_.clear();
    for (const Param& p : r->params) {
      Sym s;
      s.k = Sym::K::Var;
      s.type = p.type;
      s.slot = r->slots++;
      s.byRef = p.mode == Mode::Var || p.mode == Mode::Out;
      s.loopSafe = !s.byRef;
      r->slotTypes.push_back(p.type);
      locals_[p.name] = s;
    }
    if (r->result != Type::None) {
      Sym s;
      s.k = Sym::K::Var;
      s.type = r->result;
      s.slot = r->resultSlot = r->slots++;
      r->slotTypes.push_back(r->result);
      // Parameters are already entered, so a parameter of a function cannot be called Result.
      if (locals_.count("result")) Fail(nameTok_, "Duplicate identifier 'Result'");
      locals_["result"] = s;
    }
    Declarations(false);
    r->body = Block();
    Expect(";");
    inRoutine_ = false;
    current_ = nullptr;
    locals_.clear();
  }

  // ---- statements

  std::unique_ptr<Stmt> NewStmt(Stmt::K k, const Token& at) {
    auto s = std::make_unique<Stmt>();
    s->k = k;
    s->line = at.line;
    s->col = at.col;
    return s;
  }

  std::unique_ptr<Stmt> Block() {
    Depth d(*this, tok_);
    auto s = NewStmt(Stmt::K::Block, tok_);
    ExpectWord("begin");
    StatementList(s->body, "end");
    ExpectWord("end");
    return s;
  }

  // ";" separates statements rather than ending them. In "a; end" an Empty statement follows the
  // ";", so a trailing ";" is allowed. The closing word is checked but left for the caller to
  // take.
  void StatementList(std::vector<std::unique_ptr<Stmt>>& out, const char* end) {
    for (;;) {
      out.push_back(Statement());
      if (tok_.Is(";")) {
        Take();
        continue;
      }
      if (!tok_.Word(end)) Expected(";");
      return;
    }
  }

  std::unique_ptr<Stmt> Statement() {
    // Block() makes its own Depth, so going there first counts a "begin" once and not twice.
    if (tok_.Word("begin")) return Block();
    Depth d(*this, tok_);
    CheckUnsupported(tok_);
    const Token at = tok_;
    if (tok_.Word("if")) {
      Take();
      auto s = NewStmt(Stmt::K::If, at);
      s->value = Condition();
      ExpectWord("then");
      s->body.push_back(Statement());
      // An inner if has taken its else before the outer one looks here, so an else belongs to the
      // nearest if.
      if (tok_.Word("else")) {
        Take();
        s->other = Statement();
      }
      return s;
    }
    if (tok_.Word("while")) {
      Take();
      auto s = NewStmt(Stmt::K::While, at);
      s->value = Condition();
      ExpectWord("do");
      // Counts the loops around the body for the Break and Continue check. Routines cannot be
      // declared inside a statement, so the count is 0 when a routine's body starts.
      ++loops_;
      s->body.push_back(Statement());
      --loops_;
      return s;
    }
    if (tok_.Word("repeat")) {
      Take();
      auto s = NewStmt(Stmt::K::Repeat, at);
      ++loops_;
      StatementList(s->body, "until");
      --loops_;
      ExpectWord("until");
      s->value = Condition();
      return s;
    }
    if (tok_.Word("for")) return For();
    if (tok_.kind == Tok::Ident && !IsKeyword(tok_.low)) {
      if (tok_.low == "break" || tok_.low == "continue") {
        if (loops_ == 0) Fail(tok_, "Break or Continue outside a loop");
        Take();
        return NewStmt(at.low == "break" ? Stmt::K::Break : Stmt::K::Continue, at);
      }
      // A declared name "exit" wins over the statement; "break" and "continue" are taken above
      // whatever is declared.
      if (tok_.low == "exit" && !Find("exit")) {
        Take();
        return NewStmt(Stmt::K::Exit, at);
      }
      return Simple();
    }
    // Nothing is consumed. A token that starts no statement stays in place, and the caller accepts
    // it, as with "end" or ";", or refuses it.
    return NewStmt(Stmt::K::Empty, at);
  }

  std::unique_ptr<Expr> Condition() {
    const Token at = tok_;
    auto e = Expression();
    if (e->type != Type::Boolean) Fail(at, "Type mismatch");
    return e;
  }

  std::unique_ptr<Stmt> For() {
    const Token at = Take();
    auto s = NewStmt(Stmt::K::For, at);
    const Token var = Ident();
    const Sym* sym = Find(var.low);
    if (!sym) Fail(var, "Unknown identifier '" + var.text + "'");
    // Globals, locals and value parameters may control a loop; a var or out parameter may not,
    // because its storage belongs to the caller.
    if (sym->k != Sym::K::Var || !sym->loopSafe) Fail(var, "Variable expected");
    if (!IsOrdinal(sym->type)) Fail(var, "Type mismatch");
    s->target = VarRef(*sym, var);
    Expect(":=");
    s->value = Operand(sym->type);
    if (tok_.Word("downto"))
      s->down = true, Take();
    else
      ExpectWord("to");
    s->limit = Operand(sym->type);
    ExpectWord("do");
    ++loops_;
    s->body.push_back(Statement());
    --loops_;
    return s;
  }

  // Assignment or call.
  std::unique_ptr<Stmt> Simple() {
    const Token name = Take();
    const Sym* sym = Find(name.low);
    if (!sym) Fail(name, "Unknown identifier '" + name.text + "'");
    // The function's own name on the left stands for Result.
    if (sym->k == Sym::K::Routine && current_ && sym->routine == current_ &&
        current_->result != Type::None && tok_.Is(":=")) {
      sym = Find("result");
    }
    if (sym->k == Sym::K::Routine || sym->k == Sym::K::Builtin) {
      if (tok_.Is(":=")) Fail(name, "Variable expected");
      auto s = NewStmt(Stmt::K::Call, name);
      // Used as a statement, a procedure is allowed and a function's result is dropped.
      s->value = Call(*sym, name, false);
      return s;
    }
    if (sym->k != Sym::K::Var) {
      if (tok_.Is(":=")) Fail(name, "Variable expected");
      Fail(name, "Type mismatch");
    }
    auto target = VarRef(*sym, name);
    if (tok_.Is("[")) {
      if (sym->type != Type::String) Fail(tok_, "Type mismatch");
      Take();
      auto s = NewStmt(Stmt::K::AssignChar, name);
      s->index = Operand(Type::Integer);
      Expect("]");
      Expect(":=");
      s->target = std::move(target);
      s->value = Operand(Type::Char);
      return s;
    }
    if (!tok_.Is(":=")) Expected(":=");
    const Token at = Take();
    auto s = NewStmt(Stmt::K::Assign, at);
    // The runner cuts the value to this type when it stores it; the value's own integer type may
    // be wider.
    s->targetType = sym->type;
    s->target = std::move(target);
    s->value = Operand(sym->type);
    return s;
  }

  // ---- expressions

  std::unique_ptr<Expr> NewExpr(Expr::K k, Type t, const Token& at) {
    auto e = std::make_unique<Expr>();
    e->k = k;
    e->type = t;
    e->line = at.line;
    e->col = at.col;
    return e;
  }

  // Copies what the runner needs out of the symbol. The tree must not point to a Sym, because
  // locals_ is cleared when the routine ends.
  std::unique_ptr<Expr> VarRef(const Sym& s, const Token& at) {
    auto e = NewExpr(Expr::K::Var, s.type, at);
    e->global = s.global;
    e->slot = s.slot;
    e->byRef = s.byRef;
    return e;
  }

  // An expression converted for a place of type `to`.
  std::unique_ptr<Expr> Operand(Type to) {
    // The position is noted before parsing, so a type mismatch points at the start of the
    // expression.
    const Token at = tok_;
    return Convert(Expression(), to, at);
  }

  // Integer types pass through in any direction; the value is cut only when it is stored. A Char
  // becomes a String by a CharToStr node. A String becomes a Char only as a literal or named
  // constant of exactly one byte, which is folded to its code. Other mixtures are a type mismatch.
  std::unique_ptr<Expr> Convert(std::unique_ptr<Expr> e, Type to, const Token& at) {
    const Type from = e->type;
    if (IsInt(to) && IsInt(from)) return e;
    if (to == from) return e;
    if (to == Type::String && from == Type::Char) {
      auto c = NewExpr(Expr::K::CharToStr, Type::String, at);
      c->constant = e->constant;
      c->kids.push_back(std::move(e));
      return c;
    }
    if (to == Type::Char && from == Type::String && e->k == Expr::K::Str && e->sval.size() == 1) {
      auto c = NewExpr(Expr::K::Int, Type::Char, at);
      c->constant = true;
      c->ival = static_cast<unsigned char>(e->sval[0]);
      return c;
    }
    Fail(at, "Type mismatch");
  }

  std::unique_ptr<Expr> Expression() {
    Depth d(*this, tok_);
    // Comparison binds loosest and is not repeated: "a = 1 and b = 2" reads as a = (1 and b), and
    // the second "=" is left for the caller to refuse. Such conditions need parentheses.
    auto left = SimpleExpression();
    static const std::pair<const char*, Op> cmp[] = {{"=", Op::Eq}, {"<>", Op::Ne},
                                                     {"<", Op::Lt}, {"<=", Op::Le},
                                                     {">", Op::Gt}, {">=", Op::Ge}};
    CheckUnsupported(tok_);
    for (const auto& [sym, op] : cmp) {
      if (!tok_.Is(sym)) continue;
      const Token at = Take();
      auto right = SimpleExpression();
      Type lt = left->type, rt = right->type;
      // A one-character literal beside a Char becomes a Char, so s[1] = 'a' compares two codes
      // without building strings. Beside a String, a Char becomes a String instead.
      if (lt == Type::Char && right->k == Expr::K::Str && right->sval.size() == 1) {
        right = Convert(std::move(right), Type::Char, at), rt = Type::Char;
      }
      if (rt == Type::Char && left->k == Expr::K::Str && left->sval.size() == 1) {
        left = Convert(std::move(left), Type::Char, at), lt = Type::Char;
      }
      if ((lt == Type::String || rt == Type::String) && lt != rt) {
        left = Convert(std::move(left), Type::String, at);
        right = Convert(std::move(right), Type::String, at);
      } else if (!(IsInt(lt) && IsInt(rt)) && lt != rt) {
        Fail(at, "Type mismatch");
      }
      auto e = NewExpr(Expr::K::Compare, Type::Boolean, at);
      e->op = op;
      e->constant = left->constant && right->constant;
      e->kids.push_back(std::move(left));
      e->kids.push_back(std::move(right));
      return e;
    }
    return left;
  }

  static Type IntResult(Type a, Type b) {
    // Mixed operands give Integer: 3000000000 is a Cardinal and 1 an Integer, so their sum wraps
    // to -1294967295.
    return a == Type::Cardinal && b == Type::Cardinal ? Type::Cardinal : Type::Integer;
  }

  // One precedence level, kept flat so that long sums do not nest.
  template <typename Next>
  std::unique_ptr<Expr> Level(Next next, bool additive) {
    // Without an operator this operand is returned as it is. The first operator turns it into a
    // Chain, and later ones extend that: a - b - c has the kids a, b, c and two operators,
    // evaluated from left to right. chain->type is the type of the result so far.
    auto first = (this->*next)();
    std::unique_ptr<Expr> chain;
    for (;;) {
      CheckUnsupported(tok_);
      struct Spelling {
        const char* text;
        Op op;
      };
      static const Spelling adding[] = {
          {"+", Op::Add}, {"-", Op::Sub}, {"or", Op::Or}, {"xor", Op::Xor}};
      static const Spelling multiplying[] = {{"*", Op::Mul},   {"div", Op::Div}, {"mod", Op::Mod},
                                             {"and", Op::And}, {"shl", Op::Shl}, {"shr", Op::Shr}};
      const Spelling* found = nullptr;
      for (const Spelling& sp :
           additive ? std::span<const Spelling>(adding) : std::span<const Spelling>(multiplying)) {
        if (tok_.Is(sp.text) || tok_.Word(sp.text)) found = &sp;
      }
      if (!found) break;
      Op op = found->op;
      const Token at = Take();
      auto right = (this->*next)();
      if (!chain) {
        chain = NewExpr(Expr::K::Chain, first->type, at);
        chain->constant = first->constant;
        chain->kids.push_back(std::move(first));
      }
      const Type lt = chain->type, rt = right->type;
      Type result;
      if (op == Op::Add && (lt == Type::String || lt == Type::Char) &&
          (rt == Type::String || rt == Type::Char)) {
        // "+" joins texts when both sides are String or Char, and adds when both are integers. 'n'
        // + 1 fits neither and is refused.
        op = Op::Concat;
        result = Type::String;
        if (lt == Type::Char) {
          // Only the first operand can be a Char at this point.
          auto first1 = std::move(chain->kids[0]);
          chain->kids[0] = Convert(std::move(first1), Type::String, at);
        }
        right = Convert(std::move(right), Type::String, at);
      } else if ((op == Op::And || op == Op::Or || op == Op::Xor) && lt == Type::Boolean &&
                 rt == Type::Boolean) {
        result = Type::Boolean;
      } else if (IsInt(lt) && IsInt(rt)) {
        result = IntResult(lt, rt);
        // A shift takes its type from the left operand alone; the count's type has no say.
        if (op == Op::Shl || op == Op::Shr) result = lt == Type::Cardinal ? lt : Type::Integer;
      } else {
        Fail(at, "Type mismatch");
      }
      chain->type = result;
      chain->constant = chain->constant && right->constant;
      chain->ops.push_back({op, result});
      chain->kids.push_back(std::move(right));
    }
    return chain ? std::move(chain) : std::move(first);
  }

  // Together with Expression() these give the precedence, loosest first: comparisons, then + - or
  // xor, then * div mod and shl shr, then the signs and "not". 2 + 3 * 4 is 2 + (3 * 4).
  std::unique_ptr<Expr> SimpleExpression() { return Level(&Compiler::Term, true); }
  std::unique_ptr<Expr> Term() { return Level(&Compiler::Factor, false); }

  // Parentheses, arguments and indexes nest through Expression(), which counts.
  std::unique_ptr<Expr> Factor() {
    CheckUnsupported(tok_);
    const Token at = tok_;
    if (tok_.kind == Tok::Int) {
      Take();
      // A literal above 2147483647 is a Cardinal. "-2147483648" thus negates the Cardinal
      // 2147483648, and wrapping gives the smallest Integer.
      auto e = NewExpr(Expr::K::Int, at.ival > INT32_MAX ? Type::Cardinal : Type::Integer, at);
      e->ival = at.ival;
      e->constant = true;
      return e;
    }
    if (tok_.kind == Tok::Str) {
      Take();
      auto e = NewExpr(Expr::K::Str, Type::String, at);
      e->sval = at.sval;
      e->constant = true;
      return e;
    }
    if (tok_.Is("(")) {
      Take();
      auto e = Expression();
      Expect(")");
      return Postfix(std::move(e));
    }
    if (tok_.Word("not") || tok_.Is("-") || tok_.Is("+")) {
      Take();
      // Factor() calls itself here without passing through Expression(), so a row such as "not not
      // not" has to be counted on its own. The sign binds to one factor: "not a and b" is (not a)
      // and b.
      Depth d(*this, at);
      auto inner = Factor();
      if (at.Is("+")) {
        if (!IsInt(inner->type)) Fail(at, "Type mismatch");
        return inner;
      }
      const bool isNot = at.Word("not");
      if (!(IsInt(inner->type) || (isNot && inner->type == Type::Boolean))) {
        Fail(at, "Type mismatch");
      }
      // Negation gives an Integer even for a Cardinal. "not" keeps a Cardinal: the complement of 0
      // is 4294967295 there and -1 for an Integer.
      auto e = NewExpr(Expr::K::Unary,
                       inner->type == Type::Boolean             ? Type::Boolean
                       : inner->type == Type::Cardinal && isNot ? Type::Cardinal
                                                                : Type::Integer,
                       at);
      e->op = isNot ? Op::Not : Op::Neg;
      e->constant = inner->constant;
      e->kids.push_back(std::move(inner));
      return e;
    }
    if (tok_.kind == Tok::Ident && !IsKeyword(tok_.low)) {
      const Token name = Take();
      const Sym* sym = Find(name.low);
      if (!sym) Fail(name, "Unknown identifier '" + name.text + "'");
      switch (sym->k) {
        case Sym::K::Const: {
          // A named constant becomes a literal node, so a one-character string constant converts
          // to Char just like a quoted one.
          auto e =
              NewExpr(sym->type == Type::String ? Expr::K::Str : Expr::K::Int, sym->type, name);
          e->ival = sym->ival;
          e->sval = sym->sval;
          e->constant = true;
          return Postfix(std::move(e));
        }
        case Sym::K::Var:
          return Postfix(VarRef(*sym, name));
        case Sym::K::Routine:
        case Sym::K::Builtin: {
          // The bare name of a function is already a call; in its own body this is recursion, not
          // a reading of Result.
          auto e = Call(*sym, name, true);
          return Postfix(std::move(e));
        }
        case Sym::K::Type:
          Fail(name, "Type mismatch");
      }
    }
    if (tok_.kind == Tok::End) Fail(tok_, "Unexpected end of file");
    Fail(tok_, "Expression expected");
  }

  // s[i] on a string value.
  std::unique_ptr<Expr> Postfix(std::unique_ptr<Expr> e) {
    while (tok_.Is("[")) {
      if (e->type != Type::String) Fail(tok_, "Type mismatch");
      const Token at = Take();
      auto idx = NewExpr(Expr::K::Index, Type::Char, at);
      // Keeps an indexed character out of constant declarations even when the string is a
      // constant.
      idx->constant = false;
      idx->kids.push_back(std::move(e));
      idx->kids.push_back(Operand(Type::Integer));
      Expect("]");
      e = std::move(idx);
    }
    return e;
  }

  // A variable that a var or out parameter may bind to.
  std::unique_ptr<Expr> VarArgument(Type want, bool exact) {
    const Token at = tok_;
    if (tok_.kind == Tok::Ident) {
      const Sym* s = Find(tok_.low);
      if (s && s->k == Sym::K::Var) {
        Take();
        // The variable must be the whole argument: "s[1]" and "a + 1" have no variable of their
        // own to write to.
        if (!tok_.Is(",") && !tok_.Is(")")) Fail(at, "Variable expected");
        // Routine parameters need the exact type, because the callee cuts values to the
        // parameter's type and not to the variable's. Inc and Dec cut to the variable's own type,
        // so they take any integer variable.
        const bool same = s->type == want || (!exact && IsInt(s->type) && IsInt(want));
        if (!same) Fail(at, "Type mismatch");
        return VarRef(*s, at);
      }
    }
    if (tok_.kind == Tok::End) Fail(tok_, "Unexpected end of file");
    Fail(at, "Variable expected");
  }

  // Between `least` and `most` arguments, in parentheses unless there are none.
  template <typename Parse>
  void Arguments(const Token& name, size_t least, size_t most, Parse parse) {
    // Without required arguments the parentheses may be left out, so a plain name and a name with
    // "()" are the same call.
    if (!tok_.Is("(")) {
      if (least > 0) Fail(name, "Invalid number of parameters");
      return;
    }
    Take();
    size_t n = 0;
    if (!tok_.Is(")")) {
      for (;;) {
        if (n >= most) Fail(name, "Invalid number of parameters");
        parse(n++);
        if (!tok_.Is(",")) break;
        Take();
      }
    }
    if (n < least) Fail(name, "Invalid number of parameters");
    Expect(")");
  }

  std::unique_ptr<Expr> Call(const Sym& sym, const Token& name, bool inExpression) {
    auto e = NewExpr(Expr::K::Call, Type::None, name);
    if (sym.k == Sym::K::Builtin) return BuiltinCall(sym.builtin, name, std::move(e));
    Routine& r = *sym.routine;
    e->routine = &r;
    e->type = r.result;
    if (inExpression && r.result == Type::None) Fail(name, "Type mismatch");
    // Least and most are equal, so kids[n] belongs to params[n] throughout; the runner pairs them
    // by index without checking the count again.
    Arguments(name, r.params.size(), r.params.size(), [&](size_t n) {
      const Param& p = r.params[n];
      if (p.mode == Mode::Var || p.mode == Mode::Out) {
        e->kids.push_back(VarArgument(p.type, true));
      } else {
        e->kids.push_back(Operand(p.type));
      }
    });
    return e;
  }

  // Arguments of a built-in: `kinds` per argument: 'i' integer, 's' string,
  // 'o' ordinal, 'S' string variable, 'I' integer variable.
  std::unique_ptr<Expr> BuiltinCall(Builtin b, const Token& name, std::unique_ptr<Expr> e) {
    e->builtin = b;
    std::string kinds;
    size_t optional = 0;  // trailing arguments that may be left out
    switch (b) {
      case Builtin::Length:
        kinds = "s", e->type = Type::Integer;
        break;
      case Builtin::Copy:
        kinds = "sii", e->type = Type::String;
        break;
      case Builtin::Pos:
        kinds = "ss", e->type = Type::Integer;
        break;
      case Builtin::Delete:
        kinds = "Sii";
        break;
      case Builtin::Insert:
        kinds = "sSi";
        break;
      case Builtin::UpperCase:
      case Builtin::LowerCase:
      case Builtin::Trim:
        kinds = "s", e->type = Type::String;
        break;
      case Builtin::Chr:
        kinds = "i", e->type = Type::Char;
        break;
      case Builtin::Ord:
        kinds = "o", e->type = Type::Integer;
        break;
      case Builtin::Inc:
      case Builtin::Dec:
        // One of the two may be missing, so least is 2 - 1 = 1: both Inc(n) and Inc(n, 5) are
        // accepted.
        kinds = "Ii", optional = 1;
        break;
      case Builtin::StrToInt:
        kinds = "s", e->type = Type::Integer;
        break;
      case Builtin::StrToIntDef:
        kinds = "si", e->type = Type::Integer;
        break;
      case Builtin::None:
        break;
    }
    Arguments(name, kinds.size() - optional, kinds.size(), [&](size_t n) {
      const Token at = tok_;
      switch (kinds[n]) {
        case 'i':
          e->kids.push_back(Operand(Type::Integer));
          break;
        case 's':
          e->kids.push_back(Operand(Type::String));
          break;
        case 'S':
          e->kids.push_back(VarArgument(Type::String, true));
          break;
        case 'I':
          e->kids.push_back(VarArgument(Type::Integer, false));
          break;
        default: {
          auto v = Expression();
          // A one-character literal counts as a Char here, so Ord('A') gives 65.
          if (v->type == Type::String && v->k == Expr::K::Str && v->sval.size() == 1) {
            v = Convert(std::move(v), Type::Char, at);
          }
          if (!IsOrdinal(v->type)) Fail(at, "Type mismatch");
          e->kids.push_back(std::move(v));
        }
      }
    });
    return e;
  }

  // Constant folding: a constant tree has no variable and no call, so it
  // evaluates without a run.
  int64_t ConstOrd(const Expr& e);
  std::string ConstStr(const Expr& e);

  Engine& engine_;
  Program& prog_;
  Lexer lex_;
  // What Take() reads from: the script, or for the time of Declare() a host declaration.
  Lexer* lexPtr_ = &lex_;
  Token tok_;
  // The name in the heading parsed last, for AddRoutine() and for the check on Result.
  Token nameTok_;
  std::map<std::string, Sym> globals_;
  std::map<std::string, Sym> locals_;
  std::vector<Type> globalTypes_;
  Routine* current_ = nullptr;
  bool inRoutine_ = false;
  int depth_ = 0;
  // Loops open around the current statement; Break and Continue need at least one.
  int loops_ = 0;

  friend class Engine;
};

// ---------------------------------------------------------------- runner

class Runner {
 public:
  Runner(Engine& engine, Program& program) : engine_(engine), prog_(program) {
    globals_.resize(program.globalTypes.size());
    for (size_t n = 0; n < globals_.size(); ++n) Init(globals_[n], program.globalTypes[n]);
    // The zero point for the stack use measured in CallValue(). The runner must therefore be
    // created on the thread that runs it.
    stackTop_ = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  }

  // How a statement ended. Break and Continue travel up to the nearest loop, Exit up to the
  // routine's call or the main program, and Halt, after a request to stop, all the way out.
  enum class Flow { Normal, Break, Continue, Exit, Halt };

  void Run() { Exec(*prog_.main); }

  // Evaluates an expression that is not a String: a Boolean as 0 or 1, a Char as its byte,
  // integers in 64 bits cut to the node's type after each operation. Kinds that hold strings give
  // 0; the compiler's types keep them from being asked here.
  int64_t Ord(const Expr& e) {
    switch (e.k) {
      case Expr::K::Int:
        return e.ival;
      case Expr::K::Var:
        return Ref(e).i;
      case Expr::K::Index:
        return IndexOrd(e);
      case Expr::K::Unary: {
        const int64_t v = Ord(*e.kids[0]);
        if (e.op == Op::Neg) return Wrap(e.type, -v);
        // A Boolean is flipped between 0 and 1; an integer has its bits inverted, so "not 5" is
        // -6.
        return e.type == Type::Boolean ? !v : Wrap(e.type, ~v);
      }
      case Expr::K::Chain: {
        int64_t v = Ord(*e.kids[0]);
        for (size_t n = 0; n < e.ops.size(); ++n) {
          const auto [op, type] = e.ops[n];
          const Expr& r = *e.kids[n + 1];
          // The right side is not evaluated when the left one decides. "(i <= Length(s)) and (s[i]
          // = 'a')" therefore raises no range error once i is past the end. Boolean xor needs both
          // sides and goes on below.
          if (type == Type::Boolean && op == Op::And) {
            v = v && Ord(r);
            continue;
          }
          if (type == Type::Boolean && op == Op::Or) {
            v = v || Ord(r);
            continue;
          }
          const int64_t w = Ord(r);
          switch (op) {
            case Op::Add:
              v = v + w;
              break;
            case Op::Sub:
              v = v - w;
              break;
            case Op::Mul:
              // Multiplied unsigned because two Cardinals can exceed the signed range, as
              // 4294967295 * 4294967295 does, and signed overflow is undefined. The low 32 bits,
              // which Wrap keeps, are the same.
              v = int64_t(uint64_t(v) * uint64_t(w));
              break;
            case Op::Div:
            case Op::Mod:
              // Checked before dividing and reported at the divisor. Quotients are cut toward
              // zero, so -7 div 2 is -3 and -7 mod 2 is -1.
              if (w == 0) throw RunError{r.line, r.col, "Division by zero"};
              // Operands are 32-bit, so the 64-bit quotient cannot overflow.
              v = op == Op::Div ? v / w : v % w;
              break;
            case Op::And:
              v = v & w;
              break;
            case Op::Or:
              v = v | w;
              break;
            case Op::Xor:
              v = v ^ w;
              break;
            case Op::Shl:
              // The count is taken modulo 32, so 1 shl 33 gives 2; a C++ shift by the full width
              // or more would be undefined.
              v = int64_t(uint64_t(uint32_t(v)) << (w & 31));
              break;
            case Op::Shr:
              // Zeros come in from the left even for a negative Integer: -1 shr 28 is $FFFFFFFF
              // shr 28, which gives 15.
              v = int64_t(uint32_t(v) >> (w & 31));
              break;
            default:
              break;
          }
          // Done at each step and not once at the end, because a following div, mod or shr must
          // see the 32-bit value.
          v = Wrap(type, v);
        }
        return v;
      }
      case Expr::K::Compare: {
        const Expr& a = *e.kids[0];
        const Expr& b = *e.kids[1];
        int c;
        if (a.type == Type::String) {
          c = CompareStr(a, b);
        } else {
          const int64_t x = Ord(a), y = Ord(b);
          c = x < y ? -1 : x > y;
        }
        switch (e.op) {
          case Op::Eq:
            return c == 0;
          case Op::Ne:
            return c != 0;
          case Op::Lt:
            return c < 0;
          case Op::Le:
            return c <= 0;
          case Op::Gt:
            return c > 0;
          default:
            return c >= 0;
        }
      }
      case Expr::K::Call:
        return CallOrd(e);
      default:
        return 0;
    }
  }

  // Kept out of Ord() so that its integer paths need no string temporaries.
  [[gnu::noinline]] int64_t IndexOrd(const Expr& e) {
    const Expr& base = *e.kids[0];
    const int64_t i = Ord(*e.kids[1]);
    // A variable is read in place. Copying the whole string for one character would make a loop
    // over a long text quadratic.
    if (base.k == Expr::K::Var) return CharAt(Ref(base).s, i, e);
    return CharAt(Str(base), i, e);
  }
  [[gnu::noinline]] int64_t CallOrd(const Expr& e) { return CallValue(e).i; }
  [[gnu::noinline]] int CompareStr(const Expr& a, const Expr& b) {
    // Compares byte by byte and case-sensitively, so 'Z' sorts before 'a'.
    const int r = Str(a).compare(Str(b));
    return r < 0 ? -1 : r > 0;
  }

  std::string Str(const Expr& e) {
    switch (e.k) {
      case Expr::K::Str:
        return e.sval;
      case Expr::K::Var:
        return Ref(e).s;
      case Expr::K::CharToStr:
        return std::string(1, char(Ord(*e.kids[0])));
      case Expr::K::Chain: {
        // A Chain of type String consists of concatenations alone, so the operators need no look.
        // The length is checked after each piece, which stops an oversized text before the
        // remaining pieces are built.
        std::string s = Str(*e.kids[0]);
        for (size_t n = 1; n < e.kids.size(); ++n) {
          s += Str(*e.kids[n]);
          CheckLength(s, e);
        }
        return s;
      }
      case Expr::K::Call:
        return std::move(CallValue(e).s);
      default:
        return {};
    }
  }

 private:
  static void Init(Value& v, Type) { v = Value{}; }

  // The storage behind a Var node. One step through `ref` is enough even when a reference
  // parameter is passed on, because CallValue() stores the address this method returned, which is
  // already that of the final variable.
  Value& Ref(const Expr& e) {
    Value& v = e.global ? globals_[size_t(e.slot)] : frame_[e.slot];
    return e.byRef ? *v.ref : v;
  }

  int64_t CharAt(const std::string& s, int64_t i, const Expr& at) {
    // Strings count from 1 to their size, so an empty string has no valid index.
    if (i < 1 || i > int64_t(s.size())) throw RunError{at.line, at.col, "Out of range"};
    return static_cast<unsigned char>(s[size_t(i - 1)]);
  }

  void CheckLength(const std::string& s, const Expr& at) {
    if (s.size() > engine_.stringLimit_) throw RunError{at.line, at.col, "Out of memory"};
  }

  // Before every statement and loop pass.
  bool Step(int line, int col) {
    // Relaxed order is enough: the flag guards no other data, and noticing it one step later
    // changes nothing else.
    if (engine_.stop_.load(std::memory_order_relaxed)) return false;
    // A limit of 0 means no limit, and steps are not counted then.
    if (engine_.stepLimit_ && ++steps_ > engine_.stepLimit_) {
      throw RunError{line, col, "Step limit exceeded"};
    }
    return true;
  }

  void Assign(Value& v, Type t, const Expr& value) {
    if (t == Type::String) {
      v.s = Str(value);
    } else {
      // Makes up for Convert(), which lets any integer type through: 70000 stored in a Word
      // becomes 70000 - 65536 = 4464.
      v.i = Wrap(t, Ord(value));
    }
  }

  Flow ExecList(const std::vector<std::unique_ptr<Stmt>>& list) {
    for (const auto& s : list) {
      const Flow f = Exec(*s);
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

  // What a loop does with its body's flow: true to leave the loop with `out`.
  static bool Leave(Flow f, Flow& out) {
    if (f == Flow::Break) {
      out = Flow::Normal;
      return true;
    }
    if (f == Flow::Exit || f == Flow::Halt) {
      out = f;
      return true;
    }
    // Normal and Continue both lead to the loop's next pass.
    return false;
  }

  Flow Exec(const Stmt& s) {
    if (!Step(s.line, s.col)) return Flow::Halt;
    switch (s.k) {
      case Stmt::K::Empty:
        return Flow::Normal;
      case Stmt::K::Block:
        return ExecList(s.body);
      case Stmt::K::Assign:
        // The target is located before the value is computed. A call inside the value cannot move
        // it, because neither the globals nor a live frame changes size during a run.
        Assign(Ref(*s.target), s.targetType, *s.value);
        return Flow::Normal;
      case Stmt::K::AssignChar: {
        const int64_t i = Ord(*s.index);
        const int64_t c = Ord(*s.value);
        // The length is read after index and value are computed, since a function called in either
        // may have changed this string.
        std::string& str = Ref(*s.target).s;
        if (i < 1 || i > int64_t(str.size())) throw RunError{s.line, s.col, "Out of range"};
        str[size_t(i - 1)] = char(c);
        return Flow::Normal;
      }
      case Stmt::K::Call:
        CallValue(*s.value);
        return Flow::Normal;
      case Stmt::K::If:
        if (Ord(*s.value)) return Exec(*s.body[0]);
        return s.other ? Exec(*s.other) : Flow::Normal;
      case Stmt::K::While:
        while (Ord(*s.value)) {
          Flow out;
          if (Leave(Exec(*s.body[0]), out)) return out;
          // Besides the body's own steps each pass takes one here, so a stop request or the step
          // limit also ends a loop that has nothing to do.
          if (!Step(s.line, s.col)) return Flow::Halt;
        }
        return Flow::Normal;
      case Stmt::K::Repeat:
        for (;;) {
          Flow out;
          if (Leave(ExecList(s.body), out)) return out;
          // A Continue in the body arrives here, so the condition is still tested before the next
          // pass.
          if (Ord(*s.value)) return Flow::Normal;
          if (!Step(s.line, s.col)) return Flow::Halt;
        }
      case Stmt::K::For: {
        const Type t = s.target->type;
        // Both bounds are computed once, before the first pass, and cut to the control variable's
        // type. The loop counts in its own `i` and writes the variable ahead of each pass, so an
        // assignment to it in the body does not change the number of passes.
        int64_t i = Wrap(t, Ord(*s.value));
        const int64_t last = Wrap(t, Ord(*s.limit));
        if (s.down ? i < last : i > last) return Flow::Normal;
        for (;;) {
          Ref(*s.target).i = i;
          Flow out;
          if (Leave(Exec(*s.body[0]), out)) return out;
          // Leaving before the count moves past `last` lets "for b := 0 to 255" end with a Byte,
          // and the variable keeps the last value.
          if (i == last) return Flow::Normal;
          i += s.down ? -1 : 1;
          if (!Step(s.line, s.col)) return Flow::Halt;
        }
      }
      case Stmt::K::Break:
        return Flow::Break;
      case Stmt::K::Continue:
        return Flow::Continue;
      case Stmt::K::Exit:
        return Flow::Exit;
    }
    return Flow::Normal;
  }

  // Runs a built-in, a host routine or a script routine and gives its result. For a script routine
  // the arguments fill the first slots of a new frame, the body runs, and Result is taken from its
  // slot. An Exit in the body ends here as an ordinary return. Errors leave by exception without
  // restoring frame_ and depth_, so a Runner serves one run only.
  Value CallValue(const Expr& e) {
    if (e.builtin != Builtin::None) return CallBuiltin(e);
    const Routine& r = *e.routine;
    // Frames on a sanitizer's heap stack show no depth; the count still holds.
    const intptr_t used =
        intptr_t(stackTop_ - reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    // Two limits, because the number of calls alone does not tell how much machine stack they use:
    // a call inside a deeply nested expression takes far more than a plain one.
    if (depth_ >= Engine::kMaxCallDepth ||
        (used > intptr_t(engine_.stackBudget_) && used < (intptr_t(1) << 30))) {
      throw RunError{e.line, e.col, "Stack overflow"};
    }
    if (r.callback) return CallHost(e, r);
    // Sized once and never grown, since references into it are handed on to inner calls.
    std::vector<Value> frame(size_t(r.slots));
    for (size_t n = 0; n < r.params.size(); ++n) {
      const Param& p = r.params[n];
      if (p.mode == Mode::Var || p.mode == Mode::Out) {
        Value& target = Ref(*e.kids[n]);
        if (p.mode == Mode::Out && p.type == Type::String) target.s.clear();
        frame[n].ref = &target;
      } else {
        Assign(frame[n], p.type, *e.kids[n]);
      }
    }
    Value* saved = frame_;
    // Switched only now: the arguments above belong to the caller and are evaluated against the
    // caller's frame.
    frame_ = frame.data();
    ++depth_;
    const Flow f = Exec(*r.body);
    --depth_;
    frame_ = saved;
    if (f == Flow::Halt) halted_ = true;
    // The call may sit in the middle of an expression, where no Flow can be returned. A stop
    // therefore unwinds as an exception, which Execute() treats as a normal end.
    if (halted_) throw Halted{};
    Value result;
    if (r.resultSlot >= 0) result = std::move(frame[size_t(r.resultSlot)]);
    return result;
  }

  // Passes copies in and copies results back, so the callback works on CallArgs and not on the
  // script's variables. An out parameter arrives blank.
  Value CallHost(const Expr& e, const Routine& r) {
    CallArgs args;
    args.values.resize(r.params.size());
    for (size_t n = 0; n < r.params.size(); ++n) {
      const Param& p = r.params[n];
      if (p.mode == Mode::Out) continue;
      if (p.mode == Mode::Var) {
        const Value& v = Ref(*e.kids[n]);
        args.values[n].i = v.i;
        args.values[n].s = v.s;
      } else {
        Assign(args.values[n], p.type, *e.kids[n]);
      }
    }
    try {
      r.callback(args);
    } catch (const std::exception& ex) {
      // An exception of the host becomes a run error at the call. It is thrown before the loop
      // below, so the script's variables keep their values.
      throw RunError{e.line, e.col, ex.what()};
    }
    for (size_t n = 0; n < r.params.size(); ++n) {
      const Param& p = r.params[n];
      if (p.mode != Mode::Var && p.mode != Mode::Out) continue;
      Value& v = Ref(*e.kids[n]);
      if (p.type == Type::String) {
        v.s = std::move(args.values[n].s);
        CheckLength(v.s, e);
      } else {
        // The host may leave a value wider than the parameter's type; it is cut as an assignment
        // in the script would be. The result gets the same treatment below.
        v.i = Wrap(p.type, args.values[n].i);
      }
    }
    if (r.result == Type::String)
      CheckLength(args.result.s, e);
    else
      args.result.i = Wrap(r.result, args.result.i);
    return std::move(args.result);
  }

  Value CallBuiltin(const Expr& e) {
    Value out;
    const auto& k = e.kids;
    switch (e.builtin) {
      case Builtin::Length:
        // A variable is measured in place, so Length(s) in a loop condition does not copy the text
        // on each pass.
        out.i = k[0]->k == Expr::K::Var ? int64_t(Ref(*k[0]).s.size()) : int64_t(Str(*k[0]).size());
        break;
      case Builtin::Copy: {
        const std::string s = Str(*k[0]);
        const int64_t index = Ord(*k[1]);
        out.s = Copy(s, index, Ord(*k[2]));
        break;
      }
      case Builtin::Pos: {
        const std::string sub = Str(*k[0]);
        const std::string s = Str(*k[1]);
        // An empty text is found nowhere and gives 0, where find() would report the start.
        const size_t p = sub.empty() ? std::string::npos : s.find(sub);
        out.i = p == std::string::npos ? 0 : int64_t(p) + 1;
        break;
      }
      case Builtin::Delete: {
        const int64_t index = Ord(*k[1]);
        const int64_t count = Ord(*k[2]);
        std::string& s = Ref(*k[0]).s;
        // An index outside the text deletes nothing, and the count is cut to what is there: from
        // 'abc', index 2 and count 10 remove min(10, 3 - 2 + 1) = 2 bytes and leave 'a'.
        if (index >= 1 && index <= int64_t(s.size()) && count > 0) {
          s.erase(size_t(index - 1),
                  size_t(std::min<int64_t>(count, int64_t(s.size()) - index + 1)));
        }
        break;
      }
      case Builtin::Insert: {
        const std::string sub = Str(*k[0]);
        int64_t index = Ord(*k[2]);
        std::string& s = Ref(*k[1]).s;
        // Unlike Delete, no index is refused: one below 1 inserts at the start, one past the end
        // appends.
        index = std::clamp<int64_t>(index, 1, int64_t(s.size()) + 1);
        s.insert(size_t(index - 1), sub);
        CheckLength(s, e);
        break;
      }
      case Builtin::UpperCase:
      case Builtin::LowerCase: {
        out.s = Str(*k[0]);
        for (char& c : out.s) {
          // Only the letters A to Z change case. The bytes of other letters stay as they are, so
          // UTF-8 text is not broken.
          if (e.builtin == Builtin::UpperCase && c >= 'a' && c <= 'z') c = char(c - 32);
          if (e.builtin == Builtin::LowerCase && c >= 'A' && c <= 'Z') c = char(c + 32);
        }
        break;
      }
      case Builtin::Trim: {
        const std::string s = Str(*k[0]);
        // Drops blanks and control characters, codes 0 to 32, from both ends; a text made of
        // nothing else becomes empty.
        size_t a = 0, b = s.size();
        while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
        while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
        out.s = s.substr(a, b - a);
        break;
      }
      case Builtin::Chr: {
        const int64_t v = Ord(*k[0]);
        // Refused rather than wrapped, so Chr(256) is an error and not character 0.
        if (v < 0 || v > 255) throw RunError{e.line, e.col, "Out of range"};
        out.i = v;
        break;
      }
      case Builtin::Ord:
        out.i = Ord(*k[0]);
        break;
      case Builtin::Inc:
      case Builtin::Dec: {
        const int64_t by = k.size() > 1 ? Ord(*k[1]) : 1;
        Value& v = Ref(*k[0]);
        // Cut to the variable's own type: Inc on a Byte holding 255 gives 0.
        v.i = Wrap(k[0]->type, e.builtin == Builtin::Inc ? v.i + by : v.i - by);
        break;
      }
      case Builtin::StrToInt: {
        const std::string s = Str(*k[0]);
        int32_t v = 0;
        if (!TryStrToInt(s, v)) throw RunError{e.line, e.col, "Invalid integer '" + s + "'"};
        out.i = v;
        break;
      }
      case Builtin::StrToIntDef: {
        const std::string s = Str(*k[0]);
        out.i = StrToIntDef(s, int32_t(Ord(*k[1])));
        break;
      }
      case Builtin::None:
        break;
    }
    return out;
  }

 public:
  struct Halted {};

 private:
  Engine& engine_;
  Program& prog_;
  std::vector<Value> globals_;
  // Stays null while the main program runs, because its variables are all global and need no
  // frame.
  Value* frame_ = nullptr;
  uintptr_t stackTop_ = 0;
  uint64_t steps_ = 0;
  int depth_ = 0;
  bool halted_ = false;
};

// Evaluates a constant in a Runner over an empty program. That has no globals and no frame, so the
// caller must have checked `constant`. A run error becomes a compile error at the same place:
// "const A = 1 div 0;" fails at the 0.
int64_t Compiler::ConstOrd(const Expr& e) {
  Program none;
  Runner r(engine_, none);
  try {
    return r.Ord(e);
  } catch (const RunError& err) {
    throw CompileError{err.line, err.col, err.text};
  }
}

// The same for texts. The engine's string limit applies here too, through CheckLength().
std::string Compiler::ConstStr(const Expr& e) {
  Program none;
  Runner r(engine_, none);
  try {
    return r.Str(e);
  } catch (const RunError& err) {
    throw CompileError{err.line, err.col, err.text};
  }
}

// ---------------------------------------------------------------- engine

std::string Message::Format() const {
  return "[Error] (" + std::to_string(line) + ":" + std::to_string(column) + "): " + text;
}

Engine::Engine() {
#if defined(__i386__)
  defines_ = {"CPU386"};
#endif
}

Engine::~Engine() = default;

void Engine::SetScript(std::string text) {
  script_ = std::move(text);
  // The program compiled from the previous text must not run for the new one; Execute() refuses
  // until Compile() succeeds again.
  compiled_ = false;
}

namespace {
// Set only while Compile() runs the host's callback. It is how Register() reaches the compiler at
// work, so a call at another time, or on another engine, returns false.
thread_local Compiler* activeCompiler = nullptr;
thread_local std::vector<Message>* registerErrors = nullptr;
}  // namespace

bool Engine::Register(const std::string& declaration, Callback callback) {
  if (!activeCompiler || &activeCompiler->engine_ != this) return false;
  try {
    activeCompiler->Declare(declaration, std::move(callback));
    return true;
  } catch (const CompileError& err) {
    // The first failed declaration is the one reported. Its position is 0:0 because the error lies
    // in the host's declaration and not in the script.
    if (registerErrors && registerErrors->empty()) {
      registerErrors->push_back({Message::Kind::Error, 0, 0, err.text + ": " + declaration});
    }
    return false;
  }
}

bool Engine::Compile() {
  messages_.clear();
  compiled_ = false;
  program_ = std::make_unique<Program>();
  Compiler compiler(*this, *program_, script_);
  try {
    if (onCompile_) {
      // Saved and put back so that the callback may itself compile another engine on this thread.
      Compiler* saved = activeCompiler;
      std::vector<Message>* savedErrors = registerErrors;
      activeCompiler = &compiler;
      registerErrors = &messages_;
      onCompile_(*this);
      activeCompiler = saved;
      registerErrors = savedErrors;
      // The script must not be parsed after a failed registration: Declare() points lexPtr_ back
      // at the script only when it succeeds.
      if (!messages_.empty()) return false;
    }
    compiler.CompileScript();
  } catch (const CompileError& err) {
    messages_.push_back({Message::Kind::Error, err.line, err.col, err.text});
    program_.reset();
    return false;
  }
  compiled_ = true;
  return true;
}

bool Engine::Execute() {
  lastError_.clear();
  if (!compiled_ || !program_) {
    lastError_ = "Script not compiled";
    return false;
  }
  // A stop asked for before this run is forgotten; only one that arrives from here on counts.
  stop_.store(false);
  running_.store(true);
  // Stays true for a script stopped on request, whether the stop comes back as Flow::Halt from the
  // main block or as Halted out of a call.
  bool ok = true;
  try {
    // Created anew for each run, so globals start blank and steps count from 0 every time.
    Runner runner(*this, *program_);
    runner.Run();
  } catch (const RunError& err) {
    lastError_ = err.text + " (" + std::to_string(err.line) + ":" + std::to_string(err.col) + ")";
    ok = false;
  } catch (const Runner::Halted&) {
  }
  running_.store(false);
  return ok;
}

}  // namespace vemo::ps
