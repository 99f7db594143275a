// Which gimmick kind answers a release or a tap: the object's tag alone picks it, whatever
// other kinds the object carries.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "stage/CountGimmick.hpp"
#include "stage/Gimmick.hpp"
#include "stage/GimmickSet.hpp"
#include "stage/MissGimmick.hpp"
#include "stage/TapGimmick.hpp"
#include "stage/TargetKinds.hpp"
#include "stage/Targets.hpp"

namespace hk::test {
namespace {

// An object carrying every kind but `without`; the kinds that take items and answer taps
// come before the ones a tag names, so a lookup by interface would find the wrong one.
struct Thing {
  HeadlessPlatform platform;
  Scene scene{platform};
  SceneObject& obj = scene.CreateObject("Thing");

  Thing(const std::string& tag, std::string_view without) {
    obj.SetTag(tag);
    if (without != "TapGimmick") obj.AddBehaviour<TapGimmick>();
    if (without != "CountGimmick") obj.AddBehaviour<CountGimmick>();
    if (without != "GimmickSet") obj.AddBehaviour<GimmickSet>();
    if (without != "Gimmick") obj.AddBehaviour<Gimmick>();
    if (without != "MissGimmick") obj.AddBehaviour<MissGimmick>();
  }
};

// The class of the behaviour behind a target, or "none".
template <class Target>
std::string KindOf(Target* target) {
  if (!target) return "none";
  return dynamic_cast<SceneBehaviour&>(*target).GetClassInfo().name;
}

TEST(TargetKinds, TheTagPicksTheKindAndAnObjectWithoutItAnswersNothing) {
  struct Case {
    const char* tag;
    const char* kind;  // the class the tag names, or "" for none
    bool drops;        // the kind is offered items
    bool taps;         // the kind is told of taps
  };
  const Case cases[] = {
      {"Miss", "MissGimmick", true, true},
      {"Gimmick", "Gimmick", true, true},
      {"GimmickSet", "GimmickSet", true, true},
      {"CountGimmick", "CountGimmick", true, false},
      {"TapGimmick", "TapGimmick", false, true},
      {"Item", "", false, false},
      {"Untagged", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Thing every(c.tag, "");
    const std::optional<DropTarget*> drop = DropTargetOf(every.obj);
    ASSERT_EQ(drop.has_value(), c.drops);
    if (drop) {
      EXPECT_EQ(KindOf(*drop), c.kind);
    }
    EXPECT_EQ(KindOf(TapTargetOf(every.obj)), c.taps ? c.kind : "none");

    if (!*c.kind) continue;
    // Tagged for a kind it lacks: the tag still ends the search, and nothing answers.
    Thing lacking(c.tag, c.kind);
    const std::optional<DropTarget*> refused = DropTargetOf(lacking.obj);
    ASSERT_EQ(refused.has_value(), c.drops);
    if (refused) {
      EXPECT_EQ(*refused, nullptr);
    }
    EXPECT_EQ(TapTargetOf(lacking.obj), nullptr);
  }
}

}  // namespace
}  // namespace hk::test
