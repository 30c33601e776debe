// Runs a fuzz target over files without libFuzzer: every file named on the
// command line, or every file in a named folder, is fed to it once. The normal
// and sanitizer builds use it to replay the committed corpora as tests.
#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzEnv.h"

// Reads a whole file; false if it cannot be read.
static bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes.clear();
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return true;
}

// The files to run: a folder stands for its regular files, in name order.
static bool collect(const std::string& path, std::vector<std::string>& files) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        files.push_back(path);
        return true;
    }
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    std::vector<std::string> names;
    while (struct dirent* e = readdir(dir)) {
        std::string full = path + "/" + e->d_name;
        if (e->d_name[0] != '.' && stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(full);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    files.insert(files.end(), names.begin(), names.end());
    return true;
}

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        if (!collect(argv[i], files)) {
            fprintf(stderr, "corpus: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    if (files.empty()) {
        fprintf(stderr, "corpus: no input files\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < files.size(); i++) {
        if (!readFile(files[i], bytes)) {
            fprintf(stderr, "corpus: cannot read %s\n", files[i].c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes.empty() ? 0 : bytes.data(), bytes.size());
    }
    printf("corpus: %zu inputs run\n", files.size());
    return 0;
}
