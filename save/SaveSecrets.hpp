#pragma once
// The password text and salt text of the save-file cipher. A save file can be read only with
// the pair it was written with. The build sets the defaults (save/save.cmake); the
// environment variables HITOKOMA_SAVE_PASSWORD and HITOKOMA_SAVE_SALT, when set and not
// empty, replace them at run time. Neither value is ever logged or printed.
#include <string>

namespace hk {

struct SaveSecrets {
  std::string password;
  std::string salt;

  static SaveSecrets BuildDefaults();
  // The build's values with the environment's overrides applied; read on every call.
  static SaveSecrets Current();
};

}  // namespace hk
