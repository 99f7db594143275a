// The save chain's steps and how their failures read.
#include "save/SaveError.hpp"

namespace hk {

const char* SaveStepName(SaveStep step) {
  switch (step) {
    case SaveStep::Read:
      return "read";
    case SaveStep::Decode:
      return "decode";
    case SaveStep::Decrypt:
      return "decrypt";
    case SaveStep::Parse:
      return "parse";
    case SaveStep::Encrypt:
      return "encrypt";
    case SaveStep::Write:
      return "write";
  }
  // Reached for a value outside the enumeration, such as the code 0 that stands for no step.
  return "?";
}

Error SaveError(SaveStep step, std::string detail) {
  return Error::Of(step, SaveStepName(step), std::move(detail));
}

std::string SaveMessage(const Error& e) {
  // The step is taken from the error's code, so the message does not depend on what its where text
  // says.
  std::string s = SaveStepName(StepOf(e));
  s += " failed: ";
  s += e.what;
  return s;
}

}  // namespace hk
