/*
 * Builds a demo scene that plays by itself, with two behaviours passing the action along. The
 * key's tween carries it into the door's trigger box, the door plays its clip, and the clip's last
 * event calls back into the door to show the message and shake the camera. Strings hold the parts
 * together: the "Item" tag, the "Open" state, the "Panel" tracks and the "Opened" event must each
 * match on both sides. BuildSampleScene creates the objects first and fills in the door's
 * references last.
 */
#include "app/SampleScene.hpp"

#include <memory>

#include "engine/Animation.hpp"
#include "engine/Camera.hpp"
#include "engine/Physics.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Tween.hpp"
#include "engine/Ui.hpp"

namespace hk::app {

namespace {

class SampleKey : public SceneBehaviour {
  HK_BEHAVIOUR(SampleKey, SceneBehaviour)

 protected:
  // The target is the door's own position. With boxes centred on their objects, the door's lower
  // edge is at 1.2 - 1.3 = -0.1 and the key reaches 0.45 above its centre, so they meet when the
  // key is near y = -0.55, well before the tween ends.
  void OnStart() override {
    TweenSequence::Create(GetScene())
        .AppendInterval(0.5f)
        .Append(LocalMove(ObjectRef(), {0, 1.2f, 0}, 1.0f))
        .Play();
  }
};

class SampleDoor : public SceneBehaviour {
  HK_BEHAVIOUR(SampleDoor, SceneBehaviour)

 public:
  // The clip's event names its method as a string, so Opened has to be registered under exactly
  // that name.
  static void Describe(ClassBuilder<SampleDoor>& c) { c.Method("Opened", &SampleDoor::Opened); }

  // BuildSampleScene sets both references; Opened uses message without a check, so they must be
  // set before the clip ends.
  Ref<SceneObject> message;
  Ref<SceneObject> view;

  void Opened() {
    message->SetActive(true);
    TweenSequence::Create(GetScene()).Append(ShakePosition(view, 0.4f, 0.2f)).Play();
  }

 protected:
  void OnTriggerEnter(HitBox& other) override {
    if (!other.Object().CompareTag("Item")) return;
    GetBehaviour<AnimationPlayer>()->Play("Open");
    // The key goes 0.5 s after contact, shortly before the 0.6 s clip is over.
    GetScene().Destroy(&other.Object(), 0.5);
  }
};

SpriteView& AddShape(SceneObject& o, SpriteAsset::Shape shape, Vec2 size, Color color,
                     const char* label, int order) {
  auto& view = o.AddBehaviour<SpriteView>();
  view.sprite = SpriteRef::Shape(o.Name(), shape, static_cast<int>(size.x * 100),
                                 static_cast<int>(size.y * 100), color, label);
  view.order = order;
  return view;
}

// The 1.5 wide panel shrinks to 0.225 while its centre moves to -0.68, which puts its left edge
// near -0.79, still inside the frame's edge at -0.85.
std::shared_ptr<const AnimationClip> DoorOpens() {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "door_opens";
  clip->length = 0.6;
  clip->tracks.push_back(
      AnimationTrack::LocalScale("Panel", {{0, {1, 1, 1}}, {0.6, {0.15f, 1, 1}}}));
  clip->tracks.push_back(
      AnimationTrack::LocalPosition("Panel", {{0, {0, 0, 0}}, {0.6, {-0.68f, 0, 0}}}));
  // The event sits at the clip's full length, so the door is fully open when Opened is called.
  clip->events.push_back({0.6, "Opened", {}});
  return clip;
}

}  // namespace

void BuildSampleScene(Scene& scene) {
  auto& camObj = scene.CreateObject("Main Camera");
  camObj.SetLocalPosition({0, 0, -10});
  auto& cam = camObj.AddBehaviour<Camera>();
  cam.background = {0.93f, 0.89f, 0.80f, 1};

  auto& floor = scene.CreateObject("Floor");
  floor.SetLocalPosition({0, -3.5f, 0});
  AddShape(floor, SpriteAsset::Shape::Rect, {5.625f, 3}, {0.55f, 0.75f, 0.45f, 1}, "", -10);

  auto& wall = scene.CreateObject("Wall");
  wall.SetLocalPosition({0, 1.5f, 0});
  AddShape(wall, SpriteAsset::Shape::Rect, {5.625f, 7}, {0.96f, 0.93f, 0.86f, 1}, "", -10);

  auto& door = scene.CreateObject("Door");
  door.SetTag("Gimmick");
  door.SetLocalPosition({0, 1.2f, 0});
  auto& frame = door.AddBehaviour<SpriteView>();
  frame.sprite =
      SpriteRef::Shape("DoorFrame", SpriteAsset::Shape::Rect, 170, 270, {0.25f, 0.18f, 0.12f, 1});
  frame.order = 0;
  auto& box = door.AddBehaviour<HitBox>();
  box.size = {1.6f, 2.6f};
  box.trigger = true;
  auto& panel = scene.CreateObject("Panel", &door);
  AddShape(panel, SpriteAsset::Shape::Rect, {1.5f, 2.5f}, {0.62f, 0.40f, 0.22f, 1}, "DOOR", 1);
  auto& player = door.AddBehaviour<AnimationPlayer>();
  player.AddState("Open", DoorOpens());

  auto& key = scene.CreateObject("Key");
  key.SetTag("Item");
  key.SetLocalPosition({0, -3.2f, 0});
  AddShape(key, SpriteAsset::Shape::Ellipse, {0.9f, 0.9f}, {0.98f, 0.80f, 0.15f, 1}, "KEY", 5);
  key.AddBehaviour<HitBox>().size = {0.9f, 0.9f};
  key.AddBehaviour<SampleKey>();

  auto& canvasObj = scene.CreateObject("Canvas", &camObj);
  // Cancels the camera's z of -10, putting the canvas at z = 0. As the camera's child it moves
  // along when the view shakes.
  canvasObj.SetLocalPosition({0, 0, 10});
  canvasObj.AddBehaviour<UiCanvas>();
  auto& title = scene.CreateObject("Title", &canvasObj);
  title.SetLocalPosition({0, 4.2f, 0});
  title.AddBehaviour<UiRect>().size = {5, 0.8f};
  auto& titleText = title.AddBehaviour<UiText>();
  titleText.text = "HITOKOMA";
  titleText.color = {0.2f, 0.15f, 0.1f, 1};
  titleText.fontSize = 0.6f;

  auto& message = scene.CreateObject("Message", &canvasObj);
  message.SetLocalPosition({0, -1.2f, 0});
  message.AddBehaviour<UiRect>().size = {4.2f, 1};
  auto& bubble = message.AddBehaviour<UiImage>();
  bubble.color = {1, 1, 1, 0.9f};
  auto& text = scene.CreateObject("Text", &message);
  text.AddBehaviour<UiRect>().size = {4, 0.8f};
  auto& t = text.AddBehaviour<UiText>();
  t.text = "CLEAR!";
  t.color = {0.85f, 0.2f, 0.2f, 1};
  t.fontSize = 0.6f;
  message.SetActive(false);
  message.SetLogActive(true);

  // Added last because it points at the message and the camera object, which must exist by now.
  auto& doorBehaviour = door.AddBehaviour<SampleDoor>();
  doorBehaviour.message = message;
  doorBehaviour.view = camObj;
}

}  // namespace hk::app
