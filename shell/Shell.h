// The shell's globals and screens: start-up, title, game, credits, heads-up
// display and pause. Every global is defined in shell/Globals.cpp.
#ifndef DREVAK_SHELL_H
#define DREVAK_SHELL_H

#include <SDL.h>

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
//  - keys: fetched again after the event queue is emptied in every pass.
extern int ENDGAME;
extern int EXIT;
extern int PAUSED;
extern int sfy;
extern int curLvl;
extern int ESCheld;
extern int SPCheld;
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

int SDL_main(int argc, char** argv);

// Start-up without the title screen: SDL, the video mode, the fonts and the
// shell's pictures. Returns 0, or 1 after printing one line naming what failed.
int startUp();

void showTitleScreen();
void startGame();
void doCredits();

#endif
