#pragma once
// Turns the record's JSON text into the save file's text and back: AES-256-CBC with PKCS#7
// padding, the key and initialisation vector derived on every call from the password and salt
// texts (PBKDF2-HMAC-SHA1, 1000 iterations), the cipher text stored as Base64. No state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "save/SaveError.hpp"
#include "save/SaveSecrets.hpp"

namespace hk {

class StringEncryptor {
 public:
  // With SaveSecrets::Current().
  static Result<std::string> Encrypt(std::string_view sourceString);
  static Result<std::string> Decrypt(std::string_view sourceString);

  static Result<std::string> Encrypt(std::string_view sourceString, const SaveSecrets& secrets);
  // Fails at Decode (not Base64) or at Decrypt (not whole blocks, wrong padding, which is what
  // another password or salt gives, or a plain text that is not UTF-8).
  static Result<std::string> Decrypt(std::string_view sourceString, const SaveSecrets& secrets);

 private:
  // Sizes in bits. key is bytes 0 to 31 of one 48-byte derivation, iv bytes 32 to 47.
  static Status GenerateKeyFromPassword(int keySize, std::vector<std::uint8_t>& key, int blockSize,
                                        std::vector<std::uint8_t>& iv, const SaveSecrets& secrets);
};

}  // namespace hk
