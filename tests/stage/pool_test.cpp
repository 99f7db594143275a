// The two pools: their stock made on start, the first free child reused, the growth on a
// request with none free, and the tap effect that hands itself back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/scene/Template.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "stage/Pool.hpp"
#include "stage/PoolUI.hpp"
#include "stage/TapEffect.hpp"

namespace hk {
namespace {

constexpr double kDt = 0.025;

// A pool object at (100, 50) on a screen canvas, as the bundled "TapEffectUI"; its template is
// an image, with a tap effect on it or not.
struct PoolScene {
  HeadlessPlatform platform;
  Scene scene{platform};
  std::vector<std::string> log;
  SceneObject& canvas = scene.CreateObject("EffectCanvas");
  SceneObject& holder = scene.CreateObject("TapEffectUI", &canvas);
  ObjectTemplate tpl;

  explicit PoolScene(bool withEffect = false) {
    scene.Events().SetSink([this](std::string_view line) { log.emplace_back(line); });
    canvas.AddBehaviour<UiCanvas>().mode = UiCanvas::Mode::ScreenPixels;
    holder.SetLocalPosition({100, 50, 0});
    auto root = std::make_shared<TemplateNode>();
    root->name = "Effect";
    root->Add<UiRect>();
    root->Add<UiImage>([](UiImage& image, const InstanceMap&) { image.color = {1, 1, 1, 0.8f}; });
    if (withEffect) root->Add<TapEffect>();
    tpl = ObjectTemplate(root);
  }

  // The pool kind P with count made on start (-1: its default), started.
  template <class P>
  P& Add(int count = -1) {
    P& pool = holder.AddBehaviour<P>();
    pool.insObj = tpl;
    if (count >= 0) pool.insCount = count;
    scene.RunFrame(kDt);
    return pool;
  }
  const std::vector<SceneObject*>& Stock() const { return holder.Children(); }
  std::vector<std::string> PoolRecords() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.find("\"ev\":\"pool\"") != std::string::npos)
        out.push_back(l.substr(l.find("\"obj\"")));
    return out;
  }
};

// With none free, the eleventh request of a default PoolUI adds an eleventh child, logged
// once; once effects end, the earliest free child goes first, and a full pool grows again.
TEST(PoolUI, GrowsOnTheEleventhRequestAndReusesFromTheFirstChild) {
  PoolScene w;
  PoolUI& pool = w.Add<PoolUI>();
  ASSERT_EQ(w.Stock().size(), 10u);
  for (SceneObject* child : w.Stock()) EXPECT_FALSE(child->ActiveSelf());

  std::vector<SceneObject*> handed;
  for (int i = 0; i < 11; ++i) {
    const Vec3 at{10.0f * static_cast<float>(i), 20, 0};
    handed.push_back(pool.GetObject(at, 15).Get());
    ASSERT_NE(handed.back(), nullptr);
    EXPECT_TRUE(handed.back()->ActiveSelf());
    EXPECT_EQ(handed.back()->Position(), at) << "request " << i;
    EXPECT_FLOAT_EQ(handed.back()->Rotation(), 15) << "request " << i;
  }
  ASSERT_EQ(w.Stock().size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(handed[i], w.Stock()[i]) << "in child order " << i;
  EXPECT_EQ(w.PoolRecords(), std::vector<std::string>{R"("obj":"TapEffectUI","count":11})"});

  w.Stock()[3]->SetActive(false);
  w.Stock()[0]->SetActive(false);
  EXPECT_EQ(pool.GetObject({1, 2, 0}, 0).Get(), w.Stock()[0]);
  EXPECT_EQ(pool.GetObject({1, 2, 0}, 0).Get(), w.Stock()[3]);
  SceneObject* grown = pool.GetObject({7, 8, 0}, 30).Get();
  ASSERT_EQ(w.Stock().size(), 12u);
  EXPECT_EQ(grown, w.Stock()[11]);
  EXPECT_EQ(grown->Position(), (Vec3{7, 8, 0}));
  EXPECT_FLOAT_EQ(grown->Rotation(), 30);
  EXPECT_EQ(w.PoolRecords().back(), R"("obj":"TapEffectUI","count":12})");
}

// Both kinds with no stock made: the first request makes one, later ones reuse it once free.
// Made stock sits under the pool: a Pool's at the pool's world place, a PoolUI's keeping the
// values it had as a root, so the pool's position counts twice.
TEST(Pool, StockOnStartAndAnEmptyPool) {
  struct Case {
    const char* kind;
    std::function<Ref<SceneObject>(PoolScene&, int)> add;  // returns GetObject's first answer
    size_t defaultStock;
    Vec3 stockLocal;
  };
  const auto request = [](auto& pool) { return pool.GetObject({5, 6, 0}, 0); };
  const std::vector<Case> cases = {
      {"Pool", [&](PoolScene& w, int n) { return request(w.Add<Pool>(n)); }, 20, {0, 0, 0}},
      {"PoolUI", [&](PoolScene& w, int n) { return request(w.Add<PoolUI>(n)); }, 10, {100, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    {
      PoolScene w;
      c.add(w, -1);
      ASSERT_EQ(w.Stock().size(), c.defaultStock);
      EXPECT_EQ(w.Stock()[1]->LocalPosition(), c.stockLocal);
    }
    PoolScene w;
    SceneObject* first = c.add(w, 0).Get();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(w.Stock().size(), 1u);
    first->SetActive(false);
    SceneObject* again = nullptr;
    if (c.kind == std::string("Pool"))
      again = w.holder.GetBehaviour<Pool>()->GetObject({9, 9, 0}, 0).Get();
    else
      again = w.holder.GetBehaviour<PoolUI>()->GetObject({9, 9, 0}, 0).Get();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Position(), (Vec3{9, 9, 0}));
    EXPECT_EQ(w.Stock().size(), 1u);
    EXPECT_EQ(w.PoolRecords().size(), 1u);
  }
}

// The tap effect fades and switches itself off after its life, back at its authored look, so
// the same child comes out again as it was made.
TEST(TapEffect, HandsItselfBackToThePool) {
  PoolScene w(true);
  PoolUI& pool = w.Add<PoolUI>();
  SceneObject* effect = pool.GetObject({300, 400, 0}, 0).Get();
  ASSERT_EQ(effect, w.Stock()[0]);
  const TapEffect& tap = *effect->GetBehaviour<TapEffect>();
  w.scene.RunFrame(kDt);
  w.scene.RunFrame(kDt);
  EXPECT_TRUE(effect->ActiveSelf());
  EXPECT_GT(effect->LocalScale().x, 1);
  EXPECT_LT(effect->GetBehaviour<UiImage>()->color.a, 0.8f);
  for (double t = 0; t < tap.lifeTime + kDt; t += kDt) w.scene.RunFrame(kDt);
  EXPECT_FALSE(effect->ActiveSelf());
  EXPECT_EQ(effect->LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_FLOAT_EQ(effect->GetBehaviour<UiImage>()->color.a, 0.8f);
  EXPECT_EQ(pool.GetObject({1, 1, 0}, 0).Get(), effect);
}

}  // namespace
}  // namespace hk
