/* What the web SDL's pixel and file parts take from its browser-only files
 * (WebSDL.c, WebEvents.c), for their native test: the error text and the
 * screen surface. */
#include "platform/web/WebSDL.h"

#include <stdarg.h>
#include <stdio.h>

SDL_Surface* screenSurface;
static char errorText[256];

void SDL_SetError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(errorText, sizeof(errorText), fmt, ap);
    va_end(ap);
}

char* SDL_GetError(void) { return errorText; }
