#include "Pictures.h"
bool bakePictures(const BakeContext&) { return true; }
