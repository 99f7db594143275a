#pragma once
// StageSet: the stage catalogue and the one live stage made from it.
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Template.hpp"

namespace hk {

// The stage catalogue: entry n of stages is stage n (the player sees n + 1), and at most one
// stage made from it is live at a time.
class StageSet : public SceneBehaviour {
  HK_BEHAVIOUR(StageSet, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<StageSet>& c) {
    c.Doc("The stage catalogue and the one live stage made from it")
        .Field("stages", &StageSet::stages)
        .Required()
        .Indexes("stage");
  }

  std::vector<ObjectTemplate> stages;  // in play order

  // Makes stage GM.stageNum live at this object's position, as a root of the scene.
  void StageIns();
  // Destroys the live stage, if there is one.
  void Des();
  // The root of the live stage, or none.
  const Ref<SceneObject>& LiveStage() const { return obj; }

 private:
  Ref<SceneObject> obj;
};

}  // namespace hk
