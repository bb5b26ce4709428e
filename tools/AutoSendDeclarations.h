// The declarations of the routines the auto-send window registers with the
// script engine, exactly as the engine gets them. Header only: the engine's
// own tests and fuzzing compile scripts against the same list.
#pragma once

#include <string>
#include <vector>

namespace vemo {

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

}  // namespace vemo
