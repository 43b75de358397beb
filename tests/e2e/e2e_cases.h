#pragma once

// Table cases: each has `what`, which names its test (caseName) and its
// printout.

#include "test_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace drovane::e2e {

// A hidden friend for a case type, so GoogleTest prints the case's name
// rather than its bytes.
#define DROVANE_E2E_PRINTS_WHAT(Case)                                                                                  \
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

} // namespace drovane::e2e
