// Reading picture files: the baker's own kind read straight into place, any
// other BMP through SDL after its header is checked.
#include "sprite/PictureFile.h"
#include "platform/RegularFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/uio.h>
#include <unistd.h>

// False when the BMP header claims a side above maxPictureSide, or when the file
// is too short to hold the smallest header (SDL reads on past the end of a short
// one and takes zeros). The stream is put back at its start.
static bool sizeIsSane(SDL_RWops* rw) {
    Uint8 h[26];
    int got = SDL_RWread(rw, h, 1, sizeof(h));
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    if (got != (int)sizeof(h))
        return false;
    Uint32 headerSize = h[14] | h[15] << 8 | h[16] << 16 | (Uint32)h[17] << 24;
    long long w, ht;
    if (headerSize == 12) {  // the old OS/2 header: 16-bit sides
        w = h[18] | h[19] << 8;
        ht = h[20] | h[21] << 8;
    } else {                 // 32-bit sides; a negative height means rows top-down
        w = (Sint32)(h[18] | h[19] << 8 | h[20] << 16 | (Uint32)h[21] << 24);
        ht = (Sint32)(h[22] | h[23] << 8 | h[24] << 16 | (Uint32)h[25] << 24);
    }
    if (ht < 0)
        ht = -ht;
    return w <= maxPictureSide && ht <= maxPictureSide;
}

// Bytes of a picture file read at a time.
static const size_t pictureBuffer = 65536;

// The open picture file for SDL's reader (which takes it over), or null.
static SDL_RWops* streamFor(int fd) {
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        return 0;
    }
    // SDL reads a picture one row at a time (3200 bytes for the star field):
    // through the stream's usual 4 kB buffer that is a system call for nearly
    // every row.
    setvbuf(f, 0, _IOFBF, pictureBuffer);
    SDL_RWops* rw = SDL_RWFromFP(f, 1);
    if (!rw)
        fclose(f);
    return rw;
}

static Uint32 le16(const Uint8* b) { return b[0] | b[1] << 8; }
static Uint32 le32(const Uint8* b) { return b[0] | b[1] << 8 | b[2] << 16 | (Uint32)b[3] << 24; }

// The baker's pictures are all of one kind: 32-bit BI_BITFIELDS with the
// screen's masks behind a 40-byte header, rows bottom-up. SDL reads such a file
// into a cleared picture a row at a time through the stream, so each pixel is
// written three times after the kernel clears the page. Here the rows go from
// the file straight to their places in one system call, into memory that is
// not cleared first. The picture is the one SDL makes (same format, pitch and
// bytes, top bytes included: the sprite tests compare the two), but its pixels
// are the game's own (*pixels, freed with it), their words in the machine's
// byte order as SDL's. Any other file, or one cut short, gives null and is
// left to SDL.
static SDL_Surface* readBakedPicture(int fd, Uint8** pixels) {
    *pixels = 0;
    Uint8 h[66];
    if (pread(fd, h, sizeof(h), 0) != (ssize_t)sizeof(h))
        return 0;
    const Uint32 offset = le32(h + 10);
    const Sint32 w = (Sint32)le32(h + 18), ht = (Sint32)le32(h + 22);
    if (h[0] != 'B' || h[1] != 'M' || le32(h + 14) != 40 || le16(h + 26) != 1 || le16(h + 28) != 32 ||
        le32(h + 30) != 3 || le32(h + 54) != 0x00FF0000 || le32(h + 58) != 0x0000FF00 ||
        le32(h + 62) != 0x000000FF || offset < sizeof(h) || w < 1 || w > maxPictureSide ||
        ht < 1 || ht > maxPictureSide)
        return 0;
    const size_t pitch = (size_t)w * 4;
    Uint8* p = (Uint8*)malloc(pitch * ht);
    if (!p)
        return 0;
    // The file's first row is the picture's last: each call fills up to
    // rowsPerCall rows, from the bottom up.
    const int rowsPerCall = 1024;
    struct iovec rows[rowsPerCall];
    off_t at = offset;
    for (int done = 0; done < ht;) {
        int n = ht - done < rowsPerCall ? ht - done : rowsPerCall;
        for (int i = 0; i < n; i++) {
            rows[i].iov_base = p + (size_t)(ht - 1 - done - i) * pitch;
            rows[i].iov_len = pitch;
        }
        ssize_t want = (ssize_t)(pitch * n);
        if (preadv(fd, rows, n, at) != want) {
            free(p);  // cut short (or a read that failed): SDL says what it makes of it
            return 0;
        }
        at += want;
        done += n;
    }
    // The file's pixel words are little-endian, as SDL's own reader takes them.
    if (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
        Uint32* word = (Uint32*)p;
        for (size_t i = 0, n = (size_t)w * ht; i < n; i++)
            word[i] = SDL_SwapLE32(word[i]);
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceFrom(p, w, ht, 32, (int)pitch, 0x00FF0000, 0x0000FF00,
                                                    0x000000FF, 0);
    if (!picture) {
        free(p);
        return 0;
    }
    *pixels = p;
    return picture;
}

SDL_Surface* readPicture(const char* file, Uint8** pixels) {
    *pixels = 0;
    int systemError;
    int fd = openRegularFile(file, systemError);
    if (fd < 0)
        return 0;
    SDL_Surface* picture = readBakedPicture(fd, pixels);
    if (!picture) {
        SDL_RWops* rw = streamFor(fd);
        if (!rw)
            return 0;
        if (!sizeIsSane(rw)) {
            SDL_RWclose(rw);
            return 0;
        }
        picture = SDL_LoadBMP_RW(rw, 1);
    } else {
        close(fd);
    }
    if (picture)
        SDL_SetColorKey(picture, SDL_SRCCOLORKEY, SDL_MapRGB(picture->format, 255, 0, 255));
    return picture;
}
