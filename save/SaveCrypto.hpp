#pragma once
// The primitives the save file's cipher is made of, from a well-kept library: OpenSSL's
// libcrypto natively (SaveCryptoOpenSsl.cpp), the page's `globalThis.hkCrypto` in the web build
// (SaveCryptoWeb.cpp, platform/web/js/crypto.js). The build links exactly one of them. Neither
// checks the save format; the callers do (lengths, the alphabet, the salt's size).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/SaveError.hpp"

namespace hk::savecrypto {

// PBKDF2 with HMAC-SHA1: fills out whole. Fails only when the library cannot run.
Status Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                      std::span<std::uint8_t> out);

// AES-256-CBC with PKCS#7 padding over all of input; key is 32 bytes, iv 16. A decryption
// whose padding is wrong (another key, a damaged file) fails at SaveStep::Decrypt.
Result<std::vector<std::uint8_t>> Aes256Cbc(bool encrypt, std::span<const std::uint8_t> key,
                                            std::span<const std::uint8_t> iv,
                                            std::span<const std::uint8_t> input);

// Standard Base64, padded, no line breaks.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// text is already checked: a multiple of 4 characters of the alphabet, then at most two '='.
// The bytes without the padding's.
Result<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

// Zeroes key material in a way the optimiser keeps.
void Wipe(std::span<std::uint8_t> bytes);

}  // namespace hk::savecrypto
