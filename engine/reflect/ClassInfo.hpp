#pragma once
// The static description of a behaviour class: its name, how to make one, its designer fields,
// the keys whose values have a form of their own, and the public methods that clip events and
// buttons may call by name. Every class describes itself once, in
// `static void Describe(ClassBuilder<T>&)`; the loader, the validator, the schema docs and the
// solver all read this one description.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/reflect/Fields.hpp"

namespace hk {

class SceneBehaviour;
class SceneObject;

// The argument that a clip event or a button binding carries. A method takes the part it
// declares and ignores the rest.
struct MethodArg {
  enum class Kind { None, Int, String };
  Kind kind = Kind::None;
  int i = 0;
  std::string s;
  static MethodArg Int(int v) { return {Kind::Int, v, {}}; }
  static MethodArg String(std::string v) { return {Kind::String, 0, std::move(v)}; }
};

struct MethodInfo {
  std::string name;
  MethodArg::Kind param = MethodArg::Kind::None;  // what it takes
  bool returnsBool = false;
  std::function<bool(SceneBehaviour&, const MethodArg&)> invoke;
};

// An object that the class looks up by name when it starts. Only active objects are found, so
// content without one fails at run time; the validator wants it among the active objects of
// the same file. With `when`, only while that bool field is set. A `when` may also name a bool
// field of a list's records, "rows[].flag" (any row that sets it), and may join several such
// switches with '|' (any of them).
struct NamedObjectNeed {
  std::string object;
  std::string purpose;  // finishes "looks it up ...": "to show the clear message"
  std::string when;
};

// A behaviour that the class takes from its object's parent when it works, found there by its
// class: content whose parent lacks one fails at run time, so the validator wants the parent,
// in the same file, to carry it.
struct ParentNeed {
  const ClassInfo* cls;
  std::string purpose;  // finishes "takes the X of its parent object ...": "to count its item"
};

// A sound the class plays by a fixed cue name, from one of the sound folders; with `when`,
// only while that switch is on (as for NamedObjectNeed).
struct CueUse {
  std::string folder;  // "Audio/SE"
  std::string cue;
  std::string when;
};

// How the player sets a behaviour off, as the game manager dispatches input. With the effects
// below, the links the validator follows from what the player can do to a stage's clear. A
// `field` or `when` may name a list's records, "rows[].field"; `when` joins switches with '|'
// (any of them), and a switch is on when its field is true, a positive number, a reference
// that is set, or a text or list that is not empty ("!field": when it is not).
struct Trigger {
  enum class Kind {
    Tap,    // a tap on its object, tagged `tag`, through a hit box that is on
    Drop,   // an item of the references `field` dropped on its object, tagged `tag`, onto a
            // trigger hit box that is on
    Click,  // a click on a button among the objects `field`
    Hold,   // the pointer held on the object named `tag`
    Count,  // reports (Effect::Report) from others reaching the int `field`
  };
  Kind kind;
  std::string tag;
  std::string field;
  std::string when;
};

// What a behaviour does when it fires (any of its triggers), when its object is live, or when
// one of its methods is called (by a clip event or a button).
struct Effect {
  static constexpr const char* kFires = "(fires)";
  static constexpr const char* kStarts = "(starts)";
  enum class Kind {
    Play,       // its object's animator (or its parent's) plays `what`; "=field" names the
                // text field (or "rows[].field") that holds the state
    Show,       // switches on the objects of the references `what`
    Give,       // puts the items of the references `what` into the inventory ("": itself)
    Report,     // counts one towards the behaviour of the reference `what`, or ("") the
                // counting behaviour of its parent object
    Clear,      // ends the stage in a clear: shows its clear message
    Miss,       // ends the stage in a miss: shows its miss message
    OneScreen,  // keeps the camera on the stage's left half (no pan arrows)
  };
  Kind kind;
  std::string on;  // kFires, kStarts or a method's name
  std::string what;
  std::string when;
  bool parent = false;  // Play: on the parent object's animator
  bool once = false;    // Report: a reporter counts once, however often it fires
};

// Applies a parsed key to one new instance of its class.
using KeySetter = std::function<void(SceneBehaviour& behaviour, const InstanceMap& instance)>;

// A key of a component's object whose value is not a designer field but has a form of its own:
// a button's "onClick" bindings, an animator's "states". Its parse yields a KeySetter, or an
// empty one when the value is refused (and reported). It sees the whole component object too,
// for a key that depends on a sibling ("default" names one of the "states").
struct KeyInfo {
  std::string name;
  std::string form;  // how the docs show its value
  std::string doc;   // what it does, for the docs
  std::function<KeySetter(const Json& value, const Json& component, FieldReader& reader)> parse;
};

struct ClassInfo {
  std::string name;
  // The key under which an object authors this component ("sprite"); "" for a class that goes
  // in the object's "behaviours" list.
  std::string authoredKey;
  const ClassInfo* base = nullptr;
  std::function<std::unique_ptr<SceneBehaviour>()> create;  // empty for abstract classes
  std::vector<MethodInfo> methods;
  std::vector<FieldInfo> fields;
  // Run-time values that are not designer fields but decide what the object does next (a
  // counter, the item over it): read by the solver to tell scene states apart, never authored.
  std::vector<FieldInfo> state;
  std::vector<KeyInfo> keys;
  std::string doc;  // one line for the docs
  // Found through a static lookup of the one live instance: the main scene must hold it on
  // exactly one active object, and no template may hold it.
  bool singleton = false;
  std::vector<NamedObjectNeed> needs;
  std::vector<ParentNeed> parentNeeds;
  std::vector<CueUse> cues;
  std::vector<Trigger> triggers;
  std::vector<Effect> effects;

  // Own members first, then the base's.
  const MethodInfo* FindMethod(std::string_view method) const;
  const FieldInfo* FindField(std::string_view field) const;
  const KeyInfo* FindKey(std::string_view key) const;
  // The base's fields first, then this class's: the order a designer sees them in.
  std::vector<const FieldInfo*> AllFields() const;
  // Likewise the keys and the run-time values.
  std::vector<const KeyInfo*> AllKeys() const;
  std::vector<const FieldInfo*> AllState() const;
  bool IsA(const ClassInfo& other) const;
  // The class of the chain that is the singleton, or none: subclasses share its one instance.
  const ClassInfo* SingletonRoot() const;
  // This class's and its bases'.
  std::vector<const NamedObjectNeed*> AllNeeds() const;
  std::vector<const ParentNeed*> AllParentNeeds() const;
  std::vector<const CueUse*> AllCues() const;
  std::vector<const Trigger*> AllTriggers() const;
  std::vector<const Effect*> AllEffects() const;
};

// Whether any of the classes (an object's) offers a method of that name, and all of their
// method names for messages: "Play, AnimeEnd", or "none".
bool AnyOffers(const std::vector<const ClassInfo*>& classes, std::string_view method);
std::string MethodNames(const std::vector<const ClassInfo*>& classes);

// What a key's parse makes for one class: applied to each new instance.
template <class T>
using KeyApply = std::function<void(T& behaviour, const InstanceMap& instance)>;
template <class T>
using KeyParse =
    std::function<KeyApply<T>(const Json& value, const Json& component, FieldReader& reader)>;

template <class T>
class ClassBuilder : public FieldListBuilder<T, ClassBuilder<T>> {
 public:
  explicit ClassBuilder(ClassInfo& info)
      : FieldListBuilder<T, ClassBuilder<T>>(info.fields), info_(info) {}
  static T* Cast(void* owner) { return static_cast<T*>(static_cast<SceneBehaviour*>(owner)); }

  ClassBuilder& Doc(std::string text) {
    info_.doc = std::move(text);
    return *this;
  }
  // See ClassInfo::authoredKey.
  ClassBuilder& AuthoredKey(std::string key) {
    info_.authoredKey = std::move(key);
    return *this;
  }
  // See KeyInfo.
  ClassBuilder& Key(std::string name, std::string form, std::string doc, KeyParse<T> parse) {
    auto untyped = [parse = std::move(parse)](const Json& v, const Json& component,
                                              FieldReader& r) -> KeySetter {
      KeyApply<T> apply = parse(v, component, r);
      if (!apply) return {};
      return [apply = std::move(apply)](SceneBehaviour& b, const InstanceMap& map) {
        apply(static_cast<T&>(b), map);
      };
    };
    info_.keys.push_back({std::move(name), std::move(form), std::move(doc), std::move(untyped)});
    return *this;
  }
  ClassBuilder& Singleton() {
    info_.singleton = true;
    return *this;
  }
  // See NamedObjectNeed; whenField names a bool field of the class.
  ClassBuilder& NeedsObject(std::string object, std::string purpose, std::string whenField = {}) {
    info_.needs.push_back({std::move(object), std::move(purpose), std::move(whenField)});
    return *this;
  }
  // See ParentNeed.
  template <class Parent>
  ClassBuilder& NeedsOnParent(std::string purpose) {
    info_.parentNeeds.push_back({&ClassInfoOf<Parent>(), std::move(purpose)});
    return *this;
  }
  ClassBuilder& PlaysCue(std::string folder, std::string cue, std::string whenField = {}) {
    info_.cues.push_back({std::move(folder), std::move(cue), std::move(whenField)});
    return *this;
  }
  // See Trigger.
  ClassBuilder& TakesTap(std::string tag, std::string when = {}) {
    return AddTrigger({Trigger::Kind::Tap, std::move(tag), {}, std::move(when)});
  }
  ClassBuilder& TakesItems(std::string tag, std::string field, std::string when = {}) {
    return AddTrigger({Trigger::Kind::Drop, std::move(tag), std::move(field), std::move(when)});
  }
  ClassBuilder& TakesClick(std::string buttonsField) {
    return AddTrigger({Trigger::Kind::Click, {}, std::move(buttonsField), {}});
  }
  ClassBuilder& TakesHold(std::string objectName) {
    return AddTrigger({Trigger::Kind::Hold, std::move(objectName), {}, {}});
  }
  ClassBuilder& CountsTo(std::string targetField) {
    return AddTrigger({Trigger::Kind::Count, {}, std::move(targetField), {}});
  }
  // See Effect; `on` is Effect::kFires, Effect::kStarts or a method's name.
  ClassBuilder& Plays(std::string on, std::string state, std::string when = {}) {
    return AddEffect({Effect::Kind::Play, std::move(on), std::move(state), std::move(when)});
  }
  ClassBuilder& PlaysOnParent(std::string on, std::string state, std::string when = {}) {
    Effect e{Effect::Kind::Play, std::move(on), std::move(state), std::move(when)};
    e.parent = true;
    return AddEffect(std::move(e));
  }
  ClassBuilder& Shows(std::string on, std::string field, std::string when = {}) {
    return AddEffect({Effect::Kind::Show, std::move(on), std::move(field), std::move(when)});
  }
  ClassBuilder& Gives(std::string on, std::string field, std::string when = {}) {
    return AddEffect({Effect::Kind::Give, std::move(on), std::move(field), std::move(when)});
  }
  ClassBuilder& Reports(std::string on, std::string field, std::string when = {},
                        bool once = false) {
    Effect e{Effect::Kind::Report, std::move(on), std::move(field), std::move(when)};
    e.once = once;
    return AddEffect(std::move(e));
  }
  ClassBuilder& EndsInClear(std::string on, std::string when = {}) {
    return AddEffect({Effect::Kind::Clear, std::move(on), {}, std::move(when)});
  }
  ClassBuilder& EndsInMiss(std::string on, std::string when = {}) {
    return AddEffect({Effect::Kind::Miss, std::move(on), {}, std::move(when)});
  }
  ClassBuilder& KeepsOneScreen(std::string when = {}) {
    return AddEffect({Effect::Kind::OneScreen, Effect::kStarts, {}, std::move(when)});
  }
  // See ClassInfo::state; member may be private (Describe is the class's own).
  template <class V, class C>
  ClassBuilder& State(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the value belongs to another class");
    FieldInfo f;
    f.name = std::move(name);
    f.codec = &Codec<V>::Get();
    f.address = [member](void* owner) -> void* { return &(static_cast<C*>(Cast(owner))->*member); };
    info_.state.push_back(std::move(f));
    return *this;
  }

  template <class R>
  ClassBuilder& Method(std::string name, R (T::*fn)()) {
    static_assert(std::is_void_v<R> || std::is_same_v<R, bool>,
                  "bindable methods return nothing or bool");
    return Add(std::move(name), MethodArg::Kind::None, std::is_same_v<R, bool>,
               [fn](SceneBehaviour& b, const MethodArg&) -> bool {
                 if constexpr (std::is_void_v<R>) {
                   (static_cast<T&>(b).*fn)();
                   return false;
                 } else {
                   return (static_cast<T&>(b).*fn)();
                 }
               });
  }

  template <class R, class A>
  ClassBuilder& Method(std::string name, R (T::*fn)(A)) {
    using P = std::remove_cvref_t<A>;
    static_assert(std::is_void_v<R> || std::is_same_v<R, bool>,
                  "bindable methods return nothing or bool");
    static_assert(std::is_same_v<P, int> || std::is_same_v<P, std::string>,
                  "a bindable method's argument is an int or a string");
    constexpr auto kind = std::is_same_v<P, int> ? MethodArg::Kind::Int : MethodArg::Kind::String;
    return Add(std::move(name), kind, std::is_same_v<R, bool>,
               [fn](SceneBehaviour& b, const MethodArg& arg) -> bool {
                 const P* value = nullptr;
                 if constexpr (std::is_same_v<P, int>) {
                   value = &arg.i;
                 } else {
                   value = &arg.s;
                 }
                 if constexpr (std::is_void_v<R>) {
                   (static_cast<T&>(b).*fn)(*value);
                   return false;
                 } else {
                   return (static_cast<T&>(b).*fn)(*value);
                 }
               });
  }

 private:
  ClassBuilder& AddTrigger(Trigger t) {
    info_.triggers.push_back(std::move(t));
    return *this;
  }
  ClassBuilder& AddEffect(Effect e) {
    info_.effects.push_back(std::move(e));
    return *this;
  }
  ClassBuilder& Add(std::string name, MethodArg::Kind param, bool returnsBool,
                    std::function<bool(SceneBehaviour&, const MethodArg&)> invoke) {
    info_.methods.push_back({std::move(name), param, returnsBool, std::move(invoke)});
    return *this;
  }
  ClassInfo& info_;
};

template <class T>
concept HasDescribe = requires(ClassBuilder<T>& b) {
  T::Describe(b);
};

// Every class that the loader may create by name is registered here at start-up.
class ClassDB {
 public:
  static ClassDB& Instance();
  template <class T>
  void Register() {
    Add(ClassInfoOf<T>());
  }
  const ClassInfo* Find(std::string_view name) const;
  std::vector<const ClassInfo*> All() const;  // sorted by name
  // The classes with an authored key, in the order they were first registered: the order in
  // which an object's components are added.
  const std::vector<const ClassInfo*>& Authored() const { return authored_; }

 private:
  std::map<std::string, const ClassInfo*, std::less<>> byName_;
  std::vector<const ClassInfo*> authored_;

  void Add(const ClassInfo& info);
};

}  // namespace hk

// In the body of each behaviour class: names it, ties it to its description and tells the
// scene which per-frame steps it has.
#define HK_BEHAVIOUR(T, Base)                                                            \
 public:                                                                                 \
  using BaseClass [[maybe_unused]] = Base;                                               \
  static constexpr std::string_view StaticClassName() {                                  \
    return #T;                                                                           \
  }                                                                                      \
  const ::hk::ClassInfo& GetClassInfo() const override {                                 \
    return ::hk::ClassInfoOf<T>();                                                       \
  }                                                                                      \
  unsigned FrameHooks() const override {                                                 \
    return typeid(*this) == typeid(T)                                                    \
               ? ::hk::FrameHooksOf<decltype(&T::OnUpdate), decltype(&T::OnInterface)>() \
               : ::hk::kEveryFrameHook;                                                  \
  }                                                                                      \
                                                                                         \
 private:

namespace hk {

template <class T>
const ClassInfo& ClassInfoOf() {
  static const ClassInfo info = [] {
    ClassInfo ci;
    ci.name = std::string(T::StaticClassName());
    if constexpr (!std::is_same_v<typename T::BaseClass, T>) {
      ci.base = &ClassInfoOf<typename T::BaseClass>();
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      ci.create = [] { return std::unique_ptr<SceneBehaviour>(new T()); };
    }
    if constexpr (HasDescribe<T>) {
      ClassBuilder<T> builder(ci);
      T::Describe(builder);
    }
    return ci;
  }();
  return info;
}

}  // namespace hk
