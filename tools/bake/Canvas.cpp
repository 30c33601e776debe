// Canvas compositing, mask filters and the seeded noise the procedural art uses.
#include "Canvas.h"

#include <math.h>

// Composites premultiplied float pixels, filters coverage masks and produces repeatable noise.
// Canvas and Mask each hold one row-major vector whose size matches w and h once init has run, so
// init comes before any pixel access; calling it again clears the contents. Drawing changes a
// canvas in place through blend, over or fill, and a mask value can serve as the coverage passed
// to blend. The noise is built in layers: fractalNoise sums tileNoise, which interpolates hashed
// lattice values and depends only on its arguments, whereas Rng advances its own state with each
// draw.
void Canvas::init(int width, int height) {
    w = width;
    h = height;
    px.assign((size_t)w * h, Rgba{0, 0, 0, 0});
}

void Canvas::blend(int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0)
        return;
    a = clamp01(a);
    Rgba& d = at(x, y);
    // The incoming colour is straight, so it is multiplied by a here; what is already there is
    // premultiplied and only fades. Red 1 at a = 0.5 over red 0.4 gives 0.5 + 0.2 = 0.7.
    d.r = r * a + d.r * (1 - a);
    d.g = g * a + d.g * (1 - a);
    d.b = b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

void Canvas::over(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; j++) {
        int ty = y + j;
        if (ty < 0 || ty >= h)
            continue;
        for (int i = 0; i < src.w; i++) {
            int tx = x + i;
            if (tx < 0 || tx >= w)
                continue;
            const Rgba& s = src.at(i, j);
            Rgba& d = at(tx, ty);
            d.r = s.r + d.r * (1 - s.a);
            d.g = s.g + d.g * (1 - s.a);
            d.b = s.b + d.b * (1 - s.a);
            d.a = s.a + d.a * (1 - s.a);
        }
    }
}

void Canvas::fill(float r, float g, float b, float a) {
    for (size_t i = 0; i < px.size(); i++)
        px[i] = Rgba{r * a, g * a, b * a, a};
}

void Mask::init(int width, int height) {
    w = width;
    h = height;
    v.assign((size_t)w * h, 0.0f);
}

float Mask::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return v[(size_t)y * w + x];
}

// One box pass along rows (dx 1) or columns (dx 0).
static void boxPass(Mask& m, int radius, bool rows) {
    // Results go to a separate buffer because neighbouring cells still need the values from before
    // this pass.
    std::vector<float> out(m.v.size());
    int n = rows ? m.w : m.h;
    int lines = rows ? m.h : m.w;
    for (int line = 0; line < lines; line++) {
        for (int i = 0; i < n; i++) {
            float sum = 0;
            for (int k = -radius; k <= radius; k++) {
                int p = i + k;
                sum += rows ? m.get(p, line) : m.get(line, p);
            }
            // The divisor stays the full width even near the border, where get returns 0 outside,
            // so coverage fades there: radius 1 over solid 1s gives 2/3 in the first cell.
            float v = sum / (2 * radius + 1);
            if (rows)
                out[(size_t)line * m.w + i] = v;
            else
                out[(size_t)i * m.w + line] = v;
        }
    }
    m.v.swap(out);
}

void blurMask(Mask& m, int radius) {
    if (radius <= 0)
        return;
    for (int pass = 0; pass < 3; pass++) {
        boxPass(m, radius, true);
        boxPass(m, radius, false);
    }
}

Mask dilateMask(const Mask& m, float radius) {
    Mask out;
    out.init(m.w, m.h);
    int r = (int)ceilf(radius);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            float best = 0;
            for (int j = -r; j <= r; j++)
                for (int i = -r; i <= r; i++) {
                    float d = sqrtf((float)(i * i + j * j));
                    if (d > radius + 0.5f)
                        continue;
                    // Soft rim: the last half pixel of the disc counts partly.
                    float edge = clamp01(radius + 0.5f - d);
                    float v = m.get(x + i, y + j) * edge;
                    if (v > best)
                        best = v;
                }
            out.at(x, y) = best;
        }
    return out;
}

uint32_t Rng::next() {
    // A zero state would stay zero under these shifts, which is why init swaps a zero seed for a
    // constant.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
// and 1 never comes out.
float Rng::unit() { return (next() >> 8) / 16777216.0f; }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * unit(); }

// Hash of a lattice point and a seed to 0..1.
static float latticeValue(int x, int y, uint32_t seed) {
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
}

static int wrap(int v, int period) {
    // The remainder takes the sign of v, so -1 with period 8 gives -1 and is then moved up to 7.
    int m = v % period;
    return m < 0 ? m + period : m;
}

float tileNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    int x0 = (int)floorf(x), y0 = (int)floorf(y);
    float fx = x - x0, fy = y - y0;
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    int xa = wrap(x0, periodX), xb = wrap(x0 + 1, periodX);
    int ya = wrap(y0, periodY), yb = wrap(y0 + 1, periodY);
    float a = latticeValue(xa, ya, seed), b = latticeValue(xb, ya, seed);
    float c = latticeValue(xa, yb, seed), d = latticeValue(xb, yb, seed);
    float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

float fractalNoise(float x, float y, int periodX, int periodY, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += tileNoise(x, y, periodX, periodY, seed + o * 101) * amp;
        // Dividing by the summed weights keeps the result in 0..1 for one octave or more; three
        // octaves weigh 1 + 0.5 + 0.25 = 1.75.
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        periodX *= 2;
        periodY *= 2;
    }
    return sum / norm;
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
