#pragma once
// What the player can reach in a built stage, read from the class descriptions' triggers and
// effects: which pieces can ever be set off, which items can be held, and whether anything
// reaches the stage's clear. An over-estimate by design: a piece it calls unreachable is one
// that no order of taps, drags, clicks and holds can set off.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/ClassInfo.hpp"

namespace hk {
class SceneBehaviour;
class SceneObject;
}  // namespace hk

namespace hk::app {

// Where the camera can look: one frame of halfWidth by halfHeight around each centre, in the
// stage's own coordinates. The frame's width is every screen's; its height the design's.
struct CameraViews {
  std::vector<float> xs;  // the left half first
  float y = 0;
  float halfWidth = 0, halfHeight = 0;
};

class StageReach {
 public:
  using Objects = std::vector<std::pair<SceneObject*, std::string>>;

  // all: the stage's objects with their JSON paths; views: none skips the camera test.
  StageReach(const Objects& all, std::optional<CameraViews> views);

  bool Fired(const SceneBehaviour& b) const { return fired_.count(&b) > 0; }
  bool Held(const SceneObject& o) const { return held_.count(&o) > 0; }
  bool Clears() const { return clear_; }
  // Why the player can never set b off, as a sentence; "" when something can.
  std::string WhyNot(const SceneBehaviour& b) const;
  // Why the item never gets into the inventory.
  std::string WhyNeverHeld(const SceneObject& item) const;
  // The views the camera can show, for messages: "x -2.81..2.81, y -5..5".
  std::string ViewText() const;
  // Whether the object is on the screen in some view: its hit box, or anything that moves
  // or lives on a canvas.
  bool InView(const SceneObject& o) const;
  bool Live(const SceneObject& o) const;
  bool Called(const SceneObject& o, const std::string& method) const {
    return called_.count({&o, method}) > 0;
  }

 private:
  void Run();
  bool CanFire(const SceneBehaviour& b) const;
  bool TriggerOpen(const SceneBehaviour& b, const Trigger& t) const;
  void Apply(SceneBehaviour& b, const Effect& e);
  void Play(const SceneObject* o, const std::string& state);
  void SwitchOn(const SceneObject* o);
  bool Pressable(const SceneObject& item) const;
  std::string WhyNotTouched(const SceneObject& o, const Trigger& t) const;

  const Objects& all_;
  std::optional<CameraViews> views_;
  std::set<const SceneObject*> inStage_, moving_;
  std::set<const SceneObject*> switchedOn_, held_;
  std::set<const SceneBehaviour*> fired_;
  std::set<std::pair<const SceneObject*, std::string>> played_, called_;
  std::map<const SceneBehaviour*, std::set<const SceneBehaviour*>> reports_;
  std::set<const SceneBehaviour*> endless_;  // counted by a reporter that may repeat
  bool clear_ = false;
  bool oneScreen_ = false;
  bool changed_ = false;
};

// Whether the switches of a trigger's or effect's `when` are on for the behaviour; with a row,
// the switches of that list are read on that row only.
bool SwitchesOn(const SceneBehaviour& b, const std::string& when, const std::string& rowList = {},
                int row = -1);
// The objects that a reference path names on the behaviour ("field", "rows[].field"); with
// when, rows whose switches are off are passed over.
std::vector<const SceneObject*> ObjectsOf(const SceneBehaviour& b, const std::string& path,
                                          const std::string& when = {});

// Whether a clip that the behaviour plays as it fires calls the method.
bool PlaysACallOf(const SceneBehaviour& b, const std::string& method);

}  // namespace hk::app
