// The baker's working picture: premultiplied RGBA floats, compositing and the
// few filters the art needs (blur, dilate), plus a small seeded random source.
#ifndef DREVAK_BAKE_CANVAS_H
#define DREVAK_BAKE_CANVAS_H

#include <stddef.h>
#include <stdint.h>
#include <vector>

// One pixel, colour premultiplied by alpha, every channel 0..1.
struct Rgba {
    float r, g, b, a;
};

class Canvas {
public:
    int w;
    int h;
    std::vector<Rgba> px;

    void init(int width, int height);
    Rgba& at(int x, int y) { return px[(size_t)y * w + x]; }
    const Rgba& at(int x, int y) const { return px[(size_t)y * w + x]; }
    // Lays a straight (not premultiplied) colour with coverage a over pixel (x, y).
    void blend(int x, int y, float r, float g, float b, float a);
    // Lays the whole of src over this canvas with its top-left corner at (x, y).
    void over(const Canvas& src, int x, int y);
    void fill(float r, float g, float b, float a);
};

// Coverage mask: one float per pixel.
class Mask {
public:
    int w;
    int h;
    std::vector<float> v;

    void init(int width, int height);
    float& at(int x, int y) { return v[(size_t)y * w + x]; }
    float get(int x, int y) const;  // 0 outside
};

// Box blur of the given radius, three passes (close to a gaussian).
void blurMask(Mask& m, int radius);
// Largest coverage within a disc of the given radius: a thick outline.
Mask dilateMask(const Mask& m, float radius);

// Small deterministic generator (xorshift), so every bake gives the same bytes.
class Rng {
public:
    uint32_t s;
    void init(uint32_t seed) { s = seed ? seed : 0x9E3779B9u; }
    uint32_t next();
    float unit();                    // 0 .. 1
    float range(float lo, float hi); // lo .. hi
};

// Value noise that repeats every periodX lattice cells in x and periodY in y; smooth, 0..1.
float tileNoise(float x, float y, int periodX, int periodY, uint32_t seed);
// Sum of octaves of tileNoise; periods double with each octave so tiling holds.
float fractalNoise(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);

float clamp01(float v);
float smoothstep(float e0, float e1, float x);

#endif
