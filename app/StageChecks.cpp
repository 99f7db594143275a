// Checks on built stages: each stage file is instantiated in a scene of its own, never
// started, and its pieces' references are read.
#include "app/StageChecks.hpp"

#include <algorithm>
#include <set>

#include "engine/anim/Animation.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "stage/CountGimmick.hpp"
#include "stage/Gimmick.hpp"
#include "stage/GimmickMaster.hpp"
#include "stage/GimmickSet.hpp"
#include "stage/Item.hpp"
#include "stage/MissGimmick.hpp"
#include "stage/Timer.hpp"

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

// The methods whose call ends the wait of a gimmick's clip and frees input again (or ends the
// stage).
constexpr const char* kEndMethods[] = {"AnimeEnd", "ClearAnimeEnd"};

// The object a clip track's path names from the animated object: "Lid", "../Cat", "A/B".
const SceneObject* Follow(const SceneObject* from, const std::string& path) {
  size_t at = 0;
  while (from && at <= path.size()) {
    const size_t slash = std::min(path.find('/', at), path.size());
    const std::string part = path.substr(at, slash - at);
    if (part == "..") {
      from = from->Parent();
    } else if (!part.empty() && part != ".") {
      const SceneObject* next = nullptr;
      for (const SceneObject* c : from->Children())
        if (c->Name() == part) next = c;
      from = next;
    }
    at = slash + 1;
  }
  return from;
}

bool Ends(const SceneObject& o, const std::string& state,
          std::set<std::pair<const SceneObject*, std::string>>& seen);

// An object switched on whose own animator then plays its default state to an end.
bool StartsAnEnd(const SceneObject* o, std::set<std::pair<const SceneObject*, std::string>>& seen) {
  const auto* anime = o ? o->GetBehaviour<AnimationPlayer>() : nullptr;
  return anime && !anime->DefaultState().empty() && Ends(*o, anime->DefaultState(), seen);
}

// Whether the state's clip calls an end method, or plays a state that does, or switches on an
// object whose default clip does.
bool Ends(const SceneObject& o, const std::string& state,
          std::set<std::pair<const SceneObject*, std::string>>& seen) {
  if (!seen.insert({&o, state}).second) return false;
  const auto* anime = o.GetBehaviour<AnimationPlayer>();
  auto clip = anime ? anime->StateClip(state) : nullptr;
  if (!clip) return false;
  for (const ClipEvent& e : clip->events) {
    for (const char* end : kEndMethods)
      if (e.method == end) return true;
    if (e.method == "Play" && e.arg.kind == MethodArg::Kind::String && Ends(o, e.arg.s, seen))
      return true;
  }
  for (const AnimationTrack& t : clip->tracks)
    if (t.GetProperty() == AnimationTrack::Property::Active &&
        t.ValueAt<bool>(clip->length).value_or(false) && StartsAnEnd(Follow(&o, t.Path()), seen))
      return true;
  return false;
}

// Where each gimmick blocks input: the object whose animator plays, and the states.
struct Block {
  const SceneObject* player;
  std::string state;
  std::string who;                           // "Gimmick", for the message
  std::vector<Ref<SceneObject>> shows = {};  // switched on as it starts
};

std::vector<Block> Blocks(const SceneObject& o) {
  std::vector<Block> out;
  for (const auto& b : o.Behaviours()) {
    const std::string who = b->GetClassInfo().name;
    auto add = [&](const SceneObject* on, const std::string& state) {
      if (on && !state.empty()) out.push_back({on, state, who});
    };
    if (auto* g = dynamic_cast<const Gimmick*>(b.get())) {
      add(g->clearGimmick ? o.Parent() : &o, "Gimmick");
    } else if (dynamic_cast<const MissGimmick*>(b.get())) {
      add(&o, "Gimmick");
    } else if (auto* s = dynamic_cast<const GimmickSet*>(b.get())) {
      for (const GimmickStatus& row : s->Gimmick) {
        add(&o, row.animeName);
        if (row.clearGimmick || row.noHave) add(&o, GimmickSet::kClearState);
      }
    } else if (auto* m = dynamic_cast<const GimmickMaster*>(b.get())) {
      add(&o, m->animeName);
    } else if (auto* c = dynamic_cast<const CountGimmickMaster*>(b.get())) {
      if (c->miss)
        add(&o, c->animeName);
      else if (c->clearGimmick)
        add(&o, "Clear");
    } else if (auto* t = dynamic_cast<const Timer*>(b.get())) {
      if (!t->animeName.empty()) out.push_back({&o, t->animeName, who, t->hideObj});
    }
  }
  return out;
}

// A gimmick's clip blocks input until an event calls its end: a clip without one leaves the
// stage stuck for good.
void CheckBlockingClips(Content& content, const std::string& rel,
                        const std::vector<std::pair<SceneObject*, std::string>>& all) {
  std::set<std::pair<const SceneObject*, std::string>> done;
  for (const auto& [o, where] : all)
    for (const Block& block : Blocks(*o)) {
      const auto* anime = block.player->GetBehaviour<AnimationPlayer>();
      if (!anime || !done.insert({block.player, block.state}).second) continue;
      auto clip = anime->StateClip(block.state);
      if (!clip) continue;
      std::set<std::pair<const SceneObject*, std::string>> seen;
      if (Ends(*block.player, block.state, seen)) continue;
      // A timer switches its hideObj on as it plays: one of them may end the wait.
      bool shownEnds = false;
      for (const Ref<SceneObject>& shown : block.shows)
        shownEnds = shownEnds || StartsAnEnd(shown.Get(), seen);
      if (shownEnds) continue;
      std::string at;
      for (const auto& [p, w] : all)
        if (p == block.player) at = w;
      content.Report({rel, at + "/animator/states/" + block.state,
                      "clip \"" + clip->name + "\" is played by " + block.who + " (" +
                          (where.empty() ? "/" : where) +
                          ") with input blocked, but no event calls AnimeEnd or ClearAnimeEnd: "
                          "the stage would stay stuck"});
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
    CheckBlockingClips(content, rel, all);
    CheckItems(content, rel, all);
  }
}

}  // namespace hk::app
