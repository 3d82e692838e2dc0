# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for pelmora-cli: the commands, each command's options and the files each
# one reads (pictures for convert and preview, stored-message files for show, either for
# store, send and export; none for fetch, which reads the phone).

# Offers the folders and, with extensions given, only the files ending in one of them (any case).
_pelmora_cli_files() {
    local IFS=$'\n' name ext
    compopt -o filenames 2>/dev/null
    for name in $(compgen -f -- "$cur"); do
        if [[ -d $name || $# -eq 0 ]]; then
            COMPREPLY+=("$name")
            continue
        fi
        for ext; do
            if [[ ${name,,} == *."$ext" ]]; then
                COMPREPLY+=("$name")
                break
            fi
        done
    done
}

_pelmora_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command="" options i
    COMPREPLY=()
    # "--text-file=FILE" reaches here as three words, since "=" breaks words.
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            convert | preview | show | store | send | export | fetch)
                command=${COMP_WORDS[i]}
                break
                ;;
        esac
    done
    case $command in
        "")
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "convert preview show store send export fetch" -- "$cur"))
            fi
            return
            ;;
        convert | store | send | export)
            case $prev in
                --text | --signature | --smsc | --sender | --to | --section | --folder | --reference | \
                    --kannel | --kannel-timeout) return ;;
                --via)
                    COMPREPLY=($(compgen -W "phone smsd kannel" -- "$cur"))
                    return
                    ;;
                --to-file | --smsdrc | --journal | --kannel-credentials)
                    _pelmora_cli_files
                    return
                    ;;
                --time)
                    COMPREPLY=($(compgen -W "now" -- "$cur"))
                    return
                    ;;
                --format)
                    COMPREPLY=($(compgen -W "pdu at gammu" -- "$cur"))
                    return
                    ;;
                --encoding)
                    COMPREPLY=($(compgen -W "auto latin1 ucs2" -- "$cur"))
                    return
                    ;;
                --gammurc)
                    _pelmora_cli_files
                    return
                    ;;
                --text-file)
                    _pelmora_cli_files
                    return
                    ;;
                -o)
                    if [[ $command == export ]]; then
                        _pelmora_cli_files
                    else
                        _pelmora_cli_files smi
                    fi
                    return
                    ;;
                -O)
                    compopt -o filenames 2>/dev/null
                    COMPREPLY=($(compgen -d -- "$cur"))
                    return
                    ;;
            esac
            options="--text --text-file --encoding --transliterate --auto --fit --no-invert --no-flip"
            options+=" --signature --no-signature --smsc -q --quiet --help"
            case $command in
                convert) options+=" --sender --time -o -O -n --no-clobber" ;;
                store) options+=" --sender --time --gammurc --section --folder" ;;
                send) options+=" --to --to-file --reference --via --smsdrc --journal --resend-uncertain --gammurc --section"
                      options+=" --kannel --kannel-credentials --kannel-timeout --sender" ;;
                export) options+=" --format --to --reference --sender --time --folder -o" ;;
            esac
            ;;
        preview)
            case $prev in
                --png)
                    _pelmora_cli_files png
                    return
                    ;;
                --scale) return ;;
            esac
            options="--auto --fit --no-invert --no-flip --png --scale -q --quiet --help"
            ;;
        show) options="--json --verbose -q --quiet --help" ;;
        fetch)
            case $prev in
                --section | --folder) return ;;
                --gammurc)
                    _pelmora_cli_files
                    return
                    ;;
                -O)
                    compopt -o filenames 2>/dev/null
                    COMPREPLY=($(compgen -d -- "$cur"))
                    return
                    ;;
            esac
            COMPREPLY=($(compgen -W "--gammurc --section --folder -O -q --quiet --help" -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ $command == show ]]; then
        _pelmora_cli_files smi
    elif [[ $command == store || $command == send || $command == export ]]; then
        _pelmora_cli_files bmp png gif jpg jpeg smi
    else
        _pelmora_cli_files bmp png gif jpg jpeg
    fi
}

complete -F _pelmora_cli pelmora-cli
