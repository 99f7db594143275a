#!/usr/bin/env bash
# `hitokoma play` in a real X11 window on a virtual display (Xvfb), from the command line:
#   play_test.sh CASE HITOKOMA SOURCE_DIR
# Sound goes to SDL's dummy driver; where pixels are compared, the software renderer draws
# (OpenGL's anti-aliases text differently). A stand-in xdg-open first on the PATH keeps any
# link from starting a browser. Exits 77 (skipped) when xvfb-run is missing.
set -euo pipefail
case_name=$1 hk=$2 src=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$case_name: $*" >&2
  exit 1
}
skip() {
  echo "$case_name: skipped: $*" >&2
  exit 77
}

mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$work/xdg

# Under the sanitizers, every window draws in software without OpenGL: Mesa's software GL
# driver leaks a little and unloads itself before the leak check could tell whose it was.
if [ "${HK_SANITIZED:-}" = 1 ]; then
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
fi

# Runs its arguments with a display of their own.
display() {
  command -v xvfb-run >/dev/null || skip "no xvfb-run (scripts/setup installs xvfb)"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}

case $case_name in
  capture)
    # The bundled game at 6 s of game time: the frame the window draws shows what the
    # headless raster of the same draw list shows (only the text is drawn differently), in
    # many colours, at the window's size.
    command -v compare >/dev/null || skip "no ImageMagick (scripts/setup installs it)"
    SDL_RENDER_DRIVER=software display "$hk" play --data-dir "$work/data" --fast \
      --capture "$work/window.png" --at 6 2>"$work/err.txt" || fail "play failed: $(cat "$work/err.txt")"
    [ "$(identify -format %wx%h "$work/window.png")" = 540x960 ] || fail "not 540x960"
    colours=$(convert "$work/window.png" -format %k info:)
    [ "$colours" -ge 32 ] || fail "only $colours colours"
    "$hk" run --screen 540x960 --seconds 5.975 --capture "$work/headless.png" >/dev/null
    differ=$(compare -metric AE -fuzz 10% "$work/window.png" "$work/headless.png" null: 2>&1 || true)
    [ "$differ" -lt $((540 * 960 / 10)) ] || fail "$differ pixels differ from the headless frame"
    ;;
  same-log)
    # A script drives the window as it drives the runner: the same event log, byte for byte,
    # on the runner's own default screen and on the window's. The window is told the runner's
    # language, which the in-stage display's objectives follow.
    for s in content/scripts/key-door tests/scenarios/02-hungry-dog-miss-1; do
      script=$src/$s.script
      s=$(basename "$s")
      "$hk" run --script "$script" --log "$work/$s-run.log"
      display "$hk" play --data-dir "$work/data-$s" --script "$script" --screen 1080x1920 --fast --lang ja \
        --log "$work/$s-play.log" || fail "play --script $s failed"
      [ -s "$work/$s-run.log" ] || fail "$s: an empty log"
      cmp "$work/$s-run.log" "$work/$s-play.log" || fail "$s: the logs differ"
    done
    # Paced by the clock instead of --fast, on the window's own default screen: the same again.
    printf 'wait 1\ntapobj SkipButton\nwait 0.5\ntapobj StartButton\nwait 0.5\n' >"$work/short.script"
    "$hk" run --script "$work/short.script" --log "$work/short-run.log"
    display "$hk" play --data-dir "$work/data-paced" --script "$work/short.script" --lang ja \
      --log "$work/short-play.log"
    [ -s "$work/short-run.log" ] || fail "short: an empty log"
    cmp "$work/short-run.log" "$work/short-play.log" || fail "paced: the logs differ"
    ;;
  watch)
    # A designer's edit under --watch, stepped frame by frame: the script pauses, the test
    # edits the stage file (first badly, then well), and the stage being played starts again
    # from the new file, without a restart.
    cp -r "$src/content" "$work/content"
    stage=$work/content/stages/01-key-door.json
    cp "$stage" "$work/good.json"
    cat >"$work/watch.script" <<'SCRIPT'
stage 0
wait 2.5
pause
frames 3
pause
frames 2
wait 2.5
tapobj Hello
SCRIPT
    coproc PLAY {
      display "$hk" play --content "$work/content" --data-dir "$work/data" --watch --fast \
        --script "$work/watch.script" --log "$work/log.txt" --capture "$work/after.png" 2>&1
    }
    pid=$PLAY_PID
    exec 3<&"${PLAY[0]}" 4>&"${PLAY[1]}"
    # Blocks until the window reaches the script's pause: no clock involved.
    until_paused() {
      local line
      while read -r line <&3; do
        printf '%s\n' "$line" >>"$work/err.txt"
        case $line in *": paused;"*) return 0 ;; esac
      done
      fail "play ended before its pause: $(cat "$work/err.txt")"
    }
    until_paused
    printf '{"name": "Stage1", "children": [\n' >"$stage"
    echo >&4
    until_paused
    grep -q 'watch: stages/01-key-door.json: line 2' "$work/err.txt" ||
      fail "the broken file was not reported: $(cat "$work/err.txt")"
    [ "$(grep -c '"ev":"stage","n":0' "$work/log.txt" 2>/dev/null || true)" -le 1 ] ||
      fail "a broken file restarted the stage"
    sed '0,/"children": \[/s//"children": [\n  {"name": "Hello", "position": [0, 1.5], "worldText": {"text": "HELLO こんにちは", "fontSize": 0.5, "color": "#d81b60", "order": 30}},/' \
      "$work/good.json" >"$stage"
    echo >&4
    cat <&3 >>"$work/err.txt"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "play exited $status: $(cat "$work/err.txt")"
    grep -q 'reloaded stages/01-key-door.json' "$work/err.txt" || fail "no reload: $(cat "$work/err.txt")"
    [ "$(grep -c '"ev":"stage","n":0' "$work/log.txt")" -eq 2 ] || fail "the stage did not start again"
    [ -s "$work/after.png" ] || fail "no picture of the new stage"
    ;;
  no-display)
    # Without a display: one line that says so and how to get one, no window, exit 1.
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$hk" play --data-dir "$work/data" 2>"$work/err.txt" || status=$?
    [ "$status" -eq 1 ] || fail "exited $status"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "said more than one line: $(cat "$work/err.txt")"
    grep -q 'no display.*xvfb-run' "$work/err.txt" || fail "said: $(cat "$work/err.txt")"
    # scripts/play says so too, then plays headless: the event log and a screenshot.
    env -u DISPLAY -u WAYLAND_DISPLAY HK_BUILD_DIR="$(dirname "$hk")" HK_NO_BUILD=1 \
      "$src/scripts/play" --seconds 1 --capture "$work/shot.png" --watch --fast --at 1 \
      >"$work/out.txt" 2>"$work/err2.txt" || fail "scripts/play failed: $(cat "$work/err2.txt")"
    head -n 1 "$work/err2.txt" | grep -q 'no display.*xvfb-run' ||
      fail "scripts/play said: $(cat "$work/err2.txt")"
    grep -q '^{"frame":' "$work/out.txt" || fail "no event log from the headless run"
    [ -s "$work/shot.png" ] || fail "no screenshot"
    ;;
  look)
    # The scene to look at: sprites in their order (not the scene's), text in both languages.
    SDL_RENDER_DRIVER=software display "$hk" play --content "$src/tests/sdl/fixtures/look" \
      --data-dir "$work/data" --fast --capture "$work/look.png" --at 0.1 2>"$work/err.txt" ||
      fail "play failed: $(cat "$work/err.txt")"
    pixel() { convert "$work/look.png" -alpha off -format "%[pixel:p{$1,$2}]" info:; }
    [ "$(pixel 279 432)" = "srgb(255,111,145)" ] || fail "the front sprite is not on top: $(pixel 279 432)"
    [ "$(pixel 318 461)" = "srgb(255,212,71)" ] || fail "the middle sprite is not over the back one"
    ink() {
      convert "$work/look.png" -crop "$1" +repage -colorspace gray -threshold 50% \
        -format "%[fx:round(($2)*w*h)]" info:
    }
    [ "$(ink 540x100+0+755 1-mean)" -gt 800 ] || fail "no world text"
    [ "$(ink 480x70+30+35 mean)" -gt 800 ] || fail "no text on the screen canvas"
    ;;
  scripts-play)
    # scripts/play with a display opens the window.
    display env HK_BUILD_DIR="$(dirname "$hk")" HK_NO_BUILD=1 "$src/scripts/play" \
      --data-dir "$work/data" --fast --capture "$work/shot.png" --at 1 2>"$work/err.txt" ||
      fail "scripts/play failed: $(cat "$work/err.txt")"
    [ "$(identify -format %wx%h "$work/shot.png")" = 540x960 ] || fail "no 540x960 window frame"
    ;;
  first-frame)
    # The start-up timing hook: one line once the first frame is shown, and the window closes
    # after that one frame, with no script to end it.
    display "$hk" play --data-dir "$work/data" --first-frame --log "$work/log.txt" \
      >"$work/out.txt" 2>"$work/err.txt" || fail "play failed: $(cat "$work/err.txt")"
    [ "$(cat "$work/out.txt")" = "first frame" ] || fail "said: $(cat "$work/out.txt")"
    grep -q '^{"frame":1,' "$work/log.txt" || fail "no first frame in the log"
    ! grep -q '^{"frame":2,' "$work/log.txt" || fail "ran past the first frame"
    ;;
  *)
    fail "no such case"
    ;;
esac
