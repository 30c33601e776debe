// A data folder without its star field: the game plays on, and what is not
// drawn over stays black instead of showing the display's fresh memory.
#include <gtest/gtest.h>
#include <SDL.h>

#include <string>

#include "sprite/QuorSprite.h"
#include "support/Programs.h"
#include "support/TestEnv.h"

namespace {

// Pixels of the rectangle that are not black.
int litPixels(SDL_Surface* s, int x0, int y0, int w, int h) {
    int lit = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) {
            Uint8 r, g, b;
            Uint32 p = *(Uint32*)((Uint8*)s->pixels + y * s->pitch + x * 4);
            SDL_GetRGB(p, s->format, &r, &g, &b);
            lit += (r | g | b) != 0;
        }
    return lit;
}

TEST(NoStarField, TheFirstTitleFrameIsBlackWhereNothingIsDrawn) {
    std::string dir = testenv::makeTempDir();
    ASSERT_EQ(0, testenv::runProgram(dir, "cp -R " + testenv::quoted(testenv::dataDir() + "/.") +
                                              " . && rm Graphics/starfield.bmp")
                     .status);
    ASSERT_TRUE(testenv::writeFile(dir + "/first.txt", "at 0 shot first.bmp\nat 100 quit\n"));
    // glibc fills fresh allocations with 0xaa here, so memory the game never
    // wrote shows up as grey instead of passing for black by luck.
    testenv::ProgramRun run =
        testenv::runProgram(dir, "MALLOC_PERTURB_=85 " + testenv::quoted(testenv::replayTool()) + " first.txt");
    ASSERT_EQ(0, run.status) << run.err;
    SDL_Surface* shot = SDL_LoadBMP((dir + "/first.bmp").c_str());
    ASSERT_NE((SDL_Surface*)NULL, shot);
    SDL_Surface* frame = SDL_ConvertSurface(shot, screen->format, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE((SDL_Surface*)NULL, frame);
    ASSERT_EQ(800, frame->w);
    ASSERT_EQ(600, frame->h);
    // The title draws its logo, prompt, best score and help line; the left
    // edge and the bottom rows are left to the star field.
    EXPECT_EQ(0, litPixels(frame, 0, 0, 6, 600));
    EXPECT_EQ(0, litPixels(frame, 0, 570, 800, 30));
    // The pictures that are there are still drawn.
    EXPECT_LT(0, litPixels(frame, 0, 0, 800, 600));
    SDL_FreeSurface(frame);
}

} // namespace
