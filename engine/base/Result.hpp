#pragma once
// What a call that can fail hands back: its value, or an Error naming where and what went
// wrong. Nothing fallible reports through an out-parameter; a call with no value returns a
// Status. Calls that collect every problem (content, a sound folder) return the list.
#include <cassert>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace hk {

struct Error {
  // A file, a JSON path, "line 12", "byte 40" or a step of a chain ("decrypt"); may be empty.
  std::string where;
  // What is wrong, one line.
  std::string what;
  // The number in where when it names a line (from 1) or a byte (from 0), for callers that
  // word the place themselves ("FILE:LINE: ...", "line 2, column 5").
  std::size_t at = 0;
  // A kind the caller can branch on (SaveStep, JsonErrorKind); the module that makes the
  // error numbers its kinds. 0 when there is none.
  int code = 0;

  static Error AtLine(std::size_t line, std::string what) {
    std::string where = "line ";
    where += std::to_string(line);
    return {std::move(where), std::move(what), line, 0};
  }
  template <class Kind>
  static Error Of(Kind kind, std::string where, std::string what) {
    return {std::move(where), std::move(what), 0, static_cast<int>(kind)};
  }
  template <class Kind>
  Kind Code() const {
    return static_cast<Kind>(code);
  }

  // "where: what", or what alone when nothing names the place.
  std::string Message() const {
    if (where.empty()) return what;
    std::string s = where;
    s += ": ";
    s += what;
    return s;
  }
};

template <class T>
class [[nodiscard]] Result {
 public:
  // Anything a T is made from, so that a function can return a derived or convertible value.
  template <class U = T, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                  !std::is_same_v<std::decay_t<U>, hk::Error> &&
                                                  !std::is_same_v<std::decay_t<U>, Result>>>
  Result(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(hk::Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool Ok() const { return v_.index() == 0; }
  T& Value() & {
    assert(Ok());
    return std::get<0>(v_);
  }
  const T& Value() const& {
    assert(Ok());
    return std::get<0>(v_);
  }
  T&& Value() && {
    assert(Ok());
    return std::get<0>(std::move(v_));
  }
  const hk::Error& Error() const {
    assert(!Ok());
    return std::get<1>(v_);
  }

 private:
  std::variant<T, hk::Error> v_;
};

// A call with no value: done (Status{}), or an Error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(hk::Error error) : error_(std::move(error)), failed_(true) {}

  bool Ok() const { return !failed_; }
  const hk::Error& Error() const {
    assert(failed_);
    return error_;
  }

 private:
  hk::Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace hk
