// Shared test helpers.
#include "support/TestEnv.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

namespace testenv {

static std::vector<std::string> tempDirs;

static void removeTempDirs() {
    for (size_t i = 0; i < tempDirs.size(); i++) {
        std::string cmd = "rm -rf '" + tempDirs[i] + "'";
        if (system(cmd.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", tempDirs[i].c_str());
    }
}

std::string dataDir() { return DREVAK_DATA_DIR; }

std::string makeTempDir() {
    char pattern[] = "/tmp/drevak-test-XXXXXX";
    char* dir = mkdtemp(pattern);
    if (!dir)
        return "";
    if (tempDirs.empty())
        atexit(removeTempDirs);
    tempDirs.push_back(dir);
    return dir;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    size_t n = fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return n == bytes.size();
}

void inDir(const std::string& dir, void (*fn)(void*), void* arg) {
    char old[4096];
    if (!getcwd(old, sizeof(old)))
        old[0] = 0;
    if (chdir(dir.c_str()) != 0)
        return;
    fn(arg);
    if (old[0] && chdir(old) != 0)
        perror("chdir back");
}

} // namespace testenv
