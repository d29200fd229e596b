#!/usr/bin/env bash
# The layer check itself: in a copy of the tree, every way of writing an
# upward include, or of reaching a folder the README does not name, fails
# it; the copy as it is, with a downward include added, passes.
# Usage: layer_includes_catches.sh SOURCE_DIR COMPILER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "${1:-$here/../..}" && pwd)
cxx=${2:-c++}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tree="$tmp/tree" build="$tmp/build"
mkdir -p "$tree" "$build/CMakeFiles"

# The tree without its build folders.
for entry in "$src"/* "$src"/.clang-format; do
    [ -e "$entry" ] || continue
    [ -f "$entry/CMakeCache.txt" ] && continue
    cp -r "$entry" "$tree/"
done

# compile FILE: its dependency file as the build writes one.
compile() {
    local d="$build/CMakeFiles/cq47core.dir/$1.o.d"
    mkdir -p "$(dirname "$d")"
    "$cxx" -std=c++20 -I"$tree" -E -MD -MF "$d" -MT "$1.o" -o /dev/null "$tree/$1"
}

check() { python3 "$here/layer_includes.py" "$tree" "$build" "$cxx" 2>&1; }

printf '#include "radio/radio_image.h"\n#include "../fleet/image_compare.h"\n' > "$tree/fleet/fine.cpp"
compile fleet/fine.cpp
out=$(check) || { echo "FAIL: the copy of the tree fails the check: $out" >&2; exit 1; }

# form | files written (PATH=TEXT, or PATH->LINK TARGET, ';' between) | the fault the check must name
cases=$(cat <<'TABLE'
relative path | fleet/p_relative.cpp=#include "../screen/toolkit.h" | fleet/p_relative.cpp includes screen/toolkit.h, a layer above fleet/
angle brackets | fleet/p_angle.cpp=#include <screen/toolkit.h> | fleet/p_angle.cpp includes screen/toolkit.h, a layer above fleet/
blank before | fleet/p_blank.cpp=  #include "screen/toolkit.h" | fleet/p_blank.cpp includes screen/toolkit.h, a layer above fleet/
blanks after the hash | link/p_hash.cpp=#  include\t"fleet/image_compare.h" | link/p_hash.cpp includes fleet/image_compare.h, a layer above link/
through a macro | fleet/p_macro.cpp=#define PLANTED "help/help_viewer.h"\n#include PLANTED | fleet/p_macro.cpp includes help/help_viewer.h, a layer above fleet/
a .hpp file | radio/p_file.cpp=#include "editor/p_file.hpp";editor/p_file.hpp=#pragma once | radio/p_file.cpp includes editor/p_file.hpp, a layer above radio/
a header only included from above | fleet/p_header.hpp=#pragma once\n#include "screen/toolkit.h";editor/p_header.cpp=#include "fleet/p_header.hpp" | fleet/p_header.hpp includes screen/toolkit.h, a layer above fleet/
a link to a file above | program/p_link.h->../settings/option_list.h;program/p_link.cpp=#include "program/p_link.h" | program/p_link.cpp includes settings/option_list.h, a layer above program/
a folder not in the table, included | widgets/p_named.h=#pragma once;platform/p_named.cpp=#include "widgets/p_named.h" | platform/p_named.cpp includes widgets/p_named.h, in widgets/, which the README's tables do not name
a folder not in the table, including | widgets/p_own.cpp=#include "radio/radio_image.h" | widgets/p_own.cpp is in widgets/, which the README's tables do not name
a header at the top | p_top.h=#pragma once;screen/p_top.cpp=#include "p_top.h" | screen/p_top.cpp includes p_top.h, at the top of the tree, which the README's tables do not name
a layer including the tests | fleet/p_tests.cpp=#include "tests/scratch_dir.h" | fleet/p_tests.cpp includes tests/scratch_dir.h: no layer may include tests/
TABLE
)

# All forms at once, each in files of its own: every one must be named.
while IFS='|' read -r _ files _; do
    IFS=';' read -ra list <<< "$files"
    for item in "${list[@]}"; do
        item=$(sed 's/^ *//; s/ *$//' <<< "$item")
        if [[ "$item" == *"->"* ]]; then
            mkdir -p "$tree/$(dirname "${item%%->*}")"
            ln -s "${item#*->}" "$tree/${item%%->*}"
        else
            mkdir -p "$tree/$(dirname "${item%%=*}")"
            printf '%b\n' "${item#*=}" > "$tree/${item%%=*}"
        fi
    done
    for item in "${list[@]}"; do
        item=$(sed 's/^ *//; s/ *$//' <<< "$item")
        [[ "$item" == *.cpp=* ]] && compile "${item%%=*}"
    done
done <<< "$cases"
if out=$(check); then
    echo "FAIL: the check passed every planted include" >&2
    exit 1
fi
bad=0
while IFS='|' read -r form _ fault; do
    fault=$(sed 's/^ *//; s/ *$//' <<< "$fault")
    grep -qxF -- "$fault" <<< "$out" || {
        echo "FAIL: $(sed 's/ *$//' <<< "$form"): the check did not say \"$fault\"" >&2
        bad=1
    }
done <<< "$cases"
[ "$bad" = 0 ] || { echo "--- the check said ---" >&2; echo "$out" >&2; exit 1; }

# A folder dropped from the README's table is no longer a layer of it.
find "$tree" -name 'p_*' -delete
rm -rf "$tree/widgets" "$build/CMakeFiles/cq47core.dir"/{fleet,link,radio,editor,program,platform,widgets,screen}/p_*
sed -i '/^| `radio_screens\/` |/d' "$tree/README.md"
if out=$(check); then
    echo "FAIL: the check passed with radio_screens/ gone from the table" >&2
    exit 1
fi
grep -q "is in radio_screens/, which the README's tables do not name" <<< "$out" || {
    echo "FAIL: $out" >&2
    exit 1
}
echo "layer check catches every form of an upward include"
