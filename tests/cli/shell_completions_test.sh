#!/usr/bin/env bash
# The zsh and fish completions orvane-cli-gen writes: both parse, and fish completes commands,
# sub-commands, options and values from them as it would at a prompt.
# Usage: shell_completions_test.sh COMPLETIONS_FOLDER
set -uo pipefail
dir=$1
failures=0
zsh -n "$dir/orvane-cli.zsh" || { echo "zsh cannot read orvane-cli.zsh"; failures=$((failures + 1)); }
# Every sub-command has its function.
zsh -c "source $dir/orvane-cli.zsh 2>/dev/null; whence -w _orvane_cli_journal_list" |
  grep -q function || { echo "zsh: no _orvane_cli_journal_list"; failures=$((failures + 1)); }
fish -n "$dir/orvane-cli.fish" || { echo "fish cannot read orvane-cli.fish"; failures=$((failures + 1)); }
expect() {  # expect "WANTED COMPLETIONS" "COMMAND LINE"
  local got
  got=$(fish -c "source $dir/orvane-cli.fish; complete -C '$2'" | cut -f1 | sort | tr '\n' ' ')
  if [[ $got != "$1 " ]]; then
    echo "fish [$2]: got [$got], want [$1]"
    failures=$((failures + 1))
  fi
}
expect "journal" "orvane-cli j"
expect "list" "orvane-cli journal l"
expect "--outcome" "orvane-cli journal list --ou"
expect "gbk utf-8" "orvane-cli chart --encoding "
expect "America/New_York" "orvane-cli chart --zone America/New_Y"
expect "--strict" "orvane-cli chart --st"
exit $((failures > 0))
