// The screens one pass at a time on the scripted platform: the game's pacing
// and keys, the blackout, the pause, the credits' motion and the title's options.
#include <gtest/gtest.h>
#include <string.h>

#include "level/Level.h"
#include "platform/Platform.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"
#include "support/Screen.h"
#include "support/TestEnv.h"

namespace {

// The credits' passes of a 60 Hz display (16 ms apart) from their start to the
// end of a page: the pages end 5 s apart, each at the first pass more than
// 5000 ms after the last one's end.
int passesToEndOf(int page) { return (page + 1) * 5000 / 16 + 1; }

// Zero-filled world and shell state, as at program start, on the scripted clock.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        scripted::now = 10000;
        resetGlobals();
    }
    void hold(SDLKey k) { scripted::keyState[k] = 1; }
    void lift(SDLKey k) { scripted::keyState[k] = 0; }
    // A key pressed and released again before the next pass: its two events
    // wait in the queue, and the key state shows it up.
    void tap(SDLKey k) {
        scripted::press(k);
        scripted::release(k);
    }
    // A game started at the current clock, with its first step already due.
    void beginGame(int level = 0) {
        curLvl = level;
        gameBegin();
    }
    // Runs passes until a step has run; returns the number of steps run.
    int runStepAt(Uint32 t) {
        scripted::now = t;
        int flips = scripted::flipCount;
        gamePass();
        return scripted::flipCount - flips;
    }
    // Runs credits passes 16 ms apart until the page changes; returns how many.
    int passesOfPage(Credits& c) {
        int page = c.page;
        int passes = 0;
        while (c.page == page && passes < 1000) {
            scripted::now += 16;
            c.pass();
            passes++;
        }
        return passes;
    }
    // Runs exactly one step, whatever the clock.
    void step() {
        FPScounter = scripted::now - stepMs - 1;
        ASSERT_EQ(1, runStepAt(scripted::now));
    }
};

TEST_F(Screens, AStepRunsOnlyOnceTheClockIsMoreThanOneStepPastTheLast) {
    beginGame();
    Uint32 t = FPScounter;
    EXPECT_EQ(0, runStepAt(t + stepMs / 2));
    EXPECT_EQ(0, runStepAt(t + stepMs));
    EXPECT_EQ(1, runStepAt(t + stepMs + 1));
    EXPECT_EQ(t + stepMs, FPScounter);
    EXPECT_EQ(0, runStepAt(t + 2 * stepMs));
    EXPECT_EQ(1, runStepAt(t + 2 * stepMs + 1));
}

// Up to a second of missed steps run back to back; a game further behind was
// stopped: one step runs, reading the millisecond it fell due at (101 ms after
// the last), and the game's clock leaves the rest of the stop out, so that the
// pace and every clock of the world go on from where they stood.
TEST_F(Screens, ALateGameRunsUpToASecondOfMissedStepsBackToBack) {
    struct Case { Uint32 late; int backToBack; Uint32 stepBase; Uint32 leftOut; };
    const Case cases[] = {
        {950, 9, 900, 0},         // nine steps were due
        {1100, 10, 1000, 0},      // a second of steps past the one due: still caught up
        {1101, 1, 100, 1000},     // more: a stop, left out of the clock
        {30000, 1, 100, 29899},   // a stopped process
    };
    for (const Case& c : cases) {
        SetUp();
        beginGame();
        Uint32 t = FPScounter;
        int steps = 0;
        Uint32 firstStepClock = 0;
        for (int pass = 0; pass < 100; pass++) {
            int ran = runStepAt(t + c.late);
            if (ran && !steps)
                firstStepClock = platGetTicks();
            steps += ran;
        }
        EXPECT_EQ(c.backToBack, steps) << c.late << " ms late";
        EXPECT_EQ(t + c.stepBase, FPScounter) << c.late << " ms late";
        EXPECT_EQ(c.leftOut, scripted::leftOut) << c.late << " ms late";
        if (c.leftOut) {
            EXPECT_EQ(t + stepMs + 1, firstStepClock) << c.late << " ms late";
        }
        // Then the next step is due 100 ms after the last, by the game's clock.
        Uint32 base = FPScounter + scripted::leftOut;
        EXPECT_EQ(0, runStepAt(base + stepMs)) << c.late << " ms late";
        EXPECT_EQ(1, runStepAt(base + stepMs + 1)) << c.late << " ms late";
    }
}

TEST_F(Screens, SpaceFiresOncePerPress) {
    beginGame();
    hold(SDLK_SPACE);
    step();
    EXPECT_EQ(1, SPCheld);
    EXPECT_GE(lvl.player.bullets[0].y, 0);  // in flight
    EXPECT_EQ(1, lvl.player.nextBullet);
    step();
    step();
    EXPECT_EQ(1, lvl.player.nextBullet);  // held: no second shot
    lift(SDLK_SPACE);
    step();
    EXPECT_EQ(0, SPCheld);
    hold(SDLK_SPACE);
    step();
    EXPECT_EQ(2, lvl.player.nextBullet);
}

TEST_F(Screens, TheShipStopsAfterPassingALimitByUpToOneMove) {
    struct Case { SDLKey key; int x, y; int endX, endY; };
    const Case cases[] = {
        {SDLK_RIGHT, 745, 540, 745 + shipStep, 540},
        {SDLK_LEFT, 5, 540, 5 - shipStep, 540},
        {SDLK_UP, 350, 305, 350, 305 - shipStep},
        {SDLK_DOWN, 350, 535, 350, 535 + shipStep},
    };
    for (const Case& c : cases) {
        beginGame();
        lvl.player.x = c.x;
        lvl.player.y = c.y;
        hold(c.key);
        for (int i = 0; i < 5; i++)
            step();
        lift(c.key);
        EXPECT_EQ(c.endX, lvl.player.x) << c.key;
        EXPECT_EQ(c.endY, lvl.player.y) << c.key;
    }
}

TEST_F(Screens, CapsLockChargesOnEveryStepItIsDown) {
    beginGame();
    hold(SDLK_CAPSLOCK);
    step();
    EXPECT_EQ(1, lvl.player.charging);
    EXPECT_EQ(540, lvl.player.chargingIcon.y);
    lift(SDLK_CAPSLOCK);
    step();
    EXPECT_EQ(0, lvl.player.charging);
}

TEST_F(Screens, PausingShiftsTheLevelClockAndTheSteps) {
    beginGame();
    hold(SDLK_p);
    step();
    lift(SDLK_p);
    EXPECT_EQ(1, PAUSED);
    EXPECT_EQ(1, ESCheld);
    Uint32 pausedAt = pauseTime;
    EXPECT_EQ(scripted::now, pausedAt);
    Uint32 levelStart = lvl.startTime, stepBase = FPScounter;
    // Paused: every pass is a pause pass that flips, whatever the clock.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(1, runStepAt(scripted::now + 16));
    EXPECT_EQ(stepBase, FPScounter);
    scripted::now = pausedAt + 2000;
    hold(SDLK_SPACE);
    gamePass();
    EXPECT_EQ(0, PAUSED);
    EXPECT_EQ(0u, pauseTime);
    EXPECT_EQ(levelStart + 2000, lvl.startTime);
    EXPECT_EQ(stepBase + 2000, FPScounter);
    // The game goes on where it was: no step is due at once, then one every
    // 100 ms. The first fires, since Space is still down and was not down at
    // the last step.
    Uint32 resumed = scripted::now;
    EXPECT_EQ(0, runStepAt(resumed));
    int steps = 0;
    for (Uint32 ms = 1; ms <= 1000; ms++)
        steps += runStepAt(resumed + ms);
    EXPECT_EQ(10, steps);
    EXPECT_EQ(1, lvl.player.nextBullet);
}

// A press that begins and ends between two steps counts once at the next step:
// its key reads as down there, and as up at the step after.
TEST_F(Screens, AKeyTappedBetweenTwoStepsCountsOnceAtTheNext) {
    // Space fires one shot.
    beginGame();
    step();
    tap(SDLK_SPACE);
    gamePass();  // between steps: the tap is only noted
    EXPECT_EQ(0, lvl.player.nextBullet);
    step();
    EXPECT_EQ(1, lvl.player.nextBullet);
    EXPECT_EQ(1, SPCheld);
    step();
    EXPECT_EQ(0, SPCheld);
    EXPECT_EQ(1, lvl.player.nextBullet);

    // An arrow moves the ship once.
    int x = lvl.player.x;
    tap(SDLK_LEFT);
    step();
    EXPECT_EQ(x - shipStep, lvl.player.x);
    step();
    EXPECT_EQ(x - shipStep, lvl.player.x);

    // P pauses; a tap of Escape on the pause screen then leaves the game.
    tap(SDLK_p);
    step();
    ASSERT_EQ(1, PAUSED);
    gamePass();
    EXPECT_EQ(1, PAUSED);
    tap(SDLK_ESCAPE);
    gamePass();
    EXPECT_EQ(0, PAUSED);
    EXPECT_EQ(1, ENDGAME);
}

TEST_F(Screens, ATapOfSpaceOnThePauseScreenResumes) {
    beginGame();
    hold(SDLK_p);
    step();
    lift(SDLK_p);
    ASSERT_EQ(1, PAUSED);
    tap(SDLK_SPACE);
    gamePass();
    EXPECT_EQ(0, PAUSED);
}

TEST_F(Screens, AnEscapeHeldSinceThePauseBeganMustBeReleasedToLeave) {
    beginGame(2);
    hold(SDLK_ESCAPE);
    step();
    ASSERT_EQ(1, PAUSED);
    for (int i = 0; i < 5; i++)
        gamePass();
    EXPECT_EQ(1, PAUSED);
    EXPECT_EQ(0, ENDGAME);
    lift(SDLK_ESCAPE);
    gamePass();
    EXPECT_EQ(0, ESCheld);
    hold(SDLK_ESCAPE);
    gamePass();
    EXPECT_EQ(0, PAUSED);
    EXPECT_EQ(1, ENDGAME);
    EXPECT_EQ(0, curLvl);
}

TEST_F(Screens, APauseBegunWithPCanBeLeftWithEscapeAtOnce) {
    beginGame();
    hold(SDLK_p);
    step();
    lift(SDLK_p);
    gamePass();  // the first pause pass sees Escape up
    EXPECT_EQ(0, ESCheld);
    hold(SDLK_ESCAPE);
    gamePass();
    EXPECT_EQ(1, ENDGAME);
    EXPECT_EQ(0, PAUSED);
}

TEST_F(Screens, ThePauseLayersScrollAtTheirOwnSpeedsAndWrapBetweenTheirTwoCopies) {
    beginGame();
    PAUSED = 1;
    ESCheld = 1;
    for (int i = 0; i < 2; i++)
        gamePass();
    EXPECT_EQ(16, pbg1.y);
    EXPECT_EQ(24, pbg2.y);
    EXPECT_EQ(32, pbg3.y);
    pbg1.y = 600;
    gamePass();
    EXPECT_EQ(8, pbg1.y);  // set back to 0 between its two copies, then moved on
}

TEST_F(Screens, TheBlackoutGrowsFromTheCentreUntilItCoversTheScreen) {
    beginGame();
    GOrect.x = 400;
    GOrect.y = 300;
    GOrect.w = GOrect.h = 0;
    struct Filled { int step; int w, h; };
    // The k-th step fills 8(k-1) by 6(k-1) pixels, centred on (400, 300).
    const Filled sizes[] = {{1, 0, 0}, {2, 8, 6}, {51, 400, 300}, {101, 800, 600}, {150, 800, 600}};
    int k = 0;
    for (const Filled& f : sizes) {
        while (k < f.step - 1) {
            drawBlackout();
            k++;
        }
        EXPECT_EQ(f.w, GOrect.w) << "step " << f.step;
        EXPECT_EQ(f.h, GOrect.h) << "step " << f.step;
        EXPECT_EQ(400 - f.w / 2, GOrect.x) << "step " << f.step;
        EXPECT_EQ(300 - f.h / 2, GOrect.y) << "step " << f.step;
    }
}

// The blackout fills the screen itself: it must leave exactly what SDL's fill
// with black leaves, for every size it grows through, off the screen and inside
// a clip rectangle.
TEST_F(Screens, TheBlackoutLeavesThePixelsOfSdlsFill) {
    struct Case { Sint16 x, y; Uint16 w, h; bool clipped; };
    const Case cases[] = {
        // x     y    w    h   clip rectangle set
        {400, 300, 0, 0, false},      // the first step: nothing
        {396, 297, 8, 6, false},      // the second
        {200, 150, 400, 300, false},  // half way
        {0, 0, 800, 600, false},      // the whole screen
        {-30, -20, 100, 80, false},   // over the top-left corner
        {750, 560, 100, 80, false},   // over the bottom-right corner
        {900, 100, 50, 50, false},    // right of the screen
        {0, 0, 800, 600, true},       // the whole screen, inside a clip rectangle
        {10, 10, 200, 200, true},     // across the clip rectangle's corner
        {600, 500, 30, 30, true},     // outside the clip rectangle
    };
    const SDL_Rect clip = {101, 73, 350, 211};
    SDL_Surface* reference = testenv::blankScreen();
    ASSERT_TRUE(reference);
    Uint32 random = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at (" << c.x << ", " << c.y << ")"
                                        << (c.clipped ? " clipped" : ""));
        for (int y = 0; y < 600; y++) {
            Uint32* row = (Uint32*)((Uint8*)screen->pixels + y * screen->pitch);
            for (int x = 0; x < 800; x++)
                row[x] = testenv::nextRandom(random);
            memcpy((Uint8*)reference->pixels + y * reference->pitch, row, 800 * 4);
        }
        SDL_SetClipRect(screen, c.clipped ? &clip : NULL);
        SDL_SetClipRect(reference, c.clipped ? &clip : NULL);
        SDL_Rect r = {c.x, c.y, c.w, c.h};
        GOrect = r;
        drawBlackout();
        SDL_FillRect(reference, &r, 0);
        EXPECT_EQ(0, testenv::differingRows(screen, reference)) << "rows differ";
    }
    SDL_SetClipRect(screen, NULL);
    SDL_FreeSurface(reference);
}

TEST_F(Screens, AfterAGameOverSpaceRestartsTheLevelAndReturnGoesBack) {
    beginGame(3);
    lvl.gameOver = 1;
    GOrect.w = 200;
    hold(SDLK_SPACE);
    step();
    lift(SDLK_SPACE);
    EXPECT_EQ(0, lvl.gameOver);
    EXPECT_EQ(3, lvl.levelNum);
    EXPECT_EQ(0, GOrect.w);
    EXPECT_EQ(400, GOrect.x);
    lvl.gameOver = 1;
    hold(SDLK_RETURN);
    step();
    EXPECT_EQ(1, ENDGAME);
    EXPECT_EQ(0, curLvl);
}

TEST_F(Screens, ReturnOnAClearedLevelGoesOnAndPCanPauseInTheSameStep) {
    beginGame(1);
    lvl.banner.x = 250;
    hold(SDLK_RETURN);
    hold(SDLK_p);
    step();
    EXPECT_EQ(2, curLvl);
    EXPECT_EQ(2, lvl.levelNum);
    EXPECT_EQ(1, PAUSED);
    EXPECT_EQ(0, ENDGAME);
}

// P and Return together after a game over: the pause goes with the game, and
// the next game opens on the play screen with its own level clock.
TEST_F(Screens, APauseAskedForAsTheGameEndsDoesNotReachTheNextGame) {
    beginGame();
    lvl.gameOver = 1;
    hold(SDLK_p);
    hold(SDLK_RETURN);
    step();
    ASSERT_EQ(1, ENDGAME);
    lift(SDLK_p);
    lift(SDLK_RETURN);

    // Back on the title for five seconds; the Space that starts the next game
    // is still down during its first passes.
    scripted::now += 5000;
    ENDGAME = 0;
    hold(SDLK_SPACE);
    beginGame();
    const Uint32 begun = scripted::now;
    EXPECT_EQ(0, PAUSED);
    EXPECT_EQ(begun, lvl.startTime);
    for (Uint32 t = begun; t <= begun + 250; t += 10)
        runStepAt(t);
    EXPECT_EQ(0, PAUSED);
    EXPECT_EQ(begun, lvl.startTime);
    EXPECT_EQ(begun + 2 * stepMs, FPScounter);  // two steps, on time
}

// A game begun in the clock's first 100 ms waits a whole step like any other.
TEST_F(Screens, NoStepRunsInTheFirstStepOfAGameBegunAtClockZero) {
    const Uint32 starts[] = {0, 40, 0xFFFFFFC0u};  // the last one 64 ms before the wrap
    for (Uint32 start : starts) {
        scripted::now = start;
        beginGame();
        int steps = 0;
        for (Uint32 t = start; t != start + stepMs + 1; t++)
            steps += runStepAt(t);
        EXPECT_EQ(0, steps) << "begun at " << start;
        EXPECT_EQ(1, runStepAt(start + stepMs + 1)) << "begun at " << start;
        EXPECT_EQ(start + stepMs, FPScounter) << "begun at " << start;
    }
}

TEST_F(Screens, RightCtrlNeverFiresTheHeavyShot) {
    beginGame();
    hold(SDLK_RCTRL);
    step();
    EXPECT_EQ(3, lvl.player.heavyAmmo);
    lift(SDLK_RCTRL);
    hold(SDLK_LCTRL);
    step();
    EXPECT_EQ(2, lvl.player.heavyAmmo);
}

TEST_F(Screens, AQuitEventEndsTheGameAndTheProgram) {
    beginGame();
    scripted::quit();
    gamePass();
    EXPECT_EQ(1, ENDGAME);
    EXPECT_EQ(1, EXIT);
}

// The title screen, one pass per flip.
TEST_F(Screens, HardModeFlipsOncePerPressOfLeftCtrlAndH) {
    enum Change { none, holdKey, liftKey, tapKey };
    // What changes before a title pass, and hard mode after it.
    struct Pass { Change change; SDLKey key; int hardMode; };
    const Pass passes[] = {
        {holdKey, SDLK_LCTRL, 0}, {holdKey, SDLK_h, 1},  // both down: flipped
        {none, SDLK_h, 1}, {none, SDLK_h, 1}, {none, SDLK_h, 1},  // held: no more
        {liftKey, SDLK_h, 1}, {holdKey, SDLK_h, 0},      // H again with Ctrl held
        {liftKey, SDLK_LCTRL, 0}, {holdKey, SDLK_LCTRL, 1},  // Ctrl again with H held
        {liftKey, SDLK_h, 1}, {tapKey, SDLK_h, 0},       // a tap shorter than a pass
        {none, SDLK_h, 0},
        {liftKey, SDLK_LCTRL, 0}, {holdKey, SDLK_RCTRL, 0}, {tapKey, SDLK_h, 0},  // Right Ctrl
    };
    int helpX = 800;
    int n = 0;
    for (const Pass& p : passes) {
        if (p.change == holdKey)
            hold(p.key);
        else if (p.change == liftKey)
            lift(p.key);
        else if (p.change == tapKey)
            tap(p.key);
        titlePass(helpX);
        EXPECT_EQ(p.hardMode, lvl.hardMode) << "after pass " << ++n;
    }
}

TEST_F(Screens, TheLevelCheatTakesTheHighestDigitAndOnlyTheLeftKeys) {
    struct Case { SDLKey ctrl, alt; int digits[3]; int level; };
    const Case cases[] = {
        {SDLK_LCTRL, SDLK_LALT, {SDLK_3, 0, 0}, 2},
        {SDLK_LCTRL, SDLK_LALT, {SDLK_2, SDLK_5, 0}, 4},
        {SDLK_LCTRL, SDLK_LALT, {SDLK_1, 0, 0}, 0},
        {SDLK_RCTRL, SDLK_LALT, {SDLK_4, 0, 0}, -1},
        {SDLK_LCTRL, SDLK_RALT, {SDLK_4, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        curLvl = -1;  // unchanged unless the cheat applies
        hold(c.ctrl);
        hold(c.alt);
        for (int d : c.digits)
            if (d)
                hold((SDLKey)d);
        int helpX = 800;
        titlePass(helpX);
        EXPECT_EQ(c.level, curLvl);
    }
}

TEST_F(Screens, TheTitleTakesTheBestScoreAndClearsTheScore) {
    int helpX = 800;
    highScore = 1200;
    lvl.score = 1500;
    titlePass(helpX);
    EXPECT_EQ(1500, highScore);
    EXPECT_EQ(0, lvl.score);
    lvl.score = 900;
    titlePass(helpX);
    EXPECT_EQ(1500, highScore);
}

TEST_F(Screens, TheHelpLineScrollsLeftAndStartsAgainPastMinus400) {
    int helpX = 800;
    titlePass(helpX);
    EXPECT_EQ(798, helpX);
    helpX = -398;
    titlePass(helpX);
    EXPECT_EQ(-400, helpX);
    titlePass(helpX);
    EXPECT_EQ(800, helpX);
}

TEST_F(Screens, EscapeOrAQuitOnTheTitleEndsTheProgram) {
    int helpX = 800;
    scripted::press(SDLK_ESCAPE);
    titlePass(helpX);
    EXPECT_EQ(1, EXIT);
    EXIT = 0;
    scripted::quit();
    titlePass(helpX);
    EXPECT_EQ(1, EXIT);
    // Right Ctrl with C opens no credits: the pass returns at once.
    EXIT = 0;
    hold(SDLK_RCTRL);
    hold(SDLK_c);
    int flips = scripted::flipCount;
    titlePass(helpX);
    EXPECT_EQ(flips + 1, scripted::flipCount);
}

// The credits, one pass per flip.
TEST_F(Screens, TheCreditsTextsSlideInRestAndSlideOut) {
    Credits c;
    c.init();
    EXPECT_EQ(3, c.pages);
    int nameXs[40], titleXs[40];
    for (int i = 0; i < 40; i++) {
        c.pass();
        nameXs[i] = c.nameX;
        titleXs[i] = c.titleX;
    }
    // The name: 770, 740, ... 320, then it rests at 320 for 20 more passes.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(770 - 30 * i, nameXs[i]) << i;
    for (int i = 16; i < 36; i++)
        EXPECT_EQ(320, nameXs[i]) << i;
    EXPECT_EQ(290, nameXs[36]);
    EXPECT_EQ(260, nameXs[37]);
    // The title: -75, -50, ... 275, rests while its counter runs to 900, then 325.
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(-75 + 25 * i, titleXs[i]) << i;
    EXPECT_EQ(275, titleXs[15]);
    EXPECT_EQ(275, titleXs[39]);
}

TEST_F(Screens, TheCreditsHaveFivePagesOnceAGameReachedTheThirdLevel) {
    struct Case { int levelNum; int pages; };
    const Case cases[] = {{0, 3}, {1, 3}, {2, 5}, {4, 5}};
    for (const Case& k : cases) {
        lvl.levelNum = k.levelNum;
        curLvl = 3;
        Credits c;
        c.init();
        EXPECT_EQ(k.pages, c.pages);
        int pages = 0;
        int passes = 0;
        while (c.page < c.pages && pages < 10) {
            passes += passesOfPage(c);
            EXPECT_EQ(passesToEndOf(pages), passes) << "page " << pages;
            pages++;
        }
        EXPECT_EQ(k.pages, pages);
        c.finish();
        EXPECT_EQ(0, lvl.levelNum);
        EXPECT_EQ(0, curLvl);
    }
}

// A page lasts its 5 s wherever the clock stands: in its first seconds, across
// the middle of its range and across its 32-bit wrap (a deadline of now + 5000
// wraps to a small number there).
TEST_F(Screens, ACreditsPageLastsFiveSecondsWhereverTheClockStands) {
    for (Uint32 start : {0u, 10000u, 0x7FFFFFFFu - 2000, 0xFFFFFFFFu - 2000, 0xFFFFFFFFu}) {
        scripted::now = start;
        Credits c;
        c.init();
        int passes = 0;
        for (int page = 0; page < c.pages; page++) {
            passes += passesOfPage(c);
            EXPECT_EQ(passesToEndOf(page), passes) << "page " << page << " from " << start;
        }
    }
}

// A stop on the first page (a suspended machine, 30 s between two passes) is
// left out of the clock: the page goes on where it stood and lasts its 5 s of
// passes, the stop's pass counted as one; the pages after it keep their length.
TEST_F(Screens, TheCreditsStandStillThroughAStop) {
    Credits c;
    c.init();
    for (int pass = 0; pass < 100; pass++) {
        scripted::now += 16;
        c.pass();
    }
    scripted::now += 16 + 30000;
    c.pass();
    EXPECT_EQ(0, c.page) << "the stop ended the page";
    EXPECT_EQ(30000u, scripted::leftOut);
    EXPECT_EQ(passesToEndOf(0) - 101, passesOfPage(c));
    EXPECT_EQ(passesToEndOf(1) - passesToEndOf(0), passesOfPage(c));
    EXPECT_EQ(2, c.page);
}

TEST_F(Screens, EscapeEndsThreePageCreditsAfterOneMorePass) {
    scripted::now = 60000;
    Credits c;
    c.init();
    hold(SDLK_ESCAPE);
    c.pass();
    EXPECT_EQ(3, c.page);
    // Five pages: page 2 stays while Escape is held; pages 3 and 4 then show
    // for one pass each, their deadlines long past.
    lvl.levelNum = 2;
    c.init();
    for (int i = 0; i < 4; i++) {
        scripted::now += 16;
        c.pass();
        EXPECT_EQ(3, c.page);
    }
    lift(SDLK_ESCAPE);
    scripted::now += 16;
    c.pass();
    EXPECT_EQ(4, c.page);
    scripted::now += 16;
    c.pass();
    EXPECT_EQ(5, c.page);
}

TEST_F(Screens, ATapOfEscapeSkipsTheCreditsToo) {
    scripted::now = 60000;
    Credits c;
    c.init();
    c.pass();
    EXPECT_EQ(0, c.page);
    tap(SDLK_ESCAPE);
    c.pass();
    EXPECT_EQ(3, c.page);
}

TEST_F(Screens, AQuitDuringTheCreditsDoesNotShortenThem) {
    Credits c;
    c.init();
    scripted::quit();
    c.pass();
    EXPECT_EQ(1, EXIT);
    EXPECT_EQ(1, ENDGAME);
    EXPECT_EQ(0, c.page);
    EXPECT_EQ(passesToEndOf(0), passesOfPage(c));  // the first pass came at the start
    EXPECT_EQ(1, c.page);
}

} // namespace
