// The save cipher's primitives in the web build: calls into `globalThis.hkCrypto`, which the
// page defines before the game starts (platform/web/js/crypto.js). Whatever goes wrong on the
// JavaScript side, a missing library included, comes back as a SaveError, never as a throw
// across the boundary.
#include <emscripten/em_js.h>
#include <emscripten/em_macros.h>
#include <string.h>

#include "save/SaveCrypto.hpp"

// Each returns what it wrote, or a negative code: -1 the library refused (for a decryption,
// wrong padding), -2 the library is not loaded.
// clang-format off
EM_JS(int, hk_crypto_pbkdf2_sha1, (const char* password, int passwordLength, const char* salt,
                                   int saltLength, int iterations, std::uint8_t* out,
                                   int outLength), {
  const c = globalThis.hkCrypto;
  if (!c) return -2;
  try {
    // Pointers arrive as byte offsets into HEAPU8. slice copies, so the library works on arrays of
    // its own and not on views of the program's memory.
    const key = c.pbkdf2Sha1(HEAPU8.slice(password, password + passwordLength),
                             HEAPU8.slice(salt, salt + saltLength), iterations, outLength);
    // Checked before the copy, since a longer key would be written past the end of out.
    if (key.length !== outLength) return -1;
    HEAPU8.set(key, out);
    return outLength;
  } catch (e) {
    // An exception must not unwind into the C++ caller, so it becomes the code that Pbkdf2HmacSha1
    // turns into an error.
    return -1;
  }
});

EM_JS(int, hk_crypto_aes256cbc, (int encrypt, const std::uint8_t* key, const std::uint8_t* iv,
                                 const std::uint8_t* input, int inputLength, std::uint8_t* out,
                                 int outCapacity), {
  const c = globalThis.hkCrypto;
  if (!c) return -2;
  try {
    // The sizes are fixed here because Aes256Cbc has already refused a key or iv of another
    // length.
    const k = HEAPU8.slice(key, key + 32);
    const v = HEAPU8.slice(iv, iv + 16);
    const data = HEAPU8.slice(input, input + inputLength);
    const r = encrypt ? c.aes256CbcEncrypt(k, v, data) : c.aes256CbcDecrypt(k, v, data);
    // k and v are copies on the JavaScript side, which a Wipe of the C++ buffers does not reach,
    // so they are zeroed once the cipher call has returned.
    k.fill(0);
    v.fill(0);
    // HEAPU8.set checks only the bounds of the whole heap, so the size of out has to be enforced
    // here.
    if (r.length > outCapacity) return -1;
    HEAPU8.set(r, out);
    return r.length;
  } catch (e) {
    return -1;
  }
});

EM_JS(int, hk_crypto_base64_encode, (const std::uint8_t* bytes, int length, char* out,
                                     int outCapacity), {
  const c = globalThis.hkCrypto;
  if (!c) return -2;
  try {
    const text = c.base64Encode(HEAPU8.slice(bytes, bytes + length));
    if (text.length > outCapacity) return -1;
    // Base64 text is ASCII, so each character code fits one byte. No NUL is written; the caller
    // goes by the returned length.
    for (let i = 0; i < text.length; ++i) HEAPU8[out + i] = text.charCodeAt(i);
    return text.length;
  } catch (e) {
    return -1;
  }
});

EM_JS(int, hk_crypto_base64_decode, (const char* text, int length, std::uint8_t* out,
                                     int outCapacity), {
  const c = globalThis.hkCrypto;
  if (!c) return -2;
  try {
    let s = "";
    // apply passes every byte as a separate argument, and engines limit how many a call may have.
    // 20000 characters go in three calls of 8192, 8192 and 3616.
    for (let at = 0; at < length; at += 8192)
      s += String.fromCharCode.apply(null, HEAPU8.subarray(text + at, text + Math.min(length, at + 8192)));
    const bytes = c.base64Decode(s);
    // The capacity counts 3 bytes for every 4 characters, so correctly decoded text fits, with up
    // to 2 bytes unused when it is padded.
    if (bytes.length > outCapacity) return -1;
    HEAPU8.set(bytes, out);
    return bytes.length;
  } catch (e) {
    return -1;
  }
});
// clang-format on

namespace hk::savecrypto {

namespace {

// Used for code -2 by the functions that can return an error; Base64Encode has no way to report
// one.
constexpr const char* kNotLoaded = "the page has not loaded the cipher library (crypto.js)";
// The calls pass lengths as int; a save file is far smaller.
constexpr std::size_t kMaxBytes = 1u << 30;

}  // namespace

// The signature does not say whether the key is for encrypting or decrypting, so failures are
// reported under SaveStep::Decrypt in both cases.
Status Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                      std::span<std::uint8_t> out) {
  if (password.size() > kMaxBytes || salt.size() > kMaxBytes || out.size() > kMaxBytes)
    return SaveError(SaveStep::Decrypt, "key derivation failed");
  const int n = hk_crypto_pbkdf2_sha1(password.data(), static_cast<int>(password.size()),
                                      salt.data(), static_cast<int>(salt.size()), iterations,
                                      out.data(), static_cast<int>(out.size()));
  if (n == -2) return SaveError(SaveStep::Decrypt, kNotLoaded);
  // Covers code -1 as well, since out.size() is never negative.
  if (n != static_cast<int>(out.size()))
    return SaveError(SaveStep::Decrypt, "key derivation failed");
  return {};
}

Result<std::vector<std::uint8_t>> Aes256Cbc(bool encrypt, std::span<const std::uint8_t> key,
                                            std::span<const std::uint8_t> iv,
                                            std::span<const std::uint8_t> input) {
  const SaveStep step = encrypt ? SaveStep::Encrypt : SaveStep::Decrypt;
  if (key.size() != 32 || iv.size() != 16) return SaveError(step, "cannot set up AES-256-CBC");
  if (input.size() > kMaxBytes) return SaveError(step, "text is too long");
  // Room for the longest padding. The JavaScript side gets this size as its limit and refuses a
  // longer result.
  std::vector<std::uint8_t> out(input.size() + 16);
  const int n =
      hk_crypto_aes256cbc(encrypt ? 1 : 0, key.data(), iv.data(), input.data(),
                          static_cast<int>(input.size()), out.data(), static_cast<int>(out.size()));
  if (n == -2) return SaveError(step, kNotLoaded);
  // Code -1 does not tell bad padding from other exceptions, so every such failure of a decryption
  // gets the padding message.
  if (n < 0) {
    return SaveError(step, encrypt ? "cipher failed"
                                   : "padding is wrong (another password or salt, or a "
                                     "damaged file)");
  }
  // Cuts the buffer to the bytes written: 20 bytes of input get a buffer of 36 and encrypt to 32.
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  // With no error to return, an empty string stands for both empty input and failure.
  if (bytes.empty() || bytes.size() > kMaxBytes) return {};
  // The exact length of the padded text, 8 characters for 4 bytes. No extra byte is needed, as the
  // JavaScript side writes no NUL.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = hk_crypto_base64_encode(bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                        static_cast<int>(out.size()));
  // Without the library there is no cipher text to encode either: Encrypt failed before.
  out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return out;
}

Result<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  if (text.size() > kMaxBytes) return SaveError(SaveStep::Decode, "too long");
  // An upper bound: "QUI=" reserves 3 bytes and decodes to 2.
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  if (text.empty()) return out;
  const int n = hk_crypto_base64_decode(text.data(), static_cast<int>(text.size()), out.data(),
                                        static_cast<int>(out.size()));
  if (n == -2) return SaveError(SaveStep::Decode, kNotLoaded);
  if (n < 0) return SaveError(SaveStep::Decode, "cannot be decoded");
  // The count returned from JavaScript already leaves out the padding, so no '=' has to be counted
  // here.
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// explicit_bzero is used because a plain memset of a buffer that is not read again may be
// optimised away.
void Wipe(std::span<std::uint8_t> bytes) {
  if (!bytes.empty()) explicit_bzero(bytes.data(), bytes.size());
}

}  // namespace hk::savecrypto
