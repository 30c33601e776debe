// What the game draws on top of the world (the dialogue, the last kill, the
// score and the game-over blackout) and the pause screen that runs instead.
#include "level/Level.h"
#include "platform/Platform.h"
#include "shell/Shell.h"
#include "sprite/Blit.h"

void drawHud() {
    if (lvl.curLine >= 0)
        drawString(screen, font3, 200, 10, "%s", lvl.lineSpeaker[lvl.curLine]);
    drawString(screen, font3, 200, 10, "_____________");
    if (lvl.curLine >= 0)
        drawString(screen, font2, 200, 30, "%s", lvl.lineText[lvl.curLine]);
    drawString(screen, font3, 650, 10, "Last Kill:");
    drawString(screen, font3, 650, 10, "________");
    drawString(screen, font2, 650, 30, "%s", lvl.lastKill);
    drawString(screen, font2, 700, 570, "Score: %d", lvl.score);
}

// A black rectangle that grows from the centre by 8 by 6 pixels a step until it
// covers the 800 by 600 screen.
void drawBlackout() {
    // SDL writes the clipped rectangle back into the one it fills, and for the
    // empty rectangle of the first step that is not the centre any more: the
    // fill takes a copy, so the blackout keeps growing from (400, 300).
    fillBlack(screen, GOrect);
    if (GOrect.w <= 799) {
        GOrect.w += 8;
        GOrect.x -= 4;
    }
    if (GOrect.h <= 599) {
        GOrect.h += 6;
        GOrect.y -= 3;
    }
}

// One pause layer: drawn twice, 600 pixels apart, then scrolled by its step.
static void drawPauseLayer(QuorSprite& layer, int step) {
    draw(layer, layer.x, layer.y);
    if (layer.y > 599)
        layer.y = 0;
    draw(layer, layer.x, layer.y - 600);
    layer.y += step;
}

void pausePass() {
    drawPauseLayer(pbg1, 8);
    drawPauseLayer(pbg2, 12);
    drawPauseLayer(pbg3, 16);
    draw(Pause, 270, 200);

    if (keys[SDLK_SPACE]) {
        PAUSED = 0;
        // The level's timetable and the game's steps skip the pause, so the game
        // goes on where it was; every other clock sees the pause pass.
        Uint32 paused = platGetTicks() - pauseTime;
        lvl.startTime += paused;
        FPScounter += paused;
        pauseTime = 0;
    }
    // An Escape held since the pause began counts only once it has been released.
    if (!keys[SDLK_ESCAPE])
        ESCheld = 0;
    if (keys[SDLK_ESCAPE] && !ESCheld) {
        PAUSED = 0;
        ENDGAME = 1;
        curLvl = 0;
    }
    platFlip(screen);
}
