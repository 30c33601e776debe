/* What the files of the web SDL share (WebSDL.c says what it covers): the
 * screen surface, the making of a surface and the reading of a pixel. */
#ifndef DREVAK_WEBSDL_H
#define DREVAK_WEBSDL_H

#include <SDL.h>

/* The one video mode's surface (WebEvents.c), 0 until it is set. */
extern SDL_Surface* screenSurface;

/* A 32-bit surface over `pixels` or over new cleared memory (WebSurface.c). */
SDL_Surface* newSurface(Uint32 flags, int w, int h, void* pixels, int pitch, Uint32 r, Uint32 g,
                        Uint32 b, Uint32 a);

/* Reading a pixel, for the display format copies and the blits: inline, so
 * that the blit's inner loop makes no call for it. */

/* One channel of a pixel widened back to 8 bits, as SDL 1.2 does. */
static inline Uint8 channel(Uint32 p, Uint32 mask, Uint8 shift, Uint8 loss) {
    Uint32 v = (p & mask) >> shift;
    return (Uint8)((v << loss) | (v >> (8 - loss)));
}

static inline void getRGBA(Uint32 p, const SDL_PixelFormat* f, Uint8* r, Uint8* g, Uint8* b, Uint8* a) {
    *r = channel(p, f->Rmask, f->Rshift, f->Rloss);
    *g = channel(p, f->Gmask, f->Gshift, f->Gloss);
    *b = channel(p, f->Bmask, f->Bshift, f->Bloss);
    *a = f->Amask ? channel(p, f->Amask, f->Ashift, f->Aloss) : SDL_ALPHA_OPAQUE;
}

/* A pixel word of format f from 8-bit channels (SDL_MapRGBA's rule). */
static inline Uint32 mapRGBA(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return (Uint32)(r >> f->Rloss) << f->Rshift | (Uint32)(g >> f->Gloss) << f->Gshift |
           (Uint32)(b >> f->Bloss) << f->Bshift | ((Uint32)(a >> f->Aloss) << f->Ashift & f->Amask);
}

/* The canvas's bytes of a 32-bit surface: R, G, B, 255 for each pixel, from
 * the surface's masks, whatever the machine's byte order (WebSurface.c). */
void surfaceToRGBA(const SDL_Surface* s, Uint8* rgba);

#endif
