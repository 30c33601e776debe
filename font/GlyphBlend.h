// The font's glyphs blended onto the screen by the game itself, with SDL's own
// arithmetic: the same pixels as SDL_BlitSurface of the glyph picture gives.
#ifndef DREVAK_GLYPHBLEND_H
#define DREVAK_GLYPHBLEND_H

#include <SDL.h>

// Text is drawn a glyph at a time, and SDL's blit with per-pixel alpha spends
// more on setting up each glyph than on its few hundred pixels. True for the
// game's own case, the display-format glyph picture (32-bit, alpha in the top
// byte, the screen's colour layout) onto a 32-bit screen without alpha, which
// blendPart blends; anything else goes through SDL.
bool blendFits(const SDL_Surface* from, const SDL_Surface* to);

// SDL_BlitSurface(from, part, to, at x, y) when blendFits: the part is first
// cut to the glyph picture (moving the place as SDL does for a negative corner),
// then to the clip rectangle of `to`. With the picture's ink rows (see
// findInkRows), rows with no coverage in the part are passed over: about two
// glyph rows in three are empty.
void blendPart(SDL_Surface* from, const SDL_Rect& part, SDL_Surface* to, int x, int y,
               const Uint64* inkRows = 0, int inkBlock = 0);

// Where a glyph picture has ink: for each of its rows, bit b set when any of
// the columns b * inkBlock to b * inkBlock + inkBlock - 1 has coverage. Null
// (and inkBlock 0) for a picture that is not 32-bit with alpha in the top byte.
Uint64* findInkRows(const SDL_Surface* image, int& inkBlock);

#endif
