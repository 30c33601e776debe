// Full screen on an X display without a window manager (a kiosk, a bare X
// server): SDL2 asks the window manager to make the game's window cover the
// screen, and with none there to do it the window stays at the game's size in
// the middle of the screen, showing part of a picture scaled for the whole of
// it. The game then gives its window the screen itself, as a window manager would.
#include "platform/Platform.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

// SDL 1.2's SDL_SysWMinfo for X11 as SDL_syswm.h lays it out, and Xlib's
// types: the game does not include Xlib's headers (SDL_syswm.h would), which
// a machine that only builds and plays need not have.
typedef unsigned long XWindow;
typedef unsigned long XAtom;
struct WMInfoX11 {
    SDL_version version;
    int subsystem;  // SDL_SYSWM_X11 is 0
    struct {
        void* display;
        XWindow window;
        void (*lockFunc)(void);
        void (*unlockFunc)(void);
        XWindow fullScreenWindow;
        XWindow managedWindow;
        void* graphicsDisplay;
    } x11;
};

void platFillScreen() {
    // Classic SDL 1.2 covers the screen with a window of its own; sdl12-compat
    // (1.2.50 and later) leaves it to SDL2 and the window manager.
    const SDL_version* linked = SDL_Linked_Version();
    if (!linked || linked->major != 1 || linked->minor != 2 || linked->patch < 50)
        return;
    char driver[16];
    if (!SDL_VideoDriverName(driver, sizeof(driver)) || strcmp(driver, "x11") != 0)
        return;
    typedef int (*GetWMInfo)(WMInfoX11* info);
    GetWMInfo getInfo = reinterpret_cast<GetWMInfo>(dlsym(RTLD_DEFAULT, "SDL_GetWMInfo"));
    WMInfoX11 info;
    SDL_VERSION(&info.version);
    if (!getInfo || getInfo(&info) <= 0 || info.subsystem != 0 || !info.x11.display ||
        !info.x11.window)
        return;
    // Xlib is SDL's and loaded by now; the game does not link it itself.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    typedef int (*DefaultScreen)(void* display);
    typedef int (*DisplaySize)(void* display, int screen);
    typedef XAtom (*InternAtom)(void* display, const char* name, int onlyIfExists);
    typedef XWindow (*GetSelectionOwner)(void* display, XAtom selection);
    typedef int (*MoveResizeWindow)(void* display, XWindow window, int x, int y, unsigned width,
                                    unsigned height);
    typedef int (*Flush)(void* display);
    DefaultScreen defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(xlib, "XDefaultScreen"));
    DisplaySize width = reinterpret_cast<DisplaySize>(dlsym(xlib, "XDisplayWidth"));
    DisplaySize height = reinterpret_cast<DisplaySize>(dlsym(xlib, "XDisplayHeight"));
    InternAtom internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    GetSelectionOwner owner = reinterpret_cast<GetSelectionOwner>(dlsym(xlib, "XGetSelectionOwner"));
    MoveResizeWindow moveResize = reinterpret_cast<MoveResizeWindow>(dlsym(xlib, "XMoveResizeWindow"));
    Flush flush = reinterpret_cast<Flush>(dlsym(xlib, "XFlush"));
    if (defaultScreen && width && height && internAtom && owner && moveResize && flush) {
        void* display = info.x11.display;
        int screen = defaultScreen(display);
        // A window manager holds its screen's selection WM_Sn (ICCCM 2.8).
        char selection[32];
        snprintf(selection, sizeof(selection), "WM_S%d", screen);
        if (owner(display, internAtom(display, selection, 0)) == 0) {
            moveResize(display, info.x11.window, 0, 0, width(display, screen),
                       height(display, screen));
            flush(display);
        }
    }
    dlclose(xlib);  // drops only this reference: SDL's keeps Xlib loaded
}
