// Opening outside files for reading: only a regular file, and never blocking on
// a pipe or device that stands in its place (used by the pictures and fonts).
#ifndef DREVAK_REGULARFILE_H
#define DREVAK_REGULARFILE_H

// Opens `path` for reading and gives its descriptor (close-on-exec, reads that
// block as usual), or -1. The file is opened without blocking (a pipe with no
// writer would stop the game for good) and checked on the open descriptor, so
// nothing can take its place between the check and the reads. On -1,
// systemError is the open's errno, or 0 when something other than a regular
// file (a folder, pipe or device) has the name.
int openRegularFile(const char* path, int& systemError);

#endif
