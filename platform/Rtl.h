// Run-time rules every form shares, so a field reads and shows alike
// everywhere: text to numbers, rounding, number texts, 1-based copies and the
// Windows-1250 code page of the hex views.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// Integer text: leading spaces and tabs, optional "+" or "-", optional base
// prefix ("$", "x", "X", "0x", "0X" hexadecimal, "%" binary, "&" octal), then
// digits of that base up to the end of the text. A decimal value must fit the
// signed range; a value in another base may use every bit and is read as two's
// complement ("$FFFFFFFF" is -1). A leading "-" negates the result.
bool TryStrToInt(const std::string& s, int32_t& value);
int32_t StrToIntDef(const std::string& s, int32_t defaultValue);
bool TryStrToInt64(const std::string& s, int64_t& value);
int64_t StrToInt64Def(const std::string& s, int64_t defaultValue);

// Real text: leading spaces and tabs, optional sign, digits with an optional
// fraction after "." (never ","), optional exponent, then trailing spaces and
// tabs only. Values beyond the double range are not numbers.
bool TryStrToFloat(const std::string& s, double& value);
double StrToFloatDef(const std::string& s, double defaultValue);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEvenF(double v);
// The same, saturated to the 64-bit range (NaN gives 0).
int64_t RoundHalfEven(double v);
// The same, saturated to the 32-bit range.
int32_t RoundHalfEven32(double v);

// The real number of `s` (a text TryStrToFloat reads) times 10^places,
// rounded on its decimal digits to the nearest integer, ties to even: "0.545"
// at 2 places is 54 where the nearest double would give 55. Saturated to the
// 64-bit range; false when `s` is no number.
bool TryStrToScaled(const std::string& s, int places, int64_t& value);
// The same, saturated to the 32-bit range.
bool TryStrToScaled32(const std::string& s, int places, int32_t& value);

// Fixed-point text with exactly `decimals` digits after "." (none and no "."
// for 0; clamped to 0..18), "-" only when the shown value is not zero. The
// binary value is rounded to the nearest text, an exact tie away from zero
// (0.25 -> "0.3", 0.125 -> "0.13"; 0.35 is stored just below and gives "0.3").
std::string FloatToStrFixed(double v, int decimals);
// General notation with at most `precision` significant digits (1..18),
// trailing zeros dropped: fixed while the integer part has at most
// `precision` digits and the value is at least 0.00001, else "1.5E20",
// "1E-7". Not finite: "Nan", "+Inf", "-Inf".
std::string FloatToStrGeneral(double v, int precision);
// What a text file's write of a real gives without a width: a blank (or
// "-"), one digit, ".", 16 digits, "E", the exponent's sign and three digits
// (20 gives " 2.0000000000000000E+001"). Not finite: as FloatToStrGeneral.
std::string FloatToStrWrite(double v);
// Upper-case hexadecimal of the 32-bit two's complement, left-padded with zeros
// to `digits` (at least 1, at most 255).
std::string IntToHex(int32_t v, int digits);

// Value of a hexadecimal digit in either case; -1 for any other character.
int32_t HexDigitValue(char c);

// Pascal Copy: `count` bytes from the 1-based `index`; an index below 1 counts
// from 1, a range past the end is cut, a count below 1 gives "".
std::string Copy(const std::string& s, int64_t index, int64_t count);

// Windows-1250. The five unassigned bytes (0x81, 0x83, 0x88, 0x90, 0x98) map to
// the code points of the same value, so every byte converts both ways.
char32_t Cp1250ToUnicode(uint8_t b);
std::string Cp1250ToUtf8(uint8_t b);
std::string Cp1250ToUtf8(const std::string& bytes);
bool UnicodeToCp1250(char32_t cp, uint8_t& b);
// Characters without a byte (and broken UTF-8) become `replacement`.
std::string Utf8ToCp1250(const std::string& utf8, char replacement = '?');

}  // namespace vemo
