// A script driving the game: the pointer, the network, the frames, `stage N`.
#include "app/ScriptDriver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/GM.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Ui.hpp"
#include "screens/StageSelect.hpp"
#include "screens/StageSet.hpp"

namespace hk::app {

void SceneHost::RunFrame(const PointerState& pointer, double dt) {
  scene_.SetPointer(pointer);
  scene_.RunFrame(dt);
}

void ScriptHost::WaitForInput() {
  std::string line;
  std::getline(std::cin, line);
}

Status ScriptRun::Run(const std::vector<ScriptStep>& steps) {
  for (const ScriptStep& s : steps) {
    line_ = s.line;
    if (Status done = Step(s); !done.Ok()) return done;
    if (quit_ || host_.Stopped()) break;
  }
  return {};
}

void ScriptRun::Frame() {
  if (host_.Stopped()) return;
  host_.RunFrame(pointer_, dt_);
  pointer_.pressed = pointer_.released = false;
}

void ScriptRun::Frames(long long n) {
  for (long long i = 0; i < n && !host_.Stopped(); ++i) Frame();
}

long long ScriptRun::FramesFor(double seconds) const {
  return std::llround(seconds / dt_);
}

// One case per command, in one switch so that the compiler names an Op left out; each case
// is a few lines.
Status ScriptRun::Step(const ScriptStep& s) {
  using Op = ScriptStep::Op;
  switch (s.op) {
    case Op::Wait:
      Frames(FramesFor(s.seconds));
      return {};
    case Op::Frames:
      Frames(s.frames);
      return {};
    case Op::Tap:
      Tap(s.a);
      return {};
    case Op::Press:
      Press(s.a);
      return {};
    case Op::Move:
      pointer_.position = s.a;
      Frame();
      return {};
    case Op::Release:
      Release(s.a);
      return {};
    case Op::Drag:
      Drag(s.a, s.b, s.seconds);
      return {};
    case Op::Click: {
      auto o = Live(s.name);
      if (!o.Ok()) return o.Error();
      auto* button = o.Value()->GetBehaviour<ScreenButton>();
      if (!button) return Fail("object \"" + s.name + "\" has no button");
      // A disabled button ignores it, as it would a finger.
      InNextFrame([b = Ref<ScreenButton>(button)] {
        if (ScreenButton* live = b.Get()) live->Click();
      });
      return {};
    }
    case Op::TapObj: {
      auto p = PointOf(s.name);
      if (!p.Ok()) return p.Error();
      Tap(p.Value());
      return {};
    }
    case Op::DragObj: {
      auto from = PointOf(s.name);
      if (!from.Ok()) return from.Error();
      auto to = PointOf(s.target);
      if (!to.Ok()) return to.Error();
      Drag(from.Value(), to.Value(), s.seconds);
      return {};
    }
    case Op::Hold: {
      bool& flag = s.secondary ? pointer_.secondaryHeld : pointer_.middleHeld;
      flag = true;
      Frames(std::max(1LL, FramesFor(s.seconds)));
      flag = false;
      return {};
    }
    case Op::HoldObj: {
      auto p = PointOf(s.name);
      if (!p.Ok()) return p.Error();
      Press(p.Value());
      Frames(std::max(0LL, FramesFor(s.seconds) - 1));
      Release(p.Value());
      return {};
    }
    case Op::Offline:
      host_.SetOffline(s.on);
      return {};
    case Op::Stage:
      return Stage(s.number);
    case Op::Pause:
      // On stderr: with no --log, standard output is the event log.
      std::fprintf(stderr, "%s:%d: paused; a line on standard input goes on\n", scriptName_.c_str(),
                   line_);
      host_.WaitForInput();
      return {};
    case Op::Dt:
      dt_ = s.seconds;
      return {};
    case Op::Quit:
      quit_ = true;
      return {};
  }
  return {};
}

// The way a player gets there: the menu's stage select entry (which hides the title, option,
// clear and miss panels and destroys the live stage), then button n+1 in the next frame.
// Destruction takes effect at the end of a frame, so only then is the old stage gone, and
// the new stage's pieces find their own message objects by name.
Status ScriptRun::Stage(int n) {
  // The title opens in the on-start steps of the first frame; the stage select comes after.
  if (scene_.FrameCount() == 0) Frame();
  const Ref<GM> gm = GM::Instance();
  if (!gm) return Fail("no live behaviour starts stages (GM)");
  const int count = gm->stageSet ? static_cast<int>(gm->stageSet->stages.size()) : 0;
  if (n >= count)
    return Fail("no stage " + std::to_string(n) + " in a catalogue of " + std::to_string(count) +
                " (the first is 0)");
  InNextFrame([gm] {
    if (gm) gm->StageSelect();
  });
  // Locked or not: the button's method is called, not the button.
  InNextFrame([gm, n] {
    if (!gm) return;
    if (gm->stageSelect)
      gm->stageSelect->SelectNumber(n);
    else
      gm->StageButtonSelect(n);
  });
  return {};
}

// Runs the work inside the next frame, where a finger's click would land, so that what it
// logs carries that frame (never frame 0, before the first one).
void ScriptRun::InNextFrame(std::function<void()> work) {
  scene_.Post(std::move(work));
  Frame();
}

void ScriptRun::Press(Vec2 p) {
  pointer_.position = p;
  pointer_.pressed = pointer_.held = true;
  Frame();
}
void ScriptRun::Release(Vec2 p) {
  pointer_.position = p;
  pointer_.held = false;
  pointer_.released = true;
  Frame();
}
void ScriptRun::Tap(Vec2 p) {
  Press(p);
  Release(p);
}
void ScriptRun::Drag(Vec2 from, Vec2 to, double seconds) {
  Press(from);
  const long long n = std::max(1LL, FramesFor(seconds));
  for (long long i = 1; i <= n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    pointer_.position = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    Frame();
  }
  Release(to);
}

// At the script's line: "script.txt:12: what is wrong".
Error ScriptRun::Fail(std::string message) const {
  return AtScriptLine(scriptName_, static_cast<std::size_t>(line_), std::move(message));
}

Result<SceneObject*> ScriptRun::Live(const std::string& name) {
  if (SceneObject* o = scene_.Find(name)) return o;
  return Fail("no live object named \"" + name + "\"");
}

// Where a finger would touch the object: the middle of its rect, or of its hit box, or its
// position, on screen.
Vec2 RectMiddleOnScreen(const UiRect& rect) {
  const auto c = rect.ScreenCorners();
  return Vec2{(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4};
}

Vec2 WorldPointOnScreen(const Camera& camera, const SceneObject& object) {
  Vec2 at{object.Position().x, object.Position().y};
  if (auto* box = object.GetBehaviour<HitBox>()) at = object.LocalToWorld().Apply(box->offset);
  const Vec3 s = camera.WorldToScreenPoint({at.x, at.y, 0});
  return Vec2{s.x, s.y};
}

bool OnScreen(Vec2 p, ScreenSize screen) {
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(screen.width) &&
         p.y <= static_cast<float>(screen.height);
}

Result<Vec2> ScriptRun::PointOf(const std::string& name) {
  auto live = Live(name);
  if (!live.Ok()) return live.Error();
  SceneObject* o = live.Value();
  Vec2 p;
  if (auto* rect = o->GetBehaviour<UiRect>(); rect && rect->Canvas()) {
    p = RectMiddleOnScreen(*rect);
  } else {
    Camera* cam = Camera::Main(scene_);
    if (!cam) return Fail("no camera shows \"" + name + "\"");
    p = WorldPointOnScreen(*cam, *o);
  }
  // A finger cannot reach what the camera does not show: on a wide stage, pan to it first.
  const ScreenSize screen = scene_.GetPlatform().GetScreenSize();
  if (!OnScreen(p, screen)) {
    char where[96];
    std::snprintf(where, sizeof where, "at %.1f %.1f on a %dx%d screen", p.x, p.y, screen.width,
                  screen.height);
    return Fail("\"" + name + "\" is off the screen (" + where + "); pan first");
  }
  return p;
}

}  // namespace hk::app
