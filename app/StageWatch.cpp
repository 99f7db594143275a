// --watch: stage files reloaded when they change, the live stage restarted.
#include "app/StageWatch.hpp"

#include <algorithm>

#include "core/GM.hpp"
#include "engine/base/RegularFile.hpp"
#include "engine/content/Content.hpp"
#include "engine/scene/Scene.hpp"
#include "screens/StageSelect.hpp"
#include "screens/StageSet.hpp"

namespace hk::app {

namespace fs = std::filesystem;

namespace {

// Far beyond any stage a designer writes by hand.
constexpr std::size_t kMaxStageBytes = 16u << 20;

bool Stamp(const fs::path& file, fs::file_time_type* mtime, std::uintmax_t* size) {
  std::error_code ec;
  const auto t = fs::last_write_time(file, ec);
  if (ec) return false;
  const auto n = fs::file_size(file, ec);
  if (ec) return false;
  *mtime = t;
  *size = n;
  return true;
}

}  // namespace

StageWatch::StageWatch(Content& content, Scene& scene) : content_(content), scene_(scene) {}

StageWatch::~StageWatch() = default;

// The catalogue's entries that were made from a file: found by their parsed tree, so
// whatever the main scene calls them, an edit reaches the stage it feeds. Found through the
// scene, not GM::Instance(), which would log a line when there is none.
bool StageWatch::Resolve() {
  GM* gm = scene_.FindFirst<GM>();
  if (!gm || !gm->stageSet) return false;
  const auto& stages = gm->stageSet->stages;
  std::error_code ec;
  const fs::path root = content_.Root();
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string rel = it->path().lexically_relative(root).generic_string();
    std::error_code typeEc;
    if (it->is_directory(typeEc) && (rel == "clips" || rel == "sprites" || rel == "Audio")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->path().extension() == ".json" && it->is_regular_file(typeEc)) files.push_back(rel);
  }
  std::sort(files.begin(), files.end());
  for (const auto& rel : files) {
    const auto file = content_.File(rel);
    if (!file) continue;
    for (size_t i = 0; i < stages.size(); ++i) {
      if (stages[i].Root() != file->top.get()) continue;
      Watched w;
      w.rel = rel;
      w.stage = static_cast<int>(i);
      Stamp(root / rel, &w.mtime, &w.size);
      if (auto text = ReadRegularFile(root / rel, kMaxStageBytes); text.Ok())
        w.text = std::move(text).Value();
      watched_.push_back(std::move(w));
    }
  }
  std::sort(watched_.begin(), watched_.end(),
            [](const Watched& a, const Watched& b) { return a.stage < b.stage; });
  return true;
}

std::vector<std::string> StageWatch::Files() {
  if (!resolved_) resolved_ = Resolve();
  std::vector<std::string> out;
  for (const auto& w : watched_) out.push_back(w.rel);
  return out;
}

void StageWatch::Poll() {
  if (pendingStage_ >= 0) {
    const int n = pendingStage_;
    pendingStage_ = -1;
    Ref<GM> gm(scene_.FindFirst<GM>());
    scene_.Post([gm, n] {
      if (!gm) return;
      if (gm->stageSelect)
        gm->stageSelect->SelectNumber(n);
      else
        gm->StageButtonSelect(n);
    });
    return;
  }
  if (!resolved_) resolved_ = Resolve();
  bool changed = false;
  for (Watched& w : watched_) {
    fs::file_time_type mtime;
    std::uintmax_t size = 0;
    const fs::path file = content_.Root() / w.rel;
    if (!Stamp(file, &mtime, &size) || (mtime == w.mtime && size == w.size)) continue;
    w.mtime = mtime;
    w.size = size;
    // A file half written, or gone for a moment while an editor replaces it, is looked at
    // again at its next change; a touch that changes nothing reloads nothing.
    auto text = ReadRegularFile(file, kMaxStageBytes);
    if (!text.Ok() || text.Value() == w.text) continue;
    w.text = std::move(text).Value();
    dirty_.insert(w.stage);
    changed = true;
  }
  if (changed) Reload();
}

void StageWatch::Reload() {
  ++reloads_;
  auto fresh = std::make_unique<Content>(content_.Root());
  fresh->LoadAll();
  if (!fresh->Ok()) {
    problems_.clear();
    for (const auto& p : fresh->Problems()) problems_.push_back(p.Text());
    return;
  }
  GM* gm = scene_.FindFirst<GM>();
  if (!gm || !gm->stageSet) return;
  auto& stages = gm->stageSet->stages;
  std::string names;
  for (const Watched& w : watched_) {
    const auto file = fresh->File(w.rel);
    if (!file || w.stage >= static_cast<int>(stages.size())) continue;
    stages[w.stage] = file->AsTemplate();
    if (dirty_.count(w.stage)) {
      if (!names.empty()) names += ", ";
      names += w.rel;
    }
  }
  problems_.clear();
  reloaded_ = names;
  // The templates hold what they use; the content they came from need not stay.
  latest_ = std::move(fresh);
  const bool restart = gm->stageSet->LiveStage() && dirty_.count(gm->stageNum);
  dirty_.clear();
  if (!restart) return;
  Ref<GM> ref(gm);
  scene_.Post([ref] {
    if (ref) ref->StageSelect();
  });
  pendingStage_ = gm->stageNum;
}

}  // namespace hk::app
