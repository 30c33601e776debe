// The game loop: fixed 100 ms steps in which the keys steer and fire the user's
// ship, the world advances and the whole screen is drawn; the pause runs instead
// of steps while PAUSED is set.
#include "level/Level.h"
#include "platform/Platform.h"
#include "shell/Shell.h"


// The blackout starts as nothing at the centre of the screen.
static void resetBlackout() {
    GOrect.x = 400;
    GOrect.y = 300;
    GOrect.w = 0;
    GOrect.h = 0;
}

// Every game begins unpaused with its own clock: a pause asked for in the step
// that ended the last game went with that game.
void gameBegin() {
    PAUSED = 0;
    pauseTime = 0;
    FPScounter = platGetTicks();
    lvl.loadLevel(curLvl);
    resetBlackout();
}

// The ship's half of a step's keys, shared with the autopilot's look-ahead
// (tools/autopilot): the arrows move the ship, Caps Lock charges it.
void steerShip(Player& player, const Uint8* keys) {
    if (keys[SDLK_LEFT] && player.x > 0)
        player.x -= shipStep;
    if (keys[SDLK_RIGHT] && player.x <= 749)
        player.x += shipStep;
    if (keys[SDLK_UP] && player.y > 300)
        player.y -= shipStep;
    if (keys[SDLK_DOWN] && player.y <= 539)
        player.y += shipStep;
    player.charging = keys[SDLK_CAPSLOCK] ? 1 : 0;
}

// The main gun fires once per press of Space.
void fireMainGun(Player& player, const Uint8* keys, int& spaceHeld) {
    if (keys[SDLK_SPACE] && !spaceHeld)
        player.fire(1);
    spaceHeld = keys[SDLK_SPACE] ? 1 : 0;
}

// The heavy weapon is tried on every step while Left Ctrl is held.
void fireHeavyGun(Player& player, const Uint8* keys) {
    if (keys[SDLK_LCTRL])
        player.fire(2);
}

// The keys of one step, tested in this order on the key state. Space on a lost
// game starts the level again between the two guns, so Left Ctrl held with it
// fires the new ship's heavy weapon.
static void stepKeys() {
    steerShip(lvl.player, keys);
    fireMainGun(lvl.player, keys, SPCheld);
    if (keys[SDLK_SPACE] && lvl.gameOver) {
        lvl.loadLevel(curLvl);
        resetBlackout();
    }
    fireHeavyGun(lvl.player, keys);

    if (keys[SDLK_p] || keys[SDLK_ESCAPE]) {
        ESCheld = 1;
        PAUSED = 1;
        pauseTime = platGetTicks();
    }

    if (keys[SDLK_RETURN] && lvl.gameOver) {
        ENDGAME = 1;
        curLvl = 0;
    } else if (keys[SDLK_RETURN] && !lvl.gameOver && lvl.banner.x > 0) {
        if (curLvl > 3) {
            doCredits();
            ENDGAME = 1;
        } else {
            curLvl += 1;
            lvl.loadLevel(curLvl);
        }
    }
}

// Draws the world in its fixed order; the user's bullets move between the ship
// and its bullets being drawn.
static void drawWorld() {
    drawStarField();
    for (int e = 0; e < Level::enemySlots; e++) {
        Enemy& enemy = lvl.enemy[e];
        draw(enemy.sprite, enemy.x, enemy.y);
        for (int b = 0; b < 3; b++)
            draw(enemy.bullets[b].sprite, enemy.bullets[b].x, enemy.bullets[b].y);
    }
    Player& player = lvl.player;
    draw(player.sprite, player.x, player.y);
    player.updateBullets();
    for (int b = 0; b < 3; b++)
        draw(player.bullets[b].sprite, player.bullets[b].x, player.bullets[b].y);
    draw(player.heavyBullet.sprite, player.heavyBullet.x, player.heavyBullet.y);
    draw(lvl.ally.sprite, lvl.ally.x, lvl.ally.y);
    draw(player.shieldGauge, player.shieldGauge.x, player.shieldGauge.y);
    draw(player.chargingIcon, player.chargingIcon.x, player.chargingIcon.y);
    draw(lvl.upgradeBanner, lvl.upgradeBanner.x, lvl.upgradeBanner.y);
}

void gameStep() {
    stepKeys();
    lvl.update();
    drawWorld();
    drawHud();
    if (lvl.gameOver)
        drawBlackout();
    draw(lvl.banner, lvl.banner.x, lvl.banner.y);
    platFlip(screen);
}

void takeEvents() {
    SDL_Event event;
    while (platPollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            ENDGAME = 1;
            EXIT = 1;
        }
        noteKeyEvent(event);
    }
}

bool stepDue(Uint32 now, Uint32 lastStep) { return now - lastStep > stepMs; }

void gamePass() {
    takeEvents();
    if (PAUSED) {
        readKeys();
        pausePass();
        return;
    }
    // A late game runs the missed steps back to back, up to a second of them.
    Uint32 now = platGetTicks();
    if (!stepDue(now, FPScounter))
        return;
    // Further behind, the game was stopped: the clock leaves out all the time
    // since the step fell due, so that this step reads the millisecond it
    // would have run at in a game never stopped, and every clock of the world
    // goes on from where it stood.
    Uint32 behind = now - FPScounter;
    if (behind - stepMs > maxBacklogMs)
        platLeaveOut(behind - (stepMs + 1));
    FPScounter += stepMs;
    readKeys();
    gameStep();
}

void startGame() {
    int previous = shownScreen;
    shownScreen = screenGame;
    gameBegin();
    while (!ENDGAME)
        gamePass();
    shownScreen = previous;
}
