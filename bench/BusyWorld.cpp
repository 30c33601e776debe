// Building the busy moment of play and starting and stopping the game around
// the benchmarks.
#include "bench/BusyWorld.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/Platform.h"
#include "platform/Scripted.h"
#include "shell/Shell.h"

namespace bench {

// 60 characters, about the length of the game's longest dialogue lines.
static const char sixtyCharacters[] = "Drevak coming in FAST! Hold the line, the Star Gazer is near";
static_assert(sizeof(sixtyCharacters) - 1 == dialogueLength, "the dialogue line is 60 characters");
const char* const dialogueLine = sixtyCharacters;

void ensureStarted() {
    if (screen)
        return;
    if (startUp() != 0) {
        fprintf(stderr, "drevak-bench: the game could not start in this folder\n");
        exit(1);
    }
}

void shutDown() {
    freeFont(font1);
    freeFont(font2);
    freeFont(font3);
    font1 = font2 = font3 = 0;
    releasePictures();
    SDL_Quit();
    screen = 0;
}

// The fifteen crafts in play: every fighting craft type, the asteroid and the
// seeker mine, as the levels mix them.
static const int busyCrafts[Level::enemySlots] = {1, 2, 3, 5, 6, 7, 11, 4, 0, 1, 2, 3, 5, 6, 7};

// Enemies stand on a 5 by 3 grid in the upper half; the user's shots fly up the
// gap between the first two columns.
static const int gridX0 = 40;
static const int gridDX = 150;
static const int gridY0 = 30;
static const int gridDY = 80;
// Shots of the user fly up at x 117, clear of the columns at 40 and 190.
static const int shipX = 100;

void buildBusyWorld() {
    ensureStarted();
    scripted::reset();
    scripted::now = 1000;
    lvl.hardMode = 0;
    lvl.loadLevel(2);                      // the Star Gazer patrols at (200, 400)
    // Eighty seconds in: the last spoken line of the level is current.
    scripted::now = lvl.startTime + 80500;
    lvl.nextEvent = lvl.numEvents;         // the timetable is over: no spawns in the step
    lvl.curLine = 5;
    lvl.score = 123450;
    strcpy(lvl.lastKill, "XC-2000 Killer       ");

    for (int e = 0; e < Level::enemySlots; e++) {
        Enemy& enemy = lvl.enemy[e];
        int x = gridX0 + gridDX * (e % 5);
        int y = gridY0 + gridDY * (e / 5);
        enemy.init(x, y);
        enemy.setCraft(busyCrafts[e]);
        enemy.setOrders(0);
        for (int b = 0; b < 3; b++)
            enemy.bullets[b].init(1, x + 15, y + 55 + 30 * b);
        // The first row is due to fire in the step.
        if (e < 5)
            enemy.lastFire = scripted::now - enemy.fireDelay - 1;
    }
    lvl.curEnemy = Level::enemySlots - 1;

    Player& player = lvl.player;
    player.x = shipX;
    player.y = 540;
    for (int b = 0; b < 3; b++)
        player.bullets[b].init(11, shipX + 17, 500 - 80 * b);
    player.heavyBullet.init(20, shipX + 15, 260);
    player.charging = 1;
    scripted::keyState[SDLK_CAPSLOCK] = 1;
    keys = platGetKeyState();              // as gamePass fetches it before a step
    player.update();                       // shows the charging icon
    sfy = 300;
}

// The blackout after it has grown for a hundred steps: the whole screen.
static const SDL_Rect fullBlackout = {0, 0, 800, 600};
// Removed crafts are parked (as the player's own update parks them).

void buildGameOverWorld() {
    buildBusyWorld();
    Player& player = lvl.player;
    player.dead = 1;
    player.x = player.y = parked;
    lvl.banner.setSource("Graphics/game/gameover.bmp", 1);
    lvl.gameOver = 1;
    lvl.banner.x = 250;
    lvl.banner.y = 250;
    GOrect = fullBlackout;
}

// Layer offsets: each layer's two copies split the screen at a different row.
static const int pauseLayerY[3] = {120, 270, 430};

void buildPauseScreen() {
    buildBusyWorld();
    scripted::keyState[SDLK_CAPSLOCK] = 0;
    keys = platGetKeyState();
    PAUSED = 1;
    ESCheld = 0;
    pauseTime = scripted::now;
    QuorSprite* layers[3] = {&pbg1, &pbg2, &pbg3};
    for (int i = 0; i < 3; i++) {
        layers[i]->x = 0;
        layers[i]->y = pauseLayerY[i];
    }
}

const char* const frameNames[frameCount] = {"busy", "gameover", "pause"};

void drawFrame(Frame frame) {
    switch (frame) {
    case busyFrame:
        buildBusyWorld();
        gameStep();
        break;
    case gameOverFrame:
        buildGameOverWorld();
        gameStep();
        break;
    case pauseFrame:
        buildPauseScreen();
        pausePass();
        break;
    }
}

bool saveFrame(Frame frame, const char* file) {
    drawFrame(frame);
    size_t n = strlen(file);
    if (n < 4 || strcmp(file + n - 4, ".raw") != 0)
        return SDL_SaveBMP(screen, file) == 0;
    FILE* out = fopen(file, "wb");
    if (!out)
        return false;
    size_t bytes = (size_t)screen->pitch * screen->h;
    bool written = fwrite(screen->pixels, 1, bytes, out) == bytes;
    return fclose(out) == 0 && written;
}

} // namespace bench
