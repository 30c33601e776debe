// Texts drawn before, each laid out once as one strip of pixels, so that a text
// drawn again is blended a row at a time.
#ifndef DREVAK_TEXTSTRIPS_H
#define DREVAK_TEXTSTRIPS_H

#include "font/SDLFont.h"

// Formatted text is cut to this many characters including the terminator.
const int textSize = 1024;

// The column of the glyph picture where drawString's part for code k starts:
// its cell's, moved so that the glyph's advance sits in the middle.
int glyphLeft(const SDLFont* font, int k);

// A text drawn glyph by glyph blends the two columns where neighbours overlap
// twice and sets up every glyph anew, which was most of the HUD's cost. So the
// first time a text is drawn its glyphs are laid side by side in one strip,
// and every later draw blends the strip's rows.
// The screen ends exactly as glyph by glyph: a pixel of no coverage leaves the
// screen as it is, so each strip pixel holds the one glyph pixel with coverage
// there; where a later glyph has coverage too, its pixel goes to the strip's
// extra pixels, blended afterwards in the order the glyphs were drawn. The
// strip keeps each pixel as the two terms of blendPixel: the glyph's part,
// worked out once, and the weight of the screen's part.
struct StripPixel {
    Uint16 x, y;
    Uint32 pixel;
};
// Texts kept for each font; the game draws at most seven on one screen.
const int stripSlots = 16;
// A text laid out larger than this many pixels is drawn glyph by glyph.
const int maxStripPixels = 32768;
// Pixels where glyphs with coverage overlap (the HUD's lines of underscores
// have a few dozen); a text with more is drawn glyph by glyph.
const int maxStripExtras = 256;

struct TextStrip {
    bool used;
    char text[textSize];
    int advance;     // the pens' sum: the text's width as stringWidth gives it
    int w, h;        // the strip's size; h is the font's cell
    // w by h each; null for a text that is drawn glyph by glyph. Each byte of
    // a pixel blends as glyph + (screen * weight >> 8): see glyphTerm.
    Uint32* glyph;
    Uint16* weight;
    // Row r's coverage lies in the columns inkFrom[r] to inkTo[r] - 1.
    Uint16 inkFrom[maxFontImageSize / 16], inkTo[maxFontImageSize / 16];
    StripPixel extra[maxStripExtras];
    int extras;
};

struct TextStrips {
    TextStrip slot[stripSlots];
    int next;  // the slot a new text takes, in turn
};

// The strip of text in font, laid out now if it is not kept yet.
const TextStrip& stripOf(SDLFont* font, const char* text);

// The strip blended onto `to` with its top-left corner at (x, y), cut to the
// clip rectangle of `to`: the rows, then the extra pixels in order.
void blendStrip(const TextStrip& strip, SDL_Surface* to, int x, int y);

// Frees a font's strips.
void freeStrips(TextStrips* strips);

#endif
