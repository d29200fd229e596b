/*
 * Finds the serial ports of a Linux machine by reading sysfs, the device directory and /proc below
 * the given roots, and turns the findings into a port list, an automatic choice or a message for
 * the user. list_ports gathers and describes the ports, then fills in their holders from one scan;
 * auto_port and open_failure_text build on that list, and access_fix explains a refused
 * permission. Ports are compared by real path, so a device and its symlinks count as one. Nothing
 * is kept between calls: each reads the system anew.
 */
#include "platform/serial_ports.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/config_file.h"

namespace serial {
namespace {

// A file that is missing, unreadable or empty gives an empty string, so callers may ask for
// optional sysfs attributes without testing for them first.
std::string first_line(const std::string& path) {
    std::ifstream f(path);
    std::string line;
    std::getline(f, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// A directory that cannot be opened counts as empty. readdir promises no order, so the names are
// sorted to keep results stable; the order is by character, which puts ttyUSB10 before ttyUSB2.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Empty when the path does not resolve, as with a dangling link; callers take that as "not there".
// realpath allocates the result itself when given a null buffer, hence the free.
std::string real_path(const std::string& path) {
    char* r = realpath(path.c_str(), nullptr);
    if (!r) return "";
    std::string out = r;
    std::free(r);
    return out;
}

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Never returns an empty string: "/sys" and "/" both give "/". A loop that climbs with it needs
// its own stop condition.
std::string parent_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

bool starts_with(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Vendor, product and serial of the USB device above a tty's device directory.
void read_usb_strings(const std::string& device_dir, const std::string& sys_root, PortInfo& p) {
    // device_dir is already a real path, so the root must be resolved too or the prefix test below
    // would fail when the root is a symlink.
    const std::string top = real_path(sys_root);
    // The tty hangs below a USB interface, which has no idVendor; the device directory some levels
    // up does. The climb ends at the first match, or once the directory is no longer than the
    // root, and then the fields stay empty.
    for (std::string dir = device_dir;
         !dir.empty() && dir.size() > top.size() && dir.compare(0, top.size(), top) == 0;
         dir = parent_of(dir)) {
        if (!exists(dir + "/idVendor")) continue;
        p.vendor_id = first_line(dir + "/idVendor");
        p.product_id = first_line(dir + "/idProduct");
        p.vendor = first_line(dir + "/manufacturer");
        p.product = first_line(dir + "/product");
        p.serial = first_line(dir + "/serial");
        return;
    }
}

PortInfo describe(const std::string& name, const std::string& kind, const SystemRoots& roots) {
    PortInfo p;
    p.device = roots.dev + "/" + name;
    p.kind = kind;
    const std::string cls = roots.sys + "/class/tty/" + name + "/device";
    const std::string device_dir = real_path(cls);
    if (!device_dir.empty()) {
        p.driver = base_name(real_path(cls + "/driver"));
        if (kind == "usb") read_usb_strings(device_dir, roots.sys, p);
    }
    // access() tests the permissions without opening the port, which could raise its modem lines
    // and disturb a device attached to it.
    p.can_open = access(p.device.c_str(), R_OK | W_OK) == 0;
    if (!p.can_open) p.access_fix = access_fix(p.device);
    return p;
}

int kind_rank(const std::string& kind) { return kind == "usb" ? 0 : kind == "uart" ? 1 : 2; }

std::string user_name() {
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_name;
    const char* u = std::getenv("USER");
    // With no account entry and no variable, the literal $USER goes into the suggested command,
    // for the shell to fill in.
    return u && *u ? u : "$USER";
}

// Whether the user's account lists the group, though this session may not have it yet.
bool account_in_group(gid_t gid) {
    const passwd* pw = getpwuid(getuid());
    if (!pw) return false;
    int n = 64;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    // getgrouplist reads the account database, not this process's credentials. When the buffer is
    // too small it returns -1 and stores the needed count in n, so a second call with that size
    // follows.
    if (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &n) < 0) {
        groups.resize(static_cast<size_t>(n));
        if (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &n) < 0) return false;
    }
    groups.resize(static_cast<size_t>(n));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// The lock holders of /proc/locks for one file: "id: FLOCK ADVISORY WRITE pid MM:mm:inode ...".
std::vector<int> lock_pids(const struct stat& st, const SystemRoots& roots) {
    std::vector<int> pids;
    std::ifstream f(roots.proc + "/locks");
    char want[64];
    // The kernel writes major and minor in hex and the inode in decimal: major 0, minor 5, inode
    // 300 becomes "00:05:300".
    std::snprintf(want, sizeof want, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    for (std::string line; std::getline(f, line);) {
        char kind[16] = {}, mode[16] = {}, access_word[16] = {}, where[64] = {};
        int pid = 0;
        // The skipped id does not count towards the 5. A waiter's line has "->" before FLOCK,
        // which shifts the words so that %d meets WRITE and fails; only granted locks match. A pid
        // of 0 or below names no process and is dropped.
        if (std::sscanf(line.c_str(), "%*d: %15s %15s %15s %d %63s", kind, mode, access_word, &pid,
                        where) == 5 &&
            std::strcmp(where, want) == 0 && pid > 0)
            pids.push_back(pid);
    }
    return pids;
}

std::string process_name(int pid, const SystemRoots& roots) {
    return first_line(roots.proc + "/" + std::to_string(pid) + "/comm");
}

// The holders of each of the real paths, from one look at every process.
std::vector<std::vector<PortHolder>> holders_of(const std::vector<std::string>& targets,
                                                const SystemRoots& roots) {
    // Entry k belongs to targets[k], and a target that is empty or cannot be examined keeps an
    // empty entry, so callers may index the result by position.
    std::vector<std::vector<PortHolder>> holders(targets.size());
    const int self = getpid();
    // Keeps one entry per process, however many descriptors it has on the port; once a lock is
    // noted, a later plain descriptor does not clear it. This process is left out.
    auto add = [&](size_t k, int pid, bool locks) {
        if (pid == self) return;
        for (PortHolder& h : holders[k]) {
            if (h.pid == pid) {
                h.locks = h.locks || locks;
                return;
            }
        }
        holders[k].push_back({pid, process_name(pid, roots), locks});
    };
    // Locks come from one table, so a lock holder can be found here even when its fd directory
    // cannot be listed below.
    for (size_t k = 0; k < targets.size(); ++k) {
        struct stat st {};
        if (targets[k].empty() || stat(targets[k].c_str(), &st) != 0) continue;
        for (int pid : lock_pids(st, roots)) add(k, pid, true);
    }
    for (const std::string& name : entries(roots.proc)) {
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string fd_dir = roots.proc + "/" + name + "/fd";
        // Only the processes this user may look into.
        for (const std::string& fd : entries(fd_dir)) {
            char link[4096];
            // readlink adds no terminating zero, so the string is built from the returned length.
            // A process that ends during the scan just fails here or lists nothing.
            const ssize_t n = readlink((fd_dir + "/" + fd).c_str(), link, sizeof link - 1);
            if (n <= 0) continue;
            const std::string target(link, static_cast<size_t>(n));
            for (size_t k = 0; k < targets.size(); ++k)
                if (!targets[k].empty() && target == targets[k])
                    add(k, std::atoi(name.c_str()), false);
        }
    }
    return holders;
}

}  // namespace

// A process that merely has the port open does not make it unusable; a lock does.
bool PortInfo::usable() const {
    if (!can_open) return false;
    return std::none_of(holders.begin(), holders.end(),
                        [](const PortHolder& h) { return h.locks; });
}

std::string holder_text(const PortHolder& h) {
    return std::to_string(h.pid) + (h.name.empty() ? "" : " (" + escape_for_terminal(h.name) + ")");
}

std::vector<PortHolder> port_holders(const std::string& path, const SystemRoots& roots) {
    return holders_of({real_path(path)}, roots)[0];
}

// Empty when access is already granted or the file cannot be examined. The tests below run from
// the hopeless case to the one the user can mend, and each relies on the earlier ones having
// returned.
std::string access_fix(const std::string& path) {
    if (access(path.c_str(), R_OK | W_OK) == 0) return "";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "";
    const group* gr = getgrgid(st.st_gid);
    const std::string group_name = gr ? gr->gr_name : std::to_string(st.st_gid);
    char mode[8];
    // The mask drops the file type: a character device with st_mode 020660 shows as "0660".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    // Both bits are needed, as the port is opened for reading and writing: 0640 does not qualify.
    const bool group_may = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if ((st.st_mode & 0666) == 0)
        return std::string("its mode is ") + mode + ": nobody but root may open it (ask the " +
               "administrator for a udev rule)";
    // Group 0 is treated as no way in, so the user is never told to join root's group.
    if (!group_may || st.st_gid == 0)
        return std::string("its mode is ") + mode + ", group " + group_name +
               ": only its owner may open it (ask the administrator for a udev rule)";
    if (account_in_group(st.st_gid))
        return "it belongs to group " + group_name +
               ", which you joined after this session began: log in again";
    return "it belongs to group " + group_name + ": sudo usermod -aG " + group_name + " " +
           user_name() + ", then log in again";
}

std::vector<PortInfo> list_ports(const SystemRoots& roots, const std::vector<std::string>& extra) {
    std::vector<PortInfo> ports;
    // Grows in step with ports: seen[i] is the real path of ports[i]. Whatever adds to one must
    // add to the other, and ports may be sorted only after the last lookup by index.
    std::vector<std::string> seen;  // real paths
    auto add = [&](const std::string& name, const std::string& kind) {
        const std::string real = real_path(roots.dev + "/" + name);
        if (real.empty() || std::find(seen.begin(), seen.end(), real) != seen.end()) return;
        seen.push_back(real);
        ports.push_back(describe(name, kind, roots));
    };
    for (const std::string& name : entries(roots.sys + "/class/tty")) {
        if (starts_with(name, "ttyUSB") || starts_with(name, "ttyACM")) {
            add(name, "usb");
        } else if (starts_with(name, "ttyS")) {
            // The kernel makes many ttyS; only those with a UART behind them count.
            const std::string type = first_line(roots.sys + "/class/tty/" + name + "/type");
            if (!type.empty() && type != "0") add(name, "uart");
        }
    }
    const std::string by_id = roots.dev + "/serial/by-id";
    for (const std::string& link : entries(by_id)) {
        const std::string real = real_path(by_id + "/" + link);
        if (real.empty()) continue;
        const std::string name = base_name(real);
        // Does nothing if the port is already listed; the loop below attaches the link either way.
        add(name, starts_with(name, "ttyUSB") || starts_with(name, "ttyACM") ? "usb" : "named");
        for (size_t i = 0; i < ports.size(); ++i) {
            if (seen[i] == real) ports[i].by_id.push_back(by_id + "/" + link);
        }
    }
    for (const std::string& path : extra) {
        const std::string real = real_path(path);
        if (real.empty() || std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
        seen.push_back(real);
        PortInfo p;
        p.device = path;
        p.kind = "named";
        p.can_open = access(path.c_str(), R_OK | W_OK) == 0;
        if (!p.can_open) p.access_fix = access_fix(path);
        ports.push_back(p);
    }
    // Must come before the sort, since the holders follow the order of seen, which is not sorted
    // along.
    std::vector<std::vector<PortHolder>> holders = holders_of(seen, roots);
    for (size_t i = 0; i < ports.size(); ++i) ports[i].holders = std::move(holders[i]);
    std::stable_sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) {
        return kind_rank(a.kind) < kind_rank(b.kind);
    });
    return ports;
}

// Sets path only on success and why only on failure. Permissions and holders play no part in the
// choice, so a sole adapter is chosen even when it is busy.
bool auto_port(const SystemRoots& roots, std::string& path, std::string& why) {
    std::vector<PortInfo> usb;
    for (PortInfo& p : list_ports(roots))
        if (p.kind == "usb") usb.push_back(p);
    if (usb.size() == 1) {
        path = usb[0].by_id.empty() ? usb[0].device : usb[0].by_id[0];
        return true;
    }
    if (usb.empty()) {
        why = "auto: no USB serial adapter is plugged in (cq47 --ports lists the ports)";
        return false;
    }
    why = "auto: " + std::to_string(usb.size()) + " USB serial adapters, name one:";
    // The by-id names stay the same from socket to socket: they come first.
    for (const PortInfo& p : usb)
        if (!p.by_id.empty()) why += " " + escape_for_terminal(p.by_id[0]) + ",";
    for (const PortInfo& p : usb)
        if (p.by_id.empty()) why += " " + escape_for_terminal(p.device) + ",";
    // Each name was added with a comma after it; at least two adapters are listed here, so the
    // last character is a comma to remove.
    why.pop_back();
    return false;
}

std::string open_failure_text(const std::string& path, int err, const SystemRoots& roots) {
    const std::string shown = escape_for_terminal(path);
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO: {
        std::string ports;
        for (const PortInfo& p : list_ports(roots))
            ports += " " + escape_for_terminal(p.by_id.empty() ? p.device : p.by_id[0]) + ",";
        if (ports.empty()) return shown + ": no such device, and this machine shows no serial port";
        ports.pop_back();
        return shown + ": no such device; the serial ports here:" + ports;
    }
    case EACCES:
    case EPERM: {
        const std::string fix = access_fix(path);
        return shown + ": permission denied" + (fix.empty() ? "" : "; " + fix);
    }
    // open() gives EBUSY on a line marked exclusive with TIOCEXCL; a refused non-blocking flock()
    // gives EWOULDBLOCK.
    case EBUSY:
    case EWOULDBLOCK: {
        // The lock's holder is the one in the way; others may only keep it open.
        const std::vector<PortHolder> all = port_holders(path, roots);
        const bool any_lock =
            std::any_of(all.begin(), all.end(), [](const PortHolder& h) { return h.locks; });
        std::string who;
        // If process 10 holds a lock and 20 only has the port open, just 10 is named; with no lock
        // at all, both are.
        for (const PortHolder& h : all)
            if (h.locks || !any_lock) who += " " + holder_text(h) + ",";
        if (who.empty()) return shown + ": in use by another program (not one this user may see)";
        who.pop_back();
        return shown + ": held by process" + who;
    }
    case ENOTTY:
    case EISDIR:
        return shown + ": not a serial line";
    default:
        return shown + ": " + std::strerror(err);
    }
}

}  // namespace serial
