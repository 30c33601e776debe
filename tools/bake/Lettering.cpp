// Lit lettering: a four-stop chrome gradient, a bevel from the top-left light,
// a dark outline and a drop shadow to the bottom right.
#include "Lettering.h"

#include <math.h>

#include "Text.h"

struct Colour {
    float r, g, b;
};

// How one line of words is lit.
struct LetterStyle {
    const char* text;
    int maxSize;       // largest pixel size tried; smaller until the words fit
    float tracking;    // extra pixels between letters
    Colour top, upperMid, lowerMid, bottom;  // chrome gradient, top to bottom
    float outline;     // outline thickness in pixels
    Colour rim;        // outline colour
    float centreY;     // vertical centre in the picture, 0..1
    float maxWidth;    // share of the picture's width the words may take
};

static const LetterStyle styles[] = {
    // text                    size track  top                    upper mid              lower mid              bottom                 outl rim                    cy    width
    {"DREVAK",                 100, 6.0f, {1.00f, 0.97f, 0.80f}, {1.00f, 0.80f, 0.30f}, {0.80f, 0.22f, 0.04f}, {1.00f, 0.62f, 0.12f}, 4.0f, {0.16f, 0.04f, 0.02f}, 0.64f, 0.96f},
    {"PRESS SPACE TO START",    26, 2.0f, {1.00f, 1.00f, 1.00f}, {0.70f, 0.92f, 1.00f}, {0.25f, 0.62f, 0.95f}, {0.55f, 0.85f, 1.00f}, 2.5f, {0.02f, 0.06f, 0.16f}, 0.50f, 0.98f},
    {"PAUSED",                  58, 5.0f, {1.00f, 1.00f, 1.00f}, {0.70f, 0.92f, 1.00f}, {0.25f, 0.62f, 0.95f}, {0.55f, 0.85f, 1.00f}, 3.5f, {0.02f, 0.06f, 0.16f}, 0.50f, 0.96f},
    {"LEVEL CLEAR",             50, 2.0f, {1.00f, 1.00f, 0.90f}, {0.65f, 1.00f, 0.55f}, {0.10f, 0.65f, 0.25f}, {0.50f, 0.95f, 0.45f}, 3.5f, {0.01f, 0.10f, 0.04f}, 0.50f, 0.96f},
    {"GAME OVER",               56, 3.0f, {1.00f, 0.92f, 0.85f}, {1.00f, 0.45f, 0.30f}, {0.62f, 0.04f, 0.04f}, {0.95f, 0.30f, 0.15f}, 3.5f, {0.12f, 0.01f, 0.01f}, 0.50f, 0.96f},
    {"WEAPON UPGRADE",          34, 2.0f, {1.00f, 0.97f, 0.80f}, {1.00f, 0.80f, 0.30f}, {0.80f, 0.22f, 0.04f}, {1.00f, 0.62f, 0.12f}, 3.0f, {0.16f, 0.04f, 0.02f}, 0.50f, 0.97f},
    {"CHARGING",                13, 1.0f, {1.00f, 1.00f, 0.85f}, {1.00f, 0.88f, 0.40f}, {0.95f, 0.60f, 0.10f}, {1.00f, 0.78f, 0.25f}, 1.0f, {0.10f, 0.05f, 0.01f}, 0.52f, 0.70f},
};
static_assert(sizeof(styles) / sizeof(styles[0]) == letterCount, "one style per lettered picture");

static Colour mix(const Colour& a, const Colour& b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The chrome: light sky above a hard horizon, dark ground rising to a glow below.
static Colour chrome(const LetterStyle& s, float t) {
    if (t < 0.5f)
        return mix(s.top, s.upperMid, t / 0.5f);
    return mix(s.lowerMid, s.bottom, (t - 0.5f) / 0.5f);
}

// Renders the words at the largest size that fits `maxW` pixels.
static bool fitText(const BakeContext& ctx, const LetterStyle& s, float maxW, Mask& m) {
    for (int size = s.maxSize; size >= 8; size--) {
        if (!textMask(ctx.bold.c_str(), size, s.text, (int)ceilf(s.outline) + 4, s.tracking, m))
            return false;
        if (m.w <= maxW)
            return true;
    }
    return true;
}

// Lays lit words on the canvas, centred at (cx, cy).
static void layWords(Canvas& c, const LetterStyle& s, const Mask& m, float cx, float cy) {
    Mask rim = dilateMask(m, s.outline);
    Mask soft = m;
    blurMask(soft, 1);
    // Ink rows, for the gradient.
    int top = m.h, bottom = 0;
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            if (m.v[(size_t)y * m.w + x] > 0.5f) {
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
    if (bottom < top)
        top = 0, bottom = m.h - 1;
    int ox = (int)lroundf(cx - m.w / 2.0f), oy = (int)lroundf(cy - m.h / 2.0f);
    // Shadow to the bottom right, away from the light.
    int sh = (int)ceilf(s.outline * 0.6f) + 1;
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            c.blend(ox + x + sh, oy + y + sh, 0.0f, 0.0f, 0.02f, rim.get(x, y) * 0.9f);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            c.blend(ox + x, oy + y, s.rim.r, s.rim.g, s.rim.b, rim.get(x, y));
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            float a = m.get(x, y);
            if (a <= 0)
                continue;
            float t = clamp01((y - top) / (float)(bottom - top + 1));
            Colour col = chrome(s, t);
            // Bevel: edges facing the top-left light brighten, the others darken.
            float gx = soft.get(x + 1, y) - soft.get(x - 1, y);
            float gy = soft.get(x, y + 1) - soft.get(x, y - 1);
            float facing = -(gx * -0.6f + gy * -0.8f);  // slope towards the light
            float lit = 1 + facing * 0.9f;
            c.blend(ox + x, oy + y, clamp01(col.r * lit), clamp01(col.g * lit), clamp01(col.b * lit), a);
        }
}

// A rounded panel: the charging indicator's backing plate.
static void panel(Canvas& c, float x0, float y0, float x1, float y1, float radius, Colour fill, Colour edge) {
    for (int y = (int)y0; y <= (int)y1; y++)
        for (int x = (int)x0; x <= (int)x1; x++) {
            float px = x + 0.5f, py = y + 0.5f;
            float qx = fmaxf(fmaxf(x0 + radius - px, px - (x1 - radius)), 0);
            float qy = fmaxf(fmaxf(y0 + radius - py, py - (y1 - radius)), 0);
            float d = sqrtf(qx * qx + qy * qy) - radius;  // negative inside
            float cover = clamp01(0.5f - d);
            if (cover <= 0)
                continue;
            float t = (py - y0) / (y1 - y0);
            bool border = d > -1.5f;
            Colour col = border ? edge : mix(fill, Colour{fill.r * 0.5f, fill.g * 0.5f, fill.b * 0.5f}, t);
            c.blend(x, y, col.r, col.g, col.b, cover);
        }
}

// A lightning bolt, the charge symbol, inside the box (x, y, size).
static void bolt(Canvas& c, float x, float y, float size) {
    static const float pts[][2] = {{0.62f, 0.0f}, {0.18f, 0.56f}, {0.46f, 0.56f},
                                   {0.34f, 1.0f}, {0.82f, 0.40f}, {0.54f, 0.40f}};
    const int n = 6;
    for (int j = 0; j < (int)size; j++)
        for (int i = 0; i < (int)size; i++) {
            float hits = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++) {
                    float px = (i + (sx + 0.5f) / 4) / size, py = (j + (sy + 0.5f) / 4) / size;
                    bool inside = false;
                    for (int k = 0, l = n - 1; k < n; l = k++) {
                        if ((pts[k][1] > py) != (pts[l][1] > py) &&
                            px < (pts[l][0] - pts[k][0]) * (py - pts[k][1]) / (pts[l][1] - pts[k][1]) + pts[k][0])
                            inside = !inside;
                    }
                    hits += inside;
                }
            float t = j / size;
            c.blend((int)x + i, (int)y + j, 1.0f, 0.95f - 0.3f * t, 0.4f - 0.3f * t, hits / 16);
        }
}

bool makeLettering(const BakeContext& ctx, Letter which, Canvas& c) {
    const LetterStyle& s = styles[which];
    Mask m;
    if (which == letterCharging) {
        panel(c, 1, 1, c.w - 2, c.h - 2, 6, Colour{0.16f, 0.11f, 0.05f}, Colour{0.95f, 0.66f, 0.15f});
        bolt(c, 5, 3, c.h - 6.0f);
        if (!fitText(ctx, s, c.w * s.maxWidth, m))
            return false;
        layWords(c, s, m, c.w * 0.58f, c.h * s.centreY);
        return true;
    }
    if (!fitText(ctx, s, c.w * s.maxWidth, m))
        return false;
    layWords(c, s, m, c.w / 2.0f, c.h * s.centreY);
    if (which == letterLogo) {
        // The subtitle above the name, with a thin lit bar between. The title
        // screen writes its status lines just below the logo, so nothing goes there.
        LetterStyle sub = {"INVASION OF THE GALAXY", 19, 4.0f, {1.0f, 1.0f, 1.0f}, {0.75f, 0.93f, 1.0f},
                           {0.30f, 0.65f, 0.95f}, {0.6f, 0.88f, 1.0f}, 2.0f, {0.02f, 0.06f, 0.16f}, 0.12f, 0.8f};
        Mask sm;
        if (!fitText(ctx, sub, c.w * sub.maxWidth, sm))
            return false;
        float barY = 27;
        for (int x = 20; x < c.w - 20; x++) {
            float t = (x - 20) / (float)(c.w - 40);
            float fade = sinf(t * 3.14159265f);
            c.blend(x, (int)barY, 0.02f, 0.05f, 0.12f, 1);
            c.blend(x, (int)barY + 1, 0.45f + 0.55f * fade, 0.7f + 0.3f * fade, 1.0f, 1);
            c.blend(x, (int)barY + 2, 0.15f, 0.35f * fade + 0.1f, 0.6f * fade + 0.2f, 1);
            c.blend(x, (int)barY + 3, 0.02f, 0.05f, 0.12f, 1);
        }
        layWords(c, sub, sm, c.w / 2.0f, c.h * sub.centreY);
    }
    return true;
}
