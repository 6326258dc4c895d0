#pragma once

#include "options.h"

// A message of orvane-find on standard error: the program's name, where
// (options->where, as "line 3: "), and the rest.
__attribute__((format(printf, 2, 3))) void runSay(const RunOptions* options, const char* format, ...);
