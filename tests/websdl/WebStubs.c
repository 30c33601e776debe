/* What the web SDL's pixel and file parts take from its browser-only files
 * (WebEvents.c), for their native test: the screen surface. */
#include "platform/web/WebSDL.h"

SDL_Surface* screenSurface;
