// What the replay script tests still take from the bad-data folder.
#include "BadData.h"

#include <stdlib.h>
#include <sys/wait.h>

#include "support/DataFiles.h"

namespace baddata {

void writeGoodFont(const std::string& folder) { testenv::writeWorkingFont(folder); }

std::string goodBmpBytes(int w, int h) { return testenv::solidBmpBytes(w, h, 0x3366CC, 24); }

int runCommand(const std::string& command) {
    int status = system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace baddata
