// Procedural space, rock and fire. Every generator is seeded, so bakes repeat.
#include "Space.h"

#include <math.h>

static const float pi = 3.14159265f;

// The one light of the game's art: from the top left, a little in front.
static const float lightX = -0.5f, lightY = -0.62f, lightZ = 0.6f;

// Star colours, from blue-white to warm: picked by a star's own random draw.
struct StarTint {
    float r, g, b;
};
static const StarTint starTints[] = {
    // r     g     b
    {0.80f, 0.88f, 1.00f},
    {1.00f, 1.00f, 1.00f},
    {1.00f, 0.95f, 0.82f},
    {1.00f, 0.84f, 0.66f},
    {0.70f, 0.82f, 1.00f},
};
static const int starTintCount = sizeof(starTints) / sizeof(starTints[0]);
static_assert(starTintCount == 5, "five star tints");

// Adds light (premultiplied, alpha grows with it) to a pixel; wraps rows by 600
// when the picture tiles.
static void addLight(Canvas& c, int x, int y, float r, float g, float b, float v, bool tile) {
    if (tile)
        y = ((y % c.h) + c.h) % c.h;
    if (x < 0 || y < 0 || x >= c.w || y >= c.h || v <= 0)
        return;
    Rgba& p = c.at(x, y);
    p.r = fminf(1, p.r + r * v);
    p.g = fminf(1, p.g + g * v);
    p.b = fminf(1, p.b + b * v);
    p.a = fminf(1, p.a + v);
}

// A soft round star of the given radius and brightness, with thin cross flares
// for the brightest.
static void star(Canvas& c, float sx, float sy, float radius, float bright, const StarTint& t,
                 float flare, bool tile) {
    int reach = (int)ceilf(radius * 3 + flare);
    for (int j = -reach; j <= reach; j++)
        for (int i = -reach; i <= reach; i++) {
            int x = (int)floorf(sx) + i, y = (int)floorf(sy) + j;
            float dx = x + 0.5f - sx, dy = y + 0.5f - sy;
            float d2 = dx * dx + dy * dy;
            float v = bright * expf(-d2 / (2 * radius * radius));
            if (flare > 0) {
                float ax = fabsf(dx), ay = fabsf(dy);
                if (ay < 0.7f)
                    v += bright * 0.55f * fmaxf(0, 1 - ax / flare);
                if (ax < 0.7f)
                    v += bright * 0.55f * fmaxf(0, 1 - ay / flare);
            }
            if (v > 0.004f)
                addLight(c, x, y, t.r, t.g, t.b, v, tile);
        }
}

static void scatterStars(Canvas& c, Rng& rng, int count, float rMin, float rMax, float bMin, float bMax,
                         float flareChance, bool tile) {
    for (int k = 0; k < count; k++) {
        float x = rng.range(0, (float)c.w), y = rng.range(0, (float)c.h);
        float r = rng.range(rMin, rMax);
        float b = rng.range(bMin, bMax);
        const StarTint& t = starTints[rng.next() % starTintCount];
        float flare = rng.unit() < flareChance ? rng.range(4, 8) : 0;
        star(c, x, y, r, b, t, flare, tile);
    }
}

// Faint clouds of colour, tiling 800 by 600 (noise cells of 100 pixels).
static void nebula(Canvas& c, uint32_t seed, float strength, float r1, float g1, float b1, float r2,
                   float g2, float b2) {
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float u = x / 100.0f, v = y / 100.0f;
            float n1 = fractalNoise(u, v, 8, 6, 5, seed);
            float n2 = fractalNoise(u + 3.7f, v + 1.3f, 8, 6, 5, seed + 77);
            float a = smoothstep(0.45f, 0.85f, n1) * strength;
            float b = smoothstep(0.5f, 0.9f, n2) * strength;
            Rgba& p = c.at(x, y);
            p.r = fminf(1, p.r + r1 * a + r2 * b);
            p.g = fminf(1, p.g + g1 * a + g2 * b);
            p.b = fminf(1, p.b + b1 * a + b2 * b);
        }
}

void makeStarfield(Canvas& c) {
    c.fill(0.012f, 0.014f, 0.035f, 1);
    nebula(c, 11, 0.09f, 0.15f, 0.35f, 0.8f, 0.55f, 0.2f, 0.6f);
    Rng rng;
    rng.init(1234);
    scatterStars(c, rng, 900, 0.35f, 0.55f, 0.15f, 0.55f, 0, true);
    scatterStars(c, rng, 140, 0.6f, 0.9f, 0.4f, 0.8f, 0, true);
    scatterStars(c, rng, 18, 0.8f, 1.1f, 0.9f, 1.0f, 1.0f, true);
    for (Rgba& p : c.px)
        p.a = 1;
}

void makePauseBase(Canvas& c) {
    c.fill(0.01f, 0.012f, 0.04f, 1);
    // A richer nebula than the star field's: the pause is a moment to look around.
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float u = x / 100.0f, v = y / 100.0f;
            float n = fractalNoise(u, v, 8, 6, 6, 301);
            float m = fractalNoise(u + 2.1f, v + 4.4f, 8, 6, 6, 302);
            float lane = fractalNoise(u * 2, v * 2, 16, 12, 4, 303);
            float cloud = smoothstep(0.35f, 0.8f, n) * (0.55f + 0.45f * smoothstep(0.3f, 0.7f, lane));
            float warm = smoothstep(0.5f, 0.85f, m);
            Rgba& p = c.at(x, y);
            p.r += cloud * (0.08f + 0.30f * warm);
            p.g += cloud * (0.16f + 0.05f * warm);
            p.b += cloud * (0.42f + 0.10f * warm);
        }
    Rng rng;
    rng.init(4321);
    scatterStars(c, rng, 500, 0.35f, 0.5f, 0.1f, 0.4f, 0, true);
    for (Rgba& p : c.px) {
        p.r = fminf(1, p.r), p.g = fminf(1, p.g), p.b = fminf(1, p.b);
        p.a = 1;
    }
}

void makePauseStars(Canvas& c, int layer) {
    Rng rng;
    rng.init(layer == 2 ? 555 : 777);
    if (layer == 2) {
        // Dust: single dim specks where a noise field is dense.
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                float n = fractalNoise(x / 100.0f, y / 100.0f, 8, 6, 4, 901);
                float density = smoothstep(0.5f, 0.8f, n) * 0.05f;
                if (rng.unit() < density)
                    c.at(x, y) = Rgba{0.25f, 0.28f, 0.4f, 1};
            }
        scatterStars(c, rng, 220, 0.45f, 0.7f, 1.2f, 2.0f, 0, true);
    } else {
        // Wisps: bright flecks strung along thin noise ridges, then a few large stars.
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                float n = fractalNoise(x / 200.0f, y / 200.0f, 4, 3, 5, 911);
                float ridge = 1 - fabsf(n - 0.5f) * 30;
                if (ridge > 0 && rng.unit() < ridge * 0.10f) {
                    float t = rng.unit();
                    c.at(x, y) = Rgba{0.35f + 0.2f * t, 0.55f + 0.2f * t, 0.75f + 0.2f * t, 1};
                }
            }
        scatterStars(c, rng, 45, 0.7f, 1.1f, 1.5f, 2.4f, 0.7f, true);
    }
}

// --- the asteroid -----------------------------------------------------------

// Outline radius of the rock in its own frame at angle th.
static float rockRadius(float th) {
    return 17.5f * (1 + 0.10f * sinf(3 * th + 1.0f) + 0.07f * sinf(5 * th + 2.2f) +
                    0.04f * sinf(8 * th + 0.4f));
}

struct Crater {
    float x, y, r, depth;
};
static const Crater craters[] = {
    // x      y      radius depth   (rock frame, pixels from the centre)
    {-7.0f, -5.0f, 4.5f, 1.8f},
    {8.0f, 6.0f, 3.2f, 1.3f},
    {1.0f, 11.0f, 2.4f, 1.0f},
    {9.0f, -9.0f, 2.0f, 0.8f},
    {-11.0f, 7.0f, 2.2f, 0.9f},
};
static_assert(sizeof(craters) / sizeof(craters[0]) == 5, "five craters");

// Height of the rock's surface above the picture plane, in its own frame.
static float rockHeight(float x, float y) {
    float d = sqrtf(x * x + y * y);
    float R = rockRadius(atan2f(y, x));
    if (d >= R)
        return 0;
    // A dome of one height, squeezed into the outline: smooth at the centre.
    float z = 15.0f * sqrtf(1 - (d / R) * (d / R));
    for (const Crater& k : craters) {
        float dx = x - k.x, dy = y - k.y;
        float e = sqrtf(dx * dx + dy * dy) / k.r;
        if (e < 1)
            z -= k.depth * (1 - e * e);
        else if (e < 1.35f)
            z += k.depth * 0.4f * (1 - (e - 1) / 0.35f);  // the raised rim
    }
    z += (fractalNoise(x / 6 + 20, y / 6 + 20, 64, 64, 3, 77) - 0.5f) * 2.0f;
    return z;
}

// Draws one rock, turned by angle a, with its centre at (cx, cy), scaled by s.
static void drawRock(Canvas& c, float cx, float cy, float a, float s, float shade) {
    float ca = cosf(a), sa = sinf(a);
    float reach = 24 * s;
    for (int py = (int)(cy - reach); py <= (int)(cy + reach); py++)
        for (int px = (int)(cx - reach); px <= (int)(cx + reach); px++) {
            float sx = (px + 0.5f - cx) / s, sy = (py + 0.5f - cy) / s;
            // Into the rock's frame.
            float x = ca * sx + sa * sy, y = -sa * sx + ca * sy;
            float d = sqrtf(x * x + y * y);
            float R = rockRadius(atan2f(y, x));
            float cover = clamp01((R - d) * s + 0.5f);
            if (cover <= 0)
                continue;
            float e = 0.5f;
            float gx = (rockHeight(x + e, y) - rockHeight(x - e, y)) / (2 * e);
            float gy = (rockHeight(x, y + e) - rockHeight(x, y - e)) / (2 * e);
            // The slope back into the picture's frame, where the light is fixed.
            float sgx = ca * gx - sa * gy, sgy = sa * gx + ca * gy;
            float nx = -sgx, ny = -sgy, nz = 1;
            float n = sqrtf(nx * nx + ny * ny + nz * nz);
            float lit = fmaxf(0, (nx * lightX + ny * lightY + nz * lightZ) / n);
            float albedo = 0.75f + 0.5f * fractalNoise(x / 4 + 5, y / 4 + 5, 64, 64, 3, 99) - 0.25f;
            float v = (0.22f + 1.05f * lit) * albedo * shade;
            c.blend(px, py, clamp01(0.72f * v), clamp01(0.62f * v), clamp01(0.50f * v), cover);
        }
}

void makeAsteroid(Canvas& c, int frame) {
    drawRock(c, c.w / 2.0f, c.h / 2.0f, frame * pi / 2, 1.0f, 1.0f);
}

// --- fire -------------------------------------------------------------------

// Colour of fire by heat, 0 (smoke) to 1 (white hot).
static void fireColour(float heat, float& r, float& g, float& b) {
    struct Stop {
        float t, r, g, b;
    };
    static const Stop stops[] = {
        // heat  r      g      b
        {0.00f, 0.16f, 0.12f, 0.11f},
        {0.25f, 0.45f, 0.12f, 0.05f},
        {0.45f, 0.85f, 0.28f, 0.04f},
        {0.65f, 1.00f, 0.60f, 0.10f},
        {0.85f, 1.00f, 0.90f, 0.45f},
        {1.00f, 1.00f, 1.00f, 0.92f},
    };
    static const int count = sizeof(stops) / sizeof(stops[0]);
    static_assert(count == 6, "six heat stops");
    heat = clamp01(heat);
    for (int i = 1; i < count; i++)
        if (heat <= stops[i].t) {
            float f = (heat - stops[i - 1].t) / (stops[i].t - stops[i - 1].t);
            r = stops[i - 1].r + (stops[i].r - stops[i - 1].r) * f;
            g = stops[i - 1].g + (stops[i].g - stops[i - 1].g) * f;
            b = stops[i - 1].b + (stops[i].b - stops[i - 1].b) * f;
            return;
        }
    r = g = b = 1;
}

// One ball of fire at (cx, cy) of radius R; `age` 0 fresh .. 1 burnt out.
static void fireball(Canvas& c, float cx, float cy, float R, float age, uint32_t seed) {
    int reach = (int)ceilf(R * 1.4f);
    for (int py = (int)cy - reach; py <= (int)cy + reach; py++)
        for (int px = (int)cx - reach; px <= (int)cx + reach; px++) {
            float dx = px + 0.5f - cx, dy = py + 0.5f - cy;
            float d = sqrtf(dx * dx + dy * dy) / R;
            float th = atan2f(dy, dx);
            float n = fractalNoise(px / 7.0f + seed, py / 7.0f, 256, 256, 4, seed);
            float lobes = 0.08f * sinf(5 * th + seed) + 0.05f * sinf(9 * th + 2 * seed);
            float density = 1 - d + lobes + (n - 0.5f) * (0.9f + 0.6f * age);
            if (density <= 0)
                continue;
            // Smoke eats holes into old fire.
            float holes = age > 0.5f ? smoothstep(0.55f, 0.7f, n) * (age - 0.5f) * 2 : 0;
            float cover = clamp01(density * 6) * (1 - holes);
            float heat = (1 - age * 0.7f) * (density * 1.4f + 0.1f) + (n - 0.5f) * 0.3f;
            float r, g, b;
            fireColour(heat, r, g, b);
            c.blend(px, py, r, g, b, cover);
        }
}

static void sparks(Canvas& c, float cx, float cy, float rMin, float rMax, int count, uint32_t seed) {
    Rng rng;
    rng.init(seed);
    for (int k = 0; k < count; k++) {
        float th = rng.range(0, 2 * pi), d = rng.range(rMin, rMax);
        float x = cx + cosf(th) * d, y = cy + sinf(th) * d;
        float len = rng.range(1, 3);
        for (int s = 0; s < (int)(len * 2); s++) {
            float t = s / (len * 2);
            float r, g, b;
            fireColour(0.95f - t * 0.3f, r, g, b);
            c.blend((int)(x - cosf(th) * len * t), (int)(y - sinf(th) * len * t), r, g, b, 1);
        }
    }
}

void makeExplosion(Canvas& c, int stage) {
    float cx = c.w / 2.0f, cy = c.h / 2.0f;
    if (stage == 0) {
        fireball(c, cx, cy, 15, 0.05f, 3);
        fireball(c, cx + 5, cy - 4, 8, 0.0f, 4);
        sparks(c, cx, cy, 14, 21, 10, 5);
    } else {
        fireball(c, cx, cy, 22, 0.75f, 6);
        fireball(c, cx - 7, cy + 5, 10, 0.45f, 7);
        fireball(c, cx + 8, cy - 6, 8, 0.5f, 8);
        sparks(c, cx, cy, 19, 24, 14, 9);
    }
}

// A shard of hull plate: a small lit quadrilateral.
static void shard(Canvas& c, float x, float y, float size, float a, float r, float g, float b) {
    float ca = cosf(a), sa = sinf(a);
    int reach = (int)ceilf(size * 1.5f);
    for (int j = -reach; j <= reach; j++)
        for (int i = -reach; i <= reach; i++) {
            float u = ca * i + sa * j, v = -sa * i + ca * j;
            if (fabsf(u) > size || fabsf(v) > size * 0.45f)
                continue;
            float lit = v < 0 ? 1.0f : 0.6f;
            c.blend((int)x + i, (int)y + j, r * lit, g * lit, b * lit, 1);
        }
}

void makeBigExplosion(Canvas& c, int stage) {
    // Blasts along the cruiser's body (its keel runs down the picture's middle).
    struct Blast {
        float x, y, r;
    };
    static const Blast blasts[] = {
        // x    y     radius
        {75, 52, 36},
        {46, 112, 32},
        {106, 118, 32},
        {76, 156, 38},
        {72, 98, 28},
    };
    static_assert(sizeof(blasts) / sizeof(blasts[0]) == 5, "five blasts");
    Rng rng;
    rng.init(stage ? 88 : 44);
    if (stage == 1)
        for (int k = 0; k < 16; k++) {
            // Drawn one at a time, in the order the shards were first made
            // with (the angle first): argument order is the compiler's choice.
            float angle = rng.range(0, pi), size = rng.range(2, 5);
            float y = rng.range(10, 190), x = rng.range(10, 140);
            shard(c, x, y, size, angle, 0.42f, 0.5f, 0.6f);
        }
    int i = 0;
    for (const Blast& b : blasts) {
        float grow = stage ? 1.35f : 1.0f;
        fireball(c, b.x, b.y, b.r * grow, stage ? 0.7f : 0.1f, 20 + i + stage * 10);
        i++;
    }
    sparks(c, 75, 100, stage ? 60 : 40, stage ? 74 : 60, stage ? 40 : 30, 31 + stage);
}

void makeRubble(Canvas& c, int stage) {
    float cx = c.w / 2.0f, cy = c.h / 2.0f;
    Rng rng;
    rng.init(stage ? 61 : 60);
    // Dust puff: brown specks, denser near the middle.
    float dustR = stage ? 23 : 15;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = sqrtf(dx * dx + dy * dy) / dustR;
            float density = (1 - d) * (stage ? 0.35f : 0.7f);
            if (density > 0 && rng.unit() < density) {
                float t = rng.unit();
                c.blend(x, y, 0.38f + 0.15f * t, 0.32f + 0.12f * t, 0.26f + 0.1f * t, 1);
            }
        }
    if (stage == 0)
        fireball(c, cx, cy, 7, 0.2f, 62);
    // Chunks of the rock flying apart.
    int chunks = 7;
    for (int k = 0; k < chunks; k++) {
        float th = k * 2 * pi / chunks + rng.range(-0.3f, 0.3f);
        float d = stage ? rng.range(13, 19) : rng.range(6, 10);
        float s = stage ? rng.range(0.16f, 0.22f) : rng.range(0.22f, 0.3f);
        drawRock(c, cx + cosf(th) * d, cy + sinf(th) * d, rng.range(0, 2 * pi), s, 1.0f);
    }
}

void makeFlash(Canvas& c) {
    // The boss's death: a white burst centred where the bosses fight, its rim
    // stippled so the battle shows through at the edges.
    float cx = 400, cy = 230;
    Rng rng;
    rng.init(999);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = sqrtf(dx * dx + dy * dy);
            float th = atan2f(dy, dx);
            float rays = 0.5f + 0.5f * sinf(th * 13) * sinf(th * 7 + 1.3f);
            float reach = 260 + 140 * rays;
            float t = d / reach;
            if (t >= 1)
                continue;
            float heat = 1 - t * t * 0.5f;
            float r, g, b;
            fireColour(heat, r, g, b);
            float cover = t < 0.7f ? 1 : (rng.unit() < (1 - t) / 0.3f ? 1 : 0);
            c.blend(x, y, r, g, b, cover);
        }
}
