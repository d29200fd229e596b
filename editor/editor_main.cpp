/*
 * Takes the program from its arguments to its exit code. Help, version and fleet requests are
 * answered and return before a console is started; otherwise the editor screen is drawn, the key
 * loop runs until Quit, and the start-up directory, mode and colours are put back. Program state
 * is reset before the configuration is loaded, and the command line is applied after both, so its
 * settings land on top. A bad command line, configuration or console start gives exit code 2, a
 * failed memory test 1.
 */
#include "editor/editor_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "editor/command_line.h"
#include "editor/command_options.h"
#include "editor/main_loop.h"
#include "editor/program_state.h"
#include "editor/undo_history.h"
#include "file_dialog/paths.h"
#include "fleet/fleet_actions.h"
#include "help/help_topics.h"
#include "help/help_viewer.h"
#include "platform/config_file.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio_screens/disk_load_save.h"
#include "screen/relayout.h"
#include "screen/toolkit.h"

namespace {

constexpr size_t MIN_FREE_MEMORY = 30000;

// A plain name (no wild-card, not a directory) at which nothing stands yet.
bool names_new_file(const char* name) {
    const PathParts parts = split_path(name);
    return !parts.wild && !parts.name.empty() && fsys::is_missing(name);
}

bool memory_available() {
    // The nothrow form gives null on failure instead of throwing, so editor_main can print its
    // message and return 1. The block is freed at once: this is a test and reserves nothing for
    // later.
    char* probe = new (std::nothrow) char[MIN_FREE_MEMORY];
    if (!probe) return false;
    delete[] probe;
    return true;
}

// The version, and the help file this program reads or, when there is
// none, where it looked.
void print_version(const char* argv0) {
    std::printf("cq47 %s\n", CQ47_VERSION);
    const std::string dir = fsys::program_directory(argv0);
    const std::string help = find_help_file(dir);
    if (!help.empty()) {
        std::printf("Help file: %s\n", help.c_str());
        return;
    }
    const HelpFilePlaces places = help_file_places(dir);
    std::printf("Help file: none; looked for %s and %s\n", places.beside.c_str(),
                places.installed.c_str());
}

void copy_path(char* dest, const std::string& src) {
    // A path too long for the buffer is cut to PATH_BUF - 1 characters and still terminated; dest
    // must hold PATH_BUF bytes.
    std::snprintf(dest, PATH_BUF, "%s", src.c_str());
}

void exit_sequence(const con::TextInfo& startup_screen) {
    // The start-up directory may be gone; the process ends all the same.
    if (START_CD[0] != '\0') fsys::change_directory(START_CD);
    con::textmode(startup_screen.currmode);
    con::textattr(startup_screen.attribute);
    con::clrscr();
    cursor_disp(1);
    con::flush();
    kbd::reset();
}

}  // namespace

int editor_main(int argc, const char* const* argv, ConsoleStarter start_console) {
    CommandLine cmd = scan_command_line(argc, argv);
    if (!cmd.error.empty()) {
        std::fprintf(stderr, "cq47: %s\nTry 'cq47 --help'.\n",
                     escape_for_terminal(cmd.error).c_str());
        return 2;
    }
    if (cmd.help) {
        std::fputs(usage_text(argc > 0 ? argv[0] : "cq47").c_str(), stdout);
        return 0;
    }
    if (cmd.version) {
        print_version(argc > 0 ? argv[0] : "");
        return 0;
    }
    if (!memory_available()) {
        std::printf("\n Empty memory area! Not Execute!!\n\n");
        return 1;
    }
    const std::string program_dir = fsys::program_directory(argc > 0 ? argv[0] : "");
    reset_program_state();
    std::string error;
    if (!load_config(program_dir, error)) {
        std::fprintf(stderr, "cq47: %s\n", error.c_str());
        return 2;
    }
    apply_command_line(cmd);
    if (cmd.fleet.action != FleetAction::NONE) {
        // The editor itself keeps silent about a code, as it always has.
        cmd.fleet.code_notes = codes_opening_no_level(cmd);
        return run_fleet(cmd.fleet);
    }
    std::snprintf(TOP_TITLE, sizeof TOP_TITLE, "%s", PROGRAM_TITLE);
    if (!cmd.name_given) std::strcpy(EDITNAME, DEFAULT_FILE_NAME);
    con::TextInfo startup_screen;
    con::gettextinfo(&startup_screen);
    std::string cwd;
    // START_CD stays empty when the current directory cannot be read, and exit_sequence then skips
    // the change back.
    copy_path(START_CD, fsys::current_directory(cwd) ? cwd : "");
    copy_path(CMDEXE_CD, program_dir);

    if (!start_console(error)) {
        std::fprintf(stderr, "cq47: %s\n", error.c_str());
        return 2;
    }
    startup_title(make_helpkey);
    // Until show_editor_screen sets the cursor's shown flag, this painter draws the frame alone,
    // so a box opened while the file loads has no table under it.
    set_screen_painter(paint_editor_screen);
    dsp_frame();
    init_chdata();
    set_chg_buff();
    // A name that is not there yet is a new file: the first save makes it.
    if (cmd.name_given && !names_new_file(EDITNAME) && disk_load(1) != 0)
        std::strcpy(EDITNAME, DEFAULT_FILE_NAME);
    show_editor_screen();
    // Set again after the load, so that channels just read from the file do not count as unsaved
    // when confirm_quit asks check_chg_buff.
    set_chg_buff();
    main_key_loop();
    exit_sequence(startup_screen);
    return 0;
}
