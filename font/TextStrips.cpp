// The text strips: laying a text out once and blending it again (see TextStrips.h).
#include "font/TextStrips.h"
#include "font/GlyphBlend.h"
#include "sprite/Clip.h"
#include "sprite/Pixels4.h"

#include <stdio.h>
#include <string.h>

// Where drawString puts the glyph of code k with its pen `pen` pixels from the
// text's left: the part of the glyph picture it draws (two pixels wider than its
// advance, in SDL's 16-bit rectangle), cut to the picture as SDL cuts it, and
// the column `at` and row `top` of the text where that part lands. False when
// nothing of it is inside the picture.
static bool placeGlyph(const SDLFont* font, int k, int pen, int& fromX, int& fromY, int& w, int& h,
                       int& at, int& top) {
    fromX = (Sint16)glyphLeft(font, k);
    fromY = (Sint16)((k / 16) * font->cellSize);
    w = (Uint16)(font->charWidths[k] + 2);
    h = (Uint16)font->cellSize;
    at = pen;
    top = 0;
    bool across = clipSpan(fromX, w, at, 0, font->image->w);
    bool down = clipSpan(fromY, h, top, 0, font->image->h);
    return across && down;
}

// blendPixel(s, d) is glyph + (d * weight >> 8) in each byte, without carries:
// for a coverage a of 1 to 254 the glyph's term is s * a >> 8 in each colour
// byte and a * 255 >> 8 in the top byte, and the weight 255 - a; a pixel of
// coverage 255 is s itself with weight 0, and one of 0 is nothing with weight
// 256 (d * 256 >> 8 is d). The two terms never add up past 255.
static void glyphTerm(Uint32 s, Uint32& glyph, Uint16& weight) {
    Uint32 a = s >> 24;
    if (a == 0xFF || a == 0) {
        glyph = a ? s : 0;
        weight = a ? 0 : 256;
        return;
    }
    glyph = ((s & 0xFF) * a >> 8) | ((s >> 8 & 0xFF) * a >> 8) << 8 | ((s >> 16 & 0xFF) * a >> 8) << 16 |
            (a * 0xFF >> 8) << 24;
    weight = (Uint16)(0xFF - a);
}

// One strip pixel over d: glyph + (d * weight >> 8) in each byte.
static inline Uint32 blendTerm(Uint32 glyph, Uint16 weight, Uint32 d) {
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((glyph >> shift & 0xFF) + ((d >> shift & 0xFF) * weight >> 8)) << shift;
    return out;
}

#if DREVAK_PIXELS4_SSE2
// blendTerm on four pixels: the screen's bytes spread to 16 bits, times their
// pixel's weight, shifted back and added to the glyph's term.
static inline __m128i blendTermsFour(__m128i glyph, __m128i weights, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i twice = _mm_unpacklo_epi16(weights, weights);
    __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(twice, twice)), 8);
    __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(twice, twice)), 8);
    return _mm_add_epi8(_mm_packus_epi16(low, high), glyph);
}
#endif

// A row of n strip pixels onto the screen: four at a time (four of no coverage
// passed over with one test), the last four blended over the row as it was,
// as blendRow does.
static void blendTerms(const Uint32* glyph, const Uint16* weight, Uint32* to, int n) {
    int i = 0;
#if DREVAK_PIXELS4_SSE2
    if (n >= 4) {
        const __m128i none = _mm_set1_epi16(256);
        __m128i dLast = _mm_loadu_si128((const __m128i*)(to + n - 4));
        for (; i + 4 <= n; i += 4) {
            __m128i w = _mm_loadl_epi64((const __m128i*)(weight + i));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi16(w, none)) & 0xFF) == 0xFF)
                continue;
            _mm_storeu_si128((__m128i*)(to + i),
                             blendTermsFour(_mm_loadu_si128((const __m128i*)(glyph + i)), w,
                                            _mm_loadu_si128((const __m128i*)(to + i))));
        }
        if (i < n) {
            __m128i w = _mm_loadl_epi64((const __m128i*)(weight + n - 4));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi16(w, none)) & 0xFF) != 0xFF)
                _mm_storeu_si128((__m128i*)(to + n - 4),
                                 blendTermsFour(_mm_loadu_si128((const __m128i*)(glyph + n - 4)), w, dLast));
        }
        return;
    }
#endif
    for (; i < n; i++)
        to[i] = blendTerm(glyph[i], weight[i], to[i]);
}

// Lays text out in strip, as drawString would draw it glyph by glyph from the
// strip's top-left corner; strip.glyph stays null when it cannot be.
static void layOut(TextStrip& strip, const SDLFont* font, const char* text) {
    strip.used = true;
    snprintf(strip.text, sizeof(strip.text), "%s", text);
    strip.glyph = 0;
    strip.weight = 0;
    strip.extras = 0;
    strip.advance = 0;
    strip.w = 0;
    strip.h = font->cellSize;
    int fromX, fromY, w, h, at, top;
    for (const char* c = text; *c; c++) {
        int k = (unsigned char)*c;
        if (placeGlyph(font, k, strip.advance, fromX, fromY, w, h, at, top) && at + w > strip.w)
            strip.w = at + w;
        strip.advance += font->charWidths[k];
    }
    if (strip.w == 0 || (long)strip.w * strip.h > maxStripPixels)
        return;
    Uint32* pixels = new Uint32[(size_t)strip.w * strip.h]();  // no coverage anywhere
    const SDL_Surface* image = font->image;
    int pen = 0;
    for (const char* c = text; *c; c++) {
        int k = (unsigned char)*c;
        if (placeGlyph(font, k, pen, fromX, fromY, w, h, at, top)) {
            for (int row = 0; row < h; row++) {
                const Uint32* from = (const Uint32*)((const Uint8*)image->pixels + (fromY + row) * image->pitch) + fromX;
                Uint32* to = pixels + (size_t)(top + row) * strip.w + at;
                for (int i = 0; i < w; i++) {
                    if (!(from[i] >> 24))
                        continue;
                    if (!(to[i] >> 24)) {
                        to[i] = from[i];
                    } else if (strip.extras < maxStripExtras) {
                        StripPixel& e = strip.extra[strip.extras++];
                        e.x = (Uint16)(at + i);
                        e.y = (Uint16)(top + row);
                        e.pixel = from[i];
                    } else {
                        delete[] pixels;  // too many overlaps
                        return;
                    }
                }
            }
        }
        pen += font->charWidths[k];
    }
    for (int row = 0; row < strip.h; row++) {
        const Uint32* p = pixels + (size_t)row * strip.w;
        int first = 0, end = strip.w;
        while (first < end && !(p[first] >> 24))
            first++;
        while (end > first && !(p[end - 1] >> 24))
            end--;
        strip.inkFrom[row] = (Uint16)first;
        strip.inkTo[row] = (Uint16)end;
    }
    strip.weight = new Uint16[(size_t)strip.w * strip.h];
    for (size_t i = 0; i < (size_t)strip.w * strip.h; i++)
        glyphTerm(pixels[i], pixels[i], strip.weight[i]);
    strip.glyph = pixels;
}

const TextStrip& stripOf(SDLFont* font, const char* text) {
    if (!font->strips)
        font->strips = new TextStrips();
    TextStrips& strips = *font->strips;
    for (int i = 0; i < stripSlots; i++)
        if (strips.slot[i].used && strcmp(strips.slot[i].text, text) == 0)
            return strips.slot[i];
    TextStrip& strip = strips.slot[strips.next];
    strips.next = (strips.next + 1) % stripSlots;
    delete[] strip.glyph;
    delete[] strip.weight;
    layOut(strip, font, text);
    return strip;
}

void blendStrip(const TextStrip& strip, SDL_Surface* to, int x, int y) {
    for (int row = 0; row < strip.h; row++) {
        int fromX = strip.inkFrom[row], fromY = row, w = strip.inkTo[row] - fromX, h = 1;
        int atX = x + fromX, atY = y + row;
        if (w <= 0 || !clipToSurface(to, atX, atY, w, h, fromX, fromY))
            continue;
        size_t at = (size_t)fromY * strip.w + fromX;
        blendTerms(strip.glyph + at, strip.weight + at, (Uint32*)((Uint8*)to->pixels + atY * to->pitch) + atX, w);
    }
    const SDL_Rect& clip = to->clip_rect;
    for (int i = 0; i < strip.extras; i++) {
        int atX = x + strip.extra[i].x, atY = y + strip.extra[i].y;
        if (atX < clip.x || atX >= clip.x + clip.w || atY < clip.y || atY >= clip.y + clip.h)
            continue;
        Uint32* p = (Uint32*)((Uint8*)to->pixels + atY * to->pitch) + atX;
        *p = blendPixel(strip.extra[i].pixel, *p);
    }
}

void freeStrips(TextStrips* strips) {
    if (!strips)
        return;
    for (int i = 0; i < stripSlots; i++) {
        delete[] strips->slot[i].glyph;
        delete[] strips->slot[i].weight;
    }
    delete strips;
}
