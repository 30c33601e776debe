// sdl-baseline: the memory floor of any SDL program here: SDL started as the
// game starts it, the 800x600 32-bit full-screen mode, one frame cleared and
// flipped, nothing loaded.
#include <SDL.h>
#include <stdio.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "sdl-baseline: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
    if (!screen) {
        fprintf(stderr, "sdl-baseline: no video mode: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(screen, NULL, 0);
    SDL_Flip(screen);
    SDL_Quit();
    return 0;
}
