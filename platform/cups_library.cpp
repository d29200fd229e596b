/*
 * Opens the CUPS library on demand and hands out a table of its functions. api() loads at most
 * once per chosen library and keeps the outcome, good or bad, in one shared state; use_library
 * replaces that state, so the next api() call loads again.
 */
#include "platform/cups_library.h"

#include <dlfcn.h>

namespace cupslib {

namespace {

struct Loaded {
    std::string name = LIBRARY_NAME;
    bool tried = false;
    bool ok = false;
    std::string why;
    Api api{};
};

Loaded& loaded() {
    static Loaded state;
    return state;
}

// F is deduced from the Api field, so the untyped address gets the signature declared in the CUPS
// header.
template <typename F>
bool look_up(void* handle, const char* symbol, F& out, std::string& why) {
    void* p = ::dlsym(handle, symbol);
    if (p == nullptr) {
        why = std::string("The CUPS library lacks ") + symbol + ".";
        return false;
    }
    out = reinterpret_cast<F>(p);
    return true;
}

// Marked as tried before anything can fail, so a failed load is not repeated.
void load(Loaded& s) {
    s.tried = true;
    // Kept open for the run: the functions are used until the program ends.
    void* handle = ::dlopen(s.name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        s.why = "The CUPS library (" + s.name + ") is not installed.";
        return;
    }
    Api& a = s.api;
    // The chain stops at the first missing symbol, so the cause names that one.
    s.ok = look_up(handle, "cupsGetNamedDest", a.get_named_dest, s.why) &&
           look_up(handle, "cupsGetOption", a.get_option, s.why) &&
           look_up(handle, "cupsFreeDests", a.free_dests, s.why) &&
           look_up(handle, "cupsCreateJob", a.create_job, s.why) &&
           look_up(handle, "cupsStartDocument", a.start_document, s.why) &&
           look_up(handle, "cupsWriteRequestData", a.write_request_data, s.why) &&
           look_up(handle, "cupsFinishDocument", a.finish_document, s.why) &&
           look_up(handle, "cupsCancelJob2", a.cancel_job, s.why);
}

}  // namespace

const Api* api(std::string& why) {
    Loaded& s = loaded();
    if (!s.tried) load(s);
    if (!s.ok) {
        why = s.why;
        return nullptr;
    }
    return &s.api;
}

// The state is overwritten in place: a table fetched earlier has null entries until api() succeeds
// again. A null name selects the default library.
void use_library(const char* name) {
    Loaded fresh;
    if (name != nullptr) fresh.name = name;
    loaded() = fresh;
}

}  // namespace cupslib
