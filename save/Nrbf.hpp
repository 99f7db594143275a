#pragma once
// The runtime's binary object stream (MS-NRBF) for the one graph the save file carries: a
// dictionary from string to 32-bit integer. The writer repeats the runtime's formatter record
// for record and call for call; the reader takes exactly the records that formatter writes
// for such a dictionary and refuses everything else. Type names in a stream are only ever
// compared with the four names below; nothing named in a stream is created.
#include <cstdint>
#include <span>
#include <string>

#include "save/GrowableStream.hpp"
#include "save/SaveError.hpp"
#include "save/StringIntDictionary.hpp"

namespace hk {

struct NrbfTypeNames {
  static const std::string& Dictionary();
  static const std::string& Comparer();
  static const std::string& Pair();
  static const std::string& PairArray();
};

class NrbfWriter {
 public:
  static void Write(const StringIntDictionary& dict, GrowableStream& stream);
};

class NrbfReader {
 public:
  // Reads up to the message-end record; bytes behind it are not looked at. Failures are at
  // SaveStep::Parse and name the byte offset.
  static Result<StringIntDictionary> Read(std::span<const std::uint8_t> bytes);
};

}  // namespace hk
