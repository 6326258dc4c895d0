#pragma once

#include "language.h"
#include "sorts.h"

#include <cstdio>

// For every length from 1 to greatest whose raw bucket file "%d.rwl" exists:
// sorts it in byte order with "sort <%d.rwl >%d.swl", several lengths side
// by side (sorts.h), and in increasing order of length merges the sorted file
// into the pattern list file "%d.wl" (each pattern once, then its distinct
// words, one per line) and deletes the raw and sorted files. The list is
// written as "%d.wl.tmp", synced and renamed over "%d.wl", and the directory
// synced, before the other two go: a list on disk is always whole, and a
// symbolic link named "%d.wl" is replaced, not written through. Prints a dot
// after the sort and one after a completed merge. A length that fails is
// reported on standard output and keeps its raw bucket file, and the sorted
// file too once it was merged from, so that no word is lost. A sort ended
// by the user's interrupt or quit ends the others and then the run, by the
// same signal, with every raw bucket file not yet merged kept.
// Words of a language with more letters than A to Z (language.h) carry the
// internal byte of each such letter in the buckets, and as UTF-8 in the list.
void mergeBuckets(int greatest, const Language* lang);

// Merges the sorted records of words of length letters from sorted into the
// pattern list written to out: each pattern once, then its distinct words.
// A line that is not such a record is reported on standard output and
// skipped. Now and then it polls sorts, when not null (sqPoll). The words
// are of an alphabet of letters letters: 27 takes Ñ too. Returns 0 when a
// read of sorted failed.
int mergeSorted(FILE* sorted, FILE* out, int length, SortQueue* sorts, int letters = 26);
