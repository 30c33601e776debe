// Screens of the tests' own: the private-screen fixture and the one comparison
// of two screens (or pictures) row by row.
#ifndef DREVAK_TESTSCREEN_H
#define DREVAK_TESTSCREEN_H

#include <SDL.h>
#include <gtest/gtest.h>

namespace testenv {

// An 800x600 32-bit surface in the screen's masks, black.
SDL_Surface* blankScreen();

// A copy of s (same size and format), to compare with s after a draw.
SDL_Surface* copyOf(SDL_Surface* s);

// The rows whose pixels differ between a and b, and the first of them in
// *firstRow when asked (-1 for none); -1 when their sizes or pixel sizes
// differ (nothing to compare).
int differingRows(SDL_Surface* a, SDL_Surface* b, int* firstRow = nullptr);

// A private black 800x600 screen swapped in as the game's `screen` for each
// test, on a freshly reset scripted platform; the real one comes back after.
class PrivateScreenTest : public ::testing::Test {
protected:
    SDL_Surface* saved = nullptr;
    SDL_Surface* canvas = nullptr;

    void SetUp() override;
    void TearDown() override;
};

} // namespace testenv

#endif
