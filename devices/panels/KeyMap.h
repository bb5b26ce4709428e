// The button remap dialog's model: the texts of its "Číslo" column, the rules
// that fill them (Standard, Nepoužité, Rediredi), OK's parsing into the
// button map and the button map file (*.kbcfg, one text per line).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "buslink/PanelData.h"

namespace vemo {

constexpr int kKeyMapRows = 255;
constexpr const char* kKeyMapUnusedText = "V";
constexpr const char* kKeyMapFileExt = "kbcfg";
constexpr const char* kKeyMapFileFilter = "Konfigurace klávesnice (*.kbcfg)";
constexpr const char* kKeyMapRowErrorText = "Chyba na řádku ";
constexpr const char* kKeyMapFileTooLongText =
    "Soubor má více než 255 řádků, další řádky nebyly načteny.";

// Column 1 of grid rows 1-255 at indices 1-255; index 0 is not used.
using KeyMapTexts = std::array<std::string, 256>;

// ShowKeyMap: "V" for 0, else the number in decimal.
KeyMapTexts KeyMapToTexts(const TKeyMap& map);
// Standard: row n gets n.
void StandardKeyMapTexts(KeyMapTexts& texts);
// Nepoužité: the text of `row` goes into that row and every row below it.
void UnusedKeyMapTexts(KeyMapTexts& texts, int row);
// Rediredi with "Počátek" `start` and "Dělení" `division`.
void RedirediKeyMapTexts(KeyMapTexts& texts, int start, int division);

// OK: rows 1-255 in order into `map`, each at once. Returns 0 when every row
// passed, else the first refused row (the rows above it are stored).
int ApplyKeyMapTexts(const KeyMapTexts& texts, TKeyMap& map);

// Whether `text` is a button map: some line holds a button value and no
// line holds control bytes.
bool IsKeyMapText(std::string_view text);

// The file: rows 1-255, one text per line, CR LF after each.
std::string KeyMapFileText(const KeyMapTexts& texts);
// The lines of `text` (ended by CR LF, LF or CR) go into rows 1, 2, ... up to
// row 255; later rows keep their texts. Returns the number of rows filled;
// `more` tells whether further lines were left unread.
int LoadKeyMapFileText(std::string_view text, KeyMapTexts& texts, bool& more);

// Save and open with their messages (error box, OK): a failed save keeps the
// old file; a file of more than 255 lines loads 255 and warns.
bool SaveKeyMapFile(const std::string& path, const KeyMapTexts& texts);
bool OpenKeyMapFile(const std::string& path, KeyMapTexts& texts);
// A map of 255 short lines takes a few kB; larger files are refused.
constexpr size_t kKeyMapFileLimit = 1024 * 1024;

}  // namespace vemo
