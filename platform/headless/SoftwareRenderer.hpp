#pragma once
// A plain CPU rasteriser for draw lists: screen captures without a GPU, and what tests and
// tools look at.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Result.hpp"
#include "engine/platform/Render.hpp"

namespace hk {

class SoftwareRenderer : public Renderer {
 public:
  // Keeps the list; nothing is drawn until someone asks for pixels.
  void Render(const DrawList& list) override { last_ = list; }
  const DrawList& Last() const { return last_; }

  // width * height RGBA pixels, rows from the top. Sprites are filled with their image
  // (nearest sample, tinted) or shape, blended over what is below; shape labels and text
  // items are drawn with a small built-in bitmap font (ASCII; other characters as boxes).
  // Pictures are decoded for the capture and let go after it; one that cannot be decoded is
  // a box in the tint, and a line in problems.
  static std::vector<std::uint8_t> Rasterise(const DrawList& list,
                                             std::vector<std::string>* problems = nullptr);
  // Rasterises the list into a PNG file; the error's what names the file or the bad size.
  static Status WritePng(const DrawList& list, const std::filesystem::path& file,
                         std::vector<std::string>* problems = nullptr);

 private:
  DrawList last_;
};

}  // namespace hk
