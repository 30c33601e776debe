// Reading a picture file: the header checks, the reader of the baker's own
// pictures, SDL's reader for any other BMP, and the magenta colour key.
#ifndef DREVAK_PICTUREFILE_H
#define DREVAK_PICTUREFILE_H

#include <SDL.h>

// Largest side a picture file may claim. SDL allocates the whole picture before
// reading its pixels, so a broken 70-byte header asking for 30000 by 30000 cost
// 2.6 GB; the game's largest pictures are 800 by 600.
const int maxPictureSide = 4096;

// Reads one BMP file and gives it the magenta colour key; null if it cannot be
// read. Only a regular file is read (a folder, pipe or device in its place counts
// as missing). *pixels is the picture's memory where the game read it itself (to
// be freed after the picture), null where SDL did.
SDL_Surface* readPicture(const char* file, Uint8** pixels);

#endif
