program Smycka;
{ Asks the devices 10 to 12 for their type: the frame is built with SetIndex,
  its last byte is the sum of the others. }
var
  s, Res: string;
  id, i, sum, r: Integer;
begin
  Clear;
  for id := 10 to 12 do
  begin
    s := '01 00 FF 07 00 09';
    SetIndex(s, 1, id);
    sum := 0;
    for i := 0 to 5 do
      sum := sum + GetIndex(s, i);
    SetIndex(s, 6, sum);
    WriteText('Dotaz: ' + s);
    Message(0, 3, s);
    r := WaitForMessage(1000, 7, id, True, Res);
    if r < 0 then
      Info(IntToStr(id) + ': bez odpovědi')
    else
      Info(IntToStr(id) + ': ' + Res);
    DelayMs(50);
  end;
  Info('Hotovo');
end.
