// The save file's codec in the browser build, until the page's own cipher is wired in: Base64
// in plain C++; encryption is refused, so progress stays in memory and the game says why.
#include <climits>

#include "save/Base64.hpp"
#include "save/StringEncryptor.hpp"

namespace hk {

namespace {

// Turns bytes into Base64 text and back, and answers requests to encrypt or decrypt with an error.
// Encode indexes this table with six-bit values and Sextet is its inverse by arithmetic, so the
// two must change together. Bad text is reported under the Decode step and a refused cipher call
// under Encrypt or Decrypt, which lets a caller tell malformed text from the absent cipher.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

Error NotBase64(std::string detail) {
  return SaveError(SaveStep::Decode, "not Base64 text: " + std::move(detail));
}

Error NoCipher(SaveStep step) {
  return SaveError(step, "this build has no cipher for the save file");
}

}  // namespace

// Packs up to three bytes at the top of a 24-bit value and cuts it into four sextets, with = where
// no input byte reaches. The single byte 77 gives sextets 19 and 16, hence TQ==; empty input gives
// empty text.
std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) v |= bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(n > 1 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back(n > 2 ? kAlphabet[v & 63] : '=');
  }
  return out;
}

Result<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!IsSpace(c)) clean.push_back(c);
  // At most two closing = count as padding. One anywhere else fails the alphabet check below, so
  // ==== is refused at character 1, counted after whitespace is dropped.
  std::size_t padding = 0;
  while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=')
    ++padding;
  for (std::size_t i = 0; i + padding < clean.size(); ++i) {
    if (Sextet(clean[i]) < 0)
      return NotBase64("character " + std::to_string(i + 1) + " is outside the alphabet");
  }
  if (clean.size() % 4 != 0)
    return NotBase64(std::to_string(clean.size()) + " characters, not a multiple of 4");
  if (clean.size() > INT_MAX) return NotBase64("too long");
  std::vector<std::uint8_t> out;
  out.reserve(clean.size() / 4 * 3);
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
      v = v << 6 | static_cast<std::uint32_t>(clean[i + k] == '=' ? 0 : Sextet(clean[i + k]));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  // Padding was decoded as zero bits, leaving one surplus byte per =: TQ== yields 77, 0, 0 and is
  // cut to 77.
  out.resize(out.size() - padding);
  return out;
}

Result<std::string> StringEncryptor::Encrypt(std::string_view sourceString) {
  return Encrypt(sourceString, SaveSecrets::Current());
}

Result<std::string> StringEncryptor::Decrypt(std::string_view sourceString) {
  return Decrypt(sourceString, SaveSecrets::Current());
}

Result<std::string> StringEncryptor::Encrypt(std::string_view, const SaveSecrets&) {
  return NoCipher(SaveStep::Encrypt);
}

Result<std::string> StringEncryptor::Decrypt(std::string_view, const SaveSecrets&) {
  return NoCipher(SaveStep::Decrypt);
}

}  // namespace hk
