// Broken picture files: a sprite whose BMP is missing, empty, cut short or not a
// BMP at all loads no picture, and drawing it changes nothing on the screen.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "platform/Scripted.h"
#include "sprite/QuorSprite.h"
#include "support/CaseNames.h"
#include "support/DataFiles.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

// The bytes of a valid w by h 24-bit BMP (SDL's own writer), for cutting up.
std::string goodBmp(int w, int h) { return testenv::solidBmpBytes(w, h, 0x3366CC, 24); }

// A BMP header that promises a 30000 by 30000 24-bit picture but holds 16 bytes of it.
std::string hugeHeader() {
    std::string b = goodBmp(4, 4).substr(0, 54);
    testenv::putLe32(b, 18, 30000);
    testenv::putLe32(b, 22, 30000);
    return b + std::string(16, '\x55');
}

// The good picture with its pixel-data offset pointed far past the end of the file.
std::string offsetPastEnd() {
    std::string b = goodBmp(4, 4);
    testenv::putLe32(b, 10, 0x7FFFFFF0);
    return b;
}

// The OS/2 form of the header (12 bytes, 16-bit sides) claiming 65535 by 65535.
std::string hugeOs2Header() {
    std::string b = std::string("BM") + std::string(12, '\0');
    b[10] = 26;
    b += std::string("\x0c\0\0\0\xff\xff\xff\xff\x01\0\x18\0", 12);
    return b + std::string(16, '\x55');
}

// Found by the picture fuzzer: an OS/2 header one byte short of complete, claiming
// 65535 by 65280; SDL took zeros for the missing bytes and used 16 GB.
std::string os2HeaderCutShort() {
    static const char bytes[] = "BM2\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\xff\xff\0\xff\0\0\x20";
    return std::string(bytes, sizeof(bytes) - 1);
}

// Rows stored top-down (negative height), 30000 of them claimed.
std::string hugeTopDown() {
    std::string b = hugeHeader();
    testenv::putLe32(b, 22, (Uint32)-30000);
    return b;
}

struct BadPicture {
    const char* what;
    bool exists;
    std::string (*bytes)();
};

const BadPicture badPictures[] = {
    // what                       file exists  its bytes
    {"missing file", false, 0},
    {"empty file", true, [] { return std::string(); }},
    {"only the magic", true, [] { return std::string("BM"); }},
    {"header cut at 10 bytes", true, [] { return goodBmp(8, 8).substr(0, 10); }},
    {"header cut at 30 bytes", true, [] { return goodBmp(8, 8).substr(0, 30); }},
    {"pixels cut in half", true,
     [] {
         std::string b = goodBmp(8, 8);
         return b.substr(0, 54 + (b.size() - 54) / 2);
     }},
    {"text file", true, [] { return std::string("this is not a picture\n"); }},
    {"garbage bytes", true,
     [] {
         std::string b(600, '\0');
         for (size_t i = 0; i < b.size(); i++)
             b[i] = (char)(i * 151 + 7);
         return b;
     }},
    {"wrong magic", true,
     [] {
         std::string b = goodBmp(4, 4);
         b[0] = 'P';
         b[1] = 'K';
         return b;
     }},
    {"huge size, no pixels", true, hugeHeader},
    {"huge OS2 header", true, hugeOs2Header},
    {"huge top down", true, hugeTopDown},
    {"OS2 header cut short", true, os2HeaderCutShort},
    {"pixel offset past the end", true, offsetPastEnd},
};

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadPicture& bad, std::ostream* os) { *os << bad.what; }

// The private screen in one colour, to see what a draw changed.
class PrivateScreenTest : public testenv::PrivateScreenTest {
protected:
    void SetUp() override {
        testenv::PrivateScreenTest::SetUp();
        SDL_FillRect(canvas, NULL, 0x102030);
    }
};

class BadPictureTest : public PrivateScreenTest, public ::testing::WithParamInterface<BadPicture> {};

// Peak memory of the process so far, in megabytes.
long peakMegabytes() {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

TEST_P(BadPictureTest, LoadsNothingAndDrawsNothing) {
    const BadPicture& bad = GetParam();
    std::string path = testenv::makeTempDir() + "/picture.bmp";
    if (bad.exists) {
        ASSERT_TRUE(testenv::writeFile(path, bad.bytes()));
    }

    QuorSprite s;
    memset(&s, 0, sizeof(s));
    s.init();
    long peakBefore = peakMegabytes();
    s.setSource(path.c_str(), 1);
    EXPECT_EQ(NULL, s.frames[0]) << bad.what;
    // None of these files is over 2 kB: loading one must not take memory by the picture it claims.
    EXPECT_LT(peakMegabytes() - peakBefore, 256) << bad.what;
    EXPECT_EQ(-1, s.curFrame);

    SDL_Surface* before = testenv::copyOf(screen);
    for (int i = 0; i < 5; i++) {
        scripted::now += 100;
        draw(s, 10 * i, 20 * i);
    }
    EXPECT_EQ(0, testenv::differingRows(before, screen)) << bad.what << ": rows of the screen changed";
    SDL_FreeSurface(before);
    releasePictures();
}

INSTANTIATE_TEST_SUITE_P(Pictures, BadPictureTest, ::testing::ValuesIn(badPictures),
                         testenv::NameByWhat());

// Pictures that are not files: each counts as missing. A pipe with no writer
// would block a loader that opened it for reading (the test would time out).
struct NotAFile {
    const char* what;
    int (*make)(const std::string& path);  // 0 when made
};

const NotAFile notFiles[] = {
    // what                      made by
    {"a pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644); }},
    {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); }},
    {"a device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()); }},
    {"a link to a pipe",
     [](const std::string& p) {
         int made = mkfifo((p + ".pipe").c_str(), 0644);
         return made != 0 ? made : symlink((p + ".pipe").c_str(), p.c_str());
     }},
};

// Files that are not files, drawn on the same private screen.
typedef PrivateScreenTest NotAFileTest;

TEST_F(NotAFileTest, EveryKindCountsAsMissing) {
    for (const NotAFile& bad : notFiles) {
        std::string path = testenv::makeTempDir() + "/picture.bmp";
        ASSERT_EQ(0, bad.make(path)) << bad.what;
        QuorSprite s;
        memset(&s, 0, sizeof(s));
        s.init();
        s.setSource(path.c_str(), 1);
        EXPECT_EQ(NULL, s.frames[0]) << bad.what;
        SDL_Surface* before = testenv::copyOf(screen);
        draw(s, 10, 20);
        EXPECT_EQ(0, testenv::differingRows(before, screen)) << bad.what << ": rows of the screen changed";
        SDL_FreeSurface(before);
    }
    // A link to a good picture is still a picture.
    std::string dir = testenv::makeTempDir();
    ASSERT_TRUE(testenv::writeFile(dir + "/good.bmp", goodBmp(4, 4)));
    ASSERT_EQ(0, symlink((dir + "/good.bmp").c_str(), (dir + "/link.bmp").c_str()));
    QuorSprite s;
    memset(&s, 0, sizeof(s));
    s.init();
    s.setSource((dir + "/link.bmp").c_str(), 1);
    ASSERT_NE((SDL_Surface*)NULL, s.frames[0]);
    EXPECT_EQ(4, s.frames[0]->w);
    releasePictures();
}

// An animation whose second frame is a pipe: the other frames load and show.
TEST_F(NotAFileTest, APipeAmongTheFramesIsSkipped) {
    std::string dir = testenv::makeTempDir();
    std::string good = goodBmp(4, 4);
    ASSERT_TRUE(testenv::writeFile(dir + "/anim1.bmp", good));
    ASSERT_EQ(0, mkfifo((dir + "/anim2.bmp").c_str(), 0644));
    ASSERT_TRUE(testenv::writeFile(dir + "/anim3.bmp", good));
    QuorSprite s;
    memset(&s, 0, sizeof(s));
    s.init();
    s.setSource((dir + "/anim").c_str(), 3);
    EXPECT_NE((SDL_Surface*)NULL, s.frames[0]);
    EXPECT_EQ(NULL, s.frames[1]);
    EXPECT_NE((SDL_Surface*)NULL, s.frames[2]);
    releasePictures();
}

// The largest accepted side still loads.
TEST(BadPictureSize, PictureAtTheLargestSideLoads) {
    std::string path = testenv::makeTempDir() + "/wide.bmp";
    ASSERT_TRUE(testenv::writeFile(path, goodBmp(4096, 2)));
    QuorSprite s;
    memset(&s, 0, sizeof(s));
    s.init();
    s.setSource(path.c_str(), 1);
    ASSERT_NE((SDL_Surface*)NULL, s.frames[0]);
    EXPECT_EQ(4096, s.frames[0]->w);
    releasePictures();
}

// A four-frame animation whose second and fourth files are broken runs on: the
// good frames are shown in turn, the broken ones show nothing.
typedef testenv::PrivateScreenTest BadPictureFrames;

TEST_F(BadPictureFrames, BrokenFramesAreSkippedInTheAnimation) {
    std::string dir = testenv::makeTempDir();
    std::string good = goodBmp(4, 4);
    ASSERT_TRUE(testenv::writeFile(dir + "/anim1.bmp", good));
    ASSERT_TRUE(testenv::writeFile(dir + "/anim2.bmp", good.substr(0, 20)));
    ASSERT_TRUE(testenv::writeFile(dir + "/anim3.bmp", good));
    std::string stem = dir + "/anim";

    QuorSprite s;
    memset(&s, 0, sizeof(s));
    s.init();
    s.setDelay(100);
    s.setSource(stem.c_str(), 4);
    ASSERT_NE((SDL_Surface*)NULL, s.frames[0]);
    EXPECT_EQ(NULL, s.frames[1]);
    ASSERT_NE((SDL_Surface*)NULL, s.frames[2]);
    EXPECT_EQ(NULL, s.frames[3]);

    // One draw per 101 ms walks the frames 0, 1, 2, 3, 0; only 0 and 2 paint.
    const bool paints[] = {true, false, true, false, true};
    for (int i = 0; i < 5; i++) {
        SDL_FillRect(canvas, NULL, 0);
        draw(s, 100, 100);
        EXPECT_EQ(i % 4, s.curFrame);
        Uint32 pixel = ((Uint32*)((Uint8*)canvas->pixels + 101 * canvas->pitch))[101] & 0xFFFFFF;
        EXPECT_EQ(paints[i] ? 0x3366CCu : 0u, pixel) << "draw " << i;
        scripted::now += 101;
    }
    releasePictures();
}

} // namespace
