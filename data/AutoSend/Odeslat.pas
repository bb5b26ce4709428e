program Odeslat;
{ Asks the device with ID 10 for its type and lists its answer. }
var
  r: Integer;
  Res: string;
begin
  Clear;
  Info('Dotaz na typ zařízení 10');
  Message(0, 3, '01 0A FF 07 00 09 1A');
  r := WaitForAnswer(500, 2, True);
  if r < 0 then
    Info('Konfigurátor zprávu neodeslal')
  else
    Info('Odesláno za ' + IntToStr(r) + ' ms');
  r := WaitForMessage(1000, 7, 10, True, Res);
  if r < 0 then
    Info('Bez odpovědi')
  else
    Info('Odpověď: ' + Res);
end.
