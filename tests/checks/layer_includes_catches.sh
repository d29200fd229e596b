#!/usr/bin/env bash
# The layer check itself: a tree with one planted upward include must fail it,
# the same tree without the plant must pass.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../..}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$src/README.md" "$tmp/"
mkdir -p "$tmp/fleet" "$tmp/screen" "$tmp/link"
printf '#include "radio/radio_image.h"\n' >"$tmp/fleet/fine.cpp"
bash "$here/layer_includes.sh" "$tmp" >/dev/null
for plant in 'fleet:screen/toolkit.h' 'fleet:radio_screens/hex_dump.h' 'link:fleet/output_text.h'; do
    folder=${plant%%:*}
    printf '#include "%s"\n' "${plant#*:}" >"$tmp/$folder/planted.cpp"
    if out=$(bash "$here/layer_includes.sh" "$tmp" 2>&1); then
        echo "FAIL: the check passed $folder/ including ${plant#*:}" >&2
        exit 1
    fi
    grep -q "$folder/planted.cpp includes" <<<"$out" || { echo "FAIL: $out" >&2; exit 1; }
    rm "$tmp/$folder/planted.cpp"
done
echo "layer check catches upward includes"
