# Bash completion for orvane-cli: commands, options, and the values of --lines and --encoding.
# Stands alone: it needs none of the bash-completion package's helpers.

_orvane_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "chart calendar terms places --help --version" -- "$cur")
    return 0
  fi

  local command=${COMP_WORDS[1]} word
  # After "--" only operands follow.
  for word in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
    [[ $word == "--" ]] && return 0
  done

  case $command in
    chart)
      local option=$prev value=$cur prefix=""
      # bash splits "--encoding=gbk" at the '=' (COMP_WORDBREAKS); take either shape.
      if [[ $cur == "=" ]]; then
        option=$prev value=""
      elif [[ $prev == "=" ]] && ((COMP_CWORD >= 2)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
      elif [[ $cur == --*=* ]]; then
        option=${cur%%=*} value=${cur#*=} prefix="$option="
      fi
      case $option in
        --lines)
          # The ways faces: and numbers: go on after their colon: no space after them.
          mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "random coins time faces: numbers:" \
            -- "$value")
          [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && compopt -o nospace 2>/dev/null
          return 0
          ;;
        --encoding)
          mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "utf-8 gbk" -- "$value")
          return 0
          ;;
        --header-basis)
          mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "gregorian pillars" -- "$value")
          return 0
          ;;
        --zone)
          # Beijing time by its own name, then the zones tzdata installs (names only, no
          # posix/ or right/ copies).
          local zones
          zones="UTC+8 UTC $(cd /usr/share/zoneinfo 2>/dev/null &&
            find . -type f ! -path './posix/*' ! -path './right/*' 2>/dev/null |
            sed 's|^\./||' | grep '^[A-Z][A-Za-z_]*/')"
          mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "$zones" -- "$value")
          return 0
          ;;
        --seed | --date | --hour | --minute | --birth-year | --gender | --matter | --lunar-date | \
          --place | --longitude | --max-line-bytes | --note | --journal)
          return 0  # free values
          ;;
      esac
      mapfile -t COMPREPLY < <(compgen -W "--lines --seed --date --hour --minute --birth-year
        --gender --matter --lunar-date --header-basis --zone --place --longitude --solar-time
        --readings --json --batch --no-text --max-line-bytes --encoding --save --note --journal
        --help --version" -- "$cur")
      ;;
    calendar)
      mapfile -t COMPREPLY < <(compgen -W "--json --help --version" -- "$cur")
      ;;
    terms)
      [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W "--json --help --version" -- "$cur")
      ;;
    places)
      [[ $prev == --limit ]] && return 0
      if [[ $prev == --script ]]; then
        mapfile -t COMPREPLY < <(compgen -W "hans hant" -- "$cur")
        return 0
      fi
      [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W "--json --limit --script --help" -- "$cur")
      ;;
  esac
  return 0
}

complete -F _orvane_cli orvane-cli
