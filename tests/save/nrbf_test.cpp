/*
 * Checks that a string-to-int dictionary is written as the byte stream of the reference vectors
 * and read back unchanged. The writer fills a growable stream whose capacity matters too, because
 * the reference Base64 text covers the whole buffer and not just the bytes written. The reader is
 * tried on that buffer, on the writer's own output, on copies of the reference stream with one
 * spot altered, and on every shorter prefix of it. Refusals must come back as parse errors with a
 * telling message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/Base64.hpp"
#include "save/GrowableStream.hpp"
#include "save/Nrbf.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace hk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The entries of the sample-dict vectors. Their order is part of the expected bytes.
StringIntDictionary SampleDict() {
  return {{"Key1", 50}, {"Key2", 150}, {"Key3", 550}};
}

// Copies the written part only, without the unused rest of the buffer, so the stream ends at its
// message end.
Bytes Written(const StringIntDictionary& d) {
  GrowableStream s;
  NrbfWriter::Write(d, s);
  return {s.Written().begin(), s.Written().end()};
}

TEST(NrbfWriter, WritesTheReferenceStreamAndBuffer) {
  GrowableStream s;
  NrbfWriter::Write(SampleDict(), s);
  const Bytes expected = savetest::ReadBytes(savetest::Vector("sample-dict.nrbf"));
  EXPECT_EQ(Bytes(s.Written().begin(), s.Written().end()), expected);
  EXPECT_EQ(s.Capacity(), 2048u);
  // The .nrbf vector holds the written bytes alone, while the .b64 one is made from the buffer,
  // which runs on behind the message end. A different growth rule would therefore change this text
  // even with every record right.
  EXPECT_EQ(Base64::Encode(s.Buffer()), savetest::ReadFile(savetest::Vector("sample-dict.b64")));
}

TEST(GrowableStream, GrowsLikeTheRuntimeStream) {
  // A write that does not fit raises the capacity to the largest of 256, twice the old capacity
  // and the length needed. So 300 then 1 needs 301 and gets 600; 10 then 600 needs 610, more than
  // twice 256, and gets exactly 610.
  struct Case {
    std::vector<std::size_t> writes;
    std::size_t capacity;
  } cases[] = {
      {{}, 0},      {{1}, 256},      {{256}, 256},     {{256, 1}, 512},
      {{300}, 300}, {{300, 1}, 600}, {{10, 600}, 610}, {{256, 256, 1}, 1024},
  };
  for (const auto& c : cases) {
    GrowableStream s;
    std::size_t total = 0;
    for (std::size_t n : c.writes) {
      s.Write(Bytes(n, 7));
      total += n;
    }
    EXPECT_EQ(s.Capacity(), c.capacity);
    EXPECT_EQ(s.Length(), total);
  }
}

TEST(NrbfReader, ReadsTheReferenceBufferAndStopsAtTheMessageEnd) {
  auto bytes = Base64::Decode(savetest::ReadFile(savetest::Vector("sample-dict.b64")));
  ASSERT_TRUE(bytes.Ok());
  // Whatever lies behind the message end is not looked at.
  bytes.Value().back() = 0x42;
  auto d = NrbfReader::Read(bytes.Value());
  ASSERT_TRUE(d.Ok()) << SaveMessage(d.Error());
  EXPECT_EQ(d.Value(), SampleDict());
  // Three Adds make version 3, and three entries still fit the smallest table of 3 buckets.
  EXPECT_EQ(d.Value().Version(), 3);
  EXPECT_EQ(d.Value().HashSize(), 3);
}

TEST(NrbfReader, RoundTripsWhatTheWriterWrites) {
  StringIntDictionary many;
  for (int i = 0; i < 20; ++i) {
    // Not "k" + std::to_string(i): g++ 12 at -O3 sees a false overlap in it.
    std::string key = "k";
    key += std::to_string(i);
    many.Add(key, i * -1000);
  }
  StringIntDictionary loaded;
  // One Add would give version 1 and 3 buckets, so 7 and 431 can only come back if the stream
  // carries both numbers.
  ASSERT_TRUE(loaded.Restore(7, 431, {{"a", 1}}));
  // Extremes for keys and values. The long key is 41 + 4 + 300 = 345 bytes, too many for a single
  // 7-bit length byte, while the empty key has length 0.
  StringIntDictionary odd;
  // A long key crosses the writer's piece boundary with a surrogate pair.
  odd.Add(std::string(41, 'a') + "\xF0\x9F\x98\x80" + std::string(300, 'b'), INT32_MIN);
  odd.Add("", INT32_MAX);
  odd.Add("ステージ", 0);
  const StringIntDictionary cases[] = {StringIntDictionary{}, SampleDict(), many, loaded, odd};
  for (const auto& d : cases) {
    auto back = NrbfReader::Read(Written(d));
    ASSERT_TRUE(back.Ok()) << SaveMessage(back.Error());
    EXPECT_EQ(back.Value(), d);
    // Version and table size are compared on their own, so a mismatch shows which of them was
    // lost.
    EXPECT_EQ(back.Value().Version(), d.Version());
    EXPECT_EQ(back.Value().HashSize(), d.HashSize());
  }
  // Each Add counts as one version. The table grows when an entry finds it full: the 4th makes it
  // 7, the 8th 17 and the 18th 37, enough for all 20.
  EXPECT_EQ(many.Version(), 20);
  EXPECT_EQ(many.HashSize(), 37);  // 3, 7, 17, 37 as the runtime grows
}

// Swaps the first occurrence of a byte pattern. A missing pattern fails the test instead of
// silently handing on the good stream. Length prefixes are not adjusted, so a replacement of
// another size has to carry its own.
Bytes Replace(Bytes b, const std::string& from, const std::string& to) {
  const Bytes f(from.begin(), from.end());
  auto it = std::search(b.begin(), b.end(), f.begin(), f.end());
  EXPECT_NE(it, b.end()) << "pattern not in the vector";
  if (it == b.end()) return b;
  // erase invalidates the old iterator; the one it returns marks where the replacement goes.
  it = b.erase(it, it + static_cast<std::ptrdiff_t>(f.size()));
  b.insert(it, to.begin(), to.end());
  return b;
}

// Builds a string from numbers so that zero bytes survive; a plain literal converted to
// std::string would end at the first one.
std::string S(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(NrbfReader, RefusesMalformedStreams) {
  const Bytes good = savetest::ReadBytes(savetest::Vector("sample-dict.nrbf"));
  // The start of the record for the array of pairs: type 7, id 3, and further on rank 1 and length
  // 3, each number four bytes with the lowest first. The cases below replace the rank or the
  // length in it.
  const std::string pairArray = S({7, 3, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 3});
  // Sets one byte at a fixed offset in a copy, so good stays intact for the next case. Offset 9 is
  // the lowest byte of the major version, 17 the type of the first record after the header.
  auto with = [&](std::size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  // Each stream departs from the good one in one respect, so that says, a part of the expected
  // message, shows that the intended check refused it.
  struct Case {
    const char* name;
    Bytes stream;
    const char* says;
  } cases[] = {
      {"empty", {}, "ends before"},
      {"other major version", with(9, 2), "major version is 2"},
      {"a library record first", with(17, 12), "record type 12 (BinaryLibrary)"},
      {"another dictionary type", Replace(good, "System.Int32", "System.Int64"), "root class name"},
      {"another comparer", Replace(good, "GenericEquality", "GenericXquality"),
       "class of Comparer"},
      {"another member", Replace(good, "\x08HashSize", "\x08HashSizf"), "member name 3"},
      {"five members",
       Replace(good, S({4, 0, 0, 0, 7}) + "Version", S({5, 0, 0, 0, 7}) + "Version"), "5 members"},
      {"a comparer written inline", Replace(good, S({9, 2, 0, 0, 0}), S({10, 2, 0, 0, 0})),
       "record type 10 (ObjectNull) is not accepted for Comparer"},
      {"a reference to nothing", Replace(good, S({9, 2, 0, 0, 0}), S({9, 7, 0, 0, 0})),
       "not one the dictionary refers to"},
      {"a reference to the root", Replace(good, S({9, 2, 0, 0, 0}), S({9, 1, 0, 0, 0})),
       "cannot be its own object"},
      {"pairs with no buckets", Replace(good, S({3, 0, 0, 0, 9, 3}), S({0, 0, 0, 0, 9, 3})),
       "HashSize 0"},
      {"a method call record", Replace(good, S({4, 2, 0, 0, 0, 0x92}), S({21, 2, 0, 0, 0, 0x92})),
       "record type 21 (MethodCall)"},
      {"a two-dimensional array", Replace(good, pairArray, S({7, 3, 0, 0, 0, 0, 2, 0, 0, 0})),
       "array rank is 2"},
      {"a negative length",
       Replace(good, pairArray, S({7, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 3})),
       "negative"},
      {"more pairs than written",
       Replace(good, pairArray, S({7, 3, 0, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3})),
       "record type 11 (MessageEnd) is not accepted for a pair"},
      {"a huge length",
       Replace(good, pairArray, S({7, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 3})),
       "record type 11 (MessageEnd)"},
      {"a first pair without its class", Replace(good, S({4, 0xfc, 0xff}), S({1, 0xfc, 0xff})),
       "record type 1 (ClassWithId) is not accepted for the first pair"},
      {"a pair of an unknown class",
       Replace(good, S({1, 0xfa, 0xff, 0xff, 0xff, 0xfc}), S({1, 0xfa, 0xff, 0xff, 0xff, 0xfd})),
       "refers to no pair class"},
      {"a key by reference", Replace(good, S({6, 5, 0, 0, 0}), S({9, 5, 0, 0, 0})),
       "record type 9 (MemberReference) is not accepted for a key"},
      {"a null key", Replace(good, S({6, 5, 0, 0, 0}), S({10})), "record type 10 (ObjectNull)"},
      {"a key id taken", Replace(good, S({6, 7, 0, 0, 0}), S({6, 5, 0, 0, 0})),
       "not a new positive id"},
      {"a duplicate key", Replace(good, "\x04Key2", "\x04Key1"), "pair 2 repeats an earlier key"},
      {"a key that is not UTF-8",
       Replace(good, "\x04Key3",
               "\x04K\xff"
               "y3"),
       "not UTF-8"},
      {"a string past the end", Replace(good, "\x04Key3", "\x7fKey3"), "runs past the end"},
      {"an endless length", Replace(good, "\x04Key3", S({0x84, 0x80, 0x80, 0x80, 0x80, 0})),
       "not a 7-bit encoded number"},
      {"a negative string length", Replace(good, "\x04Key3", S({0x84, 0x80, 0x80, 0x80, 0x08})),
       "negative"},
      {"no message end", Bytes(good.begin(), good.end() - 1), "ends before the message end"},
      {"something after the pairs", Replace(good, S({0x26, 2, 0, 0, 0x0b}), S({0x26, 2, 0, 0, 6})),
       "record type 6 (BinaryObjectString) is not accepted after the root object"},
  };
  for (const auto& c : cases) {
    auto d = NrbfReader::Read(c.stream);
    // Must stop the test on success, because the lines below read the error.
    ASSERT_FALSE(d.Ok()) << c.name;
    EXPECT_EQ(StepOf(d.Error()), SaveStep::Parse) << c.name;
    EXPECT_NE(d.Error().what.find(c.says), std::string::npos) << c.name << ": " << d.Error().what;
  }
}

TEST(NrbfReader, RefusesEveryTruncation) {
  const Bytes good = savetest::ReadBytes(savetest::Vector("sample-dict.nrbf"));
  // The full length is left out, since that stream is valid. Each shorter one at least lacks its
  // message end.
  for (std::size_t n = 0; n < good.size(); ++n) {
    // A copy of exactly n bytes, so a read past it is caught by the sanitizers.
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(NrbfReader::Read(cut).Ok()) << n;
  }
}

}  // namespace
}  // namespace hk
