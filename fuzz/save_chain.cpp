// The save file's chain on any bytes: Base64, decryption, JSON, the sample's Base64 and binary
// stream. The input goes in twice: as a save file's text, and as the text decryption gives,
// so the parsing steps are reached without a valid cipher text. Whatever loads must save and
// load again unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/SaveData.hpp"
#include "save/StringEncryptor.hpp"

namespace {

const hk::SaveSecrets& Secrets() {
  static const hk::SaveSecrets s{"qwvbtrezuplomxjyhgf7", "mixeを常に9文字以下で"};
  return s;
}

void CheckStable(hk::SaveData& record) {
  const std::string json = record.ToJson();
  auto again = hk::SaveData::FromJson(json);
  if (!again.Ok() || again.Value().record.ToJson() != json) std::abort();
}

void Parse(std::string_view json) {
  auto record = hk::SaveData::FromJson(json);
  if (record.Ok()) CheckStable(record.Value().record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto json = hk::StringEncryptor::Decrypt(text, Secrets());
  if (json.Ok()) Parse(json.Value());
  Parse(text);
  return 0;
}
