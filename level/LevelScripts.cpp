// The five built-in levels: their dialogue, their spawn timetables (two of them
// generated asteroid fields) and the per-level settings, installed by loadLevel.
#include "level/Level.h"
#include "platform/Platform.h"

#include <stdlib.h>
#include <string.h>

namespace {

const int levelCount = 5;
const int emptySlot = 10000000;     // enemy slots far below the screen after a load
const int asteroidCraft = 11;
const int asteroidY = -50;          // just above the top edge
const int asteroidSpread = 750;     // asteroid x lies in 0 .. 749

// One dialogue line: start in 10 ms units after the level's start.
struct LineRow {
    int time;
    const char* speaker;
    const char* text;
};

// One spawn event: time in 100 ms units after the level's start.
struct EventRow {
    int time;
    int craft;
    int x;
    int y;
    int orders;
};

// An asteroid field generated at load time, in front of the table's events:
// count asteroids, the first at firstTime, then one every timeStep (100 ms units),
// each at x = rand() % 750 drawn in event order.
struct AsteroidField {
    int count;
    int firstTime;
    int timeStep;
};

// ---- Level 0: the first wave, ending with the MaSTAR ----

static const LineRow level0Lines[] = {
    // time  speaker    text
    {0, "YOU", "Approaching ship, identify yourself!"},
    {300, "Invader", "You and your ship are now property of the Drevak!"},
    {600, "Invader", "Stand down now, and you will not be harmed."},
    {950, "YOU", "Property of WHAT?  You're not touching my ship!"},
    {1200, "Invader", "Very well.  You have been warned."},
    {5000, "YOU", "YIKES...."},
    {5500, "", ""},
};
static_assert(sizeof(level0Lines) / sizeof(level0Lines[0]) == 7, "level 0 has 7 lines");

static const EventRow level0Events[] = {
    // time craft  x     y     orders
    {150, 6, 200, -50, 0},
    {150, 6, 400, -50, 0},
    {160, 6, 350, -50, 0},
    {160, 6, 250, -50, 0},
    {170, 2, 300, -50, 0},
    {200, 2, 300, -50, 1},
    {200, 2, 300, -50, 2},
    {230, 1, 50, -50, 0},
    {240, 1, 100, -50, 0},
    {250, 1, 150, -50, 0},
    {300, 1, 550, -50, 0},
    {310, 1, 500, -50, 0},
    {320, 1, 450, -50, 0},
    {340, 3, 300, -50, 3},
    {340, 3, 400, -50, 3},
    {345, 3, 350, -50, 0},
    {400, 3, 100, -50, 3},
    {400, 3, 200, -50, 3},
    {405, 3, 150, -50, 0},
    {450, 3, 500, -50, 3},
    {450, 3, 600, -50, 3},
    {455, 3, 550, -50, 0},
    {500, 100, 300, -150, 100},
};
static_assert(sizeof(level0Events) / sizeof(level0Events[0]) == 23, "level 0 has 23 events");

// ---- Level 1: the asteroid field and the Star Gazer's arrival ----

static const LineRow level1Lines[] = {
    // time  speaker       text
    {0, "Star Gazer", "SOS!  SOS!  SOS!"},
    {200, "YOU", "Where are you?"},
    {400, "Star Gazer", "The clearing in the asteroid field!"},
    {650, "YOU", "What, you can't get out?"},
    {900, "Star Gazer", "Let's just say I'm having trouble with some Drevak.."},
    {1100, "YOU", "Alright, I'm coming."},
    {12200, "Star Gazer", "Thank you, sir!"},
    {12300, "Star Gazer", "Now take this and help us get out of here!"},
};
static_assert(sizeof(level1Lines) / sizeof(level1Lines[0]) == 8, "level 1 has 8 lines");
static_assert(8 <= Level::maxLines, "the longest dialogue fits");

// After the 181 asteroids of the field: the cruiser comes down into view.
static const EventRow level1Events[] = {
    // time  craft  x    y     orders
    {1266, 505, 325, -200, 505},
};
static_assert(sizeof(level1Events) / sizeof(level1Events[0]) == 1, "level 1 ends with the cruiser");

// ---- Level 2: escorting the Star Gazer through a denser field ----

static const LineRow level2Lines[] = {
    // time  speaker       text
    {0, "Star Gazer", "Our weapons are offline."},
    {200, "Star Gazer", "We need you to clear a path for us."},
    {400, "YOU", "With these guns? Sure thing!"},
    {7500, "YOU", "Drevak coming in FAST!"},
    {7700, "Star Gazer", "Why don't you take over my ship?"},
    {8000, "Star Gazer", "I'm no fighter, but the Star Gazer's got better stuff than you do!"},
    // Three seconds after the last spoken line, so that it can be read.
    {8300, "", ""},
};
static_assert(sizeof(level2Lines) / sizeof(level2Lines[0]) == 7, "level 2 has 7 lines");

// ---- Level 3: the user flies the Star Gazer ----

static const LineRow level3Lines[] = {
    // time  speaker  text
    {0, "YOU", "Well well, an enemy Drevak!!!"},
    {300, "YOU", "OOOH, look, another enemy Drevak!!"},
    {600, "YOU", "WOW, LOTS OF ENEMY DREVAK!!"},
    {800, "YOU", "Who knew?"},
    {1000, "YOU", "Well, this craft handles nicely..."},
    {3600, "YOU", "No more enemy Drevak!  Heh, heh...."},
    {3900, "", ""},
};
static_assert(sizeof(level3Lines) / sizeof(level3Lines[0]) == 7, "level 3 has 7 lines");

static const EventRow level3Events[] = {
    // time craft  x    y    orders
    // A row of ten seeker mines, all at once.
    {10, 4, 60, -50, 9},
    {10, 4, 130, -50, 9},
    {10, 4, 210, -50, 9},
    {10, 4, 280, -50, 9},
    {10, 4, 330, -50, 9},
    {10, 4, 400, -50, 9},
    {10, 4, 470, -50, 9},
    {10, 4, 540, -50, 9},
    {10, 4, 610, -50, 9},
    {10, 4, 680, -50, 9},
    {50, 6, 200, -50, 0},
    {50, 6, 400, -50, 0},
    {60, 6, 350, -50, 0},
    {60, 6, 250, -50, 0},
    {70, 2, 300, -50, 0},
    {100, 5, 300, -50, 1},
    {100, 5, 300, -50, 2},
    {130, 7, 300, -50, 3},
    {130, 7, 400, -50, 3},
    {135, 7, 350, -50, 0},
    {150, 3, 200, -50, 7},
    {150, 3, 150, -50, 7},
    {150, 3, 400, -50, 8},
    {150, 3, 450, -50, 8},
    {152, 3, 200, -50, 7},
    {152, 3, 400, -50, 8},
    // Eight swaying pincers down the middle, one per second.
    {300, 1, 300, -50, 5},
    {310, 1, 300, -50, 5},
    {320, 1, 300, -50, 5},
    {330, 1, 300, -50, 5},
    {340, 1, 300, -50, 5},
    {350, 1, 300, -50, 5},
    {360, 1, 300, -50, 5},
    {370, 1, 300, -50, 5},
};
static_assert(sizeof(level3Events) / sizeof(level3Events[0]) == 34, "level 3 has 34 events");

// ---- Level 4: Drevak 1, whose reinforcements make up the rest of the level ----

static const LineRow level4Lines[] = {
    // time  speaker     text
    {0, "YOU", "Why are you terrorizing the Galaxy!??"},
    {300, "Drevak 1", "Silence fool!"},
    {600, "Drevak 1", "You cower before me like..."},
    {800, "YOU", "Save your breath!  You're about to breath vacuum!"},
    {1000, "Drevak 1", "Now, you will pay for your interference!"},
    {1020, "", ""},
};
static_assert(sizeof(level4Lines) / sizeof(level4Lines[0]) == 6, "level 4 has 6 lines");

static const EventRow level4Events[] = {
    // time craft  x    y     orders
    {100, 999, 200, -150, 999},
};
static_assert(sizeof(level4Events) / sizeof(level4Events[0]) == 1, "level 4 has the boss only");

// Number of rows of a script table.
template <class Row, int N>
constexpr int rowCount(const Row (&)[N]) {
    return N;
}

const int level1Asteroids = 181;
const int level2Asteroids = 180;
static_assert(level1Asteroids + rowCount(level1Events) <= Level::maxEvents, "level 1 fits");
static_assert(level2Asteroids <= Level::maxEvents, "level 2 fits");

// One level's script: its lines, its generated field and its table of events.
struct Script {
    const LineRow* lines;
    int lineCount;
    AsteroidField field;
    const EventRow* events;
    int eventCount;
};

static const Script scripts[] = {
    // lines, count                          field {count, first, step}     events, count
    {level0Lines, rowCount(level0Lines), {0, 0, 0}, level0Events, rowCount(level0Events)},
    {level1Lines, rowCount(level1Lines), {level1Asteroids, 142, 6}, level1Events, rowCount(level1Events)},
    {level2Lines, rowCount(level2Lines), {level2Asteroids, 300, 4}, 0, 0},
    {level3Lines, rowCount(level3Lines), {0, 0, 0}, level3Events, rowCount(level3Events)},
    {level4Lines, rowCount(level4Lines), {0, 0, 0}, level4Events, rowCount(level4Events)},
};
static_assert(sizeof(scripts) / sizeof(scripts[0]) == levelCount, "one script per level");

} // namespace

// Copies a script's lines and events (the field first) into the level's arrays.
static void installScript(Level& l, const Script& s) {
    l.numLines = s.lineCount;
    for (int i = 0; i < s.lineCount; i++) {
        l.lineTime[i] = s.lines[i].time;
        l.lineSpeaker[i] = s.lines[i].speaker;
        l.lineText[i] = s.lines[i].text;
    }
    int n = 0;
    for (int k = 0; k < s.field.count; k++, n++) {
        l.evTime[n] = s.field.firstTime + s.field.timeStep * k;
        l.evCraft[n] = asteroidCraft;
        l.evX[n] = rand() % asteroidSpread;
        l.evY[n] = asteroidY;
        l.evOrders[n] = 0;
    }
    for (int k = 0; k < s.eventCount; k++, n++) {
        const EventRow& r = s.events[k];
        l.evTime[n] = r.time;
        l.evCraft[n] = r.craft;
        l.evX[n] = r.x;
        l.evY[n] = r.y;
        l.evOrders[n] = r.orders;
    }
    l.numEvents = n;
}

void Level::loadLevel(int level) {
    levelNum = level;
    startTime = platGetTicks();
    nextEvent = 0;
    curEnemy = -1;
    curLine = -1;
    gameOver = 0;
    strcpy(lastKill, "none");

    upgradeBanner.init();
    upgradeBanner.x = parked;
    upgradeBanner.y = parked;
    banner.init();
    banner.setSource("Graphics/game/levelClear.bmp", 1);
    banner.x = parked;
    banner.y = parked;

    player.init();
    ally.init();
    ally.x = parked;
    ally.y = parked;

    for (int i = 0; i < enemySlots; i++)
        enemy[i].init(emptySlot, emptySlot);

    // Only the five built-in levels have a script; any other number keeps the reset.
    if (level < 0 || level >= levelCount)
        return;

    if (level == 0)
        score = 0;
    if (level == 2)
        player.gunLevel = 1;

    installScript(*this, scripts[level]);

    switch (level) {
    case 1:
        upgradeBanner.setSource("Graphics/game/upgrade1.bmp", 1);
        break;
    case 2:
        ally.setCraft(0);  // the Star Gazer, patrolling at (200, 400)
        player.y = 320;
        break;
    case 3:
        player.setCraft(0);
        player.direction = 3;  // steered by the user: no patrol of its own
        player.gunLevel = 1;
        break;
    case 4:
        player.gunLevel = 1;
        break;
    }
}
