// A font folder's files: opening and reading them, the faults that stop a font
// from loading (FontError) and their wording (describeFontError).
#ifndef DREVAK_FONTFILES_H
#define DREVAK_FONTFILES_H

#include <stdio.h>

// Largest picture side a font.ini may ask for.
const int maxFontImageSize = 4096;

// Why initFont gave no font.
enum FontFault {
    fontLoaded,          // no fault: the font was made
    fontFolderMissing,   // the folder itself is not there
    fontNotAFolder,      // something other than a folder has its name
    fontFileMissing,     // font.ini or font.raw is not in the folder
    fontNotRegularFile,  // a folder, pipe or device stands in place of the file
    fontUnreadable,      // the file cannot be opened or read (systemError says why)
    fontNoSize,          // font.ini holds no number
    fontSizeOutOfRange,  // font.ini's size is outside 1..maxFontImageSize
};

class FontError {
public:
    FontFault fault;
    const char* file;  // "font.ini", "font.raw" or "font.dat"; null for a fault of the folder
    int size;          // the size font.ini gave, for fontSizeOutOfRange
    int systemError;   // errno, for fontUnreadable
};

// The fault in words, naming the file inside `folder` ("font1/font.raw not
// found"), cut to fit `size` bytes; one line, no newline.
void describeFontError(const FontError& why, const char* folder, char* text, int size);

// Opens folder/file for reading (only a regular file, without blocking), or
// gives null with the fault in `why`. font.dat, which a font can do without,
// is read whole here: any fault of it, in opening or reading, is given as
// fontFileMissing.
FILE* openFontFile(const char* folder, const char* file, FontError& why);

// Closes a font file; false with the fault in `why` if a read from it failed
// (the bytes past a failed read are not "past the end": the file could not be read).
bool closeFontFile(FILE* f, FontError& why);

// The next n bytes of a font file, read as one block; the bytes past the end of
// the file are 255 (full coverage, widest glyph), as a byte-by-byte read past the
// end gives them. A failed read shows in closeFontFile.
void readFontBytes(FILE* f, unsigned char* to, size_t n);

// The picture side that folder's font.ini gives, or false with the fault in `why`.
bool readFontSize(const char* folder, int& size, FontError& why);

#endif
