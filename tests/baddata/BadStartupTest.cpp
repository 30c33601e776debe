// Start-up with broken data: a missing or unusable font stops the game with one
// line on stderr naming the font and the folder looked in, and status 1; a data
// folder without Graphics/ starts anyway, with no pictures.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "shell/Shell.h"
#include "support/CaseNames.h"
#include "support/DataFiles.h"
#include "support/Programs.h"
#include "support/TestEnv.h"

namespace {

struct BadStart {
    const char* what;
    void (*makeData)(const std::string& dir);
    const char* named;  // the font folder the message must name
    const char* fault;  // the file and the fault it must say
    bool hint;          // whether it tells to run the game from its data folder
};

void noFonts(const std::string&) {}
void noFont2(const std::string& dir) { testenv::writeWorkingFont(dir + "/font1"); }
void bothFonts(const std::string& dir) {
    testenv::writeWorkingFont(dir + "/font1");
    testenv::writeWorkingFont(dir + "/font2");
}
void font1SizeZero(const std::string& dir) {
    bothFonts(dir);
    testenv::writeFile(dir + "/font1/font.ini", "0\n");
}
void font1NotANumber(const std::string& dir) {
    bothFonts(dir);
    testenv::writeFile(dir + "/font1/font.ini", "sixteen\n");
}
void font2NoRaw(const std::string& dir) {
    bothFonts(dir);
    remove((dir + "/font2/font.raw").c_str());
}
void font2Huge(const std::string& dir) {
    bothFonts(dir);
    testenv::writeFile(dir + "/font2/font.ini", "100000\n");
}
void font1IniPipe(const std::string& dir) {
    bothFonts(dir);
    remove((dir + "/font1/font.ini").c_str());
    mkfifo((dir + "/font1/font.ini").c_str(), 0644);
}
void font2RawFolder(const std::string& dir) {
    bothFonts(dir);
    remove((dir + "/font2/font.raw").c_str());
    mkdir((dir + "/font2/font.raw").c_str(), 0755);
}
void font1NoIni(const std::string& dir) {
    bothFonts(dir);
    remove((dir + "/font1/font.ini").c_str());
}
void font1AFile(const std::string& dir) {
    testenv::writeWorkingFont(dir + "/font2");
    testenv::writeFile(dir + "/font1", "16\n");
}

const BadStart badStarts[] = {
    // what                  data folder made by  font     the fault said                          hint
    {"no fonts at all", noFonts, "font1", "folder font1 not found", true},
    {"no font2", noFont2, "font2", "folder font2 not found", true},
    {"font1 size 0", font1SizeZero, "font1", "font1/font.ini: size 0 outside 1..4096", false},
    {"font1 not a number", font1NotANumber, "font1", "font1/font.ini holds no size", false},
    {"font2 without font.raw", font2NoRaw, "font2", "font2/font.raw not found", false},
    {"font2 size 100000", font2Huge, "font2", "font2/font.ini: size 100000 outside 1..4096", false},
    {"font1 font.ini a pipe", font1IniPipe, "font1", "font1/font.ini is not a regular file", false},
    {"font2 font.raw a folder", font2RawFolder, "font2", "font2/font.raw is not a regular file", false},
    {"font1 without font.ini", font1NoIni, "font1", "font1/font.ini not found", false},
    {"font1 a file", font1AFile, "font1", "font1 is not a folder", false},
};

struct StartRun {
    int status;
    std::string err;
};

// Start-up keeps its fonts in the shell's globals for the whole run; each test
// frees what its own start-up loaded, so that the leak checker sees real leaks only.
void releaseShellFonts() {
    freeFont(font1);
    freeFont(font2);
    freeFont(font3);
    font1 = font2 = font3 = 0;
}

void runSDLMain(void* arg) {
    StartRun* run = (StartRun*)arg;
    ::testing::internal::CaptureStderr();
    run->status = SDL_main(0, 0);
    run->err = ::testing::internal::GetCapturedStderr();
}

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadStart& bad, std::ostream* os) { *os << bad.what; }

class BadStartTest : public ::testing::TestWithParam<BadStart> {};

TEST_P(BadStartTest, OneLineNamingTheFontAndStatusOne) {
    const BadStart& bad = GetParam();
    std::string dir = testenv::makeTempDir();
    bad.makeData(dir);
    char real[PATH_MAX];
    ASSERT_NE((char*)NULL, realpath(dir.c_str(), real));

    StartRun run = {-1, ""};
    testenv::inDir(dir, runSDLMain, &run);
    EXPECT_EQ(1, run.status) << bad.what;
    EXPECT_EQ(1, testenv::countLines(run.err)) << run.err;
    EXPECT_EQ('\n', run.err.empty() ? 0 : run.err.back());
    EXPECT_NE(std::string::npos, run.err.find(std::string("\"") + bad.named + "\"")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(real)) << run.err;
    std::string said = std::string("\": ") + bad.fault + " (looked in " + real + ")";
    EXPECT_NE(std::string::npos, run.err.find(said)) << run.err;
    EXPECT_EQ(bad.hint, run.err.find("run the game from its data folder") != std::string::npos)
        << run.err;
    releaseShellFonts();
}

INSTANTIATE_TEST_SUITE_P(Startup, BadStartTest, ::testing::ValuesIn(badStarts),
                         testenv::NameByWhat());

void runStartUp(void* arg) {
    StartRun* run = (StartRun*)arg;
    ::testing::internal::CaptureStderr();
    run->status = startUp();
    run->err = ::testing::internal::GetCapturedStderr();
}

// Fonts but no Graphics/: start-up succeeds silently and every picture is empty.
TEST(BadStartup, NoGraphicsFolderStartsWithoutPictures) {
    std::string dir = testenv::makeTempDir();
    testenv::writeWorkingFont(dir + "/font1");
    testenv::writeWorkingFont(dir + "/font2");
    StartRun run = {-1, ""};
    testenv::inDir(dir, runStartUp, &run);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    ASSERT_NE((SDLFont*)NULL, font1);
    ASSERT_NE((SDLFont*)NULL, font2);
    ASSERT_NE((SDLFont*)NULL, font3);
    QuorSprite* pictures[] = {&StarField, &Logo, &PressStart, &Pause, &pbg1, &pbg2, &pbg3};
    for (QuorSprite* p : pictures)
        EXPECT_EQ(NULL, p->frames[0]);
    // The title screen's first draws, with nothing to show, are harmless.
    draw(StarField, 0, 0);
    draw(Logo, 200, 100);
    drawString(screen, font1, 10, 10, "Score: %d", 0);
    releaseShellFonts();
}

// font.dat that cannot be used (a folder in its place, a read error) is a
// missing one: the game starts, silently, with the plain advance for each code.
TEST(BadStartup, AnUnusableFontDatStartsWithThePlainAdvance) {
    std::string dir = testenv::makeTempDir();
    bothFonts(dir);
    ASSERT_EQ(0, remove((dir + "/font1/font.dat").c_str()));
    ASSERT_EQ(0, symlink("/proc/self/mem", (dir + "/font1/font.dat").c_str()));
    ASSERT_EQ(0, remove((dir + "/font2/font.dat").c_str()));
    ASSERT_EQ(0, mkdir((dir + "/font2/font.dat").c_str(), 0755));
    StartRun run = {-1, ""};
    testenv::inDir(dir, runStartUp, &run);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    for (SDLFont* font : {font1, font2, font3}) {
        ASSERT_NE((SDLFont*)NULL, font);
        EXPECT_EQ(missingWidthsAdvance, font->charWidths[(unsigned char)'a']);
    }
    releasePictures();
    releaseShellFonts();
}

// A pipe in place of the star field and a folder in place of the logo: start-up
// goes on without those pictures (a loader that opened the pipe would wait forever).
TEST(BadStartup, PicturesThatAreNotFilesCountAsMissing) {
    std::string dir = testenv::makeTempDir();
    bothFonts(dir);
    ASSERT_EQ(0, mkdir((dir + "/Graphics").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir + "/Graphics/game").c_str(), 0755));
    ASSERT_EQ(0, mkfifo((dir + "/Graphics/starfield.bmp").c_str(), 0644));
    ASSERT_EQ(0, mkdir((dir + "/Graphics/game/logo1.bmp").c_str(), 0755));
    ASSERT_TRUE(testenv::writeFile(dir + "/Graphics/game/pause.bmp", testenv::solidBmpBytes(4, 4, 0x3366CC, 24)));
    StartRun run = {-1, ""};
    testenv::inDir(dir, runStartUp, &run);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(NULL, StarField.frames[0]);
    EXPECT_EQ(NULL, Logo.frames[0]);
    EXPECT_NE((SDL_Surface*)NULL, Pause.frames[0]);
    draw(StarField, 0, 0);
    draw(Logo, 200, 100);
    releasePictures();
    releaseShellFonts();
}

// The real game (SDL platform, dummy display) in a folder with no data.
TEST(BadStartup, GameExecutableExitsWithStatusOneAndOneLine) {
    testenv::ProgramRun run = testenv::runProgram(testenv::makeTempDir(),
                                                  testenv::quoted(testenv::gameProgram()));
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(1, testenv::countLines(run.err)) << run.err;
    EXPECT_EQ(0u, run.err.find("drevak: cannot load font \"font1\"")) << run.err;
}

} // namespace
