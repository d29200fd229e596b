#!/usr/bin/env bash
# `make run`'s wrapper: the user's own settings file (its faults named by its
# file and line), files saved in a folder of the run's own, relative file
# names taken from where the user started, printouts in a file of the run's
# own unless the user's file names a printer, and the transfer backups in a
# folder of the run's own.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"
. "$(dirname "$0")/lib/radio_sim.sh"

runner=$(cd "$(dirname "$0")/../../tools" && pwd)/run_with_sim.sh
e2e_setup "${1:?usage: make_run.sh BUILD_DIR}" make-run
state="$E2E_DIR/state"
user_dir="$E2E_DIR/user"
mkdir -p "$user_dir"

# run_wrapper CONFIG [ARGS...]: the wrapper in a fresh tmux server, started
# from the user's folder (as make would be); RUN_BUILD=--build builds first.
run_wrapper() {
    local conf="$1"
    shift
    e2e_stop_server
    rm -f "$E2E_DIR/exit"
    cat > "$E2E_DIR/run.sh" << SCRIPT
cd '$user_dir'
stty -g > '$E2E_DIR/stty.before'
CQ47_SIM_STATE='$state' CQ47_RUN_FROM='$user_dir' bash '$runner' ${RUN_BUILD:-} '$E2E_BUILD' $*
echo \$? > '$E2E_DIR/exit.tmp'
stty -g > '$E2E_DIR/stty.after'
mv '$E2E_DIR/exit.tmp' '$E2E_DIR/exit'
exec sleep 600
SCRIPT
    e2e_pane_start "bash '$E2E_DIR/run.sh'" CQ47_CONFIG="$conf"
}

# File menu Print, answered Yes, back to the channel table.
print_channels() {
    e2e_keys F2
    e2e_wait_text "Print CH Data(P)"
    e2e_keys p
    e2e_wait_text "Printing the channel data. Printer ready?"
    e2e_keys y
    e2e_wait_row 25 "F2/File & Quit(F)" "the editor screen did not come back after Print"
}

# A bad key in the user's file: named by that file and line, exit code 2.
printf '# mine\ncolour = red\n' > "$user_dir/bad.conf"
run_wrapper "$user_dir/bad.conf"
e2e_wait_text "cq47: $user_dir/bad.conf:2: unknown key 'colour'" "the error did not name the user's file and line"
[ "$(e2e_wait_exit)" = 2 ] || e2e_fail "exit code $(cat "$E2E_DIR/exit") for a bad settings file"

# A good file with its own com1: the radio still sits behind COM1, and a
# comment after a value is no part of it.
printf 'com1 = /dev/cq47-not-the-radio # mine\ncom2 = /dev/cq47-none\n' > "$user_dir/good.conf"
run_wrapper "$user_dir/good.conf"
e2e_past_title
e2e_sim_read
# The read's backup stays with the run, out of the user's own backups.
compgen -G "$state/cq47/backups/*-read.q47" > /dev/null ||
    e2e_fail "the read left no backup in $state/cq47/backups"

# A relative name is saved in the run's own folder, not where it started.
e2e_keys F2
e2e_wait_text "Save CH Data(S)"
e2e_keys s
e2e_wait_row 19 "Save CH Data" "the save dialog never opened"
e2e_keys Tab
e2e_wait_row 25 "F2/Make Directory"
e2e_keys -l "saved.q47"
e2e_keys Enter
e2e_wait_row 25 "F2/File & Quit(F)" "the editor screen did not come back after the save"
[ -f "$state/files/saved.q47" ] || e2e_fail "the file was not saved in the run's folder"
[ ! -e "$user_dir/saved.q47" ] || e2e_fail "the file was saved where make started"

# A user file that names no printer: Print goes to a file of the run's own.
print_channels
grep -q "File Name: saved.q47" "$state/printout.txt" 2> /dev/null ||
    e2e_fail "the printout did not reach $state/printout.txt"
grep -q "RS232C COM Port:" "$state/printout.txt" || e2e_fail "the settings were not printed"
e2e_quit_and_expect_clean_exit
e2e_wait_text "make run: the printout was appended to" "the wrapper did not say where the printout went"

# A relative name among the arguments is the user's file, and a printer the
# user's file names is the one printed to.
cp "$state/files/saved.q47" "$user_dir/mine.q47"
printed=$(stat -c %s "$state/printout.txt")
printf 'printer = file:%s/mine.txt\n' "$user_dir" > "$user_dir/printer.conf"
run_wrapper "$user_dir/printer.conf" mine.q47
e2e_wait_row 13 "Version 1.05" "the title box never showed"
e2e_keys Space
e2e_wait_row 3 "mine.q47" "the file named relative to the start folder was not loaded"
print_channels
grep -q "File Name: .*mine.q47" "$user_dir/mine.txt" 2> /dev/null ||
    e2e_fail "the printout did not go to the user's printer"
[ "$(stat -c %s "$state/printout.txt")" = "$printed" ] || e2e_fail "the run's own printer was used"
e2e_quit_and_expect_clean_exit

# A second make run finds nothing to build: it says nothing of a build and
# starts the editor all the same.
RUN_BUILD=--build run_wrapper "$user_dir/good.conf"
e2e_wait_row 13 "Version 1.05" "make run stopped when there was nothing to build"
e2e_keys Space
e2e_wait_row 25 "F2/File & Quit(F)"
e2e_quit_and_expect_clean_exit
echo "PASS"
