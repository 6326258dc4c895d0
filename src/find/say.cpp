/*
 * Writes each message to standard error as the program's name, options->where, then the formatted
 * text.
 */
#include "say.h"

#include <cstdarg>
#include <cstdio>

void runSay(const RunOptions* options, const char* format, ...)
{
    // A null where adds nothing, and the format must end its own line.
    std::fprintf(stderr, "orvane-find: %s", options->where != nullptr ? options->where : "");
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}
