// draw copies 32-bit keyed pictures itself instead of through SDL's blit: it must
// leave exactly the pixels and the destination rectangle that SDL_BlitSurface
// leaves, for every picture size, position, clipping and key pattern.
#include <gtest/gtest.h>
#include <string.h>

#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"

namespace {

// A fixed pseudo-random sequence, so that a failure repeats.
Uint32 nextRandom(Uint32& state) {
    state = state * 1664525u + 1013904223u;
    return state;
}

const Uint32 magenta = 0x00FF00FF;

// A w by h picture in the screen's layout (or 24-bit), of random colours with
// random top bytes, and transparent pixels both alone and in runs; magenta with
// a top byte set is not the key and must be drawn.
SDL_Surface* makePicture(int w, int h, int bits, Uint32 seed) {
    SDL_Surface* p = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bits, 0xFF0000, 0xFF00, 0xFF, 0);
    Uint32 state = seed;
    for (int y = 0; y < h; y++) {
        Uint8* row = (Uint8*)p->pixels + y * p->pitch;
        for (int x = 0; x < w; x++) {
            Uint32 r = nextRandom(state);
            Uint32 v = r >> 8 & 0xFFFFFF;
            switch (r % 7) {
            case 0:
            case 1:
                v = magenta;  // alone, or side by side with the next one
                break;
            case 2:
                v |= 0xAB000000;
                break;
            case 3:
                v = magenta | 0x7F000000;
                break;
            }
            if ((x / 9 + y / 5) % 4 == 0)
                v = magenta;  // longer transparent runs, whole blocks of four
            if (bits == 32)
                ((Uint32*)row)[x] = v;
            else
                memcpy(row + 3 * x, &v, 3);
        }
    }
    SDL_SetColorKey(p, SDL_SRCCOLORKEY, SDL_MapRGB(p->format, 255, 0, 255));
    return p;
}

SDL_Surface* makeCanvas(Uint32 seed) {
    SDL_Surface* c = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    Uint32 state = seed;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            ((Uint32*)((Uint8*)c->pixels + y * c->pitch))[x] = nextRandom(state);
    return c;
}

struct Placement {
    int w, h;  // picture size
    int x, y;  // where draw puts it
};

const Placement placements[] = {
    //  w    h     x      y
    {50, 50, 100, 100},        // inside
    {1, 1, 0, 0},              // one pixel in the corner
    {3, 5, 797, 598},          // narrower than four pixels, clipped at right and bottom
    {37, 29, -20, 300},        // width not a multiple of four, cut at the left
    {37, 29, 400, -10},        // cut at the top
    {50, 50, 780, 590},        // both far edges
    {50, 50, -49, -49},        // one pixel left in the top-left corner
    {50, 50, -50, 100},        // just off the left
    {50, 50, 800, 100},        // just off the right
    {50, 50, 100, 600},        // just off the bottom
    {50, 50, -666, -666},      // parked
    {50, 50, 1410065407, 99999999},  // parked bullet: wraps in the 16-bit fields
    {800, 600, 0, 123},        // the star field's first copy
    {800, 600, 0, 123 - 600},  // and its second
    {200, 150, 200, 400},      // the cruiser
};

class KeyedBlitTest : public ::testing::Test {
protected:
    SDL_Surface* saved;
    SDL_Surface* drawn;      // the screen draw writes to
    SDL_Surface* reference;  // the same start, written by SDL_BlitSurface
    QuorSprite s;

    void SetUp() override {
        scripted::reset();
        saved = screen;
        drawn = makeCanvas(7);
        reference = makeCanvas(7);
        screen = drawn;
        memset(&s, 0, sizeof(s));
        s.frameCount = 1;
    }
    void TearDown() override {
        screen = saved;
        SDL_FreeSurface(drawn);
        SDL_FreeSurface(reference);
    }

    // Draws picture at (x, y) both ways and compares the screens and rectangles.
    void compare(SDL_Surface* picture, int x, int y) {
        s.frames[0] = picture;
        s.curFrame = 0;
        memset(&dest, 0x55, sizeof(dest));
        draw(s, x, y);

        SDL_Rect r;
        memset(&r, 0x55, sizeof(r));
        r.x = (Sint16)x;
        r.y = (Sint16)y;
        SDL_BlitSurface(picture, NULL, reference, &r);

        EXPECT_EQ(r.x, dest.x);
        EXPECT_EQ(r.y, dest.y);
        EXPECT_EQ(r.w, dest.w);
        EXPECT_EQ(r.h, dest.h);
        int differing = 0, firstX = -1, firstY = -1;
        for (int row = 0; row < 600; row++) {
            const Uint32* a = (const Uint32*)((Uint8*)drawn->pixels + row * drawn->pitch);
            const Uint32* b = (const Uint32*)((Uint8*)reference->pixels + row * reference->pitch);
            for (int col = 0; col < 800; col++) {
                if (a[col] != b[col] && differing++ == 0) {
                    firstX = col;
                    firstY = row;
                }
            }
        }
        EXPECT_EQ(0, differing) << "first at (" << firstX << ", " << firstY << ")";
    }
};

TEST_F(KeyedBlitTest, SamePixelsAndRectangleAsSdlAtEveryPlacement) {
    Uint32 seed = 1;
    for (const Placement& p : placements) {
        SCOPED_TRACE(testing::Message() << p.w << "x" << p.h << " at (" << p.x << ", " << p.y << ")");
        SDL_Surface* picture = makePicture(p.w, p.h, 32, seed++);
        compare(picture, p.x, p.y);
        SDL_FreeSurface(picture);
    }
}

TEST_F(KeyedBlitTest, SameAsSdlInsideAClipRectangle) {
    SDL_Rect clip = {120, 80, 301, 203};
    SDL_SetClipRect(drawn, &clip);
    SDL_SetClipRect(reference, &clip);
    const int spots[][2] = {{100, 60}, {400, 260}, {200, 150}, {0, 0}, {500, 500}};
    SDL_Surface* picture = makePicture(45, 33, 32, 99);
    for (const auto& spot : spots) {
        SCOPED_TRACE(testing::Message() << "at (" << spot[0] << ", " << spot[1] << ")");
        compare(picture, spot[0], spot[1]);
    }
    SDL_FreeSurface(picture);
}

// Pictures the fast copy does not take (another pixel size, no key) still draw
// through SDL, and pictures drawn over each other keep their order.
TEST_F(KeyedBlitTest, OtherPicturesAndOverlapsMatchSdlToo) {
    SDL_Surface* deep = makePicture(41, 23, 24, 5);
    compare(deep, 10, 20);
    compare(deep, 790, 590);
    SDL_Surface* plain = makePicture(30, 30, 32, 6);
    SDL_SetColorKey(plain, 0, 0);
    compare(plain, 300, 300);
    SDL_Surface* keyed = makePicture(30, 30, 32, 8);
    compare(keyed, 310, 305);
    compare(keyed, 290, 295);
    SDL_FreeSurface(deep);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(keyed);
}

} // namespace
