#include "app/Script.hpp"

#include <charconv>
#include <cmath>

namespace hk {

namespace {

// Whitespace-separated words; "double quotes" keep spaces in a word.
bool Words(std::string_view line, std::vector<std::string>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        *error = "a quote is not closed";
        return false;
      }
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
      if (word.empty()) {
        *error = "an empty name";
        return false;
      }
    } else {
      const size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '#')
        ++i;
      word = std::string(line.substr(start, i - start));
    }
    out->push_back(std::move(word));
  }
  return true;
}

bool Number(const std::string& s, double* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end && std::isfinite(*out);
}

constexpr double kMaxSeconds = 24 * 3600;
constexpr double kMaxPixels = 1e6;

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptStep>* steps, std::string* error,
                 int* errorLine) {
  steps->clear();
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    std::string why;
    auto fail = [&](std::string message) {
      *error = "line " + std::to_string(lineNo) + ": " + message;
      if (errorLine) *errorLine = lineNo;
      return false;
    };
    std::vector<std::string> w;
    if (!Words(line, &w, &why)) return fail(why);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    ScriptStep step;
    step.line = lineNo;
    const std::string& cmd = w[0];
    const size_t args = w.size() - 1;
    auto seconds = [&](const std::string& s, double* out) {
      return Number(s, out) && *out >= 0 && *out <= kMaxSeconds;
    };
    auto point = [&](size_t i, Vec2* out) {
      double x = 0, y = 0;
      if (!Number(w[i], &x) || !Number(w[i + 1], &y) || std::fabs(x) > kMaxPixels ||
          std::fabs(y) > kMaxPixels)
        return false;
      *out = {static_cast<float>(x), static_cast<float>(y)};
      return true;
    };
    auto usage = [&](const char* form) { return fail(std::string("usage: ") + form); };

    if (cmd == "wait") {
      step.op = ScriptStep::Op::Wait;
      if (args != 1 || !seconds(w[1], &step.seconds)) return usage("wait SECONDS");
    } else if (cmd == "frames") {
      step.op = ScriptStep::Op::Frames;
      double n = 0;
      if (args != 1 || !Number(w[1], &n) || n < 0 || n > 1e7 || n != std::floor(n))
        return usage("frames N (a whole number up to 10000000)");
      step.frames = static_cast<long long>(n);
    } else if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
      step.op = cmd == "tap"     ? ScriptStep::Op::Tap
                : cmd == "press" ? ScriptStep::Op::Press
                : cmd == "move"  ? ScriptStep::Op::Move
                                 : ScriptStep::Op::Release;
      if (args != 2 || !point(1, &step.a)) return usage((cmd + " X Y").c_str());
    } else if (cmd == "drag") {
      step.op = ScriptStep::Op::Drag;
      step.seconds = kDefaultDragSeconds;
      if ((args != 4 && args != 5) || !point(1, &step.a) || !point(3, &step.b) ||
          (args == 5 && !seconds(w[5], &step.seconds)))
        return usage("drag X1 Y1 X2 Y2 [SECONDS]");
    } else if (cmd == "click" || cmd == "tapobj") {
      step.op = cmd == "click" ? ScriptStep::Op::Click : ScriptStep::Op::TapObj;
      if (args != 1) return usage((cmd + " NAME").c_str());
      step.name = w[1];
    } else if (cmd == "dragobj") {
      step.op = ScriptStep::Op::DragObj;
      step.seconds = kDefaultDragSeconds;
      if ((args != 2 && args != 3) || (args == 3 && !seconds(w[3], &step.seconds)))
        return usage("dragobj ITEM TARGET [SECONDS]");
      step.name = w[1];
      step.target = w[2];
    } else if (cmd == "hold") {
      step.op = ScriptStep::Op::Hold;
      if (args != 2 || (w[1] != "secondary" && w[1] != "middle") || !seconds(w[2], &step.seconds))
        return usage("hold secondary|middle SECONDS");
      step.secondary = w[1] == "secondary";
    } else if (cmd == "holdobj") {
      step.op = ScriptStep::Op::HoldObj;
      if (args != 2 || !seconds(w[2], &step.seconds)) return usage("holdobj NAME SECONDS");
      step.name = w[1];
    } else if (cmd == "offline") {
      step.op = ScriptStep::Op::Offline;
      if (args != 1 || (w[1] != "on" && w[1] != "off")) return usage("offline on|off");
      step.on = w[1] == "on";
    } else if (cmd == "stage") {
      step.op = ScriptStep::Op::Stage;
      double n = 0;
      if (args != 1 || !Number(w[1], &n) || n < 0 || n > 1e6 || n != std::floor(n))
        return usage("stage N (the stage's index, from 0)");
      step.number = static_cast<int>(n);
    } else if (cmd == "pause") {
      step.op = ScriptStep::Op::Pause;
      if (args != 0) return usage("pause");
    } else if (cmd == "quit") {
      step.op = ScriptStep::Op::Quit;
      if (args != 0) return usage("quit");
    } else {
      return fail("unknown command \"" + cmd +
                  "\" (wait, frames, tap, press, move, release, drag, click, tapobj, dragobj, "
                  "hold, holdobj, offline, stage, pause, quit)");
    }
    steps->push_back(std::move(step));
    if (end == text.size()) break;
  }
  return true;
}

}  // namespace hk
