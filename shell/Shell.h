// The shell's globals and screens: start-up, title, game, credits, heads-up
// display and pause. Every global is defined in shell/Globals.cpp.
#ifndef DREVAK_SHELL_H
#define DREVAK_SHELL_H

#include <SDL.h>

#include "actors/Player.h"
#include "font/SDLFont.h"
#include "sprite/QuorSprite.h"

// NOTES: who reads and writes the shell's globals.
//  - ENDGAME: cleared by the title screen before a game; set by the game loop,
//    the pause screen and a quit event in the game or the credits.
//  - EXIT: set by a quit event anywhere and by Escape on the title screen.
//  - PAUSED, pauseTime, ESCheld: the game loop starts a pause, the pause screen ends it.
//  - SPCheld, FPScounter, GOrect: the game loop (GOrect is filled by the blackout).
//  - sfy: the star field's offset, shared by the title, game and credits screens.
//  - curLvl: set by the level cheat, raised by the game loop, cleared on every
//    orderly end of a game and by the credits.
//  - keys: read again (readKeys) after the event queue is emptied, in every
//    pass of the title, the credits and the pause, and in every game step.
//  - HARDheld: the title screen, so that Left Ctrl + H flips hard mode once a press.
extern int ENDGAME;
extern int EXIT;
extern int PAUSED;
extern int sfy;
extern int curLvl;
extern int ESCheld;
extern int SPCheld;
extern int HARDheld;
extern Uint32 pauseTime;
extern Uint32 FPScounter;
extern int highScore;
extern Uint8* keys;
extern SDLFont* font1;
extern SDLFont* font2;
extern SDLFont* font3;
extern SDL_Rect GOrect;

extern QuorSprite Logo;
extern QuorSprite pbg1;
extern QuorSprite pbg2;
extern QuorSprite pbg3;
extern QuorSprite StarField;
extern QuorSprite PressStart;
extern QuorSprite Pause;

// A game this far behind its steps, or credits this long between two passes,
// were stopped (a suspended machine, a debugger, a display that froze): the
// time is left out of the game's clock (platLeaveOut) instead of being caught
// up, a fast-forward nobody could play. A shorter delay is caught up: the
// late steps run back to back.
const Uint32 maxBacklogMs = 1000;

// Which screen loop is running, for the replay tool's dumps (the pause is the
// game screen with PAUSED set).
enum ShellScreen { screenTitle, screenGame, screenCredits };
extern int shownScreen;

// Length of a game step; every speed in the world is per step.
const Uint32 stepMs = 100;
// The ship moves this far per step; the upper half of the screen is closed to it.
const int shipStep = 12;

// Whether a game step is due at clock now when the last one ran at lastStep:
// once the clock is more than one step past it. The unsigned difference keeps
// its meaning in the clock's first 100 ms and across its 32-bit wrap.
bool stepDue(Uint32 now, Uint32 lastStep);

// Every global of shell/Globals.cpp back to its start value (the world all
// zeros), but the display surface and the three fonts: those are what startUp
// set up, and they stay as they are. For the tests, which play many games in
// one program.
void resetGlobals();

int SDL_main(int argc, char** argv);

// Start-up without the title screen: SDL, the video mode, the fonts and the
// shell's pictures. Returns 0, or 1 after printing one line naming what failed.
int startUp();

void showTitleScreen();
void startGame();
void doCredits();

// One pass of each screen loop, so that tests can drive the screens pass by pass.
// The title screen's help line position is the pass's state.
void titlePass(int& helpX);

// The game: set-up, one pass of its loop (events, keys, pause or pacing and a
// step), one game step, and the pieces drawn on top of the world.
void gameBegin();
void gamePass();
void gameStep();

// The ship's part of a game step, in the order the step tests the keys:
// steerShip, fireMainGun (spaceHeld: Space was down at the last step, SPCheld
// in the game), fireHeavyGun. The game loop and the autopilot's look-ahead both
// play the ship with them.
void steerShip(Player& player, const Uint8* keys);
void fireMainGun(Player& player, const Uint8* keys, int& spaceHeld);
void fireHeavyGun(Player& player, const Uint8* keys);
void drawHud();
void drawBlackout();
void pausePass();

// The start of every pass of the game and the credits: empties the event queue
// (a quit request ends the game and the program; key-down events are noted for
// readKeys, other events are dropped).
void takeEvents();

// Keys: a key that went down and up again between two reads still reads as
// down at the next read, once. noteKeyEvent notes the key-down events as the
// screens take them; readKeys points keys at the key state with those presses
// added and forgets them. The title and credits read the keys in every pass,
// the game in every step (and in every pass of the pause).
void noteKeyEvent(const SDL_Event& event);
void readKeys();

// The star field, shared by the title, game and credits screens: tiled with a
// period of 600 pixels, one pixel further down per call.
void drawStarField();

// The credits' state between passes.
class Credits {
public:
    int page;
    int pages;           // 3, or 5 once a game has reached the third level
    Uint32 deadline;     // clock value after which the page ends
    Uint32 lastPass;     // the clock at the last pass, to tell a stop
    int titleCounter;
    int titleX;
    int nameCounter;
    int nameX;

    void init();
    void pass();
    void finish();
};

#endif
