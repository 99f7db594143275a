#pragma once
// Hot reload for designers: a stage file changed on disk is loaded again, with every check
// the game's start makes, into a fresh Content; when it has no problems its entry of the live
// stage catalogue is replaced and the stage being played starts again from it, the way a
// player would: through the stage select, then its button. Problems are kept for the window
// to show, and the game goes on with what it had.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hk {
class Content;
class Scene;
}  // namespace hk

namespace hk::app {

class StageWatch {
 public:
  // content: the one the live main scene was made from.
  StageWatch(Content& content, Scene& scene);
  ~StageWatch();
  StageWatch(const StageWatch&) = delete;
  StageWatch& operator=(const StageWatch&) = delete;

  // Looks at the stage files; call before each frame. What it changes happens in the frames
  // that follow (the restart takes two: the old stage goes at the end of the first).
  void Poll();

  // The stage files of the catalogue, relative to the content folder, in stage order.
  std::vector<std::string> Files();
  // The problems of the latest reload, as `file: JSON path: what is wrong`; none when it
  // went well.
  const std::vector<std::string>& Problems() const { return problems_; }
  // Counts the reloads tried, so that a caller can tell when to look again.
  int Reloads() const { return reloads_; }
  // The file of the latest reload that went well, for messages.
  const std::string& Reloaded() const { return reloaded_; }

 private:
  struct Watched {
    std::string rel;
    int stage = 0;  // its entry in the catalogue
    std::filesystem::file_time_type mtime{};
    std::uintmax_t size = 0;
    std::string text;
  };
  bool Resolve();
  void Reload();

  Content& content_;
  Scene& scene_;
  bool resolved_ = false;
  std::vector<Watched> watched_;
  std::set<int> dirty_;  // stages whose files changed since the last good load
  std::unique_ptr<Content> latest_;
  std::vector<std::string> problems_;
  std::string reloaded_;
  int reloads_ = 0;
  int pendingStage_ = -1;  // the stage to press in the next frame
};

}  // namespace hk::app
