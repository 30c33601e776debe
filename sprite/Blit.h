// When the game copies a picture onto the screen itself instead of through SDL,
// and the copies: clipping, whole rows, runs, keyed rows and the blackout fill.
//
// The promise, for every copy here: the same pixels, and the same rectangle
// left in `r`, as SDL_BlitSurface(picture, NULL, screen, &r) (or SDL_FillRect
// for the blackout) gives. The sprite and font tests compare them pixel by pixel.
#ifndef DREVAK_BLIT_H
#define DREVAK_BLIT_H

#include <SDL.h>

#include "sprite/PictureRuns.h"

// Set by the whole-frame test: every picture and blackout (blitThroughSdl) and
// every glyph (blendThroughSdl) then goes through SDL_BlitSurface and
// SDL_FillRect, for a frame to compare with the game's own copies. SDL's alpha
// blend is the game's only on x86-64, so off it the test keeps the game's
// glyph blend. The game never sets them.
extern bool blitThroughSdl;
extern bool blendThroughSdl;

// True for the pictures the game copies itself: 32-bit, no alpha, pixels
// reachable without a lock.
bool plain32(const SDL_Surface* p);

// SDL's colour-key blit tests and writes one pixel at a time, and it was most
// of a frame's time (the star field alone is a whole screen of it, twice drawn);
// its plain blit of an unkeyed picture costs several times a memcpy too. For the
// game's own case, a 32-bit picture onto a 32-bit screen with the same colour
// layout and no alpha, copyPicture writes the same pixels itself. True for that
// case; every other goes through SDL_BlitSurface.
bool copyFits(const SDL_Surface* from, const SDL_Surface* to);

// Where SDL_BlitSurface(from, NULL, to, &r) writes: the whole picture at
// (r.x, r.y), clipped by the clip rectangle of `to`. r is left as SDL leaves it
// (the visible part, or a width and height of 0) and fromX, fromY say where the
// visible part starts in the picture. False when nothing of it is visible.
bool clipBlit(const SDL_Surface* from, const SDL_Surface* to, SDL_Rect& r, int& fromX, int& fromY);

// SDL_BlitSurface(from, NULL, to, &r) when copyFits(from, to); `runs` are the
// picture's (see PictureRuns), or null fields.
void copyPicture(SDL_Surface* from, const PictureRuns& runs, SDL_Surface* to, SDL_Rect& r);

// SDL_FillRect(surface, &r, 0), leaving r as it is: black over the part of r
// inside the clip rectangle. SDL fills a 32-bit surface a pixel at a time,
// several times slower than memset, and the blackout covers the whole screen at
// the end of every game over; black is all bytes zero in any 32-bit layout.
void fillBlack(SDL_Surface* surface, SDL_Rect r);

#endif
