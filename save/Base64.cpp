// Base64 text, strict on decode.
#include "save/Base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace hk {

namespace {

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
  std::string out;
  // EVP_EncodeBlock takes an int length; feed it whole groups of 3 bytes.
  constexpr std::size_t kChunk = 3 * 1024 * 1024;
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    const std::size_t start = out.size();
    out.resize(start + 4 * ((n + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                                        bytes.data() + at, static_cast<int>(n));
    out.resize(start + static_cast<std::size_t>(written));
  }
  return out;
}

Result<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!IsSpace(c)) clean.push_back(c);
  std::size_t padding = 0;
  while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=')
    ++padding;
  for (std::size_t i = 0; i + padding < clean.size(); ++i) {
    if (!InAlphabet(clean[i]))
      return NotBase64("character " + std::to_string(i + 1) + " is outside the alphabet");
  }
  if (clean.size() % 4 != 0)
    return NotBase64(std::to_string(clean.size()) + " characters, not a multiple of 4");
  if (clean.size() > INT_MAX) return NotBase64("too long");
  std::vector<std::uint8_t> out(clean.size() / 4 * 3);
  if (clean.empty()) return out;
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                static_cast<int>(clean.size()));
  if (n < 0 || static_cast<std::size_t>(n) != out.size()) return NotBase64("cannot be decoded");
  // The codec counts '=' as zero bytes.
  out.resize(out.size() - padding);
  return out;
}

}  // namespace hk
