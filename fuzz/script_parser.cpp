// Arbitrary bytes as a runner script: parsed or refused with a line number, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto steps = hk::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!steps.Ok() && steps.Error().at == 0) __builtin_trap();  // a refusal always names its line
  return 0;
}
