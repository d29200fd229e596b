// The CUPS library, opened at the first CUPS job or readiness query rather
// than linked: most runs never print, and linking it costs every start the
// memory and time of some thirty libraries behind it.
#pragma once

#include <cups/cups.h>

#include <string>

namespace cupslib {

// The versioned name: the unversioned one comes only with the -dev package.
constexpr const char LIBRARY_NAME[] = "libcups.so.2";

struct Api {
    decltype(&cupsGetNamedDest) get_named_dest;
    decltype(&cupsGetOption) get_option;
    decltype(&cupsFreeDests) free_dests;
    decltype(&cupsCreateJob) create_job;
    decltype(&cupsStartDocument) start_document;
    decltype(&cupsWriteRequestData) write_request_data;
    decltype(&cupsFinishDocument) finish_document;
    decltype(&cupsCancelJob2) cancel_job;
};

// The functions of the library, looked up once, at the first call; null
// when the library or one of them is missing, with the cause in `why`
// (the same cause on every later call).
const Api* api(std::string& why);

// Which library the first call opens; for a build that must run as if the
// library were missing.  Forgets what an earlier call found.
void use_library(const char* name);

}  // namespace cupslib
