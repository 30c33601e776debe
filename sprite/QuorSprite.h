// Animated sprite: one to ten BMP pictures with a magenta colour key, a position
// of its own, a frame delay and an animation clock; drawn with draw().
#ifndef DREVAK_QUORSPRITE_H
#define DREVAK_QUORSPRITE_H

#include <SDL.h>

// NOTES: who uses a sprite's fields.
//  - Owners (shell globals, Level, Player, Enemy, Bullet) call init, setDelay,
//    setSource and draw; some draw at the sprite's own x, y (the level's banner,
//    the shield gauge, the pause layers), others at a position of their own.
//  - Level reads frameCount to tell whether the upgrade notice has a picture.
//  - Only setSource and draw change frames, curFrame and lastTick.
class QuorSprite {
public:
    static const int maxFrames = 10;
    static const int nameSize = 100;

    int x;
    int y;
    int delay;                       // ms each frame stays on screen
    int frameCount;                  // the count given to the last setSource
    Uint32 lastTick;                 // clock value at which the current frame began
    int curFrame;                    // -1: loaded, the animation starts at the next draw
    SDL_Surface* frames[maxFrames];  // null where nothing was loaded
    const char* source;              // the name given to setSource (not copied)
    char fileName[nameSize];         // the last numbered file name composed

    void init();
    void setDelay(int ms);
    // One picture named exactly `name` when count <= 1, otherwise count pictures
    // name1.bmp ... nameN.bmp (at most ten).
    void setSource(const char* name, int count);
};

// Advances the animation of s by the clock and blits its current frame onto
// screen with its top-left corner at (x, y).
void draw(QuorSprite& s, int x, int y);

// Frees every picture read so far. Sprites that still point at them must be
// loaded again (setSource) before they are drawn; the game itself never calls it.
void releasePictures();

// Shell globals that draw uses: the display surface and its destination rectangle.
extern SDL_Surface* screen;
extern SDL_Rect dest;

#endif
