// Permission checks under root run in a child as an unprivileged user.
#pragma once

#include <grp.h>
#include <unistd.h>

// The unprivileged user and group a permission check runs as under root.
constexpr uid_t NOBODY = 65534;

// Makes the calling process (a test's own child) user and group NOBODY
// without root's supplementary groups, which would otherwise still open
// files to it.  Does nothing when not root; false when the switch failed.
inline bool drop_privileges() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(NOBODY, NOBODY, NOBODY) == 0 &&
           setresuid(NOBODY, NOBODY, NOBODY) == 0 && getgroups(0, nullptr) == 0;
}
