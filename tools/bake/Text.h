// FreeType at bake time: the game's two bitmap font folders, and text masks for
// the pictures that carry words (logo, banners, gauges, the art sheet's labels).
#ifndef DREVAK_BAKE_TEXT_H
#define DREVAK_BAKE_TEXT_H

#include <string>

#include "Canvas.h"

// What a font folder is cut from: the face, its pixel size, the picture's side.
struct FontRecipe {
    const char* folder;  // "font1" or "font2"
    const char* face;    // path of the TrueType file
    int pixelSize;       // FreeType pixel size of the glyphs
    int imageSize;       // side of the square glyph picture (cells are a sixteenth)
};

// Writes folder/font.ini, font.raw and font.dat under outDir; false with a message on error.
bool bakeFont(const FontRecipe& recipe, const std::string& outDir);

// Renders one line of text, unhinted and kerned, into a mask with `pad` empty pixels
// round it; `tracking` adds pixels between letters.
bool textMask(const char* face, int pixelSize, const char* text, int pad, float tracking, Mask& out);

#endif
