program Test;
const Cil = 12; Zprava = '0A FF 08 00 09 00 1B';
var s, r: string; i, n, e: Integer; c: Cardinal; ch: Char;
function Hex(v: Integer): string; begin Result := IntToHex(v, 2) end;
procedure Zkus(var t: string; out u: string; const k: Integer);
begin
  SetIndex(t, k, 255); u := Copy(t, 1, 2); if Length(u) = 0 then Exit;
end;
begin
  Clear; s := Zprava; Zkus(s, r, 3);
  {$IFDEF CPU386} Info('386'); {$ELSE} (* other *) {$ENDIF}
  for i := 0 to 9 do begin
    if i mod 3 = 0 then Continue;
    Message(7, 3, s); n := WaitForAnswer(200, 17, True);
    if WaitForMessage(0, 1, Cil, False, r) < 0 then Break;
    DecodeMessage(r); WriteText('#' + IntToStr(GetIndex(r, 2)) + #13#$0A);
  end;
  i := $7FFFFFFF; Inc(i); c := 0; Dec(c, 2); ch := s[1];
  repeat Val('12', n, e); Sleep(10); DelayMs(1) until (n = 12) or not True;
  while n > 0 do n := n div 2 - Random(3) shl 1 xor 1;
  s := UpperCase(LowerCase(Trim(' x '))) + Chr(Ord(ch)); Delete(s, 1, 1); Insert('a', s, Pos('x', s));
  IntMessage(2, 7, 3, 'ABC'); n := StrToIntDef('$1F', -1) + StrToInt('0x10');
end.
