// The real platform: forwards straight to SDL.
#include "platform/Platform.h"

#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

Uint32 platGetTicks() { return SDL_GetTicks(); }

int platPollEvent(SDL_Event* event) { return SDL_PollEvent(event); }

Uint8* platGetKeyState() { return SDL_GetKeyState(NULL); }

void platFlip(SDL_Surface* surface) { SDL_Flip(surface); }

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
    dlclose(xlib);  // drops only this reference: SDL's keeps Xlib loaded
}
