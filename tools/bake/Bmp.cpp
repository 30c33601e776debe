// BMP writer and reader for the game's pictures.
#include "Bmp.h"

#include <math.h>
#include <stdio.h>

#include <vector>

// The dark colour that semi-transparent rims are laid over: the deep blue of space,
// so a sprite's anti-aliased edge reads as a thin shadow line against the stars.
static const float rimR = 0.03f, rimG = 0.035f, rimB = 0.07f;

bool nearMagenta(int r, int g, int b) { return r >= 195 && g <= 60 && b >= 195; }

// Rounds to the nearest step, so 0.5 gives 127.5 and then 128; clamping first keeps sums slightly
// above 1 from spilling past 255.
static int toByte(float v) {
    int i = (int)lroundf(clamp01(v) * 255.0f);
    return i;
}

static void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

// Low half first, and put16 does the same with bytes, so the file is little-endian on any machine:
// 0x00FF0000 goes out as 00 00 FF 00.
static void put32(std::vector<unsigned char>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool writeBmp(const std::string& path, const Canvas& c, BmpMode mode) {
    const unsigned headerSize = 14 + 40 + 12;  // file header, info header, three masks
    // Four bytes a pixel means rows already end on BMP's four-byte boundary, so no padding is
    // counted or written; a 50 by 50 picture gives 10000 bytes and a 10066-byte file.
    const unsigned imageSize = (unsigned)c.w * c.h * 4;
    std::vector<unsigned char> out;
    out.reserve(headerSize + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, headerSize + imageSize);
    put32(out, 0);
    put32(out, headerSize);
    put32(out, 40);
    put32(out, c.w);
    put32(out, c.h);  // positive: rows stored bottom-up
    put16(out, 1);
    put16(out, 32);
    put32(out, 3);  // BI_BITFIELDS
    put32(out, imageSize);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
    put32(out, 0x000000FF);
    for (int y = c.h - 1; y >= 0; y--) {
        for (int x = 0; x < c.w; x++) {
            const Rgba& p = c.at(x, y);
            int r, g, b;
            if (mode == bmpKeyed && p.a < keyCut) {
                r = 255, g = 0, b = 255;
            } else {
                float back = 1 - clamp01(p.a);
                float br = mode == bmpKeyed ? rimR : 0, bg = mode == bmpKeyed ? rimG : 0;
                float bb = mode == bmpKeyed ? rimB : 0;
                // Canvas colour is premultiplied, so only the backing is scaled, by what the pixel
                // leaves uncovered: half-covered white in keyed mode has red 0.5 + 0.03 * 0.5 =
                // 0.515, stored as 131.
                r = toByte(p.r + br * back);
                g = toByte(p.g + bg * back);
                b = toByte(p.b + bb * back);
                // Only transparent pixels may look like the colour key.
                if (nearMagenta(r, g, b))
                    g = 61;
            }
            // This byte order matches the header's masks: read as a little-endian word, red lands
            // in bits 16 to 23.
            out.push_back((unsigned char)b);
            out.push_back((unsigned char)g);
            out.push_back((unsigned char)r);
            out.push_back(0);
        }
    }
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    size_t n = fwrite(out.data(), 1, out.size(), f);
    // fclose can still fail while flushing buffered data, so its result counts too; it stands
    // first so that the file is closed even after a short write.
    return fclose(f) == 0 && n == out.size();
}

static unsigned get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((unsigned)p[3] << 24);
}

bool readBmp(const std::string& path, Canvas& c) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        data.insert(data.end(), buf, buf + n);
    fclose(f);
    if (data.size() < 66 || data[0] != 'B' || data[1] != 'M')
        return false;
    unsigned offset = get32(&data[10]);
    int w = (int)get32(&data[18]), h = (int)get32(&data[22]);
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || offset + (size_t)w * h * 4 > data.size())
        return false;
    // Reached only once the header checks pass, so a rejected file leaves the caller's canvas as
    // it was.
    c.init(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned char* p = &data[offset + ((size_t)(h - 1 - y) * w + x) * 4];
            // An exact match is enough, since writeBmp moves green to 61 on near-magenta pixels
            // that are to stay visible.
            if (p[2] == 255 && p[1] == 0 && p[0] == 255)
                c.at(x, y) = Rgba{0, 0, 0, 0};
            else
                c.at(x, y) = Rgba{p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1};
        }
    return true;
}
