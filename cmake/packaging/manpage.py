#!/usr/bin/env python3
"""Writes a program's manual page (gzip-compressed troff) from its own --help text.

    manpage.py --name NAME --summary TEXT --version V --date YYYY-MM-DD --out FILE.1.gz
               [--extra FILE] [--subcommands] -- PROGRAM

The help text's first line ("Usage: NAME ...") gives the synopsis, the lines up to the first
heading the description; every "Heading:" line starts a section, and each "  term   text"
line (with its deeper-indented continuation lines) becomes a tagged paragraph. With
--subcommands the program's "Commands:" section is written from each command's own
"NAME COMMAND --help". --extra appends troff written by hand (FILES, SEE ALSO).
"""
import argparse
import gzip
import re
import subprocess
import sys

ENTRY = re.compile(r"^  (\S.*?)(?:\s{2,}(\S.*))?$")
HEADING = re.compile(r"^(\S[^:]*?)(?: \((.*)\))?:$")


def esc(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text


def line(text):
    out = esc(text)
    return "\\&" + out if out.startswith((".", "'")) else out


def help_of(program, *args):
    done = subprocess.run([program, *args, "--help"], capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        sys.exit(f"manpage.py: {program} {' '.join(args)} --help failed: {done.stderr}")
    return done.stdout.splitlines()


def body(lines, out, skip_sections=(), level=".SH"):
    """Headings, paragraphs and tagged entries of help lines (after the usage part)."""
    in_entry = False
    skipping = False
    blank = False
    for raw in lines:
        text = raw.rstrip()
        if not text:
            blank = True
            continue
        heading = HEADING.match(text)
        if heading and not text.startswith(" "):
            title, note = heading.group(1), heading.group(2)
            skipping = title in skip_sections
            if skipping:
                continue
            out.append(f'{level} "{esc(title.upper() if level == ".SH" else title)}"')
            if note:
                out.append(".PP")
                out.append(line(note[0].upper() + note[1:] + "."))
            in_entry = blank = False
            continue
        if skipping:
            continue
        if text.startswith("    ") and in_entry and not blank:
            out.append(line(text.strip()))
            continue
        entry = ENTRY.match(text)
        if entry:
            out.append(".TP")
            out.append("\\fB" + esc(entry.group(1)) + "\\fR")
            if entry.group(2):
                out.append(line(entry.group(2)))
            in_entry = True
            blank = False
            continue
        if in_entry or blank:
            out.append(".PP")
        in_entry = blank = False
        out.append(line(text.strip()))


def split_usage(lines, name):
    usage = lines[0]
    if not usage.startswith("Usage: "):
        sys.exit(f"manpage.py: the help of {name} does not start with 'Usage: '")
    synopsis = usage[len("Usage: "):].split(" ", 1)
    rest = lines[1:]
    description = []
    while rest and not HEADING.match(rest[0]):
        description.append(rest.pop(0))
    return synopsis, description, rest


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--summary", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--extra")
    parser.add_argument("--subcommands", action="store_true")
    parser.add_argument("program")
    options = parser.parse_args()

    lines = help_of(options.program)
    synopsis, description, rest = split_usage(lines, options.name)
    out = [
        f'.TH {options.name.upper()} 1 "{options.date}" "Qorvex Editor {options.version}" "User Commands"',
        ".SH NAME",
        f"{esc(options.name)} \\- {esc(options.summary)}",
        ".SH SYNOPSIS",
        f".B {esc(options.name)}",
    ]
    if len(synopsis) > 1:
        out.append(esc(synopsis[1]))
    out.append(".SH DESCRIPTION")
    paragraph = False
    for text in description:
        if text.strip():
            out.append(line(text.strip()))
            paragraph = True
        elif paragraph:
            out.append(".PP")
            paragraph = False

    if options.subcommands:
        # The command list comes from each command's own help, in the order of the main help.
        commands, section = [], None
        for text in rest:
            heading = HEADING.match(text)
            if heading and not text.startswith(" "):
                section = heading.group(1)
            elif section == "Commands" and text.startswith("  ") and not text.startswith("   "):
                commands.append(text.split()[0])
        body(rest, out, skip_sections=("Commands",))
        out.append('.SH "COMMANDS"')
        for command in commands:
            sub = help_of(options.program, command)
            sub_synopsis, sub_description, sub_rest = split_usage(sub, command)
            out.append(f".SS {esc(command)}")
            out.append(".B " + esc(sub_synopsis[0]))
            if len(sub_synopsis) > 1:
                out.append(esc(sub_synopsis[1]))
            out.append(".br")
            for text in sub_description:
                out.append(line(text.strip()) if text.strip() else ".PP")
            body(sub_rest, out, skip_sections=("Options of every command",), level=".PP\n.I")
    else:
        body(rest, out)

    if options.extra:
        with open(options.extra, encoding="utf-8") as extra:
            out.append(extra.read().rstrip("\n"))

    data = ("\n".join(out) + "\n").encode("utf-8")
    with open(options.out, "wb") as raw:
        # No name and no time stamp in the header: the same page gives the same bytes.
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as packed:
            packed.write(data)


if __name__ == "__main__":
    main()
