// Compiles any bytes as a script with the auto-send routines as stubs; what
// compiles runs under a step budget. Either way the engine must end cleanly
// with at most one message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pascalscript/Engine.h"
#include "platform/tests/fuzz/FuzzSupport.h"
#include "platform/tests/fuzz/PascalScriptStubs.h"

// The first Check covers the registration, the second the compile result and the last two the run;
// a script that fails to compile ends the test early with 0, which is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::ps::Engine engine;
  engine.SetScript(std::string(reinterpret_cast<const char*>(data), size));
  // A script may loop forever, as the seed with "while True" does. The step limit bounds its run,
  // and the string limit of 65536 (1 << 16) bounds the text it doubles on each pass.
  engine.SetStepLimit(20000);
  engine.SetStringLimit(size_t(1) << 16);
  engine.SetOnCompile([](vemo::ps::Engine& e) {
    // The empty Callback makes RegisterAutoSend use its own do-nothing stub for each declaration.
    // One refused declaration makes the result false and fails the check.
    vemo::fuzz::Check(
        vemo::fuzz::RegisterAutoSend(e, [](const std::string&) { return vemo::ps::Callback{}; }));
  });
  const bool compiled = engine.Compile();
  vemo::fuzz::Check(compiled ? engine.Messages().empty() : engine.Messages().size() == 1);
  if (!compiled) return 0;
  const bool ran = engine.Execute();
  // Checked in both directions: a failed run must leave an error text, and a successful one must
  // leave none.
  vemo::fuzz::Check(ran == engine.LastError().empty());
  vemo::fuzz::Check(!engine.IsRunning());
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "program Test;\nbegin\nend.\n",
      "var i, n: Integer; s: string;\n"
      "function F(n: Integer): Integer; begin if n < 2 then Result := 1 else Result := n * F(n - "
      "1); end;\n"
      "begin for i := 10 downto 1 do begin s := s + IntToStr(F(i)) + #13#$0A; if i = 3 then Break; "
      "end;\n"
      "n := $7FFFFFFF; Inc(n); Info(Copy(s, 2, 5)); s[1] := 'x' end.",
      "{$IFDEF CPU386}{$DEFINE A}{$ELSE}{$IFNDEF B}(* c *){$ENDIF}{$ENDIF} begin Clear end.",
      "procedure P; begin P end; begin P end.",
      "var s: string; begin s := 'a'; while True do s := s + s end.",
      "var s: string; r, e: Integer; begin Val('12', r, e); WaitForMessage(0, 1, 2, True, s) end.",
      "begin Info('unterminated); end.",
      "begin if ((((1 = 1)))) then repeat until not False or (1 div 0 = 1) end.",
  };
  return seeds;
}
