#pragma once
// A failure of the save-file chain is the common Error at the step that failed: where is the
// step's name, what the detail, code the SaveStep. Nothing in the chain throws; every failure
// comes back in a Result.
#include <string>

#include "engine/base/Result.hpp"

namespace hk {

// Error::code of a save failure (0 is no step).
enum class SaveStep { Read = 1, Decode, Decrypt, Parse, Encrypt, Write };

const char* SaveStepName(SaveStep step);

Error SaveError(SaveStep step, std::string detail);

inline SaveStep StepOf(const Error& e) {
  return e.Code<SaveStep>();
}

// "decrypt failed: padding is wrong ..." — one line, never the password or salt.
std::string SaveMessage(const Error& e);

}  // namespace hk
