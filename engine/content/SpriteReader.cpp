// The sprites of sprites/: PNG images by file name, and simple shapes with a label, by name,
// from its JSON files.
#include <stb_image.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "engine/base/RegularFile.hpp"
#include "engine/content/Content.hpp"
#include "engine/content/ContentJson.hpp"
#include "engine/content/FileKeys.hpp"
#include "engine/content/PlainValues.hpp"

namespace hk {

namespace fs = std::filesystem;

namespace {

// {"shape": "rect"|"ellipse", "size": [w, h], "color": .., "label": .., "pixelsPerUnit": ..}:
// every member is read, so that all of their problems are reported at once.
std::shared_ptr<SpriteAsset> ReadShape(JsonPath& path, const std::string& name, const Json& def) {
  PlainValues values(path);
  auto asset = std::make_shared<SpriteAsset>();
  asset->name = name;
  std::string shape = "rect";
  Vec2 size{100, 100};
  Color color{};
  bool ok = values.Member(def, "shape", &shape, false);
  ok = values.Member(def, "size", &size, false) && ok;
  ok = values.Member(def, "color", &color, false) && ok;
  ok = values.Member(def, "label", &asset->label, false) && ok;
  ok = values.Member(def, "pixelsPerUnit", &asset->pixelsPerUnit, false) && ok;
  ok = OnlyKeys(path, def, kSpriteShapeKeys, "a sprite shape") && ok;
  if (shape == "rect") {
    asset->shape = SpriteAsset::Shape::Rect;
  } else if (shape == "ellipse") {
    asset->shape = SpriteAsset::Shape::Ellipse;
  } else {
    JsonKey kk(path, "shape");
    path.Error("expected \"rect\" or \"ellipse\", got \"" + shape + "\"");
    ok = false;
  }
  if (size.x < 1 || size.y < 1 || size.x > 8192 || size.y > 8192) {
    JsonKey kk(path, "size");
    path.Error("a size in pixels from 1 to 8192 each");
    ok = false;
  }
  if (!(asset->pixelsPerUnit > 0)) {
    JsonKey kk(path, "pixelsPerUnit");
    path.Error("must be more than 0");
    ok = false;
  }
  if (!ok) return nullptr;
  asset->width = static_cast<int>(std::lround(size.x));
  asset->height = static_cast<int>(std::lround(size.y));
  asset->color = color;
  return asset;
}

// A PNG's size is in its first chunk: enough of the file to read it without the rest.
constexpr size_t kHeadBytes = 64;

// The file's first bytes, or none when it is not a plain readable file within the limit (the
// whole read then says why).
std::optional<std::string> ReadHead(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const auto size = fs::file_size(file, ec);
  if (ec || size > kMaxContentFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string head(kHeadBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) return std::nullopt;
  head.resize(static_cast<size_t>(in.gcount()));
  return head;
}

bool ImageInfo(const std::string& bytes, int* w, int* h) {
  int n = 0;
  return stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()), w, h, &n) != 0;
}

// A PNG file of the folder, decoded when its pixels are first asked for.
class PngFile : public PixelSource {
 public:
  PngFile(fs::path file, std::string rel) : file_(std::move(file)), rel_(std::move(rel)) {}

  Result<std::vector<std::uint8_t>> Decode(int width, int height) const override {
    const auto bytes = ReadRegularFile(file_, kMaxContentFileBytes);
    if (!bytes.Ok()) return Error{rel_, "cannot read the file: " + bytes.Error().what};
    int w = 0, h = 0, n = 0;
    unsigned char* px =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.Value().data()),
                              static_cast<int>(bytes.Value().size()), &w, &h, &n, 4);
    if (!px) return Error{rel_, std::string("not a readable PNG image: ") + stbi_failure_reason()};
    std::vector<std::uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    if (w != width || h != height)
      return Error{rel_, "the image is " + std::to_string(w) + "x" + std::to_string(h) +
                             " now, it was " + std::to_string(width) + "x" +
                             std::to_string(height) + " when the game started"};
    return rgba;
  }

 private:
  fs::path file_;
  std::string rel_;
};

}  // namespace

// Only the size is read here. Validation decodes every image as well, so that a body that
// cannot be decoded is reported with the folder's other problems.
void Content::LoadSprites() {
  for (const fs::path& file : FilesIn(*this, root_ / "sprites", {".png"}, true)) {
    const std::string rel = RelPath(root_, file);
    int w = 0, h = 0;
    std::optional<std::string> head;
    if (!checkPixels_) head = ReadHead(file);
    if (!head || !ImageInfo(*head, &w, &h)) {
      const auto bytes = ReadRegularFile(file, kMaxContentFileBytes);
      if (!bytes.Ok()) {
        Report({rel, "", "cannot read the file: " + bytes.Error().what});
        continue;
      }
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.Value().data());
      const int size = static_cast<int>(bytes.Value().size());
      int n = 0;
      bool read = false;
      if (checkPixels_) {
        unsigned char* px = stbi_load_from_memory(data, size, &w, &h, &n, 4);
        read = px != nullptr;
        stbi_image_free(px);
      } else {
        read = stbi_info_from_memory(data, size, &w, &h, &n) != 0;
      }
      if (!read) {
        Report({rel, "", std::string("not a readable PNG image: ") + stbi_failure_reason()});
        continue;
      }
    }
    auto asset = std::make_shared<SpriteAsset>();
    asset->name = file.stem().string();
    // Art is drawn for phones at twice the base density; "NAME@2x.png" is the sprite NAME
    // at 200 pixels per unit, so the same sprite can be swapped for a sharper one.
    if (asset->name.size() > 3 && asset->name.ends_with("@2x")) {
      asset->name.resize(asset->name.size() - 3);
      asset->pixelsPerUnit = 200;
    }
    if (assets_.FindSprite(asset->name)) {
      Report({rel, "", "a sprite named \"" + asset->name + "\" exists already"});
      continue;
    }
    asset->shape = SpriteAsset::Shape::Image;
    asset->width = w;
    asset->height = h;
    if (pixels_) asset->source = std::make_shared<PngFile>(file, rel);
    assets_.AddSprite(SpriteRef(asset));
  }
  for (const fs::path& file : FilesIn(*this, root_ / "sprites", {".json"}, true))
    LoadSpriteShapes(file);
}

// A JSON file of sprite shapes by name.
void Content::LoadSpriteShapes(const fs::path& file) {
  const std::string rel = RelPath(root_, file);
  auto json = ReadJsonFile(*this, rel);
  if (!json) return;
  JsonPath path(*this, rel);
  if (!json->is_object()) {
    path.Error("expected an object of sprite shapes by name");
    return;
  }
  for (const auto& [name, def] : json->items()) {
    JsonKey k(path, name);
    if (assets_.FindSprite(name)) {
      path.Error("a sprite named \"" + name + "\" exists already");
      continue;
    }
    if (!def.is_object()) {
      path.Error("expected an object, got " + DescribeJson(def));
      continue;
    }
    if (auto asset = ReadShape(path, name, def)) assets_.AddSprite(SpriteRef(asset));
  }
}

}  // namespace hk
