// Every global of the game, with its start value, and the reset to them.
#include <string.h>

#include "level/Level.h"
#include "shell/Shell.h"

// The screen loops share their state through these variables, and resetGlobals repeats the start
// values by hand, so the two must change together.
int ENDGAME = 0;
int EXIT = 0;
int PAUSED = 0;
int sfy = 0;
// Counts from 0: the cheat's digit 5 gives 4, where Return on the banner runs the credits.
int curLvl = 0;
int ESCheld = 0;
int SPCheld = 0;
int HARDheld = 0;
Uint32 pauseTime = 0;
Uint32 FPScounter = 0;
int highScore = 0;
int shownScreen = screenTitle;
// Null until the first readKeys, which must come before any key test.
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

void resetGlobals() {
    ENDGAME = 0;
    EXIT = 0;
    PAUSED = 0;
    sfy = 0;
    curLvl = 0;
    ESCheld = 0;
    SPCheld = 0;
    HARDheld = 0;
    pauseTime = 0;
    FPScounter = 0;
    highScore = 0;
    shownScreen = screenTitle;
    keys = 0;
    memset(&dest, 0, sizeof(dest));
    memset(&GOrect, 0, sizeof(GOrect));
    QuorSprite* sprites[] = {&Logo, &pbg1, &pbg2, &pbg3, &StarField, &PressStart, &Pause};
    for (QuorSprite* s : sprites)
        memset(s, 0, sizeof(*s));
    // Zeroing bytes runs no constructor, so Level must stay valid as all zeros; hard mode and
    // score are cleared too.
    memset(&lvl, 0, sizeof(lvl));
}
