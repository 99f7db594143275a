// AES-256-CBC with a PBKDF2-HMAC-SHA1 key, Base64 outside.
#include "save/StringEncryptor.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "save/Base64.hpp"
#include "save/Utf8.hpp"

namespace hk {

namespace {

constexpr int kKeyBits = 256;
constexpr int kBlockBits = 128;
constexpr int kIterations = 1000;
constexpr std::size_t kMinSaltBytes = 8;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Key material does not outlive the call.
struct KeyMaterial {
  std::vector<std::uint8_t> key, iv;
  ~KeyMaterial() {
    if (!key.empty()) OPENSSL_cleanse(key.data(), key.size());
    if (!iv.empty()) OPENSSL_cleanse(iv.data(), iv.size());
  }
};

// One pass of AES-256-CBC with PKCS#7 over all of input.
Result<std::vector<std::uint8_t>> RunCipher(bool encrypt, const KeyMaterial& km,
                                            std::span<const std::uint8_t> input) {
  const SaveStep step = encrypt ? SaveStep::Encrypt : SaveStep::Decrypt;
  if (input.size() > static_cast<std::size_t>(INT_MAX) - 32)
    return SaveError(step, "text is too long");
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return SaveError(step, "cannot create a cipher context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, km.key.data(), km.iv.data(),
                        encrypt ? 1 : 0) != 1)
    return SaveError(step, "cannot set up AES-256-CBC");
  std::vector<std::uint8_t> out(input.size() + 16);
  int n = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, input.data(), static_cast<int>(input.size())) !=
      1)
    return SaveError(step, "cipher failed");
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
    return SaveError(step, encrypt ? "cipher failed"
                                   : "padding is wrong (another password or salt, or a "
                                     "damaged file)");
  }
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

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
  if (Status keys = GenerateKeyFromPassword(kKeyBits, km.key, kBlockBits, km.iv, secrets);
      !keys.Ok())
    return SaveError(SaveStep::Encrypt, keys.Error().what);
  auto cipher = RunCipher(true, km, Bytes(sourceString));
  if (!cipher.Ok()) return cipher.Error();
  return Base64::Encode(cipher.Value());
}

Result<std::string> StringEncryptor::Decrypt(std::string_view sourceString,
                                             const SaveSecrets& secrets) {
  // The text is checked before the costly derivation; the outcome is the same.
  auto bytes = Base64::Decode(sourceString);
  if (!bytes.Ok()) return bytes.Error();
  const std::size_t n = bytes.Value().size();
  if (n == 0 || n % 16 != 0) {
    return SaveError(SaveStep::Decrypt, "cipher text is " + std::to_string(n) +
                                            " bytes, not a whole number of 16-byte blocks");
  }
  KeyMaterial km;
  if (Status keys = GenerateKeyFromPassword(kKeyBits, km.key, kBlockBits, km.iv, secrets);
      !keys.Ok())
    return keys.Error();
  auto plain = RunCipher(false, km, bytes.Value());
  if (!plain.Ok()) return plain.Error();
  std::string text(plain.Value().begin(), plain.Value().end());
  if (!IsValidUtf8(text)) return SaveError(SaveStep::Decrypt, "plain text is not UTF-8");
  return text;
}

Status StringEncryptor::GenerateKeyFromPassword(int keySize, std::vector<std::uint8_t>& key,
                                                int blockSize, std::vector<std::uint8_t>& iv,
                                                const SaveSecrets& secrets) {
  if (secrets.salt.size() < kMinSaltBytes)
    return SaveError(SaveStep::Decrypt, "the salt text is shorter than 8 bytes");
  const std::size_t keyBytes = static_cast<std::size_t>(keySize / 8);
  const std::size_t ivBytes = static_cast<std::size_t>(blockSize / 8);
  // One stream of derived bytes: the iv continues where the key ends.
  std::vector<std::uint8_t> derived(keyBytes + ivBytes);
  const int ok =
      PKCS5_PBKDF2_HMAC(secrets.password.data(), static_cast<int>(secrets.password.size()),
                        reinterpret_cast<const unsigned char*>(secrets.salt.data()),
                        static_cast<int>(secrets.salt.size()), kIterations, EVP_sha1(),
                        static_cast<int>(derived.size()), derived.data());
  if (ok != 1) {
    OPENSSL_cleanse(derived.data(), derived.size());
    return SaveError(SaveStep::Decrypt, "key derivation failed");
  }
  key.assign(derived.begin(), derived.begin() + static_cast<std::ptrdiff_t>(keyBytes));
  iv.assign(derived.begin() + static_cast<std::ptrdiff_t>(keyBytes), derived.end());
  OPENSSL_cleanse(derived.data(), derived.size());
  return {};
}

}  // namespace hk
