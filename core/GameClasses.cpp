// The class list: every game behaviour the loader may create by name.
#include "core/GameClasses.hpp"

#include "audio/SoundCues.hpp"
#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "screens/Album.hpp"
#include "screens/ClearUI.hpp"
#include "screens/GameUI.hpp"
#include "screens/Logo.hpp"
#include "screens/MissUI.hpp"
#include "screens/OPAnime.hpp"
#include "screens/SpriteManager.hpp"
#include "screens/StageSelect.hpp"
#include "screens/StageSet.hpp"
#include "screens/UIManager.hpp"
#include "services/ADUIText.hpp"
#include "services/AdMod.hpp"
#include "services/FPSCheck.hpp"
#include "services/NetCheck.hpp"
#include "services/Review.hpp"
#include "services/ShareController.hpp"
#include "services/ShareOpen.hpp"
#include "stage/CameraMove.hpp"
#include "stage/Clear.hpp"
#include "stage/CountGimmick.hpp"
#include "stage/Gimmick.hpp"
#include "stage/GimmickMaster.hpp"
#include "stage/GimmickSet.hpp"
#include "stage/Hint.hpp"
#include "stage/HintObj.hpp"
#include "stage/Inventory.hpp"
#include "stage/Item.hpp"
#include "stage/MissGimmick.hpp"
#include "stage/PlayerMove.hpp"
#include "stage/Pool.hpp"
#include "stage/PoolUI.hpp"
#include "stage/StageData.hpp"
#include "stage/TapEffect.hpp"
#include "stage/TapGimmick.hpp"
#include "stage/TimeUp.hpp"
#include "stage/Timer.hpp"
#include "stage/Tut.hpp"
#include "stage/UIButton.hpp"

namespace hk {

// A new behaviour needs two edits in this file: its include above, since the complete class must
// be visible where it is the template argument, and a line in this list. Being listed does not
// make a singleton available: Instance() still finds a class such as GM only on an object of a
// live scene.
void RegisterGameClasses() {
  // Held by reference so that the entries land in the one shared database and not in a local copy
  // that ends with this function.
  auto& db = ClassDB::Instance();
  // core
  db.Register<GM>();
  // audio
  db.Register<SoundManager>();
  db.Register<SEManager>();
  db.Register<SoundSet>();
  // stage
  db.Register<Item>();
  db.Register<Inventory>();
  db.Register<UIButton>();
  db.Register<Gimmick>();
  db.Register<GimmickMaster>();
  db.Register<GimmickSet>();
  db.Register<CountGimmick>();
  // Has its own line because each class is registered separately; listing CountGimmick does not
  // bring this one along.
  db.Register<CountGimmickMaster>();
  db.Register<MissGimmick>();
  db.Register<TapGimmick>();
  db.Register<Timer>();
  db.Register<TimeUp>();
  db.Register<CameraMove>();
  db.Register<StageData>();
  db.Register<PlayerMove>();
  db.Register<Clear>();
  db.Register<Hint>();
  db.Register<HintObj>();
  db.Register<Tut>();
  db.Register<Pool>();
  db.Register<PoolUI>();
  db.Register<TapEffect>();
  // screens
  db.Register<UIManager>();
  db.Register<SpriteManager>();
  db.Register<StageSet>();
  db.Register<StageSelect>();
  db.Register<ClearUI>();
  db.Register<MissUI>();
  db.Register<OPAnime>();
  db.Register<Logo>();
  db.Register<GameUI>();
  db.Register<Album>();
  // services
  db.Register<AdMod>();
  db.Register<NetCheck>();
  db.Register<ADUIText>();
  // The bare name means the class here. Inside GM a method of the same name hides it, which is why
  // GM.hpp writes hk::Review; StageSelect above is the same case.
  db.Register<Review>();
  db.Register<ShareController>();
  db.Register<ShareOpen>();
  db.Register<FPSCheck>();
}

}  // namespace hk
