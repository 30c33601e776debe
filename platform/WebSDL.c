/* The part of SDL 1.2 that the game calls, for the browser build, over wasm
 * memory and the page's canvas. Compiled against SDL 1.2's own headers
 * (libsdl1.2-compat-dev), so the game sees the types and constants it is built
 * for everywhere else.
 *
 * Covers: SDL_Init/Quit, the error text, SDL_GetTicks, the caption; 32-bit
 * software surfaces in memory (created or over the caller's pixels) with a
 * colour key, surface and per-pixel alpha and a clip rectangle; SDL_MapRGB(A),
 * SDL_GetRGB(A), SDL_FillRect, SDL 1.2's clipping blits (copy, colour key,
 * alpha blend); SDL_DisplayFormat(Alpha); one 32-bit video mode (the screen
 * in memory) whose SDL_Flip puts it on the canvas; key events from the page
 * (KeyboardEvent.code of the keys the game uses, mapped to SDL 1.2 key codes)
 * for SDL_PollEvent, SDL_GetKeyState and SDL_GetModState; SDL_RWFromFP and
 * SDL_RWFromFile over stdio; uncompressed 24- and 32-bit BMP files (read into
 * 32-bit surfaces).
 * Surfaces never need a lock (SDL_MUSTLOCK is 0), so the game's own copies and
 * glyph blends draw straight into them, as they do on the desktop.
 *
 * Leaves out: every other depth and palettes, RLE (SDL_RLEACCEL is accepted and
 * ignored), hardware surfaces, the mouse, joysticks, text input (unicode is the
 * key code for ASCII keys only), window events, audio (SDL_INIT_AUDIO opens
 * nothing), threads, timers and OpenGL. The game calls none of them.
 *
 * Also here: a preadv for emscripten 3.1.6, whose own reads every buffer from
 * the same file offset (the game reads its pictures with it). */
#include <SDL.h>
#include <emscripten.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static char errorText[256];
static SDL_Surface* screenSurface;
static Uint8* screenRGBA;  /* the screen in the canvas's byte order, rebuilt at each flip */
static double startMs;
static Uint8 keyState[SDLK_LAST];

/* Errors and start-up */

void SDL_SetError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(errorText, sizeof(errorText), fmt, ap);
    va_end(ap);
}

char* SDL_GetError(void) { return errorText; }

void SDL_ClearError(void) { errorText[0] = 0; }

int SDL_Init(Uint32 flags) {
    (void)flags;
    startMs = emscripten_get_now();
    return 0;
}

int SDL_InitSubSystem(Uint32 flags) { return SDL_Init(flags); }

void SDL_Quit(void) {}

Uint32 SDL_GetTicks(void) { return (Uint32)(emscripten_get_now() - startMs); }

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

/* Surfaces */

/* Where a colour mask starts and how many of a byte's bits it drops. */
static void maskInfo(Uint32 mask, Uint8* shift, Uint8* loss) {
    int s = 0, bits = 0;
    if (mask) {
        while (!(mask & (1u << s)))
            s++;
        while (s + bits < 32 && (mask & (1u << (s + bits))))
            bits++;
    }
    *shift = (Uint8)s;
    *loss = (Uint8)(8 - (bits > 8 ? 8 : bits));
}

/* A 32-bit surface with the given masks: over `pixels` when given (the caller
 * keeps them), else over new cleared memory. */
static SDL_Surface* newSurface(Uint32 flags, int w, int h, void* pixels, int pitch, Uint32 r, Uint32 g,
                               Uint32 b, Uint32 a) {
    if (w < 0 || h < 0 || w > 16384 || h > 16384 || pitch < w * 4 || pitch > 65535) {
        SDL_SetError("surface size %dx%d (pitch %d) out of range", w, h, pitch);
        return 0;
    }
    SDL_Surface* s = (SDL_Surface*)calloc(1, sizeof(SDL_Surface));
    SDL_PixelFormat* f = (SDL_PixelFormat*)calloc(1, sizeof(SDL_PixelFormat));
    if (!s || !f) {
        free(s);
        free(f);
        SDL_SetError("Out of memory");
        return 0;
    }
    f->BitsPerPixel = 32;
    f->BytesPerPixel = 4;
    f->Rmask = r;
    f->Gmask = g;
    f->Bmask = b;
    f->Amask = a;
    maskInfo(r, &f->Rshift, &f->Rloss);
    maskInfo(g, &f->Gshift, &f->Gloss);
    maskInfo(b, &f->Bshift, &f->Bloss);
    maskInfo(a, &f->Ashift, &f->Aloss);
    f->alpha = SDL_ALPHA_OPAQUE;
    s->format = f;
    s->w = w;
    s->h = h;
    s->pitch = (Uint16)pitch;
    /* As in SDL 1.2: a surface with an alpha channel blends when blitted. */
    s->flags = (flags & SDL_SRCALPHA) | (a ? SDL_SRCALPHA : 0);
    if (pixels) {
        s->pixels = pixels;
        s->flags |= SDL_PREALLOC;
    } else {
        s->pixels = calloc((size_t)pitch * (size_t)(h ? h : 1), 1);
        if (!s->pixels) {
            free(f);
            free(s);
            SDL_SetError("Out of memory");
            return 0;
        }
    }
    s->clip_rect.w = (Uint16)w;
    s->clip_rect.h = (Uint16)h;
    s->refcount = 1;
    return s;
}

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int w, int h, int depth, Uint32 r, Uint32 g, Uint32 b,
                                  Uint32 a) {
    if (depth != 32) {
        SDL_SetError("only 32-bit surfaces in the web build");
        return 0;
    }
    return newSurface(flags, w, h, 0, w * 4, r, g, b, a);
}

SDL_Surface* SDL_CreateRGBSurfaceFrom(void* pixels, int w, int h, int depth, int pitch, Uint32 r, Uint32 g,
                                      Uint32 b, Uint32 a) {
    if (depth != 32 || !pixels) {
        SDL_SetError("only 32-bit surfaces in the web build");
        return 0;
    }
    return newSurface(0, w, h, pixels, pitch, r, g, b, a);
}

void SDL_FreeSurface(SDL_Surface* s) {
    if (!s || s == screenSurface || --s->refcount > 0)
        return;
    if (!(s->flags & SDL_PREALLOC))
        free(s->pixels);
    free(s->format);
    free(s);
}

int SDL_LockSurface(SDL_Surface* s) {
    (void)s;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface* s) { (void)s; }

Uint32 SDL_MapRGB(const SDL_PixelFormat* const f, const Uint8 r, const Uint8 g, const Uint8 b) {
    return (Uint32)(r >> f->Rloss) << f->Rshift | (Uint32)(g >> f->Gloss) << f->Gshift |
           (Uint32)(b >> f->Bloss) << f->Bshift | f->Amask;
}

Uint32 SDL_MapRGBA(const SDL_PixelFormat* const f, const Uint8 r, const Uint8 g, const Uint8 b,
                   const Uint8 a) {
    return (Uint32)(r >> f->Rloss) << f->Rshift | (Uint32)(g >> f->Gloss) << f->Gshift |
           (Uint32)(b >> f->Bloss) << f->Bshift | ((Uint32)(a >> f->Aloss) << f->Ashift & f->Amask);
}

/* One channel of a pixel widened back to 8 bits, as SDL 1.2 does. */
static Uint8 channel(Uint32 p, Uint32 mask, Uint8 shift, Uint8 loss) {
    Uint32 v = (p & mask) >> shift;
    return (Uint8)((v << loss) | (v >> (8 - loss)));
}

static void getRGBA(Uint32 p, const SDL_PixelFormat* f, Uint8* r, Uint8* g, Uint8* b, Uint8* a) {
    *r = channel(p, f->Rmask, f->Rshift, f->Rloss);
    *g = channel(p, f->Gmask, f->Gshift, f->Gloss);
    *b = channel(p, f->Bmask, f->Bshift, f->Bloss);
    *a = f->Amask ? channel(p, f->Amask, f->Ashift, f->Aloss) : SDL_ALPHA_OPAQUE;
}

void SDL_GetRGB(Uint32 p, const SDL_PixelFormat* const f, Uint8* r, Uint8* g, Uint8* b) {
    Uint8 a;
    getRGBA(p, f, r, g, b, &a);
}

void SDL_GetRGBA(Uint32 p, const SDL_PixelFormat* const f, Uint8* r, Uint8* g, Uint8* b, Uint8* a) {
    getRGBA(p, f, r, g, b, a);
}

int SDL_SetColorKey(SDL_Surface* s, Uint32 flag, Uint32 key) {
    if (!s)
        return -1;
    if (flag & SDL_SRCCOLORKEY) {
        s->flags |= SDL_SRCCOLORKEY;
        s->format->colorkey = key;
    } else {
        s->flags &= ~SDL_SRCCOLORKEY;
        s->format->colorkey = 0;
    }
    return 0;
}

int SDL_SetAlpha(SDL_Surface* s, Uint32 flag, Uint8 alpha) {
    if (!s)
        return -1;
    if (flag & SDL_SRCALPHA) {
        s->flags |= SDL_SRCALPHA;
        s->format->alpha = alpha;
    } else {
        s->flags &= ~SDL_SRCALPHA;
        s->format->alpha = SDL_ALPHA_OPAQUE;
    }
    return 0;
}

SDL_bool SDL_SetClipRect(SDL_Surface* s, const SDL_Rect* r) {
    if (!s)
        return SDL_FALSE;
    if (!r) {
        s->clip_rect.x = s->clip_rect.y = 0;
        s->clip_rect.w = (Uint16)s->w;
        s->clip_rect.h = (Uint16)s->h;
        return SDL_TRUE;
    }
    int x0 = r->x > 0 ? r->x : 0, y0 = r->y > 0 ? r->y : 0;
    int x1 = r->x + r->w < s->w ? r->x + r->w : s->w, y1 = r->y + r->h < s->h ? r->y + r->h : s->h;
    if (x1 <= x0 || y1 <= y0) {
        s->clip_rect.w = s->clip_rect.h = 0;
        return SDL_FALSE;
    }
    s->clip_rect.x = (Sint16)x0;
    s->clip_rect.y = (Sint16)y0;
    s->clip_rect.w = (Uint16)(x1 - x0);
    s->clip_rect.h = (Uint16)(y1 - y0);
    return SDL_TRUE;
}

void SDL_GetClipRect(SDL_Surface* s, SDL_Rect* r) {
    if (s && r)
        *r = s->clip_rect;
}

/* A copy in the display format (the screen's colour masks; with an alpha byte on
 * top for DisplayFormatAlpha, where keyed pixels become transparent). */
static SDL_Surface* convert(SDL_Surface* from, int withAlpha) {
    if (!screenSurface || !from) {
        SDL_SetError("no video mode set");
        return 0;
    }
    const SDL_PixelFormat* sf = screenSurface->format;
    SDL_Surface* to = newSurface(0, from->w, from->h, 0, from->w * 4, sf->Rmask, sf->Gmask, sf->Bmask,
                                 withAlpha ? 0xFF000000u : 0);
    if (!to)
        return 0;
    const int keyed = (from->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = from->format->colorkey & ~from->format->Amask;
    for (int y = 0; y < from->h; y++) {
        const Uint32* src = (const Uint32*)((const Uint8*)from->pixels + y * from->pitch);
        Uint32* dst = (Uint32*)((Uint8*)to->pixels + y * to->pitch);
        for (int x = 0; x < from->w; x++) {
            Uint8 r, g, b, a;
            getRGBA(src[x], from->format, &r, &g, &b, &a);
            if (keyed && (src[x] & ~from->format->Amask) == key)
                a = 0;
            dst[x] = withAlpha ? SDL_MapRGBA(to->format, r, g, b, a) : SDL_MapRGB(to->format, r, g, b);
        }
    }
    if (withAlpha) {
        SDL_SetAlpha(to, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    } else {
        if (keyed) {
            Uint8 r, g, b, a;
            getRGBA(from->format->colorkey, from->format, &r, &g, &b, &a);
            SDL_SetColorKey(to, SDL_SRCCOLORKEY, SDL_MapRGB(to->format, r, g, b));
        }
        if (from->flags & SDL_SRCALPHA)
            SDL_SetAlpha(to, SDL_SRCALPHA, from->format->alpha);
    }
    return to;
}

SDL_Surface* SDL_DisplayFormat(SDL_Surface* s) { return convert(s, 0); }

SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* s) { return convert(s, 1); }

int SDL_FillRect(SDL_Surface* dst, SDL_Rect* r, Uint32 color) {
    if (!dst)
        return -1;
    const SDL_Rect c = dst->clip_rect;
    int x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
    if (r) {
        if (r->x > x0)
            x0 = r->x;
        if (r->y > y0)
            y0 = r->y;
        if (r->x + r->w < x1)
            x1 = r->x + r->w;
        if (r->y + r->h < y1)
            y1 = r->y + r->h;
    }
    if (x1 <= x0 || y1 <= y0) {
        if (r)
            r->w = r->h = 0;
        return 0;
    }
    for (int y = y0; y < y1; y++) {
        Uint32* p = (Uint32*)((Uint8*)dst->pixels + y * dst->pitch);
        for (int x = x0; x < x1; x++)
            p[x] = color;
    }
    if (r) {
        r->x = (Sint16)x0;
        r->y = (Sint16)y0;
        r->w = (Uint16)(x1 - x0);
        r->h = (Uint16)(y1 - y0);
    }
    return 0;
}

/* SDL 1.2's blit: the source part cut to the source, then to the target's
 * clip rectangle (dstrect gets the part written); colour-keyed pixels are
 * passed over, alpha sources blend as SDL 1.2's software blitters do
 * (d + ((s - d) * a >> 8)), everything else is copied. */
int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst) {
        SDL_SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    int sx = 0, sy = 0, w = src->w, h = src->h;
    int dx = dstrect ? dstrect->x : 0, dy = dstrect ? dstrect->y : 0;
    if (srcrect) {
        sx = srcrect->x;
        sy = srcrect->y;
        w = srcrect->w;
        h = srcrect->h;
        if (sx < 0) {
            w += sx;
            dx -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            dy -= sy;
            sy = 0;
        }
        if (sx + w > src->w)
            w = src->w - sx;
        if (sy + h > src->h)
            h = src->h - sy;
    }
    const SDL_Rect c = dst->clip_rect;
    int d = c.x - dx;
    if (d > 0) {
        w -= d;
        dx += d;
        sx += d;
    }
    d = dx + w - c.x - c.w;
    if (d > 0)
        w -= d;
    d = c.y - dy;
    if (d > 0) {
        h -= d;
        dy += d;
        sy += d;
    }
    d = dy + h - c.y - c.h;
    if (d > 0)
        h -= d;
    if (w <= 0 || h <= 0) {
        if (dstrect)
            dstrect->w = dstrect->h = 0;
        return 0;
    }
    if (dstrect) {
        dstrect->x = (Sint16)dx;
        dstrect->y = (Sint16)dy;
        dstrect->w = (Uint16)w;
        dstrect->h = (Uint16)h;
    }
    const SDL_PixelFormat *sf = src->format, *df = dst->format;
    const int keyed = (src->flags & SDL_SRCCOLORKEY) != 0, blend = (src->flags & SDL_SRCALPHA) != 0;
    const Uint32 key = sf->colorkey & ~sf->Amask;
    for (int y = 0; y < h; y++) {
        const Uint32* s = (const Uint32*)((const Uint8*)src->pixels + (sy + y) * src->pitch) + sx;
        Uint32* t = (Uint32*)((Uint8*)dst->pixels + (dy + y) * dst->pitch) + dx;
        for (int x = 0; x < w; x++) {
            Uint32 p = s[x];
            if (keyed && (p & ~sf->Amask) == key)
                continue;
            Uint8 r, g, b, a;
            getRGBA(p, sf, &r, &g, &b, &a);
            if (blend) {
                int alpha = sf->Amask ? a : sf->alpha;
                if (sf->Amask && sf->alpha != SDL_ALPHA_OPAQUE)
                    alpha = alpha * sf->alpha / 255;
                Uint8 R, G, B, A;
                getRGBA(t[x], df, &R, &G, &B, &A);
                r = (Uint8)(R + (((int)r - R) * alpha >> 8));
                g = (Uint8)(G + (((int)g - G) * alpha >> 8));
                b = (Uint8)(B + (((int)b - B) * alpha >> 8));
                a = A;
            }
            t[x] = df->Amask ? SDL_MapRGBA(df, r, g, b, a) : SDL_MapRGB(df, r, g, b);
        }
    }
    return 0;
}

int SDL_LowerBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    return SDL_UpperBlit(src, srcrect, dst, dstrect);
}

/* The screen and the page */

/* The page's canvas (Module.canvas, else #canvas) at the screen's size, and the
 * key listeners. Only the game's keys are mapped, and only they are kept from
 * the browser, so the page's own shortcuts (reload, tabs, zoom) still work. */
EM_JS(void, webOpenCanvas, (int w, int h), {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    canvas.width = w;
    canvas.height = h;
    Module.webContext = canvas.getContext('2d', {alpha: false});
    Module.webKeys = [];
    // KeyboardEvent.code -> SDL 1.2 key code
    var codes = {Space: 32, Enter: 13, NumpadEnter: 271, Escape: 27, ArrowUp: 273, ArrowDown: 274,
                 ArrowRight: 275, ArrowLeft: 276, CapsLock: 301, ControlRight: 305, ControlLeft: 306,
                 AltRight: 307, AltLeft: 308, KeyP: 112, KeyC: 99, KeyH: 104,
                 Digit1: 49, Digit2: 50, Digit3: 51, Digit4: 52, Digit5: 53};
    function listener(down) {
        return function(e) {
            var sym = codes[e.code];
            if (!sym) return;
            e.preventDefault();
            if (down && e.repeat) return;  // SDL 1.2 sends no repeats unless asked
            Module.webKeys.push((down ? 1 : 0) << 16 | sym);
        };
    }
    window.addEventListener('keydown', listener(true), true);
    window.addEventListener('keyup', listener(false), true);
    // Keys held when the page loses the focus never see their key-up.
    window.addEventListener('blur', function() { Module.webKeys.push(2 << 16); });
});

EM_JS(void, webShow, (const Uint8* rgba, int w, int h), {
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    Module.webContext.putImageData(image, 0, 0);
    if (Module['onFlip']) Module['onFlip']();
});

/* The next key from the page: down << 16 | key code, 2 << 16 for "all keys
 * up", -1 when there is none. */
EM_JS(int, webNextKey, (void), {
    return Module.webKeys && Module.webKeys.length ? Module.webKeys.shift() : -1;
});

SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    (void)flags;
    if (bpp != 32 && bpp != 0) {
        SDL_SetError("only 32-bit video in the web build");
        return 0;
    }
    if (screenSurface) {
        if (screenSurface->w == w && screenSurface->h == h)
            return screenSurface;
        SDL_SetError("the web build sets one video mode");
        return 0;
    }
    SDL_Surface* s = newSurface(0, w, h, 0, w * 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (!s)
        return 0;
    screenRGBA = (Uint8*)malloc((size_t)w * (size_t)h * 4);
    if (!screenRGBA) {
        SDL_FreeSurface(s);
        SDL_SetError("Out of memory");
        return 0;
    }
    screenSurface = s;
    webOpenCanvas(w, h);
    return s;
}

SDL_Surface* SDL_GetVideoSurface(void) { return screenSurface; }

/* The screen's 0x00RRGGBB words become the canvas's R, G, B, 255 bytes. */
int SDL_Flip(SDL_Surface* s) {
    if (!s || s != screenSurface)
        return -1;
    Uint32* out = (Uint32*)screenRGBA;
    for (int y = 0; y < s->h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)s->pixels + y * s->pitch);
        for (int x = 0; x < s->w; x++) {
            Uint32 p = row[x];
            *out++ = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
        }
    }
    webShow(screenRGBA, s->w, s->h);
    return 0;
}

void SDL_UpdateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    (void)x;
    (void)y;
    (void)w;
    (void)h;
    SDL_Flip(s);
}

/* Events and keys */

int SDL_PollEvent(SDL_Event* event) {
    for (;;) {
        int k = webNextKey();
        if (k < 0)
            return 0;
        if (k >> 16 == 2) {
            memset(keyState, 0, sizeof(keyState));
            continue;
        }
        int down = k >> 16, sym = k & 0xFFFF;
        if (sym <= 0 || sym >= SDLK_LAST)
            continue;
        keyState[sym] = (Uint8)down;
        if (!event)
            return 1;
        memset(event, 0, sizeof(*event));
        event->type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event->key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event->key.keysym.sym = (SDLKey)sym;
        event->key.keysym.unicode = (Uint16)(sym < 128 ? sym : 0);
        return 1;
    }
}

void SDL_PumpEvents(void) {}

Uint8* SDL_GetKeyState(int* numkeys) {
    if (numkeys)
        *numkeys = SDLK_LAST;
    return keyState;
}

SDLMod SDL_GetModState(void) {
    return (SDLMod)((keyState[SDLK_LCTRL] ? KMOD_LCTRL : 0) | (keyState[SDLK_RCTRL] ? KMOD_RCTRL : 0) |
                    (keyState[SDLK_LSHIFT] ? KMOD_LSHIFT : 0) | (keyState[SDLK_RSHIFT] ? KMOD_RSHIFT : 0) |
                    (keyState[SDLK_LALT] ? KMOD_LALT : 0) | (keyState[SDLK_RALT] ? KMOD_RALT : 0));
}

/* Streams over stdio, as SDL 1.2's SDL_RWFromFP */

static int fpSeek(SDL_RWops* c, int offset, int whence) {
    if (fseek(c->hidden.stdio.fp, offset, whence) != 0) {
        SDL_SetError("seek failed");
        return -1;
    }
    return (int)ftell(c->hidden.stdio.fp);
}

static int fpRead(SDL_RWops* c, void* p, int size, int n) {
    size_t got = fread(p, (size_t)size, (size_t)n, c->hidden.stdio.fp);
    if (got == 0 && ferror(c->hidden.stdio.fp)) {
        SDL_SetError("read failed");
        return -1;
    }
    return (int)got;
}

static int fpWrite(SDL_RWops* c, const void* p, int size, int n) {
    size_t put = fwrite(p, (size_t)size, (size_t)n, c->hidden.stdio.fp);
    if (put == 0 && ferror(c->hidden.stdio.fp)) {
        SDL_SetError("write failed");
        return -1;
    }
    return (int)put;
}

static int fpClose(SDL_RWops* c) {
    if (c->hidden.stdio.autoclose)
        fclose(c->hidden.stdio.fp);
    free(c);
    return 0;
}

SDL_RWops* SDL_RWFromFP(FILE* fp, int autoclose) {
    SDL_RWops* c = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    if (!c) {
        SDL_SetError("Out of memory");
        return 0;
    }
    c->seek = fpSeek;
    c->read = fpRead;
    c->write = fpWrite;
    c->close = fpClose;
    c->hidden.stdio.fp = fp;
    c->hidden.stdio.autoclose = autoclose;
    return c;
}

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode) {
    FILE* f = fopen(file, mode);
    if (!f) {
        SDL_SetError("Couldn't open %s", file);
        return 0;
    }
    SDL_RWops* c = SDL_RWFromFP(f, 1);
    if (!c)
        fclose(f);
    return c;
}

/* BMP files */

static Uint32 le32(const Uint8* b) { return b[0] | b[1] << 8 | b[2] << 16 | (Uint32)b[3] << 24; }

/* Uncompressed 24- and 32-bit BMP files (BI_RGB or BI_BITFIELDS), either row
 * order; the surface keeps the file's masks, as SDL 1.2's reader does. */
SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* rw, int freesrc) {
    Uint8 h[66];
    SDL_Surface* s = 0;
    if (!rw) {
        SDL_SetError("no stream");
        return 0;
    }
    memset(h, 0, sizeof(h));
    if (SDL_RWread(rw, h, 1, 54) == 54 && h[0] == 'B' && h[1] == 'M') {
        const Uint32 offset = le32(h + 10), headerSize = le32(h + 14);
        Sint32 w = (Sint32)le32(h + 18), ht = (Sint32)le32(h + 22);
        const int bpp = h[28] | h[29] << 8;
        const Uint32 compression = le32(h + 30);
        const int topDown = ht < 0;
        if (topDown)
            ht = -ht;
        Uint32 rm = 0x00FF0000, gm = 0x0000FF00, bm = 0x000000FF;
        if (compression == 3 && headerSize >= 40 && SDL_RWread(rw, h + 54, 1, 12) == 12) {
            rm = le32(h + 54);
            gm = le32(h + 58);
            bm = le32(h + 62);
        }
        if ((bpp == 24 || bpp == 32) && (compression == 0 || (compression == 3 && bpp == 32)) && w > 0 &&
            ht > 0 && w < 16384 && ht < 16384 && (s = newSurface(0, w, ht, 0, w * 4, rm, gm, bm, 0))) {
            const int rowBytes = ((w * bpp / 8) + 3) & ~3;
            Uint8* row = (Uint8*)malloc((size_t)rowBytes);
            if (!row || SDL_RWseek(rw, (int)offset, RW_SEEK_SET) < 0) {
                SDL_FreeSurface(s);
                s = 0;
                SDL_SetError(row ? "BMP seek failed" : "Out of memory");
            }
            for (int y = 0; s && y < ht; y++) {
                if (SDL_RWread(rw, row, 1, rowBytes) != rowBytes) {
                    SDL_FreeSurface(s);
                    s = 0;
                    SDL_SetError("BMP file cut short");
                    break;
                }
                Uint32* t = (Uint32*)((Uint8*)s->pixels + (size_t)(topDown ? y : ht - 1 - y) * s->pitch);
                for (int x = 0; x < w; x++)
                    t[x] = bpp == 32 ? le32(row + 4 * x)
                                     : (Uint32)(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
            }
            free(row);
        } else if (!s) {
            SDL_SetError("unsupported BMP (only uncompressed 24- and 32-bit ones)");
        }
    } else {
        SDL_SetError("not a BMP file");
    }
    if (freesrc)
        SDL_RWclose(rw);
    return s;
}

/* emscripten 3.1.6's preadv reads every buffer from the same offset (its readv
 * helper does not move the offset on between buffers): this one reads the
 * buffers in turn, each at its own offset, and stops at a short read. */
ssize_t preadv(int fd, const struct iovec* iov, int count, off_t offset) {
    ssize_t total = 0;
    for (int i = 0; i < count; i++) {
        ssize_t got = pread(fd, iov[i].iov_base, iov[i].iov_len, offset + total);
        if (got < 0)
            return total ? total : -1;
        total += got;
        if ((size_t)got < iov[i].iov_len)
            break;
    }
    return total;
}
