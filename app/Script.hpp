#pragma once
// The headless runner's script: one command per line, `#` starts a comment. Coordinates are
// screen pixels (top-left origin, y down); names may be quoted ("Main Camera").
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/base/Result.hpp"

namespace hk {

struct ScriptStep {
  enum class Op {
    Wait,     // wait S
    Frames,   // frames N
    Tap,      // tap X Y
    Press,    // press X Y
    Move,     // move X Y
    Release,  // release X Y
    Drag,     // drag X1 Y1 X2 Y2 [S]
    Click,    // click NAME
    TapObj,   // tapobj NAME
    DragObj,  // dragobj ITEM TARGET [S]
    Hold,     // hold secondary|middle S
    HoldObj,  // holdobj NAME S
    Offline,  // offline on|off
    Stage,    // stage N
    Pause,    // pause
    Dt,       // dt S
    Quit,     // quit
  };
  Op op = Op::Wait;
  int line = 0;
  double seconds = 0;
  long long frames = 0;
  Vec2 a{}, b{};
  std::string name, target;
  bool secondary = false;  // hold: secondary, otherwise middle
  bool on = false;         // offline
  int number = 0;          // stage
};

// The default length of a drag when its line gives none.
constexpr double kDefaultDragSeconds = 0.5;

// The frame times a run may step by (`--dt`, and a script's `dt`): up to a stall of seconds.
constexpr double kMinFrameSeconds = 0.001;
constexpr double kMaxFrameSeconds = 10;

// An error at a line of the script named script: "script.txt:12: what is wrong".
Error AtScriptLine(const std::string& script, std::size_t line, std::string what);

// Parses a whole script. A bad line gives Error::AtLine: its number in at (from 1), what is
// wrong in what, so that the runner can say "FILE:LINE: what is wrong".
Result<std::vector<ScriptStep>> ParseScript(std::string_view text);

}  // namespace hk
