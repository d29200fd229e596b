#!/usr/bin/env bash
# The man page renders without a warning and names the same options as
# `cq47 --help`, so neither can drift from the other.
# Usage: man_page.sh PROGRAM MANPAGE
set -euo pipefail
program=$1
page=$2
if ! command -v mandoc >/dev/null; then
    echo "SKIP: mandoc is not installed"
    exit 77
fi
mandoc -T lint -W warning "$page"

# The options a text names: long and short dashed words and the slash ports.
options_of() {
    grep -oE -- '(^|[^A-Za-z0-9/-])(--?[a-z][a-z0-9-]*|/C[12])' |
        sed -E 's/^[^-\/]*//' | sort -u
}
help_options=$("$program" --help | options_of)
man_options=$(MANWIDTH=200 mandoc -T ascii "$page" | col -b | options_of)
if [ -z "$help_options" ]; then
    echo "no options found in $program --help" >&2
    exit 1
fi
bad=0
while IFS= read -r opt; do
    echo "option $opt is in cq47 --help but not in the man page $page (add it under OPTIONS)" >&2
    bad=1
done < <(comm -23 <(echo "$help_options") <(echo "$man_options"))
while IFS= read -r opt; do
    echo "option $opt is in the man page $page but not in cq47 --help" >&2
    bad=1
done < <(comm -13 <(echo "$help_options") <(echo "$man_options"))
[ "$bad" = 0 ] && echo "man page and --help name the same options:" $help_options
exit "$bad"
