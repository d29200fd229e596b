#include "fleet/port_listing.h"

#include "fleet/fleet_actions.h"
#include "fleet/output_text.h"
#include "platform/config_file.h"

namespace {

// Sysfs strings come from the device and may hold any byte.
std::string shown(const std::string& s) { return escape_for_terminal(s); }
std::string json(const std::string& s) { return json_string(shown(s)); }

std::string usb_line(const serial::PortInfo& p) {
    std::string line;
    for (const std::string* part : {&p.vendor, &p.product})
        if (!part->empty()) line += (line.empty() ? "" : " ") + shown(*part);
    if (!p.serial.empty()) line += ", serial " + shown(p.serial);
    if (!p.vendor_id.empty()) line += " [" + shown(p.vendor_id) + ":" + shown(p.product_id) + "]";
    return line;
}

void print_text(std::FILE* out, const std::vector<serial::PortInfo>& ports) {
    if (ports.empty()) std::fprintf(out, "no serial port found\n");
    for (const serial::PortInfo& p : ports) {
        std::fprintf(out, "%s  %s%s%s\n", shown(p.device).c_str(),
                     p.kind == "usb"    ? "USB adapter"
                     : p.kind == "uart" ? "on-board port"
                                        : "port",
                     p.driver.empty() ? "" : ", driver ", shown(p.driver).c_str());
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
}

void print_json(std::FILE* out, const std::vector<serial::PortInfo>& ports) {
    std::fprintf(out, "{\"ports\": [");
    const char* sep = "\n";
    for (const serial::PortInfo& p : ports) {
        std::string by_id;
        for (const std::string& id : p.by_id) by_id += (by_id.empty() ? "" : ", ") + json(id);
        std::string holders;
        for (const serial::PortHolder& h : p.holders)
            holders += std::string(holders.empty() ? "" : ", ") +
                       "{\"pid\": " + std::to_string(h.pid) + ", \"name\": " + json(h.name) +
                       ", \"locks\": " + (h.locks ? "true" : "false") + "}";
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
                const std::vector<std::string>& extra, bool as_json) {
    const std::vector<serial::PortInfo> ports = serial::list_ports(roots, extra);
    if (as_json)
        print_json(out, ports);
    else
        print_text(out, ports);
    for (const serial::PortInfo& p : ports)
        if (p.usable()) return FLEET_DONE;
    return FLEET_FAILED;
}
