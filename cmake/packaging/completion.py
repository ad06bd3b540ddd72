#!/usr/bin/env python3
"""Writes qx1ctl's bash completion from its own help texts and its parameter paths.

    completion.py QX1CTL QX1CTL_PATHS OUT

Commands, their options and the options of every command come from "qx1ctl --help" and
"qx1ctl COMMAND --help"; the paths that get and set take from qx1ctl-paths.
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60, check=True).stdout


def sections(text):
    """Heading -> its lines."""
    out, current = {}, None
    for line in text.splitlines():
        if line and not line.startswith(" ") and line.endswith(":"):
            current = line[:-1]
            out[current] = []
        elif current is not None:
            out[current].append(line)
    return out


VALUED = set()


def options_of(lines):
    """The options of a help section; those followed by a value ("--file FILE") go to VALUED."""
    found = []
    for line in lines:
        if line.startswith("  ") and not line.startswith("   "):
            words = re.split(r"\s{2,}", line.strip())[0].replace(",", " ").split()
            for i, word in enumerate(words):
                if OPTION.fullmatch(word):
                    if word not in found:
                        found.append(word)
                    if i + 1 < len(words) and not words[i + 1].startswith("-"):
                        VALUED.add(word)
    return found


def main():
    qx1ctl, paths_program, out = sys.argv[1:4]
    main_help = sections(run(qx1ctl, "--help"))
    commands = [line.split()[0] for line in main_help["Commands"] if line.startswith("  ") and not line.startswith("   ")]
    common = options_of(main_help["Options of every command"])
    per_command = {}
    for command in commands:
        help_sections = sections(run(qx1ctl, command, "--help"))
        per_command[command] = options_of(help_sections.get(f"Options of {command}", []))
    paths = run(paths_program).split()

    cases = "\n".join(f'        {c}) opts="{" ".join(o)}" ;;' for c, o in per_command.items())
    script = f"""# bash completion for qx1ctl (written by the build from qx1ctl's help and parameter list)

_qx1ctl_commands="{" ".join(commands)}"
_qx1ctl_common="{" ".join(common)}"
_qx1ctl_paths="{" ".join(paths)}"
_qx1ctl_valued=" {" ".join(sorted(VALUED))} "

_qx1ctl_devices()
{{
    local dir=${{QX1_DEVICE_DIR:-${{XDG_RUNTIME_DIR:-/tmp/qorvex-$(id -u)}}/qorvex/devices}} i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${{COMP_WORDS[i]}} == --device-dir ]] && dir=${{COMP_WORDS[i + 1]}}
    done
    [[ -d $dir ]] && compgen -W "$(command ls -1 "$dir" 2>/dev/null)" -- "$1"
}}

_qx1ctl_files()
{{
    local IFS=$'\\n'
    COMPREPLY=($(compgen -d -- "$1") $(compgen -f -X "!*.$2" -- "$1"))
    compopt -o filenames 2>/dev/null
}}

_qx1ctl()
{{
    local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD - 1]}}
    local command="" position=0 i word
    COMPREPLY=()
    # The command is the first word that is neither an option nor an option's value.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${{COMP_WORDS[i]}}
        if [[ $_qx1ctl_valued == *" $word "* ]]; then
            ((i++))
        elif [[ $word != -* ]]; then
            if [[ -z $command ]]; then command=$word; else ((position++)); fi
        fi
    done

    case $prev in
    --device-dir | --images | --save-presets) COMPREPLY=($(compgen -d -- "$cur")); compopt -o filenames 2>/dev/null; return ;;
    --unit) COMPREPLY=($(_qx1ctl_devices "$cur")); return ;;
    --channel) COMPREPLY=($(compgen -W "InputA InputB Output1 Output2 Output3 Output4 Output5 Output6" -- "$cur")); return ;;
    --file | --output) _qx1ctl_files "$cur" qx1; return ;;
    esac

    local opts=""
    case $command in
{cases}
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$opts $_qx1ctl_common" -- "$cur"))
        return
    fi
    case $command in
    "") COMPREPLY=($(compgen -W "$_qx1ctl_commands" -- "$cur")) ;;
    get) ((position == 0)) && COMPREPLY=($(compgen -W "$_qx1ctl_paths" -- "$cur")) ;;
    set) ((position == 0)) && COMPREPLY=($(compgen -W "$_qx1ctl_paths" -- "$cur")) ;;
    pull | push | diff) _qx1ctl_files "$cur" qx1 ;;
    show) _qx1ctl_files "$cur" qx1 ;;
    backup | restore) COMPREPLY=($(compgen -d -- "$cur")); compopt -o filenames 2>/dev/null ;;
    import-eq) _qx1ctl_files "$cur" txt ;;
    export-eq) _qx1ctl_files "$cur" txt ;;
    esac
}}
complete -F _qx1ctl qx1ctl
"""
    with open(out, "w", encoding="utf-8") as f:
        f.write(script)


if __name__ == "__main__":
    main()
