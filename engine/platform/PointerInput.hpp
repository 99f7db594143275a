#pragma once
// Mouse buttons and fingers between two frames, turned into one frame's pointer snapshot.
#include <deque>

#include "engine/platform/Input.hpp"

namespace hk {

class PointerInput {
 public:
  enum class Button { Primary, Secondary, Middle };

  void Move(Vec2 p);
  void Down(Button b, Vec2 p);
  void Up(Button b, Vec2 p);
  // The window lost the pointer (focus gone, window closed): a held primary is let go.
  void Cancel();

  // The snapshot for the frame about to run. A frame sees at most one change of the primary
  // button, so a click quicker than a frame is still a press in one frame and a release in
  // the next, as the game reads them; the changes after it wait for the frames after.
  // Secondary and middle count as held in a frame when they were down at any time since the
  // last one.
  PointerState NextFrame();

 private:
  struct Event {
    enum class Kind { Move, Down, Up } kind;
    Vec2 at;
  };
  // Bounded: a stalled frame loop must not gather clicks without end.
  static constexpr size_t kMaxQueued = 64;

  std::deque<Event> queue_;
  Vec2 position_{};
  bool held_ = false;  // as the game last saw it
  bool secondary_ = false, middle_ = false;
  bool secondarySeen_ = false, middleSeen_ = false;
};

}  // namespace hk
