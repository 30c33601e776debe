// Every global of the game, with its start value.
#include "level/Level.h"
#include "shell/Shell.h"

// Holds the state the screen loops share; startUp must fill the display, fonts and pictures before
// any pass draws.
int ENDGAME = 0;
int EXIT = 0;
int PAUSED = 0;
int sfy = 0;
int curLvl = 0;
int ESCheld = 0;
int SPCheld = 0;
int HARDheld = 0;
Uint32 pauseTime = 0;
Uint32 FPScounter = 0;
int highScore = 0;
int shownScreen = screenTitle;
// Null until the first readKeys, so no key test may run earlier.
Uint8* keys = 0;
SDLFont* font1 = 0;
SDLFont* font2 = 0;
SDLFont* font3 = 0;
SDL_Rect dest;
SDL_Rect GOrect;
SDL_Surface* screen = 0;

QuorSprite Logo;
QuorSprite pbg1;
QuorSprite pbg2;
QuorSprite pbg3;
QuorSprite StarField;
QuorSprite PressStart;
QuorSprite Pause;

Level lvl;
