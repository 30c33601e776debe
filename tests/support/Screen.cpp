// Screens of the tests' own.
#include "support/Screen.h"

#include <string.h>

#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"

namespace testenv {

// Gives tests an 800 by 600 surface to draw on, ways to read, set and compare its pixels, and a
// reference alpha blit to hold the game's drawing against. The fixture puts its canvas in the
// global screen for the length of one test, so game code draws there unawares, and puts the former
// screen back afterwards.
SDL_Surface* blankScreen() {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0);
}

SDL_Surface* copyOf(SDL_Surface* s) { return SDL_ConvertSurface(s, s->format, SDL_SWSURFACE); }

int differingRows(SDL_Surface* a, SDL_Surface* b, int* firstRow) {
    if (firstRow)
        *firstRow = -1;
    if (!a || !b || a->w != b->w || a->h != b->h ||
        a->format->BytesPerPixel != b->format->BytesPerPixel)
        return -1;
    // Only the pixels count: padding between the row's end and the pitch may differ. An unused top
    // byte of a 32-bit pixel is compared too.
    size_t rowBytes = (size_t)a->w * a->format->BytesPerPixel;
    int differing = 0;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    for (int y = 0; y < a->h; y++) {
        if (memcmp((Uint8*)a->pixels + y * a->pitch, (Uint8*)b->pixels + y * b->pitch, rowBytes) == 0)
            continue;
        if (differing++ == 0 && firstRow)
            *firstRow = y;
    }
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    return differing;
}

Uint32 rgbAt(SDL_Surface* s, int x, int y) {
    // No bounds check, so x and y must lie inside the surface.
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    switch (s->format->BytesPerPixel) {
    case 1: v = *p; break;
    case 2: v = *(const Uint16*)p; break;
    case 3:
        v = SDL_BYTEORDER == SDL_BIG_ENDIAN ? (Uint32)p[0] << 16 | p[1] << 8 | p[2]
                                            : (Uint32)p[2] << 16 | p[1] << 8 | p[0];
        break;
    default: v = *(const Uint32*)p; break;
    }
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return (Uint32)r << 16 | g << 8 | b;
}

// v is a raw value in the surface's own format, not 0xRRGGBB as rgbAt returns.
void putPixel(SDL_Surface* s, int x, int y, Uint32 v) {
    Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: *p = (Uint8)v; break;
    case 2: *(Uint16*)p = (Uint16)v; break;
    case 3:
        for (int i = 0; i < 3; i++)
            p[i] = (Uint8)(v >> (SDL_BYTEORDER == SDL_BIG_ENDIAN ? 16 - 8 * i : 8 * i));
        break;
    default: *(Uint32*)p = v; break;
    }
}

// Cuts [at, at + n) to [low, high), moving `other` (the far side's start) along.
static void cut(int& at, int& n, int& other, int low, int high) {
    // With at -5, n 20, other 100 and the range 0 to 10, this gives at 0, n 15, other 105; the
    // upper cut then leaves n 10. A span wholly outside ends with n zero or negative.
    if (at < low) {
        n -= low - at;
        other += low - at;
        at = low;
    }
    if (at + n > high)
        n = high - at;
}

void formulaBlit(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to) {
    int sx = from->x, sy = from->y, w = from->w, h = from->h, dx = to->x, dy = to->y;
    // Source bounds come first and shift the destination start; the clip rectangle then cuts that
    // shifted start and shifts the source back in step.
    cut(sx, w, dx, 0, src->w);
    cut(sy, h, dy, 0, src->h);
    const SDL_Rect& clip = dst->clip_rect;
    cut(dx, w, sx, clip.x, clip.x + clip.w);
    cut(dy, h, sy, clip.y, clip.y + clip.h);
    to->x = (Sint16)dx;
    to->y = (Sint16)dy;
    to->w = (Uint16)(w > 0 && h > 0 ? w : 0);
    to->h = (Uint16)(w > 0 && h > 0 ? h : 0);
    if (w <= 0 || h <= 0)
        return;
    const Uint32 amask = src->format->Amask;
    const int ashift = src->format->Ashift;
    for (int y = 0; y < h; y++) {
        const Uint32* s = (const Uint32*)((const Uint8*)src->pixels + (sy + y) * src->pitch) + sx;
        Uint32* d = (Uint32*)((Uint8*)dst->pixels + (dy + y) * dst->pitch) + dx;
        for (int x = 0; x < w; x++) {
            Uint32 a = (s[x] & amask) >> ashift;
            if (a == 0)
                continue;
            // Copied whole because the formula would lose a step: 255 * 255 >> 8 is 254. Alpha 0
            // is skipped above for the same reason.
            if (a == 255) {
                d[x] = s[x];
                continue;
            }
            Uint32 out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                Uint32 sb = s[x] >> shift & 0xFF, db = d[x] >> shift & 0xFF;
                // The alpha byte is not scaled by itself. Each product is truncated before adding:
                // alpha 128, source 200 and destination 100 give 100 + 49 = 149. The sum stays
                // below 256, so nothing carries into the next byte.
                Uint32 weight = (Uint32)shift == (Uint32)ashift ? 255 : a;
                out |= ((sb * weight >> 8) + (db * (255 - a) >> 8)) << shift;
            }
            d[x] = out;
        }
    }
}

void referenceBlit(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to) {
    if (sdlBlendIsTheGames)
        SDL_BlitSurface(src, (SDL_Rect*)from, dst, to);
    else
        formulaBlit(src, from, dst, to);
}

void PrivateScreenTest::SetUp() {
    scripted::reset();
    // Saved before the assertion, since TearDown runs even when SetUp fails and must restore a
    // valid value.
    saved = screen;
    canvas = blankScreen();
    ASSERT_NE(nullptr, canvas);
    screen = canvas;
}

void PrivateScreenTest::TearDown() {
    // Restored before the canvas is freed, so the global does not point at freed memory.
    screen = saved;
    SDL_FreeSurface(canvas);
}

} // namespace testenv
