#pragma once
// A script driving the game: the pointer, the network and the frames, the same for the
// headless runner and the window. What runs a frame is the host's business.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.hpp"
#include "engine/base/Result.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Platform.hpp"

namespace hk {
class Camera;
class Scene;
class SceneObject;
class UiRect;
}  // namespace hk

namespace hk::app {

// Where a finger touches what the screen shows of an object, as `tapobj` aims: the middle of
// a rect on a canvas; else its hit box's point (its position without one) through the camera.
Vec2 RectMiddleOnScreen(const UiRect& rect);
Vec2 WorldPointOnScreen(const Camera& camera, const SceneObject& object);
bool OnScreen(Vec2 p, ScreenSize screen);

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Runs one frame of the scene with this pointer, on the fixed frame time dt.
  virtual void RunFrame(const PointerState& pointer, double dt) = 0;
  virtual void SetOffline(bool offline) = 0;
  // A `pause` line: returns once a line (or the end) arrives on standard input.
  virtual void WaitForInput();
  // True once the host runs no more frames (a window closed, a capture taken): the script
  // stops where it is.
  virtual bool Stopped() const { return false; }
};

// The host most runs want: each frame the scene alone, with the pointer, on the fixed frame
// time; going offline is what setOffline makes of it (nothing when empty).
class SceneHost : public ScriptHost {
 public:
  explicit SceneHost(Scene& scene, std::function<void(bool)> setOffline = {})
      : scene_(scene), setOffline_(std::move(setOffline)) {}
  void RunFrame(const PointerState& pointer, double dt) override;
  void SetOffline(bool offline) override {
    if (setOffline_) setOffline_(offline);
  }

 private:
  Scene& scene_;
  std::function<void(bool)> setOffline_;
};

class ScriptRun {
 public:
  ScriptRun(Scene& scene, ScriptHost& host, double dt, std::string scriptName)
      : scene_(scene), host_(host), dt_(dt), scriptName_(std::move(scriptName)) {}

  // Runs every step; the error is at the line that cannot run ("script.txt:12: ...").
  Status Run(const std::vector<ScriptStep>& steps);
  bool Quit() const { return quit_; }

  void Frame();
  void Frames(long long n);
  long long FramesFor(double seconds) const;

 private:
  Status Step(const ScriptStep& s);
  Status Stage(int n);
  void InNextFrame(std::function<void()> work);
  void Press(Vec2 p);
  void Release(Vec2 p);
  void Tap(Vec2 p);
  void Drag(Vec2 from, Vec2 to, double seconds);
  Error Fail(std::string message) const;
  Result<SceneObject*> Live(const std::string& name);
  Result<Vec2> PointOf(const std::string& name);

  Scene& scene_;
  ScriptHost& host_;
  double dt_;
  std::string scriptName_;
  PointerState pointer_;
  int line_ = 0;
  bool quit_ = false;
};

}  // namespace hk::app
