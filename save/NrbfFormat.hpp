#pragma once
// Record and type codes of MS-NRBF that the save file's dictionary uses.
#include <cstdint>

namespace hk::nrbf {

enum Record : std::uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
};

enum BinaryType : std::uint8_t { kPrimitive = 0, kString = 1, kSystemClass = 3 };
enum PrimitiveType : std::uint8_t { kInt32 = 8 };
enum BinaryArrayType : std::uint8_t { kSingle = 0 };

// The formatter's object ids: the dictionary, its comparer and its pair array come first;
// after them pairs (value types, negative) and key strings alternate.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kComparerId = 2;
constexpr std::int32_t kPairArrayId = 3;

const char* RecordName(std::uint8_t record);

}  // namespace hk::nrbf
