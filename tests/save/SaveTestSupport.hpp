#pragma once
// Shared by the save tests: the reference vectors, temporary folders, the cipher's texts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "save/SaveSecrets.hpp"

namespace hk::savetest {

inline std::filesystem::path Vector(const std::string& name) {
  return std::filesystem::path(HK_TESTDATA_DIR "/save") / name;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Thrown, not just expected: a test must stop here rather than read past an empty buffer.
  if (!in.good()) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
  const std::string s = ReadFile(p);
  return {s.begin(), s.end()};
}

inline void WriteFile(const std::filesystem::path& p, const std::string& content) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << p;
}

// The texts the vectors were made with.
inline SaveSecrets VectorSecrets() {
  return {"qwvbtrezuplomxjyhgf7", "mixeを常に9文字以下で"};
}

// Pins the run-time texts to the vectors' whatever the build or the shell says.
inline void UseVectorSecrets() {
  const SaveSecrets s = VectorSecrets();
  setenv("HITOKOMA_SAVE_PASSWORD", s.password.c_str(), 1);
  setenv("HITOKOMA_SAVE_SALT", s.salt.c_str(), 1);
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hk-save-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace hk::savetest
