#!/usr/bin/env bash
# Drives wavforge-cli's bash completion as bash does on <TAB><TAB>: options,
# the fixed values of an option, and WAV files and folders for arguments.
# Usage: completion_test.sh COMPLETION_FILE FOLDER_OF_WAVFORGE_CLI
set -uo pipefail
completion=$1
PATH="$2:$PATH"
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || exit 1
# shellcheck disable=SC1090
source "$completion" || exit 1

complete_line() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local complete_function
    complete_function=$(complete -p wavforge-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$complete_function" wavforge-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir -p music/album
touch music/a.wav music/b.WAV music/notes.txt

failed=0
expect() {
    local got
    got=$(complete_line "$1")
    if [ "$got" != "$2" ]; then
        echo "'$1<TAB>': expected '$2', got '$got'"
        failed=1
    fi
}

expect "wavforge-cli --pri" "--priority "
expect "wavforge-cli --prog" "--progress "
expect "wavforge-cli --priority " "higher highest idle lower lowest normal time-critical "
expect "wavforge-cli -m " "d f j m s "
expect "wavforge-cli --format " "mp3 rmp wav "
expect "wavforge-cli --progress j" "json "
expect "wavforge-cli --if-exists " "keep-both replace skip "
expect "wavforge-cli music/" "music/a.wav music/album music/b.WAV "
expect "wavforge-cli -o mus" "music "
expect "wavforge-cli --base music/" "music/album "
exit $failed
