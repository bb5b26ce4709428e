// The vocabularies the access lists share: the text forms of codes (a
// password is decimal digits, a card code hexadecimal digits, two per byte),
// the card technologies a code belongs to and the roles of the newer panel's
// entries. Names are compared byte for byte, exactly as the grids offer them.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// Exactly `count` bytes, each '0'..'9'; with count 0 only the empty text.
bool IsDecimalCode(const std::string& text, int32_t count);
// An even number of hex digits (either case): 2 x `count` of them, or any
// even number with count 0.
bool IsHexCode(const std::string& text, int32_t count);

// Card technologies and "Heslo" (37, a keypad password, not a card).
int32_t NameToCardType(const std::string& name);
// Empty for a code without a name.
std::string CardTypeToName(int32_t code);
// Every name of the table except "Heslo".
bool IsCardTypeName(const std::string& name);

// Roles of the newer panel's entries: 1, 3, 4, 6; -1 for another text.
int32_t NameToAccessRole(const std::string& name);
std::string AccessRoleToName(int32_t code);

}  // namespace vemo
