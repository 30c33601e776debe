// The game's own copies of pictures onto the screen, and the blackout fill:
// each gives what SDL_BlitSurface or SDL_FillRect gives (see Blit.h).
#include "sprite/Blit.h"
#include "sprite/Clip.h"
#include "sprite/Pixels4.h"

#include <string.h>

bool plain32(const SDL_Surface* p) {
    return !(p->flags & SDL_SRCALPHA) && !SDL_MUSTLOCK(p) && p->format->BytesPerPixel == 4 &&
           p->format->Amask == 0;
}

bool copyFits(const SDL_Surface* from, const SDL_Surface* to) {
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    return plain32(from) && !SDL_MUSTLOCK(to) && t->BytesPerPixel == 4 && t->Amask == 0 &&
           f->Rmask == t->Rmask && f->Gmask == t->Gmask && f->Bmask == t->Bmask;
}

// Pictures at most this wide that the screen's edges cut are drawn by selectRow
// rather than by their runs (drawn whole, runsWhole takes them).
static const int narrowPicture = 16;

#if DREVAK_PIXELS4_SSE2
// A row of a narrow picture (a bullet is 15 pixels wide), at least
// four pixels: each four chosen between picture and screen without a test, the
// row's last four once more over the ones before them, which chooses the same
// pixels again. For rows this short the runs cost more than their pixels.
static void selectRow(const Uint32* from, Uint32* to, int w, __m128i keys, __m128i rgbMask) {
    // The last four are read before anything is written, so that their
    // reading does not wait on the writes just before it.
    __m128i lastOld = _mm_loadu_si128((const __m128i*)(to + w - 4));
    __m128i last = _mm_loadu_si128((const __m128i*)(from + w - 4));
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128i p = _mm_loadu_si128((const __m128i*)(from + x));
        __m128i isKey = _mm_cmpeq_epi32(p, keys);
        __m128i old = _mm_loadu_si128((const __m128i*)(to + x));
        _mm_storeu_si128((__m128i*)(to + x),
                         _mm_or_si128(_mm_and_si128(isKey, old), _mm_andnot_si128(isKey, _mm_and_si128(p, rgbMask))));
    }
    if (x < w) {
        __m128i isKey = _mm_cmpeq_epi32(last, keys);
        _mm_storeu_si128((__m128i*)(to + w - 4), _mm_or_si128(_mm_and_si128(isKey, lastOld),
                                                              _mm_andnot_si128(isKey, _mm_and_si128(last, rgbMask))));
    }
}
#endif

// One row of a picture with runs: the part of each run between the columns
// left and right of the picture, written from column x of the screen row on.
static void runsRow(const Uint32* from, Uint32* to, const Uint16* run, int runs, int left,
                    int right, Uint32 rgb) {
    for (int k = 0; k < runs; k++, run += 2) {
        int first = run[0], end = run[0] + run[1];
        if (end <= left)
            continue;
        if (first >= right)
            break;  // runs go from left to right
        if (first < left)
            first = left;
        if (end > right)
            end = right;
        copyClearingTop(from + first, to + first - left, end - first, rgb);
    }
}

// n pixels (2 or 4) copied from `from` to `to`: a constant size, which the
// compiler makes one move.
template <int n>
static inline void copyPixels(const Uint32* from, Uint32* to) {
    memcpy(to, from, n * sizeof(Uint32));
}

// The runs of one kind, each copied by moves of `step` pixels over its first
// `first` pixels and the same over its last `first`: together they cover any
// run of `first` to 2 * first pixels, the pixels where they meet written twice
// (the same pixels again). Runs of 2 and 3 take two moves of two pixels.
template <int step, int first>
static inline void copyKind(const RunCopy* c, const RunCopy* end, const Uint32* pixels, Uint8* target,
                            int toPitch) {
    for (; c < end; c++) {
        const Uint32* from = pixels + c->from;
        Uint32* to = (Uint32*)(target + c->row * toPitch) + c->col;
        const int back = c->n - first;
        for (int i = 0; i < first; i += step) {
            copyPixels<step>(from + i, to + i);
            copyPixels<step>(from + back + i, to + back + i);
        }
    }
}

// A keyed picture with runs drawn whole (nothing of it clipped) at `target`:
// its runs copied from PictureRuns::pixels, whose top bits are cleared
// already, kind by kind. The runs of a picture never overlap, so their order
// changes nothing on the screen.
static void runsWhole(Uint8* target, int toPitch, const PictureRuns& runs) {
    const RunCopy* c = runs.copy;
    const Uint32* pixels = runs.pixels;
    for (; c < runs.copy + runs.kindEnd[0]; c++)
        *((Uint32*)(target + c->row * toPitch) + c->col) = pixels[c->from];
    copyKind<2, 2>(runs.copy + runs.kindEnd[0], runs.copy + runs.kindEnd[1], pixels, target, toPitch);
    copyKind<4, 4>(runs.copy + runs.kindEnd[1], runs.copy + runs.kindEnd[2], pixels, target, toPitch);
    copyKind<4, 8>(runs.copy + runs.kindEnd[2], runs.copy + runs.kindEnd[3], pixels, target, toPitch);
    copyKind<4, 16>(runs.copy + runs.kindEnd[3], runs.copy + runs.kindEnd[4], pixels, target, toPitch);
    copyKind<4, 32>(runs.copy + runs.kindEnd[4], runs.copy + runs.kindEnd[5], pixels, target, toPitch);
    for (c = runs.copy + runs.kindEnd[5]; c < runs.copy + runs.kindEnd[6]; c++)
        memcpy((Uint32*)(target + c->row * toPitch) + c->col, pixels + c->from, (size_t)c->n * sizeof(Uint32));
}

bool clipBlit(const SDL_Surface* from, const SDL_Surface* to, SDL_Rect& r, int& fromX, int& fromY) {
    int x = r.x, y = r.y, w = from->w, h = from->h;
    fromX = fromY = 0;
    bool visible = clipToSurface(to, x, y, w, h, fromX, fromY);
    r.x = (Sint16)x;
    r.y = (Sint16)y;
    if (!visible) {
        r.w = r.h = 0;
        return false;
    }
    r.w = (Uint16)w;
    r.h = (Uint16)h;
    return true;
}

// An unkeyed picture's rows are copied as they are, top bytes included, as SDL
// copies them; a keyed one by its runs where it has them, otherwise by testing
// every pixel.
void copyPicture(SDL_Surface* from, const PictureRuns& pictureRuns, SDL_Surface* to, SDL_Rect& r) {
    int fromX, fromY;
    if (!clipBlit(from, to, r, fromX, fromY))
        return;
    const int x = r.x, y = r.y, w = r.w, h = r.h;
    const bool keyed = (from->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = from->format->colorkey;
    const Uint32 rgb = from->format->Rmask | from->format->Gmask | from->format->Bmask;
    if (!keyed && w * 4 == from->pitch && from->pitch == to->pitch) {
        // Whole rows of a screen-wide picture (the star field) lie end to end
        // in both: one copy for all of them.
        memcpy((Uint8*)to->pixels + y * to->pitch, (const Uint8*)from->pixels + fromY * from->pitch,
               (size_t)h * to->pitch);
        return;
    }
    const PictureRuns runs = keyed ? pictureRuns : PictureRuns();
    if (runs.rowStart && fromX == 0 && fromY == 0 && w == from->w && h == from->h) {
        runsWhole((Uint8*)to->pixels + y * to->pitch + x * 4, to->pitch, runs);
        return;
    }
#if DREVAK_PIXELS4_SSE2
    if (keyed && w >= 4 && from->w <= narrowPicture) {
        const __m128i keys = _mm_set1_epi32((int)key), rgbMask = _mm_set1_epi32((int)rgb);
        const Uint8* source = (const Uint8*)from->pixels + fromY * from->pitch + fromX * 4;
        Uint8* target = (Uint8*)to->pixels + y * to->pitch + x * 4;
        for (int row = 0; row < h; row++, source += from->pitch, target += to->pitch)
            selectRow((const Uint32*)source, (Uint32*)target, w, keys, rgbMask);
        return;
    }
#endif
    for (int row = 0; row < h; row++) {
        const Uint32* source = (const Uint32*)((const Uint8*)from->pixels + (fromY + row) * from->pitch);
        Uint32* target = (Uint32*)((Uint8*)to->pixels + (y + row) * to->pitch) + x;
        if (runs.rowStart) {
            const int* start = runs.rowStart + fromY + row;
            runsRow(source, target, runs.run + 2 * start[0], start[1] - start[0], fromX, fromX + w, rgb);
        } else if (keyed) {
            keyedRow(source + fromX, target, w, key, rgb);
        } else {
            memcpy(target, source + fromX, (size_t)w * 4);
        }
    }
}

void fillBlack(SDL_Surface* surface, SDL_Rect r) {
    if (surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) {
        SDL_FillRect(surface, &r, 0);
        return;
    }
    const SDL_Rect& clip = surface->clip_rect;
    int left = r.x > clip.x ? r.x : clip.x;
    int top = r.y > clip.y ? r.y : clip.y;
    int right = r.x + r.w < clip.x + clip.w ? r.x + r.w : clip.x + clip.w;
    int bottom = r.y + r.h < clip.y + clip.h ? r.y + r.h : clip.y + clip.h;
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; y++)
        memset((Uint8*)surface->pixels + y * surface->pitch + left * 4, 0, (size_t)(right - left) * 4);
}
