// Shared set-up for the unit tests: SDL on the dummy video driver with an
// 800x600 32-bit screen, the scripted platform reset, and paths to the data.
#ifndef DREVAK_TESTENV_H
#define DREVAK_TESTENV_H

#include <SDL.h>

#include <string>
#include <vector>

namespace testenv {

// The baked data folder of this build (build/data).
std::string dataDir();

// A small repeatable pseudo-random generator: the next value from state.
Uint32 nextRandom(Uint32& state);

// Fills a 32-bit surface with repeatable random pixels (random top bytes too),
// the same for the same seed and size.
void fillRandom(SDL_Surface* s, Uint32 seed);

// An 800x600 32-bit canvas like the game's screen, of repeatable random pixels
// (random top bytes too), for comparing two ways of drawing on the same start.
SDL_Surface* randomCanvas(Uint32 seed);

// Every .bmp under the data folder's Graphics/, sorted, as paths relative to
// the data folder ("Graphics/enemies/enemy0.bmp").
std::vector<std::string> bakedPictures();

// A fresh empty temporary folder, removed at the end of the test program.
std::string makeTempDir();

// Writes bytes to a file; returns false if it cannot be written.
bool writeFile(const std::string& path, const std::string& bytes);

// The whole of a file; empty if it cannot be read.
std::string readFile(const std::string& path);

// Runs fn with the working directory set to dir, then goes back.
void inDir(const std::string& dir, void (*fn)(void*), void* arg);

} // namespace testenv

#endif
