// Base64 text, strict on decode.
#include "save/Base64.hpp"

#include "save/SaveCrypto.hpp"

namespace hk {

namespace {

// '=' is left out on purpose, so padding anywhere but at the end is refused as a foreign
// character.
bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

Error NotBase64(std::string detail) {
  return SaveError(SaveStep::Decode, "not Base64 text: " + std::move(detail));
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
  return savecrypto::Base64Encode(bytes);
}

Result<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!IsSpace(c)) clean.push_back(c);
  std::size_t padding = 0;
  // At most two closing '=' count as padding. In "AAAAA===" the third from the end stays in the
  // text, and the loop below refuses it as character 6.
  while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=')
    ++padding;
  for (std::size_t i = 0; i + padding < clean.size(); ++i) {
    // The position counts from 1 with whitespace already removed, so it can be lower than in the
    // text passed in.
    if (!InAlphabet(clean[i]))
      return NotBase64("character " + std::to_string(i + 1) + " is outside the alphabet");
  }
  if (clean.size() % 4 != 0)
    return NotBase64(std::to_string(clean.size()) + " characters, not a multiple of 4");
  auto bytes = savecrypto::Base64Decode(clean);
  if (!bytes.Ok()) return NotBase64(bytes.Error().what);
  return bytes;
}

}  // namespace hk
