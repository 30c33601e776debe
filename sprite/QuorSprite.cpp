// Loading and drawing of animated sprites.
#include "sprite/QuorSprite.h"
#include "platform/Platform.h"

#include <stdio.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void QuorSprite::init() {
    delay = 300;
    frameCount = 0;
    lastTick = platGetTicks();
    curFrame = 0;
}

void QuorSprite::setDelay(int ms) { delay = ms; }

// Largest side a picture file may claim. SDL allocates the whole picture before
// reading its pixels, so a broken 70-byte header asking for 30000 by 30000 cost
// 2.6 GB; the game's largest pictures are 800 by 600.
static const int maxPictureSide = 4096;

// False when the BMP header claims a side above maxPictureSide, or when the file
// is too short to hold the smallest header (SDL reads on past the end of a short
// one and takes zeros). The stream is put back at its start.
static bool sizeIsSane(SDL_RWops* rw) {
    Uint8 h[26];
    int got = SDL_RWread(rw, h, 1, sizeof(h));
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    if (got != (int)sizeof(h))
        return false;
    Uint32 headerSize = h[14] | h[15] << 8 | h[16] << 16 | (Uint32)h[17] << 24;
    long long w, ht;
    if (headerSize == 12) {  // the old OS/2 header: 16-bit sides
        w = h[18] | h[19] << 8;
        ht = h[20] | h[21] << 8;
    } else {                 // 32-bit sides; a negative height means rows top-down
        w = (Sint32)(h[18] | h[19] << 8 | h[20] << 16 | (Uint32)h[21] << 24);
        ht = (Sint32)(h[22] | h[23] << 8 | h[24] << 16 | (Uint32)h[25] << 24);
    }
    if (ht < 0)
        ht = -ht;
    return w <= maxPictureSide && ht <= maxPictureSide;
}

// Reads one BMP file and gives it the magenta colour key; null if it cannot be read.
static SDL_Surface* readPicture(const char* file) {
    SDL_RWops* rw = SDL_RWFromFile(file, "rb");
    if (!rw)
        return 0;
    if (!sizeIsSane(rw)) {
        SDL_RWclose(rw);
        return 0;
    }
    SDL_Surface* picture = SDL_LoadBMP_RW(rw, 1);
    if (picture)
        SDL_SetColorKey(picture, SDL_SRCCOLORKEY, SDL_MapRGB(picture->format, 255, 0, 255));
    return picture;
}

// Every picture file is read once and its surface shared by all the sprites
// that show it: crafts change pictures at every spawn and explosion, and
// reading the file again each time would fill memory with copies that nothing
// releases. Nothing draws into these surfaces, so sharing them is safe.
struct CachedPicture {
    char name[QuorSprite::nameSize];
    SDL_Surface* surface;
};
// Far more than the game's pictures; a name beyond it is simply not cached.
static const int cacheSize = 256;
static CachedPicture cache[cacheSize];
static int cached = 0;

static SDL_Surface* loadPicture(const char* file) {
    for (int i = 0; i < cached; i++)
        if (strcmp(cache[i].name, file) == 0)
            return cache[i].surface;
    SDL_Surface* picture = readPicture(file);
    // A missing file is not remembered: it is looked for again next time.
    if (picture && cached < cacheSize && strlen(file) < sizeof(cache[0].name)) {
        snprintf(cache[cached].name, sizeof(cache[cached].name), "%s", file);
        cache[cached].surface = picture;
        cached++;
    }
    return picture;
}

void releasePictures() {
    for (int i = 0; i < cached; i++)
        SDL_FreeSurface(cache[i].surface);
    cached = 0;
}

void QuorSprite::setSource(const char* name, int count) {
    source = name;
    frameCount = count;
    curFrame = 0;
    if (count <= 1) {
        frames[0] = loadPicture(name);
    } else {
        // The frames table has ten slots: a larger count is held to ten.
        if (count > maxFrames)
            count = frameCount = maxFrames;
        for (int i = 0; i < count; i++) {
            snprintf(fileName, sizeof(fileName), "%s%d.bmp", name, i + 1);
            frames[i] = loadPicture(fileName);
        }
    }
    curFrame = -1;
}

// SDL's colour-key blit tests and writes one pixel at a time, and it was most
// of a frame's time (the star field alone is a whole screen of it, twice drawn).
// For the game's own case, a 32-bit picture onto a 32-bit screen with the same
// colour layout and no alpha, keyedBlit writes the same pixels four at a time;
// every other case still goes through SDL_BlitSurface.
static bool keyedBlitFits(const SDL_Surface* from, const SDL_Surface* to) {
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    return (from->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == SDL_SRCCOLORKEY &&
           !SDL_MUSTLOCK(from) && !SDL_MUSTLOCK(to) && f->BytesPerPixel == 4 &&
           t->BytesPerPixel == 4 && f->Amask == 0 && t->Amask == 0 && f->Rmask == t->Rmask &&
           f->Gmask == t->Gmask && f->Bmask == t->Bmask;
}

// One row: pixels equal to the key leave the screen as it is, the others are
// copied with their unused top byte cleared, as SDL writes them.
static void keyedRow(const Uint32* from, Uint32* to, int w, Uint32 key, Uint32 rgb) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32((int)key);
    const __m128i rgbMask = _mm_set1_epi32((int)rgb);
    for (; x + 4 <= w; x += 4) {
        __m128i p = _mm_loadu_si128((const __m128i*)(from + x));
        __m128i isKey = _mm_cmpeq_epi32(p, keys);
        int keyed = _mm_movemask_epi8(isKey);
        if (keyed == 0xffff)
            continue;  // four transparent pixels
        p = _mm_and_si128(p, rgbMask);
        if (keyed != 0) {
            __m128i old = _mm_loadu_si128((const __m128i*)(to + x));
            p = _mm_or_si128(_mm_and_si128(isKey, old), _mm_andnot_si128(isKey, p));
        }
        _mm_storeu_si128((__m128i*)(to + x), p);
    }
#endif
    for (; x < w; x++)
        if (from[x] != key)
            to[x] = from[x] & rgb;
}

// Where SDL_BlitSurface(from, NULL, to, &r) writes: the whole picture at
// (r.x, r.y), clipped by the clip rectangle of `to`. r is left as SDL leaves it
// (the visible part, or a width and height of 0) and fromX, fromY say where the
// visible part starts in the picture. False when nothing of it is visible.
static bool clipBlit(const SDL_Surface* from, const SDL_Surface* to, SDL_Rect& r, int& fromX,
                     int& fromY) {
    int x = r.x, y = r.y, w = from->w, h = from->h;
    fromX = fromY = 0;
    const SDL_Rect& clip = to->clip_rect;
    int d = clip.x - x;
    if (d > 0) {
        w -= d;
        x += d;
        fromX += d;
    }
    d = x + w - clip.x - clip.w;
    if (d > 0)
        w -= d;
    d = clip.y - y;
    if (d > 0) {
        h -= d;
        y += d;
        fromY += d;
    }
    d = y + h - clip.y - clip.h;
    if (d > 0)
        h -= d;
    r.x = (Sint16)x;
    r.y = (Sint16)y;
    if (w <= 0 || h <= 0) {
        r.w = r.h = 0;
        return false;
    }
    r.w = (Uint16)w;
    r.h = (Uint16)h;
    return true;
}

// What SDL_BlitSurface(from, NULL, to, &r) does when keyedBlitFits.
static void keyedBlit(SDL_Surface* from, SDL_Surface* to, SDL_Rect& r) {
    int fromX, fromY;
    if (!clipBlit(from, to, r, fromX, fromY))
        return;
    const Uint32 key = from->format->colorkey;
    const Uint32 rgb = from->format->Rmask | from->format->Gmask | from->format->Bmask;
    for (int row = 0; row < r.h; row++) {
        const Uint8* source = (const Uint8*)from->pixels + (fromY + row) * from->pitch;
        Uint8* target = (Uint8*)to->pixels + (r.y + row) * to->pitch;
        keyedRow((const Uint32*)source + fromX, (Uint32*)target + r.x, r.w, key, rgb);
    }
}

void draw(QuorSprite& s, int x, int y) {
    if (s.curFrame < 0) {
        s.curFrame = 0;
        s.lastTick = platGetTicks();
    }
    if (s.frameCount > 1) {
        Uint32 now = platGetTicks();
        if (now - s.lastTick > (Uint32)s.delay) {
            s.curFrame = s.curFrame + 1 >= s.frameCount ? 0 : s.curFrame + 1;
            s.lastTick += s.delay;
        }
    }
    dest.x = (Sint16)x;
    dest.y = (Sint16)y;
    SDL_Surface* picture = s.frames[s.curFrame];
    if (!picture)
        return;
    // SDL's rectangles hold 16 bits: a craft or bullet that has flown on far
    // past the screen would wrap round into view, so it is not drawn. dest is
    // left as for any other place off the screen.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) {
        int fromX, fromY;
        if (clipBlit(picture, screen, dest, fromX, fromY))
            dest.w = dest.h = 0;
        return;
    }
    if (keyedBlitFits(picture, screen))
        keyedBlit(picture, screen, dest);
    else
        SDL_BlitSurface(picture, NULL, screen, &dest);
}
