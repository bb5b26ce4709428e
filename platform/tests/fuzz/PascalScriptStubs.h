// The declarations the auto-send window registers, each with a stub that
// leaves its arguments alone: what fuzzing and the engine's tests compile with.
#pragma once

#include <string>
#include <vector>

#include "platform/pascalscript/Engine.h"

namespace vemo::fuzz {

inline const std::vector<std::string>& AutoSendDeclarations() {
  static const std::vector<std::string> declarations = {
      "function IntToStr(Value: Longint): string",
      "function IntToHex(Value: Longint; Digits: integer): string",
      "procedure Val(const s: string; var x, err: Integer)",
      "function Random(l:longint):longint",
      "procedure Sleep(milliseconds: Cardinal)",
      "procedure DelayMs(t: Cardinal)",
      "procedure Info(s:string)",
      "procedure Clear",
      "procedure WriteText(s:string)",
      "procedure DecodeMessage(s:string)",
      "function GetIndex(s:string;Index:integer):integer",
      "procedure SetIndex(var s:string;Index,Value:integer)",
      "procedure Message(Ocekavano,Opakovat:integer; s:string)",
      "function WaitForAnswer(Cas,Answer:integer;Receive:boolean):integer",
      "function WaitForMessage(Cas,Typ,Odkud:integer;Receive:boolean;out Res:string):integer",
      "procedure IntMessage(Int,Ocekavano,Opakovat:integer; s:string)",
  };
  return declarations;
}

// Registers every declaration; `routine` stands in for those it returns true for.
template <typename Pick>
bool RegisterAutoSend(ps::Engine& engine, Pick pick) {
  bool all = true;
  for (const std::string& d : AutoSendDeclarations()) {
    ps::Callback cb = pick(d);
    if (!cb) cb = [](ps::CallArgs&) {};
    all = engine.Register(d, cb) && all;
  }
  return all;
}

}  // namespace vemo::fuzz
