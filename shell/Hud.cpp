// What the game draws on top of the world (the dialogue, the last kill, the
// score and the game-over blackout) and the pause screen that runs instead.
#include "level/Level.h"
#include "platform/Platform.h"
#include "shell/Shell.h"

#include <string.h>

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

// Black over the part of r inside the screen's clip rectangle, as SDL_FillRect
// with colour 0 leaves it. SDL fills a 32-bit surface a pixel at a time, several
// times slower than memset, and the blackout covers the whole screen at the end
// of every game over; black is all bytes zero in any 32-bit layout.
static void fillBlack(SDL_Surface* surface, SDL_Rect r) {
    if (surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) {
        SDL_FillRect(surface, &r, 0);
        return;
    }
    const SDL_Rect& clip = surface->clip_rect;
    int left = r.x > clip.x ? r.x : clip.x;
    int top = r.y > clip.y ? r.y : clip.y;
    int right = r.x + r.w < clip.x + clip.w ? r.x + r.w : clip.x + clip.w;
    int bottom = r.y + r.h < clip.y + clip.h ? r.y + r.h : clip.y + clip.h;
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; y++)
        memset((Uint8*)surface->pixels + y * surface->pitch + left * 4, 0, (size_t)(right - left) * 4);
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
