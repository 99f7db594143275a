#!/bin/sh
# Stands in for "hitokoma run" where a fixture needs a log no short run gives (a whole game):
# writes the script's "# log: RECORD" lines to the --log file.
script="" log=""
while [ $# -gt 0 ]; do
  case "$1" in
    --script) script=$2; shift ;;
    --log) log=$2; shift ;;
  esac
  shift
done
sed -n 's/^# log: //p' "$script" >"$log"
