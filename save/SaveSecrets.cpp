// The cipher's password and salt: the build's setting, or the environment's.
#include "save/SaveSecrets.hpp"

#include <cstdlib>

// The values arrive hex-encoded so that any character survives the trip through the build.
#if !defined(HK_SAVE_PASSWORD_HEX) || !defined(HK_SAVE_SALT_HEX)
#error "save/save.cmake defines HK_SAVE_PASSWORD_HEX and HK_SAVE_SALT_HEX"
#endif

namespace hk {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::string FromHex(const char* hex) {
  std::string out;
  for (const char* p = hex; p[0] != '\0' && p[1] != '\0'; p += 2)
    out.push_back(static_cast<char>(HexDigit(p[0]) * 16 + HexDigit(p[1])));
  return out;
}

void Override(std::string& value, const char* variable) {
  const char* v = std::getenv(variable);
  if (v != nullptr && v[0] != '\0') value = v;
}

}  // namespace

SaveSecrets SaveSecrets::BuildDefaults() {
  return {FromHex(HK_SAVE_PASSWORD_HEX), FromHex(HK_SAVE_SALT_HEX)};
}

SaveSecrets SaveSecrets::Current() {
  SaveSecrets s = BuildDefaults();
  Override(s.password, "HITOKOMA_SAVE_PASSWORD");
  Override(s.salt, "HITOKOMA_SAVE_SALT");
  return s;
}

}  // namespace hk
