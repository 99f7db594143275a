/*
 * Builds a playable main scene on a headless platform: the constructor creates the services, the
 * screens and one stage, and wires their designer references by hand. Tests then push time and
 * pointer input through it frame by frame, giving points in world space that the scene's own
 * camera turns into screen points. What the scene reports comes back as JSON lines in a log, which
 * the query helpers parse and filter. The save data is reached through static calls, so a scene
 * claims it on construction and gives it up on destruction, and two scenes should not be alive at
 * once.
 */
#pragma once
// A small main scene built in code, with the services the stage pieces rely on, and helpers
// that drive the pointer frame by frame.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Template.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Sprite.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "save/SaveData.hpp"
#include "screens/ClearUI.hpp"
#include "screens/MissUI.hpp"
#include "screens/OPAnime.hpp"
#include "screens/SpriteManager.hpp"
#include "screens/StageSelect.hpp"
#include "screens/StageSet.hpp"
#include "screens/UIManager.hpp"
#include "services/AdMod.hpp"
#include "services/NetCheck.hpp"
#include "services/Review.hpp"
#include "stage/CameraMove.hpp"
#include "stage/Gimmick.hpp"
#include "stage/Hint.hpp"
#include "stage/Inventory.hpp"
#include "stage/Item.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace hk::test {

// Seconds per frame. One second is 40 frames, and a tap, which takes two frames, lasts 0.05 s.
constexpr double kDt = 0.025;

// Sets just the name and the length, which is enough for cues to be told apart and timed without
// any audio data.
inline std::shared_ptr<const SoundClip> Clip(std::string name, double seconds) {
  auto clip = std::make_shared<SoundClip>();
  clip->name = std::move(name);
  clip->duration = seconds;
  return clip;
}

// Sound folders served from memory.
class ClipPlatform : public HeadlessPlatform {
 public:
  explicit ClipPlatform(std::filesystem::path dataDir = {})
      : HeadlessPlatform(std::move(dataDir)) {}
  // These lists are public and read at each load, so a test can change them before the folder is
  // loaded. The returned list is a copy, but the clips in it are shared.
  std::vector<std::shared_ptr<const SoundClip>> se = {
      Clip("Enter", 0.2),
      Clip("Item", 0.5),
      Clip("Cancel", 0.5),
      Clip("Miss", 0.5),
      Clip("レベルアップ", 0.5),
      Clip("Door", 0.3),
      Clip("決定、ボタン押下34", 0.1),
      Clip("ドンドンパフパフ", 0.5),
  };
  std::vector<std::shared_ptr<const SoundClip>> bgm = {Clip("ドタバタ行進", 10), Clip("Clear", 8)};
  // Counts each call of LoadAllClips, including calls for folders that have no clips.
  int loads = 0;

  // The folder must match exactly, with its trailing slash; another name gives an empty list, not
  // an error.
  std::vector<std::shared_ptr<const SoundClip>> LoadAllClips(std::string_view folder) override {
    ++loads;
    if (folder == "Audio/SE/") return se;
    if (folder == "Audio/BGM/") return bgm;
    return {};
  }
};

// A clip of the given length with events (time, method).
inline std::shared_ptr<const AnimationClip> ClipWithEvents(
    std::string name, double length, std::vector<std::pair<double, std::string>> events) {
  // Filled while still mutable, then handed out as const. Events keep the order in which they were
  // given, as nothing sorts them by time, and the third member of each is left empty.
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  for (auto& [t, method] : events) clip->events.push_back({t, method, {}});
  return clip;
}

// The main scene's services and screens, and a stage lying in it directly. Stages for the
// catalogue are added with AddStage before the first frame.
class MainScene {
 public:
  // The order of these three members matters: the platform is built from this folder's path and
  // the scene from the platform. Members are destroyed in reverse, so the scene is gone before the
  // platform, and the platform before the folder.
  savetest::TempDir data;  // the save file's folder, removed with the scene
  ClipPlatform platform{data.Path()};
  Scene scene{platform};
  // One JSON text per event, in order of arrival, appended by the sink that the constructor sets.
  std::vector<std::string> log;

  // The pointers from here on refer to objects created by the scene and are not owned here. They
  // are null until the constructor fills them.
  SceneObject* camera = nullptr;
  SceneObject* canvas = nullptr;  // the in-play interface, the inventory panel on it
  SoundManager* sound = nullptr;
  GM* gm = nullptr;
  UIManager* ui = nullptr;
  AdMod* ad = nullptr;
  Inventory* inventory = nullptr;
  Hint* hint = nullptr;
  SceneObject* title = nullptr;
  SceneObject* logo = nullptr;
  SceneObject* hintButton = nullptr;
  SceneObject* notHave = nullptr;
  SceneObject* itemGet = nullptr;
  UiImage* getItemImage = nullptr;
  // The slot anchors by slot index, the same objects as in inventory->pos.
  std::vector<SceneObject*> anchors;
  SceneObject* stage = nullptr;
  SceneObject* clearMessage = nullptr;
  SceneObject* missMessage = nullptr;
  // The screens.
  CameraMove* cameraMove = nullptr;
  StageSet* stageSet = nullptr;
  SceneObject* select = nullptr;
  hk::StageSelect* stageSelect = nullptr;
  SceneObject* option = nullptr;
  SceneObject* clearPanel = nullptr;
  SceneObject* missPanel = nullptr;
  SceneObject* adDialog = nullptr;
  SceneObject* nextButton = nullptr;
  SceneObject* retryButton = nullptr;
  SceneObject* reviewPanel = nullptr;
  SceneObject* stageStart = nullptr;
  SceneObject* comp = nullptr;
  SceneObject* notNet = nullptr;
  OPAnime* opening = nullptr;

  MainScene() {
    // Set before anything is created, so that events raised during the set-up reach the log too.
    scene.Events().SetSink([this](std::string_view line) { log.emplace_back(line); });
    // Drops a record that an earlier scene may have left loaded; the new host then points the save
    // data at this scene's platform and event log.
    SaveData::Unload();
    SaveData::SetHost(SaveDataHost::FromPlatform(platform, scene.Events()));
    camera = &scene.CreateObject("Main Camera");
    camera->SetLocalPosition({0, 0, -10});
    camera->AddBehaviour<Camera>();

    sound = &scene.CreateObject("SoundManager").AddBehaviour<SoundManager>();
    gm = &scene.CreateObject("GM").AddBehaviour<GM>();
    ui = &scene.CreateObject("UIManager").AddBehaviour<UIManager>();
    ad = &scene.CreateObject("AdMod").AddBehaviour<AdMod>();
    scene.CreateObject("NetCheck").AddBehaviour<NetCheck>();
    scene.CreateObject("SpriteManager").AddBehaviour<SpriteManager>();

    title = &scene.CreateObject("Title");
    title->SetActive(false);
    ui->titleUI = title;
    logo = &scene.CreateObject("Logo");
    logo->SetActive(false);
    gm->logo = logo;

    // As in the bundled game, the panel is interface: it follows the camera on a canvas
    // that draws above the stage.
    canvas = &scene.CreateObject("Canvas", camera);
    // The camera stands at z -10, so a local z of 10 puts the canvas on the world plane z = 0,
    // where the stage pieces lie.
    canvas->SetLocalPosition({0, 0, 10});
    canvas->AddBehaviour<UiCanvas>().sortOrder = 1;
    auto& panel = scene.CreateObject("Inventory", canvas);
    inventory = &panel.AddBehaviour<Inventory>();
    for (int i = 0; i < Inventory::kSlots; ++i) {
      auto& anchor = scene.CreateObject("Slot" + std::to_string(i), &panel);
      // Four slots stand at x = -2.1, -0.7, 0.7 and 2.1, a step of 1.4 that centres the row on the
      // camera.
      anchor.SetLocalPosition({-2.1f + 1.4f * static_cast<float>(i), -4, 0});
      anchors.push_back(&anchor);
      inventory->pos[i] = &anchor;
    }
    notHave = &Popup(panel, "NotHave");
    itemGet = &Popup(panel, "ItemGet");
    inventory->notHave = notHave->GetBehaviour<UiRect>();
    inventory->itemGetUI = itemGet->GetBehaviour<UiRect>();
    getItemImage = &itemGet->AddBehaviour<UiImage>();
    inventory->getItemImage = getItemImage;
    gm->inventory = inventory;

    auto& hintHolder = scene.CreateObject("Hint");
    hint = &hintHolder.AddBehaviour<Hint>();
    hintButton = &scene.CreateObject("HintButton", &hintHolder);
    hint->hintButton = hintButton;
    gm->hint = hint;
    stageSet = &scene.CreateObject("StageSet").AddBehaviour<StageSet>();
    gm->stageSet = stageSet;
    // Has to follow the camera, the services and the title, because it adds behaviours to them or
    // writes into their fields.
    AddScreens();

    stage = &scene.CreateObject("Stage");
    clearMessage = &scene.CreateObject("ClearMesseage", stage);
    // A zero scale keeps the message out of sight while its object stays active.
    clearMessage->SetLocalScale({0, 0, 0});
    missMessage = &scene.CreateObject("GameOverMesseage", stage);
    missMessage->SetLocalScale({0, 0, 0});
  }

  // The host was made from this scene's platform and event log, which are about to be destroyed,
  // so the save data must let go of them first.
  ~MainScene() {
    SaveData::Unload();
    SaveData::SetHost({});
  }
  // A copy would hold pointers into the first scene, and the sink would still write to the first
  // scene's log.
  MainScene(const MainScene&) = delete;
  MainScene& operator=(const MainScene&) = delete;

  // ----- the catalogue

  // A stage template holding its two message objects; build lets a test add pieces.
  void AddStage(const std::string& name, const std::function<void(TemplateNode&)>& build = {}) {
    // Templates are appended, so the first stage added has index 0 in the catalogue. Each call
    // makes its own root, and nothing is put in the scene here.
    auto root = std::make_shared<TemplateNode>();
    root->name = name;
    root->logActive = true;
    root->Child("ClearMesseage").scale = {0, 0, 0};
    root->Child("GameOverMesseage").scale = {0, 0, 0};
    // Runs after both message nodes exist, so build can change them as well as add pieces.
    if (build) build(*root);
    stageSet->stages.emplace_back(root);
  }

  // ----- stage pieces

  SceneObject& AddItem(const std::string& name, Vec2 at, SceneObject* parent = nullptr) {
    // Without a parent the item goes into the stage that lies in the scene, not into a catalogue
    // stage.
    auto& obj = scene.CreateObject(name, parent ? parent : stage);
    obj.SetTag("Item");
    obj.SetLocalPosition({at.x, at.y, 0});
    auto& view = obj.AddBehaviour<SpriteView>();
    view.order = 10;
    view.sprite = SpriteRef::Shape(name, SpriteAsset::Shape::Rect, 60, 60, {1, 0.5f, 0, 1});
    obj.AddBehaviour<HitBox>().size = {0.6f, 0.6f};
    obj.AddBehaviour<Item>();
    return obj;
  }

  // A trigger area tagged "Gimmick"; with a clip, its player has the state "Gimmick".
  SceneObject& AddGimmick(const std::string& name, Vec2 at, Vec2 size,
                          std::shared_ptr<const AnimationClip> clip = nullptr,
                          SceneObject* parent = nullptr) {
    // The sprite view and the hit box get the same size, so the visible area is the area that
    // reacts. Without a clip the object has no AnimationPlayer at all.
    auto& obj = scene.CreateObject(name, parent ? parent : stage);
    obj.SetTag("Gimmick");
    obj.SetLocalPosition({at.x, at.y, 0});
    obj.AddBehaviour<SpriteView>().size = size;
    auto& box = obj.AddBehaviour<HitBox>();
    box.size = size;
    box.trigger = true;
    if (clip) obj.AddBehaviour<AnimationPlayer>().AddState("Gimmick", clip);
    obj.AddBehaviour<Gimmick>();
    return obj;
  }

  // ----- frames

  void Frame(PointerState p = {}) {
    // The pointer is set before the frame runs, so that this frame sees it. Calling without an
    // argument replaces the earlier pointer state with a default one.
    scene.SetPointer(p);
    scene.RunFrame(kDt);
  }
  void Run(double seconds) {
    // Rounds up to whole frames: 0.05 s gives two and 0.03 s also gives two. The small tolerance
    // stops rounding errors in the summed t from adding a frame. Each frame gets a default
    // pointer, so a drag cannot be kept going with Run; use Hold.
    for (double t = 0; t < seconds - 1e-9; t += kDt) Frame();
  }
  // Uses the camera as it stands at the call, so a point converted before the camera moves is not
  // valid afterwards.
  Vec2 Screen(Vec3 world) const {
    return camera->GetBehaviour<Camera>()->WorldToScreenPoint(world).xy();
  }
  Vec2 Screen(Vec2 world) const { return Screen(Vec3{world.x, world.y, 0}); }
  // The three flags mean pressed in this frame, held, and released in this frame. The first frame
  // of a press sets both of the first two.
  void Press(Vec2 world) { Frame({Screen(world), true, true, false}); }
  void Hold(Vec2 world) { Frame({Screen(world), false, true, false}); }
  void Release(Vec2 world) { Frame({Screen(world), false, false, true}); }
  void Tap(Vec2 world) {
    Press(world);
    Release(world);
  }
  // The position is read once, so the release lands where the press did even if the object moves
  // in between.
  void Tap(const SceneObject& obj) { Tap(obj.Position().xy()); }
  // Presses on a held item, carries it to each point in turn (two frames each, so the
  // trigger areas see it), and lets go at the last.
  void Drag(const SceneObject& item, std::vector<Vec2> path) {
    // The path needs at least one point, since the release uses its last. Two points take six
    // frames, or 0.15 s: one press, four holds and one release.
    Press(item.Position().xy());
    for (Vec2 p : path) {
      Hold(p);
      Hold(p);
    }
    Release(path.back());
  }

  // ----- what happened

  std::vector<nlohmann::json> Events(std::string_view ev = {}) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : log) {
      // A line that is not valid JSON throws here and so fails the test. With an empty filter
      // every line is returned, in log order.
      auto j = nlohmann::json::parse(line);
      if (ev.empty() || j["ev"] == ev) out.push_back(std::move(j));
    }
    return out;
  }
  // The effect cues started, in order.
  std::vector<std::string> Cues() const {
    std::vector<std::string> out;
    for (const auto& e : Events("se")) out.push_back(e["name"]);
    return out;
  }
  // Forgets the earlier lines, so that later checks see just what follows; the scene itself is
  // unchanged.
  void ClearLog() { log.clear(); }

 private:
  // Unlike Popup, which hides by scale, this hides the object by making it inactive.
  SceneObject& Panel(const std::string& name, SceneObject* parent = nullptr) {
    auto& obj = scene.CreateObject(name, parent);
    obj.SetActive(false);
    obj.SetLogActive(true);
    return obj;
  }

  // Hands each screen to the service that uses it. The clear and miss screens are given out twice
  // in different forms: the UI manager gets the panel object, GM gets the behaviour on it.
  void AddScreens() {
    cameraMove = &camera->AddBehaviour<CameraMove>();
    gm->cameraMove = cameraMove;

    select = &Panel("Select");
    ui->selectUI = select;
    stageSelect = &select->AddBehaviour<hk::StageSelect>();
    stageSelect->parent = &scene.CreateObject("Grid", select);
    // A template, not a scene object: the stage select gets it as the pattern for its buttons,
    // with Grid as their parent. Locked starts active and Cleared inactive.
    auto button = std::make_shared<TemplateNode>();
    button->name = "StageButton";
    button->Add<UiRect>().Add<ScreenButton>();
    button->Child("Number").Add<UiText>();
    // The bundled button's pictures of a locked and a cleared stage.
    button->Child("Locked").Add<UiImage>();
    button->Child("Cleared").active = false;
    stageSelect->button = ObjectTemplate(button);
    gm->stageSelect = stageSelect;

    option = &Panel("Option");
    ui->optionUI = option;
    clearPanel = &Panel("ClearPanel");
    ui->clearUI = clearPanel;
    auto& clear = clearPanel->AddBehaviour<ClearUI>();
    nextButton = &Panel("Next", clearPanel);
    clear.buttons = {nextButton};
    gm->clearUI = &clear;
    missPanel = &Panel("MissPanel");
    ui->missUI = missPanel;
    auto& miss = missPanel->AddBehaviour<MissUI>();
    retryButton = &Panel("Retry", missPanel);
    miss.buttons = {retryButton};
    gm->missUI = &miss;
    adDialog = &Panel("AdDialog");
    ui->adUI = adDialog;
    ui->albumUI = &Panel("Album");

    reviewPanel = &Panel("ReviewPanel");
    gm->review = &reviewPanel->AddBehaviour<hk::Review>();
    stageStart = &Panel("StageStart");
    gm->stageStartUI = stageStart;
    comp = &Panel("Comp");
    gm->CompObj = comp;
    notNet = &Panel("NotNet");
    gm->NotNetUI = notNet;

    // The opening's pictures and its skip button are children of the title, so they cannot show
    // while the title itself is inactive.
    opening = &title->AddBehaviour<OPAnime>();
    for (int i = 0; i < 3; ++i)
      opening->animeObj.push_back(&Panel("Op" + std::to_string(i), title));
    opening->titleObj = &Panel("TitlePicture", title);
    opening->skipButton = &Panel("Skip", title);
    opening->clearObj = &Panel("CompletedPicture", title);
    gm->oPAnime = opening;
  }

  // The UiRect is required, as the constructor fetches it from the result to fill the inventory's
  // fields.
  SceneObject& Popup(SceneObject& panel, const std::string& name) {
    auto& obj = scene.CreateObject(name, &panel);
    obj.AddBehaviour<UiRect>();
    obj.SetLocalScale({0, 0, 0});
    return obj;
  }
};

// A designer field by its described name, as the content loader would set it.
template <class V>
V& DesignerField(SceneBehaviour& b, std::string_view name) {
  // V must be exactly the field's type, because the address comes untyped and the cast checks
  // nothing; for the item's scale it is float. An unknown name throws. The reference points into
  // the behaviour and is valid no longer than it is.
  const FieldInfo* field = b.GetClassInfo().FindField(name);
  if (!field) throw std::runtime_error("no field " + std::string(name));
  return *static_cast<V*>(field->address(&b));
}

// Compares axis by axis, not by distance, and a difference equal to eps already counts as too far.
inline bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps;
}

}  // namespace hk::test
