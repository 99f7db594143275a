// Checks on built stages: each stage file is instantiated in a scene of its own, never
// started, and its pieces' references are read.
#include "app/StageChecks.hpp"

#include <algorithm>
#include <set>

#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "stage/CountGimmick.hpp"
#include "stage/Gimmick.hpp"
#include "stage/GimmickSet.hpp"
#include "stage/Item.hpp"
#include "stage/MissGimmick.hpp"

namespace hk::app {

namespace {

namespace fs = std::filesystem;

// Every object under the roots with its JSON path in the file.
void Walk(SceneObject* o, const std::string& where,
          std::vector<std::pair<SceneObject*, std::string>>& out) {
  out.emplace_back(o, where);
  const auto& children = o->Children();
  for (size_t i = 0; i < children.size(); ++i)
    Walk(children[i], where + "/children/" + std::to_string(i), out);
}

// The objects a stage's gimmicks take when dropped on them, a wrong item included: that one
// is a decoy's purpose.
std::set<const SceneObject*> Taken(const std::vector<std::pair<SceneObject*, std::string>>& all) {
  std::set<const SceneObject*> taken;
  auto add = [&](const Ref<SceneObject>& r) {
    if (r) taken.insert(r.Get());
  };
  for (const auto& [o, where] : all)
    for (const auto& b : o->Behaviours()) {
      if (auto* g = dynamic_cast<const Gimmick*>(b.get())) {
        add(g->gimmickItem);
        add(g->missGimmick);
      } else if (auto* m = dynamic_cast<const MissGimmick*>(b.get())) {
        add(m->gimmickItem);
      } else if (auto* c = dynamic_cast<const CountGimmick*>(b.get())) {
        add(c->gimmickItem);
      } else if (auto* s = dynamic_cast<const GimmickSet*>(b.get())) {
        for (const GimmickStatus& row : s->Gimmick) add(row.gimmickItem);
      }
    }
  return taken;
}

void CheckItems(Content& content, const std::string& rel,
                const std::vector<std::pair<SceneObject*, std::string>>& all) {
  const std::set<const SceneObject*> taken = Taken(all);
  for (const auto& [o, where] : all) {
    const Item* item = o->GetBehaviour<Item>();
    if (!item) continue;
    // A picked-up item may go into the inventory as another: the one held must be taken.
    std::set<const SceneObject*> seen;
    const SceneObject* held = o;
    while (held && !taken.count(held) && seen.insert(held).second) {
      const Item* as = held->GetBehaviour<Item>();
      held = as && as->changeItem ? as->changeItem.Get() : nullptr;
    }
    if (held && taken.count(held)) continue;
    content.Warn({rel, where,
                  "no gimmick takes the item \"" + o->Name() +
                      "\", nor an item it changes into: it can be picked up but never used "
                      "(fine for a decoy)"});
  }
}

}  // namespace

void CheckStages(Content& content) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(content.Root() / "stages", ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string rel = "stages/" + file.filename().string();
    const size_t before = content.Problems().size();
    auto parsed = content.File(rel);
    if (!parsed || parsed->scene || content.Problems().size() != before) continue;
    HeadlessPlatform platform;
    Scene scene(platform);
    std::vector<std::pair<SceneObject*, std::string>> all;
    for (const Ref<SceneObject>& root : content.Instantiate(*parsed, scene))
      if (root) Walk(root.Get(), "", all);
    CheckItems(content, rel, all);
  }
}

}  // namespace hk::app
