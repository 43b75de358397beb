#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace drovane {

// A readable GoogleTest name from a case description: its letters and digits.
inline std::string testName(const std::string& description) {
    std::string name;
    bool upper = true;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

// Names a table case's test after its `what`: pass caseName<Case> as the last
// argument of INSTANTIATE_TEST_SUITE_P.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return testName(info.param.what);
}

} // namespace drovane
