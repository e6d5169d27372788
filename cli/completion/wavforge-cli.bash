# bash completion for wavforge-cli
_wavforge_cli()
{
    local cur prev words cword
    _init_completion -n = || return

    case $prev in
        -m | --mode)
            COMPREPLY=($(compgen -W 's j f d m' -- "$cur"))
            return
            ;;
        -e | --emphasis)
            COMPREPLY=($(compgen -W 'n 5 c' -- "$cur"))
            return
            ;;
        -V | --vbr-quality)
            COMPREPLY=($(compgen -W '0 1 2 3 4 5 6 7 8 9' -- "$cur"))
            return
            ;;
        -b | --bitrate | -B | --max-bitrate)
            COMPREPLY=($(compgen -W '32 40 48 56 64 80 96 112 128 160 192 224 256 320' -- "$cur"))
            return
            ;;
        --priority)
            COMPREPLY=($(compgen -W 'idle lowest lower normal higher highest time-critical' -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'mp3 wav rmp' -- "$cur"))
            return
            ;;
        --progress)
            COMPREPLY=($(compgen -W 'human json' -- "$cur"))
            return
            ;;
        --if-exists)
            COMPREPLY=($(compgen -W 'replace skip keep-both' -- "$cur"))
            return
            ;;
        --units)
            COMPREPLY=($(compgen -W 'none mmx 3dnow sse 3dnow-ext spc1 spc2' -- "$cur"))
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
        --files-from)
            _filedir
            return
            ;;
        --base)
            _filedir -d
            return
            ;;
        --threads | --shard | --name | --ext-filter | --ms-setting | \
            --tt | --ta | --tl | --ty | --tn | --tg | --tc)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_parse_help "$1" --help)" -- "$cur"))
        return
    fi

    _filedir '@(wav|WAV|Wav)'
}
complete -F _wavforge_cli wavforge-cli
