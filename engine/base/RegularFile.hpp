#pragma once
// Reading a whole file that a user or a designer named. Only a regular file is read: a FIFO
// would wait for a writer, a device like /dev/zero never ends and a folder reads as nothing,
// so each is refused before the first read, as is a file larger than the caller's limit.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/Result.hpp"

namespace hk {

// The whole content, or an Error at the path whose what is the reason ("not a regular file",
// "larger than 1048576 bytes", "No such file or directory", ...).
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Writes all of bytes to the descriptor, through short writes and interruptions; false with
// errno set when it cannot (EIO for a write that takes nothing).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace hk
