// Pictures and font folders written by the tests.
#include "support/DataFiles.h"

#include <sys/stat.h>

#include <vector>

#include "support/TestEnv.h"

namespace testenv {

// Builds test pictures and font folders, either as bytes in memory or as files on disk. One-colour
// pictures go from an SDL surface through SDL's own writer and a temporary file back into a
// string, while bakedBmpBytes lays out header and rows by hand. A failed surface becomes an empty
// string and then false, so a caller need only check the last result.
SDL_Surface* solidPicture(int w, int h, Uint32 rgb, int bits) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bits, 0xFF0000, 0xFF00, 0xFF, 0);
    if (s)
        SDL_FillRect(s, NULL, rgb);
    return s;
}

std::string bmpBytes(SDL_Surface* s) {
    std::string path = makeTempDir() + "/picture.bmp";
    if (!s || SDL_SaveBMP(s, path.c_str()) != 0)
        return "";
    return readFile(path);
}

std::string bakedBmpBytes(int w, int h, const Uint32* pixels) {
    const Uint32 header = 14 + 40 + 12, image = (Uint32)(w * h * 4);
    std::string out = "BM";
    // Appends the low byte first whatever the host's byte order: put(40, 4) adds 28 00 00 00 in
    // hex.
    auto put = [&out](Uint32 v, int bytes) {
        for (int i = 0; i < bytes; i++)
            out += (char)(v >> 8 * i & 0xFF);
    };
    // File size, two reserved words, pixel offset; the info header's size, w, h.
    for (Uint32 f : {header + image, 0u, header, 40u, (Uint32)w, (Uint32)h})
        put(f, 4);
    put(1, 2);   // planes
    put(32, 2);  // bits per pixel
    // BI_BITFIELDS, image size, 72 dpi both ways, no palette, then the masks.
    for (Uint32 f : {3u, image, 2835u, 2835u, 0u, 0u, 0xFF0000u, 0xFF00u, 0xFFu})
        put(f, 4);
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < w; x++)
            put(pixels[(size_t)y * w + x], 4);
    return out;
}

// Overwrites in place and does not grow the string, so at + 4 must not exceed its size.
void putLe32(std::string& bytes, size_t at, Uint32 v) {
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (char)(v >> 8 * i & 0xFF);
}

bool writeFileMakingFolders(const std::string& path, const std::string& bytes) {
    // Starting at 1 skips the root slash: /tmp/a/b.bmp makes /tmp and /tmp/a, and the file name is
    // left to writeFile.
    for (size_t p = 1; (p = path.find('/', p)) != std::string::npos; p++)
        mkdir(path.substr(0, p).c_str(), 0755);  // those already there stay
    return writeFile(path, bytes);
}

std::string solidBmpBytes(int w, int h, Uint32 rgb, int bits) {
    SDL_Surface* s = solidPicture(w, h, rgb, bits);
    std::string bytes = bmpBytes(s);
    SDL_FreeSurface(s);
    return bytes;
}

bool writeSolidBmp(const std::string& path, int w, int h, Uint32 rgb, int bits) {
    std::string bytes = solidBmpBytes(w, h, rgb, bits);
    return !bytes.empty() && writeFileMakingFolders(path, bytes);
}

bool writeFontFolder(const std::string& folder, const std::string& ini, const std::string& raw,
                     const std::string* dat) {
    // Makes one level only, so the parent must exist. When dat is null, a font.dat already in the
    // folder stays.
    mkdir(folder.c_str(), 0755);
    bool written = writeFile(folder + "/font.ini", ini) && writeFile(folder + "/font.raw", raw);
    if (dat)
        written = written && writeFile(folder + "/font.dat", *dat);
    return written;
}

bool writeWorkingFont(const std::string& folder) {
    std::string raw(256, '\0');
    for (int i = 0; i < 256; i++)
        raw[i] = (char)(i % 3 ? 200 : 0);
    // The escape is the byte value 6, not the digit character.
    const std::string dat(256, '\6');
    return writeFontFolder(folder, "16\n", raw, &dat);
}

} // namespace testenv
