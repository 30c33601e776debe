// sdl-baseline: the floor of any SDL program here, for memory and start-up: SDL
// started as the game starts it, the 800x600 32-bit full-screen mode and the
// window caption, then FLIPS frames (default 1, 0 for none) cleared and
// flipped, nothing loaded.
// Usage: sdl-baseline [FLIPS]
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    int flips = argc > 1 ? atoi(argv[1]) : 1;
    // The game's sound is SDL's silent driver unless the user chose one.
    const char* audio = getenv("SDL_AUDIODRIVER");
    if (!audio || !audio[0])
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "sdl-baseline: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
    if (!screen) {
        fprintf(stderr, "sdl-baseline: no video mode: %s\n", SDL_GetError());
        return 1;
    }
    SDL_WM_SetCaption("sdl-baseline", "sdl-baseline");
    for (int i = 0; i < flips; i++) {
        SDL_FillRect(screen, NULL, 0);
        SDL_Flip(screen);
    }
    SDL_Quit();
    return 0;
}
