#!/bin/bash
# make install with PREFIX and DESTDIR puts each file in its place, the
# installed program finds its help file in share/cq47/, and make uninstall
# takes away all it put there, the folders it made too once they are empty.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_setup "$1" install
src="$(cd "$(dirname "$0")/../.." && pwd)"
stage="$E2E_DIR/stage"
prefix=/opt/cq47-test
make -C "$src" install BUILD="$E2E_BUILD" DESTDIR="$stage" PREFIX="$prefix" >"$E2E_DIR/make.log" 2>&1 ||
    { cat "$E2E_DIR/make.log" >&2; e2e_fail "make install failed"; }
want="bin/cq47
share/bash-completion/completions/cq47
share/cq47/CQ47.HLP
share/doc/cq47/README.md
share/doc/cq47/changelog.gz
share/doc/cq47/copyright
share/doc/cq47/cq47.conf.example
share/man/man1/cq47.1.gz"
got=$(cd "$stage$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$want" ] || e2e_fail "installed files: $got"
[ -x "$stage$prefix/bin/cq47" ] || e2e_fail "the program is not executable"
"$stage$prefix/bin/cq47" --version | grep -qxF "Help file: $stage$prefix/share/cq47/CQ47.HLP" ||
    e2e_fail "the installed program does not find its help file: $("$stage$prefix/bin/cq47" --version)"
zcat "$stage$prefix/share/man/man1/cq47.1.gz" | grep -q '^\.TH CQ47 1' || e2e_fail "no man page"

# Something of the user's own beside it stays.
touch "$stage$prefix/bin/other"
make -C "$src" uninstall BUILD="$E2E_BUILD" DESTDIR="$stage" PREFIX="$prefix" >"$E2E_DIR/make.log" 2>&1 ||
    { cat "$E2E_DIR/make.log" >&2; e2e_fail "make uninstall failed"; }
left=$(cd "$stage$prefix" && find . -type f | sed 's|^\./||')
[ "$left" = "bin/other" ] || e2e_fail "after uninstall: $left"
# The folders it made go once empty; the one holding the user's file stays.
dirs=$(cd "$stage$prefix" && find . -mindepth 1 -type d | sed 's|^\./||')
[ "$dirs" = "bin" ] || e2e_fail "folders after uninstall: $dirs"
echo "PASS"
