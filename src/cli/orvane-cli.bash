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
        --yongshen)
          mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "父母 兄弟 子孙 妻财 官鬼 1 2 3 4 5 6 世 应" \
            -- "$value")
          return 0
          ;;
        --rules)
          # The name after the last comma; the ones before it stay as given.
          local given=${value%"${value##*,}"}
          mapfile -t COMPREPLY < <(compgen -P "$prefix$given" -W "yehe-liangxian
            yongshen-month-day yongshen-changed judge-hidden-move hidden-move-inert still-inert
            strong-scatters moving-he-ban day-only-hidden-move sanhe-middle-moving sanhe-duplicate
            sanhe-tomb-clash sanhe-any-changed xing hai moving-tomb earth-no-tomb feifu-strict
            every-feifu clash-away-hint huo-tu yimao-day-clash zengshan-fanyin yangren-yin-back
            yangren-yang-only hao-as-xie" -- "${value##*,}")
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
        --readings --explain --yongshen --rules --json --batch --no-text --max-line-bytes
        --encoding --save --note --journal --help --version" -- "$cur")
      ;;
    calendar)
      mapfile -t COMPREPLY < <(compgen -W "--json --help --version" -- "$cur")
      ;;
    terms)
      [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W "--json --help --version" -- "$cur")
      ;;
    places)
      [[ $prev == --limit ]] && return 0
      [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W "--json --limit --help" -- "$cur")
      ;;
  esac
  return 0
}

complete -F _orvane_cli orvane-cli
