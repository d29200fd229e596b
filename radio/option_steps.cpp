// How the option items change: one step of the list's keys, or a value
// typed in the item's own unit.
#include <cstdint>

#include "radio/option_table.h"
#include "radio/option_texts.h"

namespace {

int cycle(int v, bool forward, int last) {
    // The mask turns 0 - 1 into 255, which is above last and so lands on last; going up, last + 1
    // lands on 0. A stored value beyond last returns to the range the same way: with last 4, 200
    // steps up to 0 and down to 4.
    const int x = (forward ? v + 1 : v - 1) & 0xFF;
    if (x > last) return forward ? 0 : last;
    return x;
}

// Skips FUNCTION_PA and whatever the other two switches hold, so stepping cannot put one function,
// Off apart, on two switches. The loop ends because 0 is accepted at once and the cycle passes
// through it.
int function_step(const OptionRow& r, int v, bool forward) {
    for (;;) {
        v = cycle(v, forward, FUNCTION_LAST);
        if (v == FUNCTION_PA) v = cycle(v, forward, FUNCTION_LAST);
        if (v == 0 || (v != *r.others[0] && v != *r.others[1])) return v;
    }
}

int step_value(const OptionRow& r, int v, bool forward) {
    switch (r.edit) {
    case OptionEditing::SHOWN_ONLY:
    case OptionEditing::TYPED_DIGITS:
        return v;
    case OptionEditing::TOGGLE:
        // The low bit alone decides, so a stored 5 becomes 0.
        return (v + 1) & 1;
    case OptionEditing::CYCLE:
        return cycle(v, forward, r.high);
    case OptionEditing::FREE_BYTE:
        return (forward ? v + 1 : v - 1) & 0xFF;
    case OptionEditing::FUNCTION_SWITCH:
        return function_step(r, v, forward);
    case OptionEditing::SIGNED_STEP: {
        // In int, so a stored extreme cannot wrap past the check.
        const int x = forward ? v + r.step : v - r.step;
        if (forward && x > r.high) return r.low;
        if (!forward && x < r.low) return r.high;
        return x;
    }
    }
    return v;
}

}  // namespace

void option_step(int item, bool forward) {
    const OptionRow* r = option_row(item);
    if (r == nullptr || r->edit == OptionEditing::SHOWN_ONLY) return;
    // Typed digits stay unchanged here: read_field gives 0 for BYTES and write_field ignores them.
    write_field(r->field, step_value(*r, read_field(r->field), forward));
}

bool option_shown_only(int item) {
    const OptionRow* r = option_row(item);
    return r == nullptr || r->edit == OptionEditing::SHOWN_ONLY;
}

OptionTyping option_typing(int item) {
    const OptionRow* r = option_row(item);
    if (r == nullptr) return {};
    if (r->edit == OptionEditing::TYPED_DIGITS)
        return {OptionTyping::DIGIT_STRING, r->field.count, 0, 9, 1};
    // Only the items shown as plain numbers take typed values; the others
    // have few enough values to step through.
    if (r->show != OptionShow::NUMBER) return {};
    switch (r->edit) {
    case OptionEditing::FREE_BYTE:
        return {OptionTyping::NUMBER, 3, 0, 255, 1};
    case OptionEditing::SIGNED_STEP:
        return {OptionTyping::NUMBER, 0, r->low, r->high, r->step};
    case OptionEditing::CYCLE:
        // The bounds are in the shown unit. CW Pitch, with add 4, mul 100 and high 6, takes 400 to
        // 1000 in steps of 100.
        return {OptionTyping::NUMBER, 0, r->add * r->mul, (r->high + r->add) * r->mul, r->mul};
    default:
        return {};
    }
}

bool option_set_number(int item, int x) {
    const OptionTyping t = option_typing(item);
    if (t.kind != OptionTyping::NUMBER) return false;
    // Steps count from low, and a value between two steps is refused, not rounded: 450 fails for
    // CW Pitch.
    if (x < t.low || x > t.high || (x - t.low) % t.step != 0) return false;
    const OptionRow& r = *option_row(item);
    // Undoes (v + add) * mul: 700 / 100 - 4 stores 3. The step check above makes the division
    // exact.
    write_field(r.field, r.edit == OptionEditing::CYCLE ? x / r.mul - r.add : x);
    return true;
}

void option_set_digits(int item, const uint8_t* digits) {
    const OptionRow* r = option_row(item);
    if (r == nullptr || r->edit != OptionEditing::TYPED_DIGITS) return;
    auto* bytes = static_cast<uint8_t*>(r->field.data);
    // digits must hold field.count values, not characters; one above 9 is stored as 0.
    for (int p = 0; p < r->field.count; ++p) bytes[p] = digits[p] <= 9 ? digits[p] : 0;
}
