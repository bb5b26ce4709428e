// The button actions dialog's model: the command names, the pick list's
// order, which parameters each command uses, the texts of the grid's rows,
// OK's checks and the shading of the cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/PanelData.h"

namespace vemo {

constexpr int kAkceRows = 8;  // grid rows 1-8, action r in row r
constexpr int kAkceCols = 8;  // button, command, parameters 1-6
constexpr int kAkceButtonCol = 0;
constexpr int kAkceCommandCol = 1;
constexpr int kAkceParam1Col = 2;

// Names by command code 0-7.
inline constexpr std::array<const char*, 8> kAkceCommandNames = {
    "Nepřiřazeno", "Přepnutí kamery", "Další kamera",  "Dveře",
    "Byte příkaz", "Skript",          "Dveře skupiny", "Dveře rozsahu"};
// The pick list: command codes in the order they are offered.
inline constexpr std::array<int, 8> kAkcePickOrder = {0, 2, 1, 3, 4, 5, 6, 7};
inline constexpr std::array<const char*, 8> kAkceColumnTitles = {
    "Tlačítko", "Příkaz", "Param 1", "Param 2", "Param 3", "Param 4", "Param 5", "Param 6"};

constexpr const char* kAkceButtonErrorText = "ID musí být v rozsahu 0-255";
constexpr const char* kAkceCommandErrorText = "Chybný příkaz";
constexpr const char* kAkceParamErrorText = "Číslo musí být v rozsahu 0-255";

// The name shown for a code; a code outside 0-7 shows "Nepřiřazeno".
std::string AkceCommandName(int32_t code);
// How many parameters (from parameter 1 on) a command code uses; none for a
// code outside 0-7.
int AkceCommandParams(int32_t code);
// The code a command cell stands for: a name's code, else the text as a
// decimal integer, -1 when it is neither.
int32_t AkceCommandCode(const std::string& text);

// Cell texts by row 0-7 (action 1-8) and column.
using AkceTexts = std::array<std::array<std::string, kAkceCols>, kAkceRows>;
// ShowActions: numbers in decimal, the command by its name.
AkceTexts ActionsToTexts(const TActionTable& table);

// OK's checks on a copy: true with `out` filled when all rows pass; else the
// first failing cell (row 0-7, column) and its message, `out` untouched.
struct AkceError {
  int row = -1;
  int col = -1;
  std::string text;
};
bool ParseActionTexts(const AkceTexts& texts, TActionTable& out, AkceError& error);

// How a cell of rows 1-8 is painted.
enum class AkceShade { Normal, Invalid, Unused };
AkceShade AkceCellShade(const AkceTexts& texts, int row, int col);

}  // namespace vemo
