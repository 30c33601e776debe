// Pictures and font folders written by the tests into their temporary folders:
// the one BMP writer and the one font-folder writer of the test suites.
#ifndef DREVAK_DATAFILES_H
#define DREVAK_DATAFILES_H

#include <SDL.h>

#include <string>

namespace testenv {

// A w by h surface of one colour in the screen's masks, at 24 or 32 bits.
SDL_Surface* solidPicture(int w, int h, Uint32 rgb, int bits = 32);

// The bytes SDL's own BMP writer gives for s (empty if it fails).
std::string bmpBytes(SDL_Surface* s);

// The bytes of a w by h BMP file as the baker writes them: 32-bit, BI_BITFIELDS
// with the screen's masks, rows bottom-up, each pixel's four bytes as given
// (pixels holds w * h values, top row first).
std::string bakedBmpBytes(int w, int h, const Uint32* pixels);

// Writes v as the four little-endian bytes of a file word at bytes[at], as a
// BMP header holds it.
void putLe32(std::string& bytes, size_t at, Uint32 v);

// Writes bytes to path, making the folders on the way; false if it cannot.
bool writeFileMakingFolders(const std::string& path, const std::string& bytes);

// The bytes of a one-colour w by h BMP file (SDL's writer).
std::string solidBmpBytes(int w, int h, Uint32 rgb, int bits = 32);

// A one-colour w by h BMP file at path (SDL's writer), folders made on the way.
bool writeSolidBmp(const std::string& path, int w, int h, Uint32 rgb, int bits = 32);

// A font folder (made if missing): font.ini, font.raw and font.dat as given;
// no font.dat when dat is null. False if a file cannot be written.
bool writeFontFolder(const std::string& folder, const std::string& ini, const std::string& raw,
                     const std::string* dat);

// A working 16-pixel font folder: 256 coverage bytes (every third one clear),
// every code 6 pixels wide.
bool writeWorkingFont(const std::string& folder);

} // namespace testenv

#endif
