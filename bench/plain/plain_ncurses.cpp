// The yardstick of the start-up bench: a program that links ncurses and
// nothing else, answering --version as cq47 does.
#include <curses.h>

#include <cstdio>

int main(int argc, char**) {
    if (argc > 1) {
        std::printf("%s\n", curses_version());
        return 0;
    }
    initscr();
    endwin();
    return 0;
}
