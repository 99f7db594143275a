// The clear and miss message sequences.
#include "stage/MessageSequence.hpp"

#include <string>

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

namespace {

// Builds the timed ending of a stage: a sound cue, a tween that grows the message object and holds
// it, then a callback that hands over to GM. Clear and Miss take the timing from Show and differ
// in their cue and in the order of the callback's steps. AtClipEnd chooses between them for a
// piece whose clip can end either way, or end without closing the stage.
constexpr Vec3 kShown{1, 1, 1};
constexpr Vec3 kHidden{0, 0, 0};

void Shrink(const Ref<SceneObject>& message) {
  // GameClear may already have destroyed the stage that holds it.
  if (SceneObject* m = message.Get()) m->SetLocalScale(kHidden);
}

}  // namespace

Ref<SceneObject> MessageSequence::FindClear(Scene& scene) {
  return Ref<SceneObject>(scene.Find(kClearName));
}

Ref<SceneObject> MessageSequence::FindMiss(Scene& scene) {
  return Ref<SceneObject>(scene.Find(kMissName));
}

TweenSequence MessageSequence::Show(Scene& scene, const Ref<SceneObject>& message,
                                    const char* name) {
  TweenSequence seq = TweenSequence::Create(scene);
  if (message) {
    seq.Append(Scale(message, kShown, kGrow));
  } else {
    scene.LogError(std::string("no live \"") + name + "\" to show; the stage ends without it");
    // Stands in for the grow tween, so the callback still comes after 0.5 + 1.0 = 1.5 seconds.
    seq.AppendInterval(kGrow);
  }
  seq.AppendInterval(kStay);
  return seq;
}

TweenSequence MessageSequence::Clear(Scene& scene, const Ref<SceneObject>& clearMesseage) {
  SoundManager::Instance()->PlaySe("レベルアップ");
  TweenSequence seq = Show(scene, clearMesseage, kClearName);
  // Both captures are copies, because this function returns long before the callback runs.
  seq.AppendCallback([seq, clearMesseage] {
       GM::Instance()->GameClear();
       Shrink(clearMesseage);
       seq.Kill();
     })
      .Play();
  GM::Instance()->EndingBegan(seq, true);
  return seq;
}

TweenSequence MessageSequence::Miss(Scene& scene, const Ref<SceneObject>& missMesseage) {
  SoundManager::Instance()->PlaySe("Miss");
  TweenSequence seq = Show(scene, missMesseage, kMissName);
  seq.AppendCallback([seq, missMesseage] {
       // The message is already at zero scale when GameOver runs, the reverse of the order in
       // Clear.
       Shrink(missMesseage);
       GM::Instance()->GameOver();
       seq.Kill();
     })
      .Play();
  GM::Instance()->EndingBegan(seq, false);
  return seq;
}

TweenSequence MessageSequence::Miss(Scene& scene, const Ref<SceneObject>& missMesseage,
                                    int missNum) {
  // Written before the sequence starts, so it is in place when the callback reaches GameOver.
  GM::Instance()->missNum = missNum;
  return Miss(scene, missMesseage);
}

void MessageSequence::AtClipEnd(Scene& scene, bool clear, bool miss,
                                const Ref<SceneObject>& clearMesseage,
                                const Ref<SceneObject>& missMesseage, int missNum) {
  // With both flags set clear wins, and missNum is not written.
  if (clear)
    Clear(scene, clearMesseage);
  else if (miss)
    Miss(scene, missMesseage, missNum);
  else
    GM::Instance()->notTap = false;
}

}  // namespace hk
