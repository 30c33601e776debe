// The art sheet: every baked picture on one page, labelled, over a dark checkerboard.
#ifndef DREVAK_BAKE_SHEET_H
#define DREVAK_BAKE_SHEET_H

#include <string>

// Lays out every picture under dataDir/Graphics and writes the sheet as a BMP.
bool makeSheet(const std::string& dataDir, const std::string& outBmp, const char* sans);

#endif
