#pragma once

#include <string>
#include <utility>
#include <vector>

namespace drovane::e2e {

// What a started process gets besides DISPLAY: the program under test takes
// none of the arguments, the start-up benchmark's floor window and window
// manager do.
struct Surroundings {
    std::vector<std::string> unset;                       // environment variables removed
    std::vector<std::pair<std::string, std::string>> set; // and set
    std::vector<int> closed;                              // descriptors closed when it starts
    bool captureStandardError = false;                    // else it shares the test's
    bool quiet = false;                                   // standard output and error go nowhere
    std::vector<std::string> arguments;                   // after the program's name
};

} // namespace drovane::e2e
