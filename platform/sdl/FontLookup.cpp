// Finding a font with Japanese through fontconfig.
#include "platform/sdl/FontLookup.hpp"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace hk {

// Turns a font file path or a fontconfig pattern into a face. A path to a regular file is returned
// at once and fontconfig is not asked; anything else gets a Japanese language request and goes
// through parsing, substitution and matching. The match's fields are copied into the result before
// it is destroyed. A pattern that does not parse, an empty match and a match without a file each
// come back as an error.
Result<FontFace> FindFont(const std::string& pattern) {
  std::error_code ec;
  if (!pattern.empty() && std::filesystem::is_regular_file(pattern, ec))
    return FontFace{pattern, 0, std::filesystem::path(pattern).stem().string(), false};

  std::string query = pattern.empty() ? std::string("sans-serif") : pattern;
  query.append(":lang=ja");
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
  if (!p) {
    return Error{"", "\"" + pattern + "\" is neither a font file nor a fontconfig pattern"};
  }
  // Both substitutions have to come before FcFontMatch, which expects a pattern already completed
  // by them.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  if (!match) {
    return Error{"", "fontconfig finds no font for \"" + query + "\""};
  }
  FontFace face;
  FcChar8* s = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch)
    face.file = reinterpret_cast<char*>(s);
  if (FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch)
    face.family = reinterpret_cast<char*>(s);
  int index = 0;
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
  // The match is only the nearest font, so coverage is read from it, not assumed from the query.
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch && langs)
    face.japanese = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
  FcPatternDestroy(match);
  if (face.file.empty()) {
    return Error{"", "fontconfig's font for \"" + query + "\" has no file"};
  }
  return face;
}

}  // namespace hk
