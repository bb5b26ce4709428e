program Test;
begin
end.
