/* The web SDL's files: SDL 1.2's streams over stdio, the BMP reader, and a
 * preadv that reads each buffer at its own offset (emscripten only: a native
 * build of these files, WebPixelsTest, keeps its C library's). */
#include "platform/web/WebSDL.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

/* Streams over stdio, as SDL 1.2's SDL_RWFromFP (the game opens its files
 * itself, platform/RegularFile) */

static int fpSeek(SDL_RWops* c, int offset, int whence) {
    if (fseek(c->hidden.stdio.fp, offset, whence) != 0) {
        SDL_SetError("seek failed");
        return -1;
    }
    return (int)ftell(c->hidden.stdio.fp);
}

static int fpRead(SDL_RWops* c, void* p, int size, int n) {
    size_t got = fread(p, (size_t)size, (size_t)n, c->hidden.stdio.fp);
    if (got == 0 && ferror(c->hidden.stdio.fp)) {
        SDL_SetError("read failed");
        return -1;
    }
    return (int)got;
}

static int fpWrite(SDL_RWops* c, const void* p, int size, int n) {
    size_t put = fwrite(p, (size_t)size, (size_t)n, c->hidden.stdio.fp);
    if (put == 0 && ferror(c->hidden.stdio.fp)) {
        SDL_SetError("write failed");
        return -1;
    }
    return (int)put;
}

static int fpClose(SDL_RWops* c) {
    if (c->hidden.stdio.autoclose)
        fclose(c->hidden.stdio.fp);
    free(c);
    return 0;
}

SDL_RWops* SDL_RWFromFP(FILE* fp, int autoclose) {
    SDL_RWops* c = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    if (!c) {
        SDL_SetError("Out of memory");
        return 0;
    }
    c->seek = fpSeek;
    c->read = fpRead;
    c->write = fpWrite;
    c->close = fpClose;
    c->hidden.stdio.fp = fp;
    c->hidden.stdio.autoclose = autoclose;
    return c;
}

/* BMP files */

static Uint32 le32(const Uint8* b) { return b[0] | b[1] << 8 | b[2] << 16 | (Uint32)b[3] << 24; }

/* Uncompressed 24- and 32-bit BMP files (BI_RGB or BI_BITFIELDS), either row
 * order; the surface keeps the file's masks, as SDL 1.2's reader does. */
SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* rw, int freesrc) {
    Uint8 h[66];
    SDL_Surface* s = 0;
    if (!rw) {
        SDL_SetError("no stream");
        return 0;
    }
    memset(h, 0, sizeof(h));
    if (SDL_RWread(rw, h, 1, 54) == 54 && h[0] == 'B' && h[1] == 'M') {
        const Uint32 offset = le32(h + 10), headerSize = le32(h + 14);
        Sint32 w = (Sint32)le32(h + 18), ht = (Sint32)le32(h + 22);
        const int bpp = h[28] | h[29] << 8;
        const Uint32 compression = le32(h + 30);
        const int topDown = ht < 0;
        if (topDown)
            ht = -ht;
        Uint32 rm = 0x00FF0000, gm = 0x0000FF00, bm = 0x000000FF;
        if (compression == 3 && headerSize >= 40 && SDL_RWread(rw, h + 54, 1, 12) == 12) {
            rm = le32(h + 54);
            gm = le32(h + 58);
            bm = le32(h + 62);
        }
        if ((bpp == 24 || bpp == 32) && (compression == 0 || (compression == 3 && bpp == 32)) && w > 0 &&
            ht > 0 && w < 16384 && ht < 16384 && (s = newSurface(0, w, ht, 0, w * 4, rm, gm, bm, 0))) {
            const int rowBytes = ((w * bpp / 8) + 3) & ~3;
            Uint8* row = (Uint8*)malloc((size_t)rowBytes);
            if (!row || SDL_RWseek(rw, (int)offset, RW_SEEK_SET) < 0) {
                SDL_FreeSurface(s);
                s = 0;
                SDL_SetError(row ? "BMP seek failed" : "Out of memory");
            }
            for (int y = 0; s && y < ht; y++) {
                if (SDL_RWread(rw, row, 1, rowBytes) != rowBytes) {
                    SDL_FreeSurface(s);
                    s = 0;
                    SDL_SetError("BMP file cut short");
                    break;
                }
                Uint32* t = (Uint32*)((Uint8*)s->pixels + (size_t)(topDown ? y : ht - 1 - y) * s->pitch);
                for (int x = 0; x < w; x++)
                    t[x] = bpp == 32 ? le32(row + 4 * x)
                                     : (Uint32)(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
            }
            free(row);
        } else if (!s) {
            SDL_SetError("unsupported BMP (only uncompressed 24- and 32-bit ones)");
        }
    } else {
        SDL_SetError("not a BMP file");
    }
    if (freesrc)
        SDL_RWclose(rw);
    return s;
}

#ifdef __EMSCRIPTEN__
/* emscripten 3.1.6's preadv reads every buffer from the same offset (its readv
 * helper does not move the offset on between buffers): this one reads the
 * buffers in turn, each at its own offset, and stops at a short read. */
ssize_t preadv(int fd, const struct iovec* iov, int count, off_t offset) {
    ssize_t total = 0;
    for (int i = 0; i < count; i++) {
        ssize_t got = pread(fd, iov[i].iov_base, iov[i].iov_len, offset + total);
        if (got < 0)
            return total ? total : -1;
        total += got;
        if ((size_t)got < iov[i].iov_len)
            break;
    }
    return total;
}
#endif
