# Bash completion for tavrin: its switches; after --keep a path, after --forget an entry
# of the keep list as `tavrin --keep` lists it.
_tavrin() {
  local cur=${COMP_WORDS[COMP_CWORD]} word entry
  COMPREPLY=()
  if [[ $cur != -* ]]; then
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
      case $word in
        --keep)
          compopt -o filenames 2>/dev/null
          mapfile -t COMPREPLY < <(compgen -f -- "$cur")
          return
          ;;
        --forget)
          while IFS= read -r entry; do
            [[ $entry == "$cur"* ]] && COMPREPLY+=("$entry")
          done < <("${COMP_WORDS[0]}" --keep 2>/dev/null)
          return
          ;;
      esac
    done
  fi
  mapfile -t COMPREPLY < <(compgen -W "--check --clean --status --install-agent --uninstall-agent
    --help -h --version --preview --json --keep --forget" -- "$cur")
}
complete -F _tavrin tavrin
