// Every picture file read once: name to picture and its runs, shared by all the
// sprites that show it. releasePictures (QuorSprite.h) frees them all.
#ifndef DREVAK_PICTURECACHE_H
#define DREVAK_PICTURECACHE_H

#include <SDL.h>

#include "sprite/PictureRuns.h"

// The picture of `file`, read (and scanned) on its first call; null when it
// cannot be read. A missing file is looked for again at the next call.
SDL_Surface* loadPicture(const char* file);

// The runs found when picture was read; null fields for a picture that is not
// in the cache or has none.
PictureRuns runsOf(const SDL_Surface* picture);

#endif
