#!/usr/bin/env bash
# The bash completion as bash calls it: words split as bash splits them ('=' its own word).
# Usage: completion_test.sh COMPLETION_FILE (the one orvane-cli-gen writes)
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
complete -p orvane-cli | grep -q -- '-F _orvane_cli' || { echo "not registered"; exit 1; }

failures=0
expect() {  # expect "WANTED REPLIES" WORD...; the last word is the one being completed
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _orvane_cli
  local got="${COMPREPLY[*]}"
  if [[ $got != "$want" ]]; then
    echo "words [$*]: got [$got], want [$want]"
    failures=$((failures + 1))
  fi
}

expect "chart calendar terms journal places --help --version" orvane-cli ""
expect "journal" orvane-cli j
expect "list" orvane-cli journal l
expect "list" orvane-cli journal --journal /tmp/j.sqlite3 l
expect "list" orvane-cli journal --journal = /tmp/j.sqlite3 l
expect "--journal --json --wait --help --version" orvane-cli journal --
expect "--limit" orvane-cli journal list --l
expect "--tag --timing --timing-date" orvane-cli journal add --lines 111111 --t
expect "yes partly no open" orvane-cli journal verify abcd --outcome ""
expect "jsonl csv" orvane-cli journal export --format ""
expect "csv" orvane-cli journal --json export --f = c
expect "" orvane-cli journal note abcd ""
expect "--strict" orvane-cli chart --st
expect "--limit" orvane-cli places --li
expect "" orvane-cli places Lon
expect "chart calendar" orvane-cli c
expect "--help" orvane-cli --h
expect "--lines --lunar-date --longitude" orvane-cli chart --l
expect "--zone" orvane-cli chart --z
expect "America/New_York" orvane-cli chart --zone America/New_Y
expect "--zone=Asia/Shanghai" orvane-cli chart --zone=Asia/Shangh
expect "UTC+8" orvane-cli chart --zone UTC+
expect "--birth-year --batch" orvane-cli chart --b
expect "random coins time faces: numbers:" orvane-cli chart --li ""
expect "random coins time faces: numbers:" orvane-cli chart --lines ""
expect "faces:" orvane-cli chart --lines f
expect "time" orvane-cli chart --lines t
expect "coins" orvane-cli chart --lines c
expect "utf-8 gbk" orvane-cli chart --json --encoding ""
expect "gbk" orvane-cli chart --encoding = g
expect "later" orvane-cli chart --fold l
expect "lunar lichun" orvane-cli chart --meihua-year l
expect "utf-8 gbk" orvane-cli chart --encoding =
expect "random" orvane-cli chart --lines = r
expect "--encoding=gbk" orvane-cli chart --encoding=g
expect "" orvane-cli chart --matter ""
expect "" orvane-cli chart -- --l
expect "--json --help --version" orvane-cli calendar --
expect "--no-text --note" orvane-cli chart --n
expect "--json" orvane-cli terms --j
expect "" orvane-cli terms 20
exit $((failures > 0))
