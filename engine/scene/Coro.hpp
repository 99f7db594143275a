#pragma once
// Coroutine support under one name on every toolchain we build with: the standard header,
// or the experimental one of older libc++ (the web build's clang 14).
#if __has_include(<coroutine>) && (defined(__cpp_impl_coroutine) || defined(__cpp_lib_coroutine))
#include <coroutine>
namespace hk::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace hk::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace hk::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace hk::coro
#else
#error "no coroutine support in this toolchain"
#endif
