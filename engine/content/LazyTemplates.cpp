// Template files read on first use: the game parses a stage when it is about to start, and
// lets go of it when the stage goes.
#include "engine/content/Content.hpp"

namespace hk {

// Parses a template file at the first Load and hands out the parsed tree from then on. Content
// keeps one source per normalised path and shares it with the templates' holders. A source starts
// unread and becomes loaded or failed; Release takes a loaded one back to unread, while a failure
// stays. Its plain pointer to Content is cleared by Content's destructor, after which an unread
// source can only report that the folder was closed.
class Content::FileSource : public TemplateSource {
 public:
  FileSource(Content& content, std::string rel) : content_(&content), rel_(std::move(rel)) {}

  void Detach() { content_ = nullptr; }

  Loaded Load() override {
    if (file_) return {file_->top, {}};
    if (failed_) return {nullptr, problems_};
    if (!content_) return {nullptr, {rel_ + ": the content folder was closed"}};
    // Problems from this index on belong to this load: with 2 before and 5 after, entries 2 to 4
    // are copied.
    const size_t before = content_->Problems().size();
    auto file = content_->FileWithItsTemplates(rel_);
    if (file && file->scene) {
      problems_.push_back(ContentProblem{rel_, "", "a scene, not a template"}.Text());
    } else if (file) {
      file_ = std::move(file);
      return {file_->top, {}};
    } else {
      const auto& all = content_->Problems();
      for (size_t i = before; i < all.size(); ++i) problems_.push_back(all[i].Text());
      if (problems_.empty()) problems_.push_back(rel_ + ": cannot be used");
    }
    // Later loads repeat the same problems without parsing again.
    failed_ = true;
    return {nullptr, problems_};
  }

  void Prepare(Renderer* renderer) override {
    Load();
    if (!renderer || !file_) return;
    for (const SpriteRef& sprite : file_->sprites) renderer->Prepare(sprite.Shared());
  }

  void Release() override {
    if (!file_) return;
    // Has to come before the reset, which may destroy the list being walked.
    for (const SpriteRef& sprite : file_->sprites) sprite.Get()->ReleasePixels();
    file_.reset();
    if (content_) content_->Forget(rel_);
  }

 private:
  Content* content_;
  std::string rel_;
  std::shared_ptr<const ContentFile> file_;
  bool failed_ = false;
  std::vector<std::string> problems_;
};

Content::~Content() {
  // Templates still held by scenes outlive the folder; they parse nothing more.
  for (auto& [rel, source] : sources_) source->Detach();
}

std::shared_ptr<TemplateSource> Content::TemplateOnFirstUse(const std::string& rel) {
  const std::string name = NormalPath(rel);
  auto it = sources_.find(name);
  if (it == sources_.end())
    it = sources_.emplace(name, std::make_shared<FileSource>(*this, name)).first;
  return it->second;
}

std::shared_ptr<const ContentFile> Content::FileWithItsTemplates(const std::string& rel) {
  // A counter, not a flag, so a nested call does not end the outer one's setting.
  ++eager_;
  auto file = File(rel);
  --eager_;
  return file;
}

void Content::Forget(std::string_view relPath) {
  if (auto it = files_.find(NormalPath(relPath)); it != files_.end()) files_.erase(it);
}

}  // namespace hk
