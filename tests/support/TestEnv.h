// Shared set-up for the unit tests: SDL on the dummy video driver with an
// 800x600 32-bit screen, the scripted platform reset, and paths to the data.
#ifndef DREVAK_TESTENV_H
#define DREVAK_TESTENV_H

#include <string>

namespace testenv {

// The baked data folder of this build (build/data).
std::string dataDir();

// A fresh empty temporary folder, removed at the end of the test program.
std::string makeTempDir();

// Writes bytes to a file; returns false if it cannot be written.
bool writeFile(const std::string& path, const std::string& bytes);

// Runs fn with the working directory set to dir, then goes back.
void inDir(const std::string& dir, void (*fn)(void*), void* arg);

} // namespace testenv

#endif
