#pragma once
// OPAnime: the opening animation before the title.
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// The opening on the title screen: three pictures in turn, then the title picture (another
// one once the game has been completed), with a skip control.
class OPAnime : public SceneBehaviour {
  HK_BEHAVIOUR(OPAnime, SceneBehaviour)

 public:
  static constexpr double kPause = 4.5;
  static constexpr double kShown[3] = {8, 5, 4};  // seconds each picture stays

  static void Describe(ClassBuilder<OPAnime>& c) {
    c.Doc("The opening animation before the title")
        .Field("animeObj", &OPAnime::animeObj)
        .MinLength(3)
        .Field("titleObj", &OPAnime::titleObj)
        .Required()
        .Field("skipButton", &OPAnime::skipButton)
        .Required()
        .Field("clearObj", &OPAnime::clearObj)
        .Required()
        .Method("AnimeInit", &OPAnime::AnimeInit)
        .Method("Skip", &OPAnime::Skip);
  }

  std::vector<Ref<SceneObject>> animeObj;  // entries 0, 1 and 2 are shown in turn
  Ref<SceneObject> titleObj;

 private:
  bool skip = false;

 public:
  Ref<SceneObject> skipButton;
  Ref<SceneObject> clearObj;  // the title picture once the game has been completed

  // Restarts the opening: 1 after the pause, 0 at once, anything else not at all.
  void AnimeInit(int num);
  void Skip();

 protected:
  void OnStart() override;

 private:
  // t == 0 starts with the pause.
  Routine OpStart(int t);
  void SetPicture(size_t index, bool on);
  void ShowTitle();
};

}  // namespace hk
