# Bash completion of verdant: its commands, the criteria of search, the
# record kinds of add, the options and the values of --format. Installed as
# share/bash-completion/completions/verdant, where bash-completion loads it
# the first time verdant is completed.

_verdant_words() {
  local IFS=$'\n'
  COMPREPLY=($(compgen -W "$1" -- "$2"))
}

# The criterion words where a criterion begins: after name, uses and light
# comes a TEXT, after height two bounds.
_verdant_search() {
  local cur=$1 waiting=0 word
  shift
  for word in "$@"; do
    if ((waiting > 0)); then
      ((waiting--))
      continue
    fi
    case $word in
    name | uses | light) waiting=1 ;;
    height) waiting=2 ;;
    esac
  done
  ((waiting == 0)) && _verdant_words $'name\nuses\nlight\nheight' "$cur"
}

_verdant() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local formats=$'tsv\ncsv\njson'
  # --format=VALUE is split at the "=" by bash's word breaks.
  if [[ $cur == = && $prev == --format ]]; then
    _verdant_words "$formats" ""
    return
  fi
  if [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --format ]]; then
    _verdant_words "$formats" "$cur"
    return
  fi
  case $prev in
  --format)
    _verdant_words "$formats" "$cur"
    return
    ;;
  -C | --data)
    COMPREPLY=($(compgen -d -- "$cur"))
    return
    ;;
  esac
  if [[ $cur == -* ]]; then
    _verdant_words $'-C\n--data=\n--format=\n--count\n--dry-run\n--fix\n-h\n--help\n-V\n--version' "$cur"
    [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  # The command is the first word that is no option nor an option's value.
  local i command="" operands=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
    -C | --data | --format) ((i++)) ;;
    = | -*) ;;
    *)
      if [[ -z $command ]]; then
        command=${COMP_WORDS[i]}
      else
        operands+=("${COMP_WORDS[i]}")
      fi
      ;;
    esac
  done
  case $command in
  "") _verdant_words $'init\nsearch\nshow\nlist\nadd\ncheck' "$cur" ;;
  search) _verdant_search "$cur" "${operands[@]}" ;;
  add)
    if ((${#operands[@]} == 0)); then
      _verdant_words $'sort\ncultural' "$cur"
    else
      COMPREPLY=($(compgen -f -- "$cur"))
    fi
    ;;
  init) COMPREPLY=($(compgen -d -- "$cur")) ;;
  esac
}

complete -F _verdant verdant
