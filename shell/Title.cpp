// The title screen: the hub that starts games and the credits, holds the best
// score and the two options (hard mode and the starting level).
#include "level/Level.h"
#include "platform/Platform.h"
#include "shell/Shell.h"

static const char helpLine[] = "CTRL+C = Credits      CTRL+H = Hard Mode      ESC = Exit";
// Where the help line starts again once it has scrolled off to the left.
static const int helpStartX = 800;

void drawStarField() {
    if (sfy > 599)
        sfy = 0;
    draw(StarField, 0, sfy);
    sfy++;
    draw(StarField, 0, sfy - 600);
}

// The level cheat: Left Ctrl, Left Alt and a digit choose the starting level.
// The tests run from 1 to 5, so the highest digit held wins.
static void levelCheat() {
    static const SDLKey digits[5] = {SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5};
    for (int level = 0; level < 5; level++)
        if (keys[SDLK_LCTRL] && keys[SDLK_LALT] && keys[digits[level]])
            curLvl = level;
}

void titlePass(int& helpX) {
    SDL_Event event;
    while (platPollEvent(&event)) {
        if (event.type == SDL_QUIT)
            EXIT = 1;
        else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            EXIT = 1;
        noteKeyEvent(event);
    }
    readKeys();

    if (keys[SDLK_SPACE]) {
        ENDGAME = 0;
        startGame();
        helpX = helpStartX;
    }
    if (keys[SDLK_LCTRL] && keys[SDLK_c])
        doCredits();
    // Hard mode flips once a press: when both keys are down and were not both
    // down at the last pass.
    int hardKeys = keys[SDLK_LCTRL] && keys[SDLK_h];
    if (hardKeys && !HARDheld)
        lvl.hardMode = lvl.hardMode ? 0 : 1;
    HARDheld = hardKeys;
    levelCheat();

    drawStarField();
    draw(Logo, 180, 80);
    draw(PressStart, 230, 310);

    if (lvl.score > highScore)
        highScore = lvl.score;
    drawString(screen, font2, 10, 10, "Hi-Score: %d", highScore);
    lvl.score = 0;

    helpX -= 2;
    if (helpX < -400)
        helpX = helpStartX;
    drawString(screen, font2, helpX, 550, "%s", helpLine);

    if (lvl.hardMode)
        drawString(screen, font3, 330, 240, "HARD Mode On");
    if (curLvl)
        drawString(screen, font3, 310, 200, "LEVEL CHEAT ENABLED");

    platFlip(screen);
}

void showTitleScreen() {
    shownScreen = screenTitle;
    int helpX = helpStartX;
    while (!EXIT)
        titlePass(helpX);
}
