// The pictures read so far, by file name, with their runs.
#include "sprite/PictureCache.h"
#include "sprite/PictureFile.h"
#include "sprite/QuorSprite.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Every picture file is read once and its surface shared by all the sprites
// that show it: crafts change pictures at every spawn and explosion, and
// reading the file again each time would fill memory with copies that nothing
// releases. Nothing draws into these surfaces, so sharing them is safe.
struct CachedPicture {
    char name[QuorSprite::nameSize];
    SDL_Surface* surface;
    Uint8* pixels;  // the surface's memory where the game read it itself, else null
};
// Far more than the game's pictures; a name beyond it is simply not cached.
static const int cacheSize = 256;
static CachedPicture cache[cacheSize];
static int cached = 0;
// The runs of cache[i].surface, in a table of their own: draw looks a picture
// up here at every call, and the names would spread it over many cache lines.
struct CachedRuns {
    const SDL_Surface* surface;
    PictureRuns runs;
};
static CachedRuns cachedRuns[cacheSize];

SDL_Surface* loadPicture(const char* file) {
    for (int i = 0; i < cached; i++)
        if (strcmp(cache[i].name, file) == 0)
            return cache[i].surface;
    Uint8* pixels;
    SDL_Surface* picture = readPicture(file, &pixels);
    if (!picture)
        return 0;  // a missing file is not remembered: it is looked for again next time
    PictureRuns runs = scanPicture(picture);
    if (cached < cacheSize && strlen(file) < sizeof(cache[0].name)) {
        snprintf(cache[cached].name, sizeof(cache[cached].name), "%s", file);
        cache[cached].surface = picture;
        cache[cached].pixels = pixels;
        cachedRuns[cached].surface = picture;
        cachedRuns[cached].runs = runs;
        cached++;
    } else {
        // Not cached: draw never finds its runs, and copies it by testing each pixel.
        freeRuns(runs);
    }
    return picture;
}

void releasePictures() {
    for (int i = 0; i < cached; i++) {
        SDL_FreeSurface(cache[i].surface);
        free(cache[i].pixels);
        freeRuns(cachedRuns[i].runs);
    }
    cached = 0;
}

PictureRuns runsOf(const SDL_Surface* picture) {
    for (int i = 0; i < cached; i++)
        if (cachedRuns[i].surface == picture)
            return cachedRuns[i].runs;
    return PictureRuns();
}
