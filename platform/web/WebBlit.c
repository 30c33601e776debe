/* The web SDL's fills and blits on 32-bit surfaces, clipped as SDL 1.2 clips
 * them, with colour key and alpha. */
#include "platform/web/WebSDL.h"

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

/* Cuts one axis of a blit to [lo, hi) on the side whose position is `at`: a
 * part cut off the start moves both positions on, one cut off the end only
 * shortens the span. */
static void clipSpan(int* at, int* len, int* other, int lo, int hi) {
    int cut = lo - *at;
    if (cut > 0) {
        *len -= cut;
        *at += cut;
        *other += cut;
    }
    cut = *at + *len - hi;
    if (cut > 0)
        *len -= cut;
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
        clipSpan(&sx, &w, &dx, 0, src->w);
        clipSpan(&sy, &h, &dy, 0, src->h);
    }
    const SDL_Rect c = dst->clip_rect;
    clipSpan(&dx, &w, &sx, c.x, c.x + c.w);
    clipSpan(&dy, &h, &sy, c.y, c.y + c.h);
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
            t[x] = df->Amask ? mapRGBA(df, r, g, b, a) : SDL_MapRGB(df, r, g, b);
        }
    }
    return 0;
}
