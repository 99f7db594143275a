// A component's designer fields and keys, read through its class's description alone.
#include "engine/content/ComponentParser.hpp"

#include "engine/content/Suggest.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

namespace {

// How many entries a list field has in a fresh behaviour.
int DefaultLength(const ClassInfo& cls, const FieldInfo& f) {
  // -1 stands for no known length, as it does for a field that is not written as an array. It
  // differs from any fixed length and is below any minimum, so CheckMissing then asks for the
  // field to be written.
  if (!cls.create) return -1;
  // The description holds no default length, so a throwaway behaviour is made, the field is
  // written out as JSON and its entries are counted.
  auto fresh = cls.create();
  Json value;
  f.codec->write(f.address(fresh.get()), value);
  return value.is_array() ? static_cast<int>(value.size()) : -1;
}

}  // namespace

// Member turns each written key into a setter or an error, CheckMissing and checks_ then look at
// the object as a whole, and Spec packs the setters for later use. Nothing is set on a behaviour
// here. A value that is not an object adds no component; otherwise one is added even when problems
// were reported on the way.
void ComponentParser::Parse(const Json& json, TemplateNode& node, const ClassInfo& cls,
                            bool typed) {
  if (!json.is_object()) {
    path_.Error("expected an object of " + cls.name + " fields, got " + DescribeJson(json));
    return;
  }
  Parsed parsed;
  parsed.keyInfos = cls.AllKeys();
  // Slot i belongs to keyInfos[i]. A key that is not written leaves its slot empty, and the bind
  // step skips it.
  parsed.keys.resize(parsed.keyInfos.size());
  for (const auto& [key, value] : json.items()) {
    // In a typed entry "type" is not looked up as a field, where it could be reported as unknown.
    if (typed && key == "type") continue;
    JsonKey k(path_, key);
    Member(key, value, json, cls, parsed);
  }
  CheckMissing(json, cls);
  checks_.Check(json, node, cls);
  node.components.push_back(Spec(cls, std::move(parsed)));
}

void ComponentParser::Member(const std::string& key, const Json& value, const Json& json,
                             const ClassInfo& cls, Parsed& out) {
  // Tested before the class's own names, so a field or key called "enabled" would not be reached.
  // Only a written true or false fills out.enabled.
  if (key == "enabled") {
    if (value.is_boolean())
      out.enabled = value.get<bool>();
    else
      path_.Error("expected true or false, got " + DescribeJson(value));
    return;
  }
  if (const FieldInfo* f = cls.FindField(key)) {
    // An empty setter means the value gave nothing to set, so it is not kept.
    if (Setter s = ParseField(*f, value, reader_)) out.fields.emplace_back(f, std::move(s));
    return;
  }
  for (size_t i = 0; i < out.keyInfos.size(); ++i)
    if (out.keyInfos[i]->name == key) {
      out.keys[i] = out.keyInfos[i]->parse(value, json, reader_);
      return;
    }
  std::vector<std::string> names;
  for (const FieldInfo* fi : cls.AllFields()) names.push_back(fi->name);
  for (const KeyInfo* ki : out.keyInfos) names.push_back(ki->name);
  path_.Error("unknown field \"" + key + "\" of " + cls.name + Suggest(key, names));
}

// Fields the class cannot work without, and lists of a fixed length whose default is not.
void ComponentParser::CheckMissing(const Json& json, const ClassInfo& cls) {
  for (const FieldInfo* f : cls.AllFields()) {
    // A written null counts as missing for a required field. The continue keeps the length checks
    // from reporting the same field again.
    if (f->required && (!json.contains(f->name) || json.at(f->name).is_null())) {
      path_.Error("missing \"" + f->name + "\": " + cls.name + " cannot work without it");
      continue;
    }
    // A list of fixed length 3 may be left out if a fresh behaviour already has 3 entries; with 0
    // by default it must be written.
    if (f->length >= 0 && !json.contains(f->name) && DefaultLength(cls, *f) != f->length) {
      path_.Error("missing \"" + f->name + "\": " + cls.name + " needs it with exactly " +
                  std::to_string(f->length) + " entries");
    }
    if (f->minLength > 0 && !json.contains(f->name) && DefaultLength(cls, *f) < f->minLength) {
      path_.Error("missing \"" + f->name + "\": " + cls.name + " needs it with at least " +
                  std::to_string(f->minLength) + " entries");
    }
  }
}

// Splits the work in two: add makes the behaviour on an object, and bind fills it in using an
// InstanceMap. The spec keeps plain pointers to the class and its fields, so those descriptions
// must outlive it.
ComponentSpec ComponentParser::Spec(const ClassInfo& cls, Parsed parsed) {
  const ClassInfo* c = &cls;
  ComponentSpec spec;
  spec.add = [c](SceneObject& o) -> SceneBehaviour& { return o.AddBehaviour(c->create()); };
  spec.bind = [fields = std::move(parsed.fields), keys = std::move(parsed.keys),
               enabled = parsed.enabled](SceneBehaviour& b, const InstanceMap& map) {
    // Fields come first, then keys, and enabled last, so SetEnabled acts on a behaviour that
    // already has its values. When "enabled" was not written, the state the behaviour has is left
    // alone.
    for (const auto& [f, s] : fields) s(f->address(&b), map);
    for (const KeySetter& k : keys)
      if (k) k(b, map);
    if (enabled) b.SetEnabled(*enabled);
  };
  return spec;
}

}  // namespace hk
