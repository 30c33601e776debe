// Outside text escaped for a one-line message.
#include "shell/Escaped.h"

#include <stdio.h>

// Both escapers walk their text bytewise and write unprintable bytes through here, four characters
// each: 10 becomes \x0a.
static void appendHex(std::string& out, unsigned char c) {
    char hex[8];
    snprintf(hex, sizeof(hex), "\\x%02x", c);
    out += hex;
}

std::string escaped(const char* text, size_t size) {
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size; i++) {
        unsigned char c = (unsigned char)text[i];
        // Doubling the backslash keeps a typed \x0a distinct from an escaped newline.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c > 0x7e) {
            appendHex(out, c);
        } else {
            out += (char)c;
        }
    }
    return out;
}

// Passing the size keeps embedded zero bytes, shown as \x00.
std::string escaped(const std::string& text) { return escaped(text.data(), text.size()); }

std::string escapedPath(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    // Unsigned, since a negative char would test below 0x20 and escape UTF-8 bytes.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f)
            appendHex(out, c);
        else
            out += (char)c;
    }
    return out;
}
