// Font loading and text drawing.
#include "font/SDLFont.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Path buffers hold a folder name, a slash and a file name.
static const int pathSize = 512;
// Formatted text is cut to this many characters including the terminator.
static const int textSize = 1024;

// One byte of a font file; a read past the end gives 255 (full coverage, widest glyph).
// The unlocked read: a stream is only ever read here by the one thread, and the
// lock that fgetc takes on every byte (262144 of them for font1) was half the
// time of loading the fonts.
static unsigned char readByte(FILE* f) {
    int c = getc_unlocked(f);
    return c == EOF ? 255 : (unsigned char)c;
}

// The colour multiplier rule: truncate to a whole number, scale by 255, keep 8 bits.
static unsigned char tint(float m) { return (unsigned char)((int)m * 255); }

// Opens folder/file for reading, or gives null with the fault in `why`. Only a
// regular file is read. It is opened without blocking (a pipe with no writer
// would hold start-up forever) and checked on the open descriptor, so nothing
// can take its place between the check and the reads.
static FILE* openFontFile(const char* folder, const char* file, FontError& why) {
    why.file = file;
    char path[pathSize];
    int n = snprintf(path, sizeof(path), "%s/%s", folder, file);
    if (n < 0 || n >= (int)sizeof(path)) {
        why.fault = fontUnreadable;
        why.systemError = ENAMETOOLONG;
        return 0;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why.systemError = errno;
        why.fault = errno == ENOENT ? fontFileMissing : fontUnreadable;
        return 0;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why.fault = fontNotRegularFile;
        return 0;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        why.systemError = errno;
        why.fault = fontUnreadable;
        close(fd);
    }
    return f;
}

// Closes a font file; false if a read from it failed (the bytes past a failed
// read are not "past the end": the file could not be read).
static bool closeFontFile(FILE* f, FontError& why) {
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

// The picture side that font.ini gives, or false with the fault in `why`.
static bool readFontSize(const char* folder, int& size, FontError& why) {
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

SDLFont* initFont(const char* folder, float r, float g, float b, float a) {
    return initFont(folder, r, g, b, a, 0);
}

SDLFont* initFont(const char* folder, float r, float g, float b, float a, FontError* why) {
    FontError unasked;
    FontError& fault = why ? *why : unasked;
    fault.fault = fontLoaded;
    fault.file = 0;
    fault.size = 0;
    fault.systemError = 0;

    int size = 0;
    if (!readFontSize(folder, size, fault))
        return 0;

    FILE* raw = openFontFile(folder, "font.raw", fault);
    if (!raw)
        return 0;
    // font.dat may be missing (every code then gets the plain advance), but a
    // pipe or folder in its place, or a file that cannot be read, is a fault.
    FILE* dat = openFontFile(folder, "font.dat", fault);
    if (!dat && fault.fault != fontFileMissing) {
        fclose(raw);
        return 0;
    }
    fault.fault = fontLoaded;
    fault.file = 0;
    fault.systemError = 0;

    SDLFont* font = new SDLFont;
    font->imageSize = size;
    font->cellSize = size / 16;
    font->pixels = new unsigned char[(size_t)size * size * 4];

    unsigned char red = tint(r), green = tint(g), blue = tint(b);
    size_t count = (size_t)size * size;
    errno = 0;
    for (size_t i = 0; i < count; i++) {
        unsigned char v = readByte(raw);
        unsigned char* p = font->pixels + i * 4;
        p[0] = red;
        p[1] = green;
        p[2] = blue;
        p[3] = (unsigned char)(int)(v * a);
    }
    bool rawRead = closeFontFile(raw, fault);
    if (!rawRead)
        fault.file = "font.raw";

    SDL_Surface* wrap = SDL_CreateRGBSurfaceFrom(font->pixels, size, size, 32, size * 4,
                                                 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    font->image = wrap ? SDL_DisplayFormatAlpha(wrap) : 0;
    if (wrap)
        SDL_FreeSurface(wrap);

    font->charWidths = new int[256];
    bool datRead = true;
    if (dat) {
        errno = 0;
        for (int k = 0; k < 256; k++)
            font->charWidths[k] = readByte(dat);
        datRead = closeFontFile(dat, fault);
        if (!datRead && rawRead)
            fault.file = "font.dat";
    } else {
        for (int k = 0; k < 256; k++)
            font->charWidths[k] = missingWidthsAdvance;
    }
    if (!rawRead || !datRead) {
        freeFont(font);
        return 0;
    }
    return font;
}

SDLFont* initFont(const char* folder) { return initFont(folder, 1.0f, 1.0f, 1.0f, 1.0f); }

SDLFont* initFont(const char* folder, float r, float g, float b) {
    return initFont(folder, r, g, b, 1.0f);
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

void fontDrawIMG(SDL_Surface* destination, SDL_Surface* source, int x, int y, int w, int h,
                 int sourceX, int sourceY) {
    SDL_Rect from;
    from.x = (Sint16)sourceX;
    from.y = (Sint16)sourceY;
    from.w = (Uint16)w;
    from.h = (Uint16)h;
    SDL_Rect to;
    to.x = (Sint16)x;
    to.y = (Sint16)y;
    to.w = 0;
    to.h = 0;
    SDL_BlitSurface(source, &from, destination, &to);
}

void drawString(SDL_Surface* destination, SDLFont* font, int x, int y, const char* format, ...) {
    char text[textSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (!font || !font->image)
        return;

    int cell = font->cellSize;
    int pen = 0;
    for (const char* c = text; *c; c++) {
        int k = (unsigned char)*c;
        int w = font->charWidths[k];
        int row = k / 16;
        int column = k % 16;
        fontDrawIMG(destination, font->image, x + pen, y, w + 2, cell,
                    column * cell + (cell / 2 - w / 2), row * cell);
        pen += w;
    }
}

int stringWidth(SDLFont* font, const char* format, ...) {
    char text[textSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (!font)
        return 0;
    int width = 0;
    for (const char* c = text; *c; c++)
        width += font->charWidths[(unsigned char)*c];
    return width;
}

void freeFont(SDLFont* font) {
    if (!font)
        return;
    delete[] font->charWidths;
    delete[] font->pixels;
    if (font->image)
        SDL_FreeSurface(font->image);
    delete font;
}
