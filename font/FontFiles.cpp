// Opening and reading a font folder's files, and the words for what went wrong.
#include "font/FontFiles.h"
#include "platform/RegularFile.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Path buffers hold a folder name, a slash and a file name.
static const int pathSize = 512;

void readFontBytes(FILE* f, unsigned char* to, size_t n) {
    size_t got = fread(to, 1, n, f);
    memset(to + got, 255, n - got);
}

// The one optional file of a font folder, and the bytes of it that are read.
static const char widthsFile[] = "font.dat";
static const size_t widthsBytes = 256;

// font.dat, read whole at its opening: a font has widths without it, so every
// fault of it (something other than a regular file in its place, a file that
// cannot be opened, a read that fails) counts as a missing file, which gives
// every code the plain advance. Its bytes are served from memory.
static FILE* openWidths(int fd, FontError& why) {
    unsigned char bytes[widthsBytes];
    size_t got = 0;
    while (got < widthsBytes) {
        ssize_t n = read(fd, bytes + got, widthsBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why.fault = fontFileMissing;
            why.systemError = errno;
            close(fd);
            return 0;
        }
        if (n == 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    // One byte more than the widths: the memory stream ends its text with a
    // NUL, which would take the place of the last width in a buffer of 256.
    FILE* f = fmemopen(0, widthsBytes + 1, "w+");
    if (f && fwrite(bytes, 1, got, f) == got && fseek(f, 0, SEEK_SET) == 0)
        return f;
    why.fault = fontFileMissing;
    why.systemError = errno;
    if (f)
        fclose(f);
    return 0;
}

FILE* openFontFile(const char* folder, const char* file, FontError& why) {
    why.file = file;
    bool optional = strcmp(file, widthsFile) == 0;
    char path[pathSize];
    int n = snprintf(path, sizeof(path), "%s/%s", folder, file);
    if (n < 0 || n >= (int)sizeof(path)) {
        why.fault = optional ? fontFileMissing : fontUnreadable;
        why.systemError = ENAMETOOLONG;
        return 0;
    }
    int systemError;
    int fd = openRegularFile(path, systemError);
    if (fd < 0) {
        if (optional) {
            why.fault = fontFileMissing;
            why.systemError = systemError;
        } else if (systemError == 0) {
            why.fault = fontNotRegularFile;
        } else {
            why.systemError = systemError;
            why.fault = systemError == ENOENT ? fontFileMissing : fontUnreadable;
        }
        return 0;
    }
    if (optional)
        return openWidths(fd, why);
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        why.systemError = errno;
        why.fault = fontUnreadable;
        close(fd);
    }
    return f;
}

bool closeFontFile(FILE* f, FontError& why) {
    bool failed = ferror(f) != 0;
    int error = errno;
    fclose(f);
    if (failed) {
        why.fault = fontUnreadable;
        why.systemError = error ? error : EIO;
    }
    return !failed;
}

// When font.ini cannot be found, tells a folder that is not there (the game
// was started in the wrong place) from a folder without the file.
static void checkFolder(const char* folder, FontError& why) {
    struct stat st;
    if (stat(folder, &st) != 0) {
        why.fault = fontFolderMissing;
        why.file = 0;
    } else if (!S_ISDIR(st.st_mode)) {
        why.fault = fontNotAFolder;
        why.file = 0;
    }
}

bool readFontSize(const char* folder, int& size, FontError& why) {
    FILE* ini = openFontFile(folder, "font.ini", why);
    if (!ini) {
        if (why.fault == fontFileMissing || why.systemError == ENOTDIR)
            checkFolder(folder, why);
        return false;
    }
    size = 0;
    errno = 0;
    int got = fscanf(ini, "%d", &size);
    if (!closeFontFile(ini, why))
        return false;
    if (got != 1) {
        why.fault = fontNoSize;
        return false;
    }
    if (size <= 0 || size > maxFontImageSize) {
        why.fault = fontSizeOutOfRange;
        why.size = size;
        return false;
    }
    return true;
}

void describeFontError(const FontError& why, const char* folder, char* text, int size) {
    const char* file = why.file ? why.file : "";
    switch (why.fault) {
    case fontLoaded:
        snprintf(text, size, "%s loaded", folder);
        break;
    case fontFolderMissing:
        snprintf(text, size, "folder %s not found", folder);
        break;
    case fontNotAFolder:
        snprintf(text, size, "%s is not a folder", folder);
        break;
    case fontFileMissing:
        snprintf(text, size, "%s/%s not found", folder, file);
        break;
    case fontNotRegularFile:
        snprintf(text, size, "%s/%s is not a regular file", folder, file);
        break;
    case fontUnreadable:
        snprintf(text, size, "%s/%s unreadable: %s", folder, file, strerror(why.systemError));
        break;
    case fontNoSize:
        snprintf(text, size, "%s/%s holds no size", folder, file);
        break;
    case fontSizeOutOfRange:
        snprintf(text, size, "%s/%s: size %d outside 1..%d", folder, file, why.size,
                 maxFontImageSize);
        break;
    }
}
