// Arbitrary bytes as a runner script: parsed or refused with a line number, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<hk::ScriptStep> steps;
  std::string error;
  int line = 0;
  if (!hk::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), &steps, &error,
                       &line) &&
      line <= 0)
    __builtin_trap();  // a refusal always names its line
  return 0;
}
