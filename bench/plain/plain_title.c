/* The yardstick of the start-up bench: a C program that links ncurses and
 * nothing else and puts up a title screen as cq47's (a blue screen, a box,
 * a few lines of text), then waits to be ended.  With an argument it only
 * answers as --version does. */
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <unistd.h>

static const char* const TITLE_LINES[] = {
    "QM-7300 CH Data Editor",
    "Version 1.05",
    "",
    "Press any key",
};

int main(int argc, char** argv) {
    (void)argv;
    if (argc > 1) {
        printf("%s\n", curses_version());
        return 0;
    }
    setlocale(LC_CTYPE, "");
    initscr();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    if (has_colors()) {
        start_color();
        init_pair(1, COLOR_WHITE, COLOR_BLUE);
        init_pair(2, COLOR_BLACK, COLOR_CYAN);
        bkgd(COLOR_PAIR(1));
    }
    erase();
    WINDOW* box_window = newwin(8, 44, 8, 18);
    wbkgd(box_window, COLOR_PAIR(2));
    box(box_window, 0, 0);
    for (int i = 0; i < (int)(sizeof TITLE_LINES / sizeof TITLE_LINES[0]); ++i)
        mvwaddstr(box_window, 2 + i, 11, TITLE_LINES[i]);
    wnoutrefresh(stdscr);
    wnoutrefresh(box_window);
    doupdate();
    while (getch() == ERR) {
    }
    endwin();
    return 0;
}
