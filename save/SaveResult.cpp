/*
 * Gives each step of the save chain a lower-case name and puts it before a failure's detail in one
 * line, as in "read failed: " plus the detail.
 */
#include "save/SaveResult.hpp"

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
  return "?";
}

std::string SaveFailure::Message() const {
  return std::string(SaveStepName(step)) + " failed: " + detail;
}

}  // namespace hk
