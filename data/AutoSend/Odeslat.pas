program Odeslat;
{ Asks the device with ID 10 for its type and lists its answer. The wait for
  the answer starts right after the send: the answer follows the
  configurator's confirmation within milliseconds, and a frame that arrives
  before WaitForMessage begins is not kept for it. }
var
  r: Integer;
  Res: string;
begin
  Clear;
  Info('Dotaz na typ zařízení 10');
  Message(0, 3, '01 0A FF 07 00 09 1A');
  r := WaitForMessage(1000, 7, 10, True, Res);
  if r < 0 then
    Info('Bez odpovědi')
  else
    Info('Odpověď za ' + IntToStr(r) + ' ms: ' + Res);
end.
