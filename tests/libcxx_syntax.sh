#!/usr/bin/env bash
# The web build compiles with clang 14 and libc++, whose coroutines are still
# <experimental/coroutine>: every engine source must build there too.
set -euo pipefail
# Extra arguments (-Werror in our own test builds) go to every compile.
src=$1
shift
ls "$src"/engine/*/*.cpp | xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} \
  clang++ -std=c++20 -stdlib=libc++ -Wall -Wextra "$@" -fsyntax-only \
  -I"$src" -isystem /usr/include/stb {}
