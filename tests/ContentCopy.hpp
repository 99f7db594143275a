#pragma once
// A copy of the bundled content for one test process, with a folder of its own laid over it
// and its catalogue rewritten: made at the first use, removed when the process ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace hk::testcontent {

namespace fs = std::filesystem;

using Catalogue = std::vector<std::string>;

class ContentCopy {
 public:
  // `name` tells the folder apart; `catalogue` turns the bundled list of stage files into the
  // copy's.
  ContentCopy(const std::string& name, std::optional<fs::path> overlay,
              const std::function<Catalogue(const Catalogue&)>& catalogue)
      : path_(fs::temp_directory_path() / ("hk_" + name + "_" + std::to_string(getpid()))) {
    fs::remove_all(path_);
    const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(HK_SOURCE_DIR "/content", path_, opts);
    if (overlay) fs::copy(*overlay, path_, opts);
    std::string main;
    {
      std::ifstream in(path_ / "main.json", std::ios::binary);
      main.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The catalogue is the main scene's one "stages" list.
    const std::regex list(R"re("stages": \[([^\]]*)\])re");
    std::smatch m;
    if (!std::regex_search(main, m, list)) {
      ADD_FAILURE() << "no \"stages\" list in content/main.json";
      return;
    }
    Catalogue stages;
    const std::string inside = m[1];
    const std::regex quoted(R"re("([^"]*)")re");
    for (std::sregex_iterator it(inside.begin(), inside.end(), quoted), end; it != end; ++it)
      stages.push_back((*it)[1]);
    std::string written;
    for (const std::string& s : catalogue(stages))
      written.append(written.empty() ? "" : ", ").append("\"" + s + "\"");
    main.replace(static_cast<size_t>(m.position(0)), static_cast<size_t>(m.length(0)),
                 "\"stages\": [" + written + "]");
    std::ofstream(path_ / "main.json", std::ios::binary | std::ios::trunc) << main;
  }
  ~ContentCopy() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace hk::testcontent
