// The real platform: forwards straight to SDL.
#include "platform/Platform.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// The stops left out so far (modulo 2^32, as the clock itself).
static Uint32 leftOutMs = 0;

Uint32 platGetTicks() { return SDL_GetTicks() - leftOutMs; }

void platLeaveOut(Uint32 ms) { leftOutMs += ms; }

int platPollEvent(SDL_Event* event) { return SDL_PollEvent(event); }

Uint8* platGetKeyState() { return SDL_GetKeyState(NULL); }

// One refresh of a 60 Hz display, in nanoseconds.
static const long long refreshNs = 1000000000LL / 60;
// When the next flip is due, on the monotonic clock; 0 before the first.
static long long nextFlipNs = 0;

static long long monotonicNs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Flips are held to a schedule of one a refresh. A flip that waited for the
// display is already on it (the hold then waits no time, or a little to keep a
// faster display at 60); one that returned at once (classic SDL 1.2, a driver
// without vertical sync) is held until its refresh is due. A flip more than a
// refresh late (a game step, a slow machine) starts the schedule again from
// itself, so that nothing is ever held back to catch up.
static void holdPace() {
    long long now = monotonicNs();
    if (nextFlipNs == 0 || now - nextFlipNs > refreshNs) {
        nextFlipNs = now + refreshNs;
        return;
    }
    if (now < nextFlipNs) {
        struct timespec due;
        due.tv_sec = (time_t)(nextFlipNs / 1000000000LL);
        due.tv_nsec = (long)(nextFlipNs % 1000000000LL);
        // A signal (SDL turns SIGTERM into a quit event) ends the wait early.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, 0);
    }
    nextFlipNs += refreshNs;
}

void platFlip(SDL_Surface* surface) {
    SDL_Flip(surface);
    holdPace();
}

// libwayland's log, where nothing it could say would help.
static void dropWaylandLog(const char* format, va_list args) {
    (void)format;
    (void)args;
}

// A Wayland display's socket is found in the runtime folder (XDG_RUNTIME_DIR,
// an absolute path), unless WAYLAND_DISPLAY is an absolute path itself. With
// neither, no Wayland display can be reached, yet SDL2 still probes for one
// when no X display opens, and libwayland then prints "error: XDG_RUNTIME_DIR
// is invalid or not set in the environment." ahead of the game's own line.
// Its log is silenced then: it is the library SDL's probe loads (the same
// copy, kept loaded), and nothing it could connect to is there to report on.
static void quietUnreachableWayland() {
    // Drivers the user chose (dummy, x11, ...) are the only ones SDL tries.
    const char* chosen = getenv("SDL_VIDEODRIVER");
    if (chosen && chosen[0] && !strstr(chosen, "wayland"))
        return;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((runtime && runtime[0] == '/') || (wayland && wayland[0] == '/'))
        return;
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return;
    typedef void (*LogHandler)(const char* format, va_list args);
    typedef void (*SetLogHandler)(LogHandler handler);
    SetLogHandler setHandler =
        reinterpret_cast<SetLogHandler>(dlsym(library, "wl_log_set_handler_client"));
    if (setHandler)
        setHandler(dropWaylandLog);
}

// sdl12-compat's flips wait for the display's refresh only when asked; classic
// SDL 1.2 ignores the setting, and the flip's own hold keeps the pace there.
// Mesa's shader cache writes from a thread of the lowest priority (nice 19),
// and a process is gone only once each of its threads has run again: on a
// busy machine the game's end, its own or after the display went away, then
// waited seconds for that thread. The few shaders SDL draws with need no cache,
// so the game asks for none unless the user chose otherwise.
void platPrepareDisplay() {
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    quietUnreachableWayland();
}

// Xlib's handler for a connection that is gone. Xlib's own prints a line and
// calls exit, whose handlers then run SDL_Quit: SDL2 closes the window and
// waits for the server's answer on the dead connection forever, with SIGTERM
// only queued as a quit event that nobody reads any more. This one ends the
// process at once, without the exit handlers: there is no display left to
// give back. It never returns, as Xlib requires.
static int displayLost(void* display) {
    (void)display;
    static const char line[] = "drevak: the display went away (lost the connection to the X server)\n";
    ssize_t written = write(STDERR_FILENO, line, sizeof(line) - 1);
    (void)written;
    _exit(1);
}

// The head of Xlib's XErrorEvent, as Xlib lays it out (the game does not
// include Xlib's headers: it reaches Xlib only through SDL).
struct XErrorHead {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};

// Writes n in decimal at `out`; returns the end.
static char* decimal(char* out, unsigned n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    while (count)
        *out++ = digits[--count];
    return out;
}

// Xlib's handler for a request the server refused (BadDrawable when the
// compositor of a rootless X server is gone, say). Xlib's own prints several
// lines and calls exit, with the same endless wait in SDL_Quit as above; this
// one says which error on one line and ends the process at once. SDL's own
// short-lived handlers, set around its checks, take its place while they
// run and give it back after.
static int displayRefused(void* display, XErrorHead* error) {
    (void)display;
    char line[160];
    static const char head[] = "drevak: the display refused a request (X error ";
    memcpy(line, head, sizeof(head) - 1);
    char* out = decimal(line + sizeof(head) - 1, error->errorCode);
    static const char request[] = ", request ";
    memcpy(out, request, sizeof(request) - 1);
    out = decimal(out + sizeof(request) - 1, error->requestCode);
    *out++ = '.';
    out = decimal(out, error->minorCode);
    static const char tail[] = ")\n";
    memcpy(out, tail, sizeof(tail) - 1);
    out += sizeof(tail) - 1;
    ssize_t written = write(STDERR_FILENO, line, out - line);
    (void)written;
    _exit(1);
}

void platWatchDisplay() {
    char driver[16];
    if (!SDL_VideoDriverName(driver, sizeof(driver)) || strcmp(driver, "x11") != 0)
        return;
    // Xlib is SDL's and loaded by now; the game does not link it itself.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    typedef int (*IOErrorHandler)(void* display);
    typedef IOErrorHandler (*SetIOErrorHandler)(IOErrorHandler handler);
    SetIOErrorHandler setHandler = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler)
        setHandler(displayLost);
    typedef int (*ErrorHandler)(void* display, XErrorHead* error);
    typedef ErrorHandler (*SetErrorHandler)(ErrorHandler handler);
    SetErrorHandler setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (setErrorHandler)
        setErrorHandler(displayRefused);
    dlclose(xlib);  // drops only this reference: SDL's keeps Xlib loaded
}
