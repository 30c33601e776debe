#include "Sheet.h"
bool makeSheet(const std::string&, const std::string&, const char*) { return false; }
