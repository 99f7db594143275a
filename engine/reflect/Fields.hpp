#pragma once
// Designer fields: what each behaviour (and each table-row record) lets a level designer set,
// described once per class. The loader parses authored values through these descriptions, the
// validator reports against them, and `hitokoma schema` prints them.
//
// Parsing happens once per file; it yields a Setter per field that writes the value into each
// new instance, resolving references to that instance's own objects.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Math.hpp"
// Ref is the scene's handle; its codecs are made where it is complete.

namespace hk {

using Json = nlohmann::ordered_json;

class SceneObject;
class SceneBehaviour;
class SpriteRef;
template <class T>
class Ref;
class ObjectTemplate;
class InstanceMap;
struct TemplateNode;
struct SoundClip;
struct AnimationClip;
struct ClassInfo;
struct RecordInfo;

struct FieldType {
  enum class Kind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Object,     // Ref<SceneObject>
    Behaviour,  // Ref<T> for a behaviour class T
    Sprite,     // SpriteRef
    Sound,      // shared_ptr<const SoundClip>
    Template,   // ObjectTemplate
    List,       // std::vector<element>
    Record,     // a nested value record
    Enum,       // one of a few names
  };
  FieldType(Kind k = Kind::Bool) : kind(k) {}
  Kind kind;
  std::string behaviour;                     // the class a Behaviour ref needs
  std::shared_ptr<const FieldType> element;  // of a List
  const RecordInfo* record = nullptr;        // of a Record
  std::vector<std::string> choices;          // of an Enum

  // How docs and messages spell it: "int", "Ref<Item>", "list<Ref<SceneObject>>".
  std::string Name() const;
};

// Writes one parsed value into a fresh instance; value points at the field.
using Setter = std::function<void(void* value, const InstanceMap& instance)>;

// What value parsing needs from the loader. Errors are reported at the JSON path the loader
// is at; codecs go down into arrays and records with Enter/Leave (or a ReaderKey). A lookup
// that answers none has reported why.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual void Error(std::string message) = 0;
  virtual void Enter(std::string key) = 0;
  virtual void Leave() = 0;
  // A reference ({"ref": "../Key"} or null) to an object of the file being loaded; with
  // required set, that object must carry a behaviour of that class. Null for null.
  virtual std::optional<const TemplateNode*> ResolveObject(const Json& value,
                                                           const ClassInfo* required) = 0;
  // The object whose component is being read.
  virtual const TemplateNode* Here() = 0;
  // The classes authored on an object of the file, components and behaviours.
  virtual std::vector<const ClassInfo*> ClassesOn(const TemplateNode* node) = 0;
  // A sprite name, or null for an empty SpriteRef.
  virtual std::optional<SpriteRef> Sprite(const Json& value) = 0;
  // A sound's cue name, or null for no sound.
  virtual std::optional<std::shared_ptr<const SoundClip>> Sound(const Json& value) = 0;
  // A template file name, {"template": file}, an inline object, or null for none.
  virtual std::optional<ObjectTemplate> Template(const Json& value) = 0;
  // The clip of clips/ with that name.
  virtual std::shared_ptr<const AnimationClip> Clip(const std::string& name) = 0;
  // Whether a sound of that cue name is in the folder ("Audio/SE"); reports it when not.
  virtual bool Cue(const std::string& folder, const std::string& cue) = 0;
};

// FieldReader::Enter and Leave as a scope.
class ReaderKey {
 public:
  ReaderKey(FieldReader& r, std::string key) : r_(r) { r_.Enter(std::move(key)); }
  ~ReaderKey() { r_.Leave(); }
  ReaderKey(const ReaderKey&) = delete;
  ReaderKey& operator=(const ReaderKey&) = delete;

 private:
  FieldReader& r_;
};

// How one C++ type is parsed from JSON and written back (for defaults in the docs).
struct ListOps;

struct ValueCodec {
  FieldType type;
  // An empty Setter means the value was refused (and reported).
  std::function<Setter(const Json&, FieldReader&)> parse;
  std::function<void(const void* value, Json& out)> write;
  // Reading a live value, for telling scene states apart (the solver). A reference's live
  // target: the SceneObject* of an Object, the SceneBehaviour* of a Behaviour, null for none.
  std::function<const void*(const void* value)> target = {};
  // A list's elements.
  const ValueCodec* element = nullptr;
  std::shared_ptr<const ListOps> list = {};
};

struct FieldInfo {
  std::string name;
  std::string heading;  // the editor heading shown above this field, if any
  int length = -1;      // a list that must have exactly this many entries
  int minLength = -1;   // a list that must have at least this many entries
  // Numbered sets that span files ("stage"): a list whose entries are the set's indexes 0 to
  // n - 1, a list that must have an entry for every index of the set, an int that is one.
  std::string indexes;
  std::string perIndex;
  std::string indexOf;
  bool required = false;  // must be written, and not as null: the class cannot work without it
  // A string (or list of strings) that names a sound cue the game plays from this folder
  // ("Audio/SE"); an empty string plays nothing.
  std::string cueFolder;
  const ValueCodec* codec = nullptr;
  std::shared_ptr<const ValueCodec> ownCodec;  // for codecs made for this field alone
  // The field inside its owner (a SceneBehaviour* for behaviours, the record for records).
  std::function<void*(void* owner)> address;

  const FieldType& Type() const { return codec->type; }
};

// A setter that writes the same parsed value into every instance.
template <class T>
Setter ConstantSetter(T value) {
  return [value = std::move(value)](void* v, const InstanceMap&) { *static_cast<T*>(v) = value; };
}

// Parses one authored field value, checking its required length first.
Setter ParseField(const FieldInfo& field, const Json& value, FieldReader& reader);
std::string DescribeJson(const Json& value);  // "the string \"x\"", "an array of 3", ...

struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::function<std::shared_ptr<void>()> create;  // a default record, for the docs

  const FieldInfo* FindField(std::string_view field) const;
};

// Gathers fields in declaration order; Heading applies to the next field, the others to the
// last.
// Derived supplies `static Owner* Cast(void* owner)`.
template <class Owner, class Derived>
class FieldListBuilder {
 public:
  explicit FieldListBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}

  Derived& Heading(std::string text) {
    heading_ = std::move(text);
    return self();
  }
  template <class V, class C>
  Derived& Field(std::string name, V C::*member);
  // An enum field, spelt by name in the content: {{"WorldFollowCamera", Mode::...}, ...}.
  template <class E, class C>
  Derived& Enum(std::string name, E C::*member, std::vector<std::pair<std::string, E>> values);
  Derived& Length(int n) {
    if (!fields_.empty()) fields_.back().length = n;
    return self();
  }
  Derived& Required() {
    if (!fields_.empty()) fields_.back().required = true;
    return self();
  }
  Derived& MinLength(int n) {
    if (!fields_.empty()) fields_.back().minLength = n;
    return self();
  }
  // See FieldInfo::indexes, perIndex and indexOf.
  Derived& Indexes(std::string set) {
    if (!fields_.empty()) fields_.back().indexes = std::move(set);
    return self();
  }
  Derived& PerIndex(std::string set) {
    if (!fields_.empty()) fields_.back().perIndex = std::move(set);
    return self();
  }
  Derived& IndexOf(std::string set) {
    if (!fields_.empty()) fields_.back().indexOf = std::move(set);
    return self();
  }
  Derived& Cue(std::string folder) {
    if (!fields_.empty()) fields_.back().cueFolder = std::move(folder);
    return self();
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  std::vector<FieldInfo>& fields_;
  std::string heading_;
};

// ---- codecs ----

template <class T, class Enable = void>
struct Codec {
  static_assert(sizeof(T) == 0,
                "not a designer field type: bool, int, float, std::string, Vec2, Vec3, Color, "
                "Ref<>, SpriteRef, std::shared_ptr<const SoundClip>, ObjectTemplate, "
                "std::vector of these, or a record with a static Describe");
};

#define HK_LEAF_CODEC(T)            \
  template <>                       \
  struct Codec<T> {                 \
    static const ValueCodec& Get(); \
  };
HK_LEAF_CODEC(bool)
HK_LEAF_CODEC(int)
HK_LEAF_CODEC(float)
HK_LEAF_CODEC(double)
HK_LEAF_CODEC(std::string)
HK_LEAF_CODEC(Vec2)
HK_LEAF_CODEC(Vec3)
HK_LEAF_CODEC(Color)
// Defined beside their types, in the libraries that own them.
HK_LEAF_CODEC(Ref<SceneObject>)
HK_LEAF_CODEC(SpriteRef)
HK_LEAF_CODEC(std::shared_ptr<const SoundClip>)
HK_LEAF_CODEC(ObjectTemplate)
#undef HK_LEAF_CODEC

// Helpers that keep the templates below free of the loader's and the scene's types.
struct ListOps {
  std::function<void(void* list, size_t n)> resize;
  std::function<void*(void* list, size_t i)> at;
  std::function<size_t(const void* list)> size;
  std::function<const void*(const void* list, size_t i)> cat;
};
ValueCodec MakeListCodec(const ValueCodec& element, ListOps ops);
// cls is asked for lazily: a class may hold a Ref to its own kind.
ValueCodec MakeBehaviourRefCodec(std::string name, const ClassInfo& (*cls)(),
                                 std::function<void(void* ref, SceneBehaviour*)> assign,
                                 std::function<const SceneBehaviour*(const void* ref)> target);
ValueCodec MakeRecordCodec(const RecordInfo& record);
// An int-backed choice among names, spelt in the content as one of the names.
ValueCodec MakeEnumCodec(std::vector<std::string> names, std::function<void(void*, int)> set,
                         std::function<int(const void*)> get);

template <class E>
struct Codec<std::vector<E>> {
  static const ValueCodec& Get() {
    static const ValueCodec codec = MakeListCodec(
        Codec<E>::Get(),
        ListOps{
            [](void* l, size_t n) { static_cast<std::vector<E>*>(l)->assign(n, E{}); },
            [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(l))[i]; },
            [](const void* l) { return static_cast<const std::vector<E>*>(l)->size(); },
            [](const void* l, size_t i) -> const void* {
              return &(*static_cast<const std::vector<E>*>(l))[i];
            },
        });
    return codec;
  }
};

template <class T>
const ClassInfo& ClassInfoOf();

template <class T>
struct Codec<Ref<T>, std::enable_if_t<!std::is_same_v<T, SceneObject>>> {
  static const ValueCodec& Get() {
    static const ValueCodec codec = MakeBehaviourRefCodec(
        std::string(T::StaticClassName()), &ClassInfoOf<T>,
        [](void* ref, SceneBehaviour* b) {
          *static_cast<Ref<T>*>(ref) = Ref<T>(b ? dynamic_cast<T*>(b) : nullptr);
        },
        [](const void* ref) -> const SceneBehaviour* {
          return static_cast<const Ref<T>*>(ref)->Get();
        });
    return codec;
  }
};

template <class R>
class RecordBuilder;

template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) {
  R::Describe(b);
};

template <class R>
const RecordInfo& RecordInfoOf();

template <DescribedRecord R>
struct Codec<R> {
  static const ValueCodec& Get() {
    static const ValueCodec codec = MakeRecordCodec(RecordInfoOf<R>());
    return codec;
  }
};

// ---- records ----

template <class R>
class RecordBuilder : public FieldListBuilder<R, RecordBuilder<R>> {
 public:
  explicit RecordBuilder(RecordInfo& info)
      : FieldListBuilder<R, RecordBuilder<R>>(info.fields), info_(info) {}
  static R* Cast(void* owner) { return static_cast<R*>(owner); }
  // The record's name in docs and messages.
  RecordBuilder& Name(std::string name) {
    info_.name = std::move(name);
    return *this;
  }

 private:
  RecordInfo& info_;
};

template <class R>
const RecordInfo& RecordInfoOf() {
  static const RecordInfo info = [] {
    RecordInfo ri;
    ri.name = "record";
    ri.create = [] { return std::static_pointer_cast<void>(std::make_shared<R>()); };
    RecordBuilder<R> builder(ri);
    R::Describe(builder);
    return ri;
  }();
  return info;
}

// ---- field list ----

template <class Owner, class Derived>
template <class V, class C>
Derived& FieldListBuilder<Owner, Derived>::Field(std::string name, V C::*member) {
  static_assert(std::is_base_of_v<C, Owner>, "the field belongs to another class");
  FieldInfo f;
  f.name = std::move(name);
  f.heading = std::move(heading_);
  heading_.clear();
  f.codec = &Codec<V>::Get();
  f.address = [member](void* owner) -> void* {
    return &(static_cast<C*>(Derived::Cast(owner))->*member);
  };
  fields_.push_back(std::move(f));
  return self();
}

template <class Owner, class Derived>
template <class E, class C>
Derived& FieldListBuilder<Owner, Derived>::Enum(std::string name, E C::*member,
                                                std::vector<std::pair<std::string, E>> values) {
  static_assert(std::is_enum_v<E>);
  std::vector<std::string> names;
  for (auto& [n, v] : values) names.push_back(n);
  auto vals = std::make_shared<std::vector<std::pair<std::string, E>>>(std::move(values));
  auto codec = std::make_shared<ValueCodec>(MakeEnumCodec(
      std::move(names), [vals](void* v, int i) { *static_cast<E*>(v) = (*vals)[i].second; },
      [vals](const void* v) {
        for (size_t i = 0; i < vals->size(); ++i)
          if ((*vals)[i].second == *static_cast<const E*>(v)) return static_cast<int>(i);
        return -1;
      }));
  FieldInfo f;
  f.name = std::move(name);
  f.heading = std::move(heading_);
  heading_.clear();
  f.codec = codec.get();
  f.ownCodec = codec;
  f.address = [member](void* owner) -> void* {
    return &(static_cast<C*>(Derived::Cast(owner))->*member);
  };
  fields_.push_back(std::move(f));
  return self();
}

}  // namespace hk
