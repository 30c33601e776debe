// Names of table cases for GoogleTest: each case is named by its own `what`,
// with every character but letters and digits made '_' ("font.ini a pipe"
// becomes font_ini_a_pipe), so that a name says which row failed.
#ifndef DREVAK_CASENAMES_H
#define DREVAK_CASENAMES_H

#include <ctype.h>
#include <gtest/gtest.h>

#include <string>

namespace testenv {

// The last argument of INSTANTIATE_TEST_SUITE_P for a table whose rows have a `what`.
struct NameByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char* c = info.param.what; *c; c++)
            name += isalnum((unsigned char)*c) ? *c : '_';
        return name;
    }
};

} // namespace testenv

#endif
