/*
 * Lists serial ports as text or JSON and returns whether one of them can be used. print_ports
 * collects the device paths the settings name, has list_ports look at them along with the
 * machine's own, and lets resolve tie each setting to its entry or to a cause. One of two printers
 * then writes the result: settings first, then ports. Entries are passed around as pointers into
 * the one ports vector, so it must stay alive and unchanged until printing ends.
 */
#include "fleet/port_listing.h"

#include <algorithm>
#include <cerrno>

#include "fleet/fleet_actions.h"
#include "fleet/output_text.h"
#include "platform/config_file.h"
#include "platform/file_system.h"
#include "platform/serial_device.h"

namespace {

// Sysfs strings come from the device and may hold any byte.
std::string shown(const std::string& s) { return escape_for_terminal(s); }
// Escaped first and quoted last, so whatever the escaping puts in is still valid inside a JSON
// string.
std::string json(const std::string& s) { return json_string(shown(s)); }

// Vendor V, product P, serial 7 and ids 1234:abcd give "V P, serial 7 [1234:abcd]". With none of
// them known the line is empty and print_details leaves it out.
std::string usb_line(const serial::PortInfo& p) {
    std::string line;
    for (const std::string* part : {&p.vendor, &p.product})
        if (!part->empty()) line += (line.empty() ? "" : " ") + shown(*part);
    if (!p.serial.empty()) line += ", serial " + shown(p.serial);
    if (!p.vendor_id.empty()) line += " [" + shown(p.vendor_id) + ":" + shown(p.product_id) + "]";
    return line;
}

// A kind other than these two is still listed, under the plain word.
std::string kind_text(const serial::PortInfo& p) {
    return p.kind == "usb" ? "USB adapter" : p.kind == "uart" ? "on-board port" : "port";
}

void print_details(std::FILE* out, const serial::PortInfo& p) {
    if (const std::string usb = usb_line(p); !usb.empty())
        std::fprintf(out, "    %s\n", usb.c_str());
    for (const std::string& id : p.by_id) std::fprintf(out, "    %s\n", shown(id).c_str());
    if (p.can_open)
        std::fprintf(out, "    you may open it\n");
    else
        std::fprintf(out, "    you may not open it%s%s\n", p.access_fix.empty() ? "" : ": ",
                     p.access_fix.c_str());
    for (const serial::PortHolder& h : p.holders)
        std::fprintf(out, "    %s by process %s\n", h.locks ? "locked" : "open",
                     serial::holder_text(h).c_str());
}

void print_port(std::FILE* out, const serial::PortInfo& p) {
    std::fprintf(out, "%s  %s%s%s\n", shown(p.device).c_str(), kind_text(p).c_str(),
                 p.driver.empty() ? "" : ", driver ", shown(p.driver).c_str());
    print_details(out, p);
}

// A settings port as it stands: the port it is, or why there is none.
struct Resolved {
    // Borrowed from the caller's settings, as port below is from the ports vector; neither is
    // owned.
    const SettingsPort* named;
    std::string device;                      // "auto" resolved; empty when it could not be
    const serial::PortInfo* port = nullptr;  // in the listing
    std::string cause;                       // why it cannot be used
};

std::vector<Resolved> resolve(const serial::SystemRoots& roots,
                              const std::vector<SettingsPort>& settings,
                              const std::vector<serial::PortInfo>& ports) {
    std::vector<Resolved> out;
    for (const SettingsPort& s : settings) {
        Resolved r{&s, s.path, nullptr, ""};
        // auto_port runs only for the "auto" path and writes into device or cause. Clearing device
        // on failure lets the code below test for empty alone, and the cause it gave is kept.
        if (s.path == serial::AUTO_PORT && !serial::auto_port(roots, r.device, r.cause))
            r.device.clear();
        // A network address has no entry in the listing. It leaves with port null, so both
        // printers must test the prefix before they read a null port as a failure.
        if (r.device.rfind(serial::TCP_PORT_PREFIX, 0) == 0) {
            out.push_back(r);
            continue;
        }
        for (const serial::PortInfo& p : ports)
            if (!r.device.empty() && fsys::same_file(r.device.c_str(), p.device.c_str()))
                r.port = &p;
        // A path that matched no listed port is reported as a missing file would be. When "auto"
        // failed, device is empty and neither branch touches its cause.
        if (!r.device.empty() && !r.port)
            r.cause = serial::open_failure_text(r.device, ENOENT, roots);
        else if (r.port && !r.port->usable())
            r.cause = r.port->can_open ? "held by another program" : "you may not open it";
        // A port that may be opened yet is not usable has to be held, hence the two texts above.
        out.push_back(r);
    }
    return out;
}

void print_text(std::FILE* out, const std::vector<serial::PortInfo>& ports,
                const std::vector<Resolved>& settings) {
    // Compared by address with the entries of ports, so a port already printed under a setting's
    // name is not printed again below.
    std::vector<const serial::PortInfo*> shown_already;
    for (const Resolved& r : settings) {
        std::fprintf(out, "%s  %s", r.named->name.c_str(), shown(r.named->path).c_str());
        // Shows what "auto" became, for example "auto = /dev/ttyS0"; a path that resolved to
        // itself is not repeated.
        if (r.device != r.named->path && !r.device.empty())
            std::fprintf(out, " = %s", shown(r.device).c_str());
        if (r.device.rfind(serial::TCP_PORT_PREFIX, 0) == 0) {
            std::fprintf(out, "  a serial server, reached when a transfer opens it\n");
            continue;
        }
        // From here on the port is dereferenced, so settings without one must leave the loop now.
        if (!r.port) {
            std::fprintf(out, "\n    cannot be used: %s\n", shown(r.cause).c_str());
            continue;
        }
        std::fprintf(out, "  %s%s%s\n", kind_text(*r.port).c_str(),
                     r.port->driver.empty() ? "" : ", driver ", shown(r.port->driver).c_str());
        print_details(out, *r.port);
        shown_already.push_back(r.port);
    }
    if (ports.empty()) std::fprintf(out, "no serial port found\n");
    for (const serial::PortInfo& p : ports)
        if (std::find(shown_already.begin(), shown_already.end(), &p) == shown_already.end())
            print_port(out, p);
}

void print_json(std::FILE* out, const std::vector<serial::PortInfo>& ports,
                const std::vector<Resolved>& settings) {
    std::fprintf(out, "{\"settings\": [");
    // The separator goes before an entry and gains its comma after the first. No comma trails the
    // last entry, and an empty list prints as [].
    const char* sep = "\n";
    for (const Resolved& r : settings) {
        const bool tcp = r.device.rfind(serial::TCP_PORT_PREFIX, 0) == 0;
        // "usable" has three states: null for a tcp address, which is not tried here, otherwise
        // true or false. The temporary strings behind c_str() live until the whole call ends.
        std::fprintf(out,
                     "%s  {\"name\": %s, \"path\": %s, \"device\": %s, \"usable\": %s, "
                     "\"cause\": %s}",
                     sep, json(r.named->name).c_str(), json(r.named->path).c_str(),
                     r.device.empty() ? "null" : json(r.device).c_str(),
                     tcp                          ? "null"
                     : r.port && r.port->usable() ? "true"
                                                  : "false",
                     r.cause.empty() ? "null" : json(r.cause).c_str());
        sep = ",\n";
    }
    std::fprintf(out, "%s], \"ports\": [", settings.empty() ? "" : "\n");
    sep = "\n";
    for (const serial::PortInfo& p : ports) {
        // The inner lists are built as strings beforehand, so one format call can write the whole
        // port object.
        std::string by_id;
        for (const std::string& id : p.by_id) by_id += (by_id.empty() ? "" : ", ") + json(id);
        std::string holders;
        for (const serial::PortHolder& h : p.holders)
            holders += std::string(holders.empty() ? "" : ", ") +
                       "{\"pid\": " + std::to_string(h.pid) + ", \"name\": " + json(h.name) +
                       ", \"locks\": " + (h.locks ? "true" : "false") + "}";
        // Missing texts are written as strings here, while the settings above use null for an
        // empty device or cause.
        std::fprintf(out,
                     "%s  {\"device\": %s, \"kind\": %s, \"by_id\": [%s], \"vendor_id\": %s, "
                     "\"product_id\": %s, \"vendor\": %s, \"product\": %s, \"serial\": %s, "
                     "\"driver\": %s, \"can_open\": %s, \"access_fix\": %s, \"holders\": [%s], "
                     "\"usable\": %s}",
                     sep, json(p.device).c_str(), json(p.kind).c_str(), by_id.c_str(),
                     json(p.vendor_id).c_str(), json(p.product_id).c_str(), json(p.vendor).c_str(),
                     json(p.product).c_str(), json(p.serial).c_str(), json(p.driver).c_str(),
                     p.can_open ? "true" : "false", json(p.access_fix).c_str(), holders.c_str(),
                     p.usable() ? "true" : "false");
        sep = ",\n";
    }
    std::fprintf(out, "%s]}\n", ports.empty() ? "" : "\n");
}

}  // namespace

int print_ports(std::FILE* out, const serial::SystemRoots& roots,
                const std::vector<SettingsPort>& settings, bool as_json) {
    // The settings' own ports too, whatever their kind.
    std::vector<std::string> named;
    // "auto" and tcp addresses are left out because they are not device paths that list_ports
    // could look up.
    for (const SettingsPort& p : settings)
        if (p.path != serial::AUTO_PORT && p.path.rfind(serial::TCP_PORT_PREFIX, 0) != 0)
            named.push_back(p.path);
    const std::vector<serial::PortInfo> ports = serial::list_ports(roots, named);
    const std::vector<Resolved> resolved = resolve(roots, settings, ports);
    if (as_json)
        print_json(out, ports, resolved);
    else
        print_text(out, ports, resolved);
    // Judged by the listed ports alone: a tcp setting has no entry there and does not count as
    // usable.
    for (const serial::PortInfo& p : ports)
        if (p.usable()) return FLEET_DONE;
    return FLEET_FAILED;
}
