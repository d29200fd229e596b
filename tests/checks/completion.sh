#!/usr/bin/env bash
# The bash completion offers each option's own arguments: the options of
# --help, .q47 and .csv files where they belong, the two speeds, the port
# words and the serial devices present, stable names first, and the names
# of --set and --edit.
# Usage: completion.sh PROGRAM COMPLETION_SCRIPT
set -uo pipefail
program=$(realpath "$1")
script=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
touch a.q47 B.Q47 c.csv D.CSV e.txt
mkdir sub

# complete WORDS...: what the completion offers for the last word, one a line.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _cq47
             printf "%s\n" "${COMPREPLY[@]}"' _ "$script" "$program" "$@"
}

fail=0
sorted() { tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }
check() {  # WANT (blank-separated, any order) WORDS...
    local want got
    want=$(sorted <<<"$1")
    shift
    got=$(complete_words "$@" | sorted)
    if [ "$got" != "$want" ]; then
        echo "cq47 $*<TAB>: got \"$got\", want \"$want\"" >&2
        fail=1
    fi
}
options=$("$program" --help | grep -oE -- '(^|[^A-Za-z0-9-])--?[a-z][a-z0-9-]*' |
          sed -E 's/^[^-]*//' | sort -u | grep -- '^--' | tr '\n' ' ' | sed 's/ $//')
check "$options" --
check "--import-csv --import-json" --im
check "--speed" --sp
check "9600 2400" --speed ""
check "2400" --speed 2
check "sub a.q47 B.Q47" ""
check "sub a.q47 B.Q47" x.q47 /C1 --dump ""
check "sub a.q47 B.Q47" --export-csv ""
check "sub c.csv D.CSV" --export-csv a.q47 ""
check "sub c.csv D.CSV" --import-csv ""
check "sub a.q47 B.Q47" --import-csv c.csv ""
check "sub a.q47 B.Q47" --write-radio a.q47 --verify ""
check "sub a.q47 B.Q47" --diff a.q47 ""
check "a.q47" -- a
check "COM1 COM2" --port CO
check "auto" --port a
# --set and --edit words: the names, and a channel's fields after a range, a list or all.
check "20-40.power=" --edit a.q47 20-40.po
check "all.scrambler_on= all.scrambler_code=" --edit a.q47 --where USB all.sc
check "all_call_lock= all." --write-radio a.q47 --set al
check "vox_gain=" --edit a.q47 1.power=Low vox_g
check "" --edit a.q47 --where U
# The names of --set, from the same table as --help; channel numbers as N.
check "vox_gain= vox_delay=" --set vox
check "12.rx_frequency=" --set 12.rx
check "12." --set 12
check "factory.rxgain=" --set factory.rxg
check "sub a.q47 B.Q47" --edit ""
check "sel_call_id= sel_call_hold_time= sel_call_memory_1= sel_call_memory_10= sel_call_memory_2= sel_call_memory_3= sel_call_memory_4= sel_call_memory_5= sel_call_memory_6= sel_call_memory_7= sel_call_memory_8= sel_call_memory_9= sel_call_preamble= sel_call_pwr_save= sel_call_unit=" --edit a.q47 beep=Off sel_call_
check "3.alpha_tag=" --edit a.q47 vox_gain=5 3.al
check "--strict" --edit a.q47 --str
set_words=$(complete_words --set "" | grep '=$' | sed 's/=$//' | tr '\n' ' ' | sed 's/ $//')
help_words=$("$program" --help | sed -n '/^Names for --set/,/channel fields/p' | sed '1d;$d' |
             sed 's/option items://' | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
if [ "$set_words" != "$help_words" ]; then
    echo "cq47 --set <TAB>: got \"$set_words\", want the option items of --help \"$help_words\"" >&2
    fail=1
fi

# The serial devices, in a /dev of this test's own (root only: a private
# mount namespace keeps the machine's /dev untouched).
if [ "$(id -u)" = 0 ] && unshare -m --propagation private true 2>/dev/null; then
    got=$(unshare -m --propagation private bash -c '
        mount -t tmpfs none /dev || exit 1
        mkdir -p /dev/serial/by-id
        touch /dev/serial/by-id/usb-FTDI_A1-if00-port0 /dev/ttyUSB0 /dev/ttyS0 /dev/ttyACM0
        source "$1"; COMP_WORDS=("$2" --port ""); COMP_CWORD=2; _cq47
        printf "%s " "${COMPREPLY[@]}"' _ "$script" "$program" 2>&1)
    want="COM1 COM2 auto /dev/serial/by-id/usb-FTDI_A1-if00-port0 /dev/ttyUSB0 /dev/ttyACM0 /dev/ttyS0 "
    if [ "$got" != "$want" ]; then
        echo "cq47 --port <TAB> with devices: got \"$got\", want \"$want\"" >&2
        fail=1
    fi
    devices=checked
else
    devices="not checked (needs root for a private /dev)"
fi
[ "$fail" = 0 ] && echo "completion: options, files, speeds and ports as expected; devices $devices"
exit "$fail"
