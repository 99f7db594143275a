// Writing a string-to-int dictionary as MS-NRBF, as the reference runtime does.
#include <algorithm>
#include <string_view>

#include "save/Nrbf.hpp"
#include "save/NrbfFormat.hpp"

namespace hk {

namespace {

using namespace nrbf;

// The runtime's text writer sends a string of more than 256 bytes in pieces of 42 UTF-16
// units (a surrogate pair split by a piece boundary goes out whole with the next piece).
constexpr std::size_t kLargeByteBuffer = 256;
constexpr int kCharsPerPiece = 42;

std::size_t SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Each call here is one call the runtime's formatter makes on its stream, so the stream's
// backing buffer grows as the runtime's does.
class Out {
 public:
  explicit Out(GrowableStream& s) : s_(s) {}

  void Byte(std::uint8_t b) { s_.WriteByte(b); }
  void Int32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                               static_cast<std::uint8_t>(u >> 16),
                               static_cast<std::uint8_t>(u >> 24)};
    s_.Write(b);
  }
  void String(std::string_view utf8) {
    for (std::uint32_t n = static_cast<std::uint32_t>(utf8.size());; n >>= 7) {
      if (n < 0x80) {
        Byte(static_cast<std::uint8_t>(n));
        break;
      }
      Byte(static_cast<std::uint8_t>(n | 0x80));
    }
    if (utf8.size() <= kLargeByteBuffer) {
      Piece(utf8);
      return;
    }
    std::size_t start = 0, i = 0;
    int units = 0;
    while (i < utf8.size()) {
      const std::size_t len =
          std::min(SequenceLength(static_cast<std::uint8_t>(utf8[i])), utf8.size() - i);
      const int u = len == 4 ? 2 : 1;
      if (units + u > kCharsPerPiece) {
        // A high surrogate that ends a piece is counted there; only its low half is counted
        // in the next piece, which carries the pair's bytes.
        const bool splitPair = u == 2 && units == kCharsPerPiece - 1;
        Piece(utf8.substr(start, i - start));
        start = i;
        units = splitPair ? -1 : 0;
      }
      units += u;
      i += len;
    }
    Piece(utf8.substr(start));
  }

 private:
  void Piece(std::string_view bytes) {
    s_.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }
  GrowableStream& s_;
};

}  // namespace

void NrbfWriter::Write(const StringIntDictionary& dict, GrowableStream& stream) {
  Out out(stream);
  const bool hasPairs = dict.HashSize() != 0;

  out.Byte(kSerializedStreamHeader);
  out.Int32(kRootId);
  out.Int32(-1);  // no header object
  out.Int32(1);   // major version
  out.Int32(0);   // minor version

  out.Byte(kSystemClassWithMembersAndTypes);
  out.Int32(kRootId);
  out.String(NrbfTypeNames::Dictionary());
  out.Int32(hasPairs ? 4 : 3);
  out.String("Version");
  out.String("Comparer");
  out.String("HashSize");
  if (hasPairs) out.String("KeyValuePairs");
  out.Byte(kPrimitive);
  out.Byte(kSystemClass);
  out.Byte(kPrimitive);
  if (hasPairs) out.Byte(kSystemClass);
  out.Byte(kInt32);
  out.String(NrbfTypeNames::Comparer());
  out.Byte(kInt32);
  if (hasPairs) out.String(NrbfTypeNames::PairArray());
  out.Int32(dict.Version());
  out.Byte(kMemberReference);
  out.Int32(kComparerId);
  out.Int32(dict.HashSize());
  if (hasPairs) {
    out.Byte(kMemberReference);
    out.Int32(kPairArrayId);
  }

  out.Byte(kSystemClassWithMembersAndTypes);
  out.Int32(kComparerId);
  out.String(NrbfTypeNames::Comparer());
  out.Int32(0);

  if (hasPairs) {
    out.Byte(kBinaryArray);
    out.Int32(kPairArrayId);
    out.Byte(kSingle);
    out.Int32(1);  // rank
    out.Int32(static_cast<std::int32_t>(dict.Count()));
    out.Byte(kSystemClass);
    out.String(NrbfTypeNames::Pair());
    std::int64_t nextId = kPairArrayId + 1;
    const auto pairMetadataId = static_cast<std::int32_t>(-nextId);
    bool first = true;
    for (const auto& [key, value] : dict) {
      const auto pairId = static_cast<std::int32_t>(-nextId++);
      if (first) {
        out.Byte(kSystemClassWithMembersAndTypes);
        out.Int32(pairId);
        out.String(NrbfTypeNames::Pair());
        out.Int32(2);
        out.String("key");
        out.String("value");
        out.Byte(kString);
        out.Byte(kPrimitive);
        out.Byte(kInt32);
        first = false;
      } else {
        out.Byte(kClassWithId);
        out.Int32(pairId);
        out.Int32(pairMetadataId);
      }
      out.Byte(kBinaryObjectString);
      out.Int32(static_cast<std::int32_t>(nextId++));
      out.String(key);
      out.Int32(value);
    }
  }
  out.Byte(kMessageEnd);
}

}  // namespace hk
