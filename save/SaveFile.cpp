// The save file on disk: read, atomic write, a broken file set aside.
#include "save/SaveFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/RegularFile.hpp"

namespace hk {

namespace {

std::string Errno() {
  return std::strerror(errno);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  // Closing can report a late write error; it counts.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Makes the rename itself durable; some file systems refuse, which changes nothing.
void SyncDirectory(const std::filesystem::path& dir) {
  Fd d(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.Get() >= 0) ::fsync(d.Get());
}

}  // namespace

Result<std::string> SaveFile::Read(const std::filesystem::path& path) {
  auto read = ReadRegularFile(path, kMaxBytes);
  if (!read.Ok()) return SaveError(SaveStep::Read, read.Error().what);
  std::string text = std::move(read).Value();
  // The text reader of the runtime that wrote existing files drops a UTF-8 byte-order mark,
  // and an editor may add one to a file saved by hand.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

Status SaveFile::WriteAtomically(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return SaveError(SaveStep::Write, temp.string() + ": " + Errno());
  std::string problem;
  if (!WriteAll(fd.Get(), content)) {
    problem = Errno();
  } else if (::fsync(fd.Get()) != 0) {
    problem = Errno();
  } else if (!fd.Close()) {
    problem = Errno();
  } else if (::rename(temp.c_str(), path.c_str()) != 0) {
    problem = Errno();
  }
  if (!problem.empty()) {
    ::unlink(temp.c_str());
    return SaveError(SaveStep::Write, path.string() + ": " + problem);
  }
  SyncDirectory(path.parent_path());
  return {};
}

Result<std::filesystem::path> SaveFile::MoveAside(const std::filesystem::path& path,
                                                  std::string_view suffix) {
  auto fail = [&path](std::string why) { return Error{path.string(), std::move(why)}; };
  for (int n = 1; n <= 1000; ++n) {
    std::filesystem::path target = path;
    target += suffix;
    if (n > 1) {
      // Two appends: g++ 12 at -O3 sees a false overlap in "." + std::string&&.
      target += ".";
      target += std::to_string(n);
    }
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(target, ec).type();
    if (type == std::filesystem::file_type::none) return fail(ec.message());
    if (type != std::filesystem::file_type::not_found) continue;
    // link() would refuse to replace a name taken meanwhile, but not every file system has
    // it; one process owns the folder, so checking first is enough.
    if (::rename(path.c_str(), target.c_str()) != 0) return fail(Errno());
    SyncDirectory(path.parent_path());
    return target;
  }
  return fail("every name for it is taken");
}

}  // namespace hk
