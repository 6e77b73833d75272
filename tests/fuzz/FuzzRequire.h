#pragma once

#include <cstdlib>

/** A fuzz target's check: a broken promise stops the run, which the fuzzer reports with the input. */
inline void require (bool condition)
{
    if (! condition)
        std::abort();
}
