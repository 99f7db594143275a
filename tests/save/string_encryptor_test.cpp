/*
 * Checks that save text encrypts and decrypts exactly as fixed reference data demands, and that
 * bad input comes back as an error naming the step that refused it. Encryption ends in Base64
 * text, and decryption goes back through decoding, the cipher and a check of the resulting text. A
 * result holds either a value or an error, which Ok() tells apart. The last test covers which
 * source the password and salt are taken from.
 */
#include "save/StringEncryptor.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "save/Base64.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace hk {
namespace {

using savetest::VectorSecrets;

// The cipher is Base64 text. Even the empty plain text has one: 24 characters, which decode to a
// full 16-byte block of padding.
struct Vector {
  const char* plain;
  const char* cipher;
};

// From the reference runtime, with the stock password and salt.
const Vector kVectors[] = {
    {"", "somz1IrqBCvUMhr3eUJx1w=="},
    {"0123456789abcdef", "I50ejrF3R62PFDG+gJseYxTOCTeAyVHyTmkhU1guFNw="},
    {"日本語のテキスト", "fcE98bcd+dIEaHLWFHyDBcBWNrdYxMXtf7oVqLTP6JI="},
};

TEST(StringEncryptor, MatchesTheReferenceVectorsBothWays) {
  for (const auto& v : kVectors) {
    auto enc = StringEncryptor::Encrypt(v.plain, VectorSecrets());
    ASSERT_TRUE(enc.Ok()) << SaveMessage(enc.Error());
    // A fixed cipher text can match only while encryption is deterministic; a random salt or IV
    // for each call would break this.
    EXPECT_EQ(enc.Value(), v.cipher) << '"' << v.plain << '"';
    auto dec = StringEncryptor::Decrypt(v.cipher, VectorSecrets());
    ASSERT_TRUE(dec.Ok()) << SaveMessage(dec.Error());
    EXPECT_EQ(dec.Value(), v.plain);
  }
}

TEST(StringEncryptor, ReadsTheReferenceSaveFile) {
  auto dec = StringEncryptor::Decrypt(savetest::ReadFile(savetest::Vector("new-record.SaveData")),
                                      VectorSecrets());
  ASSERT_TRUE(dec.Ok()) << SaveMessage(dec.Error());
  EXPECT_EQ(dec.Value(), savetest::ReadFile(savetest::Vector("new-record.json")));
}

TEST(StringEncryptor, RoundTripsAndAlwaysAddsPadding) {
  for (std::string text : {std::string(15, 'a'), std::string(17, 'b'), std::string(32, 'c'),
                           std::string("ステージ\n\t\"クリア\"") + std::string(1000, 'x')}) {
    auto enc = StringEncryptor::Encrypt(text, VectorSecrets());
    ASSERT_TRUE(enc.Ok());
    auto bytes = Base64::Decode(enc.Value());
    ASSERT_TRUE(bytes.Ok());
    // Padding adds 1 to 16 bytes, so a text that already fills its blocks gains another: 15 bytes
    // become 16, 17 become 32 and 32 become 48. Sizes are in bytes, not characters.
    EXPECT_EQ(bytes.Value().size(), 16 * (text.size() / 16 + 1));
    auto dec = StringEncryptor::Decrypt(enc.Value(), VectorSecrets());
    ASSERT_TRUE(dec.Ok());
    EXPECT_EQ(dec.Value(), text);
  }
}

TEST(StringEncryptor, SkipsWhitespaceInTheCipherText) {
  auto dec = StringEncryptor::Decrypt(" I50ejrF3R62PFDG+gJseYxTOCTeAy\r\nVHyTmkhU1guFNw=\n",
                                      VectorSecrets());
  ASSERT_TRUE(dec.Ok()) << SaveMessage(dec.Error());
  EXPECT_EQ(dec.Value(), "0123456789abcdef");
}

TEST(StringEncryptor, ReportsWhichStepFailed) {
  const SaveSecrets other{"another password", "mixeを常に9文字以下で"};
  // One whole block of valid Base64 under another key: it passes decoding and the length check,
  // and fails at the padding.
  const std::string otherCipher = StringEncryptor::Encrypt("{\"clear\":true}", other).Value();
  // The first text has 20 characters, so its length passes and the alphabet refuses it; the second
  // has 23. The empty text decodes to 0 bytes, so decryption is the step that refuses it.
  struct Case {
    std::string text;
    SaveStep step;
    const char* says;
  } cases[] = {
      {"not-base64-at-all!!!", SaveStep::Decode, "outside the alphabet"},
      {"somz1IrqBCvUMhr3eUJx1w=", SaveStep::Decode, "multiple of 4"},
      {"so=z1IrqBCvUMhr3eUJx1w==", SaveStep::Decode, "outside the alphabet"},
      {"", SaveStep::Decrypt, "0 bytes"},
      {"AAAA", SaveStep::Decrypt, "3 bytes"},
      {otherCipher, SaveStep::Decrypt, "padding is wrong"},
  };
  for (const auto& c : cases) {
    auto dec = StringEncryptor::Decrypt(c.text, VectorSecrets());
    ASSERT_FALSE(dec.Ok()) << c.text;
    EXPECT_EQ(StepOf(dec.Error()), c.step) << c.text;
    EXPECT_NE(SaveMessage(dec.Error()).find(c.says), std::string::npos) << SaveMessage(dec.Error());
  }
}

TEST(StringEncryptor, RefusesAPlainTextThatIsNotUtf8) {
  // The bytes 0xff and 0xfe never occur in UTF-8. Encrypt takes them as they are; Decrypt refuses
  // them.
  const std::string raw = "\xff\xfe not text";
  auto enc = StringEncryptor::Encrypt(raw, VectorSecrets());
  ASSERT_TRUE(enc.Ok());
  auto dec = StringEncryptor::Decrypt(enc.Value(), VectorSecrets());
  ASSERT_FALSE(dec.Ok());
  EXPECT_EQ(StepOf(dec.Error()), SaveStep::Decrypt);
}

TEST(StringEncryptor, RefusesASaltShorterThanEightBytes) {
  const SaveSecrets shortSalt{"qwvbtrezuplomxjyhgf7", "1234567"};
  EXPECT_FALSE(StringEncryptor::Encrypt("x", shortSalt).Ok());
  auto dec = StringEncryptor::Decrypt("somz1IrqBCvUMhr3eUJx1w==", shortSalt);
  ASSERT_FALSE(dec.Ok());
  EXPECT_NE(dec.Error().what.find("shorter than 8 bytes"), std::string::npos);
  // The message must not give away the salt.
  EXPECT_EQ(SaveMessage(dec.Error()).find("1234567"), std::string::npos);
}

TEST(SaveSecrets, TheEnvironmentOverridesTheBuildWhenSetAndNotEmpty) {
  // Values from the shell that runs the tests would hide the build's own.
  unsetenv("HITOKOMA_SAVE_PASSWORD");
  unsetenv("HITOKOMA_SAVE_SALT");
  const SaveSecrets build = SaveSecrets::BuildDefaults();
  EXPECT_GE(build.salt.size(), 8u);
  EXPECT_EQ(SaveSecrets::Current().password, build.password);
  EXPECT_EQ(SaveSecrets::Current().salt, build.salt);

  setenv("HITOKOMA_SAVE_PASSWORD", "pw from the shell", 1);
  // Password and salt are chosen separately, and an empty value counts as not set.
  setenv("HITOKOMA_SAVE_SALT", "", 1);
  EXPECT_EQ(SaveSecrets::Current().password, "pw from the shell");
  EXPECT_EQ(SaveSecrets::Current().salt, build.salt);
  // The environment belongs to the whole process, so later tests would see these values.
  unsetenv("HITOKOMA_SAVE_PASSWORD");
  unsetenv("HITOKOMA_SAVE_SALT");
}

}  // namespace
}  // namespace hk
