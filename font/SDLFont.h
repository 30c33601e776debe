// Bitmap fonts: a folder of font.ini, font.raw and font.dat loaded into a tinted
// 16 by 16 glyph picture with a width table, and printf-style text drawn with it.
#ifndef DREVAK_SDLFONT_H
#define DREVAK_SDLFONT_H

#include <SDL.h>

#include "font/FontFiles.h"

class SDLFont {
public:
    SDL_Surface* image;    // glyph picture in the display format, per-pixel alpha
    int imageSize;         // side of the square picture, from font.ini
    int cellSize;          // imageSize / 16
    int* charWidths;       // 256 pen advances, from font.dat
    unsigned char* pixels; // tinted source pixels, RGBA bytes, kept until freeFont
    Uint32* imagePixels;   // the glyph picture's pixels where initFont made them (else null: SDL's)
    // Where the glyph picture has ink: for each of its rows, bit b set when any
    // of the columns b * inkBlock to b * inkBlock + inkBlock - 1 has coverage.
    // Found by initFont; null when not known (then every row is drawn).
    Uint64* inkRows;
    int inkBlock;
};

// Width given to every code when font.dat is missing or cannot be used: a plain
// advance that keeps text readable with any glyph picture of the common 16-pixel cell.
const int missingWidthsAdvance = 8;

// Loads `folder` with the colour multipliers r, g, b and the coverage multiplier a.
// Null when font.ini or font.raw cannot be read, when font.ini holds no usable
// size, or when either is not a regular file (a pipe in its place would block
// the game forever); a font.dat that is missing, unreadable or not a regular
// file (never read then) gives the plain advance instead.
SDLFont* initFont(const char* folder, float r, float g, float b, float a);
// The same, and when it gives null, `why` (if not null) says what was wrong.
SDLFont* initFont(const char* folder, float r, float g, float b, float a, FontError* why);
SDLFont* initFont(const char* folder);
SDLFont* initFont(const char* folder, float r, float g, float b);

// Draws the formatted text in one row with its top-left corner at (x, y).
void drawString(SDL_Surface* destination, SDLFont* font, int x, int y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Pen advance of the formatted text: the sum of its characters' widths.
int stringWidth(SDLFont* font, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Copies the w by h rectangle of source at (sourceX, sourceY) to destination at (x, y).
void fontDrawIMG(SDL_Surface* destination, SDL_Surface* source, int x, int y, int w, int h,
                 int sourceX, int sourceY);

void freeFont(SDLFont* font);

#endif
