/* Counts the game's flips from outside, for the real-display pace test and the
 * flip benchmark: loaded with LD_PRELOAD, it stands in for SDL_Flip, calls
 * SDL's own, and keeps "FLIPS MILLISECONDS" (the count and the monotonic clock
 * of the last flip) at the start of the file named by DREVAK_FLIP_COUNT. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*FlipFunction)(void* surface);

static FlipFunction sdlFlip = 0;
static int countFile = -1;
static unsigned long flips = 0;

int SDL_Flip(void* surface) {
    if (!sdlFlip) {
        sdlFlip = (FlipFunction)dlsym(RTLD_NEXT, "SDL_Flip");
        const char* name = getenv("DREVAK_FLIP_COUNT");
        if (name)
            countFile = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    int result = sdlFlip ? sdlFlip(surface) : -1;
    flips++;
    if (countFile >= 0) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[64];
        /* Fixed width, so that a reader never sees the end of a longer line. */
        int n = snprintf(line, sizeof(line), "%020lu %020lld\n", flips,
                         (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000);
        if (pwrite(countFile, line, (size_t)n, 0) != n) {
            close(countFile);
            countFile = -1;
        }
    }
    return result;
}
