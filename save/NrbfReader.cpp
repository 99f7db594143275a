// Reading the one MS-NRBF shape of a string-to-int dictionary; everything else refused.
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "save/Nrbf.hpp"
#include "save/NrbfFormat.hpp"
#include "save/Utf8.hpp"

namespace hk {

namespace nrbf {

// The array index is the record code, so the order of the names matters. Codes 21 and 22 lie
// outside the run and are tested apart; 18 to 20 come out as "unknown".
const char* RecordName(std::uint8_t record) {
  static constexpr const char* kNames[] = {"SerializedStreamHeader",
                                           "ClassWithId",
                                           "SystemClassWithMembers",
                                           "ClassWithMembers",
                                           "SystemClassWithMembersAndTypes",
                                           "ClassWithMembersAndTypes",
                                           "BinaryObjectString",
                                           "BinaryArray",
                                           "MemberPrimitiveTyped",
                                           "MemberReference",
                                           "ObjectNull",
                                           "MessageEnd",
                                           "BinaryLibrary",
                                           "ObjectNullMultiple256",
                                           "ObjectNullMultiple",
                                           "ArraySinglePrimitive",
                                           "ArraySingleObject",
                                           "ArraySingleString"};
  if (record < std::size(kNames)) return kNames[record];
  if (record == 21) return "MethodCall";
  if (record == 22) return "MethodReturn";
  return "unknown";
}

}  // namespace nrbf

namespace {

using namespace nrbf;

// Every read is checked against the end of the buffer. The first problem sticks: later reads
// give zeros and the caller stops at its next check.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}

  bool Failed() const { return error_.has_value(); }
  // Only valid once Failed() is true, since it reads the optional without a check.
  const Error& Failure() const { return *error_; }
  std::size_t Offset() const { return at_; }

  void Fail(std::size_t at, const std::string& what) {
    if (!error_) error_ = SaveError(SaveStep::Parse, "byte " + std::to_string(at) + ": " + what);
  }
  void Fail(const std::string& what) { Fail(at_, what); }

  std::uint8_t Byte(const char* what) {
    if (Failed()) return 0;
    if (at_ >= b_.size()) {
      Fail(std::string("the stream ends before ") + what);
      return 0;
    }
    return b_[at_++];
  }

  std::int32_t Int32(const char* what) {
    if (Failed()) return 0;
    // at_ never passes the end, so this subtraction cannot wrap, while at_ + 4 would need a check
    // of its own.
    if (b_.size() - at_ < 4) {
      Fail(std::string("the stream ends inside ") + what);
      return 0;
    }
    // Little-endian: the bytes 2C 01 00 00 give 300. Each byte is widened to unsigned before the
    // shift, since a high byte shifted by 24 would not fit a signed int.
    const std::uint32_t u = std::uint32_t{b_[at_]} | std::uint32_t{b_[at_ + 1]} << 8 |
                            std::uint32_t{b_[at_ + 2]} << 16 | std::uint32_t{b_[at_ + 3]} << 24;
    at_ += 4;
    return static_cast<std::int32_t>(u);
  }

  // A length-prefixed string: a 7-bit encoded length of at most 5 bytes, then the bytes.
  std::string String(const char* what) {
    const std::size_t start = at_;
    std::uint64_t len = 0;
    for (int shift = 0;; shift += 7) {
      // Shifts 0 to 28 cover five bytes; a fifth byte that still asks for more ends up here.
      if (shift > 28) {
        Fail(start, std::string("the length of ") + what + " is not a 7-bit encoded number");
        return {};
      }
      const std::uint8_t b = Byte(what);
      if (Failed()) return {};
      // The low seven bits come first: AC 02 gives 44 + (2 << 7) = 300. A fifth byte can reach
      // past bit 31, so len has 64 bits and the range is checked after the loop.
      len |= std::uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) break;
    }
    if (len > INT32_MAX) {
      Fail(start, std::string("the length of ") + what + " is negative");
      return {};
    }
    // Checked before the string is built, so a false length cannot ask for more memory than the
    // stream has bytes.
    if (len > b_.size() - at_) {
      Fail(start, std::string(what) + " of " + std::to_string(len) +
                      " bytes runs past the end of the stream");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(b_.data() + at_), static_cast<std::size_t>(len));
    at_ += static_cast<std::size_t>(len);
    return s;
  }

  void ExpectByte(std::uint8_t want, const char* what) {
    // The offset is taken before the read so that a mismatch names where the value starts, not
    // where it ends. The other Expect methods do the same.
    const std::size_t at = at_;
    const std::uint8_t got = Byte(what);
    // After a failed read got is only a filler zero and says nothing about the stream, so it is
    // not compared.
    if (!Failed() && got != want)
      Fail(at, std::string(what) + " is " + std::to_string(got) + ", not " + std::to_string(want));
  }

  void ExpectInt32(std::int32_t want, const char* what) {
    const std::size_t at = at_;
    const std::int32_t got = Int32(what);
    if (!Failed() && got != want)
      Fail(at, std::string(what) + " is " + std::to_string(got) + ", not " + std::to_string(want));
  }

  void ExpectString(const std::string& want, const char* what) {
    const std::size_t at = at_;
    const std::string got = String(what);
    if (!Failed() && got != want) Fail(at, std::string(what) + " is not the one expected");
  }

  // The record type byte, refused with its name unless it is `want`.
  void ExpectRecord(std::uint8_t want, const char* where) {
    const std::size_t at = at_;
    const std::uint8_t got = Byte(where);
    if (!Failed() && got != want) RefuseRecord(at, got, where);
  }

  void RefuseRecord(std::size_t at, std::uint8_t record, const char* where) {
    Fail(at, std::string("record type ") + std::to_string(record) + " (" + RecordName(record) +
                 ") is not accepted " + where);
  }

 private:
  // A view of the caller's bytes, which have to stay alive while the reader is used.
  std::span<const std::uint8_t> b_;
  std::size_t at_ = 0;
  std::optional<Error> error_;
};

// The whole stream of one dictionary, read in the order the runtime writes it.
class DictionaryReader {
 public:
  explicit DictionaryReader(std::span<const std::uint8_t> bytes) : r_(bytes) {}

  // The three stages follow one another without checks in between, because a failed Reader turns
  // their remaining reads into no-ops. The members are used only after the check. Good for one
  // call: it consumes the stream and moves the entries out.
  Result<StringIntDictionary> Read() {
    Header();
    Root();
    Rest();
    if (r_.Failed()) return r_.Failure();
    StringIntDictionary dict;
    // Pair has already refused repeated keys with their offset; a refusal by Restore itself has no
    // offset to name.
    if (!dict.Restore(version_, hashSize_, std::move(entries_)))
      return SaveError(SaveStep::Parse, "a key appears twice");
    return dict;
  }

 private:
  void Header() {
    r_.ExpectRecord(kSerializedStreamHeader, "at the start");
    rootId_ = r_.Int32("the root id");
    // Read only to step over it; any value is accepted.
    r_.Int32("the header id");
    r_.ExpectInt32(1, "the major version");
    r_.ExpectInt32(0, "the minor version");
    if (!r_.Failed() && rootId_ <= 0) r_.Fail("the root id is not positive");
    // ids_ collects the ids of the root, the two referenced objects and the keys, so none of them
    // can share a number.
    ids_.insert(rootId_);
  }

  // The dictionary's own record: its class, its members and their values.
  void Root() {
    r_.ExpectRecord(kSystemClassWithMembersAndTypes, "for the root object");
    const std::size_t idAt = r_.Offset();
    if (r_.Int32("the root object id") != rootId_ && !r_.Failed())
      r_.Fail(idAt, "the root record is not the header's root object");
    r_.ExpectString(NrbfTypeNames::Dictionary(), "the root class name");
    const std::size_t countAt = r_.Offset();
    const std::int32_t members = r_.Int32("the member count");
    if (r_.Failed()) return;
    // Three members are a dictionary without pairs, four one with them. The fourth, KeyValuePairs,
    // is looked for in each later step only when hasPairs_ is set.
    if (members != 3 && members != 4) {
      r_.Fail(countAt, "the dictionary has " + std::to_string(members) + " members, not 3 or 4");
      return;
    }
    hasPairs_ = members == 4;
    r_.ExpectString("Version", "member name 1");
    r_.ExpectString("Comparer", "member name 2");
    r_.ExpectString("HashSize", "member name 3");
    if (hasPairs_) r_.ExpectString("KeyValuePairs", "member name 4");
    // The stream lists the type codes of all members first, then the details in the same order: a
    // primitive code for Version and HashSize, a class name for the others. The values come last,
    // so these blocks cannot be merged per member.
    r_.ExpectByte(kPrimitive, "the type of Version");
    r_.ExpectByte(kSystemClass, "the type of Comparer");
    r_.ExpectByte(kPrimitive, "the type of HashSize");
    if (hasPairs_) r_.ExpectByte(kSystemClass, "the type of KeyValuePairs");
    r_.ExpectByte(kInt32, "the primitive type of Version");
    r_.ExpectString(NrbfTypeNames::Comparer(), "the class of Comparer");
    r_.ExpectByte(kInt32, "the primitive type of HashSize");
    if (hasPairs_) r_.ExpectString(NrbfTypeNames::PairArray(), "the class of KeyValuePairs");

    version_ = r_.Int32("Version");
    // Only the ids of the comparer and the pair array stand here; the objects themselves follow
    // the root record and are matched to these ids in Rest.
    r_.ExpectRecord(kMemberReference, "for Comparer");
    comparerId_ = Reference("Comparer");
    const std::size_t hashAt = r_.Offset();
    hashSize_ = r_.Int32("HashSize");
    if (hasPairs_) {
      r_.ExpectRecord(kMemberReference, "for KeyValuePairs");
      pairsId_ = Reference("KeyValuePairs");
    }
    if (r_.Failed()) return;
    // HashSize has to be 0 exactly when there are no pairs. With four members, 0 makes both sides
    // true and is refused, and 17 passes; with three members, 17 makes both sides false and is
    // refused.
    if (hashSize_ < 0 || (hashSize_ == 0) == hasPairs_)
      r_.Fail(hashAt, "HashSize " + std::to_string(hashSize_) +
                          (hasPairs_ ? " does not fit a dictionary with pairs"
                                     : " does not fit a dictionary without pairs"));
  }

  std::int32_t Reference(const char* what) {
    const std::size_t at = r_.Offset();
    const std::int32_t id = r_.Int32(what);
    // insert fails for an id already taken. With root 1 and comparer 2, a KeyValuePairs reference
    // to 1 or 2 is refused and 3 is accepted.
    if (!r_.Failed() && (id <= 0 || !ids_.insert(id).second))
      r_.Fail(at, std::string(what) + " refers to object " + std::to_string(id) +
                      ", which cannot be its own object");
    return id;
  }

  // The referenced objects, in any order, then the message end.
  void Rest() {
    bool comparerSeen = false, pairsSeen = false;
    while (!r_.Failed()) {
      const std::size_t at = r_.Offset();
      const std::uint8_t record = r_.Byte("the message end");
      if (r_.Failed()) return;
      // The only way out of the loop without a failure, so what follows it can check that each
      // referenced object was there.
      if (record == kMessageEnd) break;
      if (record != kSystemClassWithMembersAndTypes && record != kBinaryArray) {
        r_.RefuseRecord(at, record, "after the root object");
        return;
      }
      // Both record types left at this point have the object id right behind the type byte, so it
      // can be read before they are told apart.
      const std::int32_t id = r_.Int32("an object id");
      if (r_.Failed()) return;
      // The seen flags make a second record with the same id fall through to the refusal below.
      if (record == kSystemClassWithMembersAndTypes && id == comparerId_ && !comparerSeen) {
        comparerSeen = true;
        r_.ExpectString(NrbfTypeNames::Comparer(), "the comparer's class name");
        r_.ExpectInt32(0, "the comparer's member count");
      } else if (record == kBinaryArray && hasPairs_ && id == pairsId_ && !pairsSeen) {
        pairsSeen = true;
        PairArray();
      } else {
        r_.Fail(at, std::string(RecordName(record)) + " record of object " + std::to_string(id) +
                        " is not one the dictionary refers to");
      }
    }
    if (r_.Failed()) return;
    if (!comparerSeen) r_.Fail("the stream ends without the comparer object");
    if (hasPairs_ && !pairsSeen) r_.Fail("the stream ends without the KeyValuePairs array");
  }

  void PairArray() {
    r_.ExpectByte(kSingle, "the array kind");
    r_.ExpectInt32(1, "the array rank");
    // The length comes before the element type, so its offset is kept and its sign is judged once
    // the rest of the array's header has been read. A length of 0 is accepted.
    const std::size_t lengthAt = r_.Offset();
    const std::int32_t length = r_.Int32("the array length");
    r_.ExpectByte(kSystemClass, "the array's element type");
    r_.ExpectString(NrbfTypeNames::Pair(), "the array's element class");
    if (r_.Failed()) return;
    if (length < 0) {
      r_.Fail(lengthAt, "the array length is negative");
      return;
    }
    // Each element takes bytes, so a false length ends at the buffer's end, not in memory.
    for (std::int32_t i = 0; i < length && !r_.Failed(); ++i) Pair(i == 0);
  }

  // The first pair carries the full description of its class; each later one only points back to
  // it by id. Either form in the other's place is refused. Key and value follow in the same way
  // for both.
  void Pair(bool first) {
    const std::size_t at = r_.Offset();
    const std::uint8_t record = r_.Byte("a pair");
    if (r_.Failed()) return;
    if (first && record == kSystemClassWithMembersAndTypes) {
      // Kept as the class id later pairs must name. It is not entered in ids_ and its sign is not
      // checked, as pairs are numbered with negative ids.
      pairClassId_ = r_.Int32("the pair's object id");
      r_.ExpectString(NrbfTypeNames::Pair(), "the pair's class name");
      r_.ExpectInt32(2, "the pair's member count");
      r_.ExpectString("key", "the pair's first member");
      r_.ExpectString("value", "the pair's second member");
      r_.ExpectByte(kString, "the type of key");
      r_.ExpectByte(kPrimitive, "the type of value");
      r_.ExpectByte(kInt32, "the primitive type of value");
    } else if (!first && record == kClassWithId) {
      // A later pair's own id is read and dropped, as nothing refers to it.
      r_.Int32("the pair's object id");
      const std::size_t metaAt = r_.Offset();
      if (r_.Int32("the pair's class id") != pairClassId_ && !r_.Failed())
        r_.Fail(metaAt, "the pair's class id refers to no pair class");
    } else {
      r_.RefuseRecord(at, record, first ? "for the first pair" : "for a pair");
      return;
    }
    // A key has to be written out as a string here; a null or a reference to an earlier string is
    // refused.
    r_.ExpectRecord(kBinaryObjectString, "for a key");
    const std::size_t idAt = r_.Offset();
    const std::int32_t id = r_.Int32("the key's object id");
    if (!r_.Failed() && (id <= 0 || !ids_.insert(id).second))
      r_.Fail(idAt, "the key's object id " + std::to_string(id) + " is not a new positive id");
    const std::size_t keyAt = r_.Offset();
    std::string key = r_.String("a key");
    // The value has no record byte of its own: its type was declared with the pair class, so its
    // four bytes follow the key directly.
    const std::int32_t value = r_.Int32("a value");
    // Has to come before the checks on the key, which is empty after a failed read.
    if (r_.Failed()) return;
    if (!IsValidUtf8(key)) {
      r_.Fail(keyAt, "a key is not UTF-8 text");
      return;
    }
    // The set keeps its own copy, since key is moved into entries_ below. Entries holds just the
    // accepted pairs, so its size plus 1 is the number of this pair counted from 1.
    if (!keys_.insert(key).second) {
      r_.Fail(keyAt, "pair " + std::to_string(entries_.size() + 1) + " repeats an earlier key");
      return;
    }
    // The stream's order of pairs is kept and passed to Restore.
    entries_.emplace_back(std::move(key), value);
  }

  Reader r_;
  std::int32_t rootId_ = 0, comparerId_ = 0, pairsId_ = 0, pairClassId_ = 0;
  std::int32_t version_ = 0, hashSize_ = 0;
  bool hasPairs_ = false;
  std::set<std::int32_t> ids_;
  std::unordered_set<std::string> keys_;
  std::vector<StringIntDictionary::value_type> entries_;
};

}  // namespace

Result<StringIntDictionary> NrbfReader::Read(std::span<const std::uint8_t> bytes) {
  // Each call gets a reader of its own, so no ids, keys or errors carry over from one stream to
  // the next.
  return DictionaryReader(bytes).Read();
}

}  // namespace hk
