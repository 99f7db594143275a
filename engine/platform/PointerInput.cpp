// Mouse and touch events as the one pointer of a frame.
#include "engine/platform/PointerInput.hpp"

namespace hk {

void PointerInput::Move(Vec2 p) {
  if (queue_.empty()) {
    position_ = p;
    return;
  }
  // Behind a change still to be seen: it moves after it, not before.
  if (queue_.back().kind == Event::Kind::Move)
    queue_.back().at = p;
  else if (queue_.size() < kMaxQueued)
    queue_.push_back({Event::Kind::Move, p});
}

void PointerInput::Down(Button b, Vec2 p) {
  switch (b) {
    case Button::Primary:
      if (queue_.size() < kMaxQueued) queue_.push_back({Event::Kind::Down, p});
      break;
    case Button::Secondary:
      secondary_ = secondarySeen_ = true;
      break;
    case Button::Middle:
      middle_ = middleSeen_ = true;
      break;
  }
}

void PointerInput::Up(Button b, Vec2 p) {
  switch (b) {
    case Button::Primary:
      // Room is kept for a release: a button must never stay down for good.
      if (queue_.size() >= kMaxQueued) queue_.pop_back();
      queue_.push_back({Event::Kind::Up, p});
      break;
    case Button::Secondary:
      secondary_ = false;
      break;
    case Button::Middle:
      middle_ = false;
      break;
  }
}

void PointerInput::Cancel() {
  Vec2 at = queue_.empty() ? position_ : queue_.back().at;
  // Presses still queued are dropped; what the game holds is released.
  while (!queue_.empty() && queue_.back().kind != Event::Kind::Up) queue_.pop_back();
  bool down = held_;
  for (const Event& e : queue_)
    if (e.kind != Event::Kind::Move) down = e.kind == Event::Kind::Down;
  if (down) queue_.push_back({Event::Kind::Up, at});
  secondary_ = middle_ = false;
}

PointerState PointerInput::NextFrame() {
  PointerState s;
  while (!queue_.empty()) {
    const Event e = queue_.front();
    queue_.pop_front();
    position_ = e.at;
    if (e.kind == Event::Kind::Move) continue;
    const bool down = e.kind == Event::Kind::Down;
    if (down == held_) continue;  // nothing changes (a release of a press never seen)
    held_ = down;
    if (down)
      s.pressed = true;
    else
      s.released = true;
    break;
  }
  s.position = position_;
  s.held = held_;
  s.secondaryHeld = secondary_ || secondarySeen_;
  s.middleHeld = middle_ || middleSeen_;
  secondarySeen_ = middleSeen_ = false;
  return s;
}

}  // namespace hk
