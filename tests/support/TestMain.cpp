// Test entry: SDL on the dummy video driver with the game's 800x600 32-bit
// screen set up before any test runs, so sprites and fonts load and draw.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "test: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
    if (!screen) {
        fprintf(stderr, "test: no video mode: %s\n", SDL_GetError());
        return 1;
    }
    scripted::reset();
    int result = RUN_ALL_TESTS();
    SDL_Quit();
    return result;
}
