// The save cipher's primitives on OpenSSL's libcrypto.
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "save/SaveCrypto.hpp"

namespace hk::savecrypto {

namespace {

// Wraps libcrypto for the save cipher: key derivation, AES-256-CBC, Base64 and wiping. The
// functions share no state, so they can be called in whatever order the caller needs. libcrypto
// takes most lengths as int, so sizes are checked or split into chunks before a cast. Library
// failures come back as a SaveError naming the step. This deleter lets a unique_ptr free the
// cipher context on every return path of Aes256Cbc.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

}  // namespace

Status Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                      std::span<std::uint8_t> out) {
  if (password.size() > INT_MAX || salt.size() > INT_MAX || out.size() > INT_MAX)
    return SaveError(SaveStep::Decrypt, "key derivation failed");
  // The derived bytes go straight into the caller's buffer. HMAC-SHA1 yields 20 bytes a block, so
  // 48 bytes of output cost three full runs of the iterations.
  const int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                   reinterpret_cast<const unsigned char*>(salt.data()),
                                   static_cast<int>(salt.size()), iterations, EVP_sha1(),
                                   static_cast<int>(out.size()), out.data());
  if (ok != 1) return SaveError(SaveStep::Decrypt, "key derivation failed");
  return {};
}

Result<std::vector<std::uint8_t>> Aes256Cbc(bool encrypt, std::span<const std::uint8_t> key,
                                            std::span<const std::uint8_t> iv,
                                            std::span<const std::uint8_t> input) {
  const SaveStep step = encrypt ? SaveStep::Encrypt : SaveStep::Decrypt;
  if (key.size() != 32 || iv.size() != 16) return SaveError(step, "cannot set up AES-256-CBC");
  // The margin of 32 keeps the padded length, at most input.size() + 16, inside the int that n and
  // tail are counted in.
  if (input.size() > static_cast<std::size_t>(INT_MAX) - 32)
    return SaveError(step, "text is too long");
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return SaveError(step, "cannot create a cipher context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                        encrypt ? 1 : 0) != 1)
    return SaveError(step, "cannot set up AES-256-CBC");
  // PKCS#7 adds 1 to 16 bytes, so 32 bytes of input encrypt to 48 and 33 also to 48. Decryption
  // needs no more room than this.
  std::vector<std::uint8_t> out(input.size() + 16);
  int n = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, input.data(), static_cast<int>(input.size())) !=
      1)
    return SaveError(step, "cipher failed");
  // When decrypting, the update holds back the last block so that the padding can be checked here.
  // Input that is not whole 16-byte blocks fails here too.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
    return SaveError(step, encrypt ? "cipher failed"
                                   : "padding is wrong (another password or salt, or a "
                                     "damaged file)");
  }
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // EVP_EncodeBlock takes an int length; feed it whole groups of 3 bytes.
  constexpr std::size_t kChunk = 3 * 1024 * 1024;
  // The chunk is a multiple of 3, so only the last one can end in '='; padding in the middle would
  // spoil the joined text.
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    const std::size_t start = out.size();
    // Four characters for each started group of 3, plus the NUL that EVP_EncodeBlock appends: 4
    // bytes need 8 + 1. The resize below drops the NUL.
    out.resize(start + 4 * ((n + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                                        bytes.data() + at, static_cast<int>(n));
    out.resize(start + static_cast<std::size_t>(written));
  }
  return out;
}

Result<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  if (text.size() > INT_MAX) return SaveError(SaveStep::Decode, "too long");
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  if (text.empty()) return out;
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0 || static_cast<std::size_t>(n) != out.size())
    return SaveError(SaveStep::Decode, "cannot be decoded");
  // The codec counts '=' as zero bytes.
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  // "QQ==" decodes to 3 bytes with 2 of padding, which leaves 1.
  out.resize(out.size() - padding);
  return out;
}

void Wipe(std::span<std::uint8_t> bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

}  // namespace hk::savecrypto
