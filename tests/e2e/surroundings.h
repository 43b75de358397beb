#pragma once

#include <string>
#include <utility>
#include <vector>

namespace drovane::e2e {

// What the program's process gets besides DISPLAY.
struct Surroundings {
    std::vector<std::string> unset;                       // environment variables removed
    std::vector<std::pair<std::string, std::string>> set; // and set
    std::vector<int> closed;                              // descriptors closed when it starts
    bool captureStandardError = false;                    // else it shares the test's
};

} // namespace drovane::e2e
