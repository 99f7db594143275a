#pragma once
// What the renderer is handed each frame: quads in screen pixels, back to front.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"

namespace hk {

struct SpriteAsset;

struct DrawItem {
  enum class Kind { Sprite, Text };
  Kind kind = Kind::Sprite;
  // Corners in screen pixels (origin top-left, y down): bottom-left, bottom-right,
  // top-right, top-left of the drawn box.
  Vec2 corners[4];
  Color color{};
  std::shared_ptr<const SpriteAsset> sprite;  // may be empty: a plain box
  std::string text;                           // Kind::Text
  float fontSize = 0;                         // pixels
};

struct DrawList {
  int width = 0, height = 0;
  Color clear{0, 0, 0, 1};
  std::vector<DrawItem> items;  // in drawing order
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(const DrawList& list) = 0;
  // A picture about to be drawn (a stage that starts soon): a renderer that draws from
  // pixels makes it ready now, so the frame that first shows it decodes nothing.
  virtual void Prepare(const std::shared_ptr<const SpriteAsset>& /*sprite*/) {}

  // Lines met while drawing (a picture whose pixels cannot be decoded), which the scene takes
  // into its error log at the end of each frame.
  void Problem(std::string line) { problems_.push_back(std::move(line)); }
  std::vector<std::string> TakeProblems() {
    std::vector<std::string> taken;
    taken.swap(problems_);
    return taken;
  }

 private:
  std::vector<std::string> problems_;
};

}  // namespace hk
