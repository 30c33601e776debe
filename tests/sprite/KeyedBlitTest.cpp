// draw copies 32-bit keyed pictures itself instead of through SDL's blit: it must
// leave exactly the pixels and the destination rectangle that SDL_BlitSurface
// leaves, for every picture size, position, clipping and key pattern; and a
// picture read from a file (whose key may be dropped, or whose visible runs are
// noted, when it is read) must draw as SDL draws that file with its key.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"
#include "support/DataFiles.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

// A fixed pseudo-random sequence, so that a failure repeats.
const Uint32 magenta = 0x00FF00FF;

// A w by h picture in the screen's layout (or 24-bit), of random colours with
// random top bytes, and transparent pixels both alone and in runs; magenta with
// a top byte set is not the key and must be drawn.
SDL_Surface* makePicture(int w, int h, int bits, Uint32 seed) {
    SDL_Surface* p = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bits, 0xFF0000, 0xFF00, 0xFF, 0);
    Uint32 state = seed;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            Uint32 r = testenv::nextRandom(state);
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
            testenv::putPixel(p, x, y, bits == 32 ? v : v & 0xFFFFFF);
        }
    }
    SDL_SetColorKey(p, SDL_SRCCOLORKEY, SDL_MapRGB(p->format, 255, 0, 255));
    return p;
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
    {15, 30, 300, 200},        // a bullet
    {15, 30, -7, 50},          // a bullet cut at the left: eight columns left
    {15, 30, 790, 580},        // cut at the right and the bottom: ten columns
    {15, 30, 797, 50},         // three columns left, fewer than four
    {16, 8, 0, 596},           // four pixels wider, cut at the bottom
    {4, 3, 200, 100},          // the narrowest picture taken four at a time
    {3, 5, 100, 100},          // narrower than four pixels, whole
    {6, 4, 500, 300},          // short runs near the right side, whole
};

// The private screen of random pixels that draw writes to, and the same start
// for SDL_BlitSurface.
class KeyedBlitTest : public testenv::PrivateScreenTest {
protected:
    SDL_Surface* drawn;      // the private screen
    SDL_Surface* reference;  // written by SDL_BlitSurface
    QuorSprite s;

    void SetUp() override {
        testenv::PrivateScreenTest::SetUp();
        drawn = canvas;
        testenv::fillRandom(drawn, 7);
        reference = testenv::randomCanvas(7);
        memset(&s, 0, sizeof(s));
        s.frameCount = 1;
    }
    void TearDown() override {
        SDL_FreeSurface(reference);
        testenv::PrivateScreenTest::TearDown();
    }

    // Draws picture at (x, y) both ways and compares the screens and rectangles.
    void compare(SDL_Surface* picture, int x, int y) { compare(picture, picture, x, y); }

    // draw with `picture`, SDL_BlitSurface with `sdlPicture` (the same pixels).
    void compare(SDL_Surface* picture, SDL_Surface* sdlPicture, int x, int y) {
        s.frames[0] = picture;
        s.curFrame = 0;
        memset(&dest, 0x55, sizeof(dest));
        draw(s, x, y);

        SDL_Rect r;
        memset(&r, 0x55, sizeof(r));
        r.x = (Sint16)x;
        r.y = (Sint16)y;
        SDL_BlitSurface(sdlPicture, NULL, reference, &r);

        EXPECT_EQ(r.x, dest.x);
        EXPECT_EQ(r.y, dest.y);
        EXPECT_EQ(r.w, dest.w);
        EXPECT_EQ(r.h, dest.h);
        int firstRow;
        EXPECT_EQ(0, testenv::differingRows(drawn, reference, &firstRow)) << "rows differ, the first "
                                                                           << firstRow;
    }
};

TEST_F(KeyedBlitTest, SamePixelsAndRectangleAsSdlAtEveryPlacement) {
    Uint32 seed = 1;
    for (bool keyed : {true, false}) {
        for (const Placement& p : placements) {
            SCOPED_TRACE(testing::Message() << p.w << "x" << p.h << " at (" << p.x << ", " << p.y << ")"
                                            << (keyed ? " keyed" : " without a key"));
            SDL_Surface* picture = makePicture(p.w, p.h, 32, seed++);
            if (!keyed)
                SDL_SetColorKey(picture, 0, 0);  // copied whole, top bytes and magenta included
            compare(picture, p.x, p.y);
            SDL_FreeSurface(picture);
        }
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

// Pixel patterns of the picture files below.
enum Pattern {
    opaqueClear,  // no magenta, every top byte clear: read without its key
    opaqueTop,    // no magenta, some top bytes set: keeps its key
    mixed,        // makePicture's pattern: magenta alone and in runs, top bytes
    sparse,       // one pixel in fifty visible, like the pause screen's stars
    bars,         // visible and transparent runs of 1 to 40 pixels, like a craft
    scattered,    // every other pixel visible: too many runs to note
    keyLast,      // no magenta but the last pixel of the last row, top bytes clear
    keyFirst      // no magenta but the first pixel of the first row, top bytes clear
};

Uint32 patternPixel(Pattern pattern, int x, int y, Uint32& state) {
    Uint32 r = testenv::nextRandom(state);
    Uint32 v = r >> 8 & 0xFFFFFF;
    if (v == magenta)
        v = 0x123456;
    switch (pattern) {
    case opaqueClear:
    case keyLast:  // their one magenta pixel is set by writeBmp
    case keyFirst:
        return v;
    case opaqueTop:
        return r % 5 == 0 ? v | 0x5A000000 : v;
    case mixed:
        if ((x / 9 + y / 5) % 4 == 0 || r % 7 < 2)
            return magenta;
        return r % 7 == 3 ? v | 0xAB000000 : v;
    case sparse:
        return r % 50 == 0 ? v : magenta;
    case bars:
        // The run's length comes from a hash of its row and its first column.
        return ((x + 40 * y) / (1 + (y * 7 + x / 40) % 40)) % 2 ? v : magenta;
    case scattered:
        return (x + y) % 2 ? v : magenta;
    }
    return v;
}

// A w by h BMP file as the baker writes them (32-bit, BI_BITFIELDS with the
// screen's masks, rows bottom-up), each pixel's four bytes as given.
void writeBmp(const std::string& path, int w, int h, Pattern pattern, Uint32 seed) {
    std::vector<Uint32> pixels((size_t)w * h);
    Uint32 state = seed;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pixels[(size_t)y * w + x] = patternPixel(pattern, x, y, state);
    if (pattern == keyLast)
        pixels[(size_t)w * h - 1] = magenta;
    if (pattern == keyFirst)
        pixels[0] = magenta;
    ASSERT_TRUE(testenv::writeFile(path, testenv::bakedBmpBytes(w, h, pixels.data())));
}

// The file read by SDL alone, with the magenta key, as SDL's blit would take it.
SDL_Surface* sdlPicture(const std::string& path) {
    SDL_Surface* p = SDL_LoadBMP(path.c_str());
    if (p)
        SDL_SetColorKey(p, SDL_SRCCOLORKEY, SDL_MapRGB(p->format, 255, 0, 255));
    return p;
}

TEST_F(KeyedBlitTest, ReadPicturesDrawAsSdlDrawsTheirFilesAtEveryPlacement) {
    const Pattern patterns[] = {opaqueClear, opaqueTop, mixed, sparse, bars, scattered};
    std::string dir = testenv::makeTempDir();
    Uint32 seed = 100;
    int file = 0;
    for (Pattern pattern : patterns) {
        for (const Placement& p : placements) {
            SCOPED_TRACE(testing::Message() << "pattern " << pattern << ", " << p.w << "x" << p.h
                                            << " at (" << p.x << ", " << p.y << ")");
            std::string path = dir + "/picture" + std::to_string(file++) + ".bmp";
            writeBmp(path, p.w, p.h, pattern, seed++);
            QuorSprite read;
            read.init();
            read.setSource(path.c_str(), 1);
            SDL_Surface* reference = sdlPicture(path);
            ASSERT_TRUE(read.frames[0] && reference);
            compare(read.frames[0], reference, p.x, p.y);
            // Drawn again over itself, as the game's sprites are every step.
            compare(read.frames[0], reference, p.x + 3, p.y + 2);
            SDL_FreeSurface(reference);
        }
    }
    releasePictures();
}

TEST_F(KeyedBlitTest, OnlyAPictureWithNoKeyPixelAndClearTopBytesIsReadWithoutItsKey) {
    // Pictures of 3 by 5 and 1 by 40 are too narrow for any table of runs: the
    // whole picture is still looked through for the key.
    struct Case { Pattern pattern; int w, h; bool keyKept; };
    const Case cases[] = {
        // pattern     w   h  key kept
        {opaqueClear, 40, 30, false},
        {opaqueTop, 40, 30, true},
        {mixed, 40, 30, true},
        {sparse, 40, 30, true},
        {keyLast, 40, 30, true},
        {keyFirst, 40, 30, true},
        {opaqueClear, 3, 5, false},
        {opaqueTop, 3, 5, true},
        {keyLast, 3, 5, true},
        {keyFirst, 3, 5, true},
        {keyLast, 1, 40, true},
        {opaqueClear, 1, 40, false},
    };
    std::string dir = testenv::makeTempDir();
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << ", " << c.w << "x" << c.h);
        std::string path = dir + "/p" + std::to_string(file++) + ".bmp";
        writeBmp(path, c.w, c.h, c.pattern, 5);
        QuorSprite read;
        read.init();
        read.setSource(path.c_str(), 1);
        SDL_Surface* reference = sdlPicture(path);
        ASSERT_TRUE(read.frames[0] && reference);
        EXPECT_EQ(c.keyKept, (read.frames[0]->flags & SDL_SRCCOLORKEY) != 0);
        compare(read.frames[0], reference, 10, 20);
        SDL_FreeSurface(reference);
    }
    releasePictures();
}

// The game's own pictures, read as the game reads them, against SDL's blit of
// the same files: inside the screen and cut at each side.
TEST_F(KeyedBlitTest, EveryBakedPictureDrawsAsSdlDrawsIt) {
    std::vector<std::string> files = testenv::bakedPictures();
    ASSERT_GT(files.size(), 50u);
    for (const std::string& rel : files) {
        const std::string path = testenv::dataDir() + "/" + rel;
        SCOPED_TRACE(path);
        QuorSprite read;
        read.init();
        read.setSource(path.c_str(), 1);
        SDL_Surface* reference = sdlPicture(path);
        ASSERT_TRUE(read.frames[0] && reference);
        const int w = reference->w, h = reference->h;
        const int spots[][2] = {{(800 - w) / 2, (600 - h) / 2}, {-w / 2, -h / 3}, {800 - w / 3, 600 - h / 2},
                                {0, 17}, {0, 17 - 600}};
        for (const auto& spot : spots)
            compare(read.frames[0], reference, spot[0], spot[1]);
        SDL_FreeSurface(reference);
    }
    releasePictures();
}

// The full-screen pictures with no transparent pixel are copied without the key
// test; the pause screen's upper layers are mostly key and keep it.
TEST_F(KeyedBlitTest, TheStarFieldAndTheBackPauseLayerAreReadWithoutAKey) {
    struct Case { const char* file; bool keyed; };
    const Case cases[] = {
        {"Graphics/starfield.bmp", false},
        {"Graphics/game/pausebg1.bmp", false},
        {"Graphics/game/pausebg2.bmp", true},
        {"Graphics/game/pausebg3.bmp", true},
    };
    for (const Case& c : cases) {
        std::string path = testenv::dataDir() + "/" + c.file;
        QuorSprite read;
        read.init();
        read.setSource(path.c_str(), 1);
        ASSERT_TRUE(read.frames[0]) << c.file;
        EXPECT_EQ(c.keyed, (read.frames[0]->flags & SDL_SRCCOLORKEY) != 0) << c.file;
    }
    releasePictures();
}

// The picture as the game read it (format, pitch and every byte, top bytes
// included) against the same file read by SDL alone; both missing counts as
// the same. The key is left out: which pictures keep it is tested above.
void expectReadAsSdlReadsIt(const std::string& path) {
    SCOPED_TRACE(path);
    QuorSprite read;
    read.init();
    read.setSource(path.c_str(), 1);
    SDL_Surface* mine = read.frames[0];
    SDL_Surface* sdl = sdlPicture(path);
    ASSERT_EQ(sdl == NULL, mine == NULL);
    if (!sdl)
        return;
    EXPECT_EQ(sdl->w, mine->w);
    EXPECT_EQ(sdl->h, mine->h);
    EXPECT_EQ(sdl->pitch, mine->pitch);
    EXPECT_EQ(sdl->format->BitsPerPixel, mine->format->BitsPerPixel);
    EXPECT_EQ(sdl->format->Rmask, mine->format->Rmask);
    EXPECT_EQ(sdl->format->Gmask, mine->format->Gmask);
    EXPECT_EQ(sdl->format->Bmask, mine->format->Bmask);
    EXPECT_EQ(sdl->format->Amask, mine->format->Amask);
    const Uint32 ignored = SDL_SRCCOLORKEY | SDL_PREALLOC;
    EXPECT_EQ(sdl->flags & ~ignored, mine->flags & ~ignored);
    if (sdl->w != mine->w || sdl->h != mine->h || sdl->pitch != mine->pitch)
        return;
    EXPECT_EQ(0, testenv::differingRows(sdl, mine)) << "rows that differ";
    SDL_FreeSurface(sdl);
}

// Every baked picture, and files of the baker's kind (read by the game itself)
// and near it (left to SDL): sizes around the rows read at a time, the pixels
// further on, cut short, top-down, other masks and depths.
TEST_F(KeyedBlitTest, PicturesAreReadAsSdlReadsThem) {
    for (const std::string& rel : testenv::bakedPictures())
        expectReadAsSdlReadsIt(testenv::dataDir() + "/" + rel);

    std::string dir = testenv::makeTempDir();
    struct Size { int w, h; Pattern pattern; };
    const Size sizes[] = {{1, 1, opaqueTop}, {3, 5, mixed}, {800, 600, opaqueTop},
                          {7, 1024, mixed}, {5, 1025, opaqueTop}, {2, 2100, mixed}};
    int file = 0;
    for (const Size& size : sizes) {
        std::string path = dir + "/size" + std::to_string(file++) + ".bmp";
        writeBmp(path, size.w, size.h, size.pattern, 500 + file);
        expectReadAsSdlReadsIt(path);
    }

    // Changes to a 20 by 12 file of the baker's kind.
    std::string base = dir + "/base.bmp";
    writeBmp(base, 20, 12, mixed, 77);
    const std::string good = testenv::readFile(base);
    ASSERT_EQ(66u + 20 * 12 * 4, good.size());
    struct Change { const char* what; std::string bytes; };
    std::string gap = good;  // 16 bytes between the masks and the pixels
    gap.insert(66, std::string(16, '\x5a'));
    testenv::putLe32(gap, 10, 66 + 16);
    std::string topDown = good;
    testenv::putLe32(topDown, 22, (Uint32)-12);
    std::string otherMasks = good;  // red and blue swapped
    testenv::putLe32(otherMasks, 54, 0x000000FF);
    testenv::putLe32(otherMasks, 62, 0x00FF0000);
    std::string rgb = good;  // BI_RGB: no masks needed
    testenv::putLe32(rgb, 30, 0);
    std::string planes = good;
    planes[26] = 2;
    std::string tooWide = good;
    testenv::putLe32(tooWide, 18, 5000);
    const Change changes[] = {
        {"the file as written", good},
        {"pixels 16 bytes further on", gap},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one row short", good.substr(0, good.size() - 20 * 4)},
        {"the header only", good.substr(0, 66)},
        {"part of the header", good.substr(0, 40)},
        {"bytes after the pixels", good + std::string(100, '\x11')},
        {"rows top-down", topDown},
        {"red and blue masks swapped", otherMasks},
        {"BI_RGB", rgb},
        {"two planes", planes},
        {"wider than any picture", tooWide},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        std::string path = dir + "/change" + std::to_string(file++) + ".bmp";
        ASSERT_TRUE(testenv::writeFile(path, c.bytes));
        expectReadAsSdlReadsIt(path);
    }
    releasePictures();
}

} // namespace
