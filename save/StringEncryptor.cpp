// AES-256-CBC with a PBKDF2-HMAC-SHA1 key, Base64 outside.
#include "save/StringEncryptor.hpp"

#include <string>

#include "save/Base64.hpp"
#include "save/SaveCrypto.hpp"
#include "save/Utf8.hpp"

namespace hk {

namespace {

constexpr int kKeyBits = 256;
constexpr int kBlockBits = 128;
// Both key and iv depend on this count, so changing it makes every existing save file
// undecryptable.
constexpr int kIterations = 1000;
constexpr std::size_t kMinSaltBytes = 8;

// Key material does not outlive the call.
struct KeyMaterial {
  // Filled by reference in GenerateKeyFromPassword, so these are the buffers the destructor wipes,
  // on failed returns too.
  std::vector<std::uint8_t> key, iv;
  ~KeyMaterial() {
    savecrypto::Wipe(key);
    savecrypto::Wipe(iv);
  }
};

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

Result<std::string> StringEncryptor::Encrypt(std::string_view sourceString) {
  return Encrypt(sourceString, SaveSecrets::Current());
}

Result<std::string> StringEncryptor::Decrypt(std::string_view sourceString) {
  return Decrypt(sourceString, SaveSecrets::Current());
}

Result<std::string> StringEncryptor::Encrypt(std::string_view sourceString,
                                             const SaveSecrets& secrets) {
  KeyMaterial km;
  // The derivation reports a short salt at the Decrypt step; only its detail is kept here, so that
  // a failed save names Encrypt.
  if (Status keys = GenerateKeyFromPassword(kKeyBits, km.key, kBlockBits, km.iv, secrets);
      !keys.Ok())
    return SaveError(SaveStep::Encrypt, keys.Error().what);
  auto cipher = savecrypto::Aes256Cbc(true, km.key, km.iv, Bytes(sourceString));
  if (!cipher.Ok()) return cipher.Error();
  return Base64::Encode(cipher.Value());
}

Result<std::string> StringEncryptor::Decrypt(std::string_view sourceString,
                                             const SaveSecrets& secrets) {
  // The text is checked before the costly derivation; the outcome is the same.
  auto bytes = Base64::Decode(sourceString);
  if (!bytes.Ok()) return bytes.Error();
  const std::size_t n = bytes.Value().size();
  // PKCS#7 padding adds at least one byte, so even an empty text encrypts to 16 bytes and a length
  // of 0 is never valid. 32 bytes pass, 20 do not.
  if (n == 0 || n % 16 != 0) {
    return SaveError(SaveStep::Decrypt, "cipher text is " + std::to_string(n) +
                                            " bytes, not a whole number of 16-byte blocks");
  }
  KeyMaterial km;
  if (Status keys = GenerateKeyFromPassword(kKeyBits, km.key, kBlockBits, km.iv, secrets);
      !keys.Ok())
    return keys.Error();
  auto plain = savecrypto::Aes256Cbc(false, km.key, km.iv, bytes.Value());
  if (!plain.Ok()) return plain.Error();
  std::string text(plain.Value().begin(), plain.Value().end());
  // A wrong key can leave valid padding by chance; this check stops most such garbage before it
  // reaches the JSON reader.
  if (!IsValidUtf8(text)) return SaveError(SaveStep::Decrypt, "plain text is not UTF-8");
  return text;
}

// Encrypt and Decrypt must derive the same pair, so both pass the same sizes. On failure key and
// iv are left untouched, since they are assigned only after the derivation has worked.
Status StringEncryptor::GenerateKeyFromPassword(int keySize, std::vector<std::uint8_t>& key,
                                                int blockSize, std::vector<std::uint8_t>& iv,
                                                const SaveSecrets& secrets) {
  // Counts bytes, not characters: a salt of three 3-byte UTF-8 characters has 9 and passes.
  if (secrets.salt.size() < kMinSaltBytes)
    return SaveError(SaveStep::Decrypt, "the salt text is shorter than 8 bytes");
  const std::size_t keyBytes = static_cast<std::size_t>(keySize / 8);
  const std::size_t ivBytes = static_cast<std::size_t>(blockSize / 8);
  // One stream of derived bytes: the iv continues where the key ends.
  std::vector<std::uint8_t> derived(keyBytes + ivBytes);
  if (Status ok = savecrypto::Pbkdf2HmacSha1(secrets.password, secrets.salt, kIterations, derived);
      !ok.Ok()) {
    savecrypto::Wipe(derived);
    return ok;
  }
  key.assign(derived.begin(), derived.begin() + static_cast<std::ptrdiff_t>(keyBytes));
  iv.assign(derived.begin() + static_cast<std::ptrdiff_t>(keyBytes), derived.end());
  // The joint buffer holds a second copy of the key and iv, which KeyMaterial's destructor does
  // not reach.
  savecrypto::Wipe(derived);
  return {};
}

}  // namespace hk
