// Program start-up: SDL, the full-screen display, the three fonts and the
// shell's seven pictures, then the title screen.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/Platform.h"
#include "shell/Escaped.h"
#include "shell/Shell.h"

// Folder the game was started in, for the message when its data is not there,
// escaped: a newline in its path would split the message's one line.
static std::string workingDir() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof(buffer)))
        return "the current folder";
    return escapedPath(buffer);
}

// Loads one font or explains, on one line, why the game cannot start: the
// font, the file and what is wrong with it, and the folder looked in.
static SDLFont* loadFont(const char* folder, float r, float g, float b) {
    FontError why;
    SDLFont* font = initFont(folder, r, g, b, 1.0f, &why);
    if (!font) {
        char fault[PATH_MAX];
        describeFontError(why, folder, fault, sizeof(fault));
        // Only a font folder that is not there at all means the wrong folder.
        const char* hint = why.fault == fontFolderMissing
                               ? ": run the game from its data folder, or use make run"
                               : "";
        fprintf(stderr, "drevak: cannot load font \"%s\": %s (looked in %s)%s\n", folder, fault,
                workingDir().c_str(), hint);
    }
    return font;
}

// A display variable's value, or null when it is unset or empty.
static const char* displayVariable(const char* name) {
    const char* value = getenv(name);
    return value && value[0] ? value : 0;
}

// The same, escaped for the one-line message, or "" when unset or empty.
static std::string shownVariable(const char* name) {
    const char* value = displayVariable(name);
    return value ? escapedPath(value) : "";
}

// SDL 1.2's video drivers that show no window on a desktop: where no display
// can be opened, SDL falls back to one of them and the game would run unseen
// (or as coloured letters in a terminal, at full speed) until killed. The
// console drivers (fbcon, directfb, svgalib, ...) do show the game on the
// screen of a text console and are not listed.
static const char* const windowlessDrivers[] = {
    "dummy",      // SDL's own headless driver
    "offscreen",  // SDL2's (through sdl12-compat): a picture in memory
    "evdev",      // SDL2's headless driver that reads the input devices
    "caca",       // the classic library: colour ASCII art in the terminal
    "aalib",      // the classic library: black-and-white ASCII art
};

// Unless the user chose the driver (the tests and the replay tool choose
// dummy), a windowless one means there was no display: says so on one line,
// gives the terminal back and returns true.
static bool noDisplay() {
    if (displayVariable("SDL_VIDEODRIVER"))
        return false;
    char driver[32];
    if (!SDL_VideoDriverName(driver, sizeof(driver)))
        return false;
    bool windowless = false;
    for (const char* name : windowlessDrivers)
        windowless = windowless || strcmp(driver, name) == 0;
    if (!windowless)
        return false;
    // The text drivers hold the terminal until SDL lets it go.
    SDL_Quit();
    const char* x11 = displayVariable("DISPLAY");
    const char* wayland = displayVariable("WAYLAND_DISPLAY");
    char why[512];
    if (!x11 && !wayland)
        snprintf(why, sizeof(why), "DISPLAY and WAYLAND_DISPLAY are not set");
    else if (x11 && wayland)
        snprintf(why, sizeof(why), "neither DISPLAY=%s nor WAYLAND_DISPLAY=%s could be opened",
                 shownVariable("DISPLAY").c_str(), shownVariable("WAYLAND_DISPLAY").c_str());
    else if (x11)
        snprintf(why, sizeof(why), "DISPLAY=%s could not be opened, WAYLAND_DISPLAY is not set",
                 shownVariable("DISPLAY").c_str());
    else
        snprintf(why, sizeof(why), "WAYLAND_DISPLAY=%s could not be opened, DISPLAY is not set",
                 shownVariable("WAYLAND_DISPLAY").c_str());
    fprintf(stderr, "drevak: no display to open (%s): start it from a desktop session\n", why);
    return true;
}

// The game plays no sound: SDL's audio is started (SDL_Init keeps its flags)
// on its silent driver, so that the sound system is left alone (no ALSA or
// PulseAudio device opened, no pulse folder made, no hotplug thread to wait
// for at the exit), unless the user chose a driver.
static void chooseSilentAudio() {
    const char* chosen = getenv("SDL_AUDIODRIVER");
    if (!chosen || !chosen[0])
        setenv("SDL_AUDIODRIVER", "dummy", 1);
}

int startUp() {
    chooseSilentAudio();
    platPrepareDisplay();
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        // No sound is ever played: a machine without audio still gets its display.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            fprintf(stderr, "drevak: cannot start SDL: %s\n", SDL_GetError());
            return 1;
        }
    }
    // Before the video mode: a text driver would draw its first frame into
    // the terminal.
    if (noDisplay())
        return 1;
    screen = SDL_SetVideoMode(800, 600, 32, SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
    if (!screen) {
        fprintf(stderr, "drevak: cannot set the 800x600 32-bit video mode: %s\n", SDL_GetError());
        return 1;
    }
    // Every screen draws over the star field; without one, the first frames
    // would show whatever memory the display surface was given.
    SDL_FillRect(screen, NULL, 0);
    SDL_WM_SetCaption("drevak", "drevak");
    platFillScreen();
    platWatchDisplay();

    font1 = loadFont("font1", 1, 1, 1);
    if (!font1)
        return 1;
    font2 = loadFont("font2", 1, 1, 0);
    if (!font2)
        return 1;
    font3 = loadFont("font2", 1, 0, 0);
    if (!font3)
        return 1;

    StarField.init();
    StarField.setSource("Graphics/starfield.bmp", 1);
    Logo.init();
    Logo.setDelay(500);
    Logo.setSource("Graphics/game/logo1.bmp", 1);
    PressStart.init();
    PressStart.setDelay(100);
    PressStart.setSource("Graphics/game/pressStart1.bmp", 1);
    Pause.init();
    Pause.setSource("Graphics/game/pause.bmp", 1);
    pbg1.init();
    pbg1.setSource("Graphics/game/pausebg1.bmp", 1);
    pbg2.init();
    pbg2.setSource("Graphics/game/pausebg2.bmp", 1);
    pbg3.init();
    pbg3.setSource("Graphics/game/pausebg3.bmp", 1);
    return 0;
}

int SDL_main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (startUp() != 0)
        return 1;
    showTitleScreen();
    return 0;
}
