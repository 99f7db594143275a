#pragma once
// A small main scene built in code, with the services the stage pieces rely on, and helpers
// that drive the pointer frame by frame.
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/Animation.hpp"
#include "engine/Audio.hpp"
#include "engine/Camera.hpp"
#include "engine/Physics.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Ui.hpp"
#include "engine/headless/HeadlessPlatform.hpp"
#include "screens/SpriteManager.hpp"
#include "screens/StageSet.hpp"
#include "screens/UIManager.hpp"
#include "services/AdMod.hpp"
#include "services/NetCheck.hpp"
#include "stage/Gimmick.hpp"
#include "stage/Hint.hpp"
#include "stage/Inventory.hpp"
#include "stage/Item.hpp"

namespace hk::test {

constexpr double kDt = 0.025;

inline std::shared_ptr<const SoundClip> Clip(std::string name, double seconds) {
  auto clip = std::make_shared<SoundClip>();
  clip->name = std::move(name);
  clip->duration = seconds;
  return clip;
}

// Sound folders served from memory.
class ClipPlatform : public HeadlessPlatform {
 public:
  std::vector<std::shared_ptr<const SoundClip>> se = {
      Clip("Enter", 0.2), Clip("Item", 0.5),         Clip("Cancel", 0.5),
      Clip("Miss", 0.5),  Clip("レベルアップ", 0.5), Clip("Door", 0.3),
  };
  std::vector<std::shared_ptr<const SoundClip>> bgm = {Clip("ドタバタ行進", 10), Clip("Clear", 8)};
  int loads = 0;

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
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  for (auto& [t, method] : events) clip->events.push_back({t, method, {}});
  return clip;
}

class MainScene {
 public:
  ClipPlatform platform;
  Scene scene{platform};
  std::vector<std::string> log;

  SceneObject* camera = nullptr;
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
  std::vector<SceneObject*> anchors;
  SceneObject* stage = nullptr;
  SceneObject* clearMessage = nullptr;
  SceneObject* missMessage = nullptr;

  MainScene() {
    scene.Events().SetSink([this](std::string_view line) { log.emplace_back(line); });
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

    auto& panel = scene.CreateObject("Inventory");
    inventory = &panel.AddBehaviour<Inventory>();
    for (int i = 0; i < Inventory::kSlots; ++i) {
      auto& anchor = scene.CreateObject("Slot" + std::to_string(i), &panel);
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
    gm->stageSet = &scene.CreateObject("StageSet").AddBehaviour<StageSet>();

    stage = &scene.CreateObject("Stage");
    clearMessage = &scene.CreateObject("ClearMesseage", stage);
    clearMessage->SetLocalScale({0, 0, 0});
    missMessage = &scene.CreateObject("GameOverMesseage", stage);
    missMessage->SetLocalScale({0, 0, 0});
  }

  // ----- stage pieces

  SceneObject& AddItem(const std::string& name, Vec2 at, SceneObject* parent = nullptr) {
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
    scene.SetPointer(p);
    scene.RunFrame(kDt);
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kDt) Frame();
  }
  Vec2 Screen(Vec3 world) const {
    return camera->GetBehaviour<Camera>()->WorldToScreenPoint(world).xy();
  }
  Vec2 Screen(Vec2 world) const { return Screen(Vec3{world.x, world.y, 0}); }
  void Press(Vec2 world) { Frame({Screen(world), true, true, false}); }
  void Hold(Vec2 world) { Frame({Screen(world), false, true, false}); }
  void Release(Vec2 world) { Frame({Screen(world), false, false, true}); }
  void Tap(Vec2 world) {
    Press(world);
    Release(world);
  }
  void Tap(const SceneObject& obj) { Tap(obj.Position().xy()); }
  // Presses on a held item, carries it to each point in turn (two frames each, so the
  // trigger areas see it), and lets go at the last.
  void Drag(const SceneObject& item, std::vector<Vec2> path) {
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
  void ClearLog() { log.clear(); }

 private:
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
  const FieldInfo* field = b.GetClassInfo().FindField(name);
  if (!field) throw std::runtime_error("no field " + std::string(name));
  return *static_cast<V*>(field->address(&b));
}

inline bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps;
}

}  // namespace hk::test
