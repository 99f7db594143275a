#pragma once
// Checking that bytes are well-formed UTF-8.
#include <string_view>

namespace hk {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);

}  // namespace hk
