/*
 * Turns two typed hex strings into key and data bytes and runs the code-table cipher over the data
 * in place. The key goes into the shared session key before the data is looked at, so a data error
 * still leaves the new key in force. Failures return early with a message and no output.
 */
#include "tools/Crypt.h"

#include "buslink/CodeTable.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The byte of two hex digits at `i`, -1 when they are not.
int32_t PairValue(const std::string& s, size_t i) {
  // The caller has already checked that the length is even, so i + 1 stays inside the text. "1F"
  // gives 1 * 16 + 15 = 31.
  const int32_t hi = HexDigitValue(s[i]);
  const int32_t lo = HexDigitValue(s[i + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

std::string PairError(const std::string& s, size_t i) {
  return "Chyba klíče (" + s.substr(i, 2) + ")";
}

}  // namespace

CryptResult RunCipherBench(const std::string& keyText, const std::string& dataText, int32_t passes,
                           bool encrypt) {
  CryptResult r;
  const std::string key = WithoutBlanks(keyText);
  // Tested before the first store, so a key of the wrong length leaves the session key untouched.
  if (key.size() != 2 * sizeof Cipher().SessionKey) {
    r.error = kKeyLengthText;
    return r;
  }
  TSessionKey& session = Cipher().SessionKey;
  for (size_t i = 0; i < key.size(); i += 2) {
    const int32_t v = PairValue(key, i);
    if (v < 0) {
      r.error = PairError(key, i);
      return r;
    }
    session[i / 2] = uint8_t(v);
  }
  std::string data = WithoutBlanks(dataText);
  if (data.size() > kCryptMaxDataChars) data.resize(kCryptMaxDataChars);
  if (data.size() % 2) {
    r.error = kDataLengthText;
    return r;
  }
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < data.size(); i += 2) {
    const int32_t v = PairValue(data, i);
    if (v < 0) {
      r.error = PairError(data, i);
      return r;
    }
    bytes.push_back(uint8_t(v));
  }
  const int32_t n = int32_t(bytes.size());
  // With 16 digits typed and 3 passes, n is 8 and the cipher gets a count of 24. Empty data skips
  // the call and still succeeds with an empty output.
  if (n > 0) {
    const TSessionKey k = session;
    if (encrypt)
      CodeTableEncrypt(k.data(), bytes.data(), int32_t(k.size()), n, n * passes);
    else
      CodeTableDecrypt(k.data(), bytes.data(), int32_t(k.size()), n, n * passes);
  }
  r.output = std::move(bytes);
  return r;
}

}  // namespace vemo
