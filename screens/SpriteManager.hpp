#pragma once
// SpriteManager: the pictures of the stages, hints, clears and misses.
#include <vector>

#include "core/SceneSingleton.hpp"
#include "engine/view/Sprite.hpp"

namespace hk {

// Holds the per-stage and per-miss pictures of the result screens and the in-stage display.
class SpriteManager : public SceneSingleton<SpriteManager> {
  HK_BEHAVIOUR(SpriteManager, SceneSingleton<SpriteManager>)

 public:
  static void Describe(ClassBuilder<SpriteManager>& c) {
    c.Doc("The pictures of the stages, hints, clears and misses")
        .Heading("----- クリアのテクスチャ -----")
        .Field("clearSprite", &SpriteManager::clearSprite)
        .PerIndex("stage")
        .Heading("----- ミスのテクスチャ -----")
        .Field("missSprite", &SpriteManager::missSprite)
        .PerIndex("missNum")
        .Heading("----- ヒントのテクスチャ -----")
        .Field("hintSprite", &SpriteManager::hintSprite)
        .PerIndex("stage")
        .Heading("----- ステージのテクスチャ -----")
        .Field("stageSprite", &SpriteManager::stageSprite)
        .PerIndex("stage");
  }

  std::vector<SpriteRef> clearSprite;  // by stage
  std::vector<SpriteRef> missSprite;   // by GM.missNum
  std::vector<SpriteRef> hintSprite;   // by stage
  std::vector<SpriteRef> stageSprite;  // by stage
};

}  // namespace hk
