/* The part of SDL 1.2 that the game calls, for the browser build, over wasm
 * memory and the page's canvas. Compiled against SDL 1.2's own headers
 * (libsdl1.2-compat-dev), so the game sees the types and constants it is built
 * for everywhere else.
 *
 * Covers only what the game calls: SDL_Init/Quit, the error text, the video
 * driver's name, the caption; 32-bit software surfaces in memory over the
 * caller's pixels (SDL_CreateRGBSurfaceFrom) with a colour key and surface
 * and per-pixel alpha; SDL_MapRGB, SDL_FillRect, SDL 1.2's clipping blit
 * (copy, colour key, alpha blend); SDL_DisplayFormatAlpha; one 32-bit video
 * mode (the screen in memory) whose SDL_Flip puts it on the canvas; key events
 * from the page (KeyboardEvent.code of the keys the game uses, mapped to SDL
 * 1.2 key codes) for SDL_PollEvent and SDL_GetKeyState; SDL_RWFromFP over
 * stdio; uncompressed 24- and 32-bit BMP files (read into 32-bit surfaces).
 * Pixels are words read and written through their format's masks, and file
 * words are read byte by byte as little-endian, so the code holds on a machine
 * of either byte order (WebPixelsTest builds the pixel and file parts natively).
 * Surfaces never need a lock (SDL_MUSTLOCK is 0), so the game's own copies and
 * glyph blends draw straight into them, as they do on the desktop.
 *
 * Leaves out everything else: other depths and palettes, RLE (SDL_RLEACCEL is
 * accepted and ignored), locks, clip rectangles other than the whole surface,
 * the mouse, text input (unicode is the key code for ASCII keys only), window
 * events, audio (SDL_INIT_AUDIO opens nothing), timers and OpenGL.
 *
 * The files, one job each: this one start-up and the caption; WebError.c the
 * error text; WebSurface.c the surfaces and their pixel formats; WebBlit.c
 * fills and blits; WebEvents.c the screen on the page's canvas and the page's
 * keys; WebFiles.c the streams and BMP files, and a preadv for emscripten
 * 3.1.6, whose own reads every buffer from the same file offset (the game
 * reads its pictures with it). What they share is in WebSDL.h. */
#include <SDL.h>
#include <emscripten.h>
#include <stdio.h>

/* Start-up */

/* Nothing to open: the clock is the platform's (PlatformWeb.cpp). */
int SDL_Init(Uint32 flags) {
    (void)flags;
    return 0;
}

void SDL_Quit(void) {}

char* SDL_VideoDriverName(char* buf, int len) {
    if (!buf || len < 1)
        return 0;
    snprintf(buf, (size_t)len, "%s", "emscripten");
    return buf;
}

void SDL_WM_SetCaption(const char* title, const char* icon) {
    (void)icon;
    EM_ASM({ document.title = UTF8ToString($0); }, title);
}
