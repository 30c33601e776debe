// Opening outside files for reading: only regular files, without blocking.
#include "platform/RegularFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens the path, vets the descriptor with fstat, then restores blocking reads; the caller must
// close it.
int openRegularFile(const char* path, int& systemError) {
    systemError = 0;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        systemError = errno;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    // Only O_NONBLOCK is dropped; close-on-exec is a descriptor flag, which F_SETFL leaves alone.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
