#pragma once
// An in-memory byte stream whose backing buffer grows exactly as the runtime's does: capacity
// 0 at first, then, on a write that does not fit, the larger of what is needed and
// max(256, twice the old capacity). The save file encodes the whole buffer, unused zero bytes
// included, so the growth steps are part of the file format.
#include <cstdint>
#include <span>
#include <vector>

namespace hk {

class GrowableStream {
 public:
  void WriteByte(std::uint8_t b);
  void Write(std::span<const std::uint8_t> bytes);

  std::size_t Length() const { return length_; }
  std::size_t Capacity() const { return buffer_.size(); }
  // All Capacity() bytes: the written ones, then zeros.
  const std::vector<std::uint8_t>& Buffer() const { return buffer_; }
  std::span<const std::uint8_t> Written() const { return {buffer_.data(), length_}; }

 private:
  void EnsureCapacity(std::size_t needed);

  std::vector<std::uint8_t> buffer_;
  std::size_t length_ = 0;
};

}  // namespace hk
