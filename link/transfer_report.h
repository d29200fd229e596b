// What a clone transfer tells its user and asks of him.  The editor shows it
// in its transfer window and message boxes; the command line on stderr.
#pragma once

#include <cstddef>
#include <string>

// The stretches of a transfer that the user sees announced.
enum class TransferPhase {
    SENDING,    // the write has opened the line
    RECEIVING,  // the read has opened the line
    ERASING,    // the radio named itself; the write erases next
};

// How a transfer ended.
enum class TransferResult {
    DONE,
    CANCELLED,  // the user stopped it
    NO_LINE,    // the port could not be had, or the radio side shows no DSR
    FAILED,     // the radio or the line failed during the exchange
    DECLINED,   // the user said no to a question
};

class TransferReport {
public:
    virtual ~TransferReport() = default;
    // Before the line is opened; false when the user does not want to go on.
    virtual bool begin(const char* title, const char* help_key) = 0;
    virtual void phase(TransferPhase phase) = 0;
    // One more block of at most `total` has gone over the line.
    virtual void advance(size_t done, size_t total) = 0;
    // Between blocks of a write: the user is not listened to.
    virtual void keep_going() = 0;
    // Between bytes of a read: true when the user asked to stop.
    virtual bool cancel_requested() = 0;
    // A failure, shown while the line is still held; the cause says why in
    // the user's terms (empty when there is nothing to add to the text).
    virtual void fault(const char* text, const std::string& cause) = 0;
    // A yes-or-no question; true for yes.
    virtual bool confirm(const char* text) = 0;
    // The line is closed; whatever begin() put up goes away.
    virtual void end() = 0;
    // The closing word of a transfer that went through.
    virtual void done(const char* text) = 0;
    // Something beside the transfer went wrong (it still counts as done);
    // the cause as for fault().
    virtual void warning(const char* text, const std::string& cause) = 0;
};
