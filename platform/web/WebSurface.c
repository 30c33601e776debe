/* The web SDL's surfaces: 32-bit surfaces in memory and their pixel formats,
 * colour key and alpha, the copy in the display format, and the bytes a
 * surface gives the canvas. */
#include "platform/web/WebSDL.h"

#include <stdlib.h>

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
SDL_Surface* newSurface(Uint32 flags, int w, int h, void* pixels, int pitch, Uint32 r, Uint32 g,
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

Uint32 SDL_MapRGB(const SDL_PixelFormat* const f, const Uint8 r, const Uint8 g, const Uint8 b) {
    return (Uint32)(r >> f->Rloss) << f->Rshift | (Uint32)(g >> f->Gloss) << f->Gshift |
           (Uint32)(b >> f->Bloss) << f->Bshift | f->Amask;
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

/* A copy in the display format with an alpha byte on top (the screen's colour
 * masks), where keyed pixels become transparent. */
SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* from) {
    if (!screenSurface || !from) {
        SDL_SetError("no video mode set");
        return 0;
    }
    const SDL_PixelFormat* sf = screenSurface->format;
    SDL_Surface* to = newSurface(0, from->w, from->h, 0, from->w * 4, sf->Rmask, sf->Gmask, sf->Bmask,
                                 0xFF000000u);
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
            dst[x] = mapRGBA(to->format, r, g, b, a);
        }
    }
    SDL_SetAlpha(to, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    return to;
}

void surfaceToRGBA(const SDL_Surface* s, Uint8* rgba) {
    for (int y = 0; y < s->h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)s->pixels + y * s->pitch);
        for (int x = 0; x < s->w; x++, rgba += 4) {
            Uint8 a;
            getRGBA(row[x], s->format, &rgba[0], &rgba[1], &rgba[2], &a);
            rgba[3] = 255;  /* the canvas is opaque */
        }
    }
}
