// A CUPS scheduler of the test's own: a temporary server root, a socket of
// its own and queues whose backend appends each job to a file the test reads.
#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "scratch_dir.h"

// Runs a private cupsd for print tests under a temporary root. start() checks the preconditions,
// lays out the tree, writes the capture backend and the three configuration files, forks the
// daemon, and points libcups at its socket once that appears. A job then goes from libcups through
// cupsd to the backend, which appends it to the queue's file, and wait_output() polls that file.
// root_ and pid_ record what exists so far, so the destructor can clean up after a start() that
// stopped halfway.
class CupsScheduler {
public:
    struct Queue {
        const char* name;
        bool stopped;
        bool accepting;
    };

    // False (with why) when this machine cannot run one: cupsd missing, or
    // not root (cupsd hands the backends to the lp user).
    bool start(std::initializer_list<Queue> queues, std::string& why) {
        if (access("/usr/sbin/cupsd", X_OK) != 0) {
            why = "cupsd is not installed";
            return false;
        }
        if (geteuid() != 0) {
            why = "cupsd runs its backends as lp, which needs root";
            return false;
        }
        std::string templ = scratch_template("cq47-cups");
        // mkdtemp fills in the template in place. root_ is set only after it succeeds, so on
        // failure the destructor has nothing to remove.
        if (mkdtemp(templ.data()) == nullptr) {
            why = "no temporary directory";
            return false;
        }
        root_ = templ;
        // mkdtemp creates the directory with mode 0700, which would keep lp from reaching anything
        // below it.
        chmod(root_.c_str(), 0755);
        for (const char* d :
             {"/bin", "/bin/backend", "/etc", "/spool", "/cache", "/state", "/logs", "/out"})
            mkdir((root_ + d).c_str(), 0755);
        // The mode given to mkdir is cut by the umask, so chmod sets it outright; the backend runs
        // as lp and must create its output files here.
        chmod((root_ + "/out").c_str(), 0777);
        chmod((root_ + "/spool").c_str(), 0777);
        // ServerBin points into this root, so the installed helper directories are linked in,
        // while backend stays a real directory holding just the capture script.
        for (const char* d : {"filter", "daemon", "notifier"})
            symlink((std::string("/usr/lib/cups/") + d).c_str(), (root_ + "/bin/" + d).c_str());
        // CUPS calls a backend without arguments to list devices, with a sixth argument when the
        // job is in a file, and otherwise feeds the job on stdin. Appending keeps successive jobs
        // in one file.
        write(root_ + "/bin/backend/capture",
              "#!/bin/sh\n"
              "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
              "out=\"${DEVICE_URI#capture:}\"\n"
              "if [ $# -ge 6 ]; then cat \"$6\" >>\"$out\"; else cat >>\"$out\"; fi\n");
        chmod((root_ + "/bin/backend/capture").c_str(), 0755);
        write(root_ + "/etc/cups-files.conf",
              "User lp\nGroup lp\nServerRoot " + root_ + "/etc\nServerBin " + root_ +
                  "/bin\nDataDir /usr/share/cups\nRequestRoot " + root_ + "/spool\nCacheDir " +
                  root_ + "/cache\nStateDir " + root_ + "/state\nTempDir " + root_ +
                  "/spool\nAccessLog " + root_ + "/logs/access_log\nErrorLog " + root_ +
                  "/logs/error_log\nPageLog " + root_ + "/logs/page_log\nFileDevice No\n");
        socket_ = root_ + "/cups.sock";
        write(root_ + "/etc/cupsd.conf",
              "Listen " + socket_ +
                  "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                  "  </Limit>\n</Policy>\n");
        std::string printers;
        bool first = true;
        // The first queue in the list becomes the default printer.
        for (const Queue& q : queues) {
            printers += std::string(first ? "<DefaultPrinter " : "<Printer ") + q.name + ">\n";
            printers += "DeviceURI capture:" + output_of(q.name) + "\n";
            printers += std::string("State ") + (q.stopped ? "Stopped" : "Idle") + "\n";
            printers += std::string("Accepting ") + (q.accepting ? "Yes" : "No") + "\n";
            printers +=
                std::string("Shared No\n") + (first ? "</DefaultPrinter>\n" : "</Printer>\n");
            first = false;
        }
        write(root_ + "/etc/printers.conf", printers);
        pid_ = fork();
        if (pid_ == 0) {
            // With -f cupsd stays in the foreground, so pid_ is the daemon itself and the
            // destructor can signal and reap it.
            execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (root_ + "/etc/cupsd.conf").c_str(), "-s",
                  (root_ + "/etc/cups-files.conf").c_str(), static_cast<char*>(nullptr));
            // _exit skips the exit handlers and stdio buffers inherited from the test process.
            _exit(127);
        }
        // Up to 200 polls 25 ms apart give cupsd about 5 seconds to create its socket.
        for (int i = 0; i < 200; ++i) {
            struct stat st;
            if (stat(socket_.c_str(), &st) == 0) {
                cupsSetServer(socket_.c_str());
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        why = "cupsd did not come up";
        return false;
    }

    ~CupsScheduler() {
        cupsSetServer(nullptr);
        // pid_ is -1 until a fork succeeds, and kill(-1) would signal every process it may reach.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!root_.empty()) std::system(("rm -rf '" + root_ + "'").c_str());
    }

    std::string output_of(const char* queue) const { return root_ + "/out/" + queue + ".txt"; }

    // What the queue's backend wrote, once it holds at least `size` bytes.
    std::string wait_output(const char* queue, size_t size) const {
        std::string data;
        // Gives up after about 10 seconds and returns whatever has arrived, so a caller can get
        // fewer than `size` bytes.
        for (int i = 0; i < 400; ++i) {
            data = read(output_of(queue));
            if (data.size() >= size) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return data;
    }

    // A file that does not exist yet reads as an empty string, which lets wait_output() poll
    // before the first job.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string root_;
    std::string socket_;
    pid_t pid_ = -1;
};
