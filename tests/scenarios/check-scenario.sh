#!/bin/sh
# Plays one scenario script and checks that it ends the way its "# expect:" line says.
#
#   check-scenario.sh HITOKOMA CONTENT SCRIPT LOG
#
# Among the comments before its first command a script says what it plays to:
#   # expect: clear        the first command is "stage N"; the log holds {"ev":"clear","n":N}
#   # expect: miss K       the same, with {"ev":"miss","n":N,"missNum":K}
#   # expect: complete     a whole game from a fresh save at the title; the log reaches
#                          {"ev":"complete"}
# For a stage, the first clear or miss of stage N in the log must be the expected one. The run
# must exit 0 and log no error line ({"ev":"log",...}). What is wrong is said as FILE:LINE.
set -u
[ $# -eq 4 ] || { echo "usage: check-scenario.sh HITOKOMA CONTENT SCRIPT LOG" >&2; exit 2; }
hitokoma=$1 content=$2 script=$3 log=$4

fail() {  # fail LINE WHAT
  echo "$script:$1: $2" >&2
  exit 1
}
[ -r "$script" ] || fail 0 "cannot read the script"

# The leading comments, the expect line and the first command, in one pass.
parsed=$(awk '
  function trim(s) { sub(/^[ \t\r]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }
  {
    line = trim($0)
    if (line == "") next
    if (substr(line, 1, 1) == "#") {
      body = trim(substr(line, 2))
      if (body ~ /^expect[ \t]*:/) {
        sub(/^expect[ \t]*:/, "", body)
        body = trim(body)
        if (first) { print "late " NR; next }
        if (expect != "") { print "twice " NR; exit }
        expect = body; expectLine = NR
      }
      next
    }
    if (!first) {
      cmd = line; sub(/#.*/, "", cmd); first = trim(cmd); firstLine = NR
    }
  }
  END {
    print "expect " expectLine " " expect
    print "first " firstLine " " first
    print "lines " NR
  }' "$script")

late=$(printf '%s\n' "$parsed" | awk '$1 == "late" {print $2; exit}')
twice=$(printf '%s\n' "$parsed" | awk '$1 == "twice" {print $2; exit}')
expectLine=$(printf '%s\n' "$parsed" | awk '$1 == "expect" {print $2}')
expect=$(printf '%s\n' "$parsed" | sed -n 's/^expect [0-9]* //p')
firstLine=$(printf '%s\n' "$parsed" | awk '$1 == "first" {print $2}')
first=$(printf '%s\n' "$parsed" | sed -n 's/^first [0-9]* //p')
lines=$(printf '%s\n' "$parsed" | awk '$1 == "lines" {print $2}')

[ -n "$twice" ] && fail "$twice" "a second \"# expect:\" line (a script plays to one ending)"
if [ -z "$expectLine" ]; then
  [ -n "$late" ] && fail "$late" "the \"# expect:\" line must come before the first command"
  fail "${firstLine:-$lines}" "no \"# expect: clear\", \"# expect: miss K\" or \"# expect: complete\" line among the comments before the first command"
fi
[ -n "$firstLine" ] || fail "$lines" "no command: the script plays nothing"

stage=""
case "$expect" in
  clear) kind=clear ;;
  complete) kind=complete ;;
  miss\ *)
    kind=miss
    missNum=${expect#miss }
    missNum=$(printf '%s' "$missNum" | tr -d ' \t')
    case "$missNum" in
      ''|*[!0-9]*) fail "$expectLine" "expect: miss K needs the miss picture number K, not \"$missNum\"" ;;
    esac
    expect="miss $missNum"
    ;;
  *) fail "$expectLine" "expect: clear, miss K or complete, not \"$expect\"" ;;
esac

set -f
set -- $first
if [ "$kind" = complete ]; then
  [ "${1:-}" = stage ] && fail "$firstLine" "a full game (expect: complete) starts at the title from a fresh save, not with \"stage\""
else
  if [ "${1:-}" != stage ] || [ $# -ne 2 ]; then
    fail "$firstLine" "the first command must be \"stage N\" (the stage that plays to its $kind), not \"$first\""
  fi
  stage=$2
  case "$stage" in
    ''|*[!0-9]*) fail "$firstLine" "stage N needs a stage number from 0, not \"$stage\"" ;;
  esac
fi

# A fresh data folder every run (the runner's default); no input, so a pause goes straight on.
"$hitokoma" run --content "$content" --script "$script" --log "$log" </dev/null 2>"$log.err"
status=$?
if [ $status -ne 0 ]; then
  cat "$log.err" >&2
  fail "$firstLine" "hitokoma run exited with $status"
fi
errors=$(grep -F '"ev":"log"' "$log" | head -n 3)
if [ -n "$errors" ]; then
  printf '%s\n' "$errors" >&2
  fail "$expectLine" "the game logged an error on the way (above; $log)"
fi

if [ "$kind" = complete ]; then
  grep -q -F '"ev":"complete"}' "$log" ||
    fail "$expectLine" "expected the completion, but the log holds no {\"ev\":\"complete\"} record ($log)"
  exit 0
fi

# The first ending of this stage in the log: "clear", "miss K", or nothing.
ending=$(awk -v n="$stage" '
  index($0, "\"ev\":\"clear\",\"n\":" n "}") { print "clear"; exit }
  index($0, "\"ev\":\"miss\",\"n\":" n ",\"missNum\":") {
    k = $0; sub(/.*"missNum":/, "", k); sub(/[^0-9-].*/, "", k); print "miss " k; exit
  }' "$log")
[ "$ending" = "$expect" ] && exit 0
case "$ending" in
  "") fail "$expectLine" "expected stage $stage to end in a $expect, but it never ended: no clear or miss of stage $stage in the log ($log)" ;;
  clear) fail "$expectLine" "expected stage $stage to end in a $expect, but it was cleared ($log)" ;;
  *) fail "$expectLine" "expected stage $stage to end in a $expect, but it ended in a miss with missNum ${ending#miss } first ($log)" ;;
esac
