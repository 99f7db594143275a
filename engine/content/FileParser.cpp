// A scene or template file, parsed by its pieces into the ContentFile the game instantiates.
#include "engine/content/FileParser.hpp"

namespace hk {

FileParser::FileParser(Content& content, std::string file, std::vector<std::string> prefix,
                       int depth)
    : content_(content),
      path_(content, std::move(file)),
      depth_(depth),
      refs_(path_),
      assets_(content, path_),
      checks_(content, path_, refs_),
      components_(*this, path_, checks_),
      objects_(*this, path_, refs_, components_, depth) {
  for (auto& k : prefix) path_.Enter(std::move(k));
}

std::shared_ptr<ContentFile> FileParser::ParseFile(const Json& json, bool allowScene) {
  auto file = std::make_shared<ContentFile>();
  file->path = path_.File();
  std::shared_ptr<TemplateNode> top;
  if (allowScene && json.is_object() && json.contains("objects")) {
    file->scene = true;
    checks_.SetScene(true);
    top = SceneObjects(json);
  } else {
    top = objects_.Skeleton(json, nullptr);
    objects_.Values(json, *top);
  }
  checks_.CheckNeeds();
  // An inline template reports its own problems; the file that holds it fails with it.
  if (path_.Errors() > 0 || errorsFromInner_) return nullptr;
  file->components = checks_.Components();
  file->sprites = assets_.Sprites();
  file->top = top;
  return file;
}

// A scene's top is a nameless holder of its root objects.
std::shared_ptr<TemplateNode> FileParser::SceneObjects(const Json& json) {
  auto top = std::make_shared<TemplateNode>();
  for (const auto& [key, v] : json.items())
    if (key != "objects") {
      JsonKey k(path_, key);
      path_.Error("unknown key of a scene (a scene file holds only \"objects\")");
    }
  JsonKey k(path_, "objects");
  const Json& objects = json["objects"];
  if (!objects.is_array()) {
    path_.Error("expected an array of objects");
    return top;
  }
  refs_.AddNode(top.get(), nullptr);
  refs_.MarkHolder(top.get());
  for (size_t i = 0; i < objects.size(); ++i) {
    JsonKey ki(path_, std::to_string(i));
    top->children.push_back(objects_.Skeleton(objects[i], top.get()));
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    JsonKey ki(path_, std::to_string(i));
    objects_.Values(objects[i], *top->children[i]);
  }
  return top;
}

}  // namespace hk
