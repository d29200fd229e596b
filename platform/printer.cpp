/*
 * Turns a destination setting into a kind and a name, reports the state behind it as port status
 * bits, and sends text there as a job. A job is opened, written and closed in that order, with its
 * text gathering in one buffer. For CUPS that buffer is kept until the close and submitted whole,
 * while devices and files get it in pieces through a descriptor. A failed write is remembered and
 * reported at the close.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cups_library.h"
#include "platform/write_all.h"

namespace prn {

bool parse_destination(const std::string& text, Destination& out, std::string& error) {
    struct Form {
        const char* prefix;
        Kind kind;
        bool needs_name;
    };
    static const Form FORMS[] = {
        {"cups:", Kind::CUPS, true},
        {"device:", Kind::DEVICE, true},
        {"file:", Kind::FILE, true},
    };
    // Plain "cups" has no colon, so the prefix table below would not match it.
    if (text.empty() || text == "cups") {
        out = Destination{};
        return true;
    }
    for (const Form& f : FORMS) {
        const size_t n = std::strlen(f.prefix);
        if (text.compare(0, n, f.prefix) != 0) continue;
        const std::string rest = text.substr(n);
        if (f.needs_name && rest.empty()) {
            error = std::string("nothing after \"") + f.prefix + "\"";
            return false;
        }
        // An empty rest was refused above, so rest[0] is a real character. "device:lp0" fails
        // here, while "device:/dev/lp0" gives the name "/dev/lp0".
        if (f.kind != Kind::CUPS && rest[0] != '/') {
            error = std::string("\"") + f.prefix + "\" needs an absolute path";
            return false;
        }
        // Set only once the value has passed, so a refused one leaves out unchanged.
        out.kind = f.kind;
        out.name = rest;
        return true;
    }
    error = "use cups, cups:NAME, device:PATH or file:PATH";
    return false;
}

bool status_ready(uint8_t status) {
    // A fault bit outweighs selection: 0x10 is ready, 0x30 (selected but out of paper) is not.
    if (status & (STATUS_TIME_OUT | STATUS_IO_ERROR | STATUS_PAPER_OUT)) return false;
    return (status & STATUS_SELECTED) != 0;
}

namespace {

bool reason_has(const char* reasons, const char* word) {
    if (reasons == nullptr) return false;
    const size_t n = std::strlen(word);
    for (const char* p = std::strstr(reasons, word); p != nullptr; p = std::strstr(p + 1, word)) {
        // The word must start an entry of the comma-separated list. A rejected hit does not end
        // the search: in "media-empty-warning,media-empty" the second one counts.
        const bool starts = p == reasons || p[-1] == ',';
        const char end = p[n];
        // "media-empty-warning" and "-report" reasons are not failures.
        if (starts && (end == '\0' || end == ',' || std::strncmp(p + n, "-error", 6) == 0))
            return true;
    }
    return false;
}

uint8_t cups_status(const std::string& name, std::string* cause) {
    std::string why;
    const cupslib::Api* cups = cupslib::api(why);
    if (cups == nullptr) {
        if (cause != nullptr) *cause = why;
        return STATUS_TIME_OUT;
    }
    cups_dest_t* dest =
        cups->get_named_dest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
    if (dest == nullptr) return STATUS_TIME_OUT;  // no scheduler, or no such queue
    const auto option = [&](const char* key) {
        return cups->get_option(key, dest->num_options, dest->options);
    };
    const char* state = option("printer-state");
    const char* accepting = option("printer-is-accepting-jobs");
    const char* reasons = option("printer-state-reasons");
    // An option that is absent raises no fault, so a queue that reports nothing counts as
    // selected.
    uint8_t status = STATUS_SELECTED;
    if (state != nullptr && std::strcmp(state, "5") == 0) status = 0;  // stopped
    if (accepting != nullptr && std::strcmp(accepting, "true") != 0) status |= STATUS_IO_ERROR;
    if (reason_has(reasons, "media-empty") || reason_has(reasons, "media-needed"))
        status |= STATUS_PAPER_OUT;
    if (reason_has(reasons, "media-jam") || reason_has(reasons, "door-open") ||
        reason_has(reasons, "other"))
        status |= STATUS_IO_ERROR;
    if (reason_has(reasons, "offline") || reason_has(reasons, "timed-out"))
        status |= STATUS_TIME_OUT;
    // The option strings belong to dest, so it is freed only after their last use.
    cups->free_dests(1, dest);
    return status;
}

uint8_t device_status(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A device in use by another counts as a time-out, other failures as an I/O error.
    if (fd < 0) return errno == EBUSY || errno == EAGAIN ? STATUS_TIME_OUT : STATUS_IO_ERROR;
    int raw = 0;
    uint8_t status = STATUS_SELECTED;
    // A device that does not answer this request keeps the selected status and so counts as ready.
    if (::ioctl(fd, LPGETSTATUS, &raw) == 0) {
        // The port's error line is active low; paper-out and select are not.
        status = 0;
        if (raw & LP_PSELECD) status |= STATUS_SELECTED;
        if (raw & LP_POUTPA) status |= STATUS_PAPER_OUT;
        // With select and the error line both set the result is 0x10; with the error line clear it
        // is 0x18.
        if (!(raw & LP_PERRORP)) status |= STATUS_IO_ERROR;
    }
    ::close(fd);
    return status;
}

}  // namespace

uint8_t printer_status(const Destination& dest, std::string* cause) {
    switch (dest.kind) {
    case Kind::CUPS:
        return cups_status(dest.name, cause);
    case Kind::DEVICE:
        return device_status(dest.name);
    case Kind::FILE:
        return STATUS_SELECTED;
    }
    return STATUS_IO_ERROR;
}

Job::~Job() {
    // The result is lost here, so a caller that must know of a failure closes the job itself.
    if (open_) close();
}

bool Job::open(const Destination& dest, const char* title) {
    if (open_) close();
    dest_ = dest;
    title_ = title != nullptr ? title : "cq47";
    pending_.clear();
    failed_ = false;
    if (dest.kind == Kind::CUPS) {
        open_ = true;  // collected here, sent as one job at close
        return true;
    }
    // Only a file may be created; a missing device path fails instead of becoming a plain file.
    const int flags = dest.kind == Kind::FILE ? O_WRONLY | O_CREAT | O_APPEND : O_WRONLY;
    fd_ = ::open(dest.name.c_str(), flags | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    open_ = true;
    return true;
}

void Job::write_text(const char* text) { write_text(text, std::strlen(text)); }

void Job::write_text(const char* text, size_t n) {
    if (!open_) return;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') pending_ += '\r';
        pending_ += text[i];
    }
    // Checked once the whole text is added, so a piece may be longer than 4096 bytes.
    if (dest_.kind != Kind::CUPS && pending_.size() >= 4096) flush_raw();
}

bool Job::flush_raw() {
    // After a failure later text is discarded, so nothing follows the gap and the buffer does not
    // grow.
    if (pending_.empty() || failed_) {
        pending_.clear();
        return !failed_;
    }
    if (!fdio::write_all(fd_, pending_.data(), pending_.size())) failed_ = true;
    pending_.clear();
    return !failed_;
}

namespace {

bool send_cups_job(const std::string& queue, const std::string& title, const std::string& data) {
    std::string why;
    const cupslib::Api* cups = cupslib::api(why);
    if (cups == nullptr) return false;
    std::string name = queue;
    // The job calls below need a queue name, so the default one is looked up and its name copied
    // before dest is freed.
    if (name.empty()) {
        cups_dest_t* dest = cups->get_named_dest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (dest == nullptr) return false;
        name = dest->name;
        cups->free_dests(1, dest);
    }
    const int job = cups->create_job(CUPS_HTTP_DEFAULT, name.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) return false;
    if (cups->start_document(CUPS_HTTP_DEFAULT, name.c_str(), job, title.c_str(),
                             CUPS_FORMAT_TEXT, 1) != HTTP_STATUS_CONTINUE) {
        // Without this the job just created would stay behind without a document.
        cups->cancel_job(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
        return false;
    }
    bool ok = cups->write_request_data(CUPS_HTTP_DEFAULT, data.data(), data.size()) ==
              HTTP_STATUS_CONTINUE;
    // The call stands left of "&& ok" so that the document is finished even when writing its data
    // failed.
    ok = cups->finish_document(CUPS_HTTP_DEFAULT, name.c_str()) == IPP_STATUS_OK && ok;
    return ok;
}

}  // namespace

bool Job::close() {
    if (!open_) return false;
    // Cleared first, so a second close or the destructor does not send the job again.
    open_ = false;
    if (dest_.kind == Kind::CUPS) {
        const bool ok = send_cups_job(dest_.name, title_, pending_);
        pending_.clear();
        return ok;
    }
    flush_raw();
    // The system may report a delayed write error only here, so it fails the job too.
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return !failed_;
}

}  // namespace prn
