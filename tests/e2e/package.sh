#!/bin/bash
# The Debian package: built from this build, its control fields, lintian
# without errors, and the program unpacked from it runs on its own files:
# --version, --dump, and F1 showing the help from its share/cq47/.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_setup "$1" package
command -v cpack >/dev/null || e2e_fail "cpack is not installed"

cpack -G DEB -B "$E2E_DIR/pkg" --config "$E2E_BUILD/CPackConfig.cmake" >"$E2E_DIR/cpack.log" 2>&1 ||
    { cat "$E2E_DIR/cpack.log" >&2; e2e_fail "cpack failed"; }
version=$("$E2E_BIN" --version | sed -n '1s/^cq47 //p')
arch=$(dpkg --print-architecture)
deb="$E2E_DIR/pkg/cq47_${version}_${arch}.deb"
[ -f "$deb" ] || e2e_fail "no $deb: $(ls "$E2E_DIR/pkg")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = cq47 ] || e2e_fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || e2e_fail "Version: $(field Version), program says $version"
[ "$(field Architecture)" = "$arch" ] || e2e_fail "Architecture: $(field Architecture)"
field Depends | grep -q 'libncursesw6' || e2e_fail "Depends lacks ncurses: $(field Depends)"
field Depends | grep -q 'libc6 (>=' || e2e_fail "Depends was not worked out from the binary: $(field Depends)"
field Depends | grep -q cups && e2e_fail "Depends names CUPS: $(field Depends)"
[ "$(field Recommends)" = libcups2 ] || e2e_fail "Recommends: $(field Recommends)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Section)" ] && [ -n "$(field Description)" ] ||
    e2e_fail "Maintainer, Section or Description missing"

if command -v lintian >/dev/null; then
    lintian "$deb" >"$E2E_DIR/lintian.log" 2>&1
    grep '^E:' "$E2E_DIR/lintian.log" && e2e_fail "lintian reports errors"
fi

root="$E2E_DIR/root"
dpkg-deb -x "$deb" "$root" || e2e_fail "dpkg-deb -x failed"
for f in usr/bin/cq47 usr/share/cq47/CQ47.HLP usr/share/man/man1/cq47.1.gz \
         usr/share/bash-completion/completions/cq47 usr/share/doc/cq47/cq47.conf.example \
         usr/share/doc/cq47/README.md usr/share/doc/cq47/copyright; do
    [ -f "$root/$f" ] || e2e_fail "the package lacks $f"
done
prog="$root/usr/bin/cq47"
ldd "$prog" | grep -q libcups && e2e_fail "the packaged program links libcups"
"$prog" --version | grep -qxF "Help file: $root/usr/share/cq47/CQ47.HLP" ||
    e2e_fail "--version: $("$prog" --version)"

printf 'Location,Name,Frequency,Duplex,Offset,Mode\n1,HOME,7.05,,0,USB\n' >"$E2E_DIR/a.csv"
CQ47_CONFIG=/dev/null "$prog" --import-csv "$E2E_DIR/a.csv" "$E2E_DIR/a.q47" || e2e_fail "--import-csv failed"
CQ47_CONFIG=/dev/null "$prog" --dump "$E2E_DIR/a.q47" >"$E2E_DIR/dump.txt" || e2e_fail "--dump failed"
grep -qE '^001 +07\.05000 +07\.05000 +USB +Hi +HOME ' "$E2E_DIR/dump.txt" ||
    e2e_fail "--dump: $(head -3 "$E2E_DIR/dump.txt")"

: >"$E2E_DIR/cq47.conf"
e2e_pane_start "$prog"
e2e_past_title
# Started, settings checked, nothing printed: the CUPS library is not loaded.
pid=$(e2e_pane '#{pane_pid}')
grep -q libcups "/proc/$pid/maps" && e2e_fail "the CUPS library was loaded at start-up"
grep -q libncursesw "/proc/$pid/maps" || e2e_fail "pid $pid is not the program"
e2e_keys Right
e2e_keys F1
e2e_wait_row 5 "[Help]" "F1 opened no help box"
e2e_wait_text "RECEIVE FREQUENCY (Rx Freq.)" "the help from share/cq47/ is not shown"
e2e_keys Escape
e2e_wait_text_gone "[Help]"
e2e_quit
echo "PASS"
