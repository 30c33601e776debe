// The game's only SIMD code: the pixel loops of the picture copies and the glyph
// blend, four 32-bit pixels at a time with SSE2, each beside its plain C++ twin.
// The plain twins are what a build without SSE2 (or with DREVAK_SCALAR) runs;
// each SSE2 form ends its row with its twin, and must give the same pixels.
#ifndef DREVAK_PIXELS4_H
#define DREVAK_PIXELS4_H

#include <SDL.h>

#if defined(__SSE2__) && !defined(DREVAK_SCALAR)
#define DREVAK_PIXELS4_SSE2 1
#include <emmintrin.h>
#else
#define DREVAK_PIXELS4_SSE2 0
#endif

// ---- Looking for the key ---------------------------------------------------

// Plain twin: the first column from x on whose pixel is the key (keyed true) or
// is not (keyed false); w when there is none.
inline int nextColumnPlain(const Uint32* row, int x, int w, Uint32 key, bool keyed) {
    while (x < w && (row[x] == key) != keyed)
        x++;
    return x;
}

// nextColumnPlain, sixteen pixels at a time where it can (the pause screen's two
// upper layers are 98% key), then four.
inline int nextColumn(const Uint32* row, int x, int w, Uint32 key, bool keyed) {
#if DREVAK_PIXELS4_SSE2
    const __m128i keys = _mm_set1_epi32((int)key);
    const __m128i none = keyed ? _mm_setzero_si128() : _mm_set1_epi32(-1);  // four pixels not wanted
    while (x + 16 <= w) {
        const __m128i* p = (const __m128i*)(row + x);
        __m128i a = _mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p), keys), none);
        __m128i b = _mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 1), keys), none);
        __m128i c = _mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), keys), none);
        __m128i d = _mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 3), keys), none);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0)
            break;
        x += 16;
    }
    while (x + 4 <= w &&
           _mm_movemask_epi8(_mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128((const __m128i*)(row + x)), keys),
                                           none)) == 0)
        x += 4;
#endif
    return nextColumnPlain(row, x, w, key, keyed);
}

// ---- Keyed copies ----------------------------------------------------------

// Plain twin: one row of n pixels where those equal to the key leave the screen
// as it is and the others are copied with their unused top byte cleared, as
// SDL's keyed blit writes them (rgb: the colour bits).
inline void keyedRowPlain(const Uint32* from, Uint32* to, int n, Uint32 key, Uint32 rgb) {
    for (int x = 0; x < n; x++)
        if (from[x] != key)
            to[x] = from[x] & rgb;
}

#if DREVAK_PIXELS4_SSE2
// The four-pixel keyed copy: four pixels at `from`, the keyed ones leaving the
// screen as it is.
inline void keyedFour(const Uint32* from, Uint32* to, __m128i keys, __m128i rgbMask) {
    __m128i p = _mm_loadu_si128((const __m128i*)from);
    __m128i isKey = _mm_cmpeq_epi32(p, keys);
    int keyed = _mm_movemask_epi8(isKey);
    if (keyed == 0xffff)
        return;  // four transparent pixels
    p = _mm_and_si128(p, rgbMask);
    if (keyed != 0) {
        __m128i old = _mm_loadu_si128((const __m128i*)to);
        p = _mm_or_si128(_mm_and_si128(isKey, old), _mm_andnot_si128(isKey, p));
    }
    _mm_storeu_si128((__m128i*)to, p);
}
#endif

// keyedRowPlain four pixels at a time; sixteen transparent pixels are passed
// over with one test (the pause screen's two upper layers are almost all key).
inline void keyedRow(const Uint32* from, Uint32* to, int n, Uint32 key, Uint32 rgb) {
    int x = 0;
#if DREVAK_PIXELS4_SSE2
    const __m128i keys = _mm_set1_epi32((int)key);
    const __m128i rgbMask = _mm_set1_epi32((int)rgb);
    for (; x + 16 <= n; x += 16) {
        const __m128i* p = (const __m128i*)(from + x);
        __m128i allKey = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p), keys),
                          _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), keys)),
            _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), keys),
                          _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), keys)));
        if (_mm_movemask_epi8(allKey) == 0xffff)
            continue;
        for (int i = 0; i < 16; i += 4)
            keyedFour(from + x + i, to + x + i, keys, rgbMask);
    }
    for (; x + 4 <= n; x += 4)
        keyedFour(from + x, to + x, keys, rgbMask);
#endif
    keyedRowPlain(from + x, to + x, n - x, key, rgb);
}

// Plain twin: n pixels copied with their unused top byte cleared, as SDL's
// keyed blit writes the pixels it does not leave out (a run holds no key).
inline void copyClearingTopPlain(const Uint32* from, Uint32* to, int n, Uint32 rgb) {
    for (int i = 0; i < n; i++)
        to[i] = from[i] & rgb;
}

// copyClearingTopPlain four pixels at a time; the last one to three pixels are
// the run's last four once more (the same pixels again).
inline void copyClearingTop(const Uint32* from, Uint32* to, int n, Uint32 rgb) {
#if DREVAK_PIXELS4_SSE2
    if (n >= 4) {
        const __m128i rgbMask = _mm_set1_epi32((int)rgb);
        int i = 0;
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128((__m128i*)(to + i), _mm_and_si128(_mm_loadu_si128((const __m128i*)(from + i)), rgbMask));
        if (i < n)
            _mm_storeu_si128((__m128i*)(to + n - 4),
                             _mm_and_si128(_mm_loadu_si128((const __m128i*)(from + n - 4)), rgbMask));
        return;
    }
#endif
    copyClearingTopPlain(from, to, n, rgb);
}

// ---- The glyph blend -------------------------------------------------------

// Plain twin: one pixel s of coverage a = s >> 24 over d, as SDL blends it: each
// colour byte becomes (s * a >> 8) + (d * (255 - a) >> 8) and the top byte
// (s * 255 >> 8) + (d * (255 - a) >> 8). A pixel of coverage 255 is copied
// whole and one of 0 leaves d alone, as SDL does.
inline Uint32 blendPixel(Uint32 s, Uint32 d) {
    Uint32 a = s >> 24;
    if (a == 0xFF)
        return s;
    if (a == 0)
        return d;
    Uint32 rest = 0xFF - a;
    Uint32 b = ((s & 0xFF) * a >> 8) + ((d & 0xFF) * rest >> 8);
    Uint32 g = ((s >> 8 & 0xFF) * a >> 8) + ((d >> 8 & 0xFF) * rest >> 8);
    Uint32 r = ((s >> 16 & 0xFF) * a >> 8) + ((d >> 16 & 0xFF) * rest >> 8);
    Uint32 top = ((s >> 24) * 0xFF >> 8) + ((d >> 24) * rest >> 8);
    return b | g << 8 | r << 16 | top << 24;
}

// Plain twin: a row of n glyph pixels blended onto the screen row `to`.
inline void blendRowPlain(const Uint32* from, Uint32* to, int n) {
    for (int i = 0; i < n; i++)
        to[i] = blendPixel(from[i], to[i]);
}

#if DREVAK_PIXELS4_SSE2
// blendPixel on two pixels spread to 16 bits a byte: s and d, with the weights
// of s (a, a, a, 255 per pixel) and of d (255 - a in every byte).
inline __m128i blendTwo(__m128i s, __m128i d, __m128i sWeight, __m128i dWeight) {
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sWeight), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, dWeight), 8));
}

// blendPixel on four pixels at once.
inline __m128i blendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i topWeight = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i bytes = _mm_set1_epi16(0xFF);
    __m128i a = _mm_srli_epi32(s, 24);
    // a in both 16-bit halves of each pixel, then in all four of its bytes
    __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    __m128i aLow = _mm_unpacklo_epi32(a2, a2), aHigh = _mm_unpackhi_epi32(a2, a2);
    __m128i low = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                           _mm_or_si128(aLow, topWeight), _mm_xor_si128(aLow, bytes));
    __m128i high = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                            _mm_or_si128(aHigh, topWeight), _mm_xor_si128(aHigh, bytes));
    __m128i out = _mm_packus_epi16(low, high);
    __m128i solid = _mm_cmpeq_epi32(a, _mm_set1_epi32(0xFF));
    __m128i empty = _mm_cmpeq_epi32(a, zero);
    out = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, out));
    return _mm_or_si128(_mm_and_si128(empty, d), _mm_andnot_si128(empty, out));
}

// True when none of the four pixels of s has any coverage.
inline bool emptyFour(__m128i s) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128())) == 0xFFFF;
}
#endif

// blendRowPlain four pixels at a time. Most of a glyph's cell is empty: four
// empty pixels are passed over with one test.
inline void blendRow(const Uint32* from, Uint32* to, int n) {
#if DREVAK_PIXELS4_SSE2
    if (n >= 4) {
        // The row's last four pixels are blended over the screen as it was
        // before the row: where they overlap pixels the loop has written, they
        // write the same values again.
        __m128i sLast = _mm_loadu_si128((const __m128i*)(from + n - 4));
        __m128i dLast = _mm_loadu_si128((const __m128i*)(to + n - 4));
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128((const __m128i*)(from + i));
            if (!emptyFour(s))
                _mm_storeu_si128((__m128i*)(to + i), blendFour(s, _mm_loadu_si128((const __m128i*)(to + i))));
        }
        if (i < n && !emptyFour(sLast))
            _mm_storeu_si128((__m128i*)(to + n - 4), blendFour(sLast, dLast));
        return;
    }
#endif
    blendRowPlain(from, to, n);
}

#endif
