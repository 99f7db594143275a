#pragma once
// Finding a font that draws Japanese as well as English, through fontconfig.
#include <optional>
#include <string>

#include "engine/base/Result.hpp"

namespace hk {

struct FontFace {
  std::string file;
  int index = 0;  // the face inside a collection (.ttc)
  std::string family;
  bool japanese = false;  // fontconfig says it covers Japanese
};

// The face for pattern: a font file (its first face), or a fontconfig pattern such as
// "Noto Sans CJK JP", asked for with Japanese coverage. An empty pattern is the default
// sans-serif that has kana and kanji (":lang=ja"; the plain default has neither and draws
// boxes). None, with *why, when fontconfig finds nothing.
Result<FontFace> FindFont(const std::string& pattern);

}  // namespace hk
