// Numbered sets that span files: the main scene's per-stage lists against its catalogue, and
// its lists by number against the numbers the stage files use.
#include <map>

#include "engine/content/Content.hpp"
#include "engine/reflect/ClassInfo.hpp"

namespace hk {

namespace {

using Fact = ContentFile::Component::IndexFact;

std::string Entries(int n) {
  return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

struct Use {
  std::string file, where;
};

}  // namespace

bool Content::CheckIndexSets(const ContentFile& file) {
  // How many indexes each set has, from the main scene's active lists that number it.
  std::map<std::string, const Fact*> numbered;
  for (const auto& c : file.components)
    if (c.active)
      for (const Fact& f : c.indexes)
        if (f.kind == Fact::Kind::Numbers && !numbered.count(f.set)) numbered[f.set] = &f;
  // Every index used, with its first use, in file name order.
  std::map<std::string, std::map<int, Use>> used;
  for (const auto& [path, loaded] : files_)
    for (const auto& c : loaded->components)
      for (const Fact& f : c.indexes)
        if (f.kind == Fact::Kind::Uses && f.value >= 0)
          used[f.set].emplace(f.value, Use{path, f.where});
  bool ok = true;
  for (const auto& c : file.components) {
    if (!c.active) continue;
    for (const Fact& f : c.indexes) {
      if (f.kind != Fact::Kind::Covers) continue;
      const std::string what = c.cls->name + "'s \"" + f.field + "\"";
      if (const auto n = numbered.find(f.set); n != numbered.end() && f.value < n->second->value) {
        ok = false;
        Report({file.path, f.where,
                what + " has " + Entries(f.value) + " and needs one per " + f.set + ": no entry " +
                    std::to_string(f.value) +
                    (n->second->value - f.value > 1 ? " to " + std::to_string(n->second->value - 1)
                                                    : std::string()) +
                    " (\"" + n->second->field + "\" at " + n->second->where + " has " +
                    Entries(n->second->value) + ")"});
      }
      if (const auto u = used.find(f.set); u != used.end())
        for (const auto& [index, use] : u->second) {
          if (index < f.value) continue;
          ok = false;
          Report({file.path, f.where,
                  what + " has " + Entries(f.value) + ": no entry " + std::to_string(index) +
                      " for the " + f.set + " " + std::to_string(index) + " used at " + use.file +
                      ": " + use.where});
        }
    }
  }
  return ok;
}

}  // namespace hk
