// What the replay script tests still take from the bad-data folder: each
// forwards to the shared test helpers of tests/support.
#ifndef DREVAK_BADDATA_H
#define DREVAK_BADDATA_H

#include <string>

namespace baddata {

// A working font folder (testenv::writeWorkingFont).
void writeGoodFont(const std::string& folder);

// The bytes of a valid w by h 24-bit BMP, for cutting up (testenv::solidBmpBytes).
std::string goodBmpBytes(int w, int h);

// Runs a shell command; its exit status, or -1 if it did not exit normally.
int runCommand(const std::string& command);

} // namespace baddata

#endif
