// Outside text (a folder's path, a script's word) as a one-line message shows
// it: a newline or an escape sequence in it can neither split the line nor
// drive the terminal.
#ifndef DREVAK_ESCAPED_H
#define DREVAK_ESCAPED_H

#include <stddef.h>

#include <string>

// The `size` bytes at `text` with control bytes and bytes above 126 written as
// \xNN, and quotes and backslashes as \" and \\; the rest as they are.
std::string escaped(const char* text, size_t size);
std::string escaped(const std::string& text);

// A path for a message: only its control bytes (below 32, and 127) written as
// \xNN, so that a folder named in UTF-8 still reads as its owner wrote it.
std::string escapedPath(const std::string& path);

#endif
