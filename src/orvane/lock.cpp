#include "lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void reportNoLock(int error)
{
    std::printf("Going on without a lock on this directory: %s\n", std::strerror(error));
}

} // namespace

void lockDirectory()
{
    // Left open for the whole run, and on purpose not closed on exec: a sort
    // that outlives a killed run holds the lock until it has written its
    // file, so that the next run's sort of the same bucket cannot mix with it.
    int directory = open(".", O_RDONLY | O_DIRECTORY);
    if (directory < 0) {
        reportNoLock(errno);
        return;
    }
    if (flock(directory, LOCK_EX | LOCK_NB) == 0) {
        return;
    }
    if (errno == EWOULDBLOCK) {
        std::printf("Waiting for another run in this directory to finish\n");
        std::fflush(stdout);
        int locked = 0;
        while (!(locked = flock(directory, LOCK_EX) == 0) && errno == EINTR) {
        }
        if (locked) {
            return;
        }
    }
    reportNoLock(errno);
    close(directory);
}
