#pragma once

#include "pattern.h"

#include <sys/types.h>

// The external sorts of batch mode, run side by side.
//
// Each sort is the command line "sort <%d.rwl >%d.swl" run through the
// command processor, as system() runs it: in this process's group, so that
// the terminal's interrupt reaches every one, and started while this process
// has the interrupt and quit as it got them, so that a run that ignores
// them has sorts that ignore them too. While it waits for a sort this
// process ignores both, as system() does: they stop the sorts, and the
// failed sort is reported first.
//
// Order: sqNext hands the lengths back in increasing order, each once its
// sort has ended, however the sorts ran together; a later length's sort may
// have ended first, and waits to be handed back with its sorted file made.
//
// Failure: a sort that could not start, was killed or exited with a status
// other than 0 is handed back like any other, with that status; its raw
// bucket file is left alone. Once a sort has ended by the user's interrupt
// or quit, no further sort starts: the run is about to stop, and sqStop
// ends every sort not yet handed back.

// How many sorts may run at once: the number of online cores, at least one.
// ORVANE_SORTS, a number from 1 to SORTS_MAX in the environment, overrides
// it for the tests and benchmarks that need a count of their own.
constexpr int SORTS_MAX = 64;
int sortSlots();

struct SortJob {
    pid_t pid; // its shell, or -1 when it could not start
    int status; // as waitpid gives it, once ended; -1 when it never ran
    int started;
    int ended;
};

// The sorts of the lengths from 1 to greatest whose raw bucket file exists
// when their turn to start comes. At most `slots` have started and not
// ended; the lengths from `handed` + 1 to `lastStarted` have started and not
// been handed back.
struct SortQueue {
    SortJob jobs[MAX_WORD + 1]; // by length
    int greatest;
    int slots;
    int running; // started and not ended
    int lastStarted; // the greatest length started, or the one before the next candidate
    int handed; // the greatest length handed back
    int interrupted; // a sort ended by an interrupt or quit: none is started any more
};

// Starts the first sorts, as many as slots allows (at least one).
void sqStart(SortQueue* queue, int greatest, int slots);

// Waits until the sort of the next length in order has ended, starting
// further sorts as others end; returns that length and puts its status in
// *status, or returns 0 when every length is handed back.
int sqNext(SortQueue* queue, int* status);

// Notes the sorts that have ended and starts those whose turn has come,
// without waiting: called now and then while a length is merged, so that a
// core freed by a sort need not wait for the merge to end.
void sqPoll(SortQueue* queue);

// Ends the sorts not yet handed back: sends `signal` to those still running
// and to whatever they started, waits for all of them, and deletes their
// sorted bucket files, which would only shadow the raw ones. The raw bucket
// files stay.
void sqStop(SortQueue* queue, int signal);

// Whether a status from sqNext is that of a sort that ended well.
int sortSucceeded(int status);

// The user's interrupt or quit that ended a sort, or 0: the sort or the
// shell died of it, or the shell told of it with 128 and its number.
int interruptOf(int status);
