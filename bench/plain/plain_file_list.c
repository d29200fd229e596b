/* The yardstick of the file list bench: the least a program can do to show
 * the first page of a folder sorted without regard to case: read the names,
 * sort them, look up the ten shown.  Prints the milliseconds it took. */
#define _GNU_SOURCE
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>

static int by_name(const void* a, const void* b) {
    return strcasecmp(*(const char* const*)a, *(const char* const*)b);
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    DIR* dir = opendir(argv[1]);
    if (dir == NULL) return 1;
    size_t count = 0, room = 1024, used = 0, store = 1 << 16;
    char** names = malloc(room * sizeof *names);
    char* text = malloc(store);
    size_t* at = malloc(room * sizeof *at);
    struct dirent* e;
    while ((e = readdir(dir)) != NULL) {
        const size_t n = strlen(e->d_name) + 1;
        if (count == room) {
            room *= 2;
            at = realloc(at, room * sizeof *at);
        }
        if (used + n > store) {
            store *= 2;
            text = realloc(text, store);
        }
        memcpy(text + used, e->d_name, n);
        at[count++] = used;
        used += n;
    }
    closedir(dir);
    names = realloc(names, count * sizeof *names);
    for (size_t i = 0; i < count; ++i) names[i] = text + at[i];
    qsort(names, count, sizeof *names, by_name);
    char path[4096];
    struct stat st;
    for (size_t i = 0; i < count && i < 10; ++i) {
        snprintf(path, sizeof path, "%s/%s", argv[1], names[i]);
        stat(path, &st);
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    printf("%.3f\n", (double)(t1.tv_sec - t0.tv_sec) * 1e3 + (double)(t1.tv_nsec - t0.tv_nsec) / 1e6);
    free(names);
    free(text);
    free(at);
    return 0;
}
