#!/usr/bin/env zsh
# SPDX-License-Identifier: GPL-3.0-or-later
# Types LINE and <Tab> into an interactive zsh that has the completion in its fpath, and
# appends every match that completion offers to MATCHES, one a line; the shell then exits.
# usage: zsh_complete.zsh COMPLETION_DIR LINE MATCHES
zmodload zsh/zpty || exit 2
dir=$1 line=$2
export PELMORA_MATCHES=$3
zpty shell zsh -f -i
zpty -w shell "fpath=(${(q)dir} \$fpath); autoload -U compinit; compinit -u -D"
# Each match is recorded as compadd receives it; -O/-A/-D calls only gather, not offer.
zpty -w shell 'compadd() {
    if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
    local -a hits; builtin compadd -A hits "$@"
    (( $#hits )) && print -rl -- $hits >> $PELMORA_MATCHES; builtin compadd "$@"; }'
# A long list is shown, never asked about first: the question would wait for an answer.
zpty -w shell 'LISTMAX=100000; comppostfuncs=(exit); bindkey "^I" complete-word'
zpty -w -n shell "$line"$'\t'
while zpty -r shell chunk; do :; done
zpty -d shell 2>/dev/null
exit 0
