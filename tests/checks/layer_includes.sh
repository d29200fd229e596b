#!/usr/bin/env bash
# Fails when a folder includes a folder above it.  The order is the README's
# development table, bottom layer first.
set -euo pipefail
src=${1:-$(dirname "$0")/../..}
cd "$src"
mapfile -t layers < <(sed -n '/^<!-- layers, bottom first -->/,/^$/p' README.md |
                      grep -o '^| `[a-z_]*/`' | tr -d '|` /')
if [ "${#layers[@]}" -lt 2 ]; then
    echo "no layer table found in README.md" >&2
    exit 1
fi
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
bad=0
for folder in "${layers[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$hit")
        [ -n "${rank[$target]+x}" ] || continue
        if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
            echo "$file includes $target/, a layer above $folder/" >&2
            bad=1
        fi
    done < <(grep -rHE '^#include "[a-z_]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done
[ "$bad" = 0 ] && echo "layers: ${layers[*]}: no upward include"
exit "$bad"
