// The binary-stream reader alone: any bytes are refused or read, never a crash; what it reads
// is written back and read again unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "save/GrowableStream.hpp"
#include "save/Nrbf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto dict = hk::NrbfReader::Read(std::span<const std::uint8_t>(data, size));
  if (!dict.Ok()) {
    if (dict.Error().what.empty()) std::abort();
    return 0;
  }
  hk::GrowableStream again;
  hk::NrbfWriter::Write(dict.Value(), again);
  auto back = hk::NrbfReader::Read(again.Written());
  if (!back.Ok() || !(back.Value() == dict.Value()) ||
      back.Value().Version() != dict.Value().Version() ||
      back.Value().HashSize() != dict.Value().HashSize())
    std::abort();
  return 0;
}
