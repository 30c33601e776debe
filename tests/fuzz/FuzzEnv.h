// Shared set-up of the fuzz targets: SDL on the dummy driver with the game's
// 800x600 32-bit screen, and one scratch folder for the files a target writes.
#ifndef DREVAK_FUZZENV_H
#define DREVAK_FUZZENV_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace fuzzenv {

// Starts SDL and the screen once; later calls do nothing. Aborts if SDL fails,
// since a target that cannot draw would fuzz nothing.
void setUp();

// The scratch folder, made by setUp and removed when the process ends.
const std::string& scratchDir();

// Writes size bytes to path (replacing it); aborts if the file cannot be written.
void writeBytes(const std::string& path, const uint8_t* data, size_t size);

// Removes path if it exists.
void removeFile(const std::string& path);

} // namespace fuzzenv

// The libFuzzer entry points every target defines.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#endif
