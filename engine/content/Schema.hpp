#pragma once
// The designer-facing description of every registered class, for `hitokoma schema` and
// docs/behaviours.md.
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/Fields.hpp"

namespace hk {

Json SchemaJson();
std::string SchemaMarkdown();
// The JSON Schema of each kind of content file, by file name ("scene.schema.json").
std::vector<std::pair<std::string, Json>> JsonSchemaFiles();

}  // namespace hk
