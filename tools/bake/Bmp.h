// Windows BMP output in the display's own 32-bit layout (BI_BITFIELDS, no alpha
// mask), magenta where a picture is transparent; and reading it back for the sheet.
#ifndef DREVAK_BAKE_BMP_H
#define DREVAK_BAKE_BMP_H

#include <string>

#include "Canvas.h"

// How the canvas's alpha becomes a colour-keyed picture.
enum BmpMode {
    bmpKeyed,  // alpha below the cut is magenta; the rest is laid over a dark rim colour
    bmpOpaque  // every pixel laid over black; no magenta anywhere
};

// Coverage below which a keyed pixel becomes transparent.
const float keyCut = 0.42f;

// True for a colour within 60 of magenta in every channel (exact magenta included).
bool nearMagenta(int r, int g, int b);

// Writes the canvas; false when the file cannot be written.
bool writeBmp(const std::string& path, const Canvas& c, BmpMode mode);

// Reads a picture written by writeBmp; magenta comes back fully transparent.
bool readBmp(const std::string& path, Canvas& c);

#endif
