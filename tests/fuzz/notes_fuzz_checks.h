#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property aborts, so both libFuzzer and the replay driver stop on it and keep
// the input.
#define NOTES_FUZZ_CHECK(condition)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
