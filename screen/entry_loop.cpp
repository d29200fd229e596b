/*
 * Drives one entry field until it is left, deciding Esc, F4 and F1 itself and handing the other
 * keys to the field, whose answers settle whether the loop goes on.
 */
#include "screen/entry_engine.h"

#include "platform/key_words.h"
#include "screen/help_hook.h"
#include "screen/toolkit.h"

const char* const ENTRY_KEYS[4] = {"F1/Help           ", "F2/               ", "F3/               ",
                                   "F4/Cancel         "};

EntryEnd run_entry(EntryField& field, const char* help_key) {
    dsp_funckey(ENTRY_KEYS);
    EntryEnd end = EntryEnd::OPEN;
    while (end == EntryEnd::OPEN) {
        // Drawn again on every pass, so a field's key methods only need to change its state, and
        // the cursor returns to its place after the help.
        field.draw();
        const uint16_t k = wait_key();
        switch (k) {
        case key::ESC:
        case key::F4:
            end = EntryEnd::CANCELLED;
            break;
        case key::F1:
            call_help(help_key);
            // The help covers the key bar; the field's own comes back.
            dsp_funckey(ENTRY_KEYS);
            break;
        case key::BACKSPACE:
            if (!field.back_space()) end = EntryEnd::CANCELLED;
            break;
        case key::ENTER:
            end = field.enter() ? EntryEnd::ACCEPTED : EntryEnd::CANCELLED;
            break;
        default:
            end = field.other_key(k);
            break;
        }
    }
    cursor_disp(0);
    return end;
}
