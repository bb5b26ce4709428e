// The vocabularies the access lists share: the text forms of codes (a
// password is decimal digits, a card code hexadecimal digits, two per byte),
// the card technologies a code belongs to and the roles of the newer panel's
// entries. Names are compared byte for byte, exactly as the grids offer them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// Exactly `count` bytes, each '0'..'9'; with count 0 only the empty text.
bool IsDecimalCode(const std::string& text, int32_t count);
// An even number of hex digits (either case): 2 x `count` of them, or any
// even number with count 0.
bool IsHexCode(const std::string& text, int32_t count);

// A decimal (or, for HexTextIn, hexadecimal) number 0..max as the grids'
// cells hold it.
bool DecimalTextIn(const std::string& text, int32_t max);
bool HexTextIn(const std::string& text, int32_t max);

// Card technologies and "Heslo" (37, a keypad password, not a card).
int32_t NameToCardType(const std::string& name);
// Empty for a code without a name.
std::string CardTypeToName(int32_t code);
// Every name of the table except "Heslo".
bool IsCardTypeName(const std::string& name);
// The type of a keypad password entry.
inline constexpr const char* kPassword = "Heslo";

// Roles of the newer panel's entries: 1, 3, 4, 6; -1 for another text.
int32_t NameToAccessRole(const std::string& name);
std::string AccessRoleToName(int32_t code);

// How the editors show a card's hex code.
enum class CodeDisplay { HardwareId, TwoNumbers, Decimal4 };
// The card code in `mode`: two numbers from hex digits 5-6 and 7-10, or hex
// digits 3-10 as a 10-digit decimal; unchanged for HardwareId.
std::string ConvertCardCode(const std::string& code, CodeDisplay mode);
// Value of the hex digits `count` from the 1-based `first`; 0 when any is
// missing or no hex digit.
uint32_t HexDigitsValue(const std::string& code, size_t first, size_t count);

bool SameTextAscii(const std::string& a, const std::string& b);
// The ";"-separated fields of a list file's line; a run of separators
// counts as one, so no field is empty.
std::vector<std::string> SplitListFields(const std::string& line);
// Field `index` (0-based), empty when the line has fewer.
std::string ListField(const std::vector<std::string>& fields, size_t index);
// A code field of a list file: one of exactly 20 characters holds the code
// in its characters 2, 4, ..., 20.
std::string ImportedCode(const std::string& field);

}  // namespace vemo
