#pragma once
// Album: the album panel's frames, one per stage, showing the clear pictures won so far.
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Template.hpp"
#include "engine/view/Sprite.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

// One frame per catalogue stage: a cleared stage's frame shows its clear picture and opens it
// large when tapped; the others show the locked picture and take no taps. Refreshed each time
// the panel opens, so a clear made since shows at once.
class Album : public SceneBehaviour {
  HK_BEHAVIOUR(Album, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Album>& c) {
    c.Doc("The album: the clear pictures of the stages cleared so far")
        .Field("parent", &Album::parent)
        .Required()
        .Field("frame", &Album::frame)
        .Required()
        .Field("locked", &Album::locked)
        .Field("large", &Album::large)
        .Required()
        .Method("Open", &Album::Open)
        .Method("CloseLarge", &Album::CloseLarge);
  }

  Ref<SceneObject> parent;  // the frames are placed under it
  ObjectTemplate frame;     // a ScreenButton with a UiImage on the same object
  SpriteRef locked;         // the picture of a stage not cleared yet
  Ref<UiImage> large;       // its object shows the picture large

  // Opens stage num's picture large, if that stage is cleared.
  void Open(int num);
  void CloseLarge();
  const std::vector<Ref<SceneObject>>& Frames() const { return frames; }

 protected:
  void OnStart() override;
  void OnActivated() override;

 private:
  void Refresh();
  std::vector<Ref<SceneObject>> frames;
};

}  // namespace hk
