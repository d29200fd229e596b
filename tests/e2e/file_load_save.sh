#!/bin/bash
# The start-up data saved under a new name in a fresh directory, a channel
# changed, the file loaded back after the unsaved-data question, and the
# channel as it was saved.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_start "$1"

data="$E2E_DIR/data"
mkdir "$data" || e2e_fail "no data directory"

e2e_past_title
e2e_wait_row 8 "001  03.00000"

# Save: the path field opens with noname.q47; Tab goes to the list, and a
# path typed there replaces the field's text.
e2e_keys F2
e2e_wait_text "Save CH Data(S)" "the File menu never opened"
e2e_keys s
e2e_wait_row 19 "Save CH Data" "the save dialog never opened"
e2e_wait_row 19 "noname.q47" "the save dialog offered no name"
e2e_keys Tab
e2e_wait_row 25 "F2/Make Directory" "Tab did not go to the list"
e2e_keys -l "$data/radio1.q47"
e2e_keys Enter
e2e_wait_row 25 "F2/File & Quit(F)" "the editor screen did not come back after the save"
e2e_wait_row 3 "radio1.q47" "the file name was not taken"
[ "$(stat -c %s "$data/radio1.q47" 2>/dev/null)" = 17927 ] || e2e_fail "no data file of 17927 bytes"

# Channel 1 made empty with Space in column 0.
e2e_keys Space
e2e_wait_row 8 "001  --.-----" "Space did not empty channel 1"

# Load: the directory typed as a wild-card path, the file picked in the list.
e2e_keys F2
e2e_wait_text "Load CH Data(L)"
e2e_keys l
e2e_wait_row 19 "Load CH Data" "the load dialog never opened"
e2e_keys -l "$data/*.q47"
e2e_keys Enter
e2e_wait_row 9 "radio1.q47" "the data directory was not listed"
e2e_keys Down Enter
e2e_wait_text "Data under the current programming not saved. Executing load OK?" \
    "the unsaved-data question never came"
e2e_keys y
e2e_wait_text_gone "Executing load OK?"
e2e_wait_row 8 "001  03.00000" "channel 1 was not restored by the load"
e2e_wait_row 25 "F2/File & Quit(F)"

# Nothing changed since the load: Quit asks only the plain question.
e2e_quit_and_expect_clean_exit
echo "PASS"
