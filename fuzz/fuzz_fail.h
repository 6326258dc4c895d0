#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Stops the run with a message: the fuzzer reports it as a crash.
[[noreturn]] inline void fuzzFail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "FUZZ FAILURE: %s: %s\n", what, detail.c_str());
    std::abort();
}
