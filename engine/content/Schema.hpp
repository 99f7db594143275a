#pragma once
// The designer-facing description of every registered class, for `hitokoma schema` and
// docs/behaviours.md.
#include <string>

#include "engine/reflect/Fields.hpp"

namespace hk {

Json SchemaJson();
std::string SchemaMarkdown();

}  // namespace hk
