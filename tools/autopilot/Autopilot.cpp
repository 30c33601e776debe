// drevak-autopilot: plays the last level (Drevak 1) from the title screen with a
// planner that looks ahead on copies of the world, then writes the keys it
// pressed, with dump lines, as a drevak-replay script.
//
// It runs the real game on the scripted platform under exactly the clock of
// drevak-replay (16 ms per flip, 1 ms per pass that does not flip) and presses
// keys only through scripted::press and scripted::release at the first poll of
// a pass, where the replay tool applies a script line of that time. So the
// script it writes plays the very same run when given to drevak-replay.
//
// Usage, in the game's data folder:  drevak-autopilot OUT.txt
// Exit status 0 with the script written; 3 if the ship was lost or the fight
// lasted ten minutes (the script so far is written all the same, to study);
// 1 if OUT.txt cannot be written.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/Level.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

namespace {

const int lastLevel = 4;
const int bossSlot = 0;
const int bossCraft = 999;

const int planSteps = 24;      // how far each plan is played ahead
const int switchStep = 4;      // a plan holds its first move this long, then its second
const int bossPathSteps = planSteps + 24;
const Uint32 waitAfterClearMs = 1500;  // the cleared level stays on screen this long
const Uint32 dumpEveryMs = 500;       // on the title and credits screens; every game step is dumped
const Uint32 cheatDumpMs = 1300;      // the title screen with the cheat chosen
const Uint32 tailMs = 3000;   // the title screen is watched this long after the credits
const Uint32 giveUpMs = 600000;  // a fight still going after ten minutes has gone wrong

// The keys the autopilot presses: the game's, in the order the game loop tests
// them, and the two more of the level cheat.
enum PilotKey {
    keyLeft, keyRight, keyUp, keyDown, keySpace, keyCtrl, keyReturn, keyAlt, key5, pilotKeyCount
};
struct KeyRow {
    SDLKey sdl;
    const char* name;  // as drevak-replay spells it
};
static const KeyRow keyRows[] = {
    {SDLK_LEFT, "LEFT"},   {SDLK_RIGHT, "RIGHT"}, {SDLK_UP, "UP"},         {SDLK_DOWN, "DOWN"},
    {SDLK_SPACE, "SPACE"}, {SDLK_LCTRL, "LCTRL"}, {SDLK_RETURN, "RETURN"}, {SDLK_LALT, "LALT"},
    {SDLK_5, "5"},
};
static_assert(sizeof(keyRows) / sizeof(keyRows[0]) == pilotKeyCount, "one row per pilot key");

// The level cheat that opens the last level on the title screen, and the start.
struct PrefixLine {
    Uint32 ms;
    bool press;
    PilotKey key;
};
static const PrefixLine prefix[] = {
    // ms   press  key
    {1000, true, keyCtrl},
    {1000, true, keyAlt},
    {1000, true, key5},
    {1200, false, key5},
    {1200, false, keyAlt},
    {1200, false, keyCtrl},
    {1500, true, keySpace},
    {1600, false, keySpace},
};
static const int prefixCount = 8;
static_assert(sizeof(prefix) / sizeof(prefix[0]) == prefixCount, "one row per prefix line");

struct Keys {
    bool down[pilotKeyCount];
};

// A move held for some steps: sideways and up or down (-1, 0, 1).
struct Move {
    int dx;
    int dy;
};
static const Move moves[] = {
    {0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1},
};
static const int moveCount = 9;
static_assert(sizeof(moves) / sizeof(moves[0]) == moveCount, "every move");

std::vector<std::string> output;  // the script being written
Uint32 lastDump = 0;
int nextPrefix = 0;
Keys held;                  // what the autopilot holds at present
Uint32 clearedAt = 0;       // clock of the first step that found the level cleared
Uint32 titleAgainAt = 0;    // clock of the first title pass after the credits
bool returned = false;      // Return has been pressed on the cleared level
const char* outPath = 0;

struct BossPoint {
    int x;
    int y;
    int width;   // its hit box, from the craft table
    int height;
    bool alive;
};
BossPoint bossPath[bossPathSteps];  // the boss's position at the start of each future step

void line(Uint32 ms, const std::string& what) { output.push_back("at " + std::to_string(ms) + " " + what); }

// Presses and releases what differs between held and want, and records it.
void setKeys(const Keys& want, Uint32 ms) {
    for (int k = 0; k < pilotKeyCount; k++) {
        if (want.down[k] == held.down[k])
            continue;
        if (want.down[k])
            scripted::press(keyRows[k].sdl);
        else
            scripted::release(keyRows[k].sdl);
        line(ms, std::string(want.down[k] ? "press " : "release ") + keyRows[k].name);
        held.down[k] = want.down[k];
    }
}

bool slotFree(const Bullet& b) { return b.y < 0; }

// The boss's path does not depend on the user: it is read ahead once per step.
void readBossPath(const Level& world, Uint32 now) {
    Enemy boss = world.enemy[bossSlot];
    for (int k = 0; k < bossPathSteps; k++) {
        bossPath[k].x = boss.x;
        bossPath[k].y = boss.y;
        bossPath[k].width = boss.width;
        bossPath[k].height = boss.height;
        bossPath[k].alive = boss.deathTime == 0 && boss.craft == bossCraft && boss.y > -boss.height && boss.y < 600;
        scripted::now = now + k * stepMs;
        boss.update();
    }
    scripted::now = now;
}

// Whether a bullet leaving (x, y) at step `from`, rising speed pixels a step,
// meets the boss on its path ahead.
bool meetsBoss(int x, int y, int speed, int from) {
    for (int k = from; k < bossPathSteps; k++, y -= speed) {
        const BossPoint& b = bossPath[k];
        if (y + bulletHeight < 0)
            return false;
        if (b.alive && y + bulletHeight > b.y && y < b.y + b.height && x + bulletWidth > b.x &&
            x < b.x + b.width)
            return true;
    }
    return false;
}

// Whether a live reinforcement stands in the column of a bullet leaving x.
bool craftAbove(const Level& world, int x, int y) {
    for (int e = 1; e < Level::enemySlots; e++) {
        const Enemy& en = world.enemy[e];
        if (en.deathTime != 0 || en.y > y || en.y < -50)
            continue;
        if (x + bulletWidth > en.x - 6 && x < en.x + en.width + 6)
            return true;
    }
    return false;
}

// The guns: the main gun whenever its next slot is free and a shot from here
// would meet the boss or a craft above; the heavy shot only on the boss.
void chooseFire(const Level& world, bool spaceHeld, int step, Keys& k) {
    const Player& p = world.player;
    // The guns' speeds per step, from the bullet table.
    int mainSpeed = bulletSpeed(mainGunBase + p.gunLevel), heavySpeed = bulletSpeed(heavyType);
    bool aim = meetsBoss(p.x + 17, p.y, mainSpeed, step) || craftAbove(world, p.x + 17, p.y);
    k.down[keySpace] = !spaceHeld && slotFree(p.bullets[p.nextBullet]) && aim;
    k.down[keyCtrl] = p.heavyAmmo > 0 && slotFree(p.heavyBullet) &&
                      meetsBoss(p.x + 15, p.y, heavySpeed, step) && !craftAbove(world, p.x + 15, p.y);
}

// One game step on a copy of the world, as the game loop plays it: the ship's
// keys through the game's own step code, the world, then the user's bullets.
void simulate(Level& world, int& spcHeld, const Keys& k, Uint32 at) {
    scripted::now = at;
    Uint8 state[SDLK_LAST] = {};
    for (int key = 0; key < pilotKeyCount; key++)
        state[keyRows[key].sdl] = k.down[key] ? 1 : 0;
    Player& p = world.player;
    steerShip(p, state);
    fireMainGun(p, state, spcHeld);
    fireHeavyGun(p, state);
    world.update();
    p.updateBullets();
}

void moveKeys(const Move& m, Keys& k) {
    k.down[keyLeft] = m.dx < 0;
    k.down[keyRight] = m.dx > 0;
    k.down[keyUp] = m.dy < 0;
    k.down[keyDown] = m.dy > 0;
}

// How near the live crafts and their bullets are to the ship: the planner keeps
// room to dodge at the end of a plan.
double crowding(const Level& world) {
    const Player& p = world.player;
    double sum = 0;
    for (int e = 1; e < Level::enemySlots; e++) {
        const Enemy& en = world.enemy[e];
        if (en.deathTime == 0 && en.y < 600) {
            int dx = abs(en.x - p.x), dy = p.y - en.y;
            if (dx < 90 && dy > -60 && dy < 260)
                sum += (90 - dx) * (260 - dy) / 260.0;
        }
        for (int b = 0; b < 3; b++) {
            const Bullet& bu = en.bullets[b];
            int dx = abs(bu.x + 7 - (p.x + 25)), dy = p.y - bu.y;
            if (bu.y > -50 && bu.y < 600 && dx < 50 && dy > -30 && dy < 200)
                sum += (50 - dx) * 0.5;
        }
    }
    return sum;
}

// Plays a plan ahead and scores it: staying alive first, then shield, then
// damage done to the boss, then a good place at the end.
double score(const Level& start, int spcHeld, const Move& first, const Move& second, Uint32 now) {
    Level world = start;
    int startShield = world.player.shield;
    int startBoss = world.enemy[bossSlot].health;
    for (int s = 0; s < planSteps; s++) {
        Keys k = {};
        moveKeys(s < switchStep ? first : second, k);
        chooseFire(world, spcHeld != 0, s, k);
        simulate(world, spcHeld, k, now + s * stepMs);
        if (world.player.deathTime != 0 || world.player.dead)
            return -1e9 + s * 1e6;  // later is better
    }
    const Player& p = world.player;
    double value = 0;
    value -= 400.0 * (startShield - p.shield);
    if (world.enemy[bossSlot].craft == bossCraft)
        value += 6.0 * (startBoss - std::max(world.enemy[bossSlot].health, 0));
    value -= 3.0 * crowding(world);
    // Under the boss's path, a little ahead of it, and low on the screen.
    const BossPoint& b = bossPath[planSteps];
    if (b.alive)
        value -= 0.8 * abs(p.x + p.width / 2 - (b.x + b.width / 2));
    else
        value -= 0.3 * abs(p.x + p.width / 2 - 400);  // the middle of the screen
    value -= 0.5 * (540 - p.y);
    // Away from the edges, where a ship can be cornered.
    if (p.x < 40)
        value -= 4.0 * (40 - p.x);
    if (p.x > 710)
        value -= 4.0 * (p.x - 710);
    return value;
}

// The keys of the step that is about to run on the real world.
Keys decide(Uint32 now) {
    readBossPath(lvl, now);
    double best = -1e18;
    Move bestMove = moves[0];
    for (int a = 0; a < moveCount; a++)
        for (int b = 0; b < moveCount; b++) {
            double v = score(lvl, SPCheld, moves[a], moves[b], now);
            if (v > best) {
                best = v;
                bestMove = moves[a];
            }
        }
    scripted::now = now;
    Keys k = {};
    moveKeys(bestMove, k);
    chooseFire(lvl, SPCheld != 0, 0, k);
    return k;
}

void writeScript() {
    FILE* f = fopen(outPath, "w");
    if (!f) {
        fprintf(stderr, "drevak-autopilot: cannot write %s\n", outPath);
        exit(1);
    }
    fprintf(f,
            "# The last level, Drevak 1, played to its end and on through the five pages of\n"
            "# the credits back to the title screen. The level cheat (Left Ctrl, Left Alt\n"
            "# and 5) opens it; the rest of the keys were recorded by tools/autopilot\n"
            "# (drevak-autopilot), which plans each step by playing the world ahead on\n"
            "# copies, so they are a record of one run, not edited by hand. Every game\n"
            "# step is dumped, the credits and the title screen every %u ms.\n"
            "# Made again, in build/data, with:\n"
            "#   ../drevak-autopilot ../../tests/replays/last-level-credits.txt\n",
            (unsigned)dumpEveryMs);
    for (const std::string& l : output)
        fprintf(f, "%s\n", l.c_str());
    fclose(f);
}

// Whether this pass of the game loop runs a game step (the loop's own test).
bool gameStepDue() { return shownScreen == screenGame && !PAUSED && stepDue(scripted::now, FPScounter); }

// Once per pass, at its first poll: the cheat, then the game's keys.
void pilotPass() {
    Uint32 now = scripted::now;
    while (nextPrefix < prefixCount && prefix[nextPrefix].ms <= now) {
        const PrefixLine& l = prefix[nextPrefix++];
        Keys k = held;
        k.down[l.key] = l.press;
        setKeys(k, l.ms);
    }
    // Return goes up in the credits' first pass; nothing reads it there.
    if (returned && held.down[keyReturn] && shownScreen == screenCredits) {
        Keys k = {};
        setKeys(k, now);
    }

    if (shownScreen == screenTitle && returned && titleAgainAt == 0)
        titleAgainAt = now;
    if (titleAgainAt != 0 && now > titleAgainAt + tailMs) {
        line(now, "dump");
        writeScript();
        fprintf(stderr, "drevak-autopilot: wrote %s (title again at %u ms)\n", outPath,
                (unsigned)titleAgainAt);
        exit(0);
    }
    if (cheatDumpMs <= now && lastDump == 0) {
        line(cheatDumpMs, "dump");
        lastDump = now;
    }
    if ((shownScreen == screenCredits || titleAgainAt != 0) && now >= lastDump + dumpEveryMs) {
        line(now, "dump");
        lastDump = now;
    }

    if (returned || !gameStepDue() || lvl.levelNum != lastLevel)
        return;
    // Every game step is dumped.
    line(now, "dump");
    lastDump = now;
    if (lvl.gameOver || now > giveUpMs) {
        fprintf(stderr, "drevak-autopilot: %s at %u ms, boss health %d\n",
                lvl.gameOver ? "lost" : "gave up", (unsigned)now, lvl.enemy[bossSlot].health);
        writeScript();
        exit(3);
    }
    if (lvl.banner.x > 0 && clearedAt == 0) {
        clearedAt = now;
        fprintf(stderr, "drevak-autopilot: found the level cleared at %u ms, score %d, shield %d\n",
                (unsigned)now, lvl.score, lvl.player.shield);
    }
    if (clearedAt != 0 && now >= clearedAt + waitAfterClearMs) {
        // Return alone: a Space still held would start a new game on the title screen.
        Keys k = {};
        k.down[keyReturn] = true;
        setKeys(k, now);
        returned = true;
        return;
    }
    setKeys(decide(now), now);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: drevak-autopilot OUT.txt  (run it in the game's data folder)\n");
        return 2;
    }
    outPath = argv[1];
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    scripted::reset();
    // The clock of drevak-replay, so that the script replays the same run.
    scripted::useDisplayClock(pilotPass, 0);
    atexit(SDL_Quit);
    return SDL_main(argc, argv);
}
