// Loading and drawing of animated sprites.
#include "sprite/QuorSprite.h"
#include "platform/Platform.h"
#include "sprite/Clip.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void QuorSprite::init() {
    delay = 300;
    frameCount = 0;
    lastTick = platGetTicks();
    curFrame = 0;
}

void QuorSprite::setDelay(int ms) { delay = ms; }

// Largest side a picture file may claim. SDL allocates the whole picture before
// reading its pixels, so a broken 70-byte header asking for 30000 by 30000 cost
// 2.6 GB; the game's largest pictures are 800 by 600.
static const int maxPictureSide = 4096;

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

// Opens a picture file, or gives -1. Only a regular file is read: a folder,
// pipe or device in its place counts as missing. It is opened without blocking
// (a pipe with no writer would stop the game when the craft first appears) and
// checked on the open descriptor, so nothing can take its place between the
// check and the read.
static int openPicture(const char* file) {
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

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
// are the game's own (*pixels, freed with it). Any other file, or one cut
// short, gives null and is left to SDL.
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
    SDL_Surface* picture = SDL_CreateRGBSurfaceFrom(p, w, ht, 32, (int)pitch, 0x00FF0000, 0x0000FF00,
                                                    0x000000FF, 0);
    if (!picture) {
        free(p);
        return 0;
    }
    *pixels = p;
    return picture;
}

// Reads one BMP file and gives it the magenta colour key; null if it cannot be
// read. *pixels is the picture's memory where the game read it itself (to be
// freed after the picture), null where SDL did.
static SDL_Surface* readPicture(const char* file, Uint8** pixels) {
    *pixels = 0;
    int fd = openPicture(file);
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

// True for the pictures that draw copies itself (see copyFits): 32-bit, no alpha,
// pixels reachable without a lock.
static bool plain32(const SDL_Surface* p) {
    return !(p->flags & SDL_SRCALPHA) && !SDL_MUSTLOCK(p) && p->format->BytesPerPixel == 4 &&
           p->format->Amask == 0;
}

// The first column from x on whose pixel is the key (keyed true) or is not
// (keyed false); w when there is none. Sixteen pixels at a time where it can
// (the pause screen's two upper layers are 98% key), then four.
static int nextColumn(const Uint32* row, int x, int w, Uint32 key, bool keyed) {
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32((int)key);
    const __m128i none = keyed ? _mm_setzero_si128() : _mm_set1_epi32(-1);  // four pixels not wanted
    while (x + 16 <= w) {
        const __m128i* p = (const __m128i*)(row + x);
        __m128i a = _mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p), keys), none);
        __m128i b = _mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 1), keys), none);
        __m128i c = _mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), keys), none);
        __m128i d = _mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 3), keys), none);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0)
            break;
        x += 16;
    }
    while (x + 4 <= w &&
           _mm_movemask_epi8(_mm_xor_si128(_mm_cmpeq_epi32(_mm_loadu_si128((const __m128i*)(row + x)), keys),
                                           none)) == 0)
        x += 4;
#endif
    while (x < w && (row[x] == key) != keyed)
        x++;
    return x;
}

// The bits set in any of the n pixels from row.
static Uint32 bitsOf(const Uint32* row, int n) {
    Uint32 bits = 0;
    int x = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4)
        any = _mm_or_si128(any, _mm_loadu_si128((const __m128i*)(row + x)));
    Uint32 lanes[4];
    _mm_storeu_si128((__m128i*)lanes, any);
    bits = lanes[0] | lanes[1] | lanes[2] | lanes[3];
#endif
    for (; x < n; x++)
        bits |= row[x];
    return bits;
}

// One run of a picture drawn whole: its pixels in PictureRuns::pixels, its
// place in the picture and its length.
struct RunCopy {
    Uint32 from;
    Uint16 row, col;
    Uint16 n;
};

// The kinds of run by length: 1, 2 to 3, 4 to 7, 8 to 15, 16 to 31, 32 to 63
// and 64 or more pixels. All the runs of one kind below 64 are copied by the
// same stores whatever their length (see runsWhole), with no loop or test that
// depends on it: a craft's runs are mostly short and of every length, and a
// loop of each run's own length took more time than its pixels.
static const int runKinds = 7;

static int kindOf(int n) {
    return n == 1 ? 0 : n < 4 ? 1 : n < 8 ? 2 : n < 16 ? 3 : n < 32 ? 4 : n < 64 ? 5 : 6;
}

// Where a keyed picture shows: for each row, the runs of pixels that are not
// the key, so that draw copies them and never reads the transparent rest (the
// pause screen's two upper layers are 98% key, a craft about half).
struct PictureRuns {
    int* rowStart;  // h + 1 entries: row r's runs are numbers rowStart[r] to rowStart[r + 1] - 1
    Uint16* run;    // two entries a run: its first column and its length
    // The runs' pixels end to end, kind by kind as `copy` lists them, with
    // their unused top bits cleared as the keyed copy writes them: a picture
    // drawn whole is copied from here, reading no transparent pixel and fewer
    // cache lines.
    Uint32* pixels;
    // Every run once, by kind: those of kind k end before copy[kindEnd[k]].
    RunCopy* copy;
    int kindEnd[runKinds];
};

// Looks once through a picture just read, for what draw needs to know:
// - A picture with no pixel of the key colour (the star field, the opaque pause
//   layer) has nothing to leave out: its key is dropped, so that draw copies its
//   rows whole instead of testing every pixel. Only when every unused top byte
//   is already clear, since the keyed copy clears it and a whole-row copy keeps it.
// - A picture that keeps its key gets its runs, or none (null fields) when the
//   table would take more than a quarter of the picture's own bytes (a picture
//   of scattered single pixels is drawn by testing each).
// A picture that is not one draw copies itself (see plain32) is left as it is.
static PictureRuns scanPicture(SDL_Surface* picture) {
    PictureRuns runs = PictureRuns();
    if (!(picture->flags & SDL_SRCCOLORKEY) || !plain32(picture))
        return runs;
    const SDL_PixelFormat* f = picture->format;
    const Uint32 key = f->colorkey;
    const Uint32 unused = ~(f->Rmask | f->Gmask | f->Bmask);
    const int w = picture->w, h = picture->h;
    // Run entries the table may hold within its quarter of the picture's bytes.
    // The room is taken whole, but only the pages written to are ever used.
    const long room = ((long)picture->pitch * h / 4 - (h + 1) * (long)sizeof(int)) / (long)sizeof(Uint16);
    bool tooMany = room < 0;
    Uint16* found = tooMany ? 0 : new Uint16[room + 1];
    int* rowStart = new int[h + 1];
    long n = 0;        // run entries found
    bool anyKey = false;
    Uint32 tops = 0;   // the unused top bits of the pixels, while no key is seen
    for (int y = 0; y < h && !(anyKey && tooMany); y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)picture->pixels + y * picture->pitch);
        rowStart[y] = (int)(n / 2);
        if (w > 0 && row[0] == key)
            anyKey = true;
        for (int x = nextColumn(row, 0, w, key, false); x < w; x = nextColumn(row, x, w, key, false)) {
            int first = x;
            x = nextColumn(row, x, w, key, true);
            if (x < w)
                anyKey = true;
            if (!anyKey)
                tops |= bitsOf(row + first, x - first) & unused;
            if (n + 2 > room)
                tooMany = true;
            if (!tooMany) {
                found[n++] = (Uint16)first;
                found[n++] = (Uint16)(x - first);
            }
        }
    }
    rowStart[h] = (int)(n / 2);
    if (!anyKey && tops == 0) {
        SDL_SetColorKey(picture, 0, 0);
        tooMany = true;  // an unkeyed picture needs no runs
    }
    if (tooMany) {
        delete[] found;
        delete[] rowStart;
        return runs;
    }
    runs.rowStart = rowStart;
    runs.run = new Uint16[n + 1];
    memcpy(runs.run, found, (size_t)n * sizeof(Uint16));
    delete[] found;
    // Runs of each kind and their pixels, then where the next of the kind goes:
    // the copies and their pixels lie kind by kind, each kind's in the
    // picture's order, so that each kind's pass reads them in turn.
    int next[runKinds] = {0};
    long nextPixel[runKinds] = {0};
    for (long k = 0; k < n; k += 2) {
        const int kind = kindOf(runs.run[k + 1]);
        next[kind]++;
        nextPixel[kind] += runs.run[k + 1];
    }
    long shown = 0;
    for (int kind = 0, end = 0; kind < runKinds; kind++) {
        end += next[kind];
        runs.kindEnd[kind] = end;
        next[kind] = end - next[kind];
        shown += nextPixel[kind];
        nextPixel[kind] = shown - nextPixel[kind];
    }
    runs.pixels = new Uint32[shown + 1];
    runs.copy = new RunCopy[n / 2 + 1];
    for (int y = 0; y < h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)picture->pixels + y * picture->pitch);
        for (int k = rowStart[y]; k < rowStart[y + 1]; k++) {
            const Uint16 col = runs.run[2 * k], len = runs.run[2 * k + 1];
            const int kind = kindOf(len);
            RunCopy& c = runs.copy[next[kind]++];
            c.from = (Uint32)nextPixel[kind];
            c.row = (Uint16)y;
            c.col = col;
            c.n = len;
            for (int i = 0; i < len; i++)
                runs.pixels[nextPixel[kind]++] = row[col + i] & ~unused;
        }
    }
    return runs;
}

// Every picture file is read once and its surface shared by all the sprites
// that show it: crafts change pictures at every spawn and explosion, and
// reading the file again each time would fill memory with copies that nothing
// releases. Nothing draws into these surfaces, so sharing them is safe.
struct CachedPicture {
    char name[QuorSprite::nameSize];
    SDL_Surface* surface;
    Uint8* pixels;  // the surface's memory where the game read it itself, else null
};
// Far more than the game's pictures; a name beyond it is simply not cached.
static const int cacheSize = 256;
static CachedPicture cache[cacheSize];
static int cached = 0;
// The runs of cache[i].surface, in a table of their own: draw looks a picture
// up here at every call, and the names would spread it over many cache lines.
struct CachedRuns {
    const SDL_Surface* surface;
    PictureRuns runs;
};
static CachedRuns cachedRuns[cacheSize];

static SDL_Surface* loadPicture(const char* file) {
    for (int i = 0; i < cached; i++)
        if (strcmp(cache[i].name, file) == 0)
            return cache[i].surface;
    Uint8* pixels;
    SDL_Surface* picture = readPicture(file, &pixels);
    if (!picture)
        return 0;  // a missing file is not remembered: it is looked for again next time
    PictureRuns runs = scanPicture(picture);
    if (cached < cacheSize && strlen(file) < sizeof(cache[0].name)) {
        snprintf(cache[cached].name, sizeof(cache[cached].name), "%s", file);
        cache[cached].surface = picture;
        cache[cached].pixels = pixels;
        cachedRuns[cached].surface = picture;
        cachedRuns[cached].runs = runs;
        cached++;
    } else {
        // Not cached: draw never finds its runs, and copies it by testing each pixel.
        delete[] runs.rowStart;
        delete[] runs.run;
        delete[] runs.pixels;
        delete[] runs.copy;
    }
    return picture;
}

void releasePictures() {
    for (int i = 0; i < cached; i++) {
        SDL_FreeSurface(cache[i].surface);
        free(cache[i].pixels);
        delete[] cachedRuns[i].runs.rowStart;
        delete[] cachedRuns[i].runs.run;
        delete[] cachedRuns[i].runs.pixels;
        delete[] cachedRuns[i].runs.copy;
    }
    cached = 0;
}

// The runs found when picture was read; null fields for a picture that is not
// in the cache or has none.
static PictureRuns runsOf(const SDL_Surface* picture) {
    for (int i = 0; i < cached; i++)
        if (cachedRuns[i].surface == picture)
            return cachedRuns[i].runs;
    return PictureRuns();
}

void QuorSprite::setSource(const char* name, int count) {
    source = name;
    frameCount = count;
    curFrame = 0;
    if (count <= 1) {
        frames[0] = loadPicture(name);
    } else {
        // The frames table has ten slots: a larger count is held to ten.
        if (count > maxFrames)
            count = frameCount = maxFrames;
        for (int i = 0; i < count; i++) {
            snprintf(fileName, sizeof(fileName), "%s%d.bmp", name, i + 1);
            frames[i] = loadPicture(fileName);
        }
    }
    curFrame = -1;
}

// SDL's colour-key blit tests and writes one pixel at a time, and it was most
// of a frame's time (the star field alone is a whole screen of it, twice drawn);
// its plain blit of an unkeyed picture costs several times a memcpy too. For the
// game's own case, a 32-bit picture onto a 32-bit screen with the same colour
// layout and no alpha, draw writes the same pixels itself: keyed pictures four
// pixels at a time, unkeyed ones a whole row at a time. Every other case still
// goes through SDL_BlitSurface.
static bool copyFits(const SDL_Surface* from, const SDL_Surface* to) {
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    return plain32(from) && !SDL_MUSTLOCK(to) && t->BytesPerPixel == 4 && t->Amask == 0 &&
           f->Rmask == t->Rmask && f->Gmask == t->Gmask && f->Bmask == t->Bmask;
}

#if defined(__SSE2__)
// Four pixels at `from`: the keyed ones leave the screen as it is.
static inline void keyedFour(const Uint32* from, Uint32* to, __m128i keys, __m128i rgbMask) {
    __m128i p = _mm_loadu_si128((const __m128i*)from);
    __m128i isKey = _mm_cmpeq_epi32(p, keys);
    int keyed = _mm_movemask_epi8(isKey);
    if (keyed == 0xffff)
        return;  // four transparent pixels
    p = _mm_and_si128(p, rgbMask);
    if (keyed != 0) {
        __m128i old = _mm_loadu_si128((const __m128i*)to);
        p = _mm_or_si128(_mm_and_si128(isKey, old), _mm_andnot_si128(isKey, p));
    }
    _mm_storeu_si128((__m128i*)to, p);
}
#endif

// One row: pixels equal to the key leave the screen as it is, the others are
// copied with their unused top byte cleared, as SDL writes them. The pause
// screen's two upper layers are almost all key, so sixteen transparent pixels
// are passed over with one test.
static void keyedRow(const Uint32* from, Uint32* to, int w, Uint32 key, Uint32 rgb) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32((int)key);
    const __m128i rgbMask = _mm_set1_epi32((int)rgb);
    for (; x + 16 <= w; x += 16) {
        const __m128i* p = (const __m128i*)(from + x);
        __m128i allKey = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p), keys),
                          _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), keys)),
            _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), keys),
                          _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), keys)));
        if (_mm_movemask_epi8(allKey) == 0xffff)
            continue;
        for (int i = 0; i < 16; i += 4)
            keyedFour(from + x + i, to + x + i, keys, rgbMask);
    }
    for (; x + 4 <= w; x += 4)
        keyedFour(from + x, to + x, keys, rgbMask);
#endif
    for (; x < w; x++)
        if (from[x] != key)
            to[x] = from[x] & rgb;
}

// Pictures at most this wide that the screen's edges cut are drawn by selectRow
// rather than by their runs (drawn whole, runsWhole takes them).
static const int narrowPicture = 16;

#if defined(__SSE2__)
// A row of a narrow picture (a bullet is 15 pixels wide), at least
// four pixels: each four chosen between picture and screen without a test, the
// row's last four once more over the ones before them, which chooses the same
// pixels again. For rows this short the runs cost more than their pixels.
static void selectRow(const Uint32* from, Uint32* to, int w, __m128i keys, __m128i rgbMask) {
    // The last four are read before anything is written, so that their
    // reading does not wait on the writes just before it.
    __m128i lastOld = _mm_loadu_si128((const __m128i*)(to + w - 4));
    __m128i last = _mm_loadu_si128((const __m128i*)(from + w - 4));
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128i p = _mm_loadu_si128((const __m128i*)(from + x));
        __m128i isKey = _mm_cmpeq_epi32(p, keys);
        __m128i old = _mm_loadu_si128((const __m128i*)(to + x));
        _mm_storeu_si128((__m128i*)(to + x),
                         _mm_or_si128(_mm_and_si128(isKey, old), _mm_andnot_si128(isKey, _mm_and_si128(p, rgbMask))));
    }
    if (x < w) {
        __m128i isKey = _mm_cmpeq_epi32(last, keys);
        _mm_storeu_si128((__m128i*)(to + w - 4), _mm_or_si128(_mm_and_si128(isKey, lastOld),
                                                              _mm_andnot_si128(isKey, _mm_and_si128(last, rgbMask))));
    }
}
#endif

// n pixels copied with their unused top byte cleared, as SDL's keyed blit
// writes the pixels it does not leave out.
static void copyClearingTop(const Uint32* from, Uint32* to, int n, Uint32 rgb) {
    int i = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i rgbMask = _mm_set1_epi32((int)rgb);
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128((__m128i*)(to + i),
                             _mm_and_si128(_mm_loadu_si128((const __m128i*)(from + i)), rgbMask));
        // The last one to three pixels: the run's last four once more.
        if (i < n)
            _mm_storeu_si128((__m128i*)(to + n - 4),
                             _mm_and_si128(_mm_loadu_si128((const __m128i*)(from + n - 4)), rgbMask));
        return;
    }
#endif
    for (; i < n; i++)
        to[i] = from[i] & rgb;
}

// One row of a picture with runs: the part of each run between the columns
// left and right of the picture, written from column x of the screen row on.
static void runsRow(const Uint32* from, Uint32* to, const Uint16* run, int runs, int left,
                    int right, Uint32 rgb) {
    for (int k = 0; k < runs; k++, run += 2) {
        int first = run[0], end = run[0] + run[1];
        if (end <= left)
            continue;
        if (first >= right)
            break;  // runs go from left to right
        if (first < left)
            first = left;
        if (end > right)
            end = right;
        copyClearingTop(from + first, to + first - left, end - first, rgb);
    }
}

// n pixels (2 or 4) copied from `from` to `to`: a constant size, which the
// compiler makes one move.
template <int n>
static inline void copyPixels(const Uint32* from, Uint32* to) {
    memcpy(to, from, n * sizeof(Uint32));
}

// The runs of one kind, each copied by moves of `step` pixels over its first
// `first` pixels and the same over its last `first`: together they cover any
// run of `first` to 2 * first pixels, the pixels where they meet written twice
// (the same pixels again). Runs of 2 and 3 take two moves of two pixels.
template <int step, int first>
static inline void copyKind(const RunCopy* c, const RunCopy* end, const Uint32* pixels, Uint8* target,
                            int toPitch) {
    for (; c < end; c++) {
        const Uint32* from = pixels + c->from;
        Uint32* to = (Uint32*)(target + c->row * toPitch) + c->col;
        const int back = c->n - first;
        for (int i = 0; i < first; i += step) {
            copyPixels<step>(from + i, to + i);
            copyPixels<step>(from + back + i, to + back + i);
        }
    }
}

// A keyed picture with runs drawn whole (nothing of it clipped) at `target`:
// its runs copied from PictureRuns::pixels, whose top bits are cleared
// already, kind by kind. The runs of a picture never overlap, so their order
// changes nothing on the screen.
static void runsWhole(Uint8* target, int toPitch, const PictureRuns& runs) {
    const RunCopy* c = runs.copy;
    const Uint32* pixels = runs.pixels;
    for (; c < runs.copy + runs.kindEnd[0]; c++)
        *((Uint32*)(target + c->row * toPitch) + c->col) = pixels[c->from];
    copyKind<2, 2>(runs.copy + runs.kindEnd[0], runs.copy + runs.kindEnd[1], pixels, target, toPitch);
    copyKind<4, 4>(runs.copy + runs.kindEnd[1], runs.copy + runs.kindEnd[2], pixels, target, toPitch);
    copyKind<4, 8>(runs.copy + runs.kindEnd[2], runs.copy + runs.kindEnd[3], pixels, target, toPitch);
    copyKind<4, 16>(runs.copy + runs.kindEnd[3], runs.copy + runs.kindEnd[4], pixels, target, toPitch);
    copyKind<4, 32>(runs.copy + runs.kindEnd[4], runs.copy + runs.kindEnd[5], pixels, target, toPitch);
    for (c = runs.copy + runs.kindEnd[5]; c < runs.copy + runs.kindEnd[6]; c++)
        memcpy((Uint32*)(target + c->row * toPitch) + c->col, pixels + c->from, (size_t)c->n * sizeof(Uint32));
}

// Where SDL_BlitSurface(from, NULL, to, &r) writes: the whole picture at
// (r.x, r.y), clipped by the clip rectangle of `to`. r is left as SDL leaves it
// (the visible part, or a width and height of 0) and fromX, fromY say where the
// visible part starts in the picture. False when nothing of it is visible.
static bool clipBlit(const SDL_Surface* from, const SDL_Surface* to, SDL_Rect& r, int& fromX,
                     int& fromY) {
    int x = r.x, y = r.y, w = from->w, h = from->h;
    fromX = fromY = 0;
    bool visible = clipToSurface(to, x, y, w, h, fromX, fromY);
    r.x = (Sint16)x;
    r.y = (Sint16)y;
    if (!visible) {
        r.w = r.h = 0;
        return false;
    }
    r.w = (Uint16)w;
    r.h = (Uint16)h;
    return true;
}

// What SDL_BlitSurface(from, NULL, to, &r) does when copyFits. An unkeyed
// picture's rows are copied as they are, top bytes included, as SDL copies them;
// a keyed one by its runs where it has them, otherwise by testing every pixel.
static void copyPicture(SDL_Surface* from, SDL_Surface* to, SDL_Rect& r) {
    int fromX, fromY;
    if (!clipBlit(from, to, r, fromX, fromY))
        return;
    const int x = r.x, y = r.y, w = r.w, h = r.h;
    const bool keyed = (from->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = from->format->colorkey;
    const Uint32 rgb = from->format->Rmask | from->format->Gmask | from->format->Bmask;
    if (!keyed && w * 4 == from->pitch && from->pitch == to->pitch) {
        // Whole rows of a screen-wide picture (the star field) lie end to end
        // in both: one copy for all of them.
        memcpy((Uint8*)to->pixels + y * to->pitch, (const Uint8*)from->pixels + fromY * from->pitch,
               (size_t)h * to->pitch);
        return;
    }
    const PictureRuns runs = keyed ? runsOf(from) : PictureRuns();
    if (runs.rowStart && fromX == 0 && fromY == 0 && w == from->w && h == from->h) {
        runsWhole((Uint8*)to->pixels + y * to->pitch + x * 4, to->pitch, runs);
        return;
    }
#if defined(__SSE2__)
    if (keyed && w >= 4 && from->w <= narrowPicture) {
        const __m128i keys = _mm_set1_epi32((int)key), rgbMask = _mm_set1_epi32((int)rgb);
        const Uint8* source = (const Uint8*)from->pixels + fromY * from->pitch + fromX * 4;
        Uint8* target = (Uint8*)to->pixels + y * to->pitch + x * 4;
        for (int row = 0; row < h; row++, source += from->pitch, target += to->pitch)
            selectRow((const Uint32*)source, (Uint32*)target, w, keys, rgbMask);
        return;
    }
#endif
    for (int row = 0; row < h; row++) {
        const Uint32* source = (const Uint32*)((const Uint8*)from->pixels + (fromY + row) * from->pitch);
        Uint32* target = (Uint32*)((Uint8*)to->pixels + (y + row) * to->pitch) + x;
        if (runs.rowStart) {
            const int* start = runs.rowStart + fromY + row;
            runsRow(source, target, runs.run + 2 * start[0], start[1] - start[0], fromX, fromX + w, rgb);
        } else if (keyed) {
            keyedRow(source + fromX, target, w, key, rgb);
        } else {
            memcpy(target, source + fromX, (size_t)w * 4);
        }
    }
}

void draw(QuorSprite& s, int x, int y) {
    if (s.curFrame < 0) {
        s.curFrame = 0;
        s.lastTick = platGetTicks();
    }
    if (s.frameCount > 1) {
        Uint32 now = platGetTicks();
        if (now - s.lastTick > (Uint32)s.delay) {
            s.curFrame = s.curFrame + 1 >= s.frameCount ? 0 : s.curFrame + 1;
            s.lastTick += s.delay;
        }
    }
    dest.x = (Sint16)x;
    dest.y = (Sint16)y;
    SDL_Surface* picture = s.frames[s.curFrame];
    if (!picture)
        return;
    // SDL's rectangles hold 16 bits: a craft or bullet that has flown on far
    // past the screen would wrap round into view, so it is not drawn. dest is
    // left as for any other place off the screen.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) {
        int fromX, fromY;
        if (clipBlit(picture, screen, dest, fromX, fromY))
            dest.w = dest.h = 0;
        return;
    }
    if (copyFits(picture, screen))
        copyPicture(picture, screen, dest);
    else
        SDL_BlitSurface(picture, NULL, screen, &dest);
}
