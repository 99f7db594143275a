// The options `run` and `play` share, and the files they name.
#include "app/GameOptions.hpp"

#include <cctype>
#include <cstdio>

#include "app/Script.hpp"
#include "engine/base/RegularFile.hpp"

namespace hk::app {

namespace {

// A script is typed by hand or recorded; a megabyte is hours of play.
constexpr std::size_t kMaxScriptBytes = 1u << 20;

// A language of letters, then subtags of letters and digits, joined by '-' or '_': "ja",
// "pt-BR", "zh_Hant_TW"; each part 1 to 8 long.
bool IsLanguageTag(const std::string& tag) {
  size_t run = 0;
  bool first = true;
  for (const char c : tag) {
    const unsigned char ch = static_cast<unsigned char>(c);
    if (ch == '-' || ch == '_') {
      if (run == 0) return false;
      run = 0;
      first = false;
    } else if (!(std::isalpha(ch) || (!first && std::isdigit(ch))) || ++run > 8) {
      return false;
    }
  }
  return run > 0;
}

}  // namespace

std::optional<ScreenSize> ParseScreen(const std::string& s) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return {};
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return {};
  return ScreenSize{w, h};
}

GameOptionFiles TakeGameOptions(Options& opts, RunOptions* run) {
  GameOptionFiles files;
  run->content = opts.Take("--content").value_or(DefaultContentDir().string());
  files.dataDir = opts.Take("--data-dir");
  if (auto lang = opts.Take("--lang")) {
    if (!IsLanguageTag(*lang))
      opts.Error("--lang: \"" + *lang + "\" is not a language tag (ja, en, fr, pt-BR, ...)");
    run->lang = *lang;
  }
  run->offline = opts.TakeFlag("--offline");
  run->adFail = opts.TakeFlag("--ad-fail");
  run->fps = opts.TakeFlag("--fps");
  if (auto s = opts.Take("--screen")) {
    if (auto screen = ParseScreen(*s))
      run->screen = *screen;
    else
      opts.Error("--screen: \"" + *s + "\" is not WxH (16 to 8192 pixels each), e.g. 1080x1920");
  }
  const size_t errors = opts.Errors().size();
  const double dt = opts.TakeNumber("--dt", -1, kMinFrameSeconds, kMaxFrameSeconds);
  files.dtGiven = dt > 0 || opts.Errors().size() > errors;
  if (dt > 0) run->dt = dt;
  files.script = opts.Take("--script");
  files.capture = opts.Take("--capture");
  files.log = opts.Take("--log");
  return files;
}

Status LoadScriptFile(const std::string& file, RunOptions& run) {
  auto text = ReadRegularFile(file, kMaxScriptBytes);
  if (!text.Ok()) return Error{file, "cannot read the script: " + text.Error().what};
  run.script = std::move(text).Value();
  run.scriptName = file;
  if (run.script.empty()) run.script.push_back('\n');  // an empty script is still a script
  return {};
}

bool MakeDataDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}

}  // namespace hk::app
