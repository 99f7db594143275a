// The byte stream the NRBF writer fills.
#include "save/GrowableStream.hpp"

#include <algorithm>
#include <cstring>

namespace hk {

void GrowableStream::EnsureCapacity(std::size_t needed) {
  if (needed <= buffer_.size()) return;
  // Single bytes take the capacity from 0 to 256, then 512. A first write of 300 bytes gives 300,
  // and one more byte then gives 600.
  const std::size_t grown = std::max<std::size_t>(256, 2 * buffer_.size());
  buffer_.resize(std::max(needed, grown), 0);
}

void GrowableStream::WriteByte(std::uint8_t b) {
  EnsureCapacity(length_ + 1);
  buffer_[length_++] = b;
}

void GrowableStream::Write(std::span<const std::uint8_t> bytes) {
  // An empty span may hold a null pointer, which memcpy must not get.
  if (bytes.empty()) return;
  EnsureCapacity(length_ + bytes.size());
  std::memcpy(buffer_.data() + length_, bytes.data(), bytes.size());
  length_ += bytes.size();
}

}  // namespace hk
