// Fixtures for the bad-data tests: small font folders and pictures written
// into temporary folders, and a private screen to see what a draw changed.
#ifndef DREVAK_BADDATA_H
#define DREVAK_BADDATA_H

#include <SDL.h>

#include <string>

namespace baddata {

// A working font folder: font.ini holding 16, 256 coverage bytes, 256 widths of 6.
void writeGoodFont(const std::string& folder);

// The bytes of a valid w by h 24-bit BMP (SDL's own writer), for cutting up.
std::string goodBmpBytes(int w, int h);

// Every pixel of the surface, for before/after comparisons.
std::string pixelsOf(SDL_Surface* s);

// Runs a shell command; its exit status, or -1 if it did not exit normally.
int runCommand(const std::string& command);

} // namespace baddata

#endif
