// How designer fields that point into the scene are parsed: references to objects and to
// their behaviours, and templates.
#include <nlohmann/json.hpp>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/reflect/Fields.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Template.hpp"

namespace hk {

// Builds the codecs for scene-pointing fields, which work in two stages. Parsing resolves the JSON
// once through the FieldReader and returns a Setter, or an empty one if resolving fails. The
// Setter for a reference runs later with an InstanceMap, which turns the node found at parse time
// into the object of the instance being filled. Written back out, these fields become null.
#define HK_CODEC(T) const ValueCodec& Codec<T>::Get()

HK_CODEC(Ref<SceneObject>) {
  static const ValueCodec c{{FieldType::Kind::Object},
                            [](const Json& v, FieldReader& r) -> Setter {
                              const auto resolved = r.ResolveObject(v, nullptr);
                              // Failing to resolve differs from resolving to a null node: the
                              // latter still yields a Setter, which clears the field.
                              if (!resolved) return {};
                              return [node = *resolved](void* value, const InstanceMap& map) {
                                *static_cast<Ref<SceneObject>*>(value) =
                                    Ref<SceneObject>(node ? map.ObjectFor(node) : nullptr);
                              };
                            },
                            [](const void*, Json& out) { out = nullptr; },
                            [](const void* value) -> const void* {
                              return static_cast<const Ref<SceneObject>*>(value)->Get();
                            }};
  return c;
}

HK_CODEC(ObjectTemplate) {
  static const ValueCodec c{{FieldType::Kind::Template},
                            [](const Json& v, FieldReader& r) -> Setter {
                              auto t = r.Template(v);
                              if (!t) return {};
                              // The same template goes into the field whatever the instance, so no
                              // InstanceMap lookup is needed.
                              return ConstantSetter(*t);
                            },
                            [](const void*, Json& out) { out = nullptr; }};
  return c;
}

#undef HK_CODEC

// The field's concrete Ref type is unknown here, so assign and target do the typed access to it.
ValueCodec MakeBehaviourRefCodec(std::string name, const ClassInfo& (*cls)(),
                                 std::function<void(void* ref, SceneBehaviour*)> assign,
                                 std::function<const SceneBehaviour*(const void* ref)> target) {
  FieldType type{FieldType::Kind::Behaviour};
  type.behaviour = std::move(name);
  return {type,
          [cls, assign](const Json& v, FieldReader& r) -> Setter {
            const ClassInfo* required = &cls();
            const auto resolved = r.ResolveObject(v, required);
            if (!resolved) return {};
            return [node = *resolved, required, assign](void* value, const InstanceMap& map) {
              SceneBehaviour* found = nullptr;
              // The first live behaviour that is a required, or derives from it, wins; later
              // matches on the same object are ignored.
              if (SceneObject* o = node ? map.ObjectFor(node) : nullptr)
                for (const auto& b : o->Behaviours())
                  if (b->IsAlive() && b->GetClassInfo().IsA(*required)) {
                    found = b.get();
                    break;
                  }
              // Runs even when nothing matched, so the field is set to none instead of keeping its
              // old value.
              assign(value, found);
            };
          },
          [](const void*, Json& out) { out = nullptr; },
          [target](const void* value) -> const void* { return target(value); }};
}

}  // namespace hk
