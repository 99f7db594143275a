#pragma once
// Reading and replacing the save file on disk.
#include <filesystem>
#include <string>
#include <string_view>

#include "save/SaveError.hpp"

namespace hk {

class SaveFile {
 public:
  // A save file is a few kilobytes; anything far larger is not one.
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

  // The text of a regular file of at most kMaxBytes, without a leading UTF-8 byte-order mark.
  // Anything else (a FIFO, a device, a folder) is refused without waiting on it.
  static Result<std::string> Read(const std::filesystem::path& path);

  // Writes a temporary file beside path, flushes it to the device, then renames it over path:
  // a crash leaves the old file or the new one, never a torn one.
  static Status WriteAtomically(const std::filesystem::path& path, std::string_view content);

  // Renames path to path + suffix, or + suffix + ".2", ".3", ... when that name is taken, so
  // an earlier moved-aside file is never replaced. Returns the new path, or an Error at path
  // saying why nothing could be moved.
  static Result<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                 std::string_view suffix);
};

}  // namespace hk
