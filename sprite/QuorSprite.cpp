// Loading and drawing of animated sprites.
#include "sprite/QuorSprite.h"
#include "platform/Platform.h"

#include <stdio.h>
#include <string.h>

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

void draw(QuorSprite& s, int x, int y) {
    if (s.curFrame < 0) {
        s.curFrame = 0;
        s.lastTick = platGetTicks();
    }
    if (s.frameCount > 1) {
        Uint32 now = platGetTicks();
        if (now > s.lastTick + (Uint32)s.delay) {
            s.curFrame = s.curFrame + 1 >= s.frameCount ? 0 : s.curFrame + 1;
            s.lastTick += s.delay;
        }
    }
    dest.x = (Sint16)x;
    dest.y = (Sint16)y;
    SDL_Surface* picture = s.frames[s.curFrame];
    if (picture)
        SDL_BlitSurface(picture, NULL, screen, &dest);
}
