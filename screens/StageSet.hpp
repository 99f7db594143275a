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
  // Destroys the live stage, if there is one; its template lets go of its parsed tree unless
  // it was prepared to start again.
  void Des();
  // Stage n is likely to start soon (Next or Retry on a result screen): its file is parsed
  // and its pictures decoded now, so that the frame that makes it live reads no file. Logs
  // nothing; a stage that cannot be made says so when it starts.
  void Prepare(int n);
  // The root of the live stage, or none.
  const Ref<SceneObject>& LiveStage() const { return obj; }

 private:
  void Release(int n) const;

  Ref<SceneObject> obj;
  int live_ = -1;      // the stage obj was made from
  int prepared_ = -1;  // the stage prepared for the next start
};

}  // namespace hk
