// drevak-soak: plays the whole game headless for a long stretch of game time with
// random keys from a seeded generator, checking the world after every frame.
// The keys it presses are written out as a replay script, so that any failure
// can be played again with drevak-replay.
//
//   drevak-soak [--seed N] [--minutes M] [--script FILE]   (run in the data folder)
//
// Exit status 0 when every check held and the run covered what a soak must
// (all five levels, hard mode, the level cheat, pauses, game overs and restarts),
// 1 otherwise. The clock runs as in drevak-replay (scripted::useDisplayClock).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "level/Level.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

// After the quit at the end, the game must be gone within this much game time
// (credits in progress run to their end first: five pages of 5 s).
static const Uint32 quitGraceMs = 60000;
// The largest health a craft can have: the cruiser's 9999, doubled in hard mode.
static const int maxCraftHealth = 2 * 9999;
static const int levelCount = 5;

// ---- the key generator -----------------------------------------------------

// xorshift64*: the game's own rand() must not be disturbed by the soak's choices.
static uint64_t rngState = 1;
static uint32_t nextRandom() {
    rngState ^= rngState >> 12;
    rngState ^= rngState << 25;
    rngState ^= rngState >> 27;
    return (uint32_t)((rngState * 2685821657736338717ull) >> 32);
}
// A whole number from lo to hi, both included.
static Uint32 between(Uint32 lo, Uint32 hi) { return lo + nextRandom() % (hi - lo + 1); }
// True with the given chance in percent.
static bool chance(int percent) { return (int)(nextRandom() % 100) < percent; }

struct KeyName {
    SDLKey key;
    const char* name;
};
// The keys the soak presses, with their names in replay scripts.
static const KeyName keyNames[] = {
    {SDLK_SPACE, "SPACE"}, {SDLK_RETURN, "RETURN"}, {SDLK_ESCAPE, "ESCAPE"},
    {SDLK_LEFT, "LEFT"},   {SDLK_RIGHT, "RIGHT"},   {SDLK_UP, "UP"},
    {SDLK_DOWN, "DOWN"},   {SDLK_LCTRL, "LCTRL"},   {SDLK_LALT, "LALT"},
    {SDLK_CAPSLOCK, "CAPSLOCK"}, {SDLK_p, "P"},     {SDLK_c, "C"},
    {SDLK_h, "H"},         {SDLK_1, "1"},           {SDLK_2, "2"},
    {SDLK_3, "3"},         {SDLK_4, "4"},           {SDLK_5, "5"},
};

static const char* keyName(SDLKey key) {
    for (const KeyName& k : keyNames)
        if (k.key == key)
            return k.name;
    return "?";
}

// A key held down until releaseAt.
struct HeldKey {
    SDLKey key;
    Uint32 releaseAt;
};

static std::vector<HeldKey> held;
static std::string script;       // the replay script of every key and the final quit
static Uint32 nextDecision = 0;  // clock at which the generator next chooses
static Uint32 endMs = 0;         // the final quit is sent at this clock
static bool quitSent = false;

static void record(Uint32 t, const char* verb, const char* key) {
    char line[64];
    snprintf(line, sizeof(line), "at %u %s%s%s\n", (unsigned)t, verb, key ? " " : "", key ? key : "");
    script += line;
}

static bool isHeld(SDLKey key) {
    for (const HeldKey& h : held)
        if (h.key == key)
            return true;
    return false;
}

// Presses key now (unless it is already down) and releases it after holdMs.
static void hold(SDLKey key, Uint32 holdMs) {
    if (isHeld(key))
        return;
    scripted::press(key);
    record(scripted::now, "press", keyName(key));
    HeldKey h = {key, scripted::now + holdMs};
    held.push_back(h);
}

static void releaseDueKeys() {
    for (size_t i = 0; i < held.size();) {
        if (held[i].releaseAt <= scripted::now) {
            scripted::release(held[i].key);
            record(scripted::now, "release", keyName(held[i].key));
            held.erase(held.begin() + i);
        } else {
            i++;
        }
    }
}

// ---- what the run covered ---------------------------------------------------

struct Coverage {
    long long flips;
    long long steps;           // frames drawn by the game loop (one per game step)
    long long games;
    long long hardGames;       // games started with hard mode on
    long long cheatGames;      // games started on a level other than the first
    long long levelSteps[levelCount];
    long long clears[levelCount];  // level-clear banners, per level
    long long gameOvers;
    long long restarts;        // Space after a game over
    long long pauses;
    long long credits;
    int maxScore;
};
static Coverage seen;

// ---- the checks -------------------------------------------------------------

static int lastShown = screenTitle;
static int lastGameOver = 0;
static int lastPaused = 0;
static bool lastCleared = false;
static int lastScore = 0;
static Uint32 creditsSince = 0;
static Uint32 episodeEnd = 0;    // the generator leaves the current game after this
static bool leaving = false;     // the generator is on its way out of the game
static int titleStage = 0;       // the next title option to consider on this visit
static int cheatsChosen = 0;     // level cheats so far, for their rotation

static void writeScript();

// Stops the run: says which check failed, with the state around it.
static void fail(const char* what, long long value) {
    fprintf(stderr,
            "drevak-soak: check failed at t=%u: %s (value %lld); screen %d, curLvl %d, "
            "levelNum %d, score %d, gameOver %d, paused %d\n",
            (unsigned)scripted::now, what, value, shownScreen, curLvl, lvl.levelNum, lvl.score,
            lvl.gameOver, PAUSED);
    writeScript();
    fflush(stderr);
    _Exit(1);
}

static void checkSprite(const QuorSprite& s, const char* what) {
    int frames = s.frameCount < 1 ? 1 : s.frameCount > QuorSprite::maxFrames ? QuorSprite::maxFrames
                                                                              : s.frameCount;
    if (s.curFrame < -1 || s.curFrame >= frames)
        fail(what, s.curFrame);
}

static void checkShip(const Player& p, const char* nextBulletWhat, const char* shieldWhat) {
    if (p.nextBullet < 0 || p.nextBullet > 2)
        fail(nextBulletWhat, p.nextBullet);
    // A shield recharges one point past its maximum at most; a wrapped one is near 2^31.
    if (p.shield > p.maxShield + 1)
        fail(shieldWhat, p.shield);
    checkSprite(p.sprite, "a ship's frame outside its pictures");
}

// Every invariant of the world and the shell, after each frame. The world is
// all zeros until the first game loads a level, so its checks start then.
static void checkWorld() {
    if (seen.games == 0 && shownScreen != screenGame)
        return;
    if (lvl.numEvents < 0 || lvl.numEvents > Level::maxEvents)
        fail("numEvents outside 0..maxEvents", lvl.numEvents);
    if (lvl.numLines < 0 || lvl.numLines > Level::maxLines)
        fail("numLines outside 0..maxLines", lvl.numLines);
    if (lvl.nextEvent < 0 || lvl.nextEvent > lvl.numEvents)
        fail("nextEvent outside 0..numEvents", lvl.nextEvent);
    if (lvl.curEnemy < -1 || lvl.curEnemy >= Level::enemySlots)
        fail("curEnemy outside -1..14", lvl.curEnemy);
    if (lvl.curLine < -1 || lvl.curLine >= lvl.numLines)
        fail("curLine outside -1..numLines-1", lvl.curLine);
    if (curLvl < 0 || curLvl >= levelCount)
        fail("curLvl outside 0..4", curLvl);
    checkShip(lvl.player, "player nextBullet outside 0..2", "player shield wrapped");
    checkShip(lvl.ally, "ally nextBullet outside 0..2", "ally shield wrapped");
    for (int e = 0; e < Level::enemySlots; e++) {
        const Enemy& en = lvl.enemy[e];
        if (en.nextBullet < 0 || en.nextBullet > 2)
            fail("enemy nextBullet outside 0..2", en.nextBullet);
        if (en.health > maxCraftHealth)
            fail("enemy health above any craft's (wrapped from negative?)", en.health);
        checkSprite(en.sprite, "an enemy's frame outside its pictures");
    }
    if (GOrect.x < 0 || GOrect.y < 0 || GOrect.x + GOrect.w > 800 || GOrect.y + GOrect.h > 600)
        fail("blackout reaches outside the screen", (long long)GOrect.x * 100000 + GOrect.w);

    // The score only grows within a game. The title screen clears it, and loading
    // the first level starts it again from 0.
    if (lvl.score < lastScore) {
        bool newRun = lvl.score == 0 && (shownScreen != screenGame || curLvl == 0);
        if (!newRun)
            fail("score fell within a game", lvl.score);
    }
    lastScore = lvl.score;
}

// Counts what happened since the last frame.
static void noteCoverage() {
    seen.flips++;
    bool inGame = shownScreen == screenGame;
    if (inGame && lastShown != screenGame) {
        seen.games++;
        seen.hardGames += lvl.hardMode != 0;
        seen.cheatGames += curLvl != 0;
    }
    if (shownScreen == screenTitle && lastShown != screenTitle)
        titleStage = 0;
    if (shownScreen == screenCredits && lastShown != screenCredits) {
        seen.credits++;
        creditsSince = scripted::now;
    }
    if (inGame && !PAUSED) {
        seen.steps++;
        seen.levelSteps[curLvl]++;
    }
    bool cleared = inGame && !lvl.gameOver && lvl.banner.x > 0;
    if (cleared && !lastCleared)
        seen.clears[curLvl]++;
    seen.gameOvers += inGame && lvl.gameOver && !lastGameOver;
    seen.restarts += inGame && lastGameOver && !lvl.gameOver;
    seen.pauses += PAUSED && !lastPaused;
    if (lvl.score > seen.maxScore)
        seen.maxScore = lvl.score;
    lastCleared = cleared;
    lastGameOver = inGame ? lvl.gameOver : 0;
    lastPaused = PAUSED;
    lastShown = shownScreen;
}

// ---- choosing keys ------------------------------------------------------------

static const SDLKey arrows[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
static const SDLKey digits[] = {SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5};
static Uint32 longestEpisode = 0;

// On each visit of the title screen the generator goes through the options in
// order, each taken by chance, then starts a game: hard mode, the credits, the
// level cheat (through the five levels in turn, so that each gets played).
static void chooseOnTitle() {
    leaving = false;
    if (!held.empty())
        return;  // one title action at a time: its keys are combinations
    Uint32 t = scripted::now;
    nextDecision = t + between(100, 1200);
    switch (titleStage++) {
    case 0:
        if (chance(25)) {
            // Hard mode flips once a press, however many passes it lasts.
            Uint32 ms = chance(60) ? 10 : 20;
            hold(SDLK_LCTRL, ms);
            hold(SDLK_h, ms);
        }
        return;
    case 1:
        if (chance(10)) {
            hold(SDLK_LCTRL, 80);
            hold(SDLK_c, 60);
        }
        return;
    case 2:
        if (chance(70)) {
            hold(SDLK_LCTRL, 80);
            hold(SDLK_LALT, 80);
            hold(digits[cheatsChosen++ % levelCount], 60);
        }
        return;
    default:
        hold(SDLK_SPACE, between(20, 200));
        episodeEnd = t + between(30000, longestEpisode);
        return;
    }
}

// Half-sighted flying, so that some levels last to their end: the arrow that
// leads away from the closest craft or enemy bullet coming down on the ship, or
// SDLK_UNKNOWN when nothing is close.
static SDLKey dodge() {
    const Player& p = lvl.player;
    int centre = p.x + p.width / 2;
    int best = 1 << 30;
    int threatX = 0;
    for (int e = 0; e < Level::enemySlots; e++) {
        const Enemy& en = lvl.enemy[e];
        int cx = en.x + en.width / 2;
        int bottom = en.y + en.height;
        if (bottom > p.y - 250 && en.y < p.y + p.height && abs(cx - centre) < (en.width + p.width) / 2 + 40) {
            int d = p.y - bottom;
            if (d < best) {
                best = d;
                threatX = cx;
            }
        }
        for (const Bullet& b : en.bullets) {
            if (b.y > p.y - 150 && b.y < p.y + p.height && abs(b.x + 10 - centre) < p.width / 2 + 25) {
                int d = p.y - b.y;
                if (d < best) {
                    best = d;
                    threatX = b.x + 10;
                }
            }
        }
    }
    if (best == 1 << 30)
        return SDLK_UNKNOWN;
    if (p.x < 60)
        return SDLK_RIGHT;
    if (p.x > 690)
        return SDLK_LEFT;
    return threatX < centre ? SDLK_RIGHT : SDLK_LEFT;
}

// The arrow that lines the ship up under the lowest craft on screen, and how long
// to hold it (the ship moves shipStep pixels a step); SDLK_UNKNOWN when none is there.
static SDLKey hunt(Uint32& holdMs) {
    const Player& p = lvl.player;
    int centre = p.x + p.width / 2;
    int lowest = -1;
    int targetX = 0;
    for (int e = 0; e < Level::enemySlots; e++) {
        const Enemy& en = lvl.enemy[e];
        if (en.y < 0 || en.y + en.height > p.y - 60 || en.x + en.width < 0 || en.x > 800 || en.deathTime)
            continue;
        if (en.y > lowest) {
            lowest = en.y;
            targetX = en.x + en.width / 2;
        }
    }
    int dx = targetX - centre;
    if (lowest < 0 || abs(dx) < shipStep)
        return SDLK_UNKNOWN;
    holdMs = (Uint32)(abs(dx) / shipStep) * stepMs;
    if (holdMs > 1200)
        holdMs = 1200;
    return dx > 0 ? SDLK_RIGHT : SDLK_LEFT;
}

static void chooseInGame() {
    Uint32 t = scripted::now;
    if (PAUSED) {
        // Resume, or leave for the title with a fresh Escape press (one still
        // held from pausing does nothing until released).
        if (!isHeld(SDLK_ESCAPE)) {
            if (leaving || chance(10))
                hold(SDLK_ESCAPE, between(30, 150));
            else
                hold(SDLK_SPACE, between(30, 200));
        }
        nextDecision = t + between(300, 4000);
        return;
    }
    if (lvl.gameOver) {
        if (chance(85))
            hold(SDLK_SPACE, between(30, 200));  // the same level again
        else
            hold(SDLK_RETURN, between(30, 200)); // back to the title
        nextDecision = t + between(500, 4000);
        return;
    }
    if (lvl.banner.x > 0) {
        hold(SDLK_RETURN, between(30, 200));      // next level, or the credits after the fifth
        nextDecision = t + between(300, 3000);
        return;
    }
    if (t > episodeEnd && !isHeld(SDLK_ESCAPE) && !isHeld(SDLK_p)) {
        // Enough of this game: pause with P or Escape, then Escape leaves it.
        hold(chance(50) ? SDLK_p : SDLK_ESCAPE, between(30, 150));
        leaving = true;
        nextDecision = t + between(300, 1500);
        return;
    }
    SDLKey away = dodge();
    if (away != SDLK_UNKNOWN && chance(85)) {
        hold(away, between(100, 300));
        nextDecision = t + between(50, 200);
        return;
    }
    Uint32 huntMs = 0;
    SDLKey toward = hunt(huntMs);
    if (toward != SDLK_UNKNOWN && chance(40)) {
        hold(toward, huntMs);
        hold(SDLK_SPACE, between(30, 120));
        nextDecision = t + between(50, 300);
        return;
    }
    int r = (int)(nextRandom() % 100);
    if (r < 35)
        hold(arrows[nextRandom() % 4], between(100, 1200));
    else if (r < 60)
        hold(SDLK_SPACE, between(30, 250));
    else if (r < 70)
        hold(SDLK_LCTRL, between(100, 1500));
    else if (r < 78)
        hold(SDLK_CAPSLOCK, between(300, 4000));
    else if (r < 80)
        hold(chance(50) ? SDLK_p : SDLK_ESCAPE, between(30, 150));
    else if (r < 81)
        hold(SDLK_RETURN, between(30, 150));
    nextDecision = t + between(50, 600);
}

static void chooseInCredits() {
    // Escape only early on: the credits end by themselves, and an Escape press
    // that reached the title screen would end the program.
    if (scripted::now - creditsSince < 3000 && chance(30))
        hold(SDLK_ESCAPE, between(30, 100));
    nextDecision = scripted::now + between(500, 2000);
}

static void choose() {
    if (scripted::now >= endMs) {
        if (!quitSent) {
            scripted::quit();
            record(scripted::now, "quit", 0);
            quitSent = true;
        } else if (scripted::now > endMs + quitGraceMs) {
            fail("the game did not end after the quit", scripted::now - endMs);
        }
        return;
    }
    if (scripted::now < nextDecision)
        return;
    if (shownScreen == screenTitle)
        chooseOnTitle();
    else if (shownScreen == screenGame)
        chooseInGame();
    else
        chooseInCredits();
}

// ---- the platform hooks: drevak-replay's display clock -------------------------

// Start of every pass, after the clock has moved: keys go up and down.
static void passStart() {
    releaseDueKeys();
    choose();
}

// Every flip, before the clock moves on: the checks see the frame just shown.
static void flipped(SDL_Surface*) {
    checkWorld();
    noteCoverage();
}

// ---- the run ----------------------------------------------------------------

static const char* scriptPath = "soak-script.txt";

static void writeScript() {
    FILE* f = fopen(scriptPath, "w");
    if (!f) {
        fprintf(stderr, "drevak-soak: cannot write %s\n", scriptPath);
        return;
    }
    fputs(script.c_str(), f);
    fclose(f);
}

// A coverage requirement; prints what is missing.
static bool require(bool ok, const char* what) {
    if (!ok)
        fprintf(stderr, "drevak-soak: the run did not cover %s\n", what);
    return ok;
}

int main(int argc, char** argv) {
    unsigned long long seed = 1;
    double minutes = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--seed") == 0)
            seed = strtoull(argv[i + 1], 0, 10);
        else if (strcmp(argv[i], "--minutes") == 0)
            minutes = atof(argv[i + 1]);
        else if (strcmp(argv[i], "--script") == 0)
            scriptPath = argv[i + 1];
        else {
            fprintf(stderr, "usage: drevak-soak [--seed N] [--minutes M] [--script FILE]\n");
            return 2;
        }
    }
    if ((argc - 1) % 2 != 0 || minutes < 1 || minutes > 24 * 60) {
        fprintf(stderr, "usage: drevak-soak [--seed N] [--minutes M (1 to 1440)] [--script FILE]\n");
        return 2;
    }
    rngState = seed * 0x9E3779B97F4A7C15ull + 1;
    endMs = (Uint32)(minutes * 60000);
    // Long enough games for levels to be cleared, short enough for many games.
    longestEpisode = endMs / 8 < 30000 ? 30000 : endMs / 8 > 480000 ? 480000 : endMs / 8;
    char header[96];
    snprintf(header, sizeof(header), "# drevak-soak --seed %llu --minutes %g\n", seed, minutes);
    script = header;

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    scripted::reset();
    scripted::useDisplayClock(passStart, flipped);
    int status = SDL_main(0, 0);
    writeScript();
    Uint32 ran = scripted::now;
    SDL_Quit();

    printf("drevak-soak: seed %llu, %.1f minutes of game time (ended at t=%u ms), %lld flips, "
           "%lld game steps\n",
           seed, minutes, (unsigned)ran, seen.flips, seen.steps);
    printf("drevak-soak: %lld games (%lld in hard mode, %lld from the level cheat), steps per "
           "level %lld %lld %lld %lld %lld\n",
           seen.games, seen.hardGames, seen.cheatGames, seen.levelSteps[0], seen.levelSteps[1],
           seen.levelSteps[2], seen.levelSteps[3], seen.levelSteps[4]);
    printf("drevak-soak: levels cleared %lld %lld %lld %lld %lld, %lld game overs, %lld restarts, "
           "%lld pauses, %lld credits, best score %d; script in %s\n",
           seen.clears[0], seen.clears[1], seen.clears[2], seen.clears[3], seen.clears[4],
           seen.gameOvers, seen.restarts, seen.pauses, seen.credits, seen.maxScore,
           scriptPath);

    bool ok = true;
    ok &= require(status == 0, "a clean end (SDL_main returned nonzero)");
    ok &= require(quitSent && ran >= endMs, "the whole stretch of time (the game ended early)");
    for (int l = 0; l < levelCount; l++)
        ok &= require(seen.levelSteps[l] > 0, "every level");
    ok &= require(seen.hardGames > 0, "a game in hard mode");
    ok &= require(seen.cheatGames > 0, "a game from the level cheat");
    ok &= require(seen.pauses > 0, "a pause");
    ok &= require(seen.gameOvers > 0 && seen.restarts > 0, "a game over and a restart");
    return ok ? 0 : 1;
}
