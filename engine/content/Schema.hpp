#pragma once
// The designer-facing description of every registered class, for `hitokoma schema` and
// docs/behaviours.md.
#include <string>

#include "engine/reflect/Fields.hpp"

namespace hk {

Json SchemaJson();
std::string SchemaMarkdown();

// The key under which an object authors this engine component ("sprite"), or "" for classes
// that go in "behaviours".
std::string ComponentKey(const std::string& className);

}  // namespace hk
