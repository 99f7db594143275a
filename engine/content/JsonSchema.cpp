// JSON Schemas of the content files, for editors that complete and check JSON as it is typed.
// They hold what a file's own shape decides: keys, types, required fields, fixed list
// lengths, method names. Whether a reference, a sprite or a cue exists, and lengths that
// depend on the stage catalogue, stay the validator's.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/FileKeys.hpp"
#include "engine/content/Schema.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

namespace {

// Builds four draft-07 JSON Schemas in memory from two sources: the class registry, whose field
// metadata yields the component, behaviour and record forms, and the key lists of the file
// formats, paired here with hand-written schemas. JsonSchemaFiles calls one builder per kind of
// file; each starts from File's header, adds the shape of its top level and stores the shared
// forms under "definitions". A Ref resolves only against the definitions of the document it ends
// up in, so every document carries its own copy. The registry is read during the call, so classes
// have to be registered before it.
constexpr const char* kDraft = "http://json-schema.org/draft-07/schema#";

// The inner braces make one key and value pair, so the result is an object with the single key
// "$ref".
Json Ref(const std::string& def) {
  return Json{{"$ref", "#/definitions/" + def}};
}

// The properties of a key list, in its order, each with its schema. A key without a schema, or
// a schema of a key the readers no longer take, is a mistake of this file.
Json Keyed(std::span<const std::string_view> keys,
           const std::vector<std::pair<std::string_view, Json>>& schemas, const char* what) {
  // Checks both ways, so that a key list and its schemas cannot drift apart: the first loop throws
  // for a key without a schema, the second for a schema without a key. A key added to kObjectKeys
  // alone, say, makes the next generation of the scene schema throw, with that key in the message.
  Json props = Json::object();
  for (std::string_view key : keys) {
    auto it =
        std::find_if(schemas.begin(), schemas.end(), [&](const auto& e) { return e.first == key; });
    if (it == schemas.end())
      throw std::logic_error(std::string("no JSON Schema for the key \"") + std::string(key) +
                             "\" of " + what);
    props[std::string(key)] = it->second;
  }
  for (const auto& [key, schema] : schemas)
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      throw std::logic_error(std::string("a JSON Schema for \"") + std::string(key) +
                             "\", not a key of " + what);
  return props;
}

// An array of min to max numbers: Numbers(2, 3) takes [1, 2] and [1, 2, 3] but neither [1] nor
// four numbers.
Json Numbers(int min, int max) {
  return Json{
      {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", min}, {"maxItems", max}};
}

// The value forms every file shares, as the engine's codecs read them.
Json ValueDefinitions() {
  Json d = Json::object();
  d["vector2"] = Numbers(2, 2);
  d["vector3"] = Numbers(2, 3);
  Json channel = {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
  // Either a string such as "#FF8000", with exactly 6 or 8 hex digits, or 3 or 4 numbers from 0 to
  // 1, such as [1, 0.5, 0]. "#F80" fits neither.
  d["colour"] = {
      {"anyOf",
       Json::array(
           {Json{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
            Json{{"type", "array"}, {"items", channel}, {"minItems", 3}, {"maxItems", 4}}})}};
  // Null, or an object whose one key is "ref"; a bare string is refused.
  d["ref"] = {{"anyOf", Json::array({Json{{"type", "null"}},
                                     Json{{"type", "object"},
                                          {"properties", {{"ref", {{"type", "string"}}}}},
                                          {"required", Json::array({"ref"})},
                                          {"additionalProperties", false}}})}};
  d["name"] = {{"type", Json::array({"string", "null"})}};
  // Four forms: null, a string, {"template": "..."} or a whole object written inline. The "object"
  // definition that the last one points to is added by ObjectDefinitions.
  d["template"] = {{"anyOf", Json::array({Json{{"type", Json::array({"string", "null"})}},
                                          Json{{"type", "object"},
                                               {"properties", {{"template", {{"type", "string"}}}}},
                                               {"required", Json::array({"template"})},
                                               {"additionalProperties", false}},
                                          Ref("object")})}};
  return d;
}

// The prefix keeps a record's definition apart from the shared ones: a record named "object"
// becomes "record.object" and does not replace "object".
std::string RecordDef(const RecordInfo& r) {
  return "record." + r.name;
}

// Recurses only through list elements. A record yields just a Ref, so a record that holds itself
// cannot make this endless; its body is written once, by ObjectDefinitions. A list of Vec2 becomes
// an array whose items are {"$ref": "#/definitions/vector2"}.
Json TypeSchema(const FieldType& t) {
  using K = FieldType::Kind;
  switch (t.kind) {
    case K::Bool:
      return {{"type", "boolean"}};
    case K::Int:
      // The range of a 32-bit signed int, written as long long because 2147483648 does not fit an
      // int before the minus is applied.
      return {{"type", "integer"}, {"minimum", -2147483648LL}, {"maximum", 2147483647LL}};
    case K::Float:
      return {{"type", "number"}};
    case K::String:
      return {{"type", "string"}};
    case K::Vec2:
      return Ref("vector2");
    case K::Vec3:
      return Ref("vector3");
    case K::Color:
      return Ref("colour");
    // Object and behaviour references are written alike, so this form does not say which class the
    // target needs.
    case K::Object:
    case K::Behaviour:
      return Ref("ref");
    case K::Sprite:
    case K::Sound:
      return Ref("name");
    case K::Template:
      return Ref("template");
    case K::List:
      // A list without a known element type gets the empty schema for its items, which accepts any
      // value.
      return {{"type", "array"}, {"items", t.element ? TypeSchema(*t.element) : Json::object()}};
    case K::Record:
      return Ref(RecordDef(*t.record));
    case K::Enum:
      return {{"enum", t.choices}};
  }
  return Json::object();
}

// One field: its type, with what the description adds. Draft-07 ignores a $ref's siblings,
// so a referenced type is wrapped.
Json FieldSchema(const FieldInfo& f, void* owner) {
  Json type = TypeSchema(f.Type());
  // A negative length means no limit, so 0 is a real length and demands an empty list. A length of
  // 3 sets both bounds to 3. The bounds go on before the wrapping below, next to the "type" they
  // limit.
  if (f.length >= 0) type["minItems"] = type["maxItems"] = f.length;
  // Comes second, so a field with both settings takes its lower bound from minLength and its upper
  // one from length.
  if (f.minLength >= 0) type["minItems"] = f.minLength;
  Json s = type.contains("$ref") ? Json{{"allOf", Json::array({type})}} : type;
  // The text an editor shows, pieced together as "heading: type, a cue in folder/, one per index",
  // where each part but the type appears only when the field sets it.
  std::string doc = f.Type().Name();
  if (!f.heading.empty()) doc = f.heading + ": " + doc;
  if (!f.cueFolder.empty()) doc += ", a cue in " + f.cueFolder + "/";
  if (!f.perIndex.empty()) doc += ", one per " + f.perIndex;
  s["description"] = doc;
  if (owner) {
    // The default is read out of a freshly created owner, so it is whatever the constructor leaves
    // in the field and cannot differ from the code. Without an owner there is none.
    Json def;
    f.codec->write(f.address(owner), def);
    if (!def.is_null()) s["default"] = def;  // none is no help to an editor
  }
  // An object's "required" list only asks that the key be present. This also refuses an explicit
  // null, which the ref, name and template forms would accept.
  if (f.required) s["not"] = {{"type", "null"}};
  return s;
}

// Returns the properties and appends the names of required fields to the caller's array, so that
// the caller can add its own. owner is untyped: it has to be null or an instance of the very class
// or record the fields belong to, because each field's address is worked out from it.
Json FieldsObject(const std::vector<const FieldInfo*>& fields, void* owner, Json& required) {
  Json props = Json::object();
  for (const FieldInfo* f : fields) {
    props[f->name] = FieldSchema(*f, owner);
    if (f->required) required.push_back(f->name);
  }
  return props;
}

// Climbs from each class through its bases, so a base's methods turn up once for each class
// derived from it. The set drops the repeats and sorts the names, which keeps the output
// independent of the order of registration.
std::vector<std::string> AllMethodNames() {
  std::set<std::string> names;
  for (const ClassInfo* c : ClassDB::Instance().All())
    for (const ClassInfo* k = c; k; k = k->base)
      for (const MethodInfo& m : k->methods) names.insert(m.name);
  return {names.begin(), names.end()};
}

// The keys with a form of their own, as their parsers read them.
Json KeySchema(const KeyInfo& k) {
  // A key not named below keeps the empty schema plus its description, so an editor shows its text
  // but accepts any value.
  Json s = Json::object();
  if (k.name == "onClick") {
    s = {{"type", "array"},
         {"items",
          {{"type", "object"},
           {"properties",
            {{"method", Ref("method")},
             {"target", Ref("ref")},
             {"int", {{"type", "integer"}}},
             {"string", {{"type", "string"}}}}},
           {"required", Json::array({"method"})},
           {"additionalProperties", false}}}};
  } else if (k.name == "states") {
    // The state names are free: any key is allowed, and its value is a name or null.
    s = {{"type", "object"}, {"additionalProperties", Ref("name")}};
  } else if (k.name == "default") {
    s = {{"type", "string"}};
  }
  s["description"] = k.doc;
  return s;
}

// typed tells the two places a component can stand in: an entry of "behaviours", which names its
// class in "type", or the value of the class's own key on the object, where the key already names
// it.
Json ComponentSchema(const ClassInfo& c, bool typed) {
  // A class that cannot be created has no instance to read from, so its fields get no defaults.
  // The instance has to live until FieldsObject has read it.
  std::unique_ptr<SceneBehaviour> fresh = c.create ? c.create() : nullptr;
  Json required = Json::array();
  Json props = FieldsObject(c.AllFields(), fresh.get(), required);
  // Written after the fields, so a key with the same name as a field replaces that field's schema.
  for (const KeyInfo* k : c.AllKeys()) props[k->name] = KeySchema(*k);
  props["enabled"] = {{"type", "boolean"}, {"default", true}};
  if (typed) props["type"] = {{"const", c.name}};
  Json s = {{"type", "object"}};
  if (!c.doc.empty()) s["description"] = c.doc;
  s["properties"] = props;
  if (typed) required.insert(required.begin(), "type");
  if (!required.empty()) s["required"] = required;
  // Refuses every key not in props. That is why "enabled" and, for a behaviour, "type" are added
  // above: additionalProperties looks only at the properties beside it, not at those of the schema
  // that refers here.
  s["additionalProperties"] = false;
  return s;
}

// The object of a scene or template and everything it may hold.
Json ObjectDefinitions() {
  Json d = ValueDefinitions();
  d["method"] = {{"type", "string"}, {"enum", AllMethodNames()}};
  std::vector<const RecordInfo*> records;
  Json types = Json::array();
  Json cases = Json::array();
  Json object = {
      {"type", "object"},
      {"properties", Keyed(kObjectKeys,
                           {{"name", {{"type", "string"}, {"pattern", "^[^/]+$"}}},
                            {"tag", {{"type", "string"}, {"default", "Untagged"}}},
                            {"active", {{"type", "boolean"}, {"default", true}}},
                            {"log", {{"type", "boolean"}}},
                            {"position", Ref("vector3")},
                            {"scale", Ref("vector3")},
                            {"rotation", {{"type", "number"}}},
                            {"behaviours", {{"type", "array"}, {"items", Ref("behaviour")}}},
                            {"children", {{"type", "array"}, {"items", Ref("object")}}}},
                           "an object")},
      {"required", Json::array({"name"})},
      {"additionalProperties", false}};
  // Does two jobs per class: collects the records its fields can reach, then files the class as a
  // component with its own key or as a behaviour. An abstract class without a key gets no
  // definition, but its records are still collected.
  for (const ClassInfo* c : ClassDB::Instance().All()) {
    for (const FieldInfo* f : c->AllFields()) {
      // Follows list elements and record fields with a stack of its own. For a list of records
      // that hold another record, it visits the list, its element, then the inner field, and
      // collects both records.
      std::vector<const FieldType*> stack{&f->Type()};
      while (!stack.empty()) {
        const FieldType* t = stack.back();
        stack.pop_back();
        if (t->element) stack.push_back(t->element.get());
        // A record already collected is not entered again, which ends the walk when records
        // contain themselves or each other.
        if (t->record && std::find(records.begin(), records.end(), t->record) == records.end()) {
          records.push_back(t->record);
          for (const FieldInfo& rf : t->record->fields) stack.push_back(&rf.Type());
        }
      }
    }
    if (!c->authoredKey.empty()) {
      // The class becomes one more property of the object, beside the fixed keys; it is not
      // offered as a behaviour type.
      object["properties"][c->authoredKey] = Ref("component." + c->name);
      d["component." + c->name] = ComponentSchema(*c, false);
    } else if (c->create) {
      types.push_back(c->name);
      d["behaviour." + c->name] = ComponentSchema(*c, true);
      // One case per class: when "type" is this name, the entry must fit that class's definition.
      // An entry without "type" satisfies every "if", since "properties" ignores absent keys, but
      // "required" refuses it anyway.
      cases.push_back({{"if", {{"properties", {{"type", {{"const", c->name}}}}}}},
                       {"then", Ref("behaviour." + c->name)}});
    }
  }
  for (const RecordInfo* r : records) {
    // Gives the record's fields their defaults, as the fresh component does for a class.
    auto fresh = r->create();
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo& f : r->fields) fields.push_back(&f);
    Json required = Json::array();
    Json s = {{"type", "object"}, {"properties", FieldsObject(fields, fresh.get(), required)}};
    if (!required.empty()) s["required"] = required;
    s["additionalProperties"] = false;
    d[RecordDef(*r)] = s;
  }
  // Stored only now because this copies: the class loop was still adding the components' keys to
  // object.
  d["object"] = object;
  // Holds only the choice of class. It leaves other keys open on purpose of the cases, since
  // closing it here would refuse the fields that the chosen behaviour definition allows and
  // checks.
  d["behaviour"] = {{"type", "object"},
                    {"properties", {{"type", {{"enum", types}}}}},
                    {"required", Json::array({"type"})},
                    {"allOf", cases}};
  return d;
}

// The header of a document. Callers pass as id the same file name that JsonSchemaFiles pairs with
// the schema.
Json File(const std::string& id, const std::string& title) {
  return {{"$schema", kDraft}, {"$id", id}, {"title", title}};
}

Json SceneSchema() {
  Json s = File("scene.schema.json", "A scene: content/main.json");
  s["type"] = "object";
  s["properties"] = {{"objects", {{"type", "array"}, {"items", Ref("object")}}}};
  s["required"] = Json::array({"objects"});
  s["additionalProperties"] = false;
  s["definitions"] = ObjectDefinitions();
  return s;
}

Json ObjectSchema() {
  Json s = File("object.schema.json", "A template: one object, as stages/ and templates/ hold");
  // Draft-07 ignores what stands beside a $ref, but the definitions are still found, as the
  // reference is a path from the document's root.
  s["$ref"] = "#/definitions/object";
  s["definitions"] = ObjectDefinitions();
  return s;
}

Json ClipSchema() {
  Json s = File("clip.schema.json", "A clip of clips/");
  Json d = ValueDefinitions();
  // The events below refer to "method", which ValueDefinitions does not supply.
  d["method"] = {{"type", "string"}, {"enum", AllMethodNames()}};
  // Each property's keys hold its kind of value.
  const Json values = Keyed(kTrackProperties,
                            {{"localPosition", Ref("vector3")},
                             {"localScale", Ref("vector3")},
                             {"localRotation", {{"type", "number"}}},
                             {"color", Ref("colour")},
                             {"sprite", Ref("name")},
                             {"active", {{"type", "boolean"}}}},
                            "a track's properties");
  Json names = Json::array();
  Json cases = Json::array();
  // One table feeds both the list of allowed property names and the case that checks each one's
  // keys, so a new property needs a single entry above.
  for (const auto& [name, value] : values.items()) {
    names.push_back(name);
    // In draft-07 an array under "items" goes by position: a number first, then a value of the
    // property's kind, and nothing more. For "localRotation", [0.5, 90] fits, while [0.5, "left"]
    // and [0.5] do not.
    Json key = {{"type", "array"},
                {"items", Json::array({Json{{"type", "number"}}, value})},
                {"minItems", 2},
                {"maxItems", 2}};
    cases.push_back({{"if", {{"properties", {{"property", {{"const", name}}}}}}},
                     {"then", {{"properties", {{"keys", {{"items", key}}}}}}}});
  }
  // "keys" asks only for a non-empty array here; the form of its elements depends on "property"
  // and comes from the cases.
  Json track = {{"type", "object"},
                {"properties", Keyed(kTrackKeys,
                                     {{"path", {{"type", "string"}}},
                                      {"property", {{"enum", names}}},
                                      {"keys", {{"type", "array"}, {"minItems", 1}}}},
                                     "a track")},
                {"required", Json::array({"property", "keys"})},
                {"additionalProperties", false},
                {"allOf", cases}};
  // The "not" refuses an event with both "int" and "string"; one of them, or neither, is accepted.
  Json event = {{"type", "object"},
                {"properties", Keyed(kEventKeys,
                                     {{"time", {{"type", "number"}}},
                                      {"method", Ref("method")},
                                      {"int", {{"type", "integer"}}},
                                      {"string", {{"type", "string"}}}},
                                     "an event")},
                {"required", Json::array({"time", "method"})},
                {"not", {{"required", Json::array({"int", "string"})}}},
                {"additionalProperties", false}};
  s["type"] = "object";
  s["properties"] = Keyed(kClipKeys,
                          {{"length", {{"type", "number"}, {"minimum", 0}}},
                           {"loop", {{"type", "boolean"}, {"default", false}}},
                           {"tracks", {{"type", "array"}, {"items", track}}},
                           {"events", {{"type", "array"}, {"items", event}}}},
                          "a clip");
  // A clip without tracks or events is valid; a length of 0 is too.
  s["required"] = Json::array({"length"});
  s["additionalProperties"] = false;
  s["definitions"] = d;
  return s;
}

Json SpriteSchema() {
  Json s = File("sprite.schema.json", "Sprite shapes of sprites/, by name");
  Json d = ValueDefinitions();
  // No key is required, so {} is a valid shape. A size is two numbers from 1 to 8192, and
  // pixelsPerUnit has to be above 0, not equal to it.
  d["shape"] = {
      {"type", "object"},
      {"properties",
       Keyed(kSpriteShapeKeys,
             {{"shape", {{"enum", Json::array({"rect", "ellipse"})}, {"default", "rect"}}},
              {"size",
               {{"type", "array"},
                {"items", {{"type", "number"}, {"minimum", 1}, {"maximum", 8192}}},
                {"minItems", 2},
                {"maxItems", 2},
                {"default", Json::array({100, 100})}}},
              {"color", Ref("colour")},
              {"label", {{"type", "string"}}},
              {"pixelsPerUnit", {{"type", "number"}, {"exclusiveMinimum", 0}}}},
             "a sprite shape")},
      {"additionalProperties", false}};
  s["type"] = "object";
  // The file's own keys are the sprite names, so any key is allowed and each value must be a
  // shape.
  s["additionalProperties"] = Ref("shape");
  s["definitions"] = d;
  return s;
}

}  // namespace

// Builds everything anew on each call, walking the registry for both the scene and the object
// schema. A mismatch found by Keyed leaves here as std::logic_error, with no partial list.
std::vector<std::pair<std::string, Json>> JsonSchemaFiles() {
  return {{"scene.schema.json", SceneSchema()},
          {"object.schema.json", ObjectSchema()},
          {"clip.schema.json", ClipSchema()},
          {"sprite.schema.json", SpriteSchema()}};
}

}  // namespace hk
