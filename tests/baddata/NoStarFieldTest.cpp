// A data folder without its star field: the game plays on, and what is not
// drawn over stays black instead of showing the display's fresh memory.
#include <gtest/gtest.h>
#include <SDL.h>

#include <string>

#include "BadData.h"
#include "sprite/QuorSprite.h"
#include "support/TestEnv.h"

namespace {

#ifdef DREVAK_REPLAY_BIN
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
    ASSERT_EQ(0, baddata::runCommand("cp -R '" + testenv::dataDir() + "/.' '" + dir +
                                     "' && rm '" + dir + "/Graphics/starfield.bmp'"));
    ASSERT_TRUE(testenv::writeFile(dir + "/first.txt", "at 0 shot first.bmp\nat 100 quit\n"));
    // glibc fills fresh allocations with 0xaa here, so memory the game never
    // wrote shows up as grey instead of passing for black by luck.
    int status = baddata::runCommand("cd '" + dir + "' && MALLOC_PERTURB_=85 '" DREVAK_REPLAY_BIN
                                     "' first.txt >/dev/null 2>&1");
    ASSERT_EQ(0, status);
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
#endif

} // namespace
