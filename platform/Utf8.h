// Characters of UTF-8 texts, where a rule counts characters rather than bytes.
#pragma once

#include <string>
#include <vector>

namespace vemo {

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> Utf8Chars(const std::string& text);

// Well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(const std::string& bytes);
// The longest start of `text` of at most `maxBytes` bytes that ends on a
// character boundary, so a cut field never holds half a letter.
std::string Utf8Prefix(const std::string& text, size_t maxBytes);
// What a device's text field of `maxBytes` keeps of `text`: a UTF-8 text cut
// before a character that would not fit whole, other bytes cut as they are.
std::string FieldPrefix(const std::string& text, size_t maxBytes);
// A device's text field read back: its bytes when they are UTF-8, else each
// byte as its Windows-1250 character (erased memory, older single-byte texts),
// so the text shown can always be written back.
std::string DeviceBytesToText(const std::string& bytes);
// What goes back into a device's text field that showed `held` as its text
// and now shows `shown`: `held` itself while the text is still the one it
// reads as (an untouched field is written byte for byte), else `shown`.
std::string DeviceTextBytes(const std::string& shown, const std::string& held);

}  // namespace vemo
