#pragma once
// The stage pieces' test content, assembled once per test process: the bundled content with
// tests/pieces/content laid over it and tests/pieces/catalogue.txt as its catalogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Runner.hpp"
#include "tests/ContentCopy.hpp"

namespace hk::piecestest {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stage files of the test catalogue, in order.
inline std::vector<std::string> Catalogue() {
  std::vector<std::string> out;
  std::istringstream lines(ReadAll(HK_SOURCE_DIR "/tests/pieces/catalogue.txt"));
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const auto last = line.find_last_not_of(" \t\r");
    out.push_back(line.substr(first, last - first + 1));
  }
  return out;
}

// The folder, made at the first call and removed when the process ends.
inline const fs::path& PiecesContent() {
  static const testcontent::ContentCopy copy(
      "pieces", fs::path(HK_SOURCE_DIR "/tests/pieces/content"),
      [](const testcontent::Catalogue&) { return Catalogue(); });
  return copy.Path();
}

// The event log of a script of tests/pieces/scripts on the assembled content, with a fresh
// data folder; the run must end well.
inline std::vector<std::string> PlayPiece(const std::string& scriptFile,
                                          app::RunOptions options = {}) {
  const fs::path data =
      fs::temp_directory_path() / ("hk_pieces_data_" + scriptFile + "_" + std::to_string(getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  options.content = PiecesContent();
  options.dataDir = data;
  options.script = ReadAll(fs::path(HK_SOURCE_DIR "/tests/pieces/scripts") / scriptFile);
  options.scriptName = scriptFile;
  std::vector<std::string> lines;
  const app::RunResult r =
      app::RunGame(options, [&lines](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(r.exitCode, 0) << r.error;
  fs::remove_all(data);
  return lines;
}

// Whether some record of the log holds every one of the fragments.
inline bool Logged(const std::vector<std::string>& log,
                   std::initializer_list<std::string_view> fragments) {
  for (const auto& line : log) {
    bool all = true;
    for (auto f : fragments) all = all && line.find(f) != std::string::npos;
    if (all) return true;
  }
  return false;
}

}  // namespace hk::piecestest
