/* The web SDL's error text: what SDL_GetError gives back after a failure. */
#include <SDL.h>
#include <stdarg.h>
#include <stdio.h>

static char errorText[256];

void SDL_SetError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(errorText, sizeof(errorText), fmt, ap);
    va_end(ap);
}

char* SDL_GetError(void) { return errorText; }
