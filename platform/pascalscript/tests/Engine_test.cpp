/*
 * Feeds small Pascal programs to the engine and checks what comes out: printed text, compile
 * messages or run-time errors. Most tests go through one helper, which owns an engine and
 * registers stub routines from its compile hook. So a script must be compiled before it is run,
 * and the output can be read only after that. The tables pin exact texts and places, so a change
 * in wording or column shows up here. The last tests cover runaway scripts: step and string
 * limits, a stop from another thread, and recursion on a small stack.
 */
#include "platform/pascalscript/Engine.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/fuzz/PascalScriptStubs.h"

namespace vemo::ps {
namespace {

// An engine with the auto-send declarations; Info and IntToStr do their work,
// Val reads a decimal, WaitForMessage hands back a frame.
struct Script {
  // With std::nullopt the engine keeps the symbols of the build.
  explicit Script(const std::string& text, std::vector<std::string> defines = {})
      : Script(text, std::optional(std::move(defines))) {}
  // An empty list and std::nullopt differ: the list replaces the engine's symbols with none, so
  // results don't depend on the build, while nullopt leaves SetDefines uncalled. The hook and
  // stubs capture this, so the object must stay where it was built; the engine member already
  // rules out copying.
  Script(const std::string& text, std::optional<std::vector<std::string>> defines) {
    engine.SetScript(text);
    if (defines) engine.SetDefines(std::move(*defines));
    engine.SetOnCompile([this](Engine& e) {
      registered = fuzz::RegisterAutoSend(e, [this](const std::string& d) -> Callback {
        // Stubs are picked by a case-sensitive substring search over the whole declaration,
        // parameter names included, and the first match wins. Keep that in mind when adding a name
        // that is part of another.
        if (d.find("Info") != std::string::npos) {
          return [this](CallArgs& a) { lines.push_back(a.Str(0)); };
        }
        if (d.find("IntToStr") != std::string::npos) {
          return [](CallArgs& a) { a.ResultStr(std::to_string(a.Int(0))); };
        }
        // The parenthesis keeps a parameter called Value from matching.
        if (d.find("Val(") != std::string::npos) {
          return [](CallArgs& a) {
            // Argument 1 receives the number and argument 2 the error code. std::stoi throws on
            // text that doesn't start with a number, so scripts here must pass digits.
            a.SetInt(1, std::stoi(a.Str(0)));
            a.SetInt(2, 0);
          };
        }
        if (d.find("WaitForMessage") != std::string::npos) {
          return [](CallArgs& a) {
            // Appends instead of assigning, so the result shows both that the variable's old value
            // came in and that the new one was written back.
            a.SetStr(4, a.Str(4) + "0A0B");
            a.ResultInt(a.Bool(3) ? 5 : -1);
          };
        }
        // An empty callback still lets the name be declared, so scripts can compile against
        // routines that do nothing here.
        return nullptr;
      });
    });
  }
  bool Compile() { return engine.Compile(); }
  std::string Message() const {
    return engine.Messages().empty() ? "" : engine.Messages()[0].Format();
  }
  // The Info lines joined by "|".
  std::string Out() const {
    std::string all;
    // The separator goes before every line but the first, so an empty first line shows as a
    // leading "|". No lines and one empty line both give "".
    for (size_t n = 0; n < lines.size(); ++n) all += (n ? "|" : "") + lines[n];
    return all;
  }
  Engine engine;
  bool registered = false;
  // Filled by the Info stub and not cleared between runs; a second Execute on the same object
  // would append.
  std::vector<std::string> lines;
};

TEST(PascalScript, InitialScriptCompilesAndRuns) {
  Script s("program Test;\r\nbegin\r\nend.");
  ASSERT_TRUE(s.Compile()) << s.Message();
  EXPECT_TRUE(s.registered);
  EXPECT_TRUE(s.engine.Execute());
  EXPECT_EQ(s.engine.LastError(), "");
  EXPECT_FALSE(s.engine.IsRunning());
}

// Rules worth knowing before changing the interpreter: div and mod truncate toward zero (-7 div 2
// is -3, -7 mod 2 is -1), an out string starts empty (Twice yields "o", not "xo"), and "or" skips
// its right side once the left is true, so 1 div 0 is never evaluated.
TEST(PascalScript, SnippetsPrintThroughInfo) {
  // Ordinals wrap at their width: Cardinal 0 minus 1 is $FFFFFFFF, shr 28 makes 15, and adding A
  // gives 18, which also shows shr binding tighter than +. Likewise "and" goes first in 5 xor 3 or
  // 8 and 12: 6 or 8 is 14.
  struct Case {
    const char* script;
    const char* out;
  } cases[] = {
      {"var i: Integer; s: string; begin for i := 1 to 10 do begin if i = 2 then Continue;"
       " if i = 5 then Break; s := s + IntToStr(i) end; Info(s) end.",
       "134"},
      {"var i: Integer; begin i := 0; while True do begin Inc(i); if i > 3 then Break end;"
       " repeat Dec(i, 2) until i < 0; Info(IntToStr(i)) end.",
       "-2"},
      {"var s: string; begin s := 'abc'; Info(s[1] + s[3]); s[2] := 'X'; Info(s);"
       " Info(IntToStr(Length(s)) + Copy(s, 2, 9)) end.",
       "ac|aXc|3Xc"},
      {"begin Info(IntToStr(-7 div 2)); Info(IntToStr(-7 mod 2)); Info(IntToStr(7 mod -2)) end.",
       "-3|-1|1"},
      {"var r, e: Integer; t: string; begin Val('42', r, e); WaitForMessage(0, 1, 0, True, t);"
       " Info(IntToStr(r + e) + t) end.",
       "420A0B"},
      {"procedure Twice(var x: Integer; out s: string; const k: Integer); begin x := x * 2;"
       " s := s + 'o'; end; var a: Integer; t: string; begin a := 3; t := 'x'; Twice(a, t, 1);"
       " Info(IntToStr(a) + t) end.",
       "6o"},
      {"function Fact(n: Integer): Integer; begin if n <= 1 then Fact := 1 else"
       " Result := n * Fact(n - 1) end; begin Info(IntToStr(Fact(10))) end.",
       "3628800"},
      {"function F(n: Integer): string; begin Result := 'a'; if n > 0 then Exit; Result := 'b'"
       " end; begin Info(F(1) + F(0)); Exit; Info('never') end.",
       "ab"},
      {"begin {$IFDEF CPU386} Info('386') {$ELSE} Info('other') {$ENDIF} end.", "other"},
      {"var i: Integer; begin i := $7FFFFFFF; Inc(i); Info(IntToStr(i)) end.", "-2147483648"},
      {"const A = 3; B = 'x' + #13#$0A'y''z'; var c: Cardinal; w: Byte; begin c := 0; Dec(c);"
       " w := 255; Inc(w); Info(IntToHex(1, 2)); Info(IntToStr(Length(B)) + IntToStr(w));"
       " Info(IntToStr(c shr 28 + A)) end.",
       "|60|18"},
      {"(* c *) // c\n{c} BEGIN INFO(UpperCase('ab') + LowerCase('CD') + Trim('  e ') +"
       " Chr(Ord('A') + 1) + IntToStr(Pos('lo', 'hello'))) END.",
       "ABcdeB4"},
      {"var s: string; b: Boolean; begin s := 'hello'; Delete(s, 2, 2); Insert('XY', s, 1);"
       " b := (s = 'XYhlo') and not (1 > 2) or (1 div 0 = 0); if b then Info(s) end.",
       "XYhlo"},
      {"begin Info(IntToStr(StrToInt(' $10') + StrToIntDef('x', 7))) end.", "23"},
      {"var i: Integer; s: string; begin for i := 3 downto 1 do s := s + IntToStr(i);"
       " Info(s); Info(IntToStr(1 shl 31)); Info(IntToStr(5 xor 3 or 8 and 12)) end.",
       "321|-2147483648|14"},
  };
  // A new Script per case keeps output and symbols apart. A failed ASSERT leaves the whole test,
  // so later cases are not tried.
  for (const Case& c : cases) {
    Script s(c.script);
    ASSERT_TRUE(s.Compile()) << c.script << "\n" << s.Message();
    EXPECT_TRUE(s.engine.Execute()) << c.script << "\n" << s.engine.LastError();
    EXPECT_EQ(s.Out(), c.out) << c.script;
  }
}

TEST(PascalScript, Cpu386IsTakenWhenDefined) {
  // The lower-case cpu386 must match the defined CPU386. $UNDEF then removes it for the rest of
  // the script, so $IFNDEF holds, X gets defined and the second Info runs.
  Script s(
      "begin {$IFDEF cpu386} Info('386') {$ELSE} Info('other') {$ENDIF};"
      " {$UNDEF CPU386}{$IFNDEF CPU386}{$DEFINE X}{$ENDIF}{$IFDEF X}Info('x'){$ENDIF} end.",
      {"CPU386"});
  ASSERT_TRUE(s.Compile()) << s.Message();
  ASSERT_TRUE(s.engine.Execute());
  EXPECT_EQ(s.Out(), "386|x");
}

// The 32-bit program's scripts see CPU386, the 64-bit program's do not.
TEST(PascalScript, Cpu386IsDefinedIn32BitBuildsOnly) {
  Script s("begin {$IFDEF CPU386} Info('386') {$ELSE} Info('other') {$ENDIF} end.", std::nullopt);
  ASSERT_TRUE(s.Compile()) << s.Message();
  ASSERT_TRUE(s.engine.Execute());
  EXPECT_EQ(s.Out(), sizeof(void*) == 4 ? "386" : "other");
}

// Lines and columns count from 1. An unexpected end is placed just past the last character: "begin
// { open" has 12 characters, so column 13. A wrong parameter count points at the routine's name, a
// wrong argument at the argument itself.
TEST(PascalScript, FaultyScriptsGiveOneMessageWithPlace) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"begin\n  x := 1\nend.", "[Error] (2:3): Unknown identifier 'x'"},
      {"var a: Integer; A: string;\nbegin end.", "[Error] (1:17): Duplicate identifier 'A'"},
      {"var a: Integer;\nbegin a := 'x' end.", "[Error] (2:12): Type mismatch"},
      {"begin Info('a', 'b') end.", "[Error] (1:7): Invalid number of parameters"},
      {"begin Info end.", "[Error] (1:7): Invalid number of parameters"},
      {"var s: string; begin SetIndex('01', 1, 2) end.", "[Error] (1:31): Variable expected"},
      {"begin Info(5) end.", "[Error] (1:12): Type mismatch"},
      {"begin if 1 = 1 Info('a') end.", "[Error] (1:16): 'then' expected"},
      {"begin Info('a')\nInfo('b') end.", "[Error] (2:1): ';' expected"},
      {"begin Info('abc\n') end.", "[Error] (1:12): Unterminated string"},
      {"begin { open", "[Error] (1:13): Unexpected end of file"},
      {"begin Info('a');", "[Error] (1:17): Unexpected end of file"},
      {"uses SysUtils; begin end.", "[Error] (1:1): Not supported: uses"},
      {"var a: array of Integer; begin end.", "[Error] (1:8): Not supported: arrays"},
      {"{$I inc.pas} begin end.", "[Error] (1:1): Not supported: directive {$I}"},
      {"begin case 1 of end end.", "[Error] (1:7): Not supported: case"},
      {"var x: Integer; begin x := 1.5 end.", "[Error] (1:28): Not supported: real numbers"},
      {"begin {$IFDEF A} end.", "[Error] (1:22): '{$ENDIF}' expected"},
      {"begin Break end.", "[Error] (1:7): Break or Continue outside a loop"},
      {"procedure A; procedure B; begin end; begin end; begin end.",
       "[Error] (1:14): Not supported: nested routines"},
      {"begin Clear := 1 end.", "[Error] (1:7): Variable expected"},
  };
  for (const Case& c : cases) {
    Script s(c.script);
    EXPECT_FALSE(s.Compile()) << c.script;
    // Exactly one message is expected, so compiling has to end at the first error without
    // follow-up reports.
    ASSERT_EQ(s.engine.Messages().size(), 1u) << c.script;
    EXPECT_EQ(s.Message(), c.message) << c.script;
  }
}

TEST(PascalScript, NestingBeyondTheLimitFailsToCompile) {
  // 300 parentheses exceed kMaxNesting, which is 256.
  const std::string deep =
      "begin Info(IntToStr(" + std::string(300, '(') + "1" + std::string(300, ')') + ")) end.";
  Script s(deep);
  EXPECT_FALSE(s.Compile());
  EXPECT_NE(s.Message().find("Too deeply nested"), std::string::npos) << s.Message();

  // 120 blocks around 120 parentheses are within the limit.
  std::string blocks = "begin ";
  // Together 240 levels, which leaves a little room below 256 for the outer block and the two
  // calls.
  for (int n = 0; n < 120; ++n) blocks += "begin ";
  blocks += "Info(IntToStr(" + std::string(120, '(') + "1" + std::string(120, ')') + "))";
  for (int n = 0; n < 120; ++n) blocks += " end";
  Script within(blocks + " end.");
  ASSERT_TRUE(within.Compile()) << within.Message();
  ASSERT_TRUE(within.engine.Execute());
  EXPECT_EQ(within.Out(), "1");

  // A long flat sum is no nesting.
  std::string sum = "begin Info(IntToStr(0";
  // Far more operators than kMaxNesting, so counting a level per operator would reject this
  // script.
  for (int n = 0; n < 5000; ++n) sum += "+1";
  Script flat(sum + ")) end.");
  ASSERT_TRUE(flat.Compile()) << flat.Message();
  ASSERT_TRUE(flat.engine.Execute());
  EXPECT_EQ(flat.Out(), "5000");
}

TEST(PascalScript, DeclarationsOutsideTheDialectFailTheCompile) {
  Engine e;
  e.SetScript("begin end.");
  bool ok = true;
  e.SetOnCompile([&](Engine& en) {
    ok = en.Register("procedure Clear", nullptr);
    // The call stands left of && so that it runs whatever the first returned; ok ends false if
    // either registration fails.
    ok = en.Register("procedure Clear", [](CallArgs&) {}) && ok;
  });
  EXPECT_FALSE(e.Compile());
  EXPECT_FALSE(ok);
  ASSERT_EQ(e.Messages().size(), 1u);
  EXPECT_EQ(e.Messages()[0].text, "Duplicate identifier 'Clear': procedure Clear");
  EXPECT_FALSE(Engine().Register("procedure X", nullptr));  // outside a compile
}

// The place follows the text in parentheses. A division error points at the divisor, endless
// recursion at the inner call.
TEST(PascalScript, RunTimeErrorsEndExecuteWithTheirText) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"var i: Integer; begin i := 0;\n  i := 5 div i end.", "Division by zero (2:14)"},
      {"var i: Integer; begin i := 0; i := 5 mod i end.", "Division by zero (1:42)"},
      {"var s: string; begin s := 'ab'; Info(s[3]) end.", "Out of range (1:39)"},
      {"var s: string; begin s[1] := 'a' end.", "Out of range (1:22)"},
      {"begin Info(Chr(256)) end.", "Out of range (1:12)"},
      {"begin Info(IntToStr(StrToInt('12x'))) end.", "Invalid integer '12x' (1:21)"},
      {"function F(n: Integer): Integer; begin Result := F(n + 1) end; begin F(0) end.",
       "Stack overflow (1:50)"},
  };
  for (const Case& c : cases) {
    Script s(c.script);
    // These faults must pass the compiler, even the constant Chr(256), and surface only when run.
    ASSERT_TRUE(s.Compile()) << c.script << s.Message();
    EXPECT_FALSE(s.engine.Execute()) << c.script;
    EXPECT_EQ(s.engine.LastError(), c.error) << c.script;
  }
}

TEST(PascalScript, StepLimitEndsARunawayScript) {
  Script s("var s: string; begin s := 'a'; while True do s := s + s end.");
  // s doubles from one byte, so about twenty passes reach this 1 MiB limit. The place is that of
  // the + that builds the string.
  s.engine.SetStringLimit(1 << 20);
  ASSERT_TRUE(s.Compile());
  EXPECT_FALSE(s.engine.Execute());
  EXPECT_EQ(s.engine.LastError(), "Out of memory (1:53)");

  Script t("begin repeat until False end.");
  // The loop body is empty, so only its passes can use up the steps.
  t.engine.SetStepLimit(1000);
  ASSERT_TRUE(t.Compile());
  EXPECT_FALSE(t.engine.Execute());
  EXPECT_EQ(t.engine.LastError(), "Step limit exceeded (1:14)");
}

TEST(PascalScript, StopFromAnotherThreadEndsAnEndlessLoop) {
  for (const char* text :
       {"begin while True do ; end.",
        "procedure P; begin while True do begin end end; begin P; Info('x') end."}) {
    // The second script loops inside a procedure; a stop must also end the caller, or Info would
    // print 'x'.
    Script s(text);
    ASSERT_TRUE(s.Compile());
    std::atomic<bool> result{false};
    std::thread run([&] { result = s.engine.Execute(); });
    while (!s.engine.IsRunning()) std::this_thread::yield();
    s.engine.Stop();
    // Neither script ends by itself, so join returns only because of the stop. It must also come
    // before result and s go out of scope.
    run.join();
    EXPECT_TRUE(result) << text;  // a stop is no failure
    EXPECT_EQ(s.engine.LastError(), "");
    EXPECT_EQ(s.Out(), "");
    EXPECT_FALSE(s.engine.IsRunning());
  }
}

// The window runs scripts on a thread with a 4 MiB stack.
TEST(PascalScript, EndlessRecursionIsAStackOverflowOnTheScriptThread) {
  // Both strings stay empty, so a = b holds at every level and the string limit plays no part; n
  // only grows from 0, so the recursion has no end.
  Script s(
      "procedure P(a, b: string; n: Integer); begin if n >= 0 then"
      " begin if (a = b) and (n > -1) then P(a + b, b, n + 1) end end;"
      " begin P('', '', 0) end.");
  ASSERT_TRUE(s.Compile());
  struct Run {
    Script* s;
    // Starts true so that the check below passes only if Execute really returned false.
    bool ok;
  } run{&s, true};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // std::thread can't set a stack size, hence pthreads. The default stack budget of 3 MiB leaves 1
  // MiB of this stack for everything outside the run.
  pthread_attr_setstacksize(&attr, 4u << 20);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* p) -> void* {
                  auto* r = static_cast<Run*>(p);
                  r->ok = r->s->engine.Execute();
                  return nullptr;
                },
                &run),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_FALSE(run.ok);
  // rfind with position 0 tests for a prefix; the place is left open.
  EXPECT_EQ(s.engine.LastError().rfind("Stack overflow (", 0), 0u) << s.engine.LastError();
}

}  // namespace
}  // namespace vemo::ps
