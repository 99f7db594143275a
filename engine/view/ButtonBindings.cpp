// A button's "onClick" key: the bindings of a click to methods of objects of the same file,
// checked against what the target object offers, and made listeners of each new button.
#include <nlohmann/json.hpp>

#include <optional>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Template.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

namespace {

struct Binding {
  const TemplateNode* target = nullptr;
  std::string method;
  MethodArg arg;
};

// One member of a binding other than "method"; false when it is refused (and reported). A bad
// target leaves none.
bool BindingMember(const std::string& key, const Json& value, Binding& binding, FieldReader& r) {
  ReaderKey k(r, key);
  if (key == "target") {
    const auto resolved = r.ResolveObject(value, nullptr);
    binding.target = resolved.value_or(nullptr);
    if (resolved && !*resolved) r.Error("a click binding needs a target object");
    return binding.target != nullptr;
  }
  if (key == "int") {
    // The same range as an int field: a bigger number must not wrap around.
    Setter s = Codec<int>::Get().parse(value, r);
    if (!s) return false;
    int n = 0;
    s(&n, InstanceMap{});
    binding.arg = MethodArg::Int(n);
    return true;
  }
  if (key == "string" && value.is_string()) {
    binding.arg = MethodArg::String(value.get<std::string>());
    return true;
  }
  r.Error(key == "string" ? "expected a string, got " + DescribeJson(value)
                          : "unknown key of a click binding (method, target, int, string)");
  return false;
}

// One entry of the list; none when any of it is refused (every problem is reported).
std::optional<Binding> ParseBinding(const Json& b, FieldReader& r) {
  if (!b.is_object() || !b.contains("method") || !b["method"].is_string()) {
    r.Error("expected {\"method\": name, \"target\": {\"ref\": path}, \"int\"|\"string\"}");
    return std::nullopt;
  }
  if (b.contains("int") && b.contains("string")) {
    r.Error("a click binding carries an int or a string, not both");
    return std::nullopt;
  }
  Binding binding{r.Here(), b["method"].get<std::string>(), {}};
  bool ok = true;
  for (const auto& [key, value] : b.items())
    if (key != "method" && !BindingMember(key, value, binding, r)) ok = false;
  if (binding.target && !AnyOffers(r.ClassesOn(binding.target), binding.method)) {
    ReaderKey k(r, "method");
    std::string text = "no behaviour on the target offers a method \"";
    text.append(binding.method).append("\" (it offers: ");
    text.append(MethodNames(r.ClassesOn(binding.target))).append(")");
    r.Error(std::move(text));
    ok = false;
  }
  if (!ok) return std::nullopt;
  return binding;
}

}  // namespace

KeyApply<ScreenButton> ScreenButton::ParseOnClick(const Json& value, const Json&, FieldReader& r) {
  if (!value.is_array()) {
    r.Error("expected an array of {\"method\", \"target\", \"int\" or \"string\"}");
    return {};
  }
  std::vector<Binding> bindings;
  bool ok = true;
  for (size_t i = 0; i < value.size(); ++i) {
    ReaderKey k(r, std::to_string(i));
    if (auto binding = ParseBinding(value[i], r))
      bindings.push_back(std::move(*binding));
    else
      ok = false;
  }
  if (!ok) return {};
  return [bindings](ScreenButton& button, const InstanceMap& map) {
    for (const Binding& binding : bindings) {
      Ref<SceneObject> target(map.ObjectFor(binding.target));
      button.bindings.push_back({target, binding.method});
      button.AddListener([target, method = binding.method, arg = binding.arg] {
        if (SceneObject* o = target.Get()) o->SendMethod(method, arg);
      });
    }
  };
}

}  // namespace hk
