{ Temperatures: reads Celsius readings, one per line, and prints their
  mean, the lowest and the highest, each also in Fahrenheit. }
program Temperatures;

{$mode objfpc}{$H+}

uses
  SysUtils;

const
  MaxReadings = 1000;
  Freezing = 32.0; // Fahrenheit at 0 degrees Celsius

type
  TReadings = array[1..MaxReadings] of Double;

var
  Readings: TReadings;
  Count, I: Integer;
  Line: string;
  Sum, Lowest, Highest: Double;

(* Converts one reading; the factor 9/5 is written out as 1.8. *)
function ToFahrenheit(Celsius: Double): Double;
begin
  Result := Celsius * 1.8 + Freezing;
end;

procedure Report(const Name: string; Value: Double);
begin
  WriteLn(Format('%-8s %7.2f C %7.2f F', [Name, Value, ToFahrenheit(Value)]));
end;

begin
  Count := 0;
  while not Eof and (Count < MaxReadings) do
  begin
    ReadLn(Line);
    if Trim(Line) = '' then
      Continue; { skip blank lines }
    Inc(Count);
    Readings[Count] := StrToFloat(Trim(Line));
  end;

  if Count = 0 then
  begin
    WriteLn('no readings');
    Halt(1);
  end;

  Sum := 0;
  Lowest := Readings[1];
  Highest := Readings[1];
  for I := 1 to Count do
  begin
    Sum := Sum + Readings[I];
    if Readings[I] < Lowest then Lowest := Readings[I];
    if Readings[I] > Highest then Highest := Readings[I];
  end;

  Report('mean', Sum / Count);
  Report('lowest', Lowest);
  Report('highest', Highest);
  WriteLn(Count, ' readings, ', Count div 10, ' full tens, $', IntToHex(Count, 4));
end.
