// The script's lines: one table row per command.
#include "app/Script.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace hk {

namespace {

// Whitespace-separated words; "double quotes" keep spaces in a word. The error is what is
// wrong with the line.
Result<std::vector<std::string>> Words(std::string_view line) {
  // A quote is special only at the start of a word, and there is no escape for one inside. Outside
  // quotes # starts a comment even in the middle of a word: tap 1 2#note gives tap, 1, 2. A
  // closing quote ends its word without needing a space after it.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // Counting \r as a blank lets scripts with Windows line ends parse the same way.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) return Error{"", "a quote is not closed"};
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
      if (word.empty()) return Error{"", "an empty name"};
    } else {
      const size_t start = i;
      // Stops at # without consuming it, so the outer loop sees it next and ends the line.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '#')
        ++i;
      word = std::string(line.substr(start, i - start));
    }
    out.push_back(std::move(word));
  }
  return out;
}

// The whole word must be a finite number: "12x" fails because p stops short of end, and "inf"
// parses but fails isfinite. *out may have been changed even when the answer is false.
bool Number(const std::string& s, double* out) {
  const char* end = s.data() + s.size();
#if defined(__cpp_lib_to_chars)
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end && std::isfinite(*out);
#else
  // An older libc++ (the web build's) has no from_chars for double: strtod, held to what
  // from_chars takes (no sign "+", no hex, no leading space; the C locale's point).
  if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0])) ||
      s.find_first_of("xX") != std::string::npos)
    return false;
  char* stop = nullptr;
  // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  *out = std::strtod(s.c_str(), &stop);
  return stop == end && errno != ERANGE && std::isfinite(*out);
#endif
}

// Longest time a Seconds argument may give: 86400 s, one day.
constexpr double kMaxSeconds = 24 * 3600;
constexpr double kMaxPixels = 1e6;

// One line's words, command first; each reader fills a step from them or says it cannot.
struct Line {
  // Holds a reference to the caller's words, which must include the command. As that is w[0],
  // index i is the i-th argument; the readers check Args() before they index.
  const std::vector<std::string>& w;
  size_t Args() const { return w.size() - 1; }
  bool Seconds(size_t i, double* out) const {
    return Number(w[i], out) && *out >= 0 && *out <= kMaxSeconds;
  }
  // Judges the value, not the spelling: 2.0 and 1e3 pass, 2.5 does not. The upper bound also keeps
  // the callers' casts to integer types in range.
  bool Whole(size_t i, double max, double* out) const {
    return Number(w[i], out) && *out >= 0 && *out <= max && *out == std::floor(*out);
  }
  // Takes the words i and i + 1. Negative coordinates are allowed, and *out is set only when both
  // numbers are good.
  bool Point(size_t i, Vec2* out) const {
    double x = 0, y = 0;
    if (!Number(w[i], &x) || !Number(w[i + 1], &y) || std::fabs(x) > kMaxPixels ||
        std::fabs(y) > kMaxPixels)
      return false;
    *out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }
};

using Op = ScriptStep::Op;

struct Command {
  const char* name;
  const char* usage;  // what the line must look like, for its error
  Op op;
  // False means any mismatch in count or value, and ReadStep answers it with the usage text. The
  // step may be half filled by then, but it is thrown away.
  bool (*read)(const Line& l, ScriptStep& s);
};

bool ReadPoint(const Line& l, ScriptStep& s) {
  return l.Args() == 2 && l.Point(1, &s.a);
}
bool ReadName(const Line& l, ScriptStep& s) {
  if (l.Args() != 1) return false;
  s.name = l.w[1];
  return true;
}

// Every command: adding one is a row here, its Op, and what the runner does with it.
const Command kCommands[] = {
    {"wait", "wait SECONDS", Op::Wait,
     [](const Line& l, ScriptStep& s) { return l.Args() == 1 && l.Seconds(1, &s.seconds); }},
    {"frames", "frames N (a whole number up to 10000000)", Op::Frames,
     [](const Line& l, ScriptStep& s) {
       double n = 0;
       if (l.Args() != 1 || !l.Whole(1, 1e7, &n)) return false;
       s.frames = static_cast<long long>(n);
       return true;
     }},
    {"tap", "tap X Y", Op::Tap, ReadPoint},
    {"press", "press X Y", Op::Press, ReadPoint},
    {"move", "move X Y", Op::Move, ReadPoint},
    {"release", "release X Y", Op::Release, ReadPoint},
    {"drag", "drag X1 Y1 X2 Y2 [SECONDS]", Op::Drag,
     [](const Line& l, ScriptStep& s) {
       // The default goes in first and is replaced only by a fifth argument. In drag 0 0 100 200
       // 0.5 the points come from words 1-2 and 3-4, and the time from word 5.
       s.seconds = kDefaultDragSeconds;
       return (l.Args() == 4 || l.Args() == 5) && l.Point(1, &s.a) && l.Point(3, &s.b) &&
              (l.Args() == 4 || l.Seconds(5, &s.seconds));
     }},
    {"click", "click NAME", Op::Click, ReadName},
    {"tapobj", "tapobj NAME", Op::TapObj, ReadName},
    {"dragobj", "dragobj ITEM TARGET [SECONDS]", Op::DragObj,
     [](const Line& l, ScriptStep& s) {
       s.seconds = kDefaultDragSeconds;
       if ((l.Args() != 2 && l.Args() != 3) || (l.Args() == 3 && !l.Seconds(3, &s.seconds)))
         return false;
       s.name = l.w[1];
       s.target = l.w[2];
       return true;
     }},
    {"hold", "hold secondary|middle SECONDS", Op::Hold,
     [](const Line& l, ScriptStep& s) {
       if (l.Args() != 2 || (l.w[1] != "secondary" && l.w[1] != "middle") ||
           !l.Seconds(2, &s.seconds))
         return false;
       // False stands for middle, the only other word the test above lets through.
       s.secondary = l.w[1] == "secondary";
       return true;
     }},
    {"holdobj", "holdobj NAME SECONDS", Op::HoldObj,
     [](const Line& l, ScriptStep& s) {
       if (l.Args() != 2 || !l.Seconds(2, &s.seconds)) return false;
       s.name = l.w[1];
       return true;
     }},
    {"offline", "offline on|off", Op::Offline,
     [](const Line& l, ScriptStep& s) {
       if (l.Args() != 1 || (l.w[1] != "on" && l.w[1] != "off")) return false;
       s.on = l.w[1] == "on";
       return true;
     }},
    {"stage", "stage N (the stage's index, from 0)", Op::Stage,
     [](const Line& l, ScriptStep& s) {
       double n = 0;
       if (l.Args() != 1 || !l.Whole(1, 1e6, &n)) return false;
       s.number = static_cast<int>(n);
       return true;
     }},
    {"pause", "pause", Op::Pause, [](const Line& l, ScriptStep&) { return l.Args() == 0; }},
    {"dt", "dt SECONDS (the frame time, from 0.001 to 10)", Op::Dt,
     [](const Line& l, ScriptStep& s) {
       // Seconds() would accept 0, which is no usable frame time, so the number is held to the
       // frame limits directly.
       return l.Args() == 1 && Number(l.w[1], &s.seconds) && s.seconds >= kMinFrameSeconds &&
              s.seconds <= kMaxFrameSeconds;
     }},
    {"quit", "quit", Op::Quit, [](const Line& l, ScriptStep&) { return l.Args() == 0; }},
};

// The step of one line that has words, or what is wrong with it.
Result<ScriptStep> ReadStep(const std::vector<std::string>& words) {
  // Needs at least one word; ParseScript skips lines without any. Names must match exactly,
  // including case, and the first matching row decides: bad arguments give that row's usage.
  const Line line{words};
  for (const Command& c : kCommands) {
    if (words[0] != c.name) continue;
    ScriptStep step;
    step.op = c.op;
    if (!c.read(line, step)) return Error{"", std::string("usage: ") + c.usage};
    return step;
  }
  std::string known;
  for (const Command& c : kCommands) known.append(known.empty() ? "" : ", ").append(c.name);
  std::string message = "unknown command \"";
  message.append(words[0]).append("\" (").append(known).append(")");
  return Error{"", std::move(message)};
}

}  // namespace

Result<std::vector<ScriptStep>> ParseScript(std::string_view text) {
  std::vector<ScriptStep> steps;
  int lineNo = 0;
  size_t pos = 0;
  // pos may equal the size, for an empty text or after a final newline; substr then gives an empty
  // line and the loop breaks.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    auto words = Words(line);
    if (words.Ok() && words.Value().empty()) {
      if (end == text.size()) break;
      continue;
    }
    // Brings a word-splitting error and a command error into one result, so both get their line
    // number below.
    auto step = words.Ok() ? ReadStep(words.Value()) : Result<ScriptStep>(words.Error());
    if (!step.Ok()) return Error::AtLine(static_cast<std::size_t>(lineNo), step.Error().what);
    step.Value().line = lineNo;
    steps.push_back(std::move(step.Value()));
    if (end == text.size()) break;
  }
  return steps;
}

Error AtScriptLine(const std::string& script, std::size_t line, std::string what) {
  std::string where = script;
  where.append(":").append(std::to_string(line));
  return {std::move(where), std::move(what), line, 0};
}

}  // namespace hk
