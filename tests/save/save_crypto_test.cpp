// The cipher's primitives, the same on every build: OpenSSL natively, the page's library in
// the web build.
#include "save/SaveCrypto.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/StringEncryptor.hpp"
#include "tests/save/SaveTestSupport.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace hk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two lower-case digits for each byte, the high half first, to match the expected literals.
std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

Bytes Of(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST(SaveCrypto, DerivesTheKnownKeys) {
  using namespace std::string_literals;
  // One SHA-1 result is 20 bytes, so the lengths cover part of a block (16), exactly one (20), two
  // (25) and three (48). The texts are std::string with the s suffix where needed, so that inner
  // zero bytes are not cut off.
  struct Case {
    std::string password, salt;
    int iterations;
    std::size_t length;
    const char* hex;
  } cases[] = {
      // The save file's own: key, then iv.
      {"qwvbtrezuplomxjyhgf7", "mixeを常に9文字以下で", 1000, 48,
       "ccbba0b150db0609af60c3b2584cfc5cd0d5fdd7c9d1b55aaba7ed20a1c533c3"
       "1fd09db0de3249d5747fe4cf67785081"},
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      // Zero bytes inside both texts count.
      {"pass\0word"s, "sa\0lt"s, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) {
    // The size of the output span is what tells the function how many bytes to derive.
    Bytes out(c.length);
    ASSERT_TRUE(savecrypto::Pbkdf2HmacSha1(c.password, c.salt, c.iterations, out).Ok());
    EXPECT_EQ(Hex(out), c.hex) << c.password;
  }
}

TEST(SaveCrypto, Base64BothWaysOnEveryByte) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  // Lengths 0 to 6 go twice through the three endings: no padding, two signs and one.
  for (const auto& [plain, text] : cases) {
    EXPECT_EQ(savecrypto::Base64Encode(Of(plain)), text);
    auto back = savecrypto::Base64Decode(text);
    ASSERT_TRUE(back.Ok()) << text;
    EXPECT_EQ(back.Value(), Of(plain)) << text;
  }
  // Bytes above 0x7f must not turn into two (a text codec would make them UTF-8).
  Bytes all;
  // Each byte value once, the highest first, so bytes above 0x7f sit at the very start.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
  // 256, 255 and 254 leave remainders of 1, 0 and 2 when divided by 3, which covers each kind of
  // padding on long input.
  for (std::size_t cut : {256u, 255u, 254u}) {
    const Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
    const std::string text = savecrypto::Base64Encode(part);
    // Every started group of three bytes becomes four characters: 256 bytes make 86 groups and 344
    // characters, 255 and 254 both make 85 groups and 340.
    EXPECT_EQ(text.size(), 4 * ((cut + 2) / 3));
    auto back = savecrypto::Base64Decode(text);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value(), part);
  }
}

TEST(SaveCrypto, AesWithTheSaveFilesKeyGivesTheReferenceCipherText) {
  Bytes derived(48);
  const SaveSecrets s = savetest::VectorSecrets();
  ASSERT_TRUE(savecrypto::Pbkdf2HmacSha1(s.password, s.salt, 1000, derived).Ok());
  // One derivation yields both: the first 32 bytes are the key, the last 16 the iv. The spans only
  // point into derived, which must outlive them.
  const std::span<const std::uint8_t> key(derived.data(), 32), iv(derived.data() + 32, 16);
  // The text fills one 16-byte block exactly, so the padding adds a whole second block: 32 bytes
  // of cipher text, 44 characters in Base64.
  auto cipher = savecrypto::Aes256Cbc(true, key, iv, Of("0123456789abcdef"));
  ASSERT_TRUE(cipher.Ok());
  EXPECT_EQ(savecrypto::Base64Encode(cipher.Value()),
            "I50ejrF3R62PFDG+gJseYxTOCTeAyVHyTmkhU1guFNw=");
  auto plain = savecrypto::Aes256Cbc(false, key, iv, cipher.Value());
  ASSERT_TRUE(plain.Ok());
  EXPECT_EQ(plain.Value(), Of("0123456789abcdef"));

  // Another key: the padding check fails, as the save's own error.
  Bytes otherKey(key.begin(), key.end());
  // One flipped bit is enough to garble the decrypted block that holds the padding. Some wrong
  // keys would by chance leave valid padding, but with these fixed inputs the outcome is the same
  // on each run.
  otherKey[0] ^= 1;
  auto wrong = savecrypto::Aes256Cbc(false, otherKey, iv, cipher.Value());
  ASSERT_FALSE(wrong.Ok());
  EXPECT_EQ(StepOf(wrong.Error()), SaveStep::Decrypt);
  EXPECT_NE(wrong.Error().what.find("padding is wrong"), std::string::npos) << wrong.Error().what;
}

#ifdef __EMSCRIPTEN__
// A page that did not load crypto.js: every step says so, none throws or aborts.
TEST(SaveCrypto, WithoutThePagesLibraryEachStepFailsAndSaysWhy) {
  // The library is parked under another name, and the results below are only collected. They are
  // checked after it is back, because a failing ASSERT leaves the test at once and would leave
  // later tests without the library.
  EM_ASM({
    globalThis.hkCryptoAway = globalThis.hkCrypto;
    delete globalThis.hkCrypto;
  });
  const std::string saved = savetest::ReadFile(savetest::Vector("new-record.SaveData"));
  auto dec = StringEncryptor::Decrypt(saved, savetest::VectorSecrets());
  auto enc = StringEncryptor::Encrypt("{}", savetest::VectorSecrets());
  Bytes out(20);
  const Status derived = savecrypto::Pbkdf2HmacSha1("password", "salt", 1, out);
  EM_ASM({
    globalThis.hkCrypto = globalThis.hkCryptoAway;
    delete globalThis.hkCryptoAway;
  });
  ASSERT_FALSE(dec.Ok());
  // Decrypting starts with Base64, which needs the library too, so the failure shows up in the
  // decode step and not in the cipher.
  EXPECT_EQ(StepOf(dec.Error()), SaveStep::Decode);
  EXPECT_NE(dec.Error().what.find("crypto.js"), std::string::npos) << dec.Error().what;
  ASSERT_FALSE(enc.Ok());
  EXPECT_EQ(StepOf(enc.Error()), SaveStep::Encrypt);
  EXPECT_NE(enc.Error().what.find("crypto.js"), std::string::npos) << enc.Error().what;
  ASSERT_FALSE(derived.Ok());
  EXPECT_NE(derived.Error().what.find("crypto.js"), std::string::npos);
  // And back: the same file reads again.
  EXPECT_TRUE(StringEncryptor::Decrypt(saved, savetest::VectorSecrets()).Ok());
}
#endif

}  // namespace
}  // namespace hk
