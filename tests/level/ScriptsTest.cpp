// Level loading: the common reset, the per-level settings, the dialogue and the
// spawn timetables of the five levels.
#include <stdlib.h>

#include "LevelFixture.h"

namespace {

// What each level looks like right after loadLevel.
struct LoadCase {
    // Also the number handed to loadLevel; rows run from 0 to 4 and are loaded one after another
    // into the same world.
    int level;
    int numLines;
    // Level 1's 182 are 181 asteroids plus one last craft at index 181; level 2's 180 are all
    // asteroids.
    int numEvents;
    int playerCraft;
    int playerX, playerY;
    int playerDirection;
    int gunLevel;
    int allyCraft;
    // -666, -666 is the parked position, the same one bannerParked() looks for; only level 2
    // brings the ally onto the field.
    int allyX, allyY;
    int upgradeFrames;  // 1: the upgrade notice has its picture
};

const LoadCase loadCases[] = {
    // lvl lines events craft  px   py   dir  gun  ally  ax    ay   upgrade
    {0, 7, 23, 666, 350, 540, 666, 0, 666, -666, -666, 0},
    {1, 8, 182, 666, 350, 540, 666, 0, 666, -666, -666, 1},
    {2, 7, 180, 666, 350, 320, 666, 1, 0, 200, 400, 0},
    {3, 7, 34, 0, 200, 400, 3, 1, 666, -666, -666, 0},
    {4, 6, 1, 666, 350, 540, 666, 1, 666, -666, -666, 0},
};

} // namespace

// The world is not rebuilt between rows, so each load must also undo what the previous level set:
// level 2 gives the ally craft 0, and level 3 must put 666 back.
TEST_F(LevelTest, LoadResetsTheWorldAndAppliesEachLevelsSettings) {
    for (const LoadCase& c : loadCases) {
        SCOPED_TRACE(c.level);
        // A world left in a messy state by the previous level.
        lvl.gameOver = 1;
        lvl.curLine = 4;
        lvl.curEnemy = 9;
        lvl.nextEvent = 17;
        strcpy(lvl.lastKill, "Asteroid             ");
        lvl.banner.x = 250;
        lvl.upgradeBanner.x = 250;
        lvl.player.gunLevel = 1;
        lvl.player.dead = 1;
        lvl.enemy[3].x = 120;
        lvl.hardMode = 1;
        lvl.score = 1234;

        // A different clock value for each level, such as 101554 for level 2, shows that startTime
        // is taken from the clock at this very load and not left over from the last one.
        scripted::now = t0 + 777 * c.level;
        lvl.loadLevel(c.level);

        EXPECT_EQ(c.level, lvl.levelNum);
        EXPECT_EQ(t0 + 777 * c.level, lvl.startTime);
        EXPECT_EQ(0, lvl.nextEvent);
        // -1 stands for no slot used yet, so that the first spawn advances to slot 0.
        EXPECT_EQ(-1, lvl.curEnemy);
        EXPECT_EQ(-1, lvl.curLine);
        EXPECT_EQ(0, lvl.gameOver);
        EXPECT_STREQ("none", lvl.lastKill);
        // Hard mode and score outlive a load, except that level 0 starts the score again from 0.
        EXPECT_EQ(1, lvl.hardMode);
        EXPECT_EQ(c.level == 0 ? 0 : 1234, lvl.score);

        EXPECT_STREQ("Graphics/game/levelClear.bmp", lvl.banner.source);
        EXPECT_TRUE(bannerParked());
        EXPECT_EQ(-666, lvl.upgradeBanner.x);
        EXPECT_EQ(-666, lvl.upgradeBanner.y);
        // A frame count of 0 means no picture was loaded, so the source is compared only where one
        // is expected.
        EXPECT_EQ(c.upgradeFrames, lvl.upgradeBanner.frameCount);
        if (c.upgradeFrames) {
            EXPECT_STREQ("Graphics/game/upgrade1.bmp", lvl.upgradeBanner.source);
        }

        EXPECT_EQ(c.playerCraft, lvl.player.craft);
        EXPECT_EQ(c.playerX, lvl.player.x);
        EXPECT_EQ(c.playerY, lvl.player.y);
        EXPECT_EQ(c.playerDirection, lvl.player.direction);
        EXPECT_EQ(c.gunLevel, lvl.player.gunLevel);
        EXPECT_EQ(0, lvl.player.dead);
        EXPECT_EQ(c.allyCraft, lvl.ally.craft);
        EXPECT_EQ(c.allyX, lvl.ally.x);
        EXPECT_EQ(c.allyY, lvl.ally.y);

        // An unused slot lies far below the bottom edge at y 600, so it already counts as having
        // left the field, and its death time of 0 counts as alive. Only slot 3 was disturbed
        // above, but every slot is checked.
        for (int i = 0; i < Level::enemySlots; i++) {
            EXPECT_EQ(10000000, lvl.enemy[i].x) << "slot " << i;
            EXPECT_EQ(10000000, lvl.enemy[i].y) << "slot " << i;
            EXPECT_EQ(0u, lvl.enemy[i].deathTime) << "slot " << i;
        }

        EXPECT_EQ(c.numLines, lvl.numLines);
        EXPECT_EQ(c.numEvents, lvl.numEvents);
    }
}

TEST_F(LevelTest, ScoreSurvivesEveryLoadButLevelZero) {
    lvl.score = 500;
    for (int level : {1, 2, 3, 4, 3}) {
        load(level);
        EXPECT_EQ(500, lvl.score) << "level " << level;
    }
    // Level 0 comes last because it wipes the score the loop above relies on.
    load(0);
    EXPECT_EQ(0, lvl.score);
}

namespace {

struct LineCase {
    int level;
    int line;
    int time;  // 10 ms units
    const char* speaker;
    const char* text;
};

// First and last lines of each level, and lines whose double blanks must survive.
const LineCase lineCases[] = {
    {0, 0, 0, "YOU", "Approaching ship, identify yourself!"},
    {0, 3, 950, "YOU", "Property of WHAT?  You're not touching my ship!"},
    {0, 4, 1200, "Invader", "Very well.  You have been warned."},
    {0, 5, 5000, "YOU", "YIKES...."},
    {0, 6, 5500, "", ""},
    {1, 0, 0, "Star Gazer", "SOS!  SOS!  SOS!"},
    {1, 4, 900, "Star Gazer", "Let's just say I'm having trouble with some Drevak.."},
    {1, 6, 12200, "Star Gazer", "Thank you, sir!"},
    {1, 7, 12300, "Star Gazer", "Now take this and help us get out of here!"},
    {2, 0, 0, "Star Gazer", "Our weapons are offline."},
    {2, 5, 8000, "Star Gazer",
     "I'm no fighter, but the Star Gazer's got better stuff than you do!"},
    {2, 6, 8300, "", ""},
    {3, 0, 0, "YOU", "Well well, an enemy Drevak!!!"},
    {3, 5, 3600, "YOU", "No more enemy Drevak!  Heh, heh...."},
    {3, 6, 3900, "", ""},
    {4, 0, 0, "YOU", "Why are you terrorizing the Galaxy!??"},
    {4, 3, 800, "YOU", "Save your breath!  You're about to breath vacuum!"},
    {4, 4, 1000, "Drevak 1", "Now, you will pay for your interference!"},
    {4, 5, 1020, "", ""},
};

} // namespace

// EXPECT_STREQ compares characters and tells an empty string from a null pointer, so the closing
// blank lines must hold "" and not null.
TEST_F(LevelTest, DialogueIsInstalledVerbatim) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " line " << c.line);
        load(c.level);
        EXPECT_EQ(c.time, lvl.lineTime[c.line]);
        EXPECT_STREQ(c.speaker, lvl.lineSpeaker[c.line]);
        EXPECT_STREQ(c.text, lvl.lineText[c.line]);
    }
}

// Stricter than the name: equal times fail too. A step advances by one line at most, so a line
// sharing its time with the next would be replaced at the following step.
TEST_F(LevelTest, DialogueTimesNeverGoBackwards) {
    for (int level = 0; level < 5; level++) {
        load(level);
        for (int i = 1; i < lvl.numLines; i++)
            EXPECT_LT(lvl.lineTime[i - 1], lvl.lineTime[i]) << "level " << level << " line " << i;
    }
}

// Expiry during play blanks the text and speaker of a shown line in these same arrays, so a level
// played again must have them filled in anew.
TEST_F(LevelTest, ReloadingRestoresClearedLines) {
    load(0);
    lvl.lineText[2] = "";
    lvl.lineSpeaker[2] = "";
    load(0);
    EXPECT_STREQ("Invader", lvl.lineSpeaker[2]);
    EXPECT_STREQ("Stand down now, and you will not be harmed.", lvl.lineText[2]);
}

namespace {

// Times here are ten times coarser than the dialogue's: 150 is 15000 ms, whereas a line time of
// 150 would be 1500 ms.
struct EventCase {
    int level;
    int event;
    int time;  // 100 ms units
    int craft;
    int x, y;
    int orders;
};

// Mostly the edges of groups of like events; in level 3, events 0 to 9 are all due at 1000 ms.
// Level 2 has no row and level 1 only its last craft, since asteroids get a random x and are
// checked separately.
const EventCase eventCases[] = {
    // lvl  #   time craft  x     y     orders
    {0, 0, 150, 6, 200, -50, 0},
    {0, 6, 200, 2, 300, -50, 2},
    {0, 15, 345, 3, 350, -50, 0},
    {0, 22, 500, 100, 300, -150, 100},
    {1, 181, 1266, 505, 325, -200, 505},
    {3, 0, 10, 4, 60, -50, 9},
    {3, 4, 10, 4, 330, -50, 9},
    {3, 9, 10, 4, 680, -50, 9},
    {3, 10, 50, 6, 200, -50, 0},
    {3, 16, 100, 5, 300, -50, 2},
    {3, 22, 150, 3, 400, -50, 8},
    {3, 25, 152, 3, 400, -50, 8},
    {3, 26, 300, 1, 300, -50, 5},
    {3, 33, 370, 1, 300, -50, 5},
    {4, 0, 100, 999, 200, -150, 999},
};

} // namespace

TEST_F(LevelTest, TimetablesHoldTheirEvents) {
    for (const EventCase& c : eventCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " event " << c.event);
        load(c.level);
        EXPECT_EQ(c.time, lvl.evTime[c.event]);
        EXPECT_EQ(c.craft, lvl.evCraft[c.event]);
        EXPECT_EQ(c.x, lvl.evX[c.event]);
        EXPECT_EQ(c.y, lvl.evY[c.event]);
        EXPECT_EQ(c.orders, lvl.evOrders[c.event]);
    }
}

// Equal times are allowed here, as events may spawn together. Order matters because nextEvent is a
// single index moving through the timetable.
TEST_F(LevelTest, TimetablesAreInTimeOrder) {
    for (int level = 0; level < 5; level++) {
        load(level);
        for (int i = 1; i < lvl.numEvents; i++)
            EXPECT_LE(lvl.evTime[i - 1], lvl.evTime[i]) << "level " << level << " event " << i;
    }
}

namespace {

// lastTime is written out as a cross-check and equals firstTime + timeStep * (asteroids - 1): for
// level 1, 142 + 6 * 180 = 1222.
struct FieldCase {
    int level;
    int asteroids;
    int firstTime;
    int timeStep;
    int lastTime;
};

const FieldCase fieldCases[] = {
    {1, 181, 142, 6, 1222},
    {2, 180, 300, 4, 1016},
};

} // namespace

// The test seeds the generator only to know what to expect; the game never does.
TEST_F(LevelTest, AsteroidFieldsDrawTheirXFromRandInEventOrder) {
    // Seeding twice rewinds the generator: the load uses up the sequence once, then the test draws
    // the same numbers again. This holds only if loading makes one draw per asteroid, in event
    // order, with no other draw before or between them.
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.level);
        srand(4242);
        load(c.level);
        srand(4242);
        for (int k = 0; k < c.asteroids; k++) {
            SCOPED_TRACE(k);
            EXPECT_EQ(c.firstTime + c.timeStep * k, lvl.evTime[k]);
            EXPECT_EQ(11, lvl.evCraft[k]);
            EXPECT_EQ(-50, lvl.evY[k]);
            EXPECT_EQ(0, lvl.evOrders[k]);
            EXPECT_EQ(rand() % 750, lvl.evX[k]);
        }
        EXPECT_EQ(c.lastTime, lvl.evTime[c.asteroids - 1]);
    }
}

// With no seeding between the loads, the second field continues the random sequence where the
// first stopped. The copy is needed because the second load overwrites evX.
TEST_F(LevelTest, AsteroidFieldsDifferBetweenLoads) {
    load(2);
    int first[180];
    memcpy(first, lvl.evX, sizeof first);
    load(2);
    EXPECT_NE(0, memcmp(first, lvl.evX, sizeof first));
}

// Levels end at 4, so 5 is the first number without settings of its own.
TEST_F(LevelTest, UnknownLevelGetsOnlyTheReset) {
    lvl.score = 70;
    load(5);
    EXPECT_EQ(5, lvl.levelNum);
    EXPECT_EQ(70, lvl.score);
    EXPECT_EQ(0, lvl.numEvents);
    EXPECT_EQ(0, lvl.numLines);
    EXPECT_EQ(0, lvl.upgradeBanner.frameCount);
    EXPECT_EQ(-666, lvl.ally.x);

    // With nothing ever spawned there is no craft to wait for: steps run and the
    // level is never cleared.
    for (Uint32 t = 100; t <= 1000; t += 100)
        stepAt(t);
    // With no events, nextEvent equals numEvents from the start, just as in a finished timetable;
    // the missing last craft, curEnemy -1, must keep that from counting as a clear.
    EXPECT_TRUE(bannerParked());
    EXPECT_EQ(-1, lvl.curEnemy);
}
