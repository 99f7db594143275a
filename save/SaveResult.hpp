#pragma once
// What a step of the save-file chain ends with: a value, or which step failed and why.
// Nothing in the chain throws; every failure comes back as one of these.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace hk {

enum class SaveStep { Read, Decode, Decrypt, Parse, Encrypt, Write };

const char* SaveStepName(SaveStep step);

struct SaveFailure {
  SaveStep step;
  std::string detail;

  // "decrypt failed: padding is wrong ..." — one line, never the password or salt.
  std::string Message() const;
};

// Empty when the step worked.
using SaveStatus = std::optional<SaveFailure>;

template <class T>
class SaveResult {
 public:
  SaveResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  SaveResult(SaveFailure failure) : v_(std::in_place_index<1>, std::move(failure)) {}

  bool Ok() const { return v_.index() == 0; }
  T& Value() { return std::get<0>(v_); }
  const T& Value() const { return std::get<0>(v_); }
  const SaveFailure& Error() const { return std::get<1>(v_); }

 private:
  std::variant<T, SaveFailure> v_;
};

}  // namespace hk
