// libdrevak-first-flip: preloaded into the game (or any SDL 1.2 program) by
// startup-timer. It notes on a pipe when the program first enters SDL_Init,
// when its first SDL_SetVideoMode returns, when it first reads a BMP picture
// (opens a file named *.bmp, as the game reads its own pictures, or calls
// SDL_LoadBMP_RW) and when its first SDL_Flip returns, then ends the program
// there: the start-up a player waits through is over at that flip.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// The pipe given by startup-timer in DREVAK_STARTUP_FD; -1 when there is none.
int timesFd() {
    static int fd = -2;
    if (fd == -2) {
        const char* v = getenv("DREVAK_STARTUP_FD");
        fd = v ? atoi(v) : -1;
    }
    return fd;
}

// Writes "NAME NANOSECONDS" (the monotonic clock, shared by every process) the
// first time a mark is reached; `seen` is that mark's own flag.
void mark(const char* name, bool& seen) {
    if (seen || timesFd() < 0)
        return;
    seen = true;
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[64];
    int n = snprintf(line, sizeof(line), "%s %lld\n", name, (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    if (n > 0 && write(timesFd(), line, (size_t)n) < 0)
        _exit(3);
}

template <typename F>
F next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "libdrevak-first-flip: no %s to wrap\n", name);
        _exit(3);
    }
    return (F)f;
}

} // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
    static bool seen = false;
    mark("init", seen);
    static auto real = next<int (*)(Uint32)>("SDL_Init");
    return real(flags);
}

SDL_Surface* SDL_SetVideoMode(int w, int h, int bits, Uint32 flags) {
    static auto real = next<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    SDL_Surface* s = real(w, h, bits, flags);
    static bool seen = false;
    mark("video", seen);
    return s;
}

static bool pictureSeen = false;

SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* src, int freesrc) {
    mark("picture", pictureSeen);
    static auto real = next<SDL_Surface* (*)(SDL_RWops*, int)>("SDL_LoadBMP_RW");
    return real(src, freesrc);
}

// open and open64: the C library has both, and a build with 64-bit file
// offsets declares `open` as open64, so each is defined here by its symbol's
// own name and goes on to the C library's function of that name. The mode
// argument is there only when a file is created.
typedef int (*OpenCall)(const char*, int, ...);

static int openFile(OpenCall real, const char* path, int flags, va_list more) {
    size_t n = strlen(path);
    if (n > 4 && strcmp(path + n - 4, ".bmp") == 0)
        mark("picture", pictureSeen);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE))
        mode = (mode_t)va_arg(more, int);
    return real(path, flags, mode);
}

int firstFlipOpen(const char* path, int flags, ...) __asm__("open");
int firstFlipOpen64(const char* path, int flags, ...) __asm__("open64");

int firstFlipOpen(const char* path, int flags, ...) {
    va_list more;
    va_start(more, flags);
    static auto real = next<OpenCall>("open");
    int fd = openFile(real, path, flags, more);
    va_end(more);
    return fd;
}

int firstFlipOpen64(const char* path, int flags, ...) {
    va_list more;
    va_start(more, flags);
    static auto real = next<OpenCall>("open64");
    int fd = openFile(real, path, flags, more);
    va_end(more);
    return fd;
}

int SDL_Flip(SDL_Surface* screen) {
    static auto real = next<int (*)(SDL_Surface*)>("SDL_Flip");
    int result = real(screen);
    static bool seen = false;
    mark("flip", seen);
    if (timesFd() >= 0)
        _exit(0);  // the first frame is shown: what start-up is timed to
    return result;
}

} // extern "C"
