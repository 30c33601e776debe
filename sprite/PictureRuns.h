// The one look through a picture when it is read: whether its colour key can be
// dropped, and where a keyed picture shows (its runs of visible pixels a row).
#ifndef DREVAK_PICTURERUNS_H
#define DREVAK_PICTURERUNS_H

#include <SDL.h>

// Where a keyed picture shows: for each row, the runs of pixels that are not
// the key, so that draw copies them and never reads the transparent rest (the
// pause screen's two upper layers are 98% key, a craft about half).
struct PictureRuns {
    int* rowStart;  // h + 1 entries: row r's runs are numbers rowStart[r] to rowStart[r + 1] - 1
    Uint16* run;    // two entries a run: its first column and its length
    bool clearTops; // no pixel of a run has a bit in the unused top byte: runs copy as they are
};

// Looks once through a picture just read, for what draw needs to know:
// - A picture with no pixel of the key colour (the star field, the opaque pause
//   layer) has nothing to leave out: its key is dropped, so that draw copies its
//   rows whole instead of testing every pixel. Only when every unused top byte
//   is already clear, since the keyed copy clears it and a whole-row copy keeps it.
// - A picture that keeps its key gets its runs, or none (null fields) when the
//   table would take more than a quarter of the picture's own bytes (a picture
//   of scattered single pixels is drawn by testing each).
// A picture that is not one the game copies itself (see plain32) is left as it is.
PictureRuns scanPicture(SDL_Surface* picture);

// Frees what scanPicture made; the fields are null afterwards.
void freeRuns(PictureRuns& runs);

#endif
