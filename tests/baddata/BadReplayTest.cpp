// Broken replay scripts: drevak-replay refuses a script with a malformed line
// before the game starts (nothing run, nothing dumped), names the line on one
// line of stderr and exits with status 2. And a data folder without Graphics/
// plays on: the replay tool runs a game in it with no pictures at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "ReplayScript.h"
#include "shell/Shell.h"
#include "support/CaseNames.h"
#include "support/DataFiles.h"
#include "support/Programs.h"
#include "support/TestEnv.h"

namespace {

using testenv::countLines;
typedef testenv::ProgramRun ReplayResult;

// Runs drevak-replay on script text, with dir as the working directory and
// standard output sent as `toStdout` says (by default kept in out).
ReplayResult runScript(const std::string& dir, const std::string& script,
                       const std::string& toStdout = "") {
    std::string scratch = testenv::makeTempDir();
    EXPECT_TRUE(testenv::writeFile(scratch + "/script.txt", script));
    return testenv::runReplay(dir, scratch + "/script.txt", toStdout);
}

struct BadScript {
    const char* what;
    std::string script;
    int line;  // the line the message must name
};

// Good lines first, with a dump, so that a run that started would print something.
const std::string goodStart = "# a comment\nat 100 dump\n\nat 200 press SPACE\n";

// 25,600 presses at one time near the top of the clock, then a dump.
std::string inputsPilingUp() {
    std::string script;
    for (int i = 0; i < 25600; i++)
        script += "at 4294966000 press H\n";
    return script + "at 4294967000 dump\n";
}

const BadScript badScripts[] = {
    // what                     script                                            line named
    {"time not a number", "at abc press SPACE\n", 1},
    {"negative time", "at -5 press SPACE\n", 1},
    {"time above 32 bits", "at 4294967296 quit\n", 1},
    {"time the clock cannot pass", "at 4294967265 quit\n", 1},
    {"time just past the reach", "at 4294967041 quit\n", 1},
    {"time at the top of 32 bits", goodStart + "at 4294967295 dump\n", 5},
    {"stall without a time", "at 300 stall\n", 1},
    {"stall time not a number", goodStart + "at 300 stall soon\n", 5},
    {"stall time above 32 bits", "at 300 stall 4294967296\n", 1},
    {"stall with two times", "at 300 stall 5 6\n", 1},
    {"stall past the clock's reach", goodStart + "at 300 stall 4294967000\n", 5},
    {"stalls adding up past the reach",
     "at 100 stall 2147483647\nat 50 dump\nat 200 stall 2147483647\n", 3},
    // A game begun at the top: its first step and flip come 101 ms after it
    // began, past the wrap (the dump would never be made, the run never end).
    {"a game begun by a stall near the top",
     "at 1000 press SPACE\nat 1000 stall 4294966264\nat 4294967264 dump\n", 3},
    // The stall comes at the title's pass at 1008 ms, 8 ms after its time.
    {"a stall that comes late near the top",
     "at 1000 press SPACE\nat 1000 stall 4294966260\nat 4294967030 dump\n", 2},
    // 25,600 inputs at one time take 100 passes of 16 ms: the 66th full queue
    // would carry the clock past the reach.
    {"inputs piling up near the top", inputsPilingUp(), 16896},
    {"NUL in a shot name", std::string("at 100 shot a.bmp\0.txt\n", 23), 1},
    {"shot named .. and a NUL", std::string("at 100 shot ..\0\n", 16), 1},
    {"NUL in a comment", goodStart + std::string("at 300 quit # a\0b\n", 18), 5},
    {"no at", "press SPACE at 100\n", 1},
    {"no action", "at 100\n", 1},
    {"unknown action", goodStart + "at 300 jump\n", 5},
    {"unknown key", goodStart + "at 300 press SPACEBAR\n", 5},
    {"lower-case key", "at 300 press space\n", 1},
    {"press without a key", "at 300 press\n", 1},
    {"two keys", "at 300 release LEFT RIGHT\n", 1},
    {"words after quit", goodStart + "at 300 quit now\n", 5},
    {"shot without a file", "at 300 shot\n", 1},
    {"shot name too long", "at 300 shot " + std::string(5000, 'a') + ".bmp\n", 1},
    {"shot to an absolute path", "at 300 shot /tmp/title.bmp\n", 1},
    {"shot up out of the folder", goodStart + "at 300 shot ../title.bmp\n", 5},
    {"shot named ..", "at 300 shot ..\n", 1},
    {"shot through .. inside the name", "at 300 shot shots/../../title.bmp\n", 1},
    {"shot into a folder ending in ..", "at 300 shot shots/..\n", 1},
    {"binary garbage", goodStart + std::string("\x01\xff\xfe at \x7f\n", 8), 5},
    {"a megabyte on one line", std::string(1 << 20, 'x') + "\n", 1},
    {"bad line after many good ones", [] {
         std::string s;
         for (int i = 0; i < 1000; i++)
             s += "at " + std::to_string(i * 10) + " press LEFT\n";
         return s + "at 99999 presss LEFT\n";
     }(), 1001},
};

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadScript& bad, std::ostream* os) { *os << bad.what; }

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, RefusedBeforeTheGameStartsWithTheLineNamed) {
    const BadScript& bad = GetParam();
    ReplayResult r = runScript(testenv::dataDir(), bad.script);
    EXPECT_EQ(2, r.status) << bad.what << ": " << r.err;
    EXPECT_EQ("", r.out) << bad.what << ": the game ran";
    EXPECT_EQ(1, countLines(r.err)) << r.err;
    std::string named = "line " + std::to_string(bad.line) + ":";
    EXPECT_NE(std::string::npos, r.err.find(named)) << bad.what << ": " << r.err;
}

INSTANTIATE_TEST_SUITE_P(ReplayScripts, BadScriptTest, ::testing::ValuesIn(badScripts),
                         testenv::NameByWhat());

// Script words in messages: control bytes escaped, a long word cut to 40 bytes
// with its length given, so that a message is one short line that is safe to
// show on a terminal.
struct BadWord {
    const char* what;
    std::string script;
    std::string said;  // what the message must hold
};

const BadWord badWords[] = {
    // what                        script                                                  the message holds
    {"escape sequence as action", "at 100 \x1b[2J\x1b]0;owned\x07\n",
     "line 1: unknown action \"\\x1b[2J\\x1b]0;owned\\x07\""},
    {"NUL in a key", std::string("at 100 press SP\0CE\n", 20), "unknown key \"SP\\x00CE\""},
    {"bytes above 126 in a time", "at 1\x9b\xff dump\n", "\"1\\x9b\\xff\" is not a time"},
    {"quotes and backslashes", "at 100 press \"\\\n", "unknown key \"\\\"\\\\\""},
    {"a byte order mark after line 1", "at 100 dump\n\xef\xbb\xbf" "at 200 quit\n",
     "line 2: expected \"at MS ACTION\", found \"\\xef\\xbb\\xbf" "at\""},
    {"NUL in a shot name", std::string("at 100 shot a.bmp\0.txt\n", 23),
     "shot \"a.bmp\\x00.txt\" holds a NUL byte"},
    {"a megabyte word as action", "at 100 " + std::string(1 << 20, 'j') + "\n",
     "unknown action \"" + std::string(40, 'j') + "\"... (1048576 bytes)"},
    {"a long shot name going up", "at 100 shot ../" + std::string(3000, 's') + "\n",
     "shot \"../" + std::string(37, 's') + "\"... (3003 bytes) goes up out of the folder"},
    {"a long escaped time", "at " + std::string(60, '\x1b') + " dump\n",
     "\"" + [] {
         std::string e;
         for (int i = 0; i < 40; i++)
             e += "\\x1b";
         return e;
     }() + "\"... (60 bytes) is not a time"},
};

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadWord& bad, std::ostream* os) { *os << bad.what; }

class BadWordTest : public ::testing::TestWithParam<BadWord> {};

TEST_P(BadWordTest, MessageShowsTheWordEscapedAndCut) {
    const BadWord& bad = GetParam();
    ReplayResult r = runScript(testenv::dataDir(), bad.script);
    EXPECT_EQ(2, r.status) << bad.what;
    EXPECT_NE(std::string::npos, r.err.find(bad.said)) << bad.what << ": " << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ('\n', r.err.back());
    for (size_t i = 0; i + 1 < r.err.size(); i++) {
        unsigned char c = (unsigned char)r.err[i];
        ASSERT_TRUE(c >= 0x20 && c < 0x7f) << bad.what << ": byte " << (int)c << " at " << i;
    }
    EXPECT_LT(r.err.size(), 400u) << bad.what;
}

INSTANTIATE_TEST_SUITE_P(ReplayWords, BadWordTest, ::testing::ValuesIn(badWords),
                         testenv::NameByWhat());

// Shot names that stay inside the folder are taken as they are.
TEST(BadReplay, ShotNamesInsideTheFolderAreAccepted) {
    const char* inside[] = {"title.bmp", "shots/title.bmp", "./title.bmp", "a..b.bmp",
                            "..title.bmp", "shots/.../x.bmp", "shots//x.bmp"};
    for (const char* name : inside)
        EXPECT_EQ("", shotNameFault(name)) << name;
    const char* outside[] = {"/title.bmp", "//x", "..", "../x", "a/..", "a/../b", "a/b/../../.."};
    for (const char* name : outside)
        EXPECT_NE("", shotNameFault(name)) << name;
}

// A script saved with a UTF-8 byte order mark (and Windows line ends), as some
// editors save it: the mark is skipped, the script runs.
TEST(BadReplay, ALeadingByteOrderMarkIsSkipped) {
    ReplayResult r = runScript(testenv::dataDir(), "\xef\xbb\xbf" "at 100 dump\r\nat 200 quit\r\n");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_EQ(1, countLines(r.out)) << r.out;
}

TEST(BadReplay, MissingScriptFileIsRefused) {
    std::string dir = testenv::makeTempDir();
    ReplayResult r = testenv::runReplay(dir, dir + "/none.txt", ">/dev/null");
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(1, countLines(r.err)) << r.err;
}

// The value of "key": in a dump line, as text up to the next comma or brace.
std::string field(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos)
        return "";
    at += key.size() + 3;
    size_t end = json.find_first_of(",}", at);
    return json.substr(at, end - at);
}

// What is given as the script but is not a file: refused with one line and
// status 2 (read as a file, a folder would run as an empty script and a pipe
// would wait forever).
TEST(BadReplay, ScriptsThatAreNotFilesAreRefused) {
    std::string dir = testenv::makeTempDir();
    ASSERT_EQ(0, mkdir((dir + "/folder.txt").c_str(), 0755));
    ASSERT_EQ(0, mkfifo((dir + "/pipe.txt").c_str(), 0644));
    const char* notFiles[] = {"folder.txt", "pipe.txt", "/dev/null"};
    for (const char* name : notFiles) {
        std::string path = name[0] == '/' ? name : dir + "/" + name;
        ReplayResult r = testenv::runReplay(testenv::dataDir(), path);
        EXPECT_EQ(2, r.status) << name;
        EXPECT_EQ("", r.out) << name;
        EXPECT_EQ(1, countLines(r.err)) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("cannot read " + path + ": not a regular file"))
            << r.err;
    }
}

// A stall: the clock jumps on by its time at once, as when the process was
// stopped, with no frame in between; what fell due meanwhile comes at once.
TEST(BadReplay, AStallMovesTheClockOnAtOnce) {
    ReplayResult r = runScript(testenv::dataDir(), "at 1000 dump\nat 2000 stall 60000\nat 2000 dump\n"
                                                   "at 30000 dump\nat 62100 quit\n");
    EXPECT_EQ(0, r.status) << r.err;
    ASSERT_EQ(3, countLines(r.out)) << r.out;
    std::string second = r.out.substr(r.out.find('\n') + 1);
    long before = atol(field(r.out, "t").c_str());
    long after = atol(field(second, "t").c_str());
    long meanwhile = atol(field(second.substr(second.find('\n') + 1), "t").c_str());
    EXPECT_LT(before, 2000);
    // The dump due at 2000 ms is the first frame after the stall: 60 s later,
    // within a flip or two; the one due at 30 s is made at that same frame.
    EXPECT_GE(after, 2000 + 60000);
    EXPECT_LT(after, 2000 + 60000 + 2 * 16);
    EXPECT_EQ(after, meanwhile);
}

// The latest time the clock can reach, reached by a stall that starts a game
// there, the hardest case: the game's first step and the dump's flip come up
// to 117 ms later, and the run ends before the clock wraps.
TEST(BadReplay, TheLatestTimeTheClockCanReachEndsTheRun) {
    ReplayResult r = runScript(testenv::dataDir(),
                               "at 1000 press SPACE\nat 1000 stall 4294966025\nat 4294967040 dump\n");
    EXPECT_EQ(0, r.status) << r.err;
    ASSERT_EQ(1, countLines(r.out)) << r.out;
    EXPECT_EQ("\"game\"", field(r.out, "screen"));
    EXPECT_GE(atoll(field(r.out, "t").c_str()), 4294967040ll);
}

// Shots that cannot be written, and files a shot must not replace: each is said
// on stderr with the line, the run goes on, and the tool exits with status 1.
struct BadShot {
    const char* what;
    void (*prepare)(const std::string& dir);  // in the folder the tool runs in
    const char* name;                         // the shot's file name
    const char* said;                         // what the message must hold
};

void nothing(const std::string&) {}
void textFile(const std::string& dir) { testenv::writeFile(dir + "/notes.bmp", "my notes\n"); }
void emptyFile(const std::string& dir) { testenv::writeFile(dir + "/empty.bmp", ""); }
void pipeShot(const std::string& dir) { mkfifo((dir + "/pipe.bmp").c_str(), 0644); }
void folderShot(const std::string& dir) { mkdir((dir + "/folder.bmp").c_str(), 0755); }
void linkToDevice(const std::string& dir) { symlink("/dev/full", (dir + "/full.bmp").c_str()); }
// Links that lead out of the folder (to a folder made beside it), or to a
// picture inside it: a link on the way or in the shot's own place is never
// followed, whatever it leads to.
std::string outsideFolder() {
    std::string outside = testenv::makeTempDir();
    testenv::writeFile(outside + "/art.bmp", testenv::solidBmpBytes(4, 4, 0x3366CC, 24));
    return outside;
}
void linkToFolderOutside(const std::string& dir) { symlink(outsideFolder().c_str(), (dir + "/out").c_str()); }
void linkDeeperInThePath(const std::string& dir) {
    mkdir((dir + "/shots").c_str(), 0755);
    symlink(outsideFolder().c_str(), (dir + "/shots/out").c_str());
}
void linkToBmpOutside(const std::string& dir) {
    symlink((outsideFolder() + "/art.bmp").c_str(), (dir + "/pic.bmp").c_str());
}
void linkToNothingOutside(const std::string& dir) {
    symlink((outsideFolder() + "/new.bmp").c_str(), (dir + "/new.bmp").c_str());
}
void linkToBmpInside(const std::string& dir) {
    testenv::writeFile(dir + "/real.bmp", testenv::solidBmpBytes(4, 4, 0x3366CC, 24));
    symlink("real.bmp", (dir + "/alias.bmp").c_str());
}

const BadShot badShots[] = {
    // what                  prepare       shot name           the message holds
    {"no such folder", nothing, "missing/title.bmp", "No such file or directory"},
    {"a text file", textFile, "notes.bmp", "an existing file that is not a BMP picture"},
    {"an empty file", emptyFile, "empty.bmp", "an existing file that is not a BMP picture"},
    {"a pipe", pipeShot, "pipe.bmp", "an existing file that is not a regular file"},
    {"a folder", folderShot, "folder.bmp", "Is a directory"},
    {"a device", linkToDevice, "full.bmp", "an existing file that is not a regular file"},
    {"a link to a folder outside", linkToFolderOutside, "out/x.bmp",
     "\"out\" is a symbolic link, not followed: shots stay inside the folder the tool runs in"},
    {"a link deeper in the path", linkDeeperInThePath, "shots/./out/x.bmp",
     "\"shots/./out\" is a symbolic link, not followed"},
    {"a link to a BMP outside", linkToBmpOutside, "pic.bmp",
     "an existing file that is not a regular file (a symbolic link, not followed)"},
    {"a link to a missing file outside", linkToNothingOutside, "new.bmp",
     "an existing file that is not a regular file (a symbolic link, not followed)"},
    {"a link to a BMP inside", linkToBmpInside, "alias.bmp",
     "an existing file that is not a regular file (a symbolic link, not followed)"},
};

// GoogleTest prints a case by what it is, not as the struct's raw bytes.
void PrintTo(const BadShot& bad, std::ostream* os) { *os << bad.what; }

class BadShotTest : public ::testing::TestWithParam<BadShot> {};

// The bytes of a regular file; for anything else (a pipe would block the
// reader, a device read without end) only what kind it is.
std::string contentsOf(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return "(none)";
    if (!S_ISREG(st.st_mode))
        return "(mode " + std::to_string(st.st_mode & S_IFMT) + ")";
    return testenv::readFile(path);
}

TEST_P(BadShotTest, SaidAndStatusOne) {
    const BadShot& bad = GetParam();
    std::string dir = testenv::makeTempDir();
    testenv::writeWorkingFont(dir + "/font1");
    testenv::writeWorkingFont(dir + "/font2");
    bad.prepare(dir);
    std::string name = bad.name;
    std::string before = contentsOf(dir + "/" + name);
    ReplayResult r = runScript(dir, "at 100 shot " + name + "\nat 200 dump\nat 300 quit\n");
    EXPECT_EQ(1, r.status) << bad.what << ": " << r.err;
    EXPECT_EQ(1, countLines(r.out)) << bad.what << ": the run did not go on to its dump";
    EXPECT_EQ(1, countLines(r.err)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("line 1: cannot save shot \"" + name + "\": " + bad.said))
        << bad.what << ": " << r.err;
    EXPECT_EQ(before, contentsOf(dir + "/" + name)) << bad.what << ": the file changed";
}

INSTANTIATE_TEST_SUITE_P(ReplayShots, BadShotTest, ::testing::ValuesIn(badShots),
                         testenv::NameByWhat());

// A shot is written in the folder the tool runs in (into a sub-folder too), and
// replaces a BMP picture of the same name.
TEST(BadReplay, ShotsAreWrittenInsideTheFolderAndReplaceOnlyPictures) {
    std::string dir = testenv::makeTempDir();
    testenv::writeWorkingFont(dir + "/font1");
    testenv::writeWorkingFont(dir + "/font2");
    ASSERT_EQ(0, mkdir((dir + "/shots").c_str(), 0755));
    std::string old = testenv::solidBmpBytes(4, 4, 0x3366CC, 24);
    ASSERT_TRUE(testenv::writeFile(dir + "/old.bmp", old));
    ReplayResult r = runScript(dir, "at 100 shot shots/new.bmp\nat 100 shot old.bmp\nat 300 quit\n");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    for (const char* name : {"shots/new.bmp", "old.bmp"}) {
        SDL_Surface* shot = SDL_LoadBMP((dir + "/" + name).c_str());
        ASSERT_NE((SDL_Surface*)NULL, shot) << name;
        EXPECT_EQ(800, shot->w) << name;
        EXPECT_EQ(600, shot->h) << name;
        SDL_FreeSurface(shot);
    }
}

// Dumps that cannot be written: standard output closed, or a full device. The
// run says so once and exits with status 1; with standard output closed a shot
// file opened later must not receive the dumps either.
TEST(BadReplay, DumpsThatCannotBeWrittenGiveStatusOne) {
    const char* outputs[] = {">&-", ">/dev/full"};
    for (const char* to : outputs) {
        std::string dir = testenv::makeTempDir();
        testenv::writeWorkingFont(dir + "/font1");
        testenv::writeWorkingFont(dir + "/font2");
        ReplayResult r = runScript(
            dir, "at 100 dump\nat 200 shot title.bmp\nat 300 dump\nat 400 dump\nat 500 quit\n", to);
        EXPECT_EQ(1, r.status) << to << ": " << r.err;
        EXPECT_EQ(1, countLines(r.err)) << to << ": " << r.err;
        EXPECT_NE(std::string::npos, r.err.find("cannot write the dumps to standard output"))
            << to << ": " << r.err;
        SDL_Surface* shot = SDL_LoadBMP((dir + "/title.bmp").c_str());
        ASSERT_NE((SDL_Surface*)NULL, shot) << to << ": the shot is no picture";
        EXPECT_EQ(800, shot->w);
        SDL_FreeSurface(shot);
        EXPECT_EQ(std::string::npos, testenv::readFile(dir + "/title.bmp").find("\"screen\""))
            << to << ": a dump went into the shot";
    }
}

// Shots and dumps due after the game has ended are named, with status 1.
TEST(BadReplay, OutputsDueAfterTheGameEndedAreNamed) {
    std::string dir = testenv::makeTempDir();
    testenv::writeWorkingFont(dir + "/font1");
    testenv::writeWorkingFont(dir + "/font2");
    std::string script = "at 100 dump\nat 1000 quit\nat 5000 dump\nat 6000 shot late.bmp\n";
    for (int i = 0; i < 5; i++)
        script += "at " + std::to_string(7000 + i) + " dump\n";
    ReplayResult r = runScript(dir, script);
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_EQ(1, countLines(r.out));
    EXPECT_EQ(1, countLines(r.err)) << r.err;
    EXPECT_NE(std::string::npos,
              r.err.find("before line 3 (dump at 5000 ms), line 4 (shot \"late.bmp\" at 6000 ms), "
                         "line 5 (dump at 7000 ms) and 4 more\n"))
        << r.err;
    EXPECT_EQ("", testenv::readFile(dir + "/late.bmp"));
}

// A thousand events due at once (the scripted event queue holds 256): none is
// lost. 999 presses of Up, then Escape, all at 500 ms: Escape on the title screen
// ends the program, so the dump at 5 s is never made.
TEST(BadReplay, AThousandEventsDueAtOnceAreAllTaken) {
    std::string script;
    for (int i = 0; i < 999; i++)
        script += "at 500 press UP\n";
    script += "at 500 press ESCAPE\nat 400 dump\nat 5000 dump\n";
    ReplayResult r = runScript(testenv::dataDir(), script);
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_EQ(1, countLines(r.out)) << r.out;
    EXPECT_NE(std::string::npos, r.err.find("before line 1002 (dump at 5000 ms)\n")) << r.err;
    // The same presses without Escape: the title screen is still there at 5 s.
    script.erase(script.find("at 500 press ESCAPE\n"), 20);
    r = runScript(testenv::dataDir(), script);
    EXPECT_EQ(0, r.status) << r.err;
    ASSERT_EQ(2, countLines(r.out)) << r.out;
    EXPECT_EQ("\"title\"", field(r.out.substr(r.out.find('\n') + 1), "screen"));
}

// Fonts but no Graphics/: a game starts, the ship moves and fires, the pause
// screen comes and goes, the title returns, and the program ends on quit.
TEST(BadReplay, DataFolderWithoutGraphicsPlaysOn) {
    std::string dir = testenv::makeTempDir();
    testenv::writeWorkingFont(dir + "/font1");
    testenv::writeWorkingFont(dir + "/font2");
    const char* script =
        "at 500 press SPACE\nat 600 release SPACE\n"
        "at 2000 press LEFT\nat 4000 release LEFT\n"
        "at 4500 press SPACE\nat 4600 release SPACE\nat 5000 press CAPSLOCK\nat 6000 release CAPSLOCK\n"
        "at 19000 dump\n"
        "at 20000 press P\nat 20100 release P\nat 21000 dump\n"
        "at 22000 press ESCAPE\nat 22100 release ESCAPE\nat 23000 dump\n"
        "at 24000 quit\n";
    ReplayResult r = runScript(dir, script);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    ASSERT_EQ(3, countLines(r.out)) << r.out;
    std::string playing = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ("\"game\"", field(playing, "screen"));
    std::string player = playing.substr(playing.find("\"player\":{"));
    // Two seconds of Left: 20 steps of shipStep pixels from 350.
    EXPECT_EQ(std::to_string(350 - 20 * shipStep), field(player, "x")) << player;
    std::string rest = r.out.substr(r.out.find('\n') + 1);
    EXPECT_EQ("\"pause\"", field(rest, "screen"));
    EXPECT_EQ("\"title\"", field(rest.substr(rest.find('\n') + 1), "screen"));
}

} // namespace
