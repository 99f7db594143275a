#!/usr/bin/env bash
# scripts/hitokoma, the command the README uses: it builds through cmake, then runs the
# command with the caller's arguments in the caller's folder, and only the command's own
# output reaches standard output (the event log, validate's problems, decrypted JSON).
# A stand-in cmake keeps the test from building anything; the real command is run as built.
set -euo pipefail
wrapper=$1 real_build=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$*" >&2
  exit 1
}

# The built command, run as it is.
out=$(cd "$work" && HK_BUILD_DIR=$real_build HK_NO_BUILD=1 "$wrapper" --version)
[ "$out" = "hitokoma $version" ] || fail "--version printed: $out"

# A configured build folder with a stale command, and a cmake that records its calls and
# "builds" a command that prints its arguments and folder.
mkdir -p "$work/bin" "$work/build" "$work/here"
touch "$work/build/CMakeCache.txt"
printf '#!/bin/sh\necho stale\n' >"$work/build/hitokoma"
chmod +x "$work/build/hitokoma"
cat >"$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$FAKE_CALLS"
echo "[1/1] Linking CXX executable hitokoma"
[ -n "${FAKE_FAIL:-}" ] && { echo "error: $FAKE_FAIL"; exit 1; }
printf '#!/bin/sh\nprintf "[%%s]" "$@"; echo; pwd\n' >"$HK_BUILD_DIR/hitokoma"
chmod +x "$HK_BUILD_DIR/hitokoma"
FAKE
chmod +x "$work/bin/cmake"
export PATH=$work/bin:$PATH HK_BUILD_DIR=$work/build FAKE_CALLS=$work/calls HK_JOBS=3

out=$(cd "$work/here" && "$wrapper" run --log "my log.txt" 2>"$work/err")
expected=$(printf '[run][--log][my log.txt]\n%s' "$work/here")
[ "$out" = "$expected" ] || fail "standard output was: $out"
[ ! -s "$work/err" ] || fail "a build with nothing to tell printed: $(cat "$work/err")"
calls=$(cat "$work/calls")
[ "$calls" = "--build $work/build --target hitokoma -j 3" ] || fail "cmake was called as: $calls"

# A failed build: exit 1, the end of the build's output on standard error, nothing run.
rm "$work/build/hitokoma"
status=0
out=$(cd "$work/here" && FAKE_FAIL="no such file" "$wrapper" validate 2>"$work/err") || status=$?
[ "$status" -eq 1 ] || fail "a failed build exited $status"
[ -z "$out" ] || fail "a failed build printed on standard output: $out"
grep -q "error: no such file" "$work/err" || fail "the build's error was not shown: $(cat "$work/err")"
grep -q "the build failed" "$work/err" || fail "no word of the failed build: $(cat "$work/err")"
