#pragma once
// How a stage ends: the stage's message object grows in, stays a second, and the game moves
// to the clear or the miss screen. Every stage piece that can end a stage uses these.
#include "engine/anim/Tween.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

class Scene;

class MessageSequence {
 public:
  static constexpr const char* kClearName = "ClearMesseage";
  static constexpr const char* kMissName = "GameOverMesseage";
  static constexpr float kGrow = 0.5f;  // seconds to full size
  static constexpr float kStay = 1.0f;  // seconds shown before the result screen

  // The stage's message objects, by name; none when there is no live one.
  static Ref<SceneObject> FindClear(Scene& scene);
  static Ref<SceneObject> FindMiss(Scene& scene);

  // Plays "レベルアップ", shows clearMesseage, then GM.GameClear and the message snaps back.
  // Both sequences are reported to GM, which stops them when the stage is left first; a clear
  // left that way is recorded all the same.
  static TweenSequence Clear(Scene& scene, const Ref<SceneObject>& clearMesseage);
  // Plays "Miss", shows missMesseage, then it snaps back and GM.GameOver.
  static TweenSequence Miss(Scene& scene, const Ref<SceneObject>& missMesseage);
  // The same after writing missNum into GM.missNum, for the miss screen's picture.
  static TweenSequence Miss(Scene& scene, const Ref<SceneObject>& missMesseage, int missNum);

  // A piece's clip has ended: the clear message with clear set, else the miss message with
  // miss set, else input is free again.
  static void AtClipEnd(Scene& scene, bool clear, bool miss, const Ref<SceneObject>& clearMesseage,
                        const Ref<SceneObject>& missMesseage, int missNum);

 private:
  // The grow-and-stay part; without a message object the same time passes, so the stage still
  // ends (with one error line).
  static TweenSequence Show(Scene& scene, const Ref<SceneObject>& message, const char* name);
};

}  // namespace hk
